#pragma once
// The report-format windows: autofmt (報表格式設定管理系統), one AUTOFMT row
// at a time with all 75 fields; its query window autosea (the number in
// cRepno), its picker seekauto and its help window autoftex. The kind and
// size rules are formatrules.h; the readers evaluate formats through
// formats.h.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/selectionwindow.h"

#include <array>

class QCheckBox;
class QTabWidget;

namespace qevra::admin {

class AutofmtWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit AutofmtWindow(QWidget *parent = nullptr);
    ui::GetKey *repname, *remnote;
    ui::OpKey *sizeGroup, *kindGroup;       // 報表大小 (repfmt), 報表類別 (repkind)
    std::array<ui::EntryLine *, 23> captions{}, formulas{};
    std::array<QCheckBox *, 23> ticks{};
    ui::EntryLine *fincol;
    ui::SCmdBtn *exbtn;

    // Focus leaving the kind group: the size follows the kind.
    void kindLeft();
    // Focus leaving the size group: a warning when it does not suit the kind.
    void sizeLeft();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void query() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadChoices();
    void storeChoice(const QString &field, int value);
    int currentValue(const QString &field) const;
};

// autosea: the format number typed or picked; OK puts it, padded to 10, in cRepno.
class AutoseaWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AutoseaWindow(QWidget *parent = nullptr);
    ui::FGetKey *fgetkey1;
    ui::SCmdBtn *okbtn, *cancelbtn;
    void okClick();
};

// autoftex: the two pages of explanation.
class AutoftexWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit AutoftexWindow(QWidget *parent = nullptr);
    QTabWidget *pages;
    ui::SCmdBtn *closebtn;
};

ui::SelectionSpec seekautoSpec();
// The picker with its size column shown as 13, 23, 7 or 20.
ui::StdForms *makeSeekauto(db::DataSession *callerSession);

} // namespace qevra::admin
