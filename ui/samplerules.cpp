/*
 * Checks the header of two kinds of master/detail record and readies their lines for writing. Each
 * check shows a message and returns false at the first bad field. Both prepare methods share one
 * helper, differing only in the field that marks a line as filled in and the header fields copied
 * down.
 */
#include "ui/samplerules.h"

#include "database/cursor.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/xbrowse.h"


namespace qevra::ui {

void prepareLines(const db::Cursor &header, db::Cursor &lines, const QString &keyField, const QStringList &stamped)
{
    lines.first();
    while (!lines.eof()) {
        // No skip follows markDeleted: the loop relies on it to make the next line current, and
        // skipping too would leave a line unchecked.
        if (lines.text(keyField).trimmed().isEmpty())
            lines.markDeleted();
        else
            lines.skip(1);
    }
    // Runs after the removal, so only lines that stay receive the header's values.
    for (lines.first(); !lines.eof(); lines.skip(1))
        for (const QString &f : stamped)
            lines.setValue(f, header.value(f));
    XBrowse::renumber(lines);
    lines.first();
}

bool OrgChartRules::check(const db::Cursor &header)
{
    if (header.text(u"orgno").trimmed().isEmpty()) {
        msgbox(QStringLiteral("S組織代號不可空白"), QStringLiteral("SThe organisation number may not be blank"));
        return false;
    }
    return true;
}

void OrgChartRules::prepare(const db::Cursor &header, db::Cursor &lines)
{
    prepareLines(header, lines, QStringLiteral("deptno"), {QStringLiteral("orgno"), QStringLiteral("datadate")});
}

bool InsuranceSlipRules::check(const db::Cursor &header)
{
    if (header.text(u"salesno").trimmed().isEmpty()) {
        msgbox(QStringLiteral("S員工編號不可空白"), QStringLiteral("SThe employee number may not be blank"));
        return false;
    }
    // Year and month are parsed only to test validity; the values are discarded.
    int year = 0, month = 0;
    if (!datetext::parseMonthKey(header.text(u"pmonth").trimmed(), run().dateMode(), &year, &month)) {
        msgbox(QStringLiteral("S月份錯誤,請重新輸入"), QStringLiteral("SThe month is not valid, please enter it again"));
        return false;
    }
    return true;
}

void InsuranceSlipRules::prepare(const db::Cursor &header, db::Cursor &lines)
{
    prepareLines(header, lines, QStringLiteral("famname"),
                 {QStringLiteral("tradeno"), QStringLiteral("salesno"), QStringLiteral("pmonth")});
}

} // namespace qevra::ui
