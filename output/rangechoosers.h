#pragma once
// The key range chooser pchoice_w of the report and batch windows: two key
// boxes with lookup and check. The plain range chooser pchoice_x and the
// output-mode panel pchoice_p are classes of the class library (ui/pchoice.h).
#include "output/rows.h"

#include "ui/controls.h"
#include "ui/keyboxes.h"

#include <QVariant>
#include <QWidget>

namespace qevra::output {

// Smallest (max false) or largest value of a field over all rows; null when
// there are no rows. Dates, numbers and texts (CP950 order) compare by kind.
QVariant columnExtreme(const RowSource &rows, const QString &field, bool max);

// pchoice_w: the caption, the "from" key box, "至" and the "to" key box. The
// boxes are the class library's bgetkey: lookup window pshowform on a
// double-click or F2, and on leaving, the check in pshowselect with
// pexitcond. A right-click on either caption or on the "to" box copies the
// "from" key into the "to" box.
class PChoiceW : public QWidget {
    Q_OBJECT
public:
    explicit PChoiceW(QWidget *parent = nullptr);
    ui::SLabel *Slabel1, *Slabel2;
    ui::BGetKey *xbeginno, *xendno;

    // The key table (pshowselect) in its index order and its key field (pshowkey);
    // `aggregate` is setting 61 == "1" (minimum/maximum by value instead of
    // the first/last row in order). An empty table fills one blank.
    void fill(const RowSource &table, const QString &key, int beginDisp, int endDisp, bool aggregate);
    void copyBeginToEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qevra::output
