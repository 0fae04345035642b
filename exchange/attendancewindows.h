#pragma once
// wkdayin "出勤資料匯入處理" over attendanceimport.h, and wkdtran with its
// preview wkdtranf "出勤資料傳輸" over attendancetransfer.h: thin windows.
#include "exchange/attendanceimport.h"
#include "exchange/attendancetransfer.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

#include <QPushButton>
#include <QTableWidget>

#include <functional>

namespace qevra::exchange {

class AttendanceImportWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AttendanceImportWindow(QWidget *parent = nullptr);
    ui::OpKey *kind;                       // 1 TXT, 2 CSV, 3 XLS
    ui::GetKey *file;
    QPushButton *browsebtn, *loadbtn, *samplebtn, *savebtn, *quitbtn;
    QPushButton *scriptbtn;   // the site script, shown with sysinit.set
    QTableWidget *grid;
    std::function<QString()> chooseFile;

    std::vector<QVariantMap> rows() const;
    void setRows(const std::vector<QVariantMap> &rows);
    void loadClick();
    void sampleClick();
    void saveClick();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    AttendanceFileKind fileKind() const;
    QHash<QString, QString> m_names;       // employee names of SALES
};

class AttendanceTransferWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AttendanceTransferWindow(QWidget *parent = nullptr);
    ui::OpKey *datekind;                   // 1 建檔日期, 2 出勤日期
    ui::PChoiceX *created, *days;
    ui::GetKey *source;
    QPushButton *okbtn, *closebtn;
    // The preview's answer: true to commit the (edited) work. Tests replace it.
    std::function<bool(AttendanceTransferWork &)> preview;
    void okClick();

protected:
    void initWindowSet(const OpenArgs &args) override;
};

void registerAttendanceWindows();

} // namespace qevra::exchange
