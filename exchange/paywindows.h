#pragma once
// payout "薪資資料匯出系統" and payin "薪資資料匯入處理系統" with its duplicate
// question inchoice: thin windows over payexchange.h.
#include "exchange/windowbits.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace qevra::exchange {

// The names B1..B3.
class PayExportWindow : public ExportWindow {
    Q_OBJECT
public:
    explicit PayExportWindow(QWidget *parent = nullptr);
    ui::PChoiceX *dates, *months, *numbers;

    void showNames() override;
    void okClick() override;

protected:
    void fillRanges(db::Database &db) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// "警告!!": how the rows whose key exists are handled; "1", "2" or "3".
class DuplicateChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit DuplicateChoiceDialog(QWidget *parent = nullptr);
    QRadioButton *replace, *skip, *cancel;
    QPushButton *okbtn;
    QString answer() const;

protected:
    void reject() override {}   // no close box: only the button ends it
};

class PayImportWindow : public ImportWindow {
    Q_OBJECT
public:
    explicit PayImportWindow(QWidget *parent = nullptr);
    // The duplicate question; tests replace it.
    std::function<QString()> askDuplicate;

protected:
    QString importFile(db::Database &db, const QString &path) override;
};

void registerPayWindows();

} // namespace qevra::exchange
