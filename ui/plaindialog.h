#pragma once
// A small dialog of its own boxes (a copy, a range to fill, a detail): centred,
// with no key box, pointer or command bar; the window lays out the rest.
//
//   QVBoxLayout *lay = ui::plainDialog(this);
//   auto *form = new QFormLayout;
//   lay->addLayout(form);
//   form->addRow(QStringLiteral("員工代號 從"), ui::rangePair(this, from, to));
#include <QString>

#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace qevra::ui {

class StdForms;

// The dialog's settings and its column layout.
QVBoxLayout *plainDialog(StdForms *w);

// A plain line box of the given object name.
QLineEdit *namedLine(QWidget *parent, const QString &name);
// Two boxes side by side with "至" between them.
QWidget *rangePair(QWidget *parent, QWidget *from, QWidget *to);
// The 確定/取消 row, right-aligned at the foot of `column`, of a dialog that
// answers through pkeyvalue: OK gives `answer` (with `checked`, once the
// boxes' pending checks pass), Cancel skips the checks and gives the blank
// answer; either closes the dialog.
void answerButtons(StdForms *w, QVBoxLayout *column, QPushButton *&ok, QPushButton *&cancel,
                   std::function<QString()> answer, bool checked, const QString &okName = QStringLiteral("okbtn"),
                   const QString &cancelName = QStringLiteral("cancelbtn"));
// The same row of the window's own buttons: Cancel as above, OK does what
// the window connects.
void answerRow(StdForms *w, QVBoxLayout *column, QPushButton *ok, QPushButton *cancel);

} // namespace qevra::ui
