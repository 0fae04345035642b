/*
 * Builds the fixed-width media file of one business id for a span of payment months, with the
 * layouts and file names it needs. buildDeclaration runs the same query twice under a lock: a dry
 * pass that collects faults, then a pass that writes the file after one UPDATE has filled in the
 * blank declaration numbers. Both passes share the lambdas that turn a row into a record, and a
 * fingerprint of the rows shows whether they saw the same lines. The numbers are committed before
 * the file is put in place.
 */
#include "insurance/declaration.h"
#include "runtime/fileerror.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/rowreader.h"
#include "database/docno.h"
#include "database/locks.h"
#include "insurance/columns.h"
#include "insurance/premiumrules.h"
#include "output/files/fixedwidth.h"
#include "output/files/values.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <functional>
#include <optional>

namespace qevra::insurance {

using namespace qevra::files;
using namespace Qt::StringLiterals;

namespace {

const QStringList &types()
{
    return incomeTypeCodes();
}

// Fields are given by width and one-based start and must join without a gap: obligor takes 50
// positions from 67 to 116, and the blanks run from 117 to 200. A changed width moves the starts
// behind it.
RecordLayout headerLayout()
{
    return RecordLayout(u"addhvat1"_s, 200,
                        {fw::literal(u"1"_s, 1), fw::text(u"idno"_s, 8, 2).trimmed(), fw::text(u"type"_s, 2, 10),
                         fw::text(u"begin"_s, 5, 12).refuseLongerValues(), fw::text(u"end"_s, 5, 17).refuseLongerValues(),
                         fw::eraDate7(u"date"_s, 22), fw::text(u"headidno"_s, 8, 29).trimmed(),
                         fw::text(u"email"_s, 30, 37).trimmed(), fw::fullWidth(u"obligor"_s, 50, 67),
                         fw::blanks(84, 117)});
}

// Positions 93 to 132 depend on the income type, and the three variants must fill exactly those 40
// because trust begins at 133. For 62 that is 9 + 6 + 10 + 15. The fields marked summed feed the
// totals of the same name in totalLayout.
RecordLayout detailLayout(const QString &type)
{
    QList<FixedField> f{fw::literal(u"2"_s, 1),
                        fw::text(u"idno"_s, 8, 2).trimmed(),
                        fw::text(u"type"_s, 2, 10),
                        fw::whole(u"seq"_s, 9, 12),
                        fw::literal(u"I"_s, 21),
                        fw::eraDate7(u"paydate"_s, 22),
                        fw::text(u"earnerid"_s, 10, 29).trimmed(),
                        fw::text(u"pubno"_s, 30, 39).trimmed(),
                        fw::whole(u"amount"_s, 14, 69).summed(),
                        fw::whole(u"addhifee"_s, 10, 83).summed()};
    if (type == u"62")
        f << fw::text(u"unit"_s, 9, 93) << fw::whole(u"insuamo"_s, 6, 102) << fw::whole(u"totbonus"_s, 10, 108)
          << fw::blanks(15, 118);
    else if (type == u"66")
        f << fw::whole(u"diftax"_s, 10, 93) << fw::whole(u"ydiftax"_s, 10, 103) << fw::zeros(10, 113)
          << fw::text(u"basday"_s, 7, 123).trimmed().refuseLongerValues() << fw::text(u"divkind"_s, 1, 130)
          << fw::blanks(2, 131);
    else
        f << fw::blanks(40, 93);
    f << fw::text(u"trust"_s, 1, 133) << fw::fullWidth(u"name"_s, 50, 134) << fw::blanks(17, 184);
    return RecordLayout(u"addhvat2-"_s + type, 200, f);
}

// amount and addhifee must be spelled as in detailLayout, since the totals refer to them by name.
// They are wider than the detail fields, 20 and 16 against 14 and 10, which leaves room for the
// sums.
RecordLayout totalLayout()
{
    return RecordLayout(u"addhvat3"_s, 200,
                        {fw::literal(u"3"_s, 1), fw::text(u"idno"_s, 8, 2).trimmed(), fw::text(u"type"_s, 2, 10),
                         fw::count(9, 12), fw::total(u"amount"_s, FieldKind::Whole, 20, 21),
                         fw::total(u"addhifee"_s, FieldKind::Whole, 16, 41), fw::text(u"phone"_s, 15, 57).trimmed(),
                         fw::fullWidth(u"contact"_s, 50, 72), fw::blanks(79, 122)});
}

// Any note other than the two exact texts, a blank one included, gives 3.
QString divKind(const QString &note)
{
    const QString n = note.trimmed();
    if (n == u"現金股利")
        return u"2"_s;
    if (n == u"股票股利")
        return u"1"_s;
    return u"3"_s;
}

// Five digits fix the length, which lets months be compared as text, both in the build and in its
// SQL.
bool isMonth(const QString &m)
{
    static const QRegularExpression re(u"^[0-9]{5}$"_s);
    return re.match(m).hasMatch();
}

// A withholding line joined with its employee. recno and drawn do not go into the file; they serve
// the fingerprint that compares the two passes.
struct Line {
    QString tradeno, salesno, type, pubno, earnerid, name, basday, divnote;
    int pkno = 0;
    int trustmk = 0;
    qint64 recno = 0;
    bool employeeFound = false;
    bool drawn = false;   // its number drawn by this build
    QDate paydate;
    Decimal amount, addhifee, insuamo, totbonus, diftax, ydiftax;
};

Reason fail(const QString &zh, const QString &en) { return Reason{zh, en}; }

// lastError is read when this is called, so in rollback(dbReason(db)) the text is taken before
// db.rollback() runs.
Reason dbReason(db::Database &db)
{
    return Reason{u"S資料庫錯誤: "_s + db.lastError(), u"SDatabase error: "_s + db.lastError()};
}

// The lock that keeps two builds of one business id apart.
class UnitLock {
public:
    // The row lock takes a number, so the id is hashed into 1 to 1073741824. Two ids with the same
    // hash share a lock, and then one build can hold up the other although their lines are
    // distinct.
    UnitLock(db::Database &db, const QString &idno) : m_db(db), m_item(qint64(qHash(idno) & 0x3fffffff) + 1) {}
    bool take()
    {
        // The outcome is kept so that the destructor releases nothing that was not taken.
        m_held = db::lockWithin([this] { return m_db.locks().tryLockRow(kName, m_item); });
        return m_held;
    }
    // Frees the lock on whichever return ends the build. The object is declared ahead of the
    // readers and the file there, so it goes after them.
    ~UnitLock()
    {
        if (m_held)
            m_db.locks().unlockRow(kName, m_item);
    }

private:
    static inline const QString kName = u"ADDHVAT"_s;
    db::Database &m_db;
    qint64 m_item;
    bool m_held = false;
};

} // namespace

// The layouts are built on the first call and live as long as the program, so the reference stays
// valid. A kind other than 1 and 3 is taken as a detail line.
const RecordLayout &declarationLayout(char kind, const QString &type)
{
    static const RecordLayout header = headerLayout(), total = totalLayout();
    static const QHash<QString, RecordLayout> details = [] {
        QHash<QString, RecordLayout> h;
        for (const QString &t : types())
            h.insert(t, detailLayout(t));
        return h;
    }();
    if (kind == '1')
        return header;
    if (kind == '3')
        return total;
    // An unknown type gets the layout of 63, so 63 has to stay in types(); the second lookup is
    // not tested.
    auto it = details.constFind(type);
    if (it == details.constEnd())
        it = details.constFind(u"63"_s);
    return *it;
}

DeclarationSettings DeclarationSettings::fromRun()
{
    DeclarationSettings s;
    s.unitCode = getNmark(u"7", 136, 20);
    s.mode = getNmark(u"7", 178, 1);
    s.startChar = getNmark(u"7", 179, 1);
    // Only a mark of 0 selects the Taiwan era; any other value, blank included, selects Western
    // years.
    s.taiwanEra = getmark(31, 1) == u"0";
    return s;
}

// Two digits of year and two of month: May 2024 gives 2405, or 1305 in the Taiwan era, where the
// year is 113. An invalid date gives an empty text.
QString declarationPeriod(const QDate &date, bool taiwanEra)
{
    if (!date.isValid())
        return {};
    const int year = taiwanEra ? datetext::eraYear(date.year()) : date.year();
    return QStringLiteral("%1%2").arg(year % 100, 2, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString declarationPath(const QString &folder, const QString &name)
{
    // DATA becomes DATA.TXT, DATA.CSV keeps its ending, and a blank name gets none.
    QString n = name.trimmed();
    if (!n.isEmpty() && QFileInfo(n).suffix().isEmpty())
        n += u".TXT"_s;
    return files::joinFolder(folder, n);
}

// For 12345678 on 7 May 2024 the result is DPR123456781130507001.TXT: the id, the era year in
// three digits, month and day, then the fixed 001.
QString declarationFileName(const QString &idno, const QDate &today)
{
    const QString era = QStringLiteral("%1").arg(datetext::eraYear(today.year()), 3, 10, QLatin1Char('0'));
    return u"DPR"_s + idno.trimmed() + era + today.toString(u"MMdd"_s) + u"001.TXT"_s;
}

// Works in stages: check the input, take the lock, check the lines, fill in blank numbers inside a
// transaction, write the file, commit both. A refusal sets message, and for a wrong input also
// focus, the name of that input; faults in the data are listed in problems. Before the transaction
// nothing is stored, so those stages simply return; inside it they leave through the rollback
// lambda.
DeclarationResult buildDeclaration(db::Database &db, const DeclarationSettings &settings,
                                   const DeclarationRequest &request)
{
    DeclarationResult res;
    const QString idno = request.idno.trimmed().remove(u' ');
    const QString begin = request.beginMonth.trimmed().remove(u' ');
    const QString end = request.endMonth.trimmed().remove(u' ');
    if (idno.isEmpty()) {
        res.message = fail(u"S 統一編號未輸入"_s, u"S The business id is not entered"_s);
        res.focus = u"idno"_s;
        return res;
    }
    if (begin.isEmpty()) {
        res.message = fail(u"S 起始給付年月未輸入"_s, u"S The first payment month is not entered"_s);
        res.focus = u"begin"_s;
        return res;
    }
    // An empty last month is caught here, as it is not five digits. With both months wrong the
    // focus goes to begin.
    if (!isMonth(begin) || !isMonth(end)) {
        res.message = fail(u"S 給付年月須為五位數字(YYYMM)"_s, u"S A payment month must be five digits (YYYMM)"_s);
        res.focus = isMonth(begin) ? u"end"_s : u"begin"_s;
        return res;
    }
    if (end < begin) {
        res.message = fail(u"S 結束給付年月早於起始給付年月"_s, u"S The last payment month is before the first"_s);
        res.focus = u"end"_s;
        return res;
    }
    if (!request.date.isValid()) {
        res.message = fail(u"S 申報日期未輸入"_s, u"S The declaration date is not entered"_s);
        res.focus = u"date"_s;
        return res;
    }

    // Held until the function returns, so the line check, the numbering and the writing form one
    // unit against another build of this id.
    UnitLock lock(db, idno);
    if (!lock.take()) {
        res.message = fail(u"S 另一工作站正在製作此統一編號的媒體檔,請稍後再試"_s,
                           u"S Another station is making the media file of this business id; try again later"_s);
        return res;
    }

    const QString q1 = db::Database::quote(u"CIADD"), q2 = db::Database::quote(u"CIADDSI"),
                  q3 = db::Database::quote(u"SALES");
    // Counting the settlements first keeps two answers apart: no settlement in the span, and
    // settlements without lines, which read == 0 finds later.
    const auto heads = db.query(
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TRIM(idno) = ? AND TRIM(paymonth) >= ? AND TRIM(paymonth) <= ?")
            .arg(q1),
        {idno, begin, end});
    if (!heads) {
        res.message = dbReason(db);
        return res;
    }
    if (heads->rowCount() == 0 || heads->value(0).toInt() == 0) {
        res.message = fail(u"S 查無資料"_s, u"S No data found"_s);
        return res;
    }

    using T = db::FieldType;
    // The order must match the SELECT list below and the indexes 0 to 18 in lineOf.
    const QList<db::Column> cols{
        column(u"tradeno"_s, T::Character, 20),   column(u"salesno"_s, T::Character, 10),
        column(u"addfmt"_s, T::Character, 2),     column(u"pkno"_s, T::Integer, 4),
        column(u"paydate"_s, T::Date, 8),         column(u"amount"_s, T::Numeric, 14, 4),
        column(u"addhifee"_s, T::Numeric, 14, 4), column(u"insuamo"_s, T::Numeric, 14, 4),
        column(u"totbonus"_s, T::Numeric, 14, 4), column(u"trustmk"_s, T::Integer, 4),
        column(u"diftax"_s, T::Numeric, 14, 4),   column(u"ydiftax"_s, T::Numeric, 14, 4),
        column(u"basday"_s, T::Character, 8),     column(u"divnote"_s, T::Character, 20),
        column(u"pubno"_s, T::Character, 30),     column(u"known"_s, T::Character, 10),
        column(u"earnerid"_s, T::Character, 10),  column(u"salesname"_s, T::Character, 80),
        column(u"rowkey"_s, T::Integer, 10)};
    // The lines in file order (by type, then payment month and settlement).
    // They are read twice under the lock: a check of every line, then (once
    // numbered) the file; each line is made as it is read, none is held.
    const QString fileOrder = QStringLiteral("TRIM(i.addfmt), c.paymonth, i.tradeno, i.pkno, i._recno");
    // The LEFT JOIN keeps a line whose employee does not exist; known is then blank and the check
    // can report the line instead of losing it. fileOrder is used again in the UPDATE, so the
    // numbers rise in the order the file is written, and _recno settles ties.
    const QString sql =
        QStringLiteral("SELECT i.tradeno, i.salesno, i.addfmt, i.pkno, i.paydate, i.amount, i.addhifee, i.insuamo,"
                       " i.totbonus, i.trustmk, i.diftax, i.ydiftax, i.basday, i.divnote, i.pubno, s.salesno AS known,"
                       " s.idno AS earnerid, s.salesname, i._recno AS rowkey FROM %2 i JOIN %1 c ON %4"
                       " LEFT JOIN %3 s ON %5"
                       " WHERE TRIM(c.idno) = ? AND TRIM(c.paymonth) >= ? AND TRIM(c.paymonth) <= ?"
                       " ORDER BY %6")
            .arg(q1, q2, q3, db.sameCode(u"c.tradeno"_s, u"i.tradeno"_s), db.sameCode(u"s.salesno"_s, u"i.salesno"_s), fileOrder);
    const QVariantList params{idno, begin, end};
    auto lineOf = [](const db::RowReader &r) {
        Line l;
        l.tradeno = r.text(0).trimmed();
        l.salesno = r.text(1).trimmed();
        l.type = r.text(2).trimmed();
        l.pkno = r.value(3).toInt();
        l.paydate = r.date(4);
        l.amount = r.number(5);
        l.addhifee = r.number(6);
        l.insuamo = r.number(7);
        l.totbonus = r.number(8);
        l.trustmk = r.value(9).toInt();
        l.diftax = r.number(10);
        l.ydiftax = r.number(11);
        l.basday = r.text(12);
        l.divnote = r.text(13);
        // The column is stored padded to 30; without its blanks it can be compared with a drawn
        // number, and one of blanks alone counts as empty.
        l.pubno = r.text(14).trimmed().remove(u' ');
        l.employeeFound = !r.text(15).trimmed().isEmpty();
        l.earnerid = r.text(16).trimmed();
        l.name = r.text(17);
        l.recno = r.value(18).toLongLong();
        return l;
    };

    // Values that are the same for all lines: the header and trailer fields, and the unit that the
    // 62 lines print. The type is added to a copy when a type starts.
    const Values context{{u"idno"_s, idno},
                         {u"begin"_s, begin},
                         {u"end"_s, end},
                         {u"date"_s, request.date},
                         {u"headidno"_s, request.headIdno},
                         {u"email"_s, request.email},
                         {u"obligor"_s, request.obligor},
                         {u"contact"_s, request.contact},
                         {u"phone"_s, request.phone},
                         {u"unit"_s, settings.unitCode.trimmed().left(9)}};
    static const QRegularExpression idShape(u"^[A-Za-z0-9]{10}$"_s);

    // The record of a line, made when it is laid out (the number still blank
    // before it is drawn).
    auto recordOf = [](const QString &t, int seq, const Line &l) {
        FixedRecord rec;
        // The same form as the key of the checks in the dry pass, so both kinds of problem name a
        // line alike.
        rec.key = l.tradeno + u'/' + l.salesno + u'/' + QString::number(l.pkno);
        rec.values = {{u"type"_s, t},
                      {u"seq"_s, seq},
                      {u"paydate"_s, l.paydate},
                      {u"earnerid"_s, l.earnerid},
                      {u"pubno"_s, l.pubno},
                      {u"amount"_s, QVariant::fromValue(l.amount)},
                      {u"addhifee"_s, QVariant::fromValue(l.addhifee)},
                      {u"insuamo"_s, QVariant::fromValue(l.insuamo)},
                      {u"totbonus"_s, QVariant::fromValue(l.totbonus)},
                      {u"diftax"_s, QVariant::fromValue(l.diftax)},
                      {u"ydiftax"_s, QVariant::fromValue(l.ydiftax)},
                      {u"basday"_s, l.basday},
                      {u"divkind"_s, divKind(l.divnote)},
                      {u"trust"_s, l.trustmk == 1 ? u"T"_s : u" "_s},
                      {u"name"_s, l.name}};
        return rec;
    };
    // One pass over the lines of the known types, a type after the other:
    // `open(type)` when a type starts, `line(type, seq, line)` for each, `close()`
    // after a type's last. The lines come grouped by type, the types in
    // their order; false when the read failed.
    struct Fingerprint {
        // Built from the row numbers, their order and which rows lacked a number. blank is also
        // the count of numbers to draw.
        qint64 lines = 0, blank = 0;
        quint64 sum = 0;
        void add(const Line &l)
        {
            ++lines;
            // In the second pass the line already holds its number; drawn makes it count as blank
            // as it did in the first, otherwise the two sums would differ once a number was drawn.
            const bool wasBlank = l.pubno.isEmpty() || l.drawn;
            blank += wasBlank ? 1 : 0;
            // The multiplication makes the sum depend on the order, and unsigned overflow wraps by
            // definition. Row 5 blank, then row 8 numbered, gives 11, then 11 times the factor
            // plus 16.
            sum = sum * 1099511628211ULL + quint64(l.recno) * 2 + (wasBlank ? 1 : 0);
        }
        bool operator==(const Fingerprint &) const = default;
    };
    // Both passes run through here, so they split the types and count seq alike; what differs sits
    // in the callbacks. read counts rows of any type, seen just those of the known types.
    auto pass = [&](const std::function<void(const QString &)> &open,
                    const std::function<void(const QString &, int, Line &)> &line, const std::function<void()> &close,
                    qint64 *read, Fingerprint *seen) {
        db::RowReader r(db, sql, params, cols);
        QString type;
        int seq = 0;
        while (r.next()) {
            ++*read;
            Line l = lineOf(r);
            if (!types().contains(l.type))
                continue;
            if (l.type != type) {
                if (!type.isEmpty())
                    close();
                type = l.type;
                seq = 0;
                open(type);
            }
            // seq starts at 1 again for a new type, as a type has its own header and trailer.
            line(type, ++seq, l);
            // Must follow the callback, because in the second pass that is where drawn gets set.
            seen->add(l);
        }
        // The last type has no following line to close it; with no known line nothing was opened
        // and nothing is closed.
        if (!type.isEmpty())
            close();
        return r.ok();
    };

    // Every line is checked before anything is drawn: a dry build finds every
    // refused field (a number drawn is at most 30 characters).
    qint64 read = 0;
    Fingerprint checked;
    {
        int before = 0, lineNo = 0;   // the line number across types
        const FixedFile *file = nullptr;
        FixedFile current;
        std::optional<FixedWidthBuilder> dry;
        WriteResult wr;
        Values c = context;
        // Moves the builder's problems over with the row shifted; a row of 0 belongs to no line
        // and stays. Clearing wr keeps the next call from adding them twice.
        const auto took = [&] {
            for (const Problem &p : wr.problems) {
                Problem q = p;
                if (q.row > 0)
                    q.row += before;
                res.problems.add(q);
            }
            wr.problems.clear();
        };
        int typeLines = 0;
        const bool ok = pass(
            [&](const QString &t) {
                msgbox(u"C類別%1轉檔中......請稍後"_s.arg(t), u"CType %1 being written......please wait"_s.arg(t));
                current = FixedFile{declarationLayout('2', t), declarationLayout('1'), declarationLayout('3')};
                file = &current;
                c.insert(u"type"_s, t);
                // With no device the builder lays out and checks the records without writing them.
                dry.emplace(*file, c, &wr, static_cast<QFileDevice *>(nullptr));
                typeLines = 0;
            },
            [&](const QString &t, int seq, Line &l) {
                ++lineNo;
                ++typeLines;
                const QString key = l.tradeno + u'/' + l.salesno + u'/' + QString::number(l.pkno);
                // One or the other: without an employee the ID number is blank too, and a second
                // message about it would tell nothing new.
                if (!l.employeeFound)
                    res.problems.add(lineNo, u"salesno"_s, l.salesno, {u"員工不存在"_s, u"the employee does not exist"_s}, key);
                else if (!idShape.match(l.earnerid).hasMatch())
                    res.problems.add(lineNo, u"idno"_s, l.earnerid,
                                     {u"身分證號須為十位英數字"_s, u"the ID number must be ten letters and digits"_s}, key);
                if (!l.paydate.isValid())
                    res.problems.add(lineNo, u"paydate"_s, l.salesno,
                                     {u"給付日期空白,請重新結算"_s, u"the payment date is empty: settle again"_s}, key);
                dry->add(recordOf(t, seq, l));
                took();
            },
            [&] {
                dry->finish();
                took();
                dry.reset();
                // Comes after took, which still needs the count of the earlier types for the
                // problems of finish.
                before += typeLines;
            },
            &read, &checked);
        if (!ok) {
            res.message = dbReason(db);
            return res;
        }
    }
    if (read == 0) {
        res.message = fail(u"S 員工代扣明細無資料"_s, u"S The settlements hold no withholding lines"_s);
        return res;
    }
    if (!res.problems.isEmpty()) {
        QList<Problem> all = res.problems.list();
        // Brings the faults of a line together; the stable sort keeps the order in which they were
        // found. The list is copied first because res.problems is emptied and refilled.
        std::stable_sort(all.begin(), all.end(), [](const Problem &a, const Problem &b) { return a.row < b.row; });
        res.problems.clear();
        for (const Problem &p : all)
            res.problems.add(p);
        res.message = fail(u"S資料有誤,媒體檔未產生"_s, u"SThe data has faults; no media file was made"_s);
        return res;
    }

    // Numbers for the lines still without one, in file order: one block.
    const int need = int(checked.blank);
    const QString mode = settings.mode.trimmed();
    std::optional<db::NumberBlock> numbers;
    if (!db.transaction()) {
        res.message = dbReason(db);
        return res;
    }
    auto rollback = [&](const Reason &why) {
        // The caller is told of no drawn numbers and no written lines, as the marks are undone.
        // res.problems is left alone for the refusal below.
        db.rollback();
        res.message = why;
        res.drawn = {};
        res.details = 0;
        return res;
    };
    const auto changed = [] {
        return fail(u"S 資料在製作中已被變更,媒體檔未產生,請重新製作"_s,
                    u"S The lines changed while the file was made: no media file was made; make it again"_s);
    };
    // With any other mode numbers stays empty: the UPDATE still sets datatype, and pubno remains
    // blank.
    if (need > 0 && (mode == u"0" || mode == u"3")) {
        if (mode == u"0")
            numbers = db::takeNumberBlock(db, u"SEQNO", u"vatseqno", settings.startChar, need, 5);
        else
            numbers = db::takePeriodNumberBlock(db, u"VATSEQNO", u"seqno", settings.startChar,
                                                declarationPeriod(request.date, settings.taiwanEra), 8, need);
        if (!numbers)
            return rollback(fail(u"S 申報編號無法取號"_s, u"S No declaration number could be drawn"_s));
        // lineOf trims what it reads back, so a number stored with a leading blank would not come
        // back as it was written.
        numbers->prefix = numbers->prefix.trimmed();
    }
    // The numbers and marks in one statement, in file order, only where still
    // blank, so a number stored is never replaced; the file then reads them.
    if (need > 0) {
        QStringList typeMarks;
        QVariantList markParams;
        const bool pg = db.backend() == db::Backend::Postgres;
        QString number = u"''"_s;
        if (numbers) {
            // rn counts from 1, hence the minus 1: with prefix A, first 41 and width 5, the third
            // blank line gets 43, padded to A00043. Postgres pads with lpad; the other branch
            // takes the last five characters of 0000043.
            const QString serial = u"CAST(CAST(? AS BIGINT) + n.rn - 1 AS TEXT)"_s;
            number = pg ? u"CAST(? AS TEXT) || lpad(%1, %2, '0')"_s.arg(serial).arg(numbers->width)
                        : u"CAST(? AS TEXT) || substr('%1' || %2, -%3)"_s.arg(QString(numbers->width, u'0'), serial)
                                                                         .arg(numbers->width);
            markParams << numbers->prefix << numbers->first;
        }
        // The values follow the placeholders from left to right: prefix and first number if drawn,
        // the datatype, id and months, the types, then the two tests on pubno.
        markParams << u"I"_s << idno << begin << end;
        for (const QString &t : types()) {
            typeMarks << u"?"_s;
            markParams << t;
        }
        markParams << QString() << QString();
        // The subquery numbers the blank lines; the outer part writes them and tests pubno again
        // on the row itself. The first arg call fills %1 to %4, the second the lowest ones left,
        // %6 to %8.
        const QString mark =
            QStringLiteral("UPDATE %2 SET pubno = substr(%6 || '%7', 1, 30), datatype = ? FROM"
                           " (SELECT i._recno AS rk, ROW_NUMBER() OVER"
                           " (ORDER BY %8) AS rn"
                           " FROM %2 i JOIN %1 c ON %3"
                           " WHERE TRIM(c.idno) = ? AND TRIM(c.paymonth) >= ? AND TRIM(c.paymonth) <= ?"
                           " AND TRIM(i.addfmt) IN (%4) AND TRIM(i.pubno) = ?) n"
                           " WHERE %2._recno = n.rk AND TRIM(%2.pubno) = ?")
                .arg(q1, q2, db.sameCode(u"c.tradeno"_s, u"i.tradeno"_s), typeMarks.join(u", "_s))
                .arg(number, QString(30, u' '), fileOrder);
        if (!db.exec(mark, markParams))
            return rollback(dbReason(db));
        // A negative count is not compared; the fingerprint still checks the rows later. Otherwise
        // the rows marked must equal the blanks found in the check.
        if (db.rowsAffected() >= 0 && db.rowsAffected() != need)
            return rollback(changed());
    }

    // The file as its lines are read again with their numbers: written beside its
    // target, put in place once the numbers are committed.
    QSaveFile out(request.path);
    // Takes the reason from out, so it has to be called before cancelWriting.
    const auto cannotWrite = [&] {
        const FileFailure why = fileFailure(out, true);
        return fail(u"S 媒體檔無法寫入: "_s + QDir::toNativeSeparators(request.path) + u" ("_s + why.chinese + u')',
                    u"S The media file cannot be written: "_s + QDir::toNativeSeparators(request.path) + u" ("_s
                        + why.english + u')');
    };
    if (!out.open(QIODevice::WriteOnly))
        return rollback(cannotWrite());
    int next = 0;
    bool failed = false, refused = false;
    qint64 again = 0;
    Fingerprint written;
    {
        FixedFile current;
        std::optional<FixedWidthBuilder> builder;
        WriteResult wr;
        Values c = context;
        const bool ok = pass(
            [&](const QString &t) {
                current = FixedFile{declarationLayout('2', t), declarationLayout('1'), declarationLayout('3')};
                c.insert(u"type"_s, t);
                wr = WriteResult();
                builder.emplace(current, c, &wr, &out);
            },
            [&](const QString &t, int seq, Line &l) {
                // The lines come in the order they were numbered, so one comparison with the next
                // number is enough. If A00041 and A00042 were drawn and the lines hold A00041, B7,
                // A00042, the first and third are marked and next ends at 2.
                if (numbers && next < numbers->count && l.pubno == numbers->at(next)) {
                    l.drawn = true;
                    ++next;
                }
                // After a failure the remaining lines are still read, but nothing more is laid
                // out.
                if (failed || refused)
                    return;
                builder->add(recordOf(t, seq, l));
            },
            [&] {
                if (failed || refused)
                    return;
                if (!builder->finish()) {
                    // An error text counts as a failed write; without one the builder refused
                    // values, and its problems are copied now because wr is reset when the next
                    // type starts.
                    if (!wr.error.isEmpty())
                        failed = true;
                    else {
                        res.problems = wr.problems;
                        refused = true;
                    }
                    return;
                }
                res.details += wr.details;
                builder.reset();
            },
            &again, &written);
        if (!ok)
            failed = true;
        // Compared only when the pass ran through, so a read or write failure keeps its own
        // message.
        if (!failed && !refused && !(written == checked)) {
            out.cancelWriting();
            return rollback(changed());
        }
    }
    if (refused) {
        out.cancelWriting();
        return rollback(fail(u"S資料有誤,媒體檔未產生"_s, u"SThe data has faults; no media file was made"_s));
    }
    if (failed && out.error() == QFileDevice::NoError) {
        out.cancelWriting();
        return rollback(dbReason(db));
    }
    // Flushing pushes out the buffered bytes while the numbers can still be rolled back, so a full
    // disk can show here and not after the commit.
    if (failed || !out.flush()) {
        const Reason why = out.error() != QFileDevice::NoError ? cannotWrite() : dbReason(db);
        out.cancelWriting();
        return rollback(why);
    }
    // Numbers first, file second: in the reverse order a failed commit would leave a file in place
    // whose numbers are not stored.
    if (!db.commit()) {
        out.cancelWriting();
        res.details = 0;
        return rollback(dbReason(db));
    }
    if (numbers) {
        res.drawn = *numbers;
        // Reports the numbers actually met on lines in the second pass.
        res.drawn.count = next;
    }
    // Puts the finished file in place of the target; until this call an older file there is
    // untouched.
    if (!out.commit()) {
        // The numbers are stored; the next build writes them again.
        res.details = 0;
        res.message = cannotWrite();
        return res;
    }
    return res;
}

} // namespace qevra::insurance
