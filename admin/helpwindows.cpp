/*
 * Shows, picks and prints the help entries held in HELPKV. HelpViewer and HelpPrintWindow both
 * open a session and let ensureHelpLoaded fill the table before they read it. The viewer copies
 * the cursor into its list and m_details and from then on works from memory; the print window
 * reads again at each build, bounded by the two numbers entered. The picker is a plain
 * description, and the browse window changes only its title and its key value.
 */
#include "admin/helpwindows.h"

#include "admin/helptexts.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/rows.h"
#include "output/xreport.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

namespace qevra::admin {

// ------------------------------------------------------------------ helpkv

HelpViewer::HelpViewer(QString topic, QWidget *parent)
    : StdForms(QStringLiteral("helpkv"), parent), m_topic(std::move(topic))
{
    setWindowTitle(QStringLiteral("系統操作說明"));
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(100), cellY(28));
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    list = new QTableWidget(0, 2, this);
    list->setObjectName(QStringLiteral("list1"));
    list->setHorizontalHeaderLabels({QStringLiteral("編  號"), QStringLiteral("說  明  主  題")});
    list->verticalHeader()->hide();
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->horizontalHeader()->setStretchLastSection(true);
    list->setColumnWidth(0, cellX(10));
    row->addWidget(list, 2);
    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("edit1"));
    text->setReadOnly(true);
    row->addWidget(text, 3);
    lay->addLayout(row);
    closebtn = new ui::SCmdBtn(QStringLiteral("離 開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setProperty("qevraSkipsCheck", true);
    lay->addWidget(closebtn, 0, Qt::AlignRight);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    // Only the new row matters here; it is -1 when no cell is current, which showRow turns into an
    // empty text.
    connect(list, &QTableWidget::currentCellChanged, this, [this](int r) { showRow(r); });
}

void HelpViewer::Load()
{
    run().Init(2);
    openPrivateSession();
}

void HelpViewer::openDataEnvironment()
{
    QString error;
    std::optional<db::Cursor> rows;
    // The fill has to succeed before the read; whichever of the two fails leaves its reason in
    // error. Without a session both are skipped and rows stays empty, so the one check below
    // covers all three cases.
    if (session() && ensureHelpLoaded(session()->database(), &error))
        rows = helpEntries(session()->database(), &error);
    if (!rows) {
        msgbox(QStringLiteral("W操作說明無法開啟:") + error, QStringLiteral("WThe help cannot be opened: ") + error);
        release();
        return;
    }
    // Row 0 is the fallback when no topic was given or no number matches it.
    int chosen = 0;
    for (rows->first(); !rows->eof(); rows->skip()) {
        const int r = list->rowCount();
        list->insertRow(r);
        const QString no = rows->text(u"helpno");
        list->setItem(r, 0, new QTableWidgetItem(no));
        list->setItem(r, 1, new QTableWidgetItem(rows->text(u"topic")));
        // Appended in the same pass as the table row, so index r means the same entry in both.
        // Sorting or removing rows in the list alone would show the wrong text.
        m_details << rows->text(u"details");
        if (!m_topic.isEmpty() && cp950::exactEquals(no, m_topic.trimmed()))
            chosen = r;
    }
    // Selected after the loop, when m_details is complete; the change of cell calls showRow
    // through the constructor's connection. An empty table selects nothing.
    if (list->rowCount())
        list->setCurrentCell(chosen, 0);
}

void HelpViewer::showRow(int row)
{
    text->setPlainText(row >= 0 && row < m_details.size() ? m_details.at(row) : QString());
}

QString HelpViewer::currentNumber() const
{
    // With no current row currentRow() is -1 and item() returns null.
    const QTableWidgetItem *i = list->item(list->currentRow(), 0);
    return i ? i->text() : QString();
}

void showHelpTopic(const QString &topic, QWidget *caller)
{
    ui::WindowRegistry::instance().open(QStringLiteral("helpkv"), 0, 0, nullptr, {topic});
    (void)caller;
}

// ------------------------------------------------------------------ seekhelp, lookhelp

ui::SelectionSpec seekhelpSpec()
{
    return {QStringLiteral("seekhelp"),
            QStringLiteral("操作說明查詢視窗"),
            QStringLiteral("操作說明查詢視窗"),
            QStringLiteral("HELPKV_SV"),
            {{QStringLiteral("helpno"), QStringLiteral("編  號")}, {QStringLiteral("topic"), QStringLiteral("說  明  主  題")}},
            false};
}

LookHelpWindow::LookHelpWindow(db::Cursor *cursor, QWidget *parent)
    : BrowseWindow(QStringLiteral("lookhelp"), cursor,
                   {{QStringLiteral("helpno"), QStringLiteral("編  號")}, {QStringLiteral("topic"), QStringLiteral("說明主題")}},
                   10, parent)
{
    setWindowTitle(QStringLiteral("操作說明資料瀏覽視窗"));
}

void LookHelpWindow::initWindowSet(const OpenArgs &args)
{
    BrowseWindow::initWindowSet(args);
    // Set after the base call so that nothing done there replaces it.
    pkeyvalue = QString(10, u' ');   // what a cancel leaves
}

// ------------------------------------------------------------------ phelpkv

std::function<output::ReportDriver *()> &helpReportDriver()
{
    // Handed out by reference: assigning to the result replaces the driver source for later
    // callers.
    static std::function<output::ReportDriver *()> f = output::ownDriver();
    return f;
}

HelpPrintWindow::HelpPrintWindow(output::ReportDriver *driver, QWidget *parent)
    : ReportWindow(QStringLiteral("phelpkv"), QStringLiteral("QEVRA系統操作說明列印"), driver, parent)
{
    // Has to come before a print loads its layout from these resources.
    initAdminResources();
    addInputs({output::ReportInput::keyRange(QStringLiteral("helpno"), QStringLiteral("文件編號 從"),
                                             QStringLiteral("HELPKV"), QStringLiteral("helpno"),
                                             QStringLiteral("seekhelp"), 10)});
    setBuilder([this](const output::ReportSelection &s) {
        const QString from = s.text(QStringLiteral("helpno_from"));
        const QString to = s.text(QStringLiteral("helpno_to"));
        std::optional<db::Cursor> rows;
        // Both bounds are inclusive and lose their trailing blanks first: from "0010" to "0020"
        // prints both ends.
        if (session())
            rows = session()->database().selectTable(
                u"HELPKV", u"helpkvn",
                {{QStringLiteral("helpno"), QStringLiteral(">="), cp950::trimRight(from)},
                 {QStringLiteral("helpno"), QStringLiteral("<="), cp950::trimRight(to)}});
        if (!rows || rows->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("W無此資料"), QStringLiteral("WNo such data"));
        // One report per entry.
        auto entries = std::make_shared<QList<QVariantList>>();
        // The texts are copied out here because the reports are made later, one by one, when the
        // cursor of this call is gone; the shared pointer captured by the lambda keeps them alive.
        for (rows->first(); !rows->eof(); rows->skip())
            entries->append({rows->text(u"helpno"), rows->text(u"topic"), rows->text(u"details")});
        return output::ReportPlan::lazy(int(entries->size()), [entries](int i) {
            output::ReportRun r;
            r.layout = QStringLiteral("rphelpkv");
            r.rows = std::make_shared<output::RowList>(
                QStringList{QStringLiteral("helpno"), QStringLiteral("topic"), QStringLiteral("details")});
            r.rows->append(entries->at(i));
            r.values.insert(QStringLiteral("nTotpage"), -1);
            return r;
        });
    });
}

void HelpPrintWindow::openDataEnvironment()
{
    // Opened only when none exists yet; the viewer opens its own in Load instead.
    if (!session())
        openPrivateSession();
    QString error;
    // A failed fill is reported but does not close the window, unlike in the viewer: the base
    // class still opens its part.
    if (session() && !ensureHelpLoaded(session()->database(), &error))
        msgbox(QStringLiteral("W操作說明無法開啟:") + error, QStringLiteral("WThe help cannot be opened: ") + error);
    ReportWindow::openDataEnvironment();
}

} // namespace qevra::admin
