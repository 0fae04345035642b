/*
 * Turns a footer flag and code into three printable lines. The flag is tested first, so the table
 * is read only when it is "1", and the result carries its own error state instead of showing a
 * message.
 */
#include "admin/footers.h"

#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"

namespace qevra::admin {

QVariantHash FooterLines::values() const
{
    return {{QStringLiteral("lnLine_1"), lnLine_1},
            {QStringLiteral("lnLine_2"), lnLine_2},
            {QStringLiteral("lnLine_3"), lnLine_3}};
}

FooterLines readFooter(db::Database &db, int flagPosition)
{
    // Position 162 reads the flag there and the code from 163 and 164.
    return readFooter(db, get2mark(flagPosition, 1), get2mark(flagPosition + 1, 2));
}

FooterLines readFooter(db::Database &db, QStringView flag, QStringView code)
{
    FooterLines f;
    if (flag != u"1")
        return f;
    // Codes are stored without trailing blanks: "A " finds "A".
    const QString key = cp950::trimRight(code);
    auto rows = db.selectTable(u"SASIG", u"sign", {{QStringLiteral("signo"), QStringLiteral("="), key}});
    if (!rows) {
        f.ok = false;
        f.error = db.lastError();
        return f;
    }
    // ok stays true here: a code without a row is not an error.
    if (rows->rowCount() == 0)
        return f;
    rows->first();
    f.lnLine_1 = rows->text(u"line_1");
    f.lnLine_2 = rows->text(u"line_2");
    f.lnLine_3 = rows->text(u"line_3");
    return f;
}

} // namespace qevra::admin
