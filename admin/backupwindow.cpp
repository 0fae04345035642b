#include "admin/backupwindow.h"

#include "admin/backup.h"
#include "database/database.h"
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "ui/pathbox.h"
#include "ui/windowregistry.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QLabel>

namespace qevra::admin {

BackupWindow::BackupWindow(bool restore, QWidget *parent)
    : StdForms(restore ? QStringLiteral("preduce") : QStringLiteral("pbackup"), parent), m_restore(restore)
{
    setWindowTitle(restore ? QStringLiteral("資料庫還原") : QStringLiteral("資料庫備份"));
    resize(cellX(70), cellY(16));
    setPcondflag(3);   // the boxes take typing
    source = new ui::GetKey(this);
    source->setObjectName(QStringLiteral("getkey1"));
    source->setCaption(restore ? QStringLiteral("資料存放目錄") : QStringLiteral("資料庫來源"));
    target = new ui::GetKey(this);
    target->setObjectName(QStringLiteral("getkey2"));
    target->setCaption(restore ? QStringLiteral("資料還原目錄") : QStringLiteral("資料存放目錄"));
    for (ui::GetKey *b : {source, target}) {
        b->Label1->setFixedWidth(cellX(12));
        ui::makePathBox(b->Text1);   // the whole path, scrolling
    }
    place(source, 1.5, 2, 54, 1.6);
    place(target, 4, 2, 54, 1.6);
    browse1 = new QPushButton(QStringLiteral("瀏覽"), this);
    browse2 = new QPushButton(QStringLiteral("瀏覽"), this);
    place(browse1, 1.4, 57, 10, 1.8);
    place(browse2, 3.9, 57, 10, 1.8);
    auto *notice = new QLabel(QStringLiteral("注意\n1.執行本功能,系統必需於專用狀況下\n2.請確認無其他使用者，以免造成資料的流失"), this);
    notice->setStyleSheet(QStringLiteral("color: #a00000"));
    place(notice, 6.5, 2, 50, 4);
    okbtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    closebtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    place(okbtn, 11.5, 20, 10, 2.5);
    place(closebtn, 11.5, 36, 10, 2.5);

    pickFolder = [this](const QString &start) {
        return QFileDialog::getExistingDirectory(this, QStringLiteral("請選擇一磁碟目錄"), start);
    };
    endRun = [] { QCoreApplication::exit(0); };
    for (auto [button, box] : {std::pair{browse1, source}, std::pair{browse2, target}})
        connect(button, &QPushButton::clicked, this, [this, box = box] {
            const QString chosen = pickFolder(run().installation().home());
            box->setValue(chosen.isEmpty() ? QString() : QDir::toNativeSeparators(chosen) + QDir::separator());
        });
    connect(okbtn, &QPushButton::clicked, this, &BackupWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

void BackupWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    const DataBackup b({run().installation().home(), {}, {}});
    source->setValue(m_restore ? b.bakBox() : b.dataBox());
    target->setValue(m_restore ? b.dataBox() : b.bakBox());
}

void BackupWindow::okClick()
{
    db::Database *database = ui::windowServices().database ? ui::windowServices().database() : nullptr;
    BackupSetup setup{run().installation().home(), database ? database->settings() : db::ConnectionSettings{}, [] {
                          if (run().closeData)
                              run().closeData(true);
                      }};
    DataBackup b(setup);
    if (!m_restore) {
        b.backup(source->value(), target->value());
        return;
    }
    if (b.restore(source->value(), target->value()) == DataBackup::Outcome::EndRun && endRun)
        endRun();
}

void registerBackupWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("pbackup"), [](const ui::OpenRequest &) -> ui::StdForms * { return new BackupWindow(false); });
    reg.registerWindow(QStringLiteral("preduce"), [](const ui::OpenRequest &) -> ui::StdForms * { return new BackupWindow(true); });
}

} // namespace qevra::admin
