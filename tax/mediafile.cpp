/*
 * Builds the withholding media file: fixed-width records of the kinds A, B, C and D, in a 200 or a
 * 250 wide form. readIncomeRows merges statement lines into income rows, and buildMediaFile
 * classifies, orders, numbers and checks them before it passes values to the layouts. Values and
 * layouts meet by field name, so a name changed in one place must be changed in the other. Errors
 * leave the result without bytes, while warnings let the build go on. Choosing a path and writing
 * the bytes are separate steps for the caller.
 */
#include "tax/mediafile.h"

#include "database/cursor.h"
#include "database/database.h"
#include "output/files/fixedwidth.h"
#include "output/files/values.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/idcheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace qevra::tax {

using namespace qevra::files;

namespace {

QString q(QStringView t) { return db::Database::quote(t); }
QString trimmed(const QString &s) { return cp950::trimRight(s).trimmed(); }
// A full-width character takes two bytes in CP950, so the 12 wide name field of the short C record
// has room for six.
QString full(const QString &s) { return cp950::toFullWidth(s.trimmed()); }

db::Column numeric(const char *name)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = db::FieldType::Numeric;
    c.width = 9;
    return c;
}

// Each field gives its width and then its starting position, counted from 1. A field must start
// where the one before it ends: the address is 52 wide at 57, so the next field starts at 109.
// Changing a width means moving every field after it and keeping the last position equal to the
// record width.
RecordLayout layoutA(int width)
{
    QList<FixedField> f{fw::text("gov", 3, 1), fw::blanks(8, 4), fw::text("idno", 8, 12), fw::literal("1", 20),
                        fw::text("name", 36, 21), fw::text("address", 52, 57)};
    // Both forms share positions 1 to 108. The long form doubles the width of boss and contact and
    // adds the business number and the head-office mark, which the short form has no place for.
    if (width == 200)
        f << fw::text("boss", 20, 109) << fw::text("contact", 20, 129) << fw::text("tel", 15, 149)
          << fw::text("email", 30, 164) << fw::blanks(2, 194) << fw::blanks(2, 196) << fw::text("listed", 1, 198)
          << fw::text("financial", 1, 199) << fw::text("agentfirm", 1, 200);
    else
        f << fw::text("boss", 40, 109) << fw::text("contact", 40, 149) << fw::text("tel", 15, 189)
          << fw::text("email", 30, 204) << fw::text("businessno", 9, 234) << fw::text("head", 1, 243)
          << fw::blanks(4, 244) << fw::text("listed", 1, 248) << fw::text("financial", 1, 249)
          << fw::text("agentfirm", 1, 250);
    return RecordLayout(QStringLiteral("A%1").arg(width), width, f);
}

// The fields end at position 200 in both forms, so the long form only adds 50 blanks.
RecordLayout layoutB(int width)
{
    QList<FixedField> f{fw::text("gov", 3, 1),      fw::blanks(8, 4),         fw::text("companyno", 8, 12),
                        fw::literal("2", 20),       fw::text("name", 36, 21), fw::text("address", 52, 57),
                        fw::text("contact", 20, 109), fw::text("tel", 15, 129), fw::text("email", 30, 144),
                        fw::blanks(17, 174),        fw::text("idno", 10, 191)};
    if (width == 250)
        f << fw::blanks(50, 201);
    return RecordLayout(QStringLiteral("B%1").arg(width), width, f);
}

// One income row. The amounts are ten places wide, which is the limit buildMediaFile checks before
// it writes. The forms part after position 80: the short one has a 12 wide name and no period, the
// long one a 40 wide name and a period.
RecordLayout layoutC(int width)
{
    QList<FixedField> f{fw::text("gov", 3, 1),         fw::text("serial", 8, 4),   fw::text("companyno", 8, 12),
                        fw::text("mark", 1, 20),       fw::text("fmt", 2, 21),     fw::text("idno", 10, 23),
                        fw::text("idmark", 1, 33),     fw::whole("amounta", 10, 34), fw::whole("tax", 10, 44),
                        fw::whole("tamount", 10, 54), fw::text("taxidno", 12, 64), fw::literal("B", 76),
                        fw::blanks(1, 77),             fw::text("year", 3, 78)};
    if (width == 200)
        f << fw::text("name", 12, 81) << fw::text("address", 60, 93) << fw::whole("retlabor", 10, 153)
          << fw::blanks(34, 163) << fw::text("monthday", 4, 197);
    else
        f << fw::text("name", 40, 81) << fw::text("address", 60, 121) << fw::text("period", 10, 181)
          << fw::whole("retlabor", 10, 191) << fw::blanks(46, 201) << fw::text("monthday", 4, 247);
    return RecordLayout(QStringLiteral("C%1").arg(width), width, f);
}

// One summary for a run of rows of the same class. The four characters of the class key go into
// the four single places from 21 to 24, and first and last hold the serials at the ends of the
// run.
RecordLayout layoutD(int width)
{
    QList<FixedField> f{fw::text("gov", 3, 1),         fw::text("serial", 8, 4),       fw::text("companyno", 8, 12),
                        fw::literal("9", 20),          fw::text("domestic", 1, 21),    fw::text("individual", 1, 22),
                        fw::text("class", 1, 23),      fw::text("kind", 1, 24),        fw::whole("count", 9, 25),
                        fw::whole("amounta", 14, 34),  fw::whole("tax", 14, 48),       fw::text("businessno", 9, 62),
                        fw::literal("1", 71),          fw::text("houseno", 12, 72),    fw::blanks(1, 84),
                        fw::text("year", 3, 85),       fw::text("today", 7, 88),       fw::text("first", 8, 95),
                        fw::text("last", 8, 103),      fw::zeros(13, 111),             fw::whole("retlabor", 14, 124)};
    if (width == 200)
        f << fw::zeros(28, 138) << fw::blanks(34, 166) << fw::text("medium", 1, 200);
    else
        f << fw::zeros(14, 138) << fw::zeros(28, 152) << fw::blanks(70, 180) << fw::text("medium", 1, 250);
    return RecordLayout(QStringLiteral("D%1").arg(width), width, f);
}

// Pads to eight places, so 1 becomes "00000001". A longer number is not cut, which is why
// buildMediaFile checks the last serial against 99999999.
QString serialText(qint64 n) { return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0')); }

// An empty string does not count as zeros, although all_of alone would say it does; callers that
// care about blanks test for them separately.
bool allZeros(const QString &s) { return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c == u'0'; }); }

// The forms of the ID number for each ID kind; blank is judged apart.
bool idShapeOk(const QString &id, const QString &kind)
{
    // The patterns are anchored at both ends, so a valid number with extra characters around it
    // does not match. Being static, they are built once and not for every row.
    static const QRegularExpression citizen(QStringLiteral("^[A-Z][12][0-9]{8}$"));
    static const QRegularExpression business(QStringLiteral("^[0-9]{8}$"));
    static const QRegularExpression foreigner(QStringLiteral("^([0-9]{8}[A-Za-z]{2}|[A-Z][0-9]{9}|[A-Z]{2}[0-9]{8})$"));
    static const QRegularExpression passport(QStringLiteral("^[0-9]{8}[A-Za-z]{2}$"));
    static const QRegularExpression mainland(QStringLiteral("^([0-9A-Za-z]{10}|9[0-9]{6})$"));
    // A blank kind is treated like kind 0 here, and in earnerClass as well; the two must agree.
    const QString k = kind.trimmed();
    if (k.isEmpty() || k == u"0")
        return citizen.match(id).hasMatch();
    if (k == u"1" || k == u"8")
        return business.match(id).hasMatch();
    if (k == u"3" || k == u"4")
        return foreigner.match(id).hasMatch();
    if (k == u"7")
        return passport.match(id).hasMatch();
    // A kind named in none of these tests, such as 2, also reaches the final true. buildMediaFile
    // still refuses it, because earnerClass has no class for it.
    if (k == u"5")
        return mainland.match(id).hasMatch();
    return true;   // 6 and 9: nothing is filed, anything given stands
}

// Kinds whose ID number stays blank.
bool idMayBeBlank(const QString &kind) { return kind.trimmed() == u"6" || kind.trimmed() == u"9"; }

} // namespace

// The layouts are built on the first call and live until the program ends, so the returned
// reference stays valid. Any width other than 200 gives the long form, and any kind other than A,
// B or C gives D.
const RecordLayout &recordLayout(QChar kind, int width)
{
    static const RecordLayout a250 = layoutA(250), a200 = layoutA(200), b250 = layoutB(250), b200 = layoutB(200),
                              c250 = layoutC(250), c200 = layoutC(200), d250 = layoutD(250), d200 = layoutD(200);
    const bool w = width == 200;
    switch (kind.unicode()) {
    case 'A': return w ? a200 : a250;
    case 'B': return w ? b200 : b250;
    case 'C': return w ? c200 : c250;
    default: return w ? d200 : d250;
    }
}

MediaSettings MediaSettings::fromRun()
{
    MediaSettings s;
    s.gov = get2mark(10, 3);
    s.companyNo = getmark(253, 8);
    s.businessNo = get2mark(19, 9);
    s.houseNo = get2mark(28, 12);
    // Two stored parts of 20 make up the 40 places the long A record has for boss; the short one
    // has 20.
    s.boss = get2mark(40, 20) + getNmark(u"2", 374, 20);
    s.headOffice = getNmark(u"2", 394, 1) == u"0";
    return s;
}

// An empty result has two meanings, told apart by the error text: a failed read fills it with the
// database's message, a party that does not exist clears it. Callers that pass no error pointer
// cannot tell the two apart.
std::optional<MediaParty> readParty(db::Database &db, const QString &twkno, QString *error)
{
    auto rows = db.selectTable(u"TAXWK", u"taxwkn", {{QStringLiteral("twkno"), QStringLiteral("="), trimmed(twkno)}});
    if (!rows) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    rows->first();
    if (rows->eof()) {
        if (error)
            error->clear();
        return std::nullopt;
    }
    MediaParty p;
    p.twkno = rows->text(u"twkno");
    p.idno = rows->text(u"idno");
    p.name = rows->text(u"twkname");
    p.address = rows->text(u"twkadd");
    p.contact = rows->text(u"contact");
    p.tel = rows->text(u"tel");
    p.email = rows->text(u"email");
    p.listed = rows->value(u"mark1").toBool();
    p.financial = rows->value(u"mark2").toBool();
    p.agentFirm = rows->value(u"mark3").toBool();
    return p;
}

// Gives two characters, the second often a blank, because the D record files them in two separate
// one-place fields. Formats may share a class: 5A, 5B and 52 all give "4 " and so fall into the
// same summary for the same earner class.
QString incomeClass(const QString &fmt)
{
    const QString f = fmt.left(2);
    static const QHash<QString, QString> table{
        {QStringLiteral("9A"), QStringLiteral("21")}, {QStringLiteral("9B"), QStringLiteral("22")},
        {QStringLiteral("50"), QStringLiteral("3 ")}, {QStringLiteral("5A"), QStringLiteral("4 ")},
        {QStringLiteral("5B"), QStringLiteral("4 ")}, {QStringLiteral("52"), QStringLiteral("4 ")},
        {QStringLiteral("51"), QStringLiteral("51")}, {QStringLiteral("53"), QStringLiteral("52")},
        {QStringLiteral("91"), QStringLiteral("8 ")}, {QStringLiteral("93"), QStringLiteral("9 ")},
        {QStringLiteral("92"), QStringLiteral("A ")},
    };
    // "54M" and the like are not "54": the whole stored format must be in the table.
    if (cp950::trimRight(fmt).size() != 2)
        return {};
    // A format missing from the table gives an empty string, which buildMediaFile reports as an
    // error.
    return table.value(f);
}

// The first digit goes into the domestic field of the D record and the second into the individual
// field. Kind 3 gives "21", which together with format 50 makes the class key "213 ". An unknown
// kind gives an empty string.
QString earnerClass(const QString &idmark)
{
    const QString k = idmark.trimmed();
    if (k.isEmpty() || k == u"0")
        return QStringLiteral("11");
    if (k == u"1")
        return QStringLiteral("12");
    if (k == u"3" || k == u"4" || k == u"5" || k == u"7")
        return QStringLiteral("21");
    if (k == u"6" || k == u"8" || k == u"9")
        return QStringLiteral("22");
    return {};
}

// Returns one row for each employee, format and mark of the year, with the amounts added up. The
// employee data is grouped to one row per number before the join, so duplicates in SALES cannot
// double an amount. The outer join keeps lines whose employee is missing, and the found column
// lets buildMediaFile report them.
std::optional<QList<IncomeRow>> readIncomeRows(db::Database &db, const QString &year, QString *error)
{
    const QList<db::Column> cols{numeric("amounta"), numeric("tax"), numeric("tamount"), numeric("retlabor")};
    auto lines = db.query(
        QStringLiteral("SELECT i.salesno, i.amounta, i.tax, i.tamount, i.fmtmark, i.taxidno, i.retlabor, h.fmt, h.tyear, "
                       "s.salesname, s.idno, s.add1, s.idmark, CASE WHEN s.salesno IS NULL THEN 0 ELSE 1 END AS found "
                       "FROM %1 i JOIN %2 h ON h.tradeno = i.tradeno "
                       "LEFT JOIN (SELECT salesno, MIN(salesname) AS salesname, MIN(idno) AS idno, MIN(add1) AS add1, "
                       "MIN(idmark) AS idmark FROM %3 GROUP BY salesno) s ON s.salesno = i.salesno "
                       "WHERE rtrim(h.tyear) = ? ORDER BY h.tradeno, i.salesno")
            .arg(q(u"TAXITEM"), q(u"TAXLT"), q(u"SALES")),
        {cp950::trimRight(year)}, cols);
    if (!lines) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    QList<IncomeRow> rows;
    QHash<QString, int> index;   // employee, format, mark -> row
    for (lines->first(); !lines->eof(); lines->skip()) {
        const QString salesno = trimmed(lines->text(u"salesno"));
        const QString fmt = cp950::trimRight(lines->text(u"fmt"));
        const QString mark = lines->text(u"fmtmark").left(1);
        // The null characters keep the parts apart; without them employee "12" with format "34"
        // and employee "123" with a format starting with "4" could run together.
        const QString key = salesno + QChar(0) + fmt.left(2) + QChar(0) + mark;
        auto it = index.find(key);
        if (it == index.end()) {
            // The texts come from the first line met, which is the one with the lowest statement
            // number. Later lines with the same key add only their amounts.
            IncomeRow r;
            r.salesno = salesno;
            r.fmt = fmt;
            r.mark = mark;
            r.taxidno = lines->text(u"taxidno");
            r.tyear = lines->text(u"tyear");
            r.employeeFound = lines->value(u"found").toInt() == 1;
            r.idno = trimmed(lines->text(u"idno"));
            r.idmark = lines->text(u"idmark");
            r.name = lines->text(u"salesname");
            r.address = lines->text(u"add1");
            // The index keeps a position instead of a pointer because appending can move the rows
            // in memory. The size before the append is the position of the new row.
            it = index.insert(key, int(rows.size()));
            rows << r;
        }
        IncomeRow &r = rows[*it];
        r.amounta += Decimal::fromVariant(lines->value(u"amounta"));
        r.tax += Decimal::fromVariant(lines->value(u"tax"));
        r.tamount += Decimal::fromVariant(lines->value(u"tamount"));
        r.retlabor += Decimal::fromVariant(lines->value(u"retlabor"));
    }
    // This order still shows in the finished file: buildMediaFile sorts by class with a stable
    // sort, so employees stay in number order within each class.
    std::stable_sort(rows.begin(), rows.end(), [](const IncomeRow &a, const IncomeRow &b) {
        if (const int c = cp950::compare(a.salesno, b.salesno))
            return c < 0;
        if (a.fmt.left(2) != b.fmt.left(2))
            return cp950::encode(a.fmt.left(2)) < cp950::encode(b.fmt.left(2));
        return cp950::encode(a.mark) < cp950::encode(b.mark);
    });
    return rows;
}

// Works on its own copy of the rows because it reorders and numbers them, and hands that copy back
// in the result. Problems are collected instead of stopping at the first, so the user sees them
// together. The date comes from the request, not from the clock.
MediaBuild buildMediaFile(const MediaRequest &request, const MediaSettings &settings, QList<IncomeRow> rows)
{
    MediaBuild out;
    // Any width other than 200 becomes 250, in step with recordLayout.
    const int width = request.width == 200 ? 200 : 250;
    const QString year = request.year;
    static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]{0,8}$"));
    if (!fourDigits.match(year).hasMatch())
        out.errors << QStringLiteral("所得年度「%1」須為四位數字").arg(year);
    const QString start = request.startNumber.trimmed();
    if (!digits.match(start).hasMatch())
        out.errors << QStringLiteral("起始編號「%1」須為最多8位數字").arg(start);

    // Settings still at their fresh zeros, and a company number failing its check.
    if (allZeros(settings.companyNo) || trimmed(settings.companyNo).isEmpty())
        out.warnings << QStringLiteral("公司統一編號尚未設定,請至基本計薪設定[05]設定公司統一編號");
    else if (!chkid(u"C", settings.companyNo))
        out.warnings << QStringLiteral("公司統一編號「%1」檢查碼不符").arg(settings.companyNo);
    if (allZeros(settings.gov) || trimmed(settings.gov).isEmpty())
        out.warnings << QStringLiteral("稽徵機關代號尚未設定");
    if (allZeros(settings.businessNo))
        out.warnings << QStringLiteral("營利事業稅籍編號尚未設定");
    if (allZeros(settings.houseNo))
        out.warnings << QStringLiteral("房屋稅籍編號尚未設定");

    // Classes, order, serials.
    for (IncomeRow &r : rows) {
        // The key is either complete with four characters or empty. If one class is unknown, the
        // row gets an error further down and no file is built.
        const QString ic = incomeClass(r.fmt), ec = earnerClass(r.idmark);
        r.classKey = (ec.isEmpty() || ic.isEmpty()) ? QString() : ec + ic;
    }
    // The summary below walks over runs of equal keys, so rows of one class must stand together.
    // The sort has to be stable to keep the employee order from readIncomeRows.
    std::stable_sort(rows.begin(), rows.end(), [](const IncomeRow &a, const IncomeRow &b) {
        return a.classKey.toLatin1() < b.classKey.toLatin1();
    });
    // A blank start number passes the check above and converts to 0, so the first serial is then
    // 00000000.
    const qint64 first = start.toLongLong();
    qint64 serial = first;
    // Numbering must follow the sort; only then does each class cover an unbroken range that the D
    // record can give by its first and last serial.
    for (IncomeRow &r : rows)
        r.serial = serial++;
    // After the loop serial is one past the last number used. One row starting at 99999999 still
    // fits, while a second would need 100000000 and is refused.
    if (!rows.isEmpty() && serial - 1 > 99999999)
        out.errors << QStringLiteral("起始編號%1起共%2筆,流水號超過99999999").arg(first).arg(rows.size());

    const QString y3 = year.mid(1, 3);
    const QString monthDay = request.today.toString(QStringLiteral("MMdd"));
    // Must equal the width of the name field in layoutC for the same form.
    const int nameWidth = width == 200 ? 12 : 40;
    const Decimal cMax = Decimal::fromString(u"9999999999");
    QList<FixedRecord> cRecords;
    for (const IncomeRow &r : rows) {
        const QString who = QStringLiteral("員工編號:") + r.salesno;
        const QString fullName = cp950::trimRight(cp950::left(full(r.name), nameWidth));
        // The chain gives at most one message about the ID number of a row. A missing or badly
        // formed number is an error and stops the file, while a failed check digit is only a
        // warning. Kinds 6 and 9 may be blank, and kinds 3, 4, 5 and 7 are tested for form alone.
        if (r.idno.isEmpty() && !idMayBeBlank(r.idmark))
            out.errors << who + QStringLiteral("無身份證字號");
        else if (!r.idno.isEmpty() && !idShapeOk(r.idno, r.idmark))
            out.errors << who + QStringLiteral(" 身份證字號「%1」與證號別「%2」不符").arg(r.idno, r.idmark.trimmed());
        else if (!r.idno.isEmpty() && (r.idmark.trimmed().isEmpty() || r.idmark.trimmed() == u"0") && !chkid(u"P", r.idno))
            out.warnings << who + QStringLiteral(" 身份證字號「%1」檢查碼不符").arg(r.idno);
        else if (!r.idno.isEmpty() && (r.idmark.trimmed() == u"1" || r.idmark.trimmed() == u"8") && !chkid(u"C", r.idno))
            out.warnings << who + QStringLiteral(" 統一編號「%1」檢查碼不符").arg(r.idno);
        // An employee not found in SALES has no name to file and is reported with the same
        // message.
        if (fullName.trimmed().isEmpty() || !r.employeeFound)
            out.errors << who + QStringLiteral("無員工名稱");
        // The stored texts are tested before they are converted, so the message can name the
        // employee, the field and the characters CP950 lacks.
        for (const auto &[caption, text] : {std::pair{QStringLiteral("員工名稱"), r.name}, {QStringLiteral("戶籍地址"), r.address},
                                            {QStringLiteral("所得人代號"), r.taxidno}, {QStringLiteral("註記"), r.mark}})
            if (!cp950::canEncode(text))
                out.errors << who + QStringLiteral(" %1含有 Big5 無法表示的字:%2").arg(caption, cp950::unencodable(text));
        // An empty key does not say which half is unknown, so both classes are looked up again; a
        // row can get both messages.
        if (r.classKey.isEmpty()) {
            if (incomeClass(r.fmt).isEmpty())
                out.errors << who + QStringLiteral(" 所得格式「%1」不在申報類別內").arg(r.fmt);
            if (earnerClass(r.idmark).isEmpty())
                out.errors << who + QStringLiteral(" 證號別「%1」不在申報類別內").arg(r.idmark.trimmed());
        }
        // The size is tested after rounding, as the field holds whole amounts: 9999999999.4 still
        // fits, while 9999999999.6 becomes 10000000000 and is refused.
        for (const auto &[caption, amount] : {std::pair{QStringLiteral("給付總額"), r.amounta}, {QStringLiteral("扣繳稅額"), r.tax},
                                              {QStringLiteral("給付淨額"), r.tamount}, {QStringLiteral("勞退自提"), r.retlabor}}) {
            if (amount.isNegative())
                out.errors << who + QStringLiteral(" %1為負數:%2").arg(caption, amount.toString(0));
            else if (amount.round(0) > cMax)
                out.errors << who + QStringLiteral(" %1超過10位數:%2").arg(caption, amount.toString(0));
        }
        FixedRecord c;
        c.key = r.salesno;
        // The year fields drop the first of four digits: "0112" gives "112", and the period
        // becomes "1120111212", ten characters as the long form needs. The short form has no
        // period field.
        c.values = {{QStringLiteral("gov"), settings.gov},        {QStringLiteral("serial"), serialText(r.serial)},
                    {QStringLiteral("companyno"), settings.companyNo}, {QStringLiteral("mark"), r.mark},
                    {QStringLiteral("fmt"), r.fmt.left(2)},      {QStringLiteral("idno"), r.idno},
                    {QStringLiteral("idmark"), r.idmark},        {QStringLiteral("amounta"), QVariant::fromValue(r.amounta)},
                    {QStringLiteral("tax"), QVariant::fromValue(r.tax)}, {QStringLiteral("tamount"), QVariant::fromValue(r.tamount)},
                    {QStringLiteral("taxidno"), r.taxidno},      {QStringLiteral("year"), r.tyear.mid(1, 3)},
                    {QStringLiteral("name"), full(r.name)},      {QStringLiteral("address"), full(r.address)},
                    {QStringLiteral("period"), r.tyear.mid(1, 3) + QStringLiteral("01") + r.tyear.mid(1, 3) + QStringLiteral("12")},
                    {QStringLiteral("retlabor"), QVariant::fromValue(r.retlabor)}, {QStringLiteral("monthday"), monthDay}};
        cRecords << c;
    }
    // The rows are stored before the exit on errors, so the caller has them with their classes and
    // serials even when no file is built.
    out.rows = rows;
    if (!out.errors.isEmpty())
        return out;

    QByteArray bytes;
    ProblemList problems;
    // Appends one kind of record to the file, so the order of the calls is the order in the file.
    // An empty list adds nothing. A kind that fails leaves its problems behind and the next kinds
    // are still tried, so one run reports them all.
    auto build = [&](QChar kind, const QList<FixedRecord> &records) {
        if (records.isEmpty())
            return;
        QByteArray part;
        WriteResult result;
        FixedFile file{recordLayout(kind, width), std::nullopt, std::nullopt, false};
        if (buildFixedWidth(file, {}, records, &part, &result)) {
            bytes += part;
            out.records += result.lines;
        } else {
            problems.append(result.problems);
        }
    };
    // One set of values serves both A and B, and each layout takes the names it contains. The
    // agent's ID number is padded to the ten places of the B record, and the agent's contact is
    // converted to full width while the unit's is passed as stored.
    auto party = [&](const MediaParty &p, bool agent) {
        FixedRecord r;
        r.key = p.twkno;
        r.values = {{QStringLiteral("gov"), settings.gov},
                    {QStringLiteral("idno"), agent ? cp950::padRight(p.idno, 10) : p.idno},
                    {QStringLiteral("companyno"), settings.companyNo},
                    {QStringLiteral("name"), full(p.name)},
                    {QStringLiteral("address"), full(p.address)},
                    {QStringLiteral("boss"), settings.boss},
                    {QStringLiteral("contact"), agent ? full(p.contact) : p.contact},
                    {QStringLiteral("tel"), p.tel},
                    {QStringLiteral("email"), p.email},
                    {QStringLiteral("businessno"), settings.businessNo},
                    {QStringLiteral("head"), settings.headOffice ? QStringLiteral("Y") : QStringLiteral("N")},
                    {QStringLiteral("listed"), p.listed ? QStringLiteral("Y") : QStringLiteral("N")},
                    {QStringLiteral("financial"), p.financial ? QStringLiteral("1") : QStringLiteral(" ")},
                    {QStringLiteral("agentfirm"), p.agentFirm ? QStringLiteral("Y") : QStringLiteral("N")}};
        return QList<FixedRecord>{r};
    };
    if (request.unit)
        build(u'A', party(*request.unit, false));
    if (request.agent)
        build(u'B', party(*request.agent, true));
    build(u'C', cRecords);
    if (request.summary) {
        QList<FixedRecord> dRecords;
        const QDate t = request.today;
        // Gives the seven places of the today field: a three-digit era year and then month and
        // day, so era year 113 on 5 March becomes "1130305".
        const QString today = QStringLiteral("%1%2").arg(datetext::eraYear(t.year()), 3, 10, QLatin1Char('0')).arg(t.toString(QStringLiteral("MMdd")));
        // Each pass handles one class, from i up to but not including j, and then jumps to j. The
        // first comparison sets a row against itself, so j moves on by at least one and the loop
        // ends.
        for (qsizetype i = 0; i < rows.size();) {
            qsizetype j = i;
            Decimal amount, tax, self;
            while (j < rows.size() && rows[j].classKey == rows[i].classKey) {
                amount += rows[j].amounta;
                tax += rows[j].tax;
                self += rows[j].retlabor;
                ++j;
            }
            // The key has four characters here, because a row with an empty key has already caused
            // an error and the return above. The character lookups below rely on that.
            const QString k = rows[i].classKey;
            FixedRecord d;
            d.key = k;
            // The serial depends on the key. "113 " starts with 1 and gives ZZ000001, "213 "
            // starts with 2 and gives ZZ000002. The count is j - i, so a run from row 5 up to row
            // 8 counts 3, and its last serial is that of row 7.
            d.values = {{QStringLiteral("gov"), settings.gov},
                        {QStringLiteral("serial"), k.at(2) == u'1' ? QString() : (k.at(0) == u'1' ? QStringLiteral("ZZ000001") : QStringLiteral("ZZ000002"))},
                        {QStringLiteral("companyno"), settings.companyNo},
                        {QStringLiteral("domestic"), k.mid(0, 1)}, {QStringLiteral("individual"), k.mid(1, 1)},
                        {QStringLiteral("class"), k.mid(2, 1)},    {QStringLiteral("kind"), k.mid(3, 1)},
                        {QStringLiteral("count"), QVariant::fromValue(Decimal(int(j - i)))},
                        {QStringLiteral("amounta"), QVariant::fromValue(amount)},
                        {QStringLiteral("tax"), QVariant::fromValue(tax)},
                        {QStringLiteral("businessno"), settings.businessNo},
                        {QStringLiteral("houseno"), settings.houseNo},
                        {QStringLiteral("year"), rows[i].tyear.mid(1, 3)},
                        {QStringLiteral("today"), today},
                        {QStringLiteral("first"), serialText(rows[i].serial)},
                        {QStringLiteral("last"), serialText(rows[j - 1].serial)},
                        {QStringLiteral("retlabor"), QVariant::fromValue(self)},
                        {QStringLiteral("medium"), QString(request.medium)}};
            dRecords << d;
            i = j;
        }
        build(u'D', dRecords);
    }
    for (const Problem &p : problems)
        out.errors << QStringLiteral("%1 %2").arg(p.key, p.text(false));
    // The bytes are handed over only when every part was built. Otherwise the record count is
    // reset too, since parts that succeeded have already been added to it.
    if (out.errors.isEmpty())
        out.bytes = bytes;
    else
        out.records = 0;
    return out;
}

// Lists the errors one to a line, the first directly after the heading. Warnings are not included
// and must be shown separately.
QString mediaErrorText(const MediaBuild &build)
{
    return QStringLiteral("s資料有誤,存檔不成功;") + build.errors.join(u'\n');
}

// Adds .TXT only to a file name without an extension: "report" becomes "report.TXT". A name ending
// in ".112" already counts as having one and stays, and so does a path that ends in a slash or
// backslash.
QString mediaPath(const QString &destination)
{
    const QString d = destination.trimmed();
    const QFileInfo info(d);
    if (info.suffix().isEmpty() && !d.endsWith(u'/') && !d.endsWith(u'\\'))
        return d + QStringLiteral(".TXT");
    return d;
}

// The result ends with a separator on every platform, because defaultMediaDestination appends the
// file name directly. Outside Windows the home folder stands in when there is no documents folder.
QString defaultMediaFolder()
{
#ifdef Q_OS_WIN
    return QStringLiteral("A:\\");
#else
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir::toNativeSeparators(folder + u'/');
#endif
}

// The last three digits of the year become the extension, so "0112" gives a name ending in ".112",
// which mediaPath then leaves unchanged.
QString defaultMediaDestination(const QString &companyNo, const QString &year)
{
    return defaultMediaFolder() + companyNo + u'.' + year.mid(1, 3);
}

// Takes the bytes as they are and does not look at the build's errors. Since buildMediaFile leaves
// the bytes empty after an error, the caller must check for errors before calling this.
bool writeMediaFile(const QString &path, const QByteArray &bytes, Reason *error)
{
    return writeBytesBeside(path, bytes, error);
}

} // namespace qevra::tax
