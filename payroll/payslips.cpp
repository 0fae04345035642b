/*
 * Turns stored pay records into payslips, one at a time and in print order. load checks the
 * queries, counts the record numbers and reads the item and grade names. build then runs three
 * reads side by side, the records, their additions and their deductions, matched by row id in one
 * shared order. read collects a record with its lines, kept filters the lines, and make fills the
 * layout's values and sets additions beside deductions. Rising indexes need a single pass. A
 * failed read stays in m_error, and from then on build returns empty payslips.
 */
#include "payroll/payslips.h"

#include "database/itemkind.h"
#include "payroll/readfields.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "output/families/worktable.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/runenv.h"

#include <algorithm>

namespace qevra::payroll {

namespace {

using db::Database;
using namespace readfields;

// The PAY fields a payslip reads, in the order of Record::values.
const QStringList &recordFields()
{
    // read takes tradeno, tradedate and salesno by position (0, 1 and 3), so these must keep their
    // places. make finds its fields by name.
    static const QStringList f = [] {
        QStringList l{QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("pmonth"),
                      QStringLiteral("salesno"), QStringLiteral("deptno"),    QStringLiteral("deptname")};
        for (const char *n : {"awkday", "bwkday", "cwkday", "dwkday", "ewkday", "fwkday", "dayoff", "ot1h", "ot2h", "ot3h",
                              "ot4h", "latert", "earlyt", "sday", "eday", "dday", "hday", "fday", "spday", "maday", "pday",
                              "dother1", "dother2", "amounta", "amountb", "amount", "tax", "tamount"})
            l << QString::fromLatin1(n);
        for (int i = 1; i <= 15; ++i)
            l << QStringLiteral("pnote%1").arg(i);
        l << QStringLiteral("rem");
        return l;
    }();
    return f;
}

} // namespace

// Copies the flags into a plain value, so a builder goes on with the settings it was loaded with
// even if a flag changes while payslips are made.
PayslipSettings PayslipSettings::fromFlags()
{
    PayslipSettings s;
    s.byMonth = getmark(248, 1) == QLatin1String("1");
    // An empty flag is replaced by a blank, because at(0) needs at least one character.
    s.dateMode = datetext::modeFromFlag(getmark(31, 1).isEmpty() ? QChar(u' ') : getmark(31, 1).at(0));
    s.format = getmark(261, 1);
    s.spdayRule = getmark(272, 1);
    // Blank or non-numeric text gives 0. The test in make then holds only for a pay date before
    // the start date.
    s.yearDays = getmark(396, 3).trimmed().toInt();
    s.qtydec = getmark(264, 1);
    s.pridec = getmark(265, 1);
    s.amodec = getmark(266, 1);
    s.daydec = getmark(273, 1);
    s.other1 = getmark(275, 6);
    s.other2 = getmark(281, 6);
    s.pensionItem = get2mark(360, 3);
    s.compensatingItem = get2mark(363, 3);
    s.pensionAdded = get2mark(371, 1) == QLatin1String("1");
    s.hidePension = getNmark(u"3", 2, 1) == QLatin1String("1");
    s.hideListed = getNmark(u"4", 45, 1) == QLatin1String("!");
    s.hiddenText = getNmark(u"4", 46, 100).trimmed();
    // Ten codes of six characters for either side, the additions at 200 to 259 and the deductions
    // directly after them at 260 to 319. For j = 3 the codes start at 218 and 278.
    for (int j = 0; j < 10; ++j) {
        s.columnItemsA[j] = get2mark(200 + 6 * j, 6);
        s.columnItemsB[j] = get2mark(260 + 6 * j, 6);
    }
    return s;
}

// Splits at blanks, tabs, commas and semicolons, the full-width forms included. Separators in a
// row make no empty code: "A01,,B02；C3" gives A01, B02 and C3. An empty code in the list would
// hide the lines that have no item number.
QStringList hiddenItemCodes(QStringView text)
{
    QStringList codes;
    QString cur;
    for (QChar c : text) {
        if (c == u' ' || c == u'\t' || c == u',' || c == u';' || c == u'　' || c == u'，' || c == u'；') {
            if (!cur.isEmpty())
                codes << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.isEmpty())
        codes << cur;
    return codes;
}

// A block of 0 stands for the layouts with item columns: it sets the third member, and make then
// fills the configured columns instead of padding the rows. A code not in the table, an empty one
// included, gives a default PayslipFormat.
PayslipFormat payslipFormat(QStringView code)
{
    static const struct {
        const char16_t *code, *layout;
        int block;
    } formats[] = {{u"0", u"rpaylt10", 10}, {u"1", u"rpaylt20", 20}, {u"2", u"rpayltu", 15},  {u"3", u"rpaylt15", 15},
                   {u"4", u"rpaylt10f", 10}, {u"5", u"rpayltA5", 10}, {u"6", u"rpaylt93f", 0}, {u"7", u"rpaylt93", 0}};
    for (const auto &f : formats)
        if (code == QStringView(f.code))
            return {QString::fromUtf16(f.layout), f.block, f.block == 0};
    return {};
}

// make appends its row values in exactly this order, so the two lists change together. The
// deduction side uses rem for the item name, rem1 for the remark and amount for the price.
const QStringList &payslipFields()
{
    static const QStringList f{QStringLiteral("sitemno"),   QStringLiteral("itemname"), QStringLiteral("itemtype"),
                               QStringLiteral("tradeqty"),  QStringLiteral("saleprice"), QStringLiteral("unit"),
                               QStringLiteral("price"),     QStringLiteral("remark"),   QStringLiteral("rem"),
                               QStringLiteral("rem1"),      QStringLiteral("amount"),   QStringLiteral("btradeqty"),
                               QStringLiteral("bsaleprice"), QStringLiteral("bunit"),   QStringLiteral("tradeno"),
                               QStringLiteral("tradedate"), QStringLiteral("salesno"),  QStringLiteral("amounta"),
                               QStringLiteral("tax"),       QStringLiteral("tamount"),  QStringLiteral("pmonth"),
                               QStringLiteral("taxyear"),   QStringLiteral("bonusmark"), QStringLiteral("bossadd")};
    return f;
}

namespace {

// read takes these by position, counted from salesno. salesno has to stay first, because a null
// there tells that no employee was found.
const QStringList &employeeFields()
{
    static const QStringList f{QStringLiteral("salesno"), QStringLiteral("salesname"), QStringLiteral("idno"),
                               QStringLiteral("account"), QStringLiteral("startdate"), QStringLiteral("posin"),
                               QStringLiteral("jobno"),   QStringLiteral("deptno"),    QStringLiteral("salaryb"),
                               QStringLiteral("spday")};
    return f;
}

// The first six fields are common to both tables and are read at positions 0 to 5. The additions
// have seven more at 6 to 12. The row id that payslipQueries appends comes last in either case.
QStringList lineFields(bool deductions)
{
    QStringList fields{QStringLiteral("sitemno"), QStringLiteral("tradeqty"), QStringLiteral("saleprice"),
                       QStringLiteral("unit"),    QStringLiteral("price"),    QStringLiteral("remark")};
    if (!deductions)
        fields << QStringLiteral("pmonth") << QStringLiteral("taxyear") << QStringLiteral("bonusmark")
               << QStringLiteral("bossadd") << QStringLiteral("amounta") << QStringLiteral("tax")
               << QStringLiteral("tamount");
    return fields;
}

// Describes the PAY row id that the three queries select as rowkey. read matches lines to their
// record by it, not by the record number.
db::Column rowKey()
{
    db::Column c;
    c.name = QStringLiteral("rowkey");
    c.type = db::FieldType::Integer;
    c.width = 10;
    return c;
}

} // namespace

// The three reads of the list, in print order: the records with their
// employee, the additions and the deductions with their record's row id.
struct PayslipBuilder::Reading {
    db::RowReader records, additions, deductions;
    bool moreA = false, moreB = false;   // the reader holds a line not taken yet
    Reading(db::Database &db, const QString sql[3], const QVariantList &params, const QList<db::Column> columns[3])
        : records(db, sql[0], params, columns[0]), additions(db, sql[1], params, columns[1]),
          deductions(db, sql[2], params, columns[2])
    {
        // Both line readers are moved to their first line at once, so that read can compare its
        // key before taking it. The record reader is not moved, since read begins with next().
        moreA = additions.next();
        moreB = deductions.next();
    }
};

// Index 0 is the records, 1 the additions and 2 the deductions. One parameter list serves the
// three statements because they contain the same selection text and no other marks.
struct PayslipQueries {
    QString sql[3];
    QList<db::Column> columns[3];
    QVariantList params;
};

// The records of the selection (the first of each number), in print order,
// and their lines; the record's columns are PAY's recordFields(), its row id,
// then the employee's SALES fields (the first SALES row of the number).
static std::optional<PayslipQueries> payslipQueries(db::Database &db, const PaySelection &period, bool byDepartment,
                                                    QString *error)
{
    const auto payCols = columnsOf(db, u"PAY", recordFields());
    const auto salesCols = columnsOf(db, u"SALES", employeeFields());
    const auto payDef = db.tableDef(u"PAY");
    if (!payCols || !salesCols || !payDef) {
        *error = QStringLiteral("PAY, SALES: not in the catalogue");
        return std::nullopt;
    }
    PayslipQueries q;
    QVariantList inner;
    const QString where = period.condition(db, QStringLiteral("p"), &q.params);
    const QString firsts = period.condition(db, QStringLiteral("d"), &inner);
    // The selection stands twice in each statement, first for p and then for d in the NOT EXISTS,
    // so its values are bound twice in that order. By pay date with both ranges it has six marks,
    // which makes twelve parameters; by month five, which makes ten.
    q.params += inner;
    const QString pay = Database::quote(QStringLiteral("PAY")), sales = Database::quote(QStringLiteral("SALES")),
                  recno = Database::quote(QStringLiteral("_recno"));
    const db::Column &salesno = payDef->fields.at(payDef->indexOf(u"salesno"));
    const db::Column &tradeno = payDef->fields.at(payDef->indexOf(u"tradeno"));
    // The employee: the first SALES row of the number.
    const QString employee = QStringLiteral("LEFT JOIN %2 s ON %3 AND NOT EXISTS (SELECT 1 FROM %2 f WHERE %4 AND f.%1 < s.%1)")
                                 .arg(recno, sales, db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("p.salesno")),
                                      db.sameCode(QStringLiteral("f.salesno"), QStringLiteral("s.salesno")));
    // The first record of a number.
    const QString selected = QStringLiteral("WHERE %1 AND NOT EXISTS (SELECT 1 FROM %3 d WHERE %5 AND d.%2 < p.%2 AND %4)")
                                 .arg(where, recno, pay, firsts, db.sameCode(QStringLiteral("d.tradeno"), QStringLiteral("p.tradeno")));
    // The three statements must sort the records alike. read walks them in step, and a record that
    // came earlier in one of them than in the others would lose its lines.
    QStringList order;
    // This is the employee's present department in SALES, while the selection tests the one stored
    // on the record. An employee missing from SALES sorts under an empty department.
    if (byDepartment)
        order << db.orderExpression(salesno, QStringLiteral("COALESCE(s.deptno, '')"));
    // The row id at the end leaves no ties, so records equal in the other keys cannot come in a
    // different order from one statement to the next.
    order << db.orderExpression(salesno, QStringLiteral("p.salesno")) << QStringLiteral("p.tradedate")
          << db.orderExpression(tradeno, QStringLiteral("p.tradeno")) << QStringLiteral("p.") + recno;
    const QString recordOrder = order.join(QStringLiteral(", "));

    // The column list repeats the SELECT below: the PAY fields, the row id, then the employee's
    // fields. These get the prefix s_ because salesno and deptno occur in both tables.
    q.columns[0] = *payCols;
    q.columns[0] << rowKey();
    for (db::Column c : *salesCols) {
        c.name = QStringLiteral("s_") + c.name;
        q.columns[0] << c;
    }
    QStringList employeeSelect;
    for (const QString &f : employeeFields())
        employeeSelect << QStringLiteral("s.%1 AS s_%2").arg(Database::quote(f), f);
    // The left join keeps a record whose employee is not in SALES. Its s_ columns are then null,
    // which read tests.
    q.sql[0] = QStringLiteral("SELECT %1, p.%2 AS rowkey, %3 FROM %4 p %5 %6 ORDER BY %7")
                   .arg(selectList(QStringLiteral("p"), recordFields()), recno, employeeSelect.join(QStringLiteral(", ")), pay,
                        employee, selected, recordOrder);
    // The lines are joined to the same selected records, so a line of a record that is not printed
    // does not appear. The employee join is added only for the department order, the one case in
    // which the sort needs s.deptno.
    for (const bool deductions : {false, true}) {
        const QString table = deductions ? QStringLiteral("PAYITEMB") : QStringLiteral("PAYITEMA");
        const QStringList fields = lineFields(deductions);
        const auto cols = columnsOf(db, table, fields);
        if (!cols) {
            *error = table + QStringLiteral(": not in the catalogue");
            return std::nullopt;
        }
        QList<db::Column> &c = q.columns[deductions ? 2 : 1];
        c = *cols;
        c << rowKey();
        // A record's lines in pay-date and stored order.
        q.sql[deductions ? 2 : 1] =
            QStringLiteral("SELECT %1, p.%2 AS rowkey FROM %3 i JOIN %4 p ON %5 %6 %7 ORDER BY %8, i.tradedate, i.%2")
                .arg(selectList(QStringLiteral("i"), fields), recno, Database::quote(table), pay,
                     db.sameCode(QStringLiteral("p.tradeno"), QStringLiteral("i.tradeno")),
                     byDepartment ? employee : QString(), selected, recordOrder);
    }
    return q;
}

// Prepares everything that does not depend on a single payslip. The pay records themselves are
// only counted here; their reading starts with the first call of build.
std::optional<PayslipBuilder> PayslipBuilder::load(db::Database &db, const PayslipSelection &selection,
                                                   const PayslipSettings &settings, QString *error,
                                                   const PayslipOptions &options)
{
    auto fail = [&](const QString &why) -> std::optional<PayslipBuilder> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    PayslipBuilder b;
    b.m_db = &db;
    b.m_settings = settings;
    b.m_selection = selection;
    // The setting decides between month and pay date, whatever the caller's selection says. The
    // count below and the queries in build use this stored copy, so they select the same records.
    b.m_selection.period.byMonth = settings.byMonth;
    b.m_options = options;
    b.m_format = payslipFormat(settings.format);
    b.m_hidden = hiddenItemCodes(settings.hiddenText);
    const PaySelection &period = b.m_selection.period;

    QString why;
    // The statements are built here only to find a missing table or field before anything is
    // printed. build makes them again when it starts to read.
    if (!payslipQueries(db, period, b.m_selection.byDepartment, &why))
        return fail(why);
    // One payslip a record number.
    {
        QVariantList params;
        const QString where = period.condition(db, QStringLiteral("p"), &params);
        db::Column n;
        n.name = QStringLiteral("n");
        n.type = db::FieldType::Integer;
        n.width = 10;
        // Counting distinct numbers agrees with the NOT EXISTS of the queries: two selected rows
        // with one number count once, and only the first is read. Were the two rules to differ,
        // build would run out of records too early or leave some out.
        auto count = db.query(QStringLiteral("SELECT COUNT(DISTINCT p.tradeno) AS n FROM %1 p WHERE %2")
                                  .arg(Database::quote(QStringLiteral("PAY")), where),
                              params, {n});
        if (!count)
            return fail(QStringLiteral("PAY: ") + db.lastError());
        b.m_count = count->rowCount() ? count->value(0).toInt() : 0;
    }

    // Item names and kinds (the first row of a code), job-grade names.
    {
        auto items = db.query(QStringLiteral("SELECT sitemno, itemname, itemtype FROM %1 ORDER BY %2")
                                  .arg(Database::quote(QStringLiteral("SITEM")), Database::quote(QStringLiteral("_recno"))),
                              {}, *columnsOf(db, u"SITEM", {QStringLiteral("sitemno"), QStringLiteral("itemname"), QStringLiteral("itemtype")}));
        if (!items)
            return fail(QStringLiteral("SITEM: ") + db.lastError());
        for (const db::Cursor::Row &row : items->rows()) {
            // Codes are trimmed here and again at the lookups in itemName and make, so trailing
            // blanks do not hide a name.
            const QString code = row.values.at(0).toString().trimmed();
            // insert replaces an existing entry, so without this test the last row of a code would
            // win.
            if (!b.m_items.contains(code))
                b.m_items.insert(code, {textOf(row.values.at(1)), textOf(row.values.at(2))});
        }
        auto grades = db.query(QStringLiteral("SELECT jobno, jobgrade FROM %1 ORDER BY %2")
                                   .arg(Database::quote(QStringLiteral("JOBGRADE")), Database::quote(QStringLiteral("_recno"))),
                               {}, *columnsOf(db, u"JOBGRADE", {QStringLiteral("jobno"), QStringLiteral("jobgrade")}));
        if (!grades)
            return fail(QStringLiteral("JOBGRADE: ") + db.lastError());
        for (const db::Cursor::Row &row : grades->rows()) {
            const QString no = textOf(row.values.at(0));
            if (!b.m_jobgrades.contains(no))
                b.m_jobgrades.insert(no, textOf(row.values.at(1)));
        }
    }
    return b;
}

// Reading is defined only in this file, and the pointer that owns it needs the full type to delete
// it. The moves and the destructor are therefore defined here.
PayslipBuilder::PayslipBuilder(PayslipBuilder &&) noexcept = default;
PayslipBuilder &PayslipBuilder::operator=(PayslipBuilder &&) noexcept = default;
PayslipBuilder::~PayslipBuilder() = default;

// The next record of the list with its lines; false at the end or when a read failed (m_error).
bool PayslipBuilder::read(Record *r)
{
    // m_reading must be set; build sees to that before it calls.
    Reading &in = *m_reading;
    if (!in.records.next()) {
        // The end of the list and a failed read both return false. Only the failure sets m_error
        // here, and build supplies the text for an early end.
        if (!in.records.ok())
            m_error = QStringLiteral("PAY: ") + in.records.error();
        return false;
    }
    // There are 50 PAY fields at columns 0 to 49, so the row id is column 50 and the employee's
    // fields start at 51.
    const int fields = int(recordFields().size());
    r->values.reserve(fields);
    for (int i = 0; i < fields; ++i)
        r->values << in.records.value(i);
    r->tradeno = textOf(r->values.at(0));
    r->tradedate = r->values.at(1).toDate();
    r->salesno = textOf(r->values.at(3));
    r->recno = in.records.integer64(fields);
    const int s = fields + 1;
    // A null number means that the join found no SALES row. employee then stays unset and
    // currentDept empty.
    if (!in.records.isNull(s)) {
        Employee e;
        e.salesname = cp950::trimRight(in.records.text(s + 1));
        e.idno = cp950::trimRight(in.records.text(s + 2));
        e.account = cp950::trimRight(in.records.text(s + 3));
        e.startdate = in.records.date(s + 4);
        e.posin = cp950::trimRight(in.records.text(s + 5));
        e.jobno = cp950::trimRight(in.records.text(s + 6));
        e.deptno = cp950::trimRight(in.records.text(s + 7));
        e.salaryb = decOf(in.records.value(s + 8));
        e.spday = decOf(in.records.value(s + 9));
        r->currentDept = e.deptno;
        r->employee = std::move(e);
    }
    // Its lines: the lines' reads run in the records' order.
    for (const bool deductions : {false, true}) {
        db::RowReader &lines = deductions ? in.deductions : in.additions;
        bool &more = deductions ? in.moreB : in.moreA;
        const int key = lines.columnCount() - 1;
        // Takes lines as long as they belong to this record; the first line of a later record
        // stays in the reader. With records 7, 12 and 9 and additions keyed 7, 7, 9, the first
        // record gets two lines, the second none and the third one.
        while (more && lines.integer64(key) == r->recno) {
            Line l;
            l.sitemno = textOf(lines.value(0));
            l.tradeqty = decOf(lines.value(1));
            l.saleprice = decOf(lines.value(2));
            l.unit = textOf(lines.value(3));
            l.price = decOf(lines.value(4));
            l.remark = textOf(lines.value(5));
            if (!deductions) {
                l.pmonth = textOf(lines.value(6));
                l.taxyear = textOf(lines.value(7));
                l.bonusmark = lines.value(8).toInt();
                l.bossadd = lines.value(9).toInt();
                l.amounta = decOf(lines.value(10));
                l.tax = decOf(lines.value(11));
                l.tamount = decOf(lines.value(12));
            }
            (deductions ? r->deductions : r->additions).push_back(std::move(l));
            // At the end more becomes false, so the loop does not look at a row that is no longer
            // there.
            more = lines.next();
        }
        // next() stops in the same way at the end and on an error, so ok() has to be asked. This
        // also catches an error of the first next() in the constructor of Reading.
        if (!lines.ok()) {
            m_error = (deductions ? QStringLiteral("PAYITEMB: ") : QStringLiteral("PAYITEMA: ")) + lines.error();
            return false;
        }
    }
    return true;
}

// Returns the payslip at position i of the print order. For an index out of range or after an
// error it is an empty one, which still has the layout and the row columns, so a caller can use
// its rows without a test.
Payslip PayslipBuilder::build(int i)
{
    Payslip empty;
    empty.layout = m_format.layout;
    empty.rows = std::make_shared<output::RowList>(payslipFields());
    if (i < 0 || i >= m_count || !m_error.isEmpty())
        return empty;
    // The reads only go forward, so the same index or an earlier one starts them again. build(0)
    // and then build(4) read five records in one pass; a following build(2) opens new reads and
    // reads three.
    if (!m_reading || i < m_next) {
        m_reading.reset();
        QString why;
        const auto q = payslipQueries(*m_db, m_selection.period, m_selection.byDepartment, &why);
        if (!q) {
            m_error = why;
            return empty;
        }
        m_reading = std::make_unique<Reading>(*m_db, q->sql, q->params, q->columns);
        m_next = 0;
    }
    Record r;
    // Skipped records are read in full, because their lines have to be taken from the line readers
    // too.
    for (; m_next <= i; ++m_next) {
        // read appends to the lists of r, so a record left from the previous step would pass its
        // lines on to the next.
        r = Record();
        if (!read(&r)) {
            if (m_error.isEmpty())
                m_error = QStringLiteral("PAY: the records changed while the payslips were made");
            m_reading.reset();
            return empty;
        }
    }
    return make(r);
}

QString PayslipBuilder::itemName(const QString &code) const
{
    const auto it = m_items.constFind(code.trimmed());
    return it == m_items.constEnd() ? QString() : it->name;
}

// The order of the steps matters. Hidden items go first, then the pension amount is taken, and
// only then do zero lines and the pension lines go. The amount in xRT thus survives when its line
// is not printed, but is 0 when the item itself is among the hidden codes.
std::vector<PayslipBuilder::Line> PayslipBuilder::kept(const std::vector<Line> &lines, bool deductions, Decimal *xRT) const
{
    std::vector<Line> out;
    out.reserve(lines.size());
    const bool hiding = m_options.applyHiding && m_settings.hideListed && !m_hidden.isEmpty();
    for (const Line &l : lines)
        if (!hiding || !m_hidden.contains(l.sitemno.trimmed()))
            out.push_back(l);
    if (xRT) {
        *xRT = Decimal();
        // The first line with the pension item decides; further ones are not added to it.
        for (const Line &l : out)
            if (db::sameItemCode(l.sitemno, m_settings.pensionItem)) {
                *xRT = l.price;
                break;
            }
    }
    // Only the price is tested, so a line with a quantity but no price goes too.
    if (m_selection.dropZero)
        out.erase(std::remove_if(out.begin(), out.end(), [](const Line &l) { return l.price.isZero(); }), out.end());
    // Applies to the deductions alone, and only when both settings are on. Additions with the same
    // item codes stay.
    if (deductions && m_settings.pensionAdded && m_settings.hidePension)
        out.erase(std::remove_if(out.begin(), out.end(),
                                 [this](const Line &l) {
                                     return db::sameItemCode(l.sitemno, m_settings.pensionItem)
                                         || db::sameItemCode(l.sitemno, m_settings.compensatingItem);
                                 }),
                  out.end());
    return out;
}

Payslip PayslipBuilder::make(const Record &r) const
{
    const PayslipSettings &s = m_settings;
    // The name must be in recordFields(): for another one indexOf gives -1, which at() does not
    // accept.
    auto field = [&r](const char *name) { return r.values.at(recordFields().indexOf(QLatin1String(name))); };
    auto num = [&](const char *name) { return decOf(field(name)); };

    Payslip p;
    p.tradeno = r.tradeno;
    p.salesno = r.salesno;
    p.deptno = r.currentDept;
    p.layout = m_format.layout;

    // Employee values: blank when the employee is not in SALES.
    QVariantHash &v = p.values;
    const Employee emp = r.employee.value_or(Employee());
    // Blank together with the other employee values, while p.salesno above keeps the record's
    // number.
    v.insert(QStringLiteral("lcSalesno"), r.employee ? r.salesno : QString());
    v.insert(QStringLiteral("lcSalesname"), emp.salesname);
    v.insert(QStringLiteral("lcIdno"), emp.idno);
    v.insert(QStringLiteral("lcAccount"), emp.account);
    v.insert(QStringLiteral("ldStartdate"), emp.startdate);
    v.insert(QStringLiteral("lcPosin"), emp.posin);
    v.insert(QStringLiteral("lcJobgrade"), emp.jobno.isEmpty() ? QString() : m_jobgrades.value(emp.jobno));
    v.insert(QStringLiteral("lnSalaryb"), dec(emp.salaryb));
    Decimal spday = emp.spday;
    // With yearDays 365, a start on 2024-03-01 and a pay date of 2024-12-31 are 305 days apart, so
    // the value becomes 0. When either date is missing the stored value stands.
    if (s.spdayRule == QLatin1String("2") && emp.startdate.isValid() && r.tradedate.isValid()
        && emp.startdate.daysTo(r.tradedate) < s.yearDays)
        spday = Decimal();
    v.insert(QStringLiteral("lnTspday"), dec(spday));
    v.insert(QStringLiteral("cTspdaymk"), s.spdayRule);   // 272: the layouts leave it out for "0"

    // The record's own values.
    v.insert(QStringLiteral("lcTradeno"), r.tradeno);
    v.insert(QStringLiteral("ldTradedate"), r.tradedate);
    if (s.byMonth) {
        // The padding makes sure that characters 5 and 6 exist. "011405" gives the year "0114" and
        // the month "05", and a shorter key gives blanks.
        const QString key = cp950::padRight(m_selection.period.month.trimmed(), 8);
        v.insert(QStringLiteral("lcYear"), key.left(4));
        v.insert(QStringLiteral("lcMonth"), key.mid(4, 2));
    } else if (r.tradedate.isValid()) {
        // Four digits with leading zeros, so a year of the Taiwan era has the same form as in a
        // month key: 2025 is year 114 and shows as "0114".
        const int year = s.dateMode == datetext::Mode::TaiwanEra ? datetext::eraYear(r.tradedate.year()) : r.tradedate.year();
        v.insert(QStringLiteral("lcYear"), QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')));
        v.insert(QStringLiteral("lcMonth"), QStringLiteral("%1").arg(r.tradedate.month(), 2, 10, QLatin1Char('0')));
    } else {
        v.insert(QStringLiteral("lcYear"), QString());
        v.insert(QStringLiteral("lcMonth"), QString());
    }
    v.insert(QStringLiteral("lcDeptno"), textOf(field("deptno")));
    v.insert(QStringLiteral("lcDeptname"), textOf(field("deptname")));
    v.insert(QStringLiteral("lnWorkday"),
             dec(num("awkday") + num("bwkday") + num("cwkday") + num("dwkday") + num("ewkday") + num("fwkday")));
    v.insert(QStringLiteral("lnDayoff"), dec(num("dayoff")));
    // lnOt1h carries the sum of three fields, not ot1h alone; only ot4h has a value of its own.
    v.insert(QStringLiteral("lnOt1h"), dec(num("ot1h") + num("ot2h") + num("ot3h")));
    v.insert(QStringLiteral("lnOt4h"), dec(num("ot4h")));
    static const struct {
        const char *name, *field;
    } plain[] = {{"lnLatert", "latert"},   {"lnEarlyt", "earlyt"},   {"lnSday", "sday"},     {"lnEday", "eday"},
                 {"lnDday", "dday"},       {"lnHday", "hday"},       {"lnFday", "fday"},     {"lnSpday", "spday"},
                 {"lnMaday", "maday"},     {"lnPday", "pday"},       {"lnDother1", "dother1"}, {"lnDother2", "dother2"},
                 {"lnAmounta", "amounta"}, {"lnAmountb", "amountb"}, {"lnAmount", "amount"}, {"lnTax", "tax"},
                 {"lnTamount", "tamount"}};
    for (const auto &f : plain)
        v.insert(QLatin1String(f.name), dec(num(f.field)));
    for (int n = 1; n <= 15; ++n)
        v.insert(QStringLiteral("nPnote%1").arg(n), dec(decOf(r.values.at(recordFields().indexOf(QStringLiteral("pnote%1").arg(n))))));
    v.insert(QStringLiteral("lcRem"), field("rem").toString());
    v.insert(QStringLiteral("lcOther1"), s.other1);
    v.insert(QStringLiteral("lcOther2"), s.other2);
    v.insert(QStringLiteral("cQtydec"), s.qtydec);
    v.insert(QStringLiteral("cPridec"), s.pridec);
    v.insert(QStringLiteral("cAmodec"), s.amodec);
    v.insert(QStringLiteral("cDaydec"), s.daydec);
    v.insert(QStringLiteral("nTotpage"), -1);

    // The lines kept, side by side.
    Decimal xRT;
    // xRT is taken from the deductions only. The null pointer in the next call skips that step for
    // the additions.
    const std::vector<Line> deds = kept(r.deductions, true, &xRT);
    const std::vector<Line> adds = kept(r.additions, false, nullptr);
    v.insert(QStringLiteral("_xRT"), dec(xRT));

    p.rows = std::make_shared<output::RowList>(payslipFields());
    // Used when payslips go by month and on rows without an addition. By pay date, a row with an
    // addition shows the month of that line instead.
    const QString recordMonth = textOf(field("pmonth"));
    // Lines are paired by position alone; an addition and the deduction beside it have nothing
    // else in common. Three additions and five deductions give up to five rows, the last two with
    // an empty left side.
    const size_t n = std::max(adds.size(), deds.size());
    for (size_t k = 0; k < n; ++k) {
        const Line *a = k < adds.size() ? &adds[k] : nullptr;
        const Line *d = k < deds.size() ? &deds[k] : nullptr;
        // A missing side counts as zeros in the test below. A line of zeros therefore stays when
        // the line beside it has a price or a quantity.
        const Decimal price = a ? a->price : Decimal(), qty = a ? a->tradeqty : Decimal();
        const Decimal amount = d ? d->price : Decimal(), bqty = d ? d->tradeqty : Decimal();
        // A row of nothing but zeros is left out.
        if (price.isZero() && amount.isZero() && qty.isZero() && bqty.isZero())
            continue;
        // One lookup serves both the name and the type. An unknown code, like a missing addition,
        // leaves the two blank and the row is still printed.
        const auto item = a ? m_items.constFind(a->sitemno.trimmed()) : m_items.constEnd();
        const bool known = item != m_items.constEnd();
        QVariantList row{a ? a->sitemno : QString(),
                         known ? item->name : QString(),
                         known ? item->type : QString(),
                         dec(qty),
                         dec(a ? a->saleprice : Decimal()),
                         a ? a->unit : QString(),
                         dec(price),
                         a ? a->remark : QString(),
                         d ? itemName(d->sitemno) : QString(),
                         d ? d->remark : QString(),
                         dec(amount),
                         dec(bqty),
                         dec(d ? d->saleprice : Decimal()),
                         d ? d->unit : QString(),
                         r.tradeno,
                         r.tradedate,
                         r.salesno,
                         dec(a ? a->amounta : Decimal()),
                         dec(a ? a->tax : Decimal()),
                         dec(a ? a->tamount : Decimal()),
                         s.byMonth || !a ? recordMonth : a->pmonth,
                         a ? a->taxyear : QString(),
                         a ? a->bonusmark : 0,
                         a ? a->bossadd : 0};
        p.rows->append(std::move(row));
    }

    // The sums use the lines that kept returned, so hidden items do not count here either.
    if (m_format.itemColumns) {
        // Ten addition and ten deduction columns of configured items.
        Decimal totA, totB;
        for (int j = 0; j < 10; ++j) {
            for (const bool deductions : {false, true}) {
                const QString code = deductions ? s.columnItemsB[j] : s.columnItemsA[j];
                Decimal sum;
                // Several lines with the same item add up in one column. Lines whose item is not
                // configured appear in no column, so the two totals can be lower than the sum of
                // the lines.
                for (const Line &l : deductions ? deds : adds)
                    if (db::sameItemCode(l.sitemno, code))
                        sum += l.price;
                // The names count from 1, so j = 0 fills cSitema1, cNamea1 and nPricea1.
                const QString suffix = QString::number(j + 1);
                v.insert((deductions ? QStringLiteral("cSitemb") : QStringLiteral("cSitema")) + suffix, code);
                v.insert((deductions ? QStringLiteral("cNameb") : QStringLiteral("cNamea")) + suffix,
                         code.trimmed().isEmpty() ? QString() : itemName(code));
                v.insert((deductions ? QStringLiteral("nPriceb") : QStringLiteral("nPricea")) + suffix, dec(sum));
                (deductions ? totB : totA) += sum;
            }
        }
        v.insert(QStringLiteral("nTotA"), dec(totA));
        v.insert(QStringLiteral("nTotb"), dec(totB));
    } else {
        // Comes after the zero rows were left out, so only rows that are printed count towards the
        // block.
        output::padToBlock(*p.rows, m_format.block, QStringLiteral("itemname"));
    }
    return p;
}

} // namespace qevra::payroll
