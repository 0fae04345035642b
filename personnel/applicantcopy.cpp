/*
 * Copies an applicant's record into the buffers of an employee: the listed header fields one by
 * one, then four pages of lines, each replaced as a whole. It changes only the cursors it is given
 * and saves nothing itself. applicantCopyAsks is a separate test on the employment page and is not
 * called by the copy.
 */
#include "personnel/applicantcopy.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/tabledef.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"

#include <optional>

namespace qevra::personnel {

const QStringList &applicantFields()
{
    // Each piece ends in a blank because the literals are joined before the split; without it two
    // names would run together.
    static const QStringList f = QStringLiteral(
        "salesname birthdate idno sex marr edu schoolname spec1 spec2 spec3 add1 add2 email tel fax mobtel bbcall "
        "attention relatn tel_att deptno posin tallh wegt bloodtype bornl cur1 cur2 paspotno1 paspotno2 r1 r2 atype "
        "adate akind drvidbic drvidcar otherdrvid langche langtai langhawa langeng langjap langoth hobby1 hobby2 "
        "hobby3 remark").split(u' ');
    return f;
}

// True when the first employment line has a line_no other than zero. The cursor is put back on its
// row afterwards.
bool applicantCopyAsks(db::Cursor &employment)
{
    if (employment.rowCount() == 0)
        return false;
    const int at = employment.position();
    employment.first();
    const bool asks = !employment.eof() && !Decimal::fromVariant(employment.value(u"line_no")).isZero();
    employment.goTo(at);
    return asks;
}

namespace {

void replaceLines(db::Cursor &page, db::Cursor &from)
{
    // No skip here: the loop counts on markDeleted to bring up the next row.
    for (page.first(); !page.eof();)
        page.markDeleted();
    for (from.first(); !from.eof(); from.skip()) {
        page.appendBlank();
        for (int i = 0; i < from.fieldCount(); ++i) {
            const QString name = from.columns().at(i).name;
            // The keys of the applicant's line are not carried over, nor are columns the page
            // lacks.
            if (name == u"tradeno" || name == u"salesno" || page.columnIndex(name) < 0)
                continue;
            page.setValue(name, from.value(i));
        }
    }
    page.first();
}

} // namespace

bool copyApplicant(db::Database &db, const QString &tradeno, const EmployeeBuffers &to, QString *error)
{
    const QString key = cp950::trimRight(tradeno);
    const db::Condition byNumber{QStringLiteral("tradeno"), QStringLiteral("="), key};
    // All five tables are read before the first write, so a failed read leaves every buffer
    // unchanged.
    auto head = db.selectTable(u"INTVIEW", {}, {byNumber});
    auto com = db.selectTable(u"INTCOM", {}, {byNumber});
    auto fam = db.selectTable(u"INTFAM", {}, {byNumber});
    auto tran = db.selectTable(u"INTRAN", {}, {byNumber});
    auto doc = db.selectTable(u"INTDOC", {}, {byNumber});
    if (!head || !com || !fam || !tran || !doc) {
        if (error)
            *error = db.lastError();
        return false;
    }
    db::Cursor &e = *to.employee;
    head->first();
    const bool found = !head->eof();
    for (const QString &f : applicantFields()) {
        const int col = e.columnIndex(f);
        if (col < 0)
            continue;
        // For an unknown number the fields are emptied, and the result is still true.
        const int src = found ? head->columnIndex(f) : -1;
        e.setValue(f, src >= 0 ? head->value(src) : db::emptyValue(e.columns().at(col)));
    }
    replaceLines(*to.employment, *com);
    replaceLines(*to.family, *fam);
    replaceLines(*to.training, *tran);
    replaceLines(*to.documents, *doc);
    return true;
}

} // namespace qevra::personnel
