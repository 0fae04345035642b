#pragma once
// The talent query window intvfmt (人才基本資料查詢視窗) and its result list
// lookint: one criterion at a time, the answer in the run's cTradeno (and
// the window's result): a number, blank when nothing matched, "NOSHOW" when
// cancelled. The search itself is findTalents (talentrules.h).
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/stdforms.h"

namespace qevra::talent {

class TalentQueryWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TalentQueryWindow(db::DataSession *callerSession, QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    ui::GetKey *getkey1, *getkey2, *getkey3, *getkey4;   // name, identity number, speciality, address
    ui::Combo *combo1;                                    // education
    // 機車, 汽車, then 國語, 台語, 客語, 英語, 日語.
    QList<ui::ChkBox *> licences, languages;
    ui::SCmdBtn *okbtn, *cancelbtn;

    void confirm();

private:
    void criteriaChanged();
};

void registerTalentQueryWindows();

} // namespace qevra::talent
