#pragma once
// Pieces the attendance windows build alike.
//
//   employeeRangeBoxes(this, grid, 0, xbeginno, xendno);
//   lay->addLayout(okButtons(this, okbtn, closebtn, ButtonQuit));
//
//   box = keyQueryForm(*this, {QStringLiteral("計件單號"), QStringLiteral("seekqty"), QStringLiteral("QTITEM"),
//                              QStringLiteral("tradeno"), QStringLiteral("qtitemn")});

#include "ui/stdforms.h"

#include <QString>

class QGridLayout;
class QHBoxLayout;
class QWidget;

namespace qevra::ui {
class BGetKey;
class FGetKey;
class QueryWindow;
class SCmdBtn;
} // namespace qevra::ui

namespace qevra::attendance {

// "員工代號 從 .. 至 .." on a grid row: xbeginno and xendno over SALES.
void employeeRangeBoxes(QWidget *parent, QGridLayout *grid, int row, ui::BGetKey *&from, ui::BGetKey *&to);

// A run over a range of employees (xbeginno, xendno) in a private session
// of its own, in mode 3. Without its data it says so and closes.
class EmployeeRangeRun : public ui::StdForms {
    Q_OBJECT
public:
    using ui::StdForms::StdForms;
    ui::BGetKey *xbeginno = nullptr, *xendno = nullptr;

protected:
    void Load() override;
    // The data opened (false: told and closed), the range at its start values.
    bool openRange();
};

// The OK button and its partner (quit or cancel, which skips the pending checks), right-aligned.
enum SecondButton { ButtonQuit, ButtonCancel };
QHBoxLayout *okButtons(QWidget *parent, ui::SCmdBtn *&ok, ui::SCmdBtn *&second, SecondButton kind);

// A query window over one key: the picker box above OK and cancel. OK hands back
// the typed key, or "NOSHOW" when none is typed.
struct KeyQuery {
    QString caption;
    QString picker;      // pshowform
    QString table;       // pshowselect
    QString key;         // pshowkey
    QString order;       // pshoworder
};
ui::FGetKey *keyQueryForm(ui::QueryWindow &w, const KeyQuery &q);

} // namespace qevra::attendance
