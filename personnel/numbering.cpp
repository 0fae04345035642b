/*
 * Builds employee numbers from the counter SEQNO.salesseqno and tests them against SALES. The
 * preview and the draw ask getbotno2 for a number and pass over those an employee holds; the
 * preview counts on by itself, while the draw asks the counter again. An empty optional means no
 * answer, so callers must test it before using the value.
 */
#include "personnel/numbering.h"
#include "database/database.h"
#include "database/docno.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"

namespace qevra::personnel {

NumberingSettings NumberingSettings::fromRun()
{
    NumberingSettings s;
    // Only "0" switches to serial numbers; any other mark means typed ones.
    s.serial = getNmark(u"3", 8, 1) == u"0";
    s.prefix = getNmark(u"3", 9, 1);
    s.lengthText = getNmark(u"3", 10, 1);
    return s;
}

std::optional<int> NumberingSettings::length() const
{
    // Exactly one character from 1 to 9 passes: "6" gives 6, while "0", "06" and an empty text
    // give nullopt.
    if (lengthText.size() != 1 || lengthText[0] < u'1' || lengthText[0] > u'9')
        return std::nullopt;
    return lengthText[0].unicode() - u'0';
}

bool checkNumberingLength(const NumberingSettings &settings)
{
    if (!settings.serial || settings.length())
        return true;
    msgbox(QStringLiteral("S 員工代號流水號長度設定有誤，請確認。"),
           QStringLiteral("S The serial length of employee numbers is set wrongly; please check it."));
    return false;
}

std::optional<bool> numberTaken(db::Database &db, const QString &salesno)
{
    const std::optional<db::Cursor> c =
        db.selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
    if (!c)
        return std::nullopt;
    return c->rowCount() > 0;
}

std::optional<QString> previewNumber(db::Database &db, const NumberingSettings &settings)
{
    const std::optional<int> n = settings.length();
    if (!n)
        return std::nullopt;
    std::optional<QString> next = db::getbotno2(db, u"SEQNO", u"salesseqno", settings.prefix, u"0", {}, *n);
    if (!next)
        return std::nullopt;
    // Numbers already held are passed over as the draw will pass over them.
    const QString prefix = next->left(1);
    // The first character stays as text and the rest is counted: with length 5, A00012 splits into
    // A and 12, and the next candidate is A00013.
    qint64 k = next->mid(1).toLongLong();
    for (;;) {
        const QString candidate = prefix + QString::number(k).rightJustified(*n, u'0');
        // Padding never shortens, so past the last number the text grows: with length 2, 99 is
        // followed by 100, and four characters exceed the three allowed.
        if (candidate.size() > *n + 1)
            return std::nullopt;
        const std::optional<bool> taken = numberTaken(db, candidate);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return candidate;
        ++k;
    }
}

std::optional<QString> drawNumber(db::Database &db, const NumberingSettings &settings)
{
    const std::optional<int> n = settings.length();
    if (!n) {
        checkNumberingLength(settings);
        return std::nullopt;
    }
    for (;;) {
        // Each turn takes a fresh number from the counter, so a held one is left behind for good.
        std::optional<QString> no = db::getbotno2(db, u"SEQNO", u"salesseqno", settings.prefix, u"1", {}, *n);
        if (!no)
            return std::nullopt; // full counter: getbotno2 said so
        const std::optional<bool> taken = numberTaken(db, *no);
        if (!taken)
            return std::nullopt;
        if (!*taken)
            return no;
    }
}

bool checkTypedNumber(db::Database &db, const QString &salesno)
{
    if (salesno.trimmed().isEmpty())
        return true;
    // The test uses the trimmed, upper-case form, so " a001 " is looked up as A001.
    const std::optional<bool> taken = numberTaken(db, salesno.trimmed().toUpper());
    // A failed read refuses the number just as a held one does.
    if (taken && !*taken)
        return true;
    if (!taken)
        msgbox(QStringLiteral("S讀取員工資料失敗: ") + db.lastError(),
               QStringLiteral("SThe employees could not be read: ") + db.lastError());
    else
        msgbox(QStringLiteral("S此編號已存在檔內"), QStringLiteral("SThis number already exists within the file"));
    return false;
}

namespace {
QString picture(int width, QStringView decimals)
{
    const int d = decimals.size() == 1 && decimals[0].isDigit() ? decimals[0].unicode() - u'0' : 0;
    if (d == 0)
        return QString(width, u'9');
    // The point counts towards the width: 14 with 2 decimals gives 11 nines, the point and 2
    // nines.
    return QString(width - d - 1, u'9') + u'.' + QString(d, u'9');
}
} // namespace

QString cDaypic(QStringView dayDecimals) { return picture(10, dayDecimals); }
QString cAmopic(QStringView amountDecimals) { return picture(14, amountDecimals); }

} // namespace qevra::personnel
