/*
 * Looks up employees in SALES by ID number or card number and tells the clerk when another
 * employee has the same one. Both lookups go through employeesWith, which shows the read error
 * itself, so its callers hand back nullopt or false without a second message. Numbers are trimmed
 * and upper-cased first, and a blank one passes without reading SALES.
 */
#include "personnel/checks.h"
#include "database/database.h"
#include "runtime/idcheck.h"
#include "runtime/msgbox.h"

#include <QStringList>

namespace qevra::personnel {
namespace {

std::optional<db::Cursor> employeesWith(db::Database &db, const char *field, const QString &value)
{
    std::optional<db::Cursor> c =
        db.selectTable(u"SALES", {}, {{QString::fromLatin1(field), QStringLiteral("="), value}});
    if (!c)
        msgbox(QStringLiteral("S讀取員工資料失敗: ") + db.lastError(),
               QStringLiteral("SThe employees could not be read: ") + db.lastError());
    return c;
}

} // namespace

std::optional<int> checkIdNumber(db::Database &db, const QString &salesno, const QString &idno,
                                 const QString &idmark)
{
    const QString id = idno.trimmed().toUpper();
    if (id.isEmpty())
        return 0;
    int shown = 0;
    const QString kind = idmark.trimmed();
    // A wrong check digit ends the check with 1 before SALES is read, so at most one warning
    // appears per call. Kinds other than blank or "0" go straight to the duplicate lookup.
    if ((kind.isEmpty() || kind == u"0") && !chkid(u"P", id)) {
        msgbox(QStringLiteral("w此身份證號輸入錯誤請重新輸入"),
               QStringLiteral("wThis ID number is wrong; please enter it again"));
        return 1;
    }
    std::optional<db::Cursor> c = employeesWith(db, "idno", id);
    if (!c)
        return std::nullopt;
    c->first();
    if (!c->eof() && c->text(u"salesno").trimmed() != salesno.trimmed()) {
        const QString who = c->text(u"salesno").trimmed() + c->text(u"salesname").trimmed();
        msgbox(QStringLiteral("w此身份證號與員工[") + who + QStringLiteral("]重覆請重新輸入"),
               QStringLiteral("wThis ID number is the same as that of employee [") + who +
                   QStringLiteral("]; please enter it again"));
        ++shown;
    }
    return shown;
}

std::optional<QStringList> cardHolders(db::Database &db, const QString &salesno, const QString &incardno)
{
    const QString card = incardno.trimmed().toUpper();
    if (card.isEmpty())
        return QStringList();
    std::optional<db::Cursor> c = employeesWith(db, "incardno", card);
    if (!c)
        return std::nullopt;
    QStringList holders;
    for (c->first(); !c->eof(); c->skip()) {
        const QString no = c->text(u"salesno").trimmed();
        // The employee's own record matches the card too, so it is skipped; both numbers are
        // trimmed so that padding cannot make them differ.
        if (no != salesno.trimmed())
            holders << no;
    }
    return holders;
}

bool checkCard(db::Database &db, const QString &salesno, const QString &incardno)
{
    const std::optional<QStringList> holders = cardHolders(db, salesno, incardno);
    // An unreadable SALES counts as a refusal, so a card is not accepted unchecked.
    if (!holders)
        return false;
    if (holders->isEmpty())
        return true;
    const QString list = holders->join(u',');
    msgbox(QStringLiteral("S 此卡號已被") + list + QStringLiteral("使用"),
           QStringLiteral("S This card number is used by ") + list);
    return false;
}

} // namespace qevra::personnel
