/*
 * Turns a stored report format into compiled column formulas and evaluates them against one
 * employee's values. load() reads the format and the item codes, then prepare() defines the
 * variable names before compiling, since a formula naming an undefined one is refused. Employee
 * and item values are set next, and evaluate() runs the columns in ascending order, storing each
 * result where later formulas can read it. All variables share m_values, so amounts stay there
 * until they are cleared or overwritten.
 */
#include "admin/formats.h"

#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/dateutil.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <QRegularExpression>

namespace qevra::admin {

namespace {

struct EmployeeField {
    const char *variable;
    const char *field;
};
// The employee variables and the SALES fields they come from.
constexpr EmployeeField kEmployee[] = {
    {"_X", "salaryb"},   {"_Y", "laboinsu"}, {"_Z", "healinsu"},  {"_Jobno", "jobno"},
    {"_Startdate", "startdate"}, {"_Birthdate", "birthdate"}, {"_Spday", "spday"},
    {"_Tyear", "tyear"}, {"_Tmonth", "tmonth"},
    {"_AA", "workday"},  {"_AB", "ot1h"},    {"_AC", "ot2h"},     {"_AD", "ot3h"},
    {"_AE", "ot4h"},     {"_AF", "latert"},  {"_AG", "earlyt"},   {"_AH", "sday"},
    {"_AI", "eday"},     {"_AJ", "dday"},    {"_AK", "hday"},     {"_AL", "fday"},
    {"_AM", "spdayt"},   {"_AN", "maday"},   {"_AO", "pday"},     {"_AP", "dother1"},
    {"_AQ", "dother2"},
};
// Defined for the Allowances reader only. The functions that set and clear employee values
// recognise that reader by the presence of _X1.
constexpr EmployeeField kAllowanceOnly[] = {{"_X1", "taxrate"}, {"_X2", "allbon"}};

QString fincolLabelZh() { return QStringLiteral("津貼/扣項金額欄位公式"); }

// k counts columns from 1; 0 stands for the amount formula.
FormatProblem problemOf(const ReportFormat &f, int k, const QString &zh, const QString &en)
{
    const QString no = cp950::trimRight(f.repno);
    const QString where = k > 0 ? columnLabel(k) : fincolLabelZh();
    const QString whereEn = k > 0 ? columnLabel(k) : QStringLiteral("amount formula");
    FormatProblem p;
    p.chinese = QStringLiteral("W報表格式(%1) %2 公式無法計算:%3").arg(no, where, zh);
    p.english = QStringLiteral("WReport format %1, %2: the formula cannot be evaluated: %3").arg(no, whereEn, en);
    return p;
}

} // namespace

ReportFormat ReportFormat::fromCursor(const db::Cursor &c)
{
    ReportFormat f;
    f.repno = c.text(u"repno");
    f.repname = c.text(u"repname");
    f.remnote = c.text(u"remnote");
    f.fincol = c.text(u"fincol");
    f.repfmt = int(Value::fromVariant(c.value(u"repfmt")).number().toLongLong());
    f.repkind = int(Value::fromVariant(c.value(u"repkind")).number().toLongLong());
    // The arrays count from 0 and the table's fields from 1, so col[0] comes from col1.
    for (int k = 0; k < kFormatColumns; ++k) {
        f.col[k] = c.text(QStringLiteral("col%1").arg(k + 1));
        f.frule[k] = c.text(QStringLiteral("frule%1").arg(k + 1));
        f.stype[k] = int(Value::fromVariant(c.value(QStringLiteral("stype%1").arg(k + 1))).number().toLongLong());
    }
    return f;
}

QString columnLabel(int k)
{
    // k = 3 gives "C.(nCol3)".
    return QStringLiteral("%1.(nCol%2)").arg(QChar(u'A' + (k - 1))).arg(k);
}

QString sizeCaption(int repfmt)
{
    // Anything other than 1, 2 or 3 is captioned "20", a size of 0 included.
    switch (repfmt) {
    case 1: return QStringLiteral("13");
    case 2: return QStringLiteral("23");
    case 3: return QStringLiteral("7");
    default: return QStringLiteral("20");
    }
}

int FormatProblem::show() const { return msgbox(chinese, english); }

void setEmployeeVariables(NamedValues &values, const db::Cursor &sales, const QDate &today, bool autoSeniority)
{
    for (const EmployeeField &e : kEmployee)
        values.set(QString::fromLatin1(e.variable), Value::fromVariant(sales.value(QString::fromLatin1(e.field))));
    if (values.contains(u"_X1"))
        for (const EmployeeField &e : kAllowanceOnly)
            values.set(QString::fromLatin1(e.variable), Value::fromVariant(sales.value(QString::fromLatin1(e.field))));
    // A blank job grade is text, not the number a null variant would give.
    values.set(QStringLiteral("_Jobno"), Value(sales.text(u"jobno")));
    // Replaces the stored tyear and tmonth that the loop has put in, so this too must come after
    // it.
    if (autoSeniority) {
        const QDate start = sales.value(u"startdate").toDate();
        values.set(QStringLiteral("_Tyear"), Value(getcalynew(start, today, u"1")));
        values.set(QStringLiteral("_Tmonth"), Value(getcalynew(start, today, u"2")));
    }
}

void clearEmployeeVariables(NamedValues &values)
{
    for (const EmployeeField &e : kEmployee)
        values.set(QString::fromLatin1(e.variable), Value());
    if (values.contains(u"_X1"))
        for (const EmployeeField &e : kAllowanceOnly)
            values.set(QString::fromLatin1(e.variable), Value());
    // These three get an empty value of their own type, as in prepare(), so formulas that treat
    // them as text or dates still find that type with no employee set.
    values.set(QStringLiteral("_Jobno"), Value(QString()));
    values.set(QStringLiteral("_Startdate"), Value(QDate()));
    values.set(QStringLiteral("_Birthdate"), Value(QDate()));
}

// The leading "n" lets a code that begins with a digit form a name: "12" becomes "n12". Other
// characters are spelled by their code unit, so "B-2" becomes "nB_u002D2".
QString itemVariableName(QStringView code)
{
    QString name = QStringLiteral("n");
    for (const QChar c : code.trimmed()) {
        const char16_t u = c.unicode();
        // The ASCII limit is needed because isLetterOrNumber() also accepts letters of other
        // scripts, which are to be spelled out.
        if ((u < 0x80 && c.isLetterOrNumber()) || u == u'_')
            name += c;
        else
            name += QStringLiteral("_u") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return name;
}

std::unique_ptr<FormatEvaluator> FormatEvaluator::load(db::Database &db, QStringView repno, Reader reader,
                                                      FormatProblem *problem)
{
    const QString key = cp950::trimRight(repno);
    auto rows = db.selectTable(u"AUTOFMT", u"autofmtn", {{QStringLiteral("repno"), QStringLiteral("="), key}});
    if (!rows) {
        *problem = {QStringLiteral("W報表格式讀取失敗:") + db.lastError(),
                    QStringLiteral("WThe report formats cannot be read: ") + db.lastError()};
        return nullptr;
    }
    // The true in the last member tells a missing format apart from a failed read.
    if (rows->rowCount() == 0) {
        *problem = {QStringLiteral("w無此(") + repno.toString() + QStringLiteral(")報表格式"),
                    QStringLiteral("wNo report format (") + repno.toString() + QStringLiteral(")"), true};
        return nullptr;
    }
    rows->first();
    const ReportFormat format = ReportFormat::fromCursor(*rows);
    auto items = db.selectTable(u"SITEM");
    if (!items) {
        *problem = {QStringLiteral("W薪資項目讀取失敗:") + db.lastError(),
                    QStringLiteral("WThe salary items cannot be read: ") + db.lastError()};
        return nullptr;
    }
    // Blank and repeated codes may be collected here; prepare() skips them.
    QStringList codes;
    for (items->first(); !items->eof(); items->skip())
        codes << items->text(u"sitemno");
    return prepare(format, codes, reader, problem);
}

std::unique_ptr<FormatEvaluator> FormatEvaluator::prepare(const ReportFormat &format, const QStringList &itemCodes,
                                                         Reader reader, FormatProblem *problem)
{
    std::unique_ptr<FormatEvaluator> ev(new FormatEvaluator);
    ev->m_format = format;
    ev->m_reader = reader;
    // Only these columns are compiled and evaluated, 13 for Allowances. The names and slots of the
    // others exist all the same.
    ev->m_columns = reader == Allowances ? 13 : kFormatColumns;
    ev->m_autoSeniority = getmark(289, 1) == u"1";

    NamedValues &v = ev->m_values;
    // A pointer into the evaluator itself. It stays valid because the object is on the heap, and
    // handing on the unique_ptr does not move it.
    ev->m_scopes.append(&v);
    for (const EmployeeField &e : kEmployee)
        v.define(QString::fromLatin1(e.variable));
    v.set(QStringLiteral("_Jobno"), Value(QString()));
    v.set(QStringLiteral("_Startdate"), Value(QDate()));
    v.set(QStringLiteral("_Birthdate"), Value(QDate()));
    if (reader == Allowances)
        for (const EmployeeField &e : kAllowanceOnly)
            v.define(QString::fromLatin1(e.variable));
    for (const QString &code : itemCodes) {
        // Trimmed on both sides because setItem() looks codes up in that form.
        const QString c = cp950::trimRight(code).trimmed();
        if (c.isEmpty())
            continue;
        // A repeated code keeps the slot of its first appearance.
        if (ev->m_itemSlot.find(c) >= 0)
            continue;
        const int slot = v.define(itemVariableName(c));
        ev->m_itemSlot.insert(c, slot);
        ev->m_itemSlots.push_back(slot);
    }
    for (int k = 1; k <= kFormatColumns; ++k)
        ev->m_colSlot[k - 1] = v.define(QStringLiteral("nCol%1").arg(k));

    static const QRegularExpression colName(QStringLiteral("^ncol(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
    // Column k may name only the columns before it; the amount formula the handled ones.
    auto compile = [&](const QString &rule, int k, int limit, formula::Formula *out) {
        // A blank rule counts as 0, so an unused column does not fail to compile.
        const QString text = rule.trimmed().isEmpty() ? QStringLiteral("0") : rule;
        try {
            *out = formula::Formula::compile(text);
        } catch (const formula::FormulaError &e) {
            *problem = problemOf(format, k, e.messageChinese(), e.message());
            return false;
        }
        for (const QString &name : out->names()) {
            const auto m = colName.match(name);
            if (m.hasMatch()) {
                // Column 3 has limit 2: nCol2 is accepted, nCol3 and nCol0 are refused. Columns
                // run in ascending order, so a later one would not have its result yet. A number
                // too long for int converts to 0 and is refused as well.
                if (m.captured(1).toInt() > limit || m.captured(1).toInt() < 1) {
                    *problem = problemOf(format, k,
                                         QStringLiteral("用到本欄或其後的欄位 ") + name,
                                         QStringLiteral("it uses its own or a later column, ") + name);
                    return false;
                }
            } else if (!v.contains(name)) {
                *problem = problemOf(format, k, QStringLiteral("未定義的名稱 ") + name,
                                     QStringLiteral("unknown name ") + name);
                return false;
            }
        }
        return true;
    };
    for (int k = 1; k <= ev->m_columns; ++k)
        if (!compile(format.frule[k - 1], k, k - 1, &ev->m_compiled[k - 1]))
            return nullptr;
    // The amount formula runs after all the handled columns, so its limit is their full count.
    if (reader == Allowances && !compile(format.fincol, 0, ev->m_columns, &ev->m_fincol))
        return nullptr;
    return ev;
}

void FormatEvaluator::setEmployee(const db::Cursor &sales, const QDate &today)
{
    setEmployeeVariables(m_values, sales, today, m_autoSeniority);
}

void FormatEvaluator::clearEmployee() { clearEmployeeVariables(m_values); }

void FormatEvaluator::clearItems()
{
    // Without this, an item that the next employee lacks would keep the previous employee's
    // amount.
    for (int slot : m_itemSlots)
        m_values.set(slot, Value());
}

// Returns false, storing nothing, for a code that was not in the list given to prepare(). A second
// call for the same code replaces the amount and does not add to it.
bool FormatEvaluator::setItem(QStringView code, const Decimal &amount)
{
    const int slot = m_itemSlot.find(code.trimmed());
    if (slot < 0)
        return false;
    m_values.set(slot, Value(amount));
    return true;
}

// A column's result goes into its nCol slot, where later formulas see it; the amount formula's
// result (k = 0) goes to m_fincolValue.
bool FormatEvaluator::run(int k, FormatProblem *problem)
{
    const formula::Formula &f = k > 0 ? m_compiled[k - 1] : m_fincol;
    try {
        const Decimal d = f.number(m_scopes);
        if (k > 0)
            m_values.set(m_colSlot[k - 1], Value(d));
        else
            m_fincolValue = d;
        return true;
    } catch (const formula::FormulaError &e) {
        *problem = problemOf(m_format, k, e.messageChinese(), e.message());
        return false;
    }
}

bool FormatEvaluator::evaluate(FormatProblem *problem)
{
    // All slots are reset first, so after a failure the failed column and those behind it do not
    // show the previous employee's results.
    for (int k = 1; k <= kFormatColumns; ++k)
        m_values.set(m_colSlot[k - 1], Value());
    for (int k = 1; k <= m_columns; ++k)
        if (!run(k, problem))
            return false;
    // Other readers finish here with true; only Allowances goes on to the amount formula.
    return m_reader != Allowances || run(0, problem);
}

// Leaves the columns as they are, so the amount can be worked out again after setColumn(). For
// other readers it returns false and does not touch *problem.
bool FormatEvaluator::evaluateFincol(FormatProblem *problem)
{
    return m_reader == Allowances && run(0, problem);
}

Decimal FormatEvaluator::column(int k) const
{
    // A number out of range yields a default Decimal and never reaches the slot array.
    if (k < 1 || k > kFormatColumns)
        return Decimal();
    return m_values.at(m_colSlot[k - 1]).number();
}

// Changes this one slot; columns whose formulas use it are not evaluated again.
void FormatEvaluator::setColumn(int k, const Decimal &v)
{
    if (k >= 1 && k <= kFormatColumns)
        m_values.set(m_colSlot[k - 1], Value(v));
}

QVariantHash FormatEvaluator::layoutValues() const
{
    QVariantHash h;
    h.insert(QStringLiteral("cRepname"), m_format.repname);
    // Covers every column, beyond the 13 of Allowances too, so each cName and nTot gets a value.
    for (int k = 1; k <= kFormatColumns; ++k) {
        h.insert(QStringLiteral("cName%1").arg(k), m_format.col[k - 1]);
        h.insert(QStringLiteral("nTot%1").arg(k), m_format.stype[k - 1]);
    }
    h.insert(QStringLiteral("nRepfmt"), m_format.repfmt);
    return h;
}

} // namespace qevra::admin
