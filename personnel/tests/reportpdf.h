#pragma once
// Renders a built-in layout over rows into a PDF and reads its text back.
// Messages shown while rendering count as failures; a copy of the PDF goes to
// QEVRA_PERSONNEL_PDF_DIR when that is set. A report driver whose preview
// keeps what it was given.
#include "output/cursorrows.h"
#include "output/xreport.h"
#include "runtime/msgbox.h"
#include "testsupport/pdftext.h"
#include "testsupport/testenv.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace qevra::personnel::test {

// The text of the rendered report; nullopt when rendering failed (a failure
// is added) or pdftotext is not at hand.
inline std::optional<QString> renderedReportText(const QString &layout, const db::Cursor &rows,
                                                 QVariantHash values)
{
    output::ReportDriver driver(output::defaultReportServices({qevra::test::freshDir()}, QString(), qevra::test::freshDir()));
    const QString pdf = qevra::test::freshDir() + u'/' + layout + QStringLiteral(".pdf");
    output::CursorRows source(rows);
    ScopedScriptedMessages boxes;
    if (!driver.bz_rpt2pdf(QString(), layout, pdf, source, values)) {
        ADD_FAILURE() << layout.toStdString() << ": not rendered";
        return std::nullopt;
    }
    for (const auto &m : boxes.shown())
        ADD_FAILURE() << layout.toStdString() << ": " << m.message.toStdString();
    if (const QByteArray keep = qgetenv("QEVRA_PERSONNEL_PDF_DIR"); !keep.isEmpty()) {
        const QString copy = QString::fromLocal8Bit(keep) + u'/' + layout + QStringLiteral(".pdf");
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
    return qevra::test::pdfText(pdf);
}

// What the preview was given: its pages, every text on them (trimmed), the last list.
struct Previewed {
    QStringList texts;
    int pages = 0;
    std::optional<output::DisplayList> last;
};

// A driver that previews into `into`, its layouts searched in a fresh folder named `folder`.
inline std::unique_ptr<output::ReportDriver> previewingDriver(Previewed &into, const QString &folder)
{
    output::ReportServices s;
    s.searchPath = {qevra::test::freshDir(folder)};
    s.getmark = [](int, int len) { return QString(len, u'0'); };
    s.preview = [&into](const output::DisplayList &l, const QString &, bool) {
        into.pages += l.pageCount();
        into.last = l;
        for (const auto &p : l.pages)
            for (const auto &i : p.items)
                into.texts << i.text.trimmed();
    };
    return std::make_unique<output::ReportDriver>(s);
}

} // namespace qevra::personnel::test
