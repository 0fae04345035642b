/*
 * Builds and runs the two payroll exchange windows and the question asked about rows that already
 * exist. The export window collects date, month and employee ranges, derives the shown file names
 * from the end date, and hands the ranges and folder to exportPay. The import window passes a path
 * to importPayFile together with a callback, and that callback opens the modal dialog and returns
 * its answer as a digit. Both windows become available by name only once registerPayWindows has
 * run.
 */
#include "exchange/paywindows.h"

#include "database/database.h"
#include "exchange/payexchange.h"
#include "exchange/selectionboxes.h"
#include "exchange/windowbits.h"
#include "runtime/datetext.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace qevra::exchange {

PayExportWindow::PayExportWindow(QWidget *parent)
    : ExportWindow(QStringLiteral("payout"), QStringLiteral("薪資資料匯出系統"), 20, parent)
{
    dates = addRange(this, QStringLiteral("發薪日期 從"), 1);
    months = addRange(this, QStringLiteral("薪資月份 從"), 3.2, 8);
    numbers = addRange(this, QStringLiteral("員工代號 從"), 5.4, 10);
    addTargets(3);
    addButtons(16.5);
    for (QLineEdit *box : {static_cast<QLineEdit *>(dates->xbeginno), static_cast<QLineEdit *>(dates->xendno)})
        ui::setShownField(box, ui::shownDate());
    // Only the end boxes are watched, because showNames works from the end date and ignores the
    // beginning of the range.
    dates->xendno->installEventFilter(this);
    months->xendno->installEventFilter(this);
}

// Dates and months take their extremes from PAY but employee numbers from SALES, so the proposed
// number range also spans employees without a pay record.
void PayExportWindow::fillRanges(db::Database &db)
{
    fillExtremes(dates, db, "PAY", "tradedate");
    fillExtremes(months, db, "PAY", "pmonth");
    fillExtremes(numbers, db, "SALES", "salesno");
}

// Names are refreshed on entering the folder or a name box and on leaving the folder or an end
// box. The event is still passed on, so normal focus handling goes ahead.
bool PayExportWindow::eventFilter(QObject *watched, QEvent *event)
{
    const bool name = names.contains(static_cast<QLineEdit *>(watched));
    if ((event->type() == QEvent::FocusIn && (watched == folder->Text1 || name))
        || (event->type() == QEvent::FocusOut
            && (watched == folder->Text1 || watched == dates->xendno || watched == months->xendno)))
        showNames();
    return StdForms::eventFilter(watched, event);
}

void PayExportWindow::showNames()
{
    // value(k) yields an empty string past the end of the list, so surplus name boxes are cleared.
    const QStringList n = payExchangeNames(datetext::parse(dates->xendno->text(), run().dateMode()), run().dateMode());
    for (int k = 0; k < names.size(); ++k)
        names[k]->setText(n.value(k));
}

void PayExportWindow::okClick()
{
    // Refreshed before the database check, so the boxes match the end date even when its box never
    // lost focus. The names themselves are not put into x.
    showNames();
    db::Database *db = database();
    if (!db)
        return;
    PayExport x;
    x.from = datetext::parse(dates->xbeginno->text(), run().dateMode());
    x.to = datetext::parse(dates->xendno->text(), run().dateMode());
    x.monthFrom = months->xbeginno->text();
    x.monthTo = months->xendno->text();
    x.salesFrom = numbers->xbeginno->text();
    x.salesTo = numbers->xendno->text();
    x.folder = folder->value();
    const ExchangeResult r = exportPay(*db, x, run().dateMode());
    msgbox(r.message);
    // The message comes first; then the cursor lands in the folder box if it was blank or held
    // only spaces.
    if (x.folder.trimmed().isEmpty())
        folder->Text1->setFocus();
}

DuplicateChoiceDialog::DuplicateChoiceDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("警告!!"));
    setObjectName(QStringLiteral("inchoice"));
    setModal(true);
    // Together with the empty reject(), which also swallows Escape, this leaves accept() from the
    // button as the way out of exec().
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("匯入資料與現有資料有相同之單號"), this));
    layout->addWidget(new QLabel(QStringLiteral("關於相同之資料如何處理  請選擇"), this));
    auto *group = new QButtonGroup(this);
    replace = new QRadioButton(QStringLiteral("取代現有資料"), this);
    skip = new QRadioButton(QStringLiteral("不匯入相同資料"), this);
    cancel = new QRadioButton(QStringLiteral("取消匯入"), this);
    for (QRadioButton *b : {replace, skip, cancel}) {
        group->addButton(b);
        layout->addWidget(b);
    }
    // One choice is checked from the start, so pressing the button at once answers "1".
    replace->setChecked(true);
    okbtn = pictureButton(this, QStyle::SP_DialogOkButton, "okbtn");
    layout->addWidget(okbtn, 0, Qt::AlignHCenter);
    connect(okbtn, &QPushButton::clicked, this, &QDialog::accept);
}

QString DuplicateChoiceDialog::answer() const
{
    return skip->isChecked() ? QStringLiteral("2") : cancel->isChecked() ? QStringLiteral("3") : QStringLiteral("1");
}

PayImportWindow::PayImportWindow(QWidget *parent)
    : ImportWindow(QStringLiteral("payin"), QStringLiteral("薪資資料匯入處理系統"), parent)
{
    // The result of exec() is ignored because the choice is carried by answer(). The dialog is
    // built afresh per call, so an earlier choice is not remembered.
    askDuplicate = [this] {
        DuplicateChoiceDialog d(this);
        d.exec();
        return d.answer();
    };
}

QString PayImportWindow::importFile(db::Database &db, const QString &path)
{
    return importPayFile(db, path, askDuplicate).message;
}

void registerPayWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("payout"), [](const ui::OpenRequest &) -> ui::StdForms * { return new PayExportWindow; });
    reg.registerWindow(QStringLiteral("payin"), [](const ui::OpenRequest &) -> ui::StdForms * { return new PayImportWindow; });
}

} // namespace qevra::exchange
