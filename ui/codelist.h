#pragma once
// Drop-down lists of codes: a blank entry, then "code  name" of every row of
// a code table, each entry's data its code.
//
//   fillCodeList(*deptno, *depts, u"deptno", u"deptname");
//   showCode(*deptno, row.text(u"deptno"));     // a code the list lacks is added
//   QString code = deptno->currentData().toString();
#include <QStringView>

class QComboBox;
class QString;

namespace qevra::db {
class Cursor;
}

namespace qevra::ui {

// The rows end on their first row.
void fillCodeList(QComboBox &list, db::Cursor &rows, QStringView codeField, QStringView nameField);
// Shows the entry of a code, adding one for a code the list lacks, so that a
// stored code is never lost; the blank entry for none.
void showCode(QComboBox &list, const QString &code);

} // namespace qevra::ui
