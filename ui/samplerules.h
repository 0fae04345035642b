#pragma once
// The rules of the sample maintenance windows, without widgets: the checks
// before a save (a refusal shows its message) and the preparation of the
// lines. Windows call them with their record set's cursors; tests call them
// with cursors of their own.
#include <QString>
#include <QStringList>

namespace qevra::db {
class Cursor;
}

namespace qevra::ui {

// The line preparation most master/detail windows share: lines whose
// `keyField` is blank go, the header's `stamped` fields are copied into every
// line, and line_no (else no) runs 1, 2, 3 ... in the lines' order. The lines
// end on their first row.
void prepareLines(const db::Cursor &header, db::Cursor &lines, const QString &keyField, const QStringList &stamped);

// The organisation chart (DEPTORG with its DORGITEM department lines).
struct OrgChartRules {
    // "組織代號不可空白" when the key is blank.
    static bool check(const db::Cursor &header);
    // Lines without a department go; orgno and datadate stamped; renumbered.
    static void prepare(const db::Cursor &header, db::Cursor &lines);
};

// The monthly insurance slip (HLT with its HLTITEM family lines): numbered
// from the counter hltseqno, for one employee and one month.
struct InsuranceSlipRules {
    // The employee is required and the month must be one in the run's date mode.
    static bool check(const db::Cursor &header);
    // Lines without a name go; tradeno, salesno and pmonth stamped; renumbered.
    static void prepare(const db::Cursor &header, db::Cursor &lines);
};

} // namespace qevra::ui
