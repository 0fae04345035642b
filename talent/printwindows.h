#pragma once
// The prints of one talent (pintview, rpintview) and one appraisal
// (pchecker, rpchkerf): the caller's current record copied into the
// layout's named values with its codes as words, printed over a one-row
// copy of that record so that the caller's view stays where it was.
#include "output/reportwindow.h"

#include <QHash>
#include <QPointer>

namespace qevra::db {
class Cursor;
}

namespace qevra::talent {

// The talent values of the current row of `talent`; `deptName` as found in
// DEPT (20 blanks when not there).
QVariantHash talentPrintValues(const db::Cursor &talent, const QString &deptName);

// The appraisal values of the current row of `appraisal` and the numbered
// sets of its five pages in the order general, work, attendance, rewards,
// overall (a missing page counts as empty); each page gives at least six
// sets. `itemNames`: chkitemno -> chkname of CHKITEM.
QVariantHash appraisalPrintValues(const db::Cursor &appraisal, const QString &salesName,
                                  const QList<const db::Cursor *> &pages,
                                  const QHash<QString, QString> &itemNames);

class RecordPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    enum class Kind { Talent, Appraisal };
    RecordPrintWindow(Kind kind, ui::StdForms *caller, const QString &key, QWidget *parent = nullptr);

private:
    output::ReportPlan plan() const;
    Kind m_kind;
};

// The driver the two windows print through (tests replace it).
std::function<output::ReportDriver *()> &recordPrintDriver();

void registerPrintWindows();

} // namespace qevra::talent
