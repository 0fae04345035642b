/*
 * Puts up the selection window for the item detail reports, one class serving both sides, and
 * turns what the user entered into a report run. When a report is asked for, the builder converts
 * the inputs to an ItemDetailSelection, reads the rows through itemDetailRows and hands them on
 * with the heading values for the layout. The item's name is shown beside its box and looked up
 * again for the heading, so the printed name does not depend on the label. The registration at the
 * end makes both windows and their adjust windows known by name.
 */
#include "payroll/itemreports.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/datespan.h"
#include "payroll/sitemwindow.h"
#include "payroll/stermrules.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>

namespace qevra::payroll {

// The side settles the window's name, title and item picker here, and through m_side the table
// that is read later; the rest of the set-up is the same for both reports.
ItemDetailWindow::ItemDetailWindow(Side side, output::ReportDriver *driver, QWidget *parent)
    : output::ReportWindow(side == Side::Addition ? QStringLiteral("psitema") : QStringLiteral("psitemb"),
                           side == Side::Addition ? QStringLiteral("期間薪資加項明細列印")
                                                  : QStringLiteral("期間薪資減項明細列印"),
                           driver, parent),
      m_side(side)
{
    ensurePayrollResources();
    const QString picker = side == Side::Addition ? QStringLiteral("seeksitema") : QStringLiteral("seeksitemb");
    // The names given here are the keys detailSelection reads by; a range named sales is also read
    // as sales_from and sales_to. The sequence of the order choices matters too, since they are
    // told apart by number.
    addInputs({output::ReportInput::keyBox(QStringLiteral("sitemno"), QStringLiteral("科目代號"), QStringLiteral("SITEM"),
                                           QStringLiteral("sitemno"), picker, 6),
               output::ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
               output::ReportInput::keyRange(QStringLiteral("sales"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                             QStringLiteral("salesno"), QStringLiteral("seeksales"), 10),
               output::ReportInput::keyRange(QStringLiteral("dept"), QStringLiteral("部門代號 從"), QStringLiteral("DEPT"),
                                             QStringLiteral("deptno"), QStringLiteral("seekdept"), 10),
               output::ReportInput::option(QStringLiteral("order"), QStringLiteral("排列方式"),
                                           {QStringLiteral("依日期"), QStringLiteral("依員工"), QStringLiteral("依部門")})});
    auto *nameCaption = new ui::SLabel(QStringLiteral("科目名稱"), this);
    itemname = new QLabel(this);
    itemname->setObjectName(QStringLiteral("itemname"));
    itemname->setMinimumWidth(cellX(20));
    // The name gets its place and its refresh only if the item input really is a key box.
    if (auto *box = qobject_cast<ui::BGetKey *>(input(QStringLiteral("sitemno")))) {
        // Beside the item box, on its row.
        int row = 0, column = 0, rows = 0, columns = 0;
        inputGrid()->getItemPosition(inputGrid()->indexOf(box), &row, &column, &rows, &columns);
        auto *line = new QHBoxLayout;
        line->addWidget(nameCaption);
        line->addWidget(itemname, 1);
        // Starts in the first column right of the box, counting the columns the box itself spans,
        // and runs to the grid's last column because of the span -1.
        inputGrid()->addLayout(line, row, column + columns, 1, -1);
        connect(box, &QLineEdit::editingFinished, this, &ItemDetailWindow::showItemName);
    }
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsitem"); };
    // Runs for each report with the selection of that moment; the window itself supplies only the
    // side and the session.
    setBuilder([this](const output::ReportSelection &s) {
        const ItemDetailSelection d = detailSelection(s);
        QString error;
        // Without a session there are no rows and no error text, so the message below appears with
        // nothing after its colon.
        std::optional<db::Cursor> rows = session() ? itemDetailRows(session()->database(), d, &error) : std::nullopt;
        if (!rows)
            return output::ReportPlan::none(QStringLiteral("W資料無法讀取:") + error, QStringLiteral("WThe data cannot be read: ") + error);
        // Names and values are matched by position, so the field list is taken from the same
        // cursor as the rows.
        QStringList fields;
        for (const db::Column &c : rows->columns())
            fields << c.name;
        auto list = std::make_shared<output::RowList>(fields);
        // rowIndex translates the cursor's row number into a place in its storage, which keeps the
        // cursor's own sequence of rows.
        for (int r = 0; r < rows->rowCount(); ++r)
            list->append(rows->rows().at(size_t(rows->rowIndex(r))).values);
        output::ReportRun run;
        run.layout = QStringLiteral("rpsitem");
        run.rows = list;
        const QString name = session() ? itemName(session()->database(), d.sitemno) : QString();
        // Item, employee and department bounds are printed as entered, while the dates and the
        // order caption come from the converted selection that the query used.
        run.values = {{QStringLiteral("lcSitemno"), s.text(QStringLiteral("sitemno"))},
                      {QStringLiteral("lcItemname"), name},
                      {QStringLiteral("lcBdayno"), d.from},
                      {QStringLiteral("lcEdayno"), d.to},
                      {QStringLiteral("lcBsalesno"), s.text(QStringLiteral("sales_from"))},
                      {QStringLiteral("lcEsalesno"), s.text(QStringLiteral("sales_to"))},
                      {QStringLiteral("lcBdeptno"), s.text(QStringLiteral("dept_from"))},
                      {QStringLiteral("lcEdeptno"), s.text(QStringLiteral("dept_to"))},
                      {QStringLiteral("cPtype"), orderCaption(d.order)},
                      {QStringLiteral("nTotpage"), -1}};
        // An empty selection prints an empty report.
        return output::ReportPlan::of({run});
    });
}

// Only the item code is trimmed here; itemDetailRows trims the other codes when it binds them.
ItemDetailSelection ItemDetailWindow::detailSelection(const output::ReportSelection &s) const
{
    ItemDetailSelection d;
    d.side = m_side;
    d.sitemno = s.text(QStringLiteral("sitemno")).trimmed();
    s.period(d.from, d.to);
    s.range(QStringLiteral("sales"), d.salesFrom, d.salesTo);
    s.range(QStringLiteral("dept"), d.deptFrom, d.deptTo);
    const int o = s.option(QStringLiteral("order"));
    // Choices count from 1, in the sequence given to addInputs: 2 is by employee, 3 by department,
    // and any other value falls back to date.
    d.order = o == 2 ? DetailOrder::ByEmployee : o == 3 ? DetailOrder::ByDepartment : DetailOrder::ByDate;
    return d;
}

// The base class opens its data first, then the period is filled in. The item name is refreshed
// only when the period could be filled.
void ItemDetailWindow::openDataEnvironment()
{
    output::ReportWindow::openDataEnvironment();
    // The period runs from the earliest to the latest pay date of PAY.
    if (output::fillDateSpan(*this, QStringLiteral("period"), QStringLiteral("PAY"), QStringLiteral("tradedate")))
        showItemName();
}

void ItemDetailWindow::showItemName()
{
    auto *box = qobject_cast<ui::BGetKey *>(input(QStringLiteral("sitemno")));
    // Clears the label when there is no key box or no session, so an earlier name does not stay
    // beside the box.
    itemname->setText(box && session() ? itemName(session()->database(), box->text()) : QString());
}

void registerItemReportWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The driver is obtained inside the lambda, thus at each opening and not at registration.
    reg.registerWindow(QStringLiteral("psitema"), [](const ui::OpenRequest &) {
        return new ItemDetailWindow(Side::Addition, payrollReportDriver()());
    });
    reg.registerWindow(QStringLiteral("psitemb"), [](const ui::OpenRequest &) {
        return new ItemDetailWindow(Side::Deduction, payrollReportDriver()());
    });
    // Both adjust windows work on the one layout rpsitem, so an adjustment made for additions
    // concerns the deductions report as well.
    registerReportAdjust(QStringLiteral("scr_psitema"), QStringLiteral("psitema"), QStringLiteral("rpsitem"));
    registerReportAdjust(QStringLiteral("scr_psitemb"), QStringLiteral("psitemb"), QStringLiteral("rpsitem"));
}

} // namespace qevra::payroll
