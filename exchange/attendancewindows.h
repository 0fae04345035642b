#pragma once
// wkdayin "出勤資料匯入處理" over attendanceimport.h, and wkdtran with its
// preview wkdtranf "出勤資料傳輸" over attendancetransfer.h: thin windows.
#include "exchange/attendanceimport.h"
#include "exchange/attendancetransfer.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QPushButton>

#include <functional>
#include <memory>

namespace qevra::exchange {

class AttendanceImportWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AttendanceImportWindow(QWidget *parent = nullptr);
    ~AttendanceImportWindow() override;
    ui::OpKey *kind;                       // 1 TXT, 2 CSV, 3 XLS
    ui::GetKey *file;
    QPushButton *browsebtn, *loadbtn, *samplebtn, *savebtn, *quitbtn;
    QPushButton *scriptbtn;   // the site script, shown with sysinit.set
    // The rows to import: the file's, spooled (attendancerows.h), drawn as
    // they are shown; column 3 the name SALES holds, the only one read-only.
    ui::XBrowse *grid;
    std::function<QString()> chooseFile;

    void loadClick();
    void sampleClick();
    void saveClick();

protected:
    void Load() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    class Rows;
    AttendanceFileKind fileKind() const;
    std::unique_ptr<Rows> m_rows;
    int m_dayDecimals = 0;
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
