// The run's sources, each read once for the whole selection and merged per
// employee by employee number.
#include "database/database.h"
#include "database/paidlines.h"
#include "database/rowreader.h"
#include "database/tabledef.h"
#include "payroll/payengine.h"
#include "payroll/overtime.h"
#include "payroll/payrunsave.h"
#include "personnel/tableread.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"
#include "attendance/daylinesums.h"
#include "database/big5key.h"
#include <QSet>
#include <algorithm>
#include <deque>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace qevra::payroll {
namespace {

using personnel::tableread::rtrim;

Decimal dec(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }

std::optional<db::Cursor> read(db::Database &db, const char *table, QString *error,
                               const QList<db::Condition> &where = {}, const char *tag = "")
{
    auto c = db.selectTable(QString::fromLatin1(table), QString::fromLatin1(tag), where);
    if (!c && error)
        *error = QString::fromLatin1(table) + QStringLiteral(": ") + db.lastError();
    return c;
}

// A select of the named fields of a table, typed by the catalogue; `where`
// with ? marks for `params` (bound by the fields they compare); `rowId`: the
// row id last.
struct FieldsQuery {
    QString sql;
    QVariantList bound;
    QList<db::Column> columns;
};

std::optional<FieldsQuery> fieldsQuery(db::Database &db, const char *table, const QStringList &fields, QString *error,
                                       const QString &where = {},
                                       const QList<std::pair<QString, QVariant>> &params = {}, bool rowId = false)
{
    const QString name = QString::fromLatin1(table);
    const auto def = db.tableDef(name);
    if (!def) {
        if (error)
            *error = name + QStringLiteral(": unknown table");
        return std::nullopt;
    }
    FieldsQuery q;
    QStringList quoted;
    for (const QString &f : fields) {
        q.columns << def->fields[size_t(def->indexOf(f))];
        quoted << db::Database::quote(f);
    }
    if (rowId) {
        db::Column id;
        id.name = QStringLiteral("_recno");
        id.type = db::FieldType::Integer;
        q.columns << id;
        quoted << db::Database::quote(id.name);
    }
    for (const auto &[field, value] : params) {
        const db::Column &c = def->fields[size_t(def->indexOf(field))];
        QVariant b;
        db.bindValue(c, db::normalizeValue(c, value), &b);
        q.bound << b;
    }
    q.sql = QStringLiteral("SELECT %1 FROM %2").arg(quoted.join(u','), db::Database::quote(def->name));
    if (!where.isEmpty())
        q.sql += QStringLiteral(" WHERE ") + where;
    return q;
}

bool readFailed(const char *table, const db::RowReader &r, QString *error)
{
    if (error)
        *error = QString::fromLatin1(table) + QStringLiteral(": ") + r.error();
    return false;
}

// Whether a condition's formula names one of `names` or `aliases`.
bool formulasName(const ItemConditions &items, const char16_t *const (&names)[3], const char16_t *const (&aliases)[3])
{
    QSet<QString> wanted;
    for (const auto *list : {&names, &aliases})
        for (const char16_t *n : *list)
            wanted.insert(NamedValues::fold(QStringView(n)));
    for (const Condition &c : items.conditions())
        for (const formula::Formula *f : {&c.unitFormula, &c.quantityFormula})
            for (const QString &n : f->names())
                if (wanted.contains(NamedValues::fold(n)))
                    return true;
    return false;
}

// The header numbers of documents of one kind (givetype).
std::optional<QSet<QString>> documents(db::Database &db, const char *table, int givetype, QString *error)
{
    auto c = read(db, table, error, {{QStringLiteral("givetype"), QStringLiteral("="), QVariant::fromValue(Decimal(givetype))}});
    if (!c)
        return std::nullopt;
    QSet<QString> out;
    for (c->first(); !c->eof(); c->skip())
        out.insert(rtrim(c->text(u"tradeno")));
    return out;
}

// The SALES fields the run reads, in the order employeeOf takes them.
const QStringList &salesFields()
{
    static const QStringList f = [] {
        QStringList f;
        for (const char *n : {"salesno", "salesname", "deptno", "sex", "salarytype", "paytype", "salaryb", "retlabor",
                              "laboinsu", "healinsu", "taxrate", "allbon", "people1", "oldmk", "tyear", "tmonth",
                              "leftdate", "startdate", "labordate", "lbrenddate", "npbdate", "npedate", "npaytype",
                              "workday", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday", "eday", "dday",
                              "hday", "fday", "spdayt", "maday", "pday", "dother1", "dother2"})
            f << QString::fromLatin1(n);
        return f;
    }();
    return f;
}

// An integer field read as a number (a numeric or an integer column).
int integer(const db::RowReader &r, int at) { return int(r.number(at).toLongLong()); }

PayEmployee employeeOf(const db::RowReader &r)
{
    int at = 0;
    PayEmployee e;
    e.salesno = rtrim(r.text(at++));
    e.salesname = rtrim(r.text(at++));
    e.deptno = rtrim(r.text(at++));
    e.sex = integer(r, at++);
    e.salarytype = integer(r, at++);
    e.paytype = integer(r, at++);
    for (Decimal *d : {&e.salaryb, &e.retlabor, &e.laboinsu, &e.healinsu, &e.taxrate, &e.allbon})
        *d = r.number(at++);
    for (int *i : {&e.people1, &e.oldmk, &e.tyear, &e.tmonth})
        *i = integer(r, at++);
    for (QDate *d : {&e.leftdate, &e.startdate, &e.labordate, &e.lbrenddate, &e.npbdate, &e.npedate})
        *d = r.date(at++);
    e.npaytype = r.logical(at++);
    for (int i = 0; i < 17; ++i)
        e.counters[i] = r.number(at++);
    return e;
}

// Allowance rows first among rows of one code; codes ascending.
void order(std::vector<SourceLine> &lines)
{
    const auto before = [](const SourceLine &a, const SourceLine &b) {
        if (a.sitemno != b.sitemno)
            return a.sitemno < b.sitemno;
        return a.allowance && !b.allowance;
    };
    // Standing lines mostly come in code order already.
    if (!std::is_sorted(lines.begin(), lines.end(), before))
        std::stable_sort(lines.begin(), lines.end(), before);
}

const QStringList &dayFields()
{
    static const QStringList f = [] {
        QStringList f{QStringLiteral("workday")};
        for (const char *n : {"dayoff", "ot1h", "ot2h", "ot3h", "ot4h", "latert", "earlyt", "sday", "eday", "dday",
                              "hday", "fday", "spday", "maday", "pday", "dother1", "dother2"})
            f << QString::fromLatin1(n);
        for (int i = 1; i <= 15; ++i)
            f << QStringLiteral("pnote%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            f << QStringLiteral("ud%1day").arg(i);
        return f;
    }();
    return f;
}

} // namespace

// The employees' sources, each one query in the order of employee numbers
// (the CP950 bytes of the number, as the tags order them), all open at once
// and read together up to the employee taken: an employee's rows are held
// from the time they are read until the employee is taken. Employees taken
// out of that order (the leavers after the others) wait in `m_gathered`.
class SourceMerge {
public:
    SourceMerge(db::Database &db, const ItemConditions &items, const RunValues &run, const PaySettings &settings)
        : m_db(db), m_items(items), m_run(run), m_settings(settings)
    {
    }
    ~SourceMerge() { close(); }

    bool open(const QStringList &employees, bool ranged, QString *error);
    bool take(const QString &no, EmployeeSources *out, QString *error);
    void close();
    const QStringList &fields() const { return m_dayFields; }
    const Decimal &hwkday() const { return m_hwkday; }

private:
    // One source: its rows, the row at hand and whose it is.
    struct Feed {
        const char *table;
        std::unique_ptr<db::RowReader> rows;
        std::function<void(const db::RowReader &, EmployeeSources &)> add;
        bool has = false;
        QString no, groupNo;      // the row's employee; the employee `key` is of
        QByteArray key;
        QByteArray groupStored;   // groupNo as its first row stores it
        bool groupKnown = false;
        EmployeeSources *target = nullptr; // the employee's gathered sources (null: not wanted)
        bool targetSet = false;
        std::function<void()> taken; // after a take has read the source up to its employee
    };
    // A standing line read, until its employee's lines are put in row order.
    struct Standing {
        qint64 recno;
        EmployeeSources *target;
        QString item;
        Decimal price;
        bool addition;
    };

    // `rowOrder`: the server orders by employee only (no sort within one on
    // PostgreSQL); the last column is the row id, for `taken` to order by.
    bool feed(const char *table, const QStringList &fields, const QString &where,
              const QList<std::pair<QString, QVariant>> &params,
              std::function<void(const db::RowReader &, EmployeeSources &)> add, QString *error,
              bool rowOrder = false);
    void addStanding();
    bool advance(Feed &f, QString *error);
    EmployeeSources *gathered(const QString &no);
    // A code's text once for all its lines, and its kind; of a column of
    // the row at hand, found by its stored bytes.
    const std::pair<QString, db::ItemKind> &code(const QString &text);
    std::pair<QString, db::ItemKind> code(const db::RowReader &r, int column);
    QString rangeCondition(const db::Column &salesno, QList<std::pair<QString, QVariant>> *params) const;

    db::Database &m_db;
    ItemConditions m_items; // its own: the inputs that made it move
    RunValues m_run;
    PaySettings m_settings;
    std::vector<Feed> m_feeds;
    std::unique_ptr<attendance::DayLineStream> m_days;
    bool m_dayHas = false;
    attendance::DayLineSums::Employee m_day;
    QByteArray m_dayKey;
    QStringList m_dayFields;
    std::unordered_map<QString, EmployeeSources> m_gathered;
    QHash<QString, int> m_left;                // takes still to come, by employee
    QString m_lo, m_hi;                         // the listed employees' span, when ranged
    QSet<QString> m_wkpay, m_qty, m_salbk;
    db::PaidLines m_paid;                       // the document lines records have paid
    std::optional<db::PaidLines::Matcher> m_paidMatch;
    QHash<QString, Decimal> m_earlier;          // earlier instalments, by employee
    QSet<QString> m_settledDocs;                // allowance documents of overtime settlements
    QHash<QString, SettledHours> m_settledHours; // overtime hours settlements took, by employee
    QHash<QString, std::pair<QString, db::ItemKind>> m_codes;
    QHash<QByteArray, std::pair<QString, db::ItemKind>> m_storedCodes;
    std::vector<Standing> m_standing;           // the standing lines of a take, in read order
    Decimal m_hwkday;
    bool m_ownTransaction = false;
    bool m_failed = false;
    QString m_error;
};

const std::pair<QString, db::ItemKind> &SourceMerge::code(const QString &text)
{
    if (const auto it = m_codes.constFind(text); it != m_codes.cend())
        return *it;
    return *m_codes.insert(text, {text, m_items.kind(text)});
}

std::pair<QString, db::ItemKind> SourceMerge::code(const db::RowReader &r, int column)
{
    const char *b = nullptr;
    int n = 0;
    if (!r.bytes(column, &b, &n))
        return code(rtrim(r.text(column)));
    if (const auto it = m_storedCodes.constFind(QByteArray::fromRawData(b, n)); it != m_storedCodes.cend())
        return *it;
    return *m_storedCodes.insert(QByteArray(b, n), code(rtrim(r.text(column))));
}

EmployeeSources *SourceMerge::gathered(const QString &no)
{
    const auto left = m_left.constFind(no);
    if (left == m_left.cend() || *left == 0)
        return nullptr;
    return &m_gathered[no];
}

QString SourceMerge::rangeCondition(const db::Column &salesno, QList<std::pair<QString, QVariant>> *params) const
{
    // In the order of the codes, as the statements are ordered (the tag's index serves both).
    const QString lhs = m_db.orderExpression(salesno, db::Database::quote(salesno.name));
    const QString param = m_db.orderParameter(salesno);
    *params << std::pair{salesno.name, QVariant(m_lo)} << std::pair{salesno.name, QVariant(m_hi)};
    return QStringLiteral("%1 >= %2 AND %1 <= %2").arg(lhs, param);
}

bool SourceMerge::feed(const char *table, const QStringList &fields, const QString &where,
                       const QList<std::pair<QString, QVariant>> &params,
                       std::function<void(const db::RowReader &, EmployeeSources &)> add, QString *error,
                       bool rowOrder)
{
    const auto def = m_db.tableDef(QString::fromLatin1(table));
    if (!def) {
        if (error)
            *error = QString::fromLatin1(table) + QStringLiteral(": unknown table");
        return false;
    }
    const db::Column &salesno = def->fields[def->indexOf(u"salesno")];
    QString condition = where;
    QList<std::pair<QString, QVariant>> bound = params;
    if (!m_lo.isNull()) {
        const QString range = rangeCondition(salesno, &bound);
        condition = condition.isEmpty() ? range : condition + QStringLiteral(" AND ") + range;
    }
    auto q = fieldsQuery(m_db, table, QStringList{QStringLiteral("salesno")} + fields, error, condition, bound, rowOrder);
    if (!q)
        return false;
    const QString recno = db::Database::quote(QStringLiteral("_recno"));
    const QString byEmployee = m_db.orderExpression(salesno, db::Database::quote(salesno.name));
    if (rowOrder) {
        // PostgreSQL sorts within an employee slowly (its tag gives only the
        // employees' order); SQLite's tag ends in the row id.
        q->sql += QStringLiteral(" ORDER BY ") + byEmployee;
        if (m_db.backend() != db::Backend::Postgres)
            q->sql += QStringLiteral(", ") + recno;
    } else {
        // Within an employee in the order the rows were written.
        q->sql += QStringLiteral(" ORDER BY %1, %2").arg(byEmployee, recno);
    }
    Feed f;
    f.table = table;
    f.rows = std::make_unique<db::RowReader>(m_db, q->sql, q->bound, q->columns);
    f.add = std::move(add);
    if (!f.rows->ok())
        return readFailed(table, *f.rows, error);
    m_feeds.push_back(std::move(f));
    return advance(m_feeds.back(), error);
}

bool SourceMerge::advance(Feed &f, QString *error)
{
    // A row without an employee number is no one's (the back ends sort it
    // first or last).
    do {
        f.has = f.rows->next();
        if (!f.has) {
            if (!f.rows->ok())
                return readFailed(f.table, *f.rows, error);
            f.rows.reset(); // its statement ends with its rows
            return true;
        }
        // A row of the employee at hand, known by its stored number.
        const char *b = nullptr;
        int n = 0;
        if (f.groupKnown && f.rows->bytes(0, &b, &n) && QByteArrayView(b, n) == QByteArrayView(f.groupStored)) {
            f.no = f.groupNo;
            return true;
        }
        f.no = rtrim(f.rows->text(0));
    } while (f.no.isEmpty());
    if (f.no != f.groupNo || f.key.isNull()) {
        const char *b = nullptr;
        int n = 0;
        f.groupKnown = f.rows->bytes(0, &b, &n);
        f.groupStored = f.groupKnown ? QByteArray(b, n) : QByteArray();
        QByteArray key = db::big5Bytes(f.no);
        if (key < f.key) {
            if (error)
                *error = QString::fromLatin1(f.table) + QStringLiteral(": not in the order of employee numbers");
            return false;
        }
        f.key = std::move(key);
        f.groupNo = f.no;
        f.targetSet = false;
    }
    return true;
}

bool SourceMerge::open(const QStringList &employees, bool ranged, QString *error)
{
    // The employees' span in the order of the codes, each number encoded once.
    QString lo, hi;
    QByteArray loKey, hiKey;
    for (const QString &no : employees) {
        ++m_left[no];
        const QByteArray key = db::big5Bytes(no);
        if (lo.isNull() || key < loKey) {
            lo = no;
            loKey = key;
        }
        if (hi.isNull() || !(key < hiKey)) {
            hi = no;
            hiKey = key;
        }
    }
    if (ranged) {
        m_lo = lo;
        m_hi = hi;
    }
    // The statements stay open together: on PostgreSQL their cursors live in one transaction.
    if (m_db.backend() == db::Backend::Postgres && !m_db.inTransaction()) {
        if (!m_db.transaction()) {
            if (error)
                *error = m_db.lastError();
            return false;
        }
        m_ownTransaction = true;
    }
    const QDate B = m_run.bdayno, E = m_run.edayno;
    // Documents paid with the salary, and the documents batches have paid
    // to an employee (the batch's records name them in other1 and other2).
    for (auto [set, table, givetype] : {std::tuple{&m_wkpay, "WKPAY", 1}, std::tuple{&m_qty, "QTY", 1},
                                        std::tuple{&m_salbk, "SALBK", 2}}) {
        auto docs = documents(m_db, table, givetype, error);
        if (!docs)
            return false;
        *set = std::move(*docs);
    }
    // What the overtime settlements took: their documents' lines are paid as
    // they stand, their hours left out of the run's own overtime lines.
    {
        auto settled = readSettled(m_db, m_settings.separateAttendance ? m_run.bwkday : B,
                                   m_settings.separateAttendance ? m_run.ewkday : E, error);
        if (!settled)
            return false;
        m_settledDocs = std::move(settled->documents);
        m_settledHours = std::move(settled->hours);
    }
    // The document lines records on file have paid, but those of the records
    // this run may replace (of its month and instalment; in the pay record
    // window the record recalculated).
    {
        QSet<QString> docs;
        auto lines = m_db.query(QStringLiteral("SELECT DISTINCT tradeno FROM %1 WHERE datadate >= ? AND datadate <= ?")
                                    .arg(db::Database::quote(QStringLiteral("WKPITEM"))),
                                {B.toString(QStringLiteral("yyyyMMdd")), E.toString(QStringLiteral("yyyyMMdd"))},
                                {db::Column{QStringLiteral("tradeno"), db::FieldType::Character, 10, 0}});
        if (!lines) {
            if (error)
                *error = QStringLiteral("WKPITEM: ") + m_db.lastError();
            return false;
        }
        for (const db::Cursor::Row &r : lines->rows())
            if (const QString d = rtrim(r.values[0].toString()); m_wkpay.contains(d))
                docs.insert(d);
        if (!docs.isEmpty()) {
            QSet<QString> except;
            if (m_run.runType == 2) {
                except.insert(rtrim(m_run.tradeno));
            } else {
                PayRunSave like;
                like.kind = RunKind::Calculated;
                like.pmonth = m_run.pmonth;
                like.paytype = m_settings.instalments ? m_run.paytype : 0;
                auto stored = existingPay(m_db, QSet<QString>(employees.begin(), employees.end()), like, error);
                if (!stored)
                    return false;
                except = numbersOf(*stored);
            }
            auto paid = db::PaidLines::load(m_db, {QStringList(docs.begin(), docs.end()), {}, except}, error);
            if (!paid)
                return false;
            m_paid = std::move(*paid);
        }
        m_paidMatch.emplace(m_paid.matcher());
    }
    // Earlier instalments: this-period pay lines of the earlier months' records.
    if (m_settings.instalments && m_run.paytype == 2) {
        QHash<QString, std::pair<QString, Decimal>> records; // tradeno -> employee, net pay
        QSet<QString> months;
        for (const QString &m : m_run.lmonth)
            if (!rtrim(m).isEmpty())
                months.insert(rtrim(m));
        for (const QString &m : months) {
            auto pay = read(m_db, "PAY", error, {{QStringLiteral("pmonth"), QStringLiteral("="), m}});
            if (!pay)
                return false;
            for (pay->first(); !pay->eof(); pay->skip()) {
                const QString no = rtrim(pay->text(u"salesno"));
                if (m_left.contains(no))
                    records.insert(rtrim(pay->text(u"tradeno")), {no, dec(*pay, u"tamount")});
            }
        }
        if (!records.isEmpty()) {
            auto lines = read(m_db, "PAYITEMA", error,
                              {{QStringLiteral("sitemno"), QStringLiteral("="), rtrim(m_settings.cTmpay)}});
            if (!lines)
                return false;
            for (lines->first(); !lines->eof(); lines->skip()) {
                const auto it = records.constFind(rtrim(lines->text(u"tradeno")));
                if (it == records.cend())
                    continue;
                m_earlier[it->first] += m_settings.earlierByNetPay ? it->second : dec(*lines, u"price");
            }
        }
    }
    // The month's working days: of the month key the sources are read for.
    if (m_settings.workingDaysLessLeave) {
        QString err;
        auto hw = attendance::monthWorkingDays(m_db, m_run.pmonth.leftJustified(8, u' '), &err);
        if (!hw) {
            if (error)
                *error = QStringLiteral("HOLIDAY: ") + err;
            return false;
        }
        m_hwkday = *hw;
    }
    // Day lines of the attendance period, over the span of the employees.
    const QDate from = m_settings.separateAttendance ? m_run.bwkday : B;
    const QDate to = m_settings.separateAttendance ? m_run.ewkday : E;
    {
        m_days = std::make_unique<attendance::DayLineStream>(m_db, lo, hi, from, to, dayFields());
        m_dayFields = m_days->fields();
        if (!m_days->ok()) {
            if (error)
                *error = m_days->error();
            return false;
        }
        do
            m_dayHas = !employees.isEmpty() && m_days->next(m_day);
        while (m_dayHas && rtrim(m_day.salesno).isEmpty());
        if (!m_days->ok()) {
            if (error)
                *error = m_days->error();
            return false;
        }
        if (m_dayHas)
            m_dayKey = db::big5Bytes(m_day.salesno);
    }
    auto period = [](const char *field) {
        return QStringLiteral("%1 >= ? AND %1 <= ?").arg(db::Database::quote(QString::fromLatin1(field)));
    };
    // Standing items.
    if (!feed("SAITEM", {QStringLiteral("sitemno"), QStringLiteral("payprice")}, {}, {},
              [this](const db::RowReader &r, EmployeeSources &s) {
                  const auto [item, k] = code(r, 1);
                  if (k == db::ItemKind::Neither)
                      return;
                  m_standing.push_back({r.integer64(3), &s, item, r.number(2), k == db::ItemKind::Addition});
              },
              error, true))
        return false;
    m_feeds.back().taken = [this] { addStanding(); };
    // Allowance and deduction lines of documents paid with the salary, but
    // not those a record has paid (a batch, or another month's run).
    if (!feed("WKPITEM",
              {QStringLiteral("tradeno"), QStringLiteral("sitemno"), QStringLiteral("payprice"), QStringLiteral("remark"),
               QStringLiteral("tax"), QStringLiteral("datadate")},
              period("datadate"), {{QStringLiteral("datadate"), B}, {QStringLiteral("datadate"), E}},
              [this](const db::RowReader &r, EmployeeSources &s) {
                  const QString doc = rtrim(r.text(1));
                  if (!m_wkpay.contains(doc))
                      return;
                  const QString item = rtrim(r.text(2));
                  const db::ItemKind k = m_items.kind(item);
                  if (k == db::ItemKind::Neither)
                      return;
                  if (!m_paid.empty() && !m_paidMatch->paidBy(rtrim(r.text(0)), doc, item).isEmpty())
                      return;
                  SourceLine l{item, r.number(3), rtrim(r.text(4)).left(40), true, m_settledDocs.contains(doc)};
                  PaidLine p;
                  p.docno = doc;
                  p.sitemno = item;
                  p.payprice = l.payprice.round(0);
                  p.datadate = r.date(6);
                  s.paid.push_back(std::move(p));
                  if (k == db::ItemKind::Addition) {
                      s.additions.push_back(l);
                      s.wkpaytax += r.number(5);
                  } else {
                      s.deductions.push_back(l);
                  }
              },
              error))
        return false;
    // Piece work paid with the salary.
    if (!feed("QTITEM", {QStringLiteral("tradeno"), QStringLiteral("tradeqty"), QStringLiteral("saleprice"), QStringLiteral("tax")},
              period("tradedate"), {{QStringLiteral("tradedate"), B}, {QStringLiteral("tradedate"), E}},
              [this](const db::RowReader &r, EmployeeSources &s) {
                  if (!m_qty.contains(rtrim(r.text(1))))
                      return;
                  s.qtyprice += r.number(2) * r.number(3);
                  s.qtytax += r.number(4);
              },
              error))
        return false;
    // Rest-day overtime by day, for the formulas that price it in the tiers
    // of each day's hours.
    if (formulasName(m_items, attendance::kRestDayTierNames, attendance::kRestDayTierFormulas)
        && !feed("WKDITEM", {QStringLiteral("tradedate"), QStringLiteral("ot4h")},
              period("tradedate") + QStringLiteral(" AND ot4h <> 0"),
              {{QStringLiteral("tradedate"), from}, {QStringLiteral("tradedate"), to}},
              [](const db::RowReader &r, EmployeeSources &s) { s.restDays.push_back({r.date(1), r.number(2), Decimal(0)}); },
              error))
        return false;
    // Loan repayments deducted from the salary.
    if (!feed("SABKITEM", {QStringLiteral("tradeno"), QStringLiteral("saleprice")}, period("tradedate"),
              {{QStringLiteral("tradedate"), B}, {QStringLiteral("tradedate"), E}},
              [this](const db::RowReader &r, EmployeeSources &s) {
                  if (m_salbk.contains(rtrim(r.text(1))))
                      s.tbwprice += r.number(2);
              },
              error))
        return false;
    return true;
}

bool SourceMerge::take(const QString &no, EmployeeSources *out, QString *error)
{
    if (m_failed) {
        if (error)
            *error = m_error;
        return false;
    }
    auto fail = [&](const QString &why) {
        m_failed = true;
        m_error = why;
        if (error)
            *error = why;
        close();
        return false;
    };
    const QByteArray key = db::big5Bytes(no);
    QString err;
    // Every source's rows up to the employee's number.
    for (Feed &f : m_feeds) {
        f.targetSet = false; // the last one taken may have gone
        while (f.has && f.key <= key) {
            if (!f.targetSet) {
                f.target = gathered(f.groupNo);
                f.targetSet = true;
            }
            if (f.target)
                f.add(*f.rows, *f.target);
            if (!advance(f, &err))
                return fail(err);
        }
        if (f.taken)
            f.taken();
    }
    while (m_dayHas && m_dayKey <= key) {
        if (EmployeeSources *s = gathered(m_day.salesno)) {
            if (!s->days)
                s->days = std::move(m_day);
            else // lines under two spellings of one number
                for (size_t i = 0; i < s->days->sums.size(); ++i)
                    s->days->sums[i] += m_day.sums[i];
        }
        do
            m_dayHas = m_days->next(m_day);
        while (m_dayHas && rtrim(m_day.salesno).isEmpty());
        if (!m_days->ok())
            return fail(m_days->error());
        if (m_dayHas) {
            QByteArray next = db::big5Bytes(m_day.salesno);
            if (next < m_dayKey)
                return fail(QStringLiteral("WKDITEM: not in the order of employee numbers"));
            m_dayKey = std::move(next);
        }
    }
    EmployeeSources s;
    const auto left = m_left.find(no);
    const bool last = left == m_left.end() || --*left <= 0;
    if (const auto it = m_gathered.find(no); it != m_gathered.end()) {
        if (last) {
            s = std::move(it->second);
            m_gathered.erase(it);
        } else {
            s = it->second;
        }
    }
    if (left != m_left.end() && *left <= 0)
        m_left.erase(left);
    // The allowance lines came after the standing ones (an employee's rows
    // of every source are read in one take); ordered by code.
    for (auto *lines : {&s.additions, &s.deductions}) {
        order(*lines);
        lines->shrink_to_fit();
    }
    s.earlierPay = last ? m_earlier.take(no) : m_earlier.value(no);
    if (const auto h = m_settledHours.constFind(no); h != m_settledHours.cend()) {
        std::copy(std::begin(h->hours), std::end(h->hours), std::begin(s.settledHours));
        for (auto d = h->restDays.cbegin(); d != h->restDays.cend(); ++d)
            s.restDays.push_back({d.key(), Decimal(0), d.value()});
    }
    s.hwkday = m_hwkday;
    *out = std::move(s);
    if (m_left.isEmpty())
        close();
    return true;
}

void SourceMerge::addStanding()
{
    // Every employee's lines read here are all of that employee's (the
    // source stands past them).
    auto byRow = [](const Standing &a, const Standing &b) { return a.recno < b.recno; };
    if (!std::is_sorted(m_standing.begin(), m_standing.end(), byRow))
        std::stable_sort(m_standing.begin(), m_standing.end(), byRow);
    // Each employee's lists grown once: its lines mostly lie together.
    struct Count {
        EmployeeSources *target;
        size_t additions, deductions;
    };
    std::vector<Count> counts;
    for (const Standing &l : m_standing) {
        if (counts.empty() || counts.back().target != l.target)
            counts.push_back({l.target, 0, 0});
        ++(l.addition ? counts.back().additions : counts.back().deductions);
    }
    for (const Count &c : counts) {
        c.target->additions.reserve(c.target->additions.size() + c.additions);
        c.target->deductions.reserve(c.target->deductions.size() + c.deductions);
    }
    for (Standing &l : m_standing)
        (l.addition ? l.target->additions : l.target->deductions).push_back({std::move(l.item), l.price, {}, false});
    m_standing.clear();
}

void SourceMerge::close()
{
    m_feeds.clear();
    m_days.reset();
    m_dayHas = false;
    if (m_ownTransaction) {
        m_ownTransaction = false;
        m_db.commit();
    }
}

namespace {

// Each employee's sources taken into `sources`, once (`numberOf` gives an
// element's employee number).
template <class Employees, class NumberOf>
bool takeEach(SourceMerge &m, QHash<QString, EmployeeSources> &sources, const Employees &employees, NumberOf numberOf,
              QString *error)
{
    for (const auto &e : employees) {
        const QString &no = numberOf(e);
        if (sources.contains(no))
            continue;
        EmployeeSources s;
        if (!m.take(no, &s, error))
            return false;
        sources.insert(no, std::move(s));
    }
    return true;
}

} // namespace

bool PayInputs::loadSources(db::Database &db, const RunValues &run, const PaySettings &settings,
                            const QStringList &employees, QString *error)
{
    SourceMerge m(db, *items, run, settings);
    if (!m.open(employees, true, error))
        return false;
    dayFields = m.fields();
    hwkday = m.hwkday();
    return takeEach(m, sources, employees, [](const QString &no) -> const QString & { return no; }, error);
}

bool PayInputs::take(const QString &salesno, EmployeeSources *out, QString *error)
{
    if (const auto it = sources.constFind(salesno); it != sources.cend()) {
        *out = *it;
        return true;
    }
    if (merge)
        return merge->take(salesno, out, error);
    *out = {};
    return true;
}

void PayInputs::close()
{
    if (merge)
        merge->close();
    merge.reset();
}

std::optional<PayInputs> PayInputs::open(db::Database &db, const RunValues &run, const PaySettings &settings,
                                         QString *error, const QStringList &only)
{
    PayInputs in;
    QString err;
    in.items = ItemConditions::load(db, &err);
    if (!in.items) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    auto salesQuery = fieldsQuery(db, "SALES", salesFields(), error);
    if (!salesQuery)
        return std::nullopt;
    // Only the selection is kept (a block an employee: no copy of the whole
    // staff as it grows), then put in run order.
    std::deque<PayEmployee> kept;
    std::vector<std::pair<int, size_t>> places;
    const QSet<QString> onlySet(only.begin(), only.end());
    {
        db::RowReader sales(db, salesQuery->sql, salesQuery->bound, salesQuery->columns);
        while (sales.next()) {
            PayEmployee e = employeeOf(sales);
            const int place = only.isEmpty() ? selectionPlace(e, run) : onlySet.contains(e.salesno) ? 0 : -1;
            if (place < 0)
                continue;
            places.emplace_back(place, kept.size());
            kept.push_back(std::move(e));
        }
        if (!sales.ok()) {
            readFailed("SALES", sales, error);
            return std::nullopt;
        }
    }
    if (only.isEmpty())
        std::stable_sort(places.begin(), places.end(), [&](const auto &a, const auto &b) {
            return a.first != b.first ? a.first < b.first : kept[a.second].salesno < kept[b.second].salesno;
        });
    in.employees.reserve(places.size());
    for (const auto &[place, at] : places)
        in.employees.push_back(std::move(kept[at]));
    kept = {};
    places = {};
    auto dept = read(db, "DEPT", error);
    if (!dept)
        return std::nullopt;
    for (dept->first(); !dept->eof(); dept->skip())
        in.deptNames.insert(rtrim(dept->text(u"deptno")), rtrim(dept->text(u"deptname")));
    in.grades = insurance::GradeTables::load(db, &err);
    if (!in.grades) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    in.taxTable = tax::TaxTable::load(db, settings.taxSkip, &err);
    if (!in.taxTable) {
        if (error)
            *error = err;
        return std::nullopt;
    }
    QStringList numbers;
    numbers.reserve(qsizetype(in.employees.size()));
    for (const PayEmployee &e : in.employees)
        numbers << e.salesno;
    // A list of a few is read over its span; the run's selection, whole tables.
    in.merge = std::make_shared<SourceMerge>(db, *in.items, run, settings);
    if (!in.merge->open(numbers, !only.isEmpty(), error))
        return std::nullopt;
    in.dayFields = in.merge->fields();
    in.hwkday = in.merge->hwkday();
    return in;
}

std::optional<PayInputs> PayInputs::load(db::Database &db, const RunValues &run, const PaySettings &settings,
                                         QString *error, const QStringList &only)
{
    auto in = open(db, run, settings, error, only);
    if (!in)
        return std::nullopt;
    if (!takeEach(*in->merge, in->sources, in->employees,
                  [](const PayEmployee &e) -> const QString & { return e.salesno; }, error))
        return std::nullopt;
    in->close();
    return in;
}

} // namespace qevra::payroll
