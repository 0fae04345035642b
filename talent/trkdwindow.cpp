#include "talent/trkdwindow.h"

#include "database/cursor.h"
#include "database/cursorcodes.h"
#include "database/session.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

void TrkdBar::saveClick()
{
    db::Cursor *v = view();
    ui::StdForms *f = form();
    if (!v || !f)
        return;
    if (const QString dup = db::firstDuplicate(*v, u"trkdno"); !dup.isEmpty()) {
        msgbox(QStringLiteral("W訓練類別 ") + dup + QStringLiteral(" 重複,請修正後再存檔!"),
               QStringLiteral("WTraining category ") + dup + QStringLiteral(" is used twice, please correct it and save again!"));
        f->refresh();
        return;
    }
    CmdMenu2::saveClick();
}

TrkdWindow::TrkdWindow(QWidget *parent) : StdForms(QStringLiteral("trkd"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("教育訓練課程類別建立"), QStringLiteral("Training categories")));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    resize(cellX(86), cellY(26));
    cmdmenu1 = new TrkdBar(this);
    place(cmdmenu1, 0.3, 0.5, 50, 2);
    fhelp1 = new ui::FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = QStringLiteral("TRKD");
    place(fhelp1, 0.3, 51, 34, 2);
    for (QPushButton *b : {cmdmenu1->prnbtn, cmdmenu1->seabtn}) {
        b->hide();
        b->setEnabled(false);
    }
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->pbrowmark = QStringLiteral("11");
    place(xbrowse1, 2.8, 1, 84, 22.5);
    connect(this, &StdForms::modeChanged, this, [this] {
        for (QPushButton *b : {cmdmenu1->prnbtn, cmdmenu1->seabtn})
            b->setEnabled(false);
    });
}

void TrkdWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void TrkdWindow::openDataEnvironment()
{
    if (!ui::openViewOrRelease(*this, u"TRKD_V", QStringLiteral("trkd_v")))
        return;
    db::DataSession *s = session();
    cmdmenu1->setView(s, QStringLiteral("trkd_v"));
    cmdmenu1->pdelkey = ui::CmdMenu2::blankField(QStringLiteral("trkdno"));
    xbrowse1->setSource(s, QStringLiteral("trkd_v"),
                        {{QStringLiteral("trkdno"), QStringLiteral("訓練類別")},
                         {QStringLiteral("trkdname"), QStringLiteral("名    稱")}});
    xbrowse1->Grid1->setColumnWidth(0, int(cellX(16)));
    xbrowse1->Grid1->setColumnWidth(1, int(cellX(30)));
}

void registerTrkdWindows()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("trkd"),
                                                  [](const ui::OpenRequest &) { return new TrkdWindow; });
}

} // namespace qevra::talent
