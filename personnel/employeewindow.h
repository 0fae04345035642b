#pragma once
// The employee window `sales` (員工資料建立系統): the employee record and its
// five kinds of lines on nine pages, over the maintenance-window base. The
// rules it calls are the employee rules of this folder (numbering, checks,
// seniority, insured amounts, the standing-item pricer and page, the save
// preparation, the verification code, pictures, the applicant copy); the
// window holds only what the clerk sees.
//
// Every box is named after its field (findChild<QWidget *>("salaryb")).
// The save prepares and writes inside one transaction: the checks, the
// number drawn, the lines dropped and stamped, then the record and its five
// item views; a failure keeps the record and its lines as typed.
#include "personnel/itempricer.h"
#include "personnel/payrules.h"
#include "personnel/recordboxes.h"
#include "ui/maintwindow.h"

#include <functional>
#include <memory>
#include <optional>

class QLabel;

namespace qevra::ui {
class ChkBox;
class Combo;
class OpKey;
class StdPage;
class TextGet;
} // namespace qevra::ui

namespace qevra::personnel {

class EmployeeWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit EmployeeWindow(QWidget *parent = nullptr);
    ~EmployeeWindow() override;

    ui::StdPage *pages;
    ui::GetKey *salesname, *datadate;
    ui::ChkBox *leftmark;
    QPushButton *talentButton, *dateCalendar;
    // Page 1.
    ui::GetKey *idno, *idmark, *incardno, *people1, *people2, *fam, *startdate, *leftdate, *password, *photopath;
    QLabel *photo;
    QPushButton *photoButton, *address1Button, *address2Button;
    // Page 2.
    ui::GetKey *salaryb, *laboinsu, *healinsu, *retlabor, *tduring, *tyear, *tmonth, *seniorityYears,
        *seniorityMonths, *spday, *spdayHours, *spdaydue;
    // Page 3: the standing items.
    ui::XBrowse *items;
    QPushButton *structureButton;
    // Pages 5, 6, 7 and 9.
    ui::XBrowse *employment, *family, *training, *documents;
    // Page 8.
    ui::TextGet *remark;
    ui::GetKey *other1, *other2;
    QLabel *lateLabel, *earlyLabel;
    QPushButton *recountButton;

    // The pay data as the boxes hold it now (not as last saved).
    PayData payData() const;
    // The clerk's actions (the buttons and boxes call them).
    void structureClicked();
    void recountClicked();
    void talentClicked();
    void basePayLeft();
    // A chosen picture file for the photograph (copied into jpg).
    void photoChosen(const QString &file);
    // The file chooser of pictures ("請選一張圖形檔:", "選擇"); tests replace it.
    static std::function<QString(QWidget *parent)> &pictureChooser();

    // The verification code as this station sees it: "" none, the code, or
    // nullopt when it cannot be opened here (no key or another key).
    std::optional<QString> shownVerificationCode() const;

protected:
    void initWindowSet(const OpenArgs &args) override;
    bool mayAdd() override;
    void afterAdd() override;
    bool checkSave() override;
    void prepareSave() override;
    void dataOpened() override;
    void query() override;
    void print() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ui::GetKey *dateBox(QWidget *page, const QString &caption, const QString &field, double top, double left,
                        bool todayOnEntry, bool calendar);
    void buildPage1(QWidget *p);
    void buildPage2(QWidget *p);
    void buildPage3(QWidget *p);
    void buildPage4(QWidget *p);
    void buildPage8(QWidget *p);
    void buildGrids();
    void upperCase(ui::GetKey *box);
    void loadExtras();
    void showComputed();
    void showPhoto();
    void applyRights();
    void fillCodeLists();
    void browse();
    void moveTo(const QString &number);
    bool prepareInTransaction();
    std::optional<StandingItemPricer> &pricer();

    RecordBoxes m_boxes{*this};
    std::optional<PricingTables> m_tables;
    std::optional<StandingItemPricer> m_pricer;
    std::optional<QString> m_typedCode;   // the verification code typed since the last load
    QString m_checkedId, m_checkedCard;   // the values last checked, not checked again
    QDate m_shownDate;                    // the data date shown when the save began
    bool m_loading = false;
};

} // namespace qevra::personnel
