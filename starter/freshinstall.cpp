#include "starter/freshinstall.h"

#include "admin/defaultstore.h"
#include "bank/transfer.h"
#include "database/database.h"
#include "database/multirow.h"
#include "database/tablefile_transfer.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "starter/gradetables.h"

#include <QDir>
#include <QVariantMap>
#include <vector>

namespace qevra::starter {
namespace {

QVariant num(const char *text) { return QVariant::fromValue(Decimal::fromString(QString::fromLatin1(text))); }

struct Item {
    const char *code;
    const char16_t *kind;
    const char16_t *name;
    QVariantMap condition;   // empty: none, the line keeps the amount it comes with
    bool inStructure;
};

// The taxable pay: base pay and bonus, less the unpaid leave and the
// employee's own pension contribution; overtime within the legal hours is
// tax-free and left out of the year's income.
const char *const kTaxablePay = "n001+n012-n004-n005-n011";

// Rest-day overtime in the tiers of each rest day's hours (the run's, or
// those a settlement pays): the hourly wage times 1.34 for a day's first 2
// hours, 1.67 for its 3rd to 8th and 2.67 from its 9th, made a unit amount
// of the hours so that the hours times it give the whole amount.
const char *const kRestDayRate =
    "ROUND(IIF(nSalarytype=1,nSalaryb/nMd/nDh,IIF(nSalarytype=2,nSalaryb/nDh,IIF(nSalarytype=3,nSalaryb,0)))"
    "*(1.34*nOt4h1+1.67*nOt4h2+2.67*nOt4h3),0)/(nOt4h1+nOt4h2+nOt4h3)";

const std::vector<Item> &items()
{
    static const std::vector<Item> list = {
        {"001", u"+", u"本薪", {{"basepay", num("1")}}, true},
        {"002", u"+", u"平日加班費(1.34)", {{"hourpay", num("1.34")}, {"ot1mark", true}, {"ytotmark", true}}, true},
        {"003", u"+", u"平日加班費(1.67)", {{"hourpay", num("1.67")}, {"ot2mark", true}, {"ytotmark", true}}, true},
        // The hours beyond the second class are paid as the second.
        {"014", u"+", u"第3類加班費(1.67)", {{"hourpay", num("1.67")}, {"ot3mark", true}, {"ytotmark", true}}, true},
        {"015", u"+", u"休息日加班費",
         {{"setupmk", true}, {"setupi", QString::fromLatin1(kRestDayRate)}, {"othmark", true}, {"ytotmark", true}},
         true},
        {"004", u"-", u"事假", {{"daypay", num("1")}, {"emark", true}}, true},
        {"005", u"-", u"病假", {{"daypay", num("0.5")}, {"smark", true}}, true},
        // Premiums and pension: the employee's standing amounts, priced from
        // the grade tables when the base pay or the grades change. No
        // deduction of income on the withholding statements ([28]); the
        // health premium is a month's, paid whole in a part month ([30]).
        {"006", u"-", u"勞保費", {{"fremark", true}, {"ytotmark", true}}, true},
        {"007", u"-", u"健保費", {{"fremark", true}, {"ytotmark", true}, {"nmallpy", true}}, true},
        {"008", u"-", u"代扣所得稅",
         {{"setupmk", true},
          {"setupi", QString::fromLatin1(kTaxablePay)},
          {"prmark", true},
          {"tradeqty", num("1")},
          {"ytotmark", true}},
         true},
        {"009", u"-", u"勞退提撥金", {{"fremark", true}, {"ytotmark", true}}, true},
        // Written by the run (and the employee window) as the negative of the
        // contribution: it is the employer's, not out of net pay.
        {"010", u"-", u"補償勞退金", {{"ytotmark", true}}, false},
        {"011", u"-", u"勞退自提", {{"fremark", true}}, true},
        // Paid through allowance documents or typed on a pay record.
        {"012", u"+", u"獎金", {{"fremark", true}, {"bonusmark", 1}}, false},
        // Written by the save of a run when the premium is due.
        {"013", u"-", u"補充保費", {{"ytotmark", true}}, false},
    };
    return list;
}

bool fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool insert(db::Database &db, const char *table, const std::vector<QVariantMap> &rows, QString *error)
{
    if (rows.empty() || db::insertRows(db, QString::fromLatin1(table), rows))
        return true;
    return fail(error, QStringLiteral("%1: %2").arg(QLatin1StringView(table), db.lastError()));
}

} // namespace

QString startingStructure() { return QStringLiteral("000001"); }

QStringList startingStructureItems()
{
    QStringList additions, deductions;
    for (const Item &it : items())
        if (it.inStructure)
            (QStringView(it.kind) == u"+" ? additions : deductions) << QString::fromLatin1(it.code);
    return additions + deductions;
}

bool fillFreshDatabase(db::Database &db, const QString &gradeFolder, QString *error)
{
    if (!writeGradeFiles(gradeFolder, error))
        return false;
    for (const GradeFile &f : gradeFiles()) {
        const db::TransferResult r = db::appendFromTableFile(db, f.table, QDir(gradeFolder).filePath(f.file));
        if (!r.ok())
            return fail(error, QStringLiteral("%1: %2").arg(f.table, r.error.text()));
    }

    std::vector<QVariantMap> banks;
    for (const bank::BankEntry &e : bank::bankTable())
        banks.push_back({{"bankno", e.code}, {"bankname", e.listText.mid(e.code.size())}});

    std::vector<QVariantMap> sitem, sterm;
    QVariantMap structure{{"tradeno", startingStructure()}, {"struname", QStringLiteral("月薪人員")}};
    int additions = 0, deductions = 0;
    for (const Item &it : items()) {
        const QString code = QString::fromLatin1(it.code), name = QString::fromUtf16(it.name);
        sitem.push_back({{"sitemno", code}, {"itemtype", QString::fromUtf16(it.kind)}, {"itemname", name}});
        if (!it.condition.isEmpty()) {
            QVariantMap c = it.condition;
            c.insert(QStringLiteral("sitemno"), code);
            c.insert(QStringLiteral("itemname"), name);
            c.insert(QStringLiteral("paytype"), num("3"));
            sterm.push_back(c);
        }
        if (it.inStructure) {
            const bool add = QStringView(it.kind) == u"+";
            structure.insert(add ? QStringLiteral("noa%1").arg(++additions) : QStringLiteral("nob%1").arg(++deductions), code);
        }
    }
    return insert(db, "BANK", banks, error) && insert(db, "SITEM", sitem, error) && insert(db, "STERM", sterm, error)
           && insert(db, "PAYEX", {structure}, error)
           && insert(db, "SEQNO", {QVariantMap{{QStringLiteral("payexseqno"), startingStructure()}}}, error);
}

void setStartingRoles(RunEnv &env)
{
    struct Role {
        const char16_t *store;
        int pos;
        const char16_t *code;
    };
    // The base pay of monthly pay, the three weekday overtime classes and the
    // rest-day overtime, sick and personal leave, the premiums, the tax, the
    // pension lines and the supplementary premium.
    static const Role roles[] = {
        {u"", 290, u"001"},    {u"", 302, u"002"},    {u"", 305, u"003"},    {u"", 308, u"014"},
        {u"", 311, u"015"},    {u"", 320, u"005"},
        {u"", 323, u"004"},    {u"", 353, u"006"},    {u"", 356, u"007"},    {u"", 359, u"008"},
        {u"2", 360, u"009"},   {u"2", 363, u"010"},   {u"2", 139, u"011   "}, {u"7", 130, u"013   "},
    };
    for (const Role &r : roles)
        setNmark(env, r.store, r.pos, r.code);
    // Part months computed ([25] 自動計算); the withholding statements declare
    // the additions less the deductions ([24] 含減項) not excluded by [28].
    setNmark(env, u"2", 61, u"1");
    setNmark(env, u"2", 60, u"1");
}

void writeFreshStore(RunEnv &env, bool withStartingItems)
{
    admin::fillDefaultStore(env);
    if (withStartingItems)
        setStartingRoles(env);
    env.saveStore(RunEnv::Writer::Program);
}

db::FillDatabase firstRows(const Installation &installation)
{
    return [folder = installation.path(QStringLiteral("upd"))](db::Database &db, QString *error) {
        return fillFreshDatabase(db, folder, error);
    };
}

std::function<void(RunEnv &)> firstStore(const db::ConnectionSettings &database)
{
    return [database](RunEnv &env) {
        writeFreshStore(env, db::inspectDatabase(database) == db::DatabaseState::Missing);
    };
}

} // namespace qevra::starter
