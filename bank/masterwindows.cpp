/*
 * Supplies the window that maintains the bank records and a picker for a bank's branches, and
 * registers both by name. BankWindow edits the view bank_v in a grid, and its BankBar stands
 * between the save button and the standard save to normalise and check the codes. BranchPicker
 * shows a list handed to it and leaves the chosen code in pkeyvalue and in the public cBkno when
 * it is released.
 */
#include "bank/masterwindows.h"

#include "database/cursor.h"
#include "database/cursorcodes.h"
#include "database/database.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/codegrid.h"
#include "ui/families.h"
#include "ui/sessionview.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QStandardItemModel>

namespace qevra::bank {

void BankBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    // Upper-casing comes before the search for duplicates, so "a01" and "A01" count as the same
    // code. It is done here as well as on leaving the cell, so the check does not depend on the
    // user having left it.
    db::upperCaseField(*v, u"bankno");
    if (const QString dup = db::firstDuplicate(*v, u"bankno"); !dup.isEmpty()) {
        msgbox(QStringLiteral("W銀行代號 ") + dup + QStringLiteral(" 重複,請修正後再存檔!"));
        f->refresh();
        // Leaves before the standard save, so nothing is stored while a code is repeated.
        return;
    }
    CmdMenu2::saveClick();
}

BankWindow::BankWindow(QWidget *parent) : StdForms(QStringLiteral("bank"), parent)
{
    setWindowTitle(QStringLiteral("銀行基本資料建立系統"));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    resize(cellX(112), cellY(26));
    cmdmenu1 = new BankBar(this);
    ui::codeGridForm(*this, cmdmenu1, {QStringLiteral("BANK"), QStringLiteral("11111"), 76, 33, 110}, fhelp1, xbrowse1);
    ui::upperCaseOnLeave(xbrowse1, cmdmenu1, 1, QStringLiteral("bankno"));
}

void BankWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void BankWindow::openDataEnvironment()
{
    // When the view cannot be opened the window is not set up further; the lines below need the
    // session and bank_v.
    if (!ui::openViewOrRelease(*this, u"BANK_V", QStringLiteral("bank_v")))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, QStringLiteral("bank_v"));
    cmdmenu1->pdelkey = ui::CmdMenu2::blankField(QStringLiteral("bankno"));
    xbrowse1->setSource(s, QStringLiteral("bank_v"),
                        {{QStringLiteral("bankno"), QStringLiteral("銀行代號")},
                         {QStringLiteral("bankname"), QStringLiteral("銀   行   名   稱")},
                         {QStringLiteral("cashday"), QStringLiteral("票據交換天數")},
                         {QStringLiteral("address"), QStringLiteral("地          址")},
                         {QStringLiteral("tel"), QStringLiteral("電      話")}});
}

// The rows are copied into the model in the order given, so the list is not needed afterwards. The
// model and the grid are children of the window and go with it.
BranchPicker::BranchPicker(std::vector<Branch> branches, QWidget *parent) : StdForms(QStringLiteral("lookbklt"), parent)
{
    setWindowTitle(QStringLiteral("金融單位分行/支庫資料瀏覽"));
    resize(cellX(90), cellY(20));
    auto *model = new QStandardItemModel(int(branches.size()), 3, this);
    model->setHorizontalHeaderLabels({QStringLiteral("分行/支庫代號"), QStringLiteral("名稱"), QStringLiteral("地址")});
    for (int i = 0; i < int(branches.size()); ++i) {
        model->setItem(i, 0, new QStandardItem(branches[size_t(i)].bran_num));
        model->setItem(i, 1, new QStandardItem(branches[size_t(i)].bran_nam));
        model->setItem(i, 2, new QStandardItem(branches[size_t(i)].address));
    }
    grid = new ui::ShowGrid(this);
    grid->setObjectName(QStringLiteral("showgrid1"));
    grid->setModel(model);
    place(grid, 0.5, 0.5, 89, 19);
    // The branch code is the number's first four characters; a cancel is "-999".
    connect(this, &StdForms::released, this, [this] {
        // Trimming comes before the cut, so leading blanks do not use up the four characters: "
        // 0012345" gives "0012".
        pkeyvalue = pshowmark ? pkeyvalue.trimmed().left(4) : QStringLiteral("-999");
        run().setPublic(QStringLiteral("cBkno"), pkeyvalue);
    });
}

void registerMasterWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("bank"), [](const ui::OpenRequest &) -> ui::StdForms * { return new BankWindow; });
    ui::registerAdjust(ui::screenAdjustSpec(QStringLiteral("scr_bank")));
    reg.registerWindow(QStringLiteral("lookbklt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // The database service itself may be unset, so it is tested before the call. Without a
        // database the picker still opens, with an empty list.
        db::Database *db = ui::windowServices().database ? ui::windowServices().database() : nullptr;
        const QString code = r.args.isEmpty() ? QString() : r.args.value(0).toString();
        return new BranchPicker(db ? branchList(*db, code) : std::vector<Branch>{});
    });
}

} // namespace qevra::bank
