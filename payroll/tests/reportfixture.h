#pragma once
// Payroll report tests: a store served to the payroll windows, the two
// departments most cases file people under, and a report driver that keeps
// what it prints.
#include "output/renderer.h"
#include "output/stopkey.h"
#include "output/xreport.h"
#include "payroll/windows.h"
#include "runtime/flags.h"
#include "testsupport/testenv.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <memory>

namespace qevra::payroll::test {

class ReportStoreTest : public ui::test::StoreTest {
protected:
    // The tables, the payroll windows registered, this store their database.
    void openStore(std::initializer_list<const char *> names)
    {
        tables(names);
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
            payroll::registerWindows();
        ui::windowServices().database = [this] { return db; };
    }
    void twoDepartments()
    {
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "行政部"}});
        insert("DEPT", {{"deptno", "D2"}, {"deptname", "業務部"}});
    }
};

// The allowance documents' store: their tables opened before a suite's seed().
class WkpayStoreTest : public ReportStoreTest {
protected:
    void prepare() override { openStore({"WKPAY", "WKPITEM", "SALES", "SITEM", "DEPT", "JOBGRADE", "AUTOFMT", "SASIG"}); }
};

// A report driver whose prints land in `printed`.
struct PrintCapture {
    QList<output::DisplayList> printed;
    output::ReportDriver driver{services()};

    // The texts of every page of every print, joined by '|'.
    QString texts() const
    {
        QStringList out;
        for (const output::DisplayList &l : printed)
            for (const output::DisplayPage &p : l.pages)
                for (const output::DrawItem &it : p.items)
                    if (it.kind == output::DrawItem::Text)
                        out << it.text;
        return out.join(u'|');
    }

private:
    output::ReportServices services()
    {
        output::ReportServices rs;
        rs.getmark = [](int, int len) { return QString(len, u'0'); };
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed << l;
            return l.pageCount();
        };
        return rs;
    }
};

// A report driver over a fresh folder of its own (layouts searched there,
// scripts in its prg/), settings read through getmark; its prints land in
// `printed`, and with `stopAfterFirst` each print asks the stop key.
struct FolderReports {
    QString home;
    std::unique_ptr<output::ReportDriver> driver;
    QList<output::DisplayList> printed;
    bool stopAfterFirst = false;

    // `keepVariable`: the environment variable naming where keepPdf copies to.
    void openReports(const QString &tag, const char *keepVariable)
    {
        m_keep = keepVariable;
        home = qevra::test::freshDir(tag);
        QDir().mkpath(home + QStringLiteral("/prg"));
        output::ReportServices rs;
        rs.searchPath = {home};
        rs.prgFolder = home + QStringLiteral("/prg");
        rs.tempFolder = home;
        rs.getmark = [](int p, int l) { return getmark(p, l); };
        rs.decimals = [](int p) { return getmark(p, 1).toInt(); };
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed << l;
            if (stopAfterFirst)
                output::StopKey::request();
            return l.pageCount();
        };
        rs.chooseExportFile = [](const QString &) { return QString(); };
        driver = std::make_unique<output::ReportDriver>(rs);
    }
    QString text(int i) const;
    // Print i as a one-page PDF in the folder, copied on when asked.
    void keepPdf(int i, const QString &name)
    {
        const QString pdf = home + u'/' + name + QStringLiteral(".pdf");
        QString err;
        EXPECT_EQ(output::writePdf(printed.at(i), pdf, 1, 1, {}, &err), 1) << err.toStdString();
        if (const QByteArray keep = qgetenv(m_keep); !keep.isEmpty())
            QFile::copy(pdf, QString::fromLocal8Bit(keep) + name + QStringLiteral(".pdf"));
    }

private:
    const char *m_keep = "";
};

// A picture of `w` as the clerk sees it, saved to the file the environment
// variable `variable` names (none when it is unset).
inline void keepShot(QWidget *w, const char *variable)
{
    const QByteArray shot = qgetenv(variable);
    if (shot.isEmpty())
        return;
    w->setStyleSheet(QStringLiteral("background-color: #ece9d8; color: black;"));
    w->show();
    (void)QTest::qWaitForWindowExposed(w);
    QTest::qWait(200);
    w->grab().save(QString::fromLocal8Bit(shot));
}

// The texts of a list's first page, joined by '|'.
inline QString firstPageText(const output::DisplayList &l)
{
    QStringList texts;
    for (const output::DrawItem &it : l.pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    return texts.join(u'|');
}

inline QString FolderReports::text(int i) const { return firstPageText(printed.at(i)); }

} // namespace qevra::payroll::test
