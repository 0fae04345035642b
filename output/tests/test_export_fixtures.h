#pragma once
// Rendered reports for the preview and conversion tests.
#include "fixtures.h"
#include "output/renderer.h"
#include "runtime/mail.h"

#include <QDir>
#include <gtest/gtest.h>

namespace qevra::output::fx {

inline DisplayList render(const QByteArray &json, const RowSource &rows, QVariantHash vars = {})
{
    QString error;
    const auto layout = parseLayout(json, &error);
    // EXPECT is used because a gtest ASSERT can't return from a function with a result; the
    // explicit return then gives an empty list.
    EXPECT_TRUE(layout.has_value()) << error.toStdString();
    if (!layout)
        return {};
    RenderEnv env;
    // Points at the by-value parameter, which lives until layoutReport() has returned.
    env.variables = &vars;
    return layoutReport(*layout, rows, env);
}

inline DisplayList threePages()
{
    const RowList rows = threePageRows();
    // The page total is handed in and not counted, so it must match the pages that the rows fill.
    return render(threePageLayoutJson(), rows, {{QStringLiteral("nTotpage"), 3}});
}

// A register: 150 x 60 mm, five rows a page below a heading; codes with
// leading zeros, names, amounts with thousands separators, days.
inline QByteArray registerLayoutJson()
{
    // The height of 60 less margins of 20 and headings of 15 leaves 25 mm, five rows of 5 mm.
    return R"json({
  "format": "qevra-report-layout", "version": 1, "name": "register",
  "page": {"paper": "custom", "width": 150, "height": 60,
           "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
  "bands": {
    "page_header": {"height": 10, "elements": [
      {"type": "label", "text": "薪資清冊", "x": 40, "y": 0, "w": 40, "h": 5, "font": {"bold": true}},
      {"type": "field", "expr": "'頁次:' + ALLTRIM(STR(_pageno))", "x": 100, "y": 0, "w": 30, "h": 5}]},
    "column_header": {"height": 5, "elements": [
      {"type": "label", "text": "編號", "x": 0, "y": 0, "w": 20, "h": 5},
      {"type": "label", "text": "姓名", "x": 22, "y": 0, "w": 30, "h": 5},
      {"type": "label", "text": "金額", "x": 55, "y": 0, "w": 30, "h": 5, "align": "right"},
      {"type": "label", "text": "天數", "x": 90, "y": 0, "w": 20, "h": 5, "align": "right"}]},
    "detail": {"height": 5, "elements": [
      {"type": "field", "expr": "code", "x": 0, "y": 0, "w": 20, "h": 5},
      {"type": "field", "expr": "name", "x": 22, "y": 0, "w": 30, "h": 5},
      {"type": "field", "expr": "amount", "picture": "999,999.99", "x": 55, "y": 0, "w": 30, "h": 5, "align": "right"},
      {"type": "field", "expr": "days", "x": 90, "y": 0, "w": 20, "h": 5, "align": "right"}]}
  }
})json";
}

inline RowList registerRows(int count)
{
    RowList rows({QStringLiteral("code"), QStringLiteral("name"), QStringLiteral("amount"), QStringLiteral("days")});
    // Row 1 is 00001, 1234.50 and 21 days. Values follow the order of the column names above. Up
    // to row 999 the amounts fit the layout's picture.
    for (int i = 1; i <= count; ++i)
        rows.append({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("員工%1").arg(i),
                     QVariant::fromValue(Decimal::fromString(QStringLiteral("%1.50").arg(1000 * i + 234))),
                     QVariant::fromValue(Decimal(20 + i))});
    return rows;
}

inline QByteArray fx_readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opens nothing: records the URLs and answers as told.
class FakeLauncher : public DesktopLauncher {
public:
    bool accept = true;
    QList<QUrl> urls;
    QString findProgram(const QString &) override { return {}; }
    int run(const QString &, const QStringList &, int) override { return kNotStarted; }
    bool openUrl(const QUrl &url) override
    {
        // The URL is recorded even when the answer will be a refusal, so a test can see the
        // attempt.
        urls << url;
        return accept;
    }
};

struct ScopedLauncher {
    FakeLauncher fake;
    // Read before the constructor body installs the fake; the destructor puts it back while the
    // fake still exists.
    DesktopLauncher *old = desktopLauncher();
    ScopedLauncher() { setDesktopLauncher(&fake); }
    ~ScopedLauncher() { setDesktopLauncher(old); }
};

// Runs in a fresh folder that is the current folder, then returns to the old one.
struct InFreshFolder {
    QString dir;
    // Taken before the constructor changes folders. Pass an absolute path as dir: files() would
    // look up a relative one from inside the new folder.
    QString old = QDir::currentPath();
    explicit InFreshFolder(const QString &d) : dir(d) { QDir::setCurrent(dir); }
    ~InFreshFolder() { QDir::setCurrent(old); }
    QStringList files() const { return QDir(dir).entryList(QDir::Files, QDir::Name); }
};

} // namespace qevra::output::fx
