/*
 * Generates a repeatable employee table and passes a key range of it to the report driver; the
 * sample layout and logo are read from resources linked into the program. In SampleReportWindow
 * the print bar calls run(), which copies the rows between the two key boxes into a work table,
 * adds the named values and hands both to xReport2. The window and its key lookup refer to the
 * caller's rows without copying them, so those rows must outlive the window.
 */
#include "output/samples.h"
#include "runtime/fileerror.h"

#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "ui/keylookup.h"

#include <QDir>
#include <QFile>
#include <QVBoxLayout>

// Q_INIT_RESOURCE cannot be used inside a namespace, so it is wrapped here at file scope for
// resource() to call.
static void initOutputResources() { Q_INIT_RESOURCE(output); }

namespace qevra::output {
namespace {

QByteArray resource(const QString &path)
{
    // Registration has to come before the first open of a resource path; the static initialiser
    // runs it on the first call alone.
    static const bool once = (initOutputResources(), true);
    Q_UNUSED(once);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

QByteArray sampleLayoutJson() { return resource(QStringLiteral(":/qevra/rpt/qsample.json")); }
QByteArray sampleLogoPng() { return resource(QStringLiteral(":/qevra/jpg/qevra-logo.png")); }

bool installSampleLayout(const QString &rptFolder, QString *error)
{
    // A folder that cannot be made shows up as a failed open below.
    QDir().mkpath(rptFolder);
    QFile f(QDir(rptFolder).filePath(QStringLiteral("qsample.json")));
    if (!f.open(QIODevice::WriteOnly) || f.write(sampleLayoutJson()) < 0) {
        if (error)
            *error = fileFailure(f, true).text();
        return false;
    }
    return true;
}

RowList sampleEmployees(int count)
{
    static const char16_t *surnames[] = {u"陳", u"林", u"黃", u"張", u"李", u"王", u"吳", u"劉", u"蔡", u"楊"};
    static const char16_t *given[] = {u"志明", u"淑芬", u"家豪", u"雅婷", u"冠宇", u"怡君", u"俊傑", u"美玲",
                                      u"建宏", u"佳穎", u"宗翰", u"欣怡"};
    static const char16_t *depts[] = {u"管理部", u"財務部", u"人事部", u"業務一部", u"業務二部",
                                      u"生產部", u"品管部", u"研發部", u"資訊部", u"倉儲部"};
    RowList rows({QStringLiteral("salesno"), QStringLiteral("name"), QStringLiteral("deptno"),
                  QStringLiteral("deptname"), QStringLiteral("indate"), QStringLiteral("amount"),
                  QStringLiteral("note")});
    // Rounded up: 25 employees give 34 / 10 = 3 to a department, so the last one (i = 24) falls in
    // index 8 and the tenth department gets nobody.
    const int perDept = qMax(1, (count + 9) / 10);
    for (int i = 0; i < count; ++i) {
        const int d = qMin(9, i / perDept);
        // The steps 7 and 5 share no factor with the list lengths 10 and 12, so a full name first
        // comes back after 60 rows.
        const QString name = QString::fromUtf16(surnames[(i * 7) % 10]) + QString::fromUtf16(given[(i * 5) % 12]);
        const QDate in = QDate(2005, 1, 1).addDays((i * 97) % 6500);
        const Decimal amount = Decimal(28000 + (i * 1337) % 45000);
        QString note;
        // The long note is tested first: row i = 40 meets both conditions and gets this one.
        if (i % 9 == 4)
            note = QStringLiteral("本月加班時數較多,另依規定核發交通津貼及伙食津貼,請人事部門複核");
        else if (i % 5 == 0)
            note = QStringLiteral("新進");
        // Zero-filling to five digits makes the key text sort in row order up to E99999, which the
        // range test in run() relies on.
        rows.append({QStringLiteral("E%1").arg(i + 1, 5, 10, QChar(u'0')), name,
                     QStringLiteral("D%1").arg(d + 1, 2, 10, QChar(u'0')), QString::fromUtf16(depts[d]), in,
                     QVariant::fromValue(amount), note});
    }
    return rows;
}

QVariantHash sampleVariables()
{
    QVariantHash v;
    v.insert(QStringLiteral("_xtitle"), QStringLiteral("範例科技股份有限公司"));
    v.insert(QStringLiteral("dPrintdate"), QStringLiteral("0115.12.26"));
    return v;
}

namespace {
// Key checks of the sample window over its employee rows (table "sales").
class EmployeeLookup : public ui::KeyLookup {
public:
    explicit EmployeeLookup(const RowList &rows) : m_rows(rows) {}
    Result find(const Request &r, int *recno) override
    {
        // Another table is answered with Failed, so it can be told from a key that is merely
        // absent.
        if (r.table.trimmed().compare(u"sales", Qt::CaseInsensitive) != 0)
            return Result::Failed;
        // Blanks on the left count unless the request asks for a trimmed match; the right end is
        // trimmed on both sides of the comparison.
        const QString want = cp950::trimRight(r.match == Match::Trimmed ? r.value.trimmed() : r.value);
        for (int i = 0; i < m_rows.rowCount(); ++i)
            if (cp950::trimRight(m_rows.value(i, r.field.trimmed()).toString()) == want) {
                if (recno)
                    *recno = 0;
                return Result::Found;
            }
        return Result::NotFound;
    }
    QVariant extreme(const QString &table, const QString &field, bool max) override
    {
        if (table.trimmed().compare(u"sales", Qt::CaseInsensitive) != 0)
            return {};
        return columnExtreme(m_rows, field.trimmed(), max);
    }

private:
    const RowList &m_rows;
};
} // namespace

SampleReportWindow::SampleReportWindow(const RowList &employees, ReportDriver *driver, QWidget *parent)
    : ui::StdForms(QStringLiteral("psample"), parent), m_employees(employees), m_driver(driver),
      m_lookup(std::make_unique<EmployeeLookup>(employees))
{
    setWindowTitle(QStringLiteral("員工薪資名冊"));
    // The base is given a bare pointer; ownership stays with m_lookup.
    setKeyLookup(m_lookup.get());
    setPcondflag(3);
    m_range = new PChoiceW(this);
    m_range->setObjectName(QStringLiteral("pchoice_w1"));
    m_range->Slabel1->setText(QStringLiteral("員工代號 從"));
    for (ui::BGetKey *box : {m_range->xbeginno, m_range->xendno}) {
        box->props.pshowform = QStringLiteral("seeksales");
        box->props.pshowselect = QStringLiteral("sales");
        box->props.pshoworder = QStringLiteral("salesn");
        box->props.pshowkey = QStringLiteral("salesno");
        box->props.pshowrow = 2;
    }
    m_range->xbeginno->props.pshowcol = 30;
    m_range->xendno->props.pshowcol = 2;
    m_range->fill(employees, QStringLiteral("salesno"), 1, 2, false);
    m_bar = new PrintBar(windowSetName(), this);
    m_bar->setRunFunction([this](int p, int b, int e, const QString &s) { run(p, b, e, s); });
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(m_range);
    lay->addStretch();
    lay->addWidget(m_bar);
}

// Defined here, where ui/keylookup.h is included, because destroying m_lookup needs the complete
// KeyLookup type.
SampleReportWindow::~SampleReportWindow() = default;

void SampleReportWindow::run(int lnPrint, int lnBpageno, int lnEpageno, const QString &lcXr2exp_prg)
{
    // Keys are compared padded to the width of the key field.
    const QString from = cp950::padRight(m_range->xbeginno->text().trimmed(), 10);
    // Both ends belong to the range: E00003 to E00005 selects three rows. A start beyond the end
    // selects none, and the driver is still called with an empty table.
    const QString to = cp950::padRight(m_range->xendno->text().trimmed(), 10);
    RowList work(m_employees.fieldNames());
    for (int r = 0; r < m_employees.rowCount(); ++r) {
        const QString key = cp950::padRight(m_employees.value(r, QStringLiteral("salesno")).toString(), 10);
        if (cp950::compare(key, from) >= 0 && cp950::compare(key, to) <= 0)
            work.append(m_employees.row(r));
    }
    m_lastRows = work.rowCount();
    QVariantHash vars = sampleVariables();
    vars.insert(QStringLiteral("nTotpage"), -1);
    m_driver->xReport2(lnPrint, QStringLiteral("qsample"), lnBpageno, lnEpageno, lcXr2exp_prg, work, vars);
}

} // namespace qevra::output
