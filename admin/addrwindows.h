#pragma once
// The address windows: getaddr (地址輸入法), the level picker seekcity1
// (縣市資料瀏覽) over the caller's pick list addr_sv, the maintenance window
// addredit (全省地址維護處理), the import addrtran (全省地址匯入系統) and
// the conversion addrtran2 (全省地址轉檔處理). Their rules are addrrules.h.
#include "admin/addrrules.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/gridmodel.h"
#include "ui/showgrid.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QLineEdit>
#include <QPushButton>

namespace qevra::admin {

// Fills the pick list addr_sv of `session` with the entries and opens
// seekcity1 for `caller`; its answer (27 characters or "NOSHOW").
QString pickAddressEntry(ui::StdForms *caller, const QString &parent);

// What the employee and applicant windows do with their "..." button: the
// field trimmed, then the composed address; the caret at its end.
void appendComposedAddress(QLineEdit *field, QWidget *caller);

class CityPickWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit CityPickWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::ShowGrid *Showgrid1;

private:
    ui::GridModel *m_model;
};

class AddressEntryWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AddressEntryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    QLineEdit *text1;
    QPushButton *citybtn, *areabtn, *roadbtn;
    QList<QPushButton *> keys;
    ui::SCmdBtn *okbtn, *cancelbtn;
    AddressComposer composer;

protected:
    void Load() override;

private:
    void level(int n);
    void backToText();
};

class AddressEditWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AddressEditWindow(QWidget *parent = nullptr);
    ui::EntryLine *citybox, *areabox;
    QString countySerial, districtSerial;
    ui::XBrowse *xbrowse1;
    ui::SCmdBtn *loadbtn, *savebtn, *closebtn, *importbtn, *convertbtn;
    db::Cursor *workingList() const;

    void pickCounty();
    void pickDistrict();
    void loadLevel();
    void saveRows();

protected:
    void Load() override;
    void openDataEnvironment() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void fillWorkingList(const QList<AddressEntry> &entries);
    // A level button: the entry picked under `parent` into `box`, its serial kept.
    void pickLevel(const QString &parent, QLineEdit *box, QString &serial);
};

class AddressFileWindow : public ui::StdForms {
    Q_OBJECT
public:
    // Import (addrtran) or conversion (addrtran2).
    AddressFileWindow(bool conversion, db::DataSession *callerSession, QWidget *parent = nullptr);
    QLineEdit *pathbox;
    ui::SCmdBtn *browsebtn, *runbtn, *closebtn;
    void runClick();

protected:
    void Load() override;

private:
    bool m_conversion;
};

// The program folder where oaddr and rall1 are looked for.
QString addressFolder();

} // namespace qevra::admin
