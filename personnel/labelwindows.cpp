/*
 * Runs the label window and the grid in which the user sets the counts. A run reads the selection,
 * has labelList fetch the employees, opens the dialog directly on that table, and lets labelRows
 * expand what the user left there before laying it out for print or preview. The dialog and the
 * window share the work table and the cOkmark text through pointers. The mark must be set to "1"
 * before the dialog opens, because only its cancel button changes it.
 */
#include "personnel/labelwindows.h"

#include "database/session.h"
#include "output/families/editing.h"
#include "output/printbar.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "output/cursorrows.h"
#include "personnel/personnelreportwindows.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace qevra::personnel {

using output::ReportInput;

namespace {
// The grid's captions by column.
class CaptionedModel : public db::CursorModel {
public:
    using db::CursorModel::CursorModel;
    // Keyed by the model's column number, not by the position on screen, so a caption stays with
    // its column when the header sections are moved.
    QHash<int, QString> captions;
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o == Qt::Horizontal && role == Qt::DisplayRole && captions.contains(section))
            return captions.value(section);
        return db::CursorModel::headerData(section, o, role);
    }
};
} // namespace

// list and cOkmark stay the caller's and must outlive the dialog. The model works directly on
// list, so each edit is already in the caller's table when the dialog closes, also after a cancel.
LabelListDialog::LabelListDialog(db::Cursor *list, QString *cOkmark, QWidget *parent)
    : QDialog(parent), m_list(list), m_mark(cOkmark)
{
    setObjectName(QStringLiteral("plabbroc"));
    setWindowTitle(QStringLiteral("員工資料標籤列印"));
    setModal(true);
    auto model = std::make_unique<CaptionedModel>(list);
    // The captions are filled in after ownership has passed to m_model, whose type does not know
    // them, hence the extra pointer.
    CaptionedModel *captioned = model.get();
    m_model = std::move(model);
    m_model->setDateMode(qevra::run().dateMode());
    m_grid = new QTableView(this);
    m_grid->setModel(m_model.get());
    static const QList<QPair<const char *, const char *>> shown{{"salesno", "員工代號"}, {"salesname", "員 工 姓 名"}, {"fam", "列印次數"},
                                                                {"areacode", "區域號碼"},
                                                                {"add1", "戶        籍        地          址"},
                                                                {"add2", "通        訊        地          址"}};
    // A field not found still takes its place in m_columns as a negative index. That keeps
    // m_columns parallel to shown, so the same k serves for field, caption and grid position, and
    // the later loops skip the negative ones.
    for (const auto &s : shown)
        m_columns << list->columnIndex(QString::fromLatin1(s.first));
    for (int c = 0; c < m_model->columnCount(); ++c)
        m_grid->setColumnHidden(c, !m_columns.contains(c));
    for (int k = 0; k < shown.size(); ++k)
        if (m_columns.at(k) >= 0)
            captioned->captions.insert(m_columns.at(k), QString::fromUtf8(shown.at(k).second));
    // The grid in the order of its captions.
    for (int k = 0; k < m_columns.size(); ++k)
        if (m_columns.at(k) >= 0)
            m_grid->horizontalHeader()->moveSection(m_grid->horizontalHeader()->visualIndex(m_columns.at(k)), k);
    for (int k = 4; k < m_columns.size(); ++k)   // the addresses
        if (m_columns.at(k) >= 0)
            m_grid->setColumnWidth(m_columns.at(k), 300);
    const int salesno = m_columns.value(0);
    // Employee numbers are kept in upper case: typing "e001" stores "E001". The setData call
    // raises dataChanged again, but the second pass finds the text already in upper case and
    // stops. If the column was not found its index is below every changed column and the handler
    // returns at once.
    connect(m_model.get(), &QAbstractItemModel::dataChanged, this, [this, salesno](const QModelIndex &tl, const QModelIndex &br) {
        if (salesno < tl.column() || salesno > br.column())
            return;
        for (int r = tl.row(); r <= br.row(); ++r) {
            const QModelIndex at = m_model->index(r, salesno);
            const QString t = at.data(Qt::EditRole).toString();
            if (t != t.toUpper())
                m_model->setData(at, t.toUpper());
        }
    });
    auto *buttons = new QHBoxLayout;
    auto button = [&](const QString &name, const QString &text, void (LabelListDialog::*slot)()) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    button(QStringLiteral("insertbtn"), QStringLiteral("新增"), &LabelListDialog::insertRow);
    button(QStringLiteral("deletebtn"), QStringLiteral("刪除"), &LabelListDialog::deleteRow);
    button(QStringLiteral("copybtn"), QStringLiteral("複製"), &LabelListDialog::copyRow);
    buttons->addStretch(1);
    // OK leaves the mark as the caller set it, so "1" means go on.
    auto *ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("okbtn"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    auto *no = new QPushButton(QStringLiteral("取消"), this);
    no->setObjectName(QStringLiteral("cancelbtn"));
    connect(no, &QPushButton::clicked, this, &LabelListDialog::cancel);
    buttons->addWidget(no);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    resize(900, 420);
}

void LabelListDialog::insertRow()
{
    // The row is appended to the cursor first and the model refreshed next; only then does
    // rowCount include the new row, which becomes the current one.
    m_list->appendBlank();
    m_model->refresh();
    m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, m_columns.value(0)));
}

void LabelListDialog::deleteRow()
{
    // The grid row doubles as the cursor's row number. Without a current cell, or when the cursor
    // can't go there, nothing is deleted.
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (row < 0 || !m_list->goTo(row))
        return;
    m_list->markDeleted();
    m_model->refresh();
}

void LabelListDialog::copyRow()
{
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
    if (row < 0 || !m_list->goTo(row))
        return;
    // The values are taken before appendBlank, because the setValue calls after it are meant for
    // the new row. The copy includes number and count, and labelRows doesn't merge equal
    // employees: copying a row with a count of 2 gives four labels in all.
    QList<QVariant> values;
    for (int i = 0; i < m_list->fieldCount(); ++i)
        values << m_list->value(i);
    m_list->appendBlank();
    for (int i = 0; i < values.size(); ++i)
        m_list->setValue(i, values.at(i));
    m_model->refresh();
}

void LabelListDialog::cancel()
{
    // The mark, not the dialog's result, tells the caller to stop. Closing by the title bar or
    // with Escape also rejects the dialog but bypasses this method, so the run then continues as
    // after OK.
    if (m_mark)
        *m_mark = QStringLiteral("2");
    reject();
}

// The base class is initialised before the members, so driver.get() is read while the parameter
// still owns the driver. Afterwards the parameter is empty, and the body has to use m_ownDriver.
LabelWindow::LabelWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : output::ReportWindow(QStringLiteral("plabelc"), QStringLiteral("員工資料郵寄標籤列印"), driver.get(), parent), m_ownDriver(std::move(driver))
{
    ensurePersonnelReportResources();
    // The order of the option texts matters: the second paper is the 2 that labelLayout tests, and
    // the second address is the 2 that labelList passes on.
    addInputs({ReportInput::option(QStringLiteral("paper"), QStringLiteral("紙張格式"), {QStringLiteral("連續標籤紙"), QStringLiteral("A4 標籤紙")}),
               ReportInput::option(QStringLiteral("address"), QStringLiteral("住址類別"), {QStringLiteral("依戶籍住址"), QStringLiteral("依通訊住址")}),
               ReportInput::employeeRange(QStringLiteral("sales")),
               ReportInput::text(QStringLiteral("year"), QStringLiteral("所得年度")).shows(ui::shownNumber(4))});
    // The paper sizes are shown in the same grid row, in the first column after the input. An
    // input at column 1 that spans 2 columns puts the text at column 3.
    if (QWidget *paper = input(QStringLiteral("paper"))) {
        int row = 0, column = 0, rows = 0, columns = 0;
        inputGrid()->getItemPosition(inputGrid()->indexOf(paper), &row, &column, &rows, &columns);
        inputGrid()->addWidget(new ui::SLabel(QStringLiteral("1排(10.10*3.8)cm, 版面配置(10.10*3.8)cm\n2排(10*3.8cm,前留1.8cm), 版面配置(A4)"), this), row,
                               column + columns);
    }
    if (QPushButton *exp = printBar()->button(QStringLiteral("exportbtn")))
        exp->hide();
    chooseLayout = [](const output::ReportSelection &s) { return labels::labelLayout(s.option(QStringLiteral("paper"))); };
    openAdjust = personnelReportAdjust(m_ownDriver.get());
    // Print bar runs go to runLabels, which uses only the first argument, the output mode.
    printBar()->setRunFunction([this](int p, int, int, const QString &) { runLabels(p); });
}

LabelWindow::~LabelWindow() = default;

void LabelWindow::Load() { qevra::run().Init(2); }

void LabelWindow::runLabels(int lnPrint)
{
    // Stays -1 when the run stops before the labels are made, which keeps a cancelled run apart
    // from one that gave 0 labels.
    m_lastLabels = -1;
    if (!session() || !ui::KeyLine::runPendingChecks(this))
        return;
    const output::ReportSelection s = selection();
    labels::LabelInput in{s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")), s.text(QStringLiteral("year")),
                          s.option(QStringLiteral("paper")), s.option(QStringLiteral("address"))};
    reports::PersonnelReport list = labels::labelList(session()->database(), in);
    if (!list.error.isEmpty()) {
        ui::reportReadFailure(list.error);
        return;
    }
    // Set again for every run; otherwise the "2" of an earlier cancel would end this one even
    // after OK.
    cOkmark = QStringLiteral("1");
    {
        // The inner block ends the dialog, and with it the model that points into list.table,
        // before the table is read for the labels.
        LabelListDialog dialog(&list.table, &cOkmark, this);
        showList(dialog);
    }
    if (cOkmark == u"2")
        return;   // both tables go with this run
    db::Cursor rows = labels::labelRows(list.table);
    // Counted before the mode is tested, so a convert run also reports its number of labels
    // although it prints nothing.
    m_lastLabels = rows.rowCount();
    // Only print and preview go further; every other mode ends here.
    if (lnPrint == output::mode::Convert || (lnPrint != output::mode::Print && lnPrint != output::mode::Preview))
        return;
    std::optional<output::Layout> layout = m_ownDriver->layoutOrMessage(list.layout);
    if (!layout)
        return;
    // source works over rows, and env holds just the address of list.values, so both locals have
    // to live until layoutReport has returned.
    output::CursorRows source(rows);
    output::RenderEnv env;
    env.variables = &list.values;
    env.dateMode = qevra::run().dateMode();
    const output::DisplayList printed = output::layoutReport(*layout, source, env);
    const output::ReportServices &services = m_ownDriver->services();
    // Either service may be unset, in which case that mode does nothing.
    if (lnPrint == output::mode::Print) {
        if (services.print)
            services.print(printed, 0, 0);
    } else if (services.preview) {
        services.preview(printed, list.layout, false);
    }
}

void registerLabelWindows()
{
    // Each opening creates its own driver with the default services, owned by the new window.
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("plabelc"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new LabelWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
}

} // namespace qevra::personnel
