#pragma once
// The talent pool window intview (人才基本資料建立系統): a talent of
// INTVIEW_V with its four kinds of lines on eight pages, over the
// maintenance-window base. Numbers come from SEQNO.intvseqno (prefix:
// setting 267; 268 "0" serial, "1" typed); a serial number a talent already
// holds is skipped, a typed blank one is refused. The save drops the lines
// numbered 0 and stamps the rest with the number and creation date.
//
// Every box is named after its field (findChild<QWidget *>("edu")).
#include "personnel/recordboxes.h"
#include "ui/maintwindow.h"

#include <QList>

#include <optional>

class QLabel;

namespace qevra::ui {
class GetImage;
class StdPage;
class TextGet;
} // namespace qevra::ui

namespace qevra::talent {

class TalentWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit TalentWindow(QWidget *parent = nullptr);
    ~TalentWindow() override;

    ui::StdPage *pages;
    ui::GetKey *salesname, *datadate;
    ui::GetImage *photo;
    QPushButton *address1Button, *address2Button;
    ui::XBrowse *employment, *family, *training, *documents;
    ui::TextGet *remark;

    // The clerk's actions (buttons and cells call them).
    void photoClicked();
    void attachmentChosen(int line);         // the "附件檔名" cell's double-click
    void attachmentViewed(int line);         // the "瀏灠" cell
    void departmentLeft();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void query() override;
    void print() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::GetKey *dateBox(QWidget *page, const QString &caption, const QString &field, double top, double left,
                        bool todayOnEntry);
    void buildPage1(QWidget *p);
    void buildPage2(QWidget *p);
    void buildPage6(QWidget *p);
    void buildGrids();
    void loadExtras();
    void showPhoto();
    std::optional<QString> choosePicture(int width);
    void setButtons(bool entry);
    void browse();

    personnel::RecordBoxes m_boxes{*this, QStringLiteral("INTVIEW")};
    QLabel *m_deptName = nullptr;
};

// getint (人才資料輸入視窗): one talent number; confirm gives it padded to
// ten characters (ten blanks when blank), cancel an empty text.
class TalentNumberWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TalentNumberWindow(QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    ui::SCmdBtn *okbtn, *cancelbtn;
};

void registerTalentWindows();

} // namespace qevra::talent
