#pragma once
// A report's print kept by a window test: report services whose print lands
// in `printed`, the texts of its first page, and that page as a PDF. Header
// only: the folders whose tests print link the output library themselves.
//
//   class Windows : public Reports, protected qevra::test::PrintedPage {
//   protected:
//       Windows() : PrintedPage("QEVRA_PAYSTATS_PDF") {}   // where keepPdf copies to
//   };
//   output::ReportDriver driver(rs);   ... print ...
//   EXPECT_TRUE(pageText().contains(u"1,200,000"_s));
//   keepPdf(u"rpytpaye"_s);
#include "output/renderer.h"
#include "output/xreport.h"
#include "testsupport/testenv.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

namespace qevra::test {

class PrintedPage {
public:
    // `keepVariable`: the environment variable naming the folder keepPdf copies into.
    explicit PrintedPage(const char *keepVariable) : m_keep(keepVariable)
    {
        rs.getmark = [](int, int len) { return QString(len, u'0'); };
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed = l;
            return l.pageCount();
        };
    }
    // The print goes to this object's `printed`.
    PrintedPage(const PrintedPage &) = delete;
    PrintedPage &operator=(const PrintedPage &) = delete;

    // The texts of the first page, joined by '|'; empty before a print.
    QString pageText() const
    {
        QStringList texts;
        if (printed.pageCount() > 0)
            for (const output::DrawItem &it : printed.pages.at(0).items)
                if (it.kind == output::DrawItem::Text)
                    texts << it.text;
        return texts.join(u'|');
    }
    // The first page as `name`.pdf, copied on when the keep variable is set.
    void keepPdf(const QString &name)
    {
        const QString pdf = freshDir(QStringLiteral("printedpage")) + u'/' + name + QStringLiteral(".pdf");
        QString err;
        EXPECT_EQ(output::writePdf(printed, pdf, 1, 1, {}, &err), 1) << err.toStdString();
        if (const QByteArray keep = qgetenv(m_keep); !keep.isEmpty()) {
            const QString copy = QString::fromLocal8Bit(keep) + u'/' + name + QStringLiteral(".pdf");
            QFile::remove(copy);
            QFile::copy(pdf, copy);
        }
    }

    output::ReportServices rs;
    output::DisplayList printed;

private:
    const char *m_keep;
};

} // namespace qevra::test
