#pragma once
// bank "銀行基本資料建立系統" (the bank master over BANK_V) and lookbklt
// "金融單位分行/支庫資料瀏覽" (the branch picker of the transfer windows).
#include "bank/selections.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/showgrid.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <vector>

namespace qevra::bank {

// Codes in capitals, blank rows dropped, a code on two rows refused (naming it).
class BankBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    using CmdMenu2::CmdMenu2;
    void saveClick() override;
};

class BankWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit BankWindow(QWidget *parent = nullptr);
    BankBar *cmdmenu1;
    ui::XBrowse *xbrowse1;
    ui::FHelp *fhelp1;

protected:
    void Load() override;
    void openDataEnvironment() override;
};

// The branches handed in; picking returns the first four characters of the
// branch number, cancelling "-999".
class BranchPicker : public ui::StdForms {
    Q_OBJECT
public:
    explicit BranchPicker(std::vector<Branch> branches, QWidget *parent = nullptr);
    ui::ShowGrid *grid;
};

void registerMasterWindows();

} // namespace qevra::bank
