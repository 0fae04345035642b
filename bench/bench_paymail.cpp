// The payslip mail run of 1,000 pay records on both back ends: one payslip
// PDF each and the mail handed to a sender that only counts (the network is
// not measured), with and without the AES-256 archive.
#include "bench/benchstore.h"
#include "database/catalogue.h"
#include "database/multirow.h"
#include "exchange/paymail.h"
#include "output/xreport.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <QTemporaryDir>

using namespace qevra;

namespace {

constexpr int kRecords = 1000;

// Answers each mail with success without sending it, so the run goes through its normal path and
// only the network is left out.
class CountingSender : public exchange::MailSender {
public:
    int mails = 0;
    SmtpResult send(const SmtpMail &) override
    {
        ++mails;
        SmtpResult r;
        r.ok = true;
        return r;
    }
};

QString employee(int i) { return QStringLiteral("E%1").arg(i, 6, 10, QLatin1Char('0')); }

void BM_PayslipMail(benchmark::State &state)
{
    const auto backend = db::Backend(state.range(0));
    const bool archive = state.range(1) != 0;
    if (!bench::backendAvailable(state, backend))
        return;
    QTemporaryDir dir, out, temp;
    QString schema;
    auto db = bench::openBenchStore(backend, dir, schema);
    // Carries success through the table creation and the inserts, so one test further down covers
    // them. A null db makes it false, and the short circuits then keep db from being dereferenced.
    bool ok = db != nullptr;
    for (const char *t : {"PAY", "PAYITEMA", "PAYITEMB", "SALES", "SITEM", "JOBGRADE", "DEPT"})
        ok = ok && db->createTable(*db::findTable(QString::fromLatin1(t)));
    std::vector<QVariantList> pay, a, b, sales;
    std::vector<exchange::PayMailRow> rows;
    // One pass makes an employee, a pay record, six lines for each side and the mail row that ties
    // them by the same numbers; in all 12,000 lines.
    for (int i = 0; i < kRecords; ++i) {
        const QString t = QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0'));
        const QDate d(2025, 5, 5);
        // The names repeat after 97 employees, while the padded index keeps the idno values
        // distinct.
        sales.push_back({employee(i), QStringLiteral("王小明%1").arg(i % 97), QStringLiteral("A1234%1").arg(i, 5, 10, QLatin1Char('0'))});
        pay.push_back({t, d, employee(i), QVariant::fromValue(Decimal(30000)), QVariant::fromValue(Decimal(1000)),
                       QVariant::fromValue(Decimal(29000))});
        for (int k = 0; k < 6; ++k) {
            a.push_back({t, d, employee(i), QStringLiteral("A0%1").arg(k), QVariant::fromValue(Decimal(5000))});
            b.push_back({t, d, employee(i), QStringLiteral("B0%1").arg(k), QVariant::fromValue(Decimal(160))});
        }
        exchange::PayMailRow r;
        r.salesno = employee(i);
        r.tradeno = t;
        r.email = employee(i) + QStringLiteral("@example.com");
        r.send = true;
        rows.push_back(r);
    }
    // Used for both line tables; the order must match the values pushed into a and b.
    const QStringList lines{u"tradeno"_qs, u"tradedate"_qs, u"salesno"_qs, u"sitemno"_qs, u"price"_qs};
    ok = ok && db::insertRows(*db, u"SALES", {u"salesno"_qs, u"salesname"_qs, u"idno"_qs}, sales)
         && db::insertRows(*db, u"PAY", {u"tradeno"_qs, u"tradedate"_qs, u"salesno"_qs, u"amounta"_qs, u"amountb"_qs, u"amount"_qs}, pay)
         && db::insertRows(*db, u"PAYITEMA", lines, a) && db::insertRows(*db, u"PAYITEMB", lines, b);
    if (!ok) {
        state.SkipWithError("the store could not be filled");
        return;
    }
    // Must stand before setNmark, so that the mark is set within this run and goes with it.
    ScopedRunEnv env;
    setNmark(u"", 261, u"0");
    exchange::PayMailSettings s;
    s.folder = out.path();
    s.archive = archive;
    s.passwordSource = u'2';
    exchange::PayMailRequest req;
    // The month encloses the one trade date, 5 May. The upper bounds ZZZ sort after the generated
    // E codes as text; the lower bounds keep their defaults.
    req.selection.period.from = QDate(2025, 5, 1);
    req.selection.period.to = QDate(2025, 5, 31);
    req.selection.period.salesTo = QStringLiteral("ZZZ");
    req.selection.period.deptTo = QStringLiteral("ZZZ");
    req.subject = QStringLiteral("薪資單");
    req.body = QStringLiteral("請查收");
    int mails = 0;
    for (auto _ : state) {
        // The run gets its own copy, so a pass starts from the rows as built whatever an earlier
        // run left in its list.
        std::vector<exchange::PayMailRow> list = rows;
        CountingSender sender;
        output::ReportDriver driver(output::defaultReportServices({temp.path()}, QString(), temp.path()));
        exchange::PayMailRun run(*db, s, {});
        // Leaves out the statements that filled the tables. As it is done in each pass, the
        // counter needs no division by the iterations.
        db->resetStatements();
        const exchange::PayMailOutcome o = run.send(req, list, sender, driver);
        // Payslips left out would make the run look faster than it is, so a short count voids the
        // result.
        if (o.sent != kRecords)
            state.SkipWithError("not every payslip was mailed");
        // Kept outside the loop because the sender ends with the pass.
        mails = sender.mails;
    }
    state.counters["mails"] = double(mails);
    state.counters["statements"] = double(db->statements().total());
    bench::dropBenchStore(db.get(), schema);
}
// SQLite runs without and with the archive, so the difference shows what the archive costs;
// PostgreSQL runs only with it.
BENCHMARK(BM_PayslipMail)->Args({int(db::Backend::Sqlite), 0})->Args({int(db::Backend::Sqlite), 1})->Args({int(db::Backend::Postgres), 1})->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
