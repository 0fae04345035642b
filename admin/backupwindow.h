#pragma once
// The windows pbackup "資料庫備份" and preduce "資料庫還原" over DataBackup.
#include "ui/entryboxes.h"
#include "ui/stdforms.h"

#include <QPushButton>

#include <functional>

namespace qevra::admin {

class BackupWindow : public ui::StdForms {
    Q_OBJECT
public:
    BackupWindow(bool restore, QWidget *parent = nullptr);
    ui::GetKey *source, *target;
    QPushButton *browse1, *browse2, *okbtn, *closebtn;
    // The folder picker (a cancel gives empty); tests replace it.
    std::function<QString(const QString &start)> pickFolder;
    // Ends the run after a restore.
    std::function<void()> endRun;
    void okClick();

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    bool m_restore;
};

void registerBackupWindows();

} // namespace qevra::admin
