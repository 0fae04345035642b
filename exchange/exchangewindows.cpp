/*
 * Connects the employee export and import windows to the file routines of exchangefiles.h. The
 * export window fills its date and number boxes from SALES, keeps the shown file names in step
 * with the end date, and on OK gathers the boxes into one EmployeeExport. The import window hands
 * its path straight to importEmployeeFile. Both report by the message text those routines return,
 * and registerExchangeWindows makes them available to the window registry.
 */
#include "exchange/exchangewindows.h"

#include "database/database.h"
#include "exchange/exchangefiles.h"
#include "exchange/selectionboxes.h"
#include "exchange/windowbits.h"
#include "runtime/datetext.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QEvent>
#include <QLabel>

namespace qevra::exchange {

EmployeeExportWindow::EmployeeExportWindow(QWidget *parent)
    : ExportWindow(QStringLiteral("saltran"), QStringLiteral("員工基本資料匯出"), 24, parent)
{
    const EmployeeSelectionBoxes selection = addEmployeeSelection(this);
    dates = selection.dates;
    numbers = selection.numbers;
    salarytype = selection.salarytype;
    addTargets(5);
    addNotice(this, QStringLiteral("<請儘量避免重覆傳輸>"), 12, 36, 30);
    addButtons(16);
    dates->xendno->installEventFilter(this);
}

void EmployeeExportWindow::fillRanges(db::Database &db)
{
    fillExtremes(dates, db, "SALES", "datadate");
    fillExtremes(numbers, db, "SALES", "salesno");
}

bool EmployeeExportWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The cast serves only to compare addresses and the pointer is never dereferenced, so watched
    // may be an object of another kind.
    const bool names_ = names.contains(static_cast<QLineEdit *>(watched));
    if ((event->type() == QEvent::FocusIn && (watched == dates->xendno || watched == folder->Text1 || names_))
        || (event->type() == QEvent::FocusOut && watched == folder->Text1))
        showNames();
    // The event goes on to the base class in either case; refreshing the names never swallows it.
    return StdForms::eventFilter(watched, event);
}

void EmployeeExportWindow::showNames()
{
    const QDate end = datetext::parse(dates->xendno->text(), run().dateMode());
    // An empty or unreadable end date still gives names, those of the current date.
    const QDate shown = end.isValid() ? end : run().currentDate();
    for (int k = 0; k < names.size(); ++k)
        names[k]->setText(exchangeFileName(shown, k + 1, run().dateMode()));
}

void EmployeeExportWindow::okClick()
{
    showNames();
    db::Database *db = database();
    if (!db)
        return;
    EmployeeExport x;
    x.from = datetext::parse(dates->xbeginno->text(), run().dateMode());
    x.to = datetext::parse(dates->xendno->text(), run().dateMode());
    x.fromNo = numbers->xbeginno->text();
    x.toNo = numbers->xendno->text();
    // Choice 5 stands for all types, which exportEmployees expects as 0; choices 1 to 4 pass
    // unchanged.
    x.salaryType = salarytype->value() == 5 ? 0 : salarytype->value();
    x.folder = folder->value();
    // Compared with the end date in exportEmployees: a range that ends on the work date or later
    // also takes rows without a change date.
    x.today = run().workDate();
    msgbox(exportEmployees(*db, x, run().dateMode()).message);
}

EmployeeImportWindow::EmployeeImportWindow(QWidget *parent)
    : ImportWindow(QStringLiteral("salesin"), QStringLiteral("員工資料匯入處理系統"), parent)
{
    addNotice(this, QStringLiteral("(請分批匯入各明細檔)"), 4, 2, 40);
}

QString EmployeeImportWindow::importFile(db::Database &db, const QString &path)
{
    return importEmployeeFile(db, path).message;
}

void registerExchangeWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("salesout"), [](const ui::OpenRequest &) -> ui::StdForms * { return new EmployeeExportWindow; });
    reg.registerWindow(QStringLiteral("salesin"), [](const ui::OpenRequest &) -> ui::StdForms * { return new EmployeeImportWindow; });
}

} // namespace qevra::exchange
