// The statement prints: certificates in runs of one or two, the merged
// certificate of a year and format, the refusals; the layouts drawn through
// the report driver (QEVRA_TAX_PDF=folder writes the pages as PDF files).
#include "output/renderer.h"
#include "output/reportwindow.h"
#include "output/xreport.h"
#include "tax/certificates.h"
#include "tax/gathering.h"
#include "tax/mediafile.h"
#include "tax/statementprints.h"
#include "tax/taxwindows.h"
#include "tax/windows.h"
#include "testsupport/uifixture.h"

#include <QComboBox>
#include <QDir>

using namespace qevra;
using namespace qevra::tax;
using qevra::ui::test::UiEnv;

namespace {

QVariant num(int v) { return QVariant::fromValue(Decimal(v)); }

// The three employees are chosen for three cases: E001 has two lines of format 50 to merge and one
// of 9A to leave out, E002 has a payment without tax, and E003 has zero amounts and is the one
// with the address mark.
class StatementPrints : public qevra::ui::test::StoreTest {
protected:
    void seed() override
    {
        tables({"TAXLT", "TAXITEM", "SALES", "DEPT"});
        for (const char *e : {"E001", "E002", "E003"})
            insert("SALES", {{"salesno", e}, {"salesname", QStringLiteral("員工") + QLatin1String(e)}, {"idno", "A123456789"},
                             {"add1", QStringLiteral("台北市中正區重慶南路1段1號")}, {"addmark", QString::fromLatin1(e) == u"E003"}});
        insert("TAXLT", {{"tradeno", "T1"}, {"fmt", "50"}, {"tyear", "0112"}, {"gov", "031"}, {"bossname", QStringLiteral("王董事長")},
                         {"bdate", QDate(2023, 1, 1)}, {"edate", QDate(2023, 6, 30)}, {"tradedate", QDate(2023, 7, 1)}});
        // T2 has neither office nor responsible person, unlike T1, so the merged header shows
        // which statement it was taken from.
        insert("TAXLT", {{"tradeno", "T2"}, {"fmt", "50"}, {"tyear", "0112"}, {"bdate", QDate(2023, 7, 1)}, {"edate", QDate(2023, 12, 31)}});
        insert("TAXLT", {{"tradeno", "T3"}, {"fmt", "9A"}, {"tyear", "0112"}});
        line("T1", "E001", 300000, 6000, 18000);
        // The rates stored with the lines are 2 and 3 per cent (6000 and 9000 of 300000), so a
        // merged rate can't be copied from either.
        line("T2", "E001", 300000, 9000, 18000);
        line("T1", "E002", 100, 0, 0);
        line("T1", "E003", 0, 0, 0);
        line("T3", "E001", 999, 99, 0);
        ensureTaxResources();
    }
    void line(const char *no, const char *emp, int paid, int tax, int self)
    {
        // The rate comes from the program's own function, also for E003, where both amounts are
        // zero.
        insert("TAXITEM", {{"tradeno", no}, {"salesno", emp}, {"amounta", num(paid)}, {"tax", num(tax)},
                           {"tamount", num(paid - tax)}, {"retlabor", num(self)},
                           {"trate", QVariant::fromValue(withholdingRate(Decimal(paid), Decimal(tax)))}});
    }
};

// Follows the seeded lines into one certificate per employee, then lays these certificates out in
// runs of two.
TEST_P(StatementPrints, MergedCertificatesSumAndRecomputeTheRate)
{
    CertificateHeader h;
    QString error;
    auto certs = mergedCertificates(*db, QStringLiteral("0112"), QStringLiteral("50"), {}, {}, &h, &error);
    ASSERT_TRUE(certs) << error.toStdString();
    ASSERT_EQ(certs->size(), 3);
    const Certificate &e1 = certs->at(0);
    EXPECT_EQ(e1.salesno, u"E001");
    EXPECT_EQ(e1.amounta, Decimal(600000));
    EXPECT_EQ(e1.tax, Decimal(15000));
    // 15000 of 600000. The rate is worked out from the merged sums; adding the rates of the two
    // lines would give 5.
    EXPECT_EQ(e1.trate, Decimal::fromString(u"2.5"));
    EXPECT_EQ(e1.retlabor, Decimal(36000));
    EXPECT_EQ(e1.salesname, u"員工E001");
    // Nothing was paid to E003, so the rate must be zero and not the result of a division by zero.
    EXPECT_TRUE(certs->at(2).trate.isZero());
    EXPECT_TRUE(certs->at(2).amark);
    // The header follows the first statement of the year and format, not T2.
    EXPECT_EQ(h.tradeno, u"T1");
    EXPECT_EQ(h.gov, u"031");

    // Runs of two: the months fixed at 01 and 12, the second half of the last run blank.
    const auto runs = certificateRuns(h, *certs, 2, datetext::Mode::TaiwanEra);
    // Three certificates in twos: E001 with E002, then E003 with an empty half.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].value(QStringLiteral("lcByear")).toString(), u"0112");
    EXPECT_EQ(runs[0].value(QStringLiteral("lcBmonth")).toString(), u"01");
    EXPECT_EQ(runs[0].value(QStringLiteral("lcEmonth")).toString(), u"12");
    EXPECT_EQ(runs[0].value(QStringLiteral("lcSalesno2")).toString(), u"E002");
    EXPECT_EQ(runs[1].value(QStringLiteral("lcSalesno1")).toString(), u"E003");
    // The empty half must hold blank values, so that nothing of E002 from the run before is
    // printed again.
    EXPECT_EQ(runs[1].value(QStringLiteral("lcSalesno2")).toString(), u"");
    EXPECT_TRUE(Decimal::fromVariant(runs[1].value(QStringLiteral("lnAmounta2"))).isZero());
    // In this date mode the year is written as 112 + 1911 = 2023.
    EXPECT_EQ(certificateRuns(h, *certs, 2, datetext::Mode::YearMonthDay)[0].value(QStringLiteral("lcEyear")).toString(), u"2023");
}

// The paper certificate and the media file are filled by two different readers. What the employee
// receives and what the authority is sent must show the same sums, so each merged certificate is
// looked up among the income rows.
TEST_P(StatementPrints, AMergedCertificateEqualsTheEmployeesRecordC)
{
    auto certs = mergedCertificates(*db, QStringLiteral("0112"), QStringLiteral("50"), {}, {}, nullptr, nullptr);
    auto incomes = readIncomeRows(*db, QStringLiteral("0112"), nullptr);
    ASSERT_TRUE(certs && incomes);
    for (const Certificate &c : *certs) {
        // The income rows hold all formats of the year, so the format is part of the search; the
        // employee number alone could find the 9A row of E001.
        const auto it = std::find_if(incomes->begin(), incomes->end(),
                                     [&](const IncomeRow &r) { return r.salesno == c.salesno && r.fmt == u"50"; });
        // Has to stop the test here, as the lines below read through the iterator.
        ASSERT_NE(it, incomes->end()) << c.salesno.toStdString();
        EXPECT_EQ(it->amounta, c.amounta);
        EXPECT_EQ(it->tax, c.tax);
        EXPECT_EQ(it->tamount, c.tamount);
        EXPECT_EQ(it->retlabor, c.retlabor);
    }
}

TEST_P(StatementPrints, CertificatesDrawThroughTheirLayouts)
{
    UiEnv ui;
    CertificateHeader h;
    auto certs = mergedCertificates(*db, QStringLiteral("0112"), QStringLiteral("50"), {}, {}, &h, nullptr);
    ASSERT_TRUE(certs);
    // The company number is set by the caller; the statements of this test don't supply it.
    h.companyNo = QStringLiteral("12345675");
    QList<output::DisplayList> pages;
    output::ReportServices rs;
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    // Keeps the drawn pages in place of sending them to a printer, and returns the page count as
    // the result of the print.
    rs.print = [&](const output::DisplayList &l, int, int) {
        pages << l;
        return l.pageCount();
    };
    output::ReportDriver driver(rs);
    const QString pdfDir = qEnvironmentVariable("QEVRA_TAX_PDF");
    for (int form = 1; form <= 4; ++form) {
        pages.clear();
        const auto runs = certificateReportRuns(h, *certs, form);
        // Forms 1 and 2 hold two certificates each, forms 3 and 4 one, so three certificates make
        // two or three runs.
        ASSERT_EQ(runs.size(), form <= 2 ? 2 : 3);
        for (output::ReportRun r : runs)
            driver.xReport2(1, r.layout, 0, 0, {}, *r.rows, r.values);
        // Each run must reach the printer once; a run that was refused would be missing here, and
        // the messages then say why.
        ASSERT_EQ(pages.size(), runs.size()) << ui.messages().join(u'|').toStdString();
        QStringList texts;
        // Gathers the texts on the first page of the first run, where the merged certificate of
        // E001 stands with its amount and rate as they are formatted for print.
        for (const output::DrawItem &it : pages[0].pages.at(0).items)
            if (it.kind == output::DrawItem::Text)
                texts << it.text;
        const QString all = texts.join(u'|');
        EXPECT_TRUE(all.contains(u"員工E001")) << form << all.toStdString();
        EXPECT_TRUE(all.contains(u"600,000")) << form << all.toStdString();
        EXPECT_TRUE(all.contains(u"2.50")) << form << all.toStdString();
        // With two to a page E002 is on this first page too; in the other forms it has a page of
        // its own.
        if (form <= 2)
            EXPECT_TRUE(all.contains(u"員工E002")) << all.toStdString();
        if (!pdfDir.isEmpty())
            output::writePdf(pages.last(), pdfDir + QStringLiteral("/%1.pdf").arg(runs[0].layout));
    }
}

// The format is left empty on purpose. The run must end in the message, and no report driver is
// set up for it.
TEST_P(StatementPrints, MergedPrintNeedsAFormat)
{
    UiEnv ui;
    connectWindows();
    ui::OpenRequest request;
    auto *w = static_cast<output::ReportWindow *>(makeMergedPrint(request));
    w->openWindow(ui::StdForms::OpenArgs::pair(8, 4));
    w->run(1, 0, 0, {});
    EXPECT_EQ(ui.messages().last(), u"請輸入所得格式");
    w->release();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QEVRA_UI_BOTH_BACKENDS(StatementPrints);

} // namespace
