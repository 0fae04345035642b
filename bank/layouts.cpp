// The record layouts of the transfer files, field by field as the banks' byte
// tables give them (positions count bytes from 1).
#include "bank/transfer.h"

namespace qevra::bank {

using namespace files;

namespace {

// An empty Reason accepts the value. Outer blanks are dropped before counting, so "A123456789 "
// passes, while nine characters or an empty text fail on the length. Lower case passes too.
Reason tenLettersAndDigits(const QVariant &v)
{
    const QString id = v.toString().trimmed();
    bool ok = id.size() == 10;
    // The 0x80 bound is needed because isLetterOrNumber also accepts Chinese characters and
    // full-width letters, which would break a field counted in bytes.
    for (QChar c : id)
        ok = ok && c.unicode() < 0x80 && c.isLetterOrNumber();
    if (ok)
        return {};
    return {QStringLiteral("身分證號須為 10 位英數字"), QStringLiteral("the ID must be ten letters and digits")};
}

// The employee's account: its first n characters, a blank one or a longer one refused.
FixedField account(int n, int start)
{
    return fw::text(QStringLiteral("account"), n, start).trimmed().required().refuseLongerValues();
}
// The same, right-justified and zero-filled.
FixedField accountZeros(int n, int start) { return account(n, start).right('0'); }
// The check demands ten plain characters and the field is ten bytes wide, so an accepted ID fills
// it exactly.
FixedField id(int start)
{
    return fw::text(QStringLiteral("idno"), 10, start).trimmed().checkedBy(tenLettersAndDigits);
}
// The name has to stay "amount", since wholeTotal and the other totals ask for it, and summed()
// marks the field for adding up. The details of bank2, bank017, bank050 and bank806 write the
// number in another form and so repeat both themselves.
FixedField amount(int n, int start) { return fw::whole(QStringLiteral("amount"), n, start).summed(); }
FixedField text(const char *name, int n, int start) { return fw::text(QString::fromLatin1(name), n, start); }
// UTF-8, not Latin-1 as in text(), because bank7 has a Chinese literal.
FixedField lit(const char *s, int start) { return fw::literal(QString::fromUtf8(s), start); }
FixedField blanks(int n, int start) { return fw::blanks(n, start); }
FixedField date6(int start) { return fw::eraDate6(QStringLiteral("date"), start); }
FixedField date8(int start) { return fw::date8(QStringLiteral("date"), start); }
FixedField wholeTotal(int n, int start) { return fw::total(QStringLiteral("amount"), FieldKind::Whole, n, start); }

// Starts a file with a detail record only; a layout with a header or trailer sets it on the
// result. The fields must cover the record without gap or overlap: each start is the previous
// start plus the previous length, and the last field ends at width. In bank1 the branch starts at
// 77 with 4 bytes and ends at 80.
FixedFile details(const char *name, int width, QList<FixedField> fields)
{
    FixedFile f;
    f.detail = RecordLayout(QString::fromLatin1(name), width, std::move(fields));
    f.dropBlankLines = true;
    return f;
}

// The "00" at 27 is a literal of its own, so it stays out of the summed amount. Widening the
// amount means moving it and every later start.
FixedFile bank1()
{
    return details("bank1", 80, {
        lit("02", 1), account(13, 3), amount(11, 16), lit("00", 27), id(29), blanks(23, 39),
        text("customer", 3, 62), blanks(12, 65), text("branch", 4, 77)});
}

// bankBranch is written twice, at 87 and again at 198 after the employee's account, both times
// from the same value.
FixedFile bank12()
{
    return details("bank12", 405, {
        text("edi", 12, 1), lit("13", 13), blanks(1, 15), date8(16), blanks(35, 24), amount(14, 59),
        text("outAccount", 14, 73), text("bankBranch", 7, 87), text("companyId", 10, 94).trimmed(),
        text("title", 80, 104).squeezed(), account(14, 184), text("bankBranch", 7, 198), id(205),
        text("name", 80, 215).trimmed(), blanks(35, 295), lit("EI", 330), blanks(71, 332), lit("SAL", 403)});
}

// The Chinese literal has four characters but takes eight bytes, 67 to 74, which is why the
// closing blank stands at 75.
FixedFile bank7()
{
    return details("bank7", 75, {
        lit("1797", 1), blanks(10, 5), account(11, 15), id(26), lit("0", 36), amount(13, 37), lit("00", 50),
        text("branch", 3, 52), lit("31", 55), blanks(10, 57), lit("薪資轉帳", 67), blanks(1, 75)});
}

// There is no id field here, nor in bank6 and bank8, so these three layouts do not refuse an
// employee for a malformed ID.
FixedFile bank71()
{
    return details("bank71", 200, {
        lit("61", 1), text("rbankno", 7, 3), fw::fullWidth(QStringLiteral("rbkname"), 30, 10), amount(13, 40),
        lit("00", 53), lit("000", 55), text("hrfee", 2, 58).filledWith('0'), lit("00", 60), lit("000", 62),
        text("erfee", 2, 65).filledWith('0'), lit("00", 67), accountZeros(14, 69),
        fw::fullWidth(QStringLiteral("holder"), 40, 83), fw::fullWidth(QStringLiteral("title"), 40, 123).squeezed(),
        blanks(38, 163)});
}

// The account is filled with zeros to 16 bytes, so one of 14 digits gets two zeros in front. The
// amount goes through fw::cents, with no literal "00" behind it as in bank21.
FixedFile bank2()
{
    return details("bank2", 127, {
        date8(1), text("branch", 4, 9), text("companyId", 10, 13).trimmed(), accountZeros(16, 23),
        id(39), lit("101", 49), fw::cents(QStringLiteral("amount"), 11, 52).summed(), blanks(65, 63)});
}

// The account keeps its own length here: 12 characters fit, and 13 are refused instead of being
// cut.
FixedFile bank21()
{
    return details("bank21", 58, {
        date6(1), text("branch", 4, 7), text("companyId", 10, 11).trimmed(), account(12, 21), id(33),
        lit("101", 43), amount(11, 46), lit("00", 57)});
}

FixedFile bank3()
{
    return details("bank3", 78, {
        text("etitle", 6, 1), date6(7), text("kind", 1, 13), account(14, 14), amount(13, 28), lit("00", 41),
        id(43), lit("****", 53), blanks(22, 57)});
}

// The date closes the record: it starts at 32 and its six bytes end at 37.
FixedFile bank6()
{
    return details("bank6", 37, {
        blanks(1, 1), account(14, 2), text("bank", 3, 16), amount(11, 19), lit("00", 30), date6(32)});
}

// The first byte tells the records apart: "1" header, "2" detail, "3" trailer. The customer, "F",
// branch and date up to byte 17 are the same in all three, so a change there has to be made three
// times.
FixedFile bank4()
{
    FixedFile f = details("bank4", 130, {
        lit("2", 1), text("customer", 3, 2), lit("F", 5), text("branch", 4, 6), date8(10), lit("251", 18),
        blanks(6, 21), account(14, 27), amount(12, 41), lit("0099", 53), blanks(20, 57), id(77), blanks(20, 87),
        lit("N", 107), blanks(23, 108)});
    // The "2" at 18 and the "51" that opens the next literal together give the same "251" as in
    // the other two records.
    f.header = RecordLayout(QStringLiteral("bank4 header"), 130, {
        lit("1", 1), text("customer", 3, 2), lit("F", 5), text("branch", 4, 6), date8(10), lit("2", 18),
        lit("51CUST  1", 19), text("companyId", 8, 28), blanks(2, 36), text("outAccount", 14, 38), blanks(79, 52)});
    // The total has 14 bytes against 12 for a single amount, which leaves room for the sum of many
    // lines.
    f.trailer = RecordLayout(QStringLiteral("bank4 trailer"), 130, {
        lit("3", 1), text("customer", 3, 2), lit("F", 5), text("branch", 4, 6), date8(10), lit("251", 18),
        blanks(6, 21), wholeTotal(14, 27), lit("00", 41), fw::count(10, 43), blanks(78, 53)});
    return f;
}

// Customer has four bytes here, in place of bank4's three and an "F", so the branch still starts
// at 6. The date is the six-byte one and stands after the "251", at 21.
FixedFile bank4_98()
{
    FixedFile f = details("bank4_98", 120, {
        lit("2", 1), text("customer", 4, 2), text("branch", 4, 6), lit("CCB", 10), blanks(5, 13), lit("251", 18),
        date6(21), account(14, 27), amount(12, 41), lit("00", 53), blanks(8, 55), lit("99", 63), blanks(20, 65),
        id(85), text("name", 26, 95)});
    // The header takes bytes 10 to 12 from the bank value, where the detail and the trailer have a
    // literal.
    f.header = RecordLayout(QStringLiteral("bank4_98 header"), 120, {
        lit("1", 1), text("customer", 4, 2), text("branch", 4, 6), text("bank", 3, 10), blanks(5, 13),
        lit("251", 18), date6(21), lit("1", 27), blanks(93, 28)});
    f.trailer = RecordLayout(QStringLiteral("bank4_98 trailer"), 120, {
        lit("3", 1), text("customer", 4, 2), text("branch", 4, 6), lit("CCB", 10), blanks(5, 13), lit("251", 18),
        date6(21), wholeTotal(14, 27), lit("00", 41), fw::count(10, 43), blanks(68, 53)});
    return f;
}

// postno and paccount go through text(), so the rules of account(), which refuse a blank or a
// longer value, are not set on them.
FixedFile bank5()
{
    return details("bank5", 80, {
        text("card", 3, 1), text("branch", 7, 4), blanks(6, 11), text("giro", 8, 17),
        fw::eraDate7(QStringLiteral("date"), 25), text("postno", 7, 32), text("paccount", 7, 39), id(46),
        amount(8, 56), lit("00", 64), blanks(15, 66)});
}

FixedFile bank8()
{
    FixedFile f = details("bank8", 54, {
        lit("C", 1), text("customer", 7, 2), lit("00000", 9), account(12, 14), lit("000000", 26), amount(11, 32),
        lit("00", 43), blanks(10, 45)});
    // The header follows the detail's columns: the date stands at 26 in place of the six zeros,
    // and the total at 32 in place of the amount.
    f.header = RecordLayout(QStringLiteral("bank8 header"), 54, {
        lit("D", 1), text("customer", 7, 2), lit("00000", 9), blanks(12, 14), date6(26), wholeTotal(11, 32),
        lit("00", 43), blanks(10, 45)});
    return f;
}

// One layout serves bank9 and bank91. The flag changes the detail's name and the codes, "101" to
// "103" in the detail and "001" to "003" in the header; the header's name is the same for both.
FixedFile bank9(bool allowance)
{
    FixedFile f = details(allowance ? "bank91" : "bank9", 80, {
        date6(1), text("branch", 4, 7), text("taxNo", 10, 11), account(13, 21), id(34),
        lit(allowance ? "103" : "101", 44), amount(13, 47), blanks(21, 60)});
    f.header = RecordLayout(QStringLiteral("bank9 header"), 80, {
        date6(1), text("branch", 4, 7), text("taxNo", 10, 11), text("outAccount", 13, 21), text("companyId", 10, 34),
        lit(allowance ? "003" : "001", 44), wholeTotal(13, 47), blanks(21, 60)});
    return f;
}

FixedFile bank017()
{
    // The 26 bytes that open all three records: 1 + 8 + 8 + 3 + 6. The blanks inside the "017
    // " literal are part of its eight bytes, and the fields added after head start at 27.
    const auto head = [](const char *area) {
        return QList<FixedField>{lit(area, 1), text("branch", 8, 2).trimmed(), lit("017     ", 10), lit("201", 18),
                                 date6(21)};
    };
    FixedFile f = details("bank017", 120, head("2") + QList<FixedField>{
        accountZeros(14, 27), fw::cents(QStringLiteral("amount"), 14, 41).summed(), text("companyId", 8, 55).trimmed(),
        lit("99", 63), lit("*C201", 65), blanks(15, 70), id(85), text("holder", 26, 95)});
    f.header = RecordLayout(QStringLiteral("bank017 area 1"), 120,
                            head("1") + QList<FixedField>{lit("1", 27), lit("01", 28), blanks(91, 30)});
    // The total is of kind Cents, to match the fw::cents amounts it adds up.
    f.trailer = RecordLayout(QStringLiteral("bank017 area 3"), 120, head("3") + QList<FixedField>{
        fw::total(QStringLiteral("amount"), FieldKind::Cents, 16, 27), fw::count(10, 43), fw::zeros(16, 53),
        fw::zeros(10, 69), blanks(42, 79)});
    return f;
}

FixedFile bank050()
{
    FixedFile f = details("bank050", 128, {
        blanks(1, 1), account(13, 2), fw::point(QStringLiteral("amount"), 9, 1, ' ', 15).summed(), blanks(20, 24),
        id(44), blanks(4, 54), blanks(52, 58), lit("..", 110), blanks(17, 112)});
    // Undoes what details() sets; this is the one layout here that keeps blank lines.
    f.dropBlankLines = false;
    // Count and total stand in the header, ahead of the lines they sum up, and there is no
    // trailer.
    f.header = RecordLayout(QStringLiteral("bank050 header"), 128, {
        lit("*", 1), date6(2), fw::count(9, 8), wholeTotal(9, 17), blanks(103, 26)});
    return f;
}

FixedFile bank806()
{
    // position is a whole number but not summed, so it has no part in the totals.
    FixedFile f = details("bank806", 49, {
        fw::whole(QStringLiteral("position"), 5, 1), text("customer", 5, 6), date6(11), account(15, 17),
        lit("071", 32), lit("1", 35), fw::point(QStringLiteral("amount"), 14, 2, '0', 36).summed()});
    // fw::total takes the start before the decimals and the fill, while fw::point takes it last.
    // Both stand for 14 bytes from 36 with two decimals and '0' as fill, and should be changed
    // together.
    f.trailer = RecordLayout(QStringLiteral("bank806 trailer"), 49, {
        blanks(5, 1), fw::count(5, 6), lit("999999", 11), blanks(19, 17),
        fw::total(QStringLiteral("amount"), FieldKind::Point, 14, 36, 2, '0')});
    return f;
}

} // namespace

// There is no default case, so a compiler that checks enum switches can point out a new Writer
// without a layout. A value outside the enum gives an empty FixedFile.
FixedFile transferLayout(Writer w)
{
    switch (w) {
    case Writer::bank1: return bank1();
    case Writer::bank12: return bank12();
    case Writer::bank7: return bank7();
    case Writer::bank71: return bank71();
    case Writer::bank2: return bank2();
    case Writer::bank21: return bank21();
    case Writer::bank3: return bank3();
    case Writer::bank6: return bank6();
    case Writer::bank4: return bank4();
    case Writer::bank4_98: return bank4_98();
    case Writer::bank5: return bank5();
    case Writer::bank8: return bank8();
    case Writer::bank9: return bank9(false);
    case Writer::bank91: return bank9(true);
    case Writer::bank017: return bank017();
    case Writer::bank050: return bank050();
    case Writer::bank806: return bank806();
    }
    return {};
}

} // namespace qevra::bank
