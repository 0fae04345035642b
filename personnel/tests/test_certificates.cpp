// Certificates of employment and of leaving: who is certified, the date
// parts and the named values, the refusal for one still employed, and one
// report run per certificate.
#include "output/printbar.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "personnel/certificates.h"
#include "personnel/certificatewindows.h"
#include "personnel/tests/orgfixture.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>

using namespace qevra;
using namespace qevra::personnel;
using namespace qevra::personnel::certificates;
using qevra::personnel::test::num;
using qevra::ui::test::UiEnv;

namespace {

// Sorts after the employee numbers used here, so an empty start with this end takes in E1, E2 and
// E3.
const QString Z = QStringLiteral("ZZZZZZZZZZ");
// Handed to the certificate calls instead of the system date, so the printed day is known in
// advance. E3's leaving date in 2030 lies after it.
const QDate kToday(2024, 6, 30);

// Three employees cover the cases: E1 has no leaving date, E2 left before kToday, and E3 has a
// leaving date still to come and no birth date.
class CertificateRules : public personnel::test::OrgTables {
protected:
    void seed() override
    {
        dept("D1", "業務部", 1);
        person("E1", "王小明", QDate(1970, 3, 5), QDate(2001, 7, 1), {});
        person("E2", "李大華", QDate(1980, 12, 25), QDate(2010, 1, 4), QDate(2023, 8, 31));
        person("E3", "張三", {}, QDate(2015, 2, 1), QDate(2030, 1, 1));   // leaving in the future
    }
    void person(const char *no, const char *name, QDate birth, QDate start, QDate left)
    {
        QVariantMap v{{"salesno", no}, {"salesname", QString::fromUtf8(name)}, {"deptno", "D1"}, {"sex", num(1)}, {"idno", "A123456789"},
                      {"posin", QStringLiteral("專員")}, {"startdate", start}};
        // An invalid date is left out of the map, so the row is stored without one. The employment
        // rule looks for exactly that in the leaving date.
        if (birth.isValid())
            v.insert("birthdate", birth);
        if (left.isValid())
            v.insert("leftdate", left);
        insert("SALES", v);
    }
    // Lists the certified employees in certificate order, trimmed so that padding from the column
    // does not matter.
    static QStringList numbers(const Certificates &c)
    {
        QStringList out;
        for (const QVariantHash &h : c.values)
            out << h.value(QStringLiteral("lcSalesno")).toString().trimmed();
        return out;
    }
};

TEST_P(CertificateRules, EmploymentForThoseWithoutALeavingDate)
{
    const QString boss = QStringLiteral("陳董事長ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // The spaces around the remark are deliberate: the certificate must carry it trimmed.
    const Certificates c = employmentCertificates(*db, QString(), Z, QStringLiteral("  備註  "), kToday, boss);
    ASSERT_TRUE(c.error.isEmpty() && c.message.isEmpty()) << c.error.toStdString() << c.message.toStdString();
    // E3 is left out although its date is later than kToday. A leaving date in itself rules out a
    // certificate of employment, whether or not the day has come.
    EXPECT_EQ(numbers(c), QStringList{"E1"});
    ASSERT_EQ(c.rows.rowCount(), 1);
    const QVariantHash &v = c.values.at(0);
    auto parts = [&](const char *y, const char *m, const char *d) {
        return v.value(QString::fromLatin1(y)).toString() + u'/' + v.value(QString::fromLatin1(m)).toString() + u'/' +
               v.value(QString::fromLatin1(d)).toString();
    };
    // Years count from 1911 and are filled to four digits: 1970 - 1911 = 59 gives 0059, and 2024
    // gives 0113 below.
    EXPECT_EQ(parts("lcByear", "lcBmonth", "lcBday"), QStringLiteral("0059/03/05"));
    EXPECT_EQ(parts("lcSyear", "lcSmonth", "lcSday"), QStringLiteral("0090/07/01"));
    EXPECT_EQ(parts("lcTyear", "lcTmonth", "lcTday"), QStringLiteral("0113/06/30"));
    EXPECT_EQ(v.value(QStringLiteral("lcRem")).toString(), QStringLiteral("備註"));
    // A Chinese character counts as two bytes here: four of them take 8, which leaves 12 for the
    // letters A to L. Cutting by the three bytes of UTF-8 would stop at H.
    EXPECT_EQ(v.value(QStringLiteral("lcBossname")).toString(), QStringLiteral("陳董事長ABCDEFGHIJKL")) << "the first 20 bytes";
    EXPECT_EQ(v.value(QStringLiteral("lcDeptname")).toString().trimmed(), QStringLiteral("業務部"));
    EXPECT_EQ(v.value(QStringLiteral("lcPtypef")).toString(), QStringLiteral("rpwkdoc"));
    // The leaving parts are absent from the map, not zero-filled.
    EXPECT_FALSE(v.contains(QStringLiteral("lcLyear")));
    // Everyone of the range has left.
    EXPECT_EQ(employmentCertificates(*db, QStringLiteral("E2"), QStringLiteral("E3"), {}, kToday, {}).message, QStringLiteral("S無此員工資料"));
    // A date that is not set keeps the widths of the parts, with zeros in place of the digits.
    EXPECT_EQ(eraParts(QDate()), (QStringList{"0000", "00", "00"}));
}

TEST_P(CertificateRules, LeavingOnlyForOneWhoHasLeft)
{
    // The number is given in lower case and still has to find E2.
    const Certificates c = leavingCertificate(*db, QStringLiteral("e2"), leavingRemark(), kToday, QStringLiteral("陳"));
    ASSERT_TRUE(c.message.isEmpty()) << c.message.toStdString();
    ASSERT_EQ(c.values.size(), 1);
    const QVariantHash &v = c.values.at(0);
    // Year, month and day run together: 2023 - 1911 = 112, hence 0112, 08 and 31.
    EXPECT_EQ(v.value(QStringLiteral("lcLyear")).toString() + v.value(QStringLiteral("lcLmonth")).toString() + v.value(QStringLiteral("lcLday")).toString(),
              QStringLiteral("01120831"));
    // Besides the text parts the values hold the leaving day as a real date.
    EXPECT_EQ(v.value(QStringLiteral("ldLeft")).toDate(), QDate(2023, 8, 31));
    EXPECT_EQ(v.value(QStringLiteral("lcRem")).toString(), QStringLiteral("上列各項確實無訛特此證明"));
    // Still employed: refused with the employee named; no 0000/00/00 certificate.
    const Certificates employed = leavingCertificate(*db, QStringLiteral("E1"), {}, kToday, {});
    EXPECT_TRUE(employed.values.isEmpty());
    EXPECT_TRUE(employed.message.contains(QStringLiteral("E1")) && employed.message.contains(QStringLiteral("王小明"))) << employed.message.toStdString();
    // An empty number is answered like an unknown one; it does not stand for everybody.
    EXPECT_EQ(leavingCertificate(*db, QString(), {}, kToday, {}).message, QStringLiteral("S無此員工資料"));
    EXPECT_EQ(leavingCertificate(*db, QStringLiteral("E9"), {}, kToday, {}).message, QStringLiteral("S無此員工資料"));
}

class CertificateWindows : public CertificateRules {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because it prepares the tables and employees these windows
        // read.
        CertificateRules::SetUp();
        home = qevra::test::freshDir(QStringLiteral("certificates"));
        QDir().mkpath(home + QStringLiteral("/prg"));
        rs.searchPath = {home};
        rs.prgFolder = home + QStringLiteral("/prg");
        rs.tempFolder = home;
        // Answers with as many zeros as were asked for, so a window under test finds a value of
        // the right length.
        rs.getmark = [](int, int len) { return QString(len, u'0'); };
        // Takes the place of the printer: keeps each list for the checks and reports all its pages
        // as printed.
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed << l;
            return l.pageCount();
        };
        // Accepts the suggested name and records it, so a test can count how often a file was
        // asked for.
        rs.chooseExportFile = [this](const QString &suggested) {
            chosen << suggested;
            return suggested;
        };
    }
    QString home;
    output::ReportServices rs;
    QList<output::DisplayList> printed;
    QStringList chosen;
};

TEST_P(CertificateWindows, OneCertificatePerEmployeeAndOneQuestionForTheScript)
{
    // With E1 these two make three employees in service, enough to tell a question per run from
    // one per certificate.
    person("E4", "趙四", QDate(1990, 1, 2), QDate(2020, 5, 6), {});
    person("E5", "錢五", QDate(1991, 1, 2), QDate(2021, 5, 6), {});
    UiEnv ui;
    connectWindows();
    // The first argument picks the kind: false for employment, true for leaving as further down.
    auto *w = new CertificateWindow(false, std::make_unique<output::ReportDriver>(rs));
    w->openWindow(ui::StdForms::OpenArgs::other());
    ASSERT_FALSE(w->isReleased());
    EXPECT_EQ(w->remark->toPlainText(), QStringLiteral("以上事實無訛,特此證明。\n\n本證書發給日起十五日內有效。\n"));
    w->printBar()->printClicked();
    // One display list per employee, not one list of three pages.
    ASSERT_EQ(printed.size(), 3) << ui.messages().join(u',').toStdString();
    EXPECT_EQ(w->lastRunCount(), 3);
    for (const output::DisplayList &l : printed)
        EXPECT_EQ(l.pageCount(), 1);
    QStringList texts;
    for (const output::DrawItem &it : printed.at(0).pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    EXPECT_TRUE(texts.join(u'|').contains(QStringLiteral("王小明"))) << texts.join(u'|').toStdString();
    // Keeps a PDF for inspection when the variable names a folder. Only the SQLite run writes it,
    // so the two backends do not overwrite each other's file.
    if (const QByteArray keep = qgetenv("QEVRA_PERSONNEL_PDF_DIR"); !keep.isEmpty() && GetParam() == db::Backend::Sqlite) {
        QFile::remove(QString::fromLocal8Bit(keep) + QStringLiteral("/rpwkdoc.pdf"));
        output::writePdf(printed.at(0), QString::fromLocal8Bit(keep) + QStringLiteral("/rpwkdoc.pdf"));
    }
    {
        // Three certificates exported without a script: one question for the run.
        ScopedScriptedMessages boxes;
        boxes.answer(button::Yes);
        w->printBar()->exportClicked();
        int questions = 0;
        // Only boxes of kind Y count as questions; each comparison adds 0 or 1.
        for (const auto &m : boxes.shown())
            questions += m.kind == u'Y';
        EXPECT_EQ(questions, 1);
        // The file name, too, is asked for once although three certificates are exported.
        EXPECT_EQ(chosen.size(), 1);
        EXPECT_EQ(w->lastRunCount(), 3);
    }
    w->release();

    // pleftdoc for one in service: refused with a message, nothing printed.
    printed.clear();
    auto *l = new CertificateWindow(true, std::make_unique<output::ReportDriver>(rs));
    l->openWindow(ui::StdForms::OpenArgs::other());
    auto *no = qobject_cast<QLineEdit *>(l->input(QStringLiteral("salesno")));
    ASSERT_TRUE(no);
    no->setText(QStringLiteral("E1"));
    l->printBar()->printClicked();
    EXPECT_TRUE(printed.isEmpty());
    EXPECT_TRUE(ui.messages().join(u',').contains(QStringLiteral("王小明"))) << ui.messages().join(u',').toStdString();
    // The same window goes on after the refusal, so a refused run must leave it usable.
    no->setText(QStringLiteral("E2"));
    l->printBar()->printClicked();
    ASSERT_EQ(printed.size(), 1) << ui.messages().join(u',').toStdString();
    l->release();
}

// Parameterised tests run only for an instantiated suite, and deriving CertificateWindows from
// CertificateRules does not cover it, so each has its own line.
QEVRA_UI_BOTH_BACKENDS(CertificateRules);
QEVRA_UI_BOTH_BACKENDS(CertificateWindows);

} // namespace
