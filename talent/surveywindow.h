#pragma once
// The course-evaluation survey window trck (課程評估意見調查管理系統): a
// survey of TRCK_V with its evaluation lines TRCKITEM_V, over the
// maintenance-window base. Numbers are 14 characters from SEQNO.trckseqno
// (prefix: second-string setting 154; 155 "0" serial, "1" typed). The
// category cell takes category and item text together from seektrckkdct,
// the item cell an item text from seektrckcont; "複製" appends an earlier
// survey's lines and takes its header and footer texts (surveyrules.h);
// every save stamps the header's number, course, department and employee on
// each line.
#include "ui/maintwindow.h"

namespace qevra::ui {
class TextGet;
}

namespace qevra::talent {

class SurveyWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit SurveyWindow(QWidget *parent = nullptr);
    ~SurveyWindow() override;

    ui::GetKey *datadate, *planame, *salesname;
    ui::FGetKey *trplano, *deptno, *salesno;
    ui::TextGet *hrem, *rem;
    ui::SCmdBtn *copybtn;

    // The grid's columns (1-based).
    enum Column { CLine = 1, CCategory, CItem, CGrade, CNote, CRemark };

    // "複製": the lines and texts of the survey gettradeno names.
    void copyEarlier();
    // The "建議心得" button of line `row` (1-based): looktrnote on its note.
    void noteOpened(int row);

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void print() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::FGetKey *code(const QString &caption, const QString &field, const QString &picker, const QString &table,
                      const QString &tag, double top, double left);
    ui::TextGet *memo(const QString &caption, const QString &field, double top, double height);
    bool categoryCell(int row, const QVariant &value);
    void courseLeft();
    void employeeLeft();
    void browse();
    db::Cursor *lines() const;

    QList<std::pair<ui::TextGet *, QString>> m_memos;
    bool m_loading = false;
};

void registerSurveyWindows();

} // namespace qevra::talent
