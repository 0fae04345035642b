#pragma once
// saltran "員工基本資料傳輸", the selection of employees in another
// installation's data folder, and saltranf, its preview and commit: thin
// windows over transfer.h.
#include "exchange/transfer.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QPushButton>

#include <functional>
#include <optional>

namespace qevra::exchange {

class TransferWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TransferWindow(QWidget *parent = nullptr);
    ui::PChoiceX *dates, *numbers;
    ui::OpKey *salarytype;                 // 1 月薪 … 4 計件, 5 全部
    ui::GetKey *folder;                    // 資料來源
    ui::FGetKey *structure;                // 薪資結構代號
    QPushButton *okbtn, *closebtn;

    // The last selection, read by the preview.
    std::optional<TransferWork> work;
    // lcPayexno: the structure code, blank-padded to 10.
    QString lcPayexno;
    // Opens the preview (modal); tests replace it.
    std::function<void()> openPreview;

    void okClick();
    // The ranges from the source folder's SALES (on focus).
    void sourceDefaults(bool datesToo, bool numbersToo);

protected:
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

class TransferPreviewWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit TransferPreviewWindow(TransferWindow *selection, QWidget *parent = nullptr);
    ui::XBrowse *grid;
    QPushButton *sendbtn, *quitbtn, *printbtn;
    void sendClick();
    void printClick();

private:
    TransferWindow *m_selection;
};

// rpsaitra over the preview's rows: to the printer when getmark(383,1) is
// "0", else to the preview; the pages counted first for nTotpage.
void printTransferList(db::Cursor &sales, const QString &lcPayexno, QWidget *caller);

void registerTransferWindows();

} // namespace qevra::exchange
