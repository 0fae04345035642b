#pragma once
// The maintenance window "系統資料索引管理系統", a window set on the window
// base: the warning, the three actions of its gendbc control, the folder box
// and the progress box with its bar. Application-modal, centred, in mode 3;
// runs in the program's data environment (setup.session). It releases itself
// when maintain or the structure update has finished, or on quit; a refusal
// or a typed "@" command leaves it open.
//
//   qevra::db::MaintenanceSetup s;               // folders, database, hooks
//   s.programDir = installation.home();
//   s.database = qevra::db::installationDatabase(installation);
//   auto *w = new ui::Autondx(s, rightsPair, mainWindow); // {12, 1} from the menu, nullopt at start-up
//   // opened and shown by the constructor (site script, entry log, placement);
//   // it deletes itself when released.
#include "database/maintenance.h"
#include "ui/stdforms.h"

#include <memory>
#include <optional>
#include <utility>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qevra::ui {

class Autondx : public StdForms {
    Q_OBJECT
public:
    using RightsPair = std::pair<int, int>; // menu pad, function row

    // Builds and opens the window. Without a rights pair (the start-up
    // version check) the typed command forms are taken only while the login
    // setting is off.
    explicit Autondx(db::MaintenanceSetup setup, std::optional<RightsPair> rights = std::nullopt,
                     QWidget *parent = nullptr);
    ~Autondx() override;

    db::Gendbc &gendbc() { return *m_gendbc; }
    QLineEdit *folderBox() const { return m_folder; }
    QLineEdit *progressBox() const { return m_progress; }
    QFrame *progressBar() const { return m_bar; }
    QPushButton *maintainButton() const { return m_maintain; }
    QPushButton *updateButton() const { return m_update; }
    QPushButton *quitButton() const { return m_quit; }
    QList<QLabel *> warningLabels() const { return m_warning; }
    QLabel *folderLabel() const { return m_folderLabel; }

    // The actions of the three buttons.
    db::Gendbc::Outcome maintain();
    db::Gendbc::Outcome structureUpdate();

private:
    void showProgress(int n, int count);
    void setBusy(bool busy);
    db::Gendbc::Outcome run(db::Gendbc::Outcome (db::Gendbc::*action)(const QString &));

    std::unique_ptr<db::Gendbc> m_gendbc;
    QList<QLabel *> m_warning;
    QPushButton *m_maintain = nullptr;
    QPushButton *m_update = nullptr;
    QPushButton *m_quit = nullptr;
    QLineEdit *m_progress = nullptr;
    QFrame *m_bar = nullptr;
    QLabel *m_folderLabel = nullptr;
    QLineEdit *m_folder = nullptr;
};

} // namespace qevra::ui
