#pragma once
// The mailing labels: plabelc (員工資料郵寄標籤列印) reads the employees,
// lets the user set each one's count in plabbroc (員工資料標籤列印), then
// prints the labels from lplabelt or lplabelc itself, without the report
// driver: print goes to the current printer without a dialog, preview shows
// them, convert prints nothing. Layouts in personnel/rpt/.
#include "database/cursor.h"
#include "database/cursormodel.h"
#include "output/reportwindow.h"
#include "personnel/labels.h"

#include <QDialog>
#include <QTableView>
#include <memory>

namespace qevra::personnel {

// plabbroc: the work table in a grid, every column editable, with insert,
// delete and copy-row buttons. OK or the title bar's close go on; cancel
// sets the caller's mark to "2".
class LabelListDialog : public QDialog {
    Q_OBJECT
public:
    LabelListDialog(db::Cursor *list, QString *cOkmark, QWidget *parent = nullptr);
    QTableView *grid() const { return m_grid; }
    void insertRow();
    void deleteRow();
    void copyRow();
    void cancel();

private:
    db::Cursor *m_list;
    QString *m_mark;
    QTableView *m_grid;
    std::unique_ptr<db::CursorModel> m_model;
    QList<int> m_columns;   // cursor columns shown, in grid order
};

class LabelWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit LabelWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~LabelWindow() override;
    // Opens plabbroc over the list and waits; tests replace it.
    std::function<void(LabelListDialog &)> showList = [](LabelListDialog &d) { d.exec(); };
    // The label rows of the last run (tests).
    int lastLabelCount() const { return m_lastLabels; }
    QString cOkmark;

protected:
    void Load() override;

private:
    void runLabels(int lnPrint);
    std::unique_ptr<output::ReportDriver> m_ownDriver;
    int m_lastLabels = -1;
};

void registerLabelWindows();

} // namespace qevra::personnel
