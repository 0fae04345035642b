/*
 * Holds the window types and steps for finding a record: queries, browse lists, lookups, and the
 * window that adjusts programs and report layouts. Rows to browse are added to the caller's data
 * session under a temporary name, a modal window finds them there by that name, and the cursor is
 * closed once the window returns. Picks travel back as text, either as the answer of openModal or
 * through a public variable named by presultvar. NOSHOW stands for a cancelled choice, and blanks
 * in the variable mean that nothing was picked. A picked key then makes the RecordSet read its
 * main rows again, find the key and read the items that belong to it. The register functions must
 * have run before their windows are opened by name.
 */
#include "ui/families.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/filesearch.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/maintwindow.h"
#include "ui/recordset.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QVBoxLayout>

namespace qevra::ui {

// Makes the record with the answered key current. The result tells whether the main rows were
// read, not whether the key was found among them.
bool applyQueryResult(RecordSet &records, const QString &answer)
{
    if (isNoShow(answer))
        return false;
    // The cursor selected beforehand is selected again at the end, whether or not the read
    // succeeded, so the caller's work area does not shift.
    const QString keep = records.session().selected();
    const bool read = records.requeryMain();
    if (read) {
        records.findKey(answer.trimmed());
        // The items depend on the current main record, so they are read only after findKey has
        // moved to it.
        records.requeryItems();
    }
    if (!keep.isEmpty())
        records.session().select(keep);
    return read;
}

// Browses a fresh read of the main table or view, so that moving through the list leaves the main
// cursor's own position alone.
bool browseStep(RecordSet &records, const QString &browseWindow, QWidget *caller)
{
    db::Cursor *m = records.main();
    if (!m)
        return false;
    db::Database &database = records.database();
    std::optional<db::Cursor> rows = m->view ? database.openView(*m->view) : database.selectTable(m->baseTable, m->orderTag);
    if (!rows) {
        reportReadFailure(database.lastError());
        return false;
    }
    const QString cTfileBrs = db::uniqueTempName().toLower();
    rows->first();
    records.session().add(std::move(*rows), cTfileBrs);
    const QString answer = WindowRegistry::instance().openModal(browseWindow, {cTfileBrs}, caller);
    // The temporary cursor is closed and the main one selected before the answer is looked at, so
    // a cancelled browse also leaves the session in order.
    records.session().close(cTfileBrs);
    records.session().select(records.mainAlias());
    if (answer.trimmed().isEmpty() || isNoShow(answer))
        return false;
    if (!records.requeryMain())
        return false;
    records.findKey(answer.trimmed());
    records.requeryItems();
    return true;
}

// Gives nullopt only when there were no rows to show because reading failed; a cancelled browse
// gives the variable's content, which is ten blanks unless the window wrote to it.
std::optional<QString> browsePick(RecordSet &records, std::optional<db::Cursor> rows, const QString &browseWindow,
                                  const QString &resultVariable, QWidget *caller)
{
    // Blanked first, because the browse windows leave the variable untouched on cancel and a key
    // from an earlier browse would otherwise pass for a new pick.
    run().setPublic(resultVariable, QString(10, u' '));
    if (!rows) {
        reportReadFailure(records.database().lastError());
        return std::nullopt;
    }
    const QString alias = db::uniqueTempName().toLower();
    rows->first();
    records.session().add(std::move(*rows), alias);
    // The name goes out twice, as the window's argument and in a public variable. workCursorBrowse
    // falls back on the variable when it gets no argument.
    run().setPublic(QStringLiteral("cTfilebrs"), alias);
    WindowRegistry::instance().openModal(browseWindow, {alias}, caller);
    records.session().close(alias);
    return run().value(resultVariable).toString();
}

void showAnswer(MaintenanceWindow &w, const QString &answer)
{
    if (isNoShow(answer))
        return;
    applyQueryResult(*w.records(), answer);
    w.session()->select(w.records()->mainAlias());
    w.refresh();
}

// Takes a pick from the browse and hands it to show, or to applyQueryResult when show is empty.
// The refresh at the end runs after a blank answer too; only a failed read returns before it.
void browseAndShow(MaintenanceWindow &w, std::optional<db::Cursor> rows, const QString &browseWindow,
                   const QString &resultVariable, const std::function<void(const QString &key)> &show)
{
    const std::optional<QString> picked = browsePick(*w.records(), std::move(rows), browseWindow, resultVariable, w.fpointer1);
    if (!picked)
        return;
    w.session()->select(w.records()->mainAlias());
    if (!picked->trimmed().isEmpty() && !isNoShow(*picked)) {
        // The key is trimmed here: "A01       " reaches show as "A01".
        if (show)
            show(picked->trimmed());
        else
            applyQueryResult(*w.records(), *picked);
    }
    w.refresh();
}

void registerSortedBrowse(const QString &name, const QString &table, QList<GridColumn> columns, QList<int> sortable,
                          const QString &resultVariable, const QString &title, bool typedSort)
{
    // The columns and the other settings are captured by value, since the function runs again at
    // each opening, long after this call has returned.
    WindowRegistry::instance().registerWindow(name, [=](const OpenRequest &r) -> StdForms * {
        db::DataSession *session = r.callerSession();
        db::Cursor *cursor = session ? session->cursor(r.args.value(0).toString()) : nullptr;
        auto *w = new SortedBrowseWindow(name, cursor, columns, sortable);
        // The constructor has already chosen a search field without knowing the table, so this
        // call works it out again from the table's catalogue entry.
        w->setRowsTables({table});
        if (!title.isEmpty())
            w->setWindowTitle(title);
        if (typedSort)
            w->setSortTexts({}, true);
        w->setSession(session);
        w->presultvar = resultVariable;
        return w;
    });
}

void registerLookup(LookupSpec spec)
{
    // Copied out first because spec is moved into the lambda within the same call, where the order
    // in which arguments are evaluated is not fixed.
    const QString name = spec.name;
    WindowRegistry::instance().registerWindow(name, [spec = std::move(spec)](const OpenRequest &r) -> StdForms * {
        db::DataSession *session = r.callerSession();
        db::Cursor *cursor = nullptr;
        // Current ignores the argument and takes the session's selected cursor. Named takes only
        // the cursor the argument names. The remaining setting tries the name first and then the
        // selected cursor. The window may thus be built with a null cursor.
        if (session && spec.cursor != LookupCursor::Current)
            cursor = session->cursor(r.args.value(0).toString());
        if (session && !cursor && spec.cursor != LookupCursor::Named)
            cursor = session->current();
        auto *w = new BrowseWindow(spec.windowSet.isEmpty() ? spec.name : spec.windowSet, cursor, spec.columns,
                                   spec.keyWidth);
        if (!spec.objectName.isEmpty())
            w->setObjectName(spec.objectName);
        w->setWindowTitle(spec.title);
        w->setSession(session);
        w->presultvar = spec.resultVariable;
        if (spec.tune)
            spec.tune(w);
        return w;
    });
}

// The window shares its caller's data session, so it sees the same cursors. Opened without a
// calling form, it keeps the session it was made with.
void registerInCallerSession(const QString &name, std::function<StdForms *()> make)
{
    WindowRegistry::instance().registerWindow(name, [make = std::move(make)](const OpenRequest &r) {
        StdForms *w = make();
        if (const StdForms *caller = r.callerForm())
            w->setSession(caller->session());
        return w;
    });
}

SortedBrowseWindow *workCursorBrowse(const OpenRequest &request, const QString &name, const QString &table,
                                     QList<GridColumn> columns, QList<int> sortable, const QString &title,
                                     const QString &resultVariable)
{
    db::DataSession *session = request.callerSession();
    QString cursorName = request.args.value(0).toString();
    if (cursorName.isEmpty())
        cursorName = run().value(u"cTfilebrs").toString();
    db::Cursor *cursor = session ? session->cursor(cursorName) : nullptr;
    auto *w = new SortedBrowseWindow(name, cursor, std::move(columns), std::move(sortable));
    w->setRowsTables({table});
    w->setWindowTitle(title);
    w->setSession(session);
    // Set again after the constructor, which knows only the cursor's alias: the requested name is
    // kept even if no such cursor was found.
    w->pfuture1 = cursorName;
    w->presultvar = resultVariable;
    return w;
}

// A blank variable name means the opener wants no result variable, and nothing is written. The
// value goes in untrimmed, so its padding survives.
void writeResultVariable(const QString &variable, const QString &value)
{
    if (!variable.trimmed().isEmpty())
        run().setPublic(variable.trimmed(), value);
}

// ------------------------------------------------------------------ query

QueryWindow::QueryWindow(const QString &windowSetName, int width, QWidget *parent)
    : StdForms(windowSetName, parent), keyWidth(width)
{
    setPcondflag(3);
    okbtn = new SCmdBtn(tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new SCmdBtn(tx(QStringLiteral("放 棄"), QStringLiteral("Cancel")), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    cancelbtn->setProperty("qevraSkipsCheck", true);
    connect(okbtn, &QPushButton::clicked, this, &QueryWindow::okClick);
    connect(cancelbtn, &QPushButton::clicked, this, &QueryWindow::cancelClick);
}

// A typed key takes precedence over the criteria. Either one is padded to keyWidth: "A01" with a
// width of 10 gets seven trailing blanks. With neither, the answer is all blanks, which differs
// from the NOSHOW of a cancelled query.
void QueryWindow::okClick()
{
    const QString key = typedKey ? typedKey().trimmed() : QString();
    if (!key.isEmpty())
        pkeyvalue = cp950::padRight(key, keyWidth);
    else
        pkeyvalue = cp950::padRight(criteria ? criteria() : QString(), keyWidth);
    // Written before release(), so the variable is already in place for whoever reads it once the
    // window has gone.
    writeResultVariable(presultvar, pkeyvalue);
    release();
}

void QueryWindow::cancelClick()
{
    pkeyvalue = QStringLiteral("NOSHOW");
    writeResultVariable(presultvar, pkeyvalue);
    release();
}

// ------------------------------------------------------------------ plain browse

BrowseWindow::BrowseWindow(const QString &windowSetName, db::Cursor *cursor, QList<GridColumn> columns, int keyWidth,
                           QWidget *parent)
    : StdForms(windowSetName, parent), m_keyWidth(keyWidth)
{
    pgetkey.clear();
    ppointer.clear();
    auto *lay = new QVBoxLayout(this);
    Showgrid1 = new ShowGrid(this);
    lay->addWidget(Showgrid1);
    m_model = new GridModel(cursor, std::move(columns), this);
    Showgrid1->setModel(m_model);
    resize(cellX(60), cellY(20));
    // The pick writes the key cut to its width; cancel leaves the answer.
    disconnect(Showgrid1->Command2, nullptr, Showgrid1, nullptr);
    connect(Showgrid1->Command2, &QPushButton::clicked, this, &StdForms::release);
}

// Takes the opening value and arranges for the answer to be written when the window is released.
// The work hangs on released because the grid's buttons and other ways of closing all end there.
void BrowseWindow::initWindowSet(const OpenArgs &args)
{
    pkeyvalue = args.values.value(0).toString();
    connect(this, &StdForms::released, this, [this] {
        // Without pshowmark the window was not closed by a pick, so the result variable keeps what
        // the caller put in it.
        if (!pshowmark)
            return;
        // With a key width of 4, "A0123" is written as "A012".
        pkeyvalue = cp950::left(pkeyvalue, m_keyWidth);
        writeResultVariable(presultvar, pkeyvalue);
    });
    refresh();
}

// ------------------------------------------------------------------ sorted browse

namespace {
const QColor kSortHeading(236, 236, 255);
const QColor kSortCells(128, 255, 128);

// Orders two cell values as negative, zero or positive. One Decimal or one date among the two is
// enough to compare both as that type; the rest compare as text in cp950 order.
int compareValues(const QVariant &a, const QVariant &b)
{
    if (a.metaType() == QMetaType::fromType<Decimal>() || b.metaType() == QMetaType::fromType<Decimal>()) {
        const Decimal x = Decimal::fromVariant(a), y = Decimal::fromVariant(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Dates by their value (the text of the month-day-year mode is out of
    // order); the empty date comes first.
    if (a.metaType() == QMetaType::fromType<QDate>() || b.metaType() == QMetaType::fromType<QDate>()) {
        const QDate x = a.toDate(), y = b.toDate();
        if (!x.isValid() || !y.isValid())
            return int(x.isValid()) - int(y.isValid());
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    return cp950::compare(a.toString(), b.toString());
}
} // namespace

// Reads the edit role, so numbers and dates are ordered by value and not by the text on display: 9
// comes before 10.
bool SortProxy::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return compareValues(sourceModel()->data(left, Qt::EditRole), sourceModel()->data(right, Qt::EditRole)) < 0;
}

// Compares a cell with typed text, with the same signs as compareValues. The index must belong to
// the source model. A typed text that does not read as a number or date is compared as text, so
// the start of a date can be searched for too.
int SortProxy::compareText(const QModelIndex &cell, const QString &typed) const
{
    const QVariant v = sourceModel()->data(cell, Qt::EditRole);
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        bool ok = false;
        const Decimal t = Decimal::fromString(typed.trimmed(), &ok);
        if (ok)
            return compareValues(v, QVariant::fromValue(t));
    }
    if (v.metaType() == QMetaType::fromType<QDate>()) {
        bool ok = false;
        const QDate t = datetext::parse(typed.trimmed(), run().dateMode(), &ok);
        if (ok && t.isValid())
            return compareValues(v, t);
        return cp950::compare(displayText(v), typed);   // a part of a date: by its text
    }
    return cp950::compare(v.toString(), typed);
}

QVariant SortProxy::data(const QModelIndex &index, int role) const
{
    // The view asks for each cell's colour here, so moving the sort column or the mark needs no
    // stored colours.
    if (role == Qt::BackgroundRole)
        return m_marked && index.column() == sortColumn() ? QVariant(kSortCells) : QVariant(QColor(Qt::white));
    return QSortFilterProxyModel::data(index, role);
}

QVariant SortProxy::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::BackgroundRole && orientation == Qt::Horizontal)
        return m_marked && section == sortColumn() ? kSortHeading : QColor(236, 233, 216);
    return QSortFilterProxyModel::headerData(section, orientation, role);
}

// Repaints through signals, because the colours come from data() and headerData() and the view
// would not notice the change by itself.
void SortProxy::setMarked(bool on)
{
    if (m_marked == on)
        return;
    m_marked = on;
    // An empty model has no last row, and index(-1, ...) would not be a valid corner for the
    // signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

// Texts replace the entries by position, and surplus texts are ignored. With typed set, the user
// may also type a sort field's name into the list.
void SortedBrowseWindow::setSortTexts(const QStringList &texts, bool typed)
{
    for (int i = 0; i < texts.size() && i < sortlist->count(); ++i)
        sortlist->setItemText(i, texts[i]);
    if (!typed)
        return;
    sortlist->setEditable(true);
    // Typed text must not become a new entry: positions in the list are positions in m_sortable.
    sortlist->setInsertPolicy(QComboBox::NoInsert);
    connect(sortlist->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        const int at = sortlist->findText(sortlist->currentText().trimmed());
        // An unknown name only takes the colouring away; the rows stay in the order they had.
        if (at < 0) {
            m_proxy->setMarked(false);
            return;
        }
        // Changing the index calls sortBy, which sets the mark itself. An unchanged index emits no
        // signal, so the mark is set here directly.
        if (at != sortlist->currentIndex())
            sortlist->setCurrentIndex(at);
        else
            m_proxy->setMarked(true);
    });
}

SortedBrowseWindow::SortedBrowseWindow(const QString &windowSetName, db::Cursor *cursor, QList<GridColumn> columns,
                                       QList<int> sortable, QWidget *parent)
    : StdForms(windowSetName, parent), m_sortable(std::move(sortable))
{
    setPcondflag(3);
    pgetkey.clear();
    ppointer.clear();
    pkeyvalue = QString(10, u' ');
    pfuture1 = cursor ? cursor->alias : QString();
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *caption = new SLabel(QStringLiteral("排序欄位"), this);
    sortlist = new Combo(this);
    sortlist->setObjectName(QStringLiteral("sortlist"));
    quick = new GetKey(this);
    quick->setObjectName(QStringLiteral("quick"));
    quick->setCaption(QStringLiteral("速        查"));
    top->addWidget(caption);
    top->addWidget(sortlist);
    top->addWidget(quick, 1);
    lay->addLayout(top);
    Showgrid1 = new ShowGrid(this);
    Showgrid1->setHighlight(false);
    lay->addWidget(Showgrid1, 1);
    // The columns are copied into the model, not moved, because their headings are still needed
    // for the sort list below.
    m_model = new GridModel(cursor, columns, this);
    m_proxy = new SortProxy(this);
    m_proxy->setSourceModel(m_model);
    Showgrid1->setModel(m_proxy);
    for (int c : m_sortable)
        sortlist->addItem(columns.value(c).heading);
    // Connected after the list is filled: the first entry added becomes current and would already
    // start a sort. The first sort is made on purpose by sortBy(0) below, when the grid is
    // complete.
    connect(sortlist, &QComboBox::currentIndexChanged, this, &SortedBrowseWindow::sortBy);
    connect(quick->Text1, &QLineEdit::editingFinished, this, [this] {
        if (!quick->value().trimmed().isEmpty())
            quickSearch(quick->value());
    });
    // Cancel leaves the answer as the caller set it.
    disconnect(Showgrid1->Command2, nullptr, Showgrid1, nullptr);
    connect(Showgrid1->Command2, &QPushButton::clicked, this, &StdForms::release);
    connect(this, &StdForms::released, this, [this] {
        if (pshowmark)
            writeResultVariable(presultvar, pkeyvalue);
    });
    if (!m_sortable.isEmpty())
        sortBy(0);
    resize(cellX(70), cellY(22));
}

// Turns a list position into a grid column and sorts by it: with m_sortable {2, 0}, entry 0 sorts
// by column 2. Positions outside the list, such as the -1 of an empty combo, are ignored.
void SortedBrowseWindow::sortBy(int entry)
{
    if (entry < 0 || entry >= m_sortable.size())
        return;
    m_sortColumn = m_sortable[entry];
    // Follows the assignment above because it reads m_sortColumn to set up the quick search box.
    showSortField();
    m_proxy->setMarked(true);
    m_proxy->sort(m_sortColumn, Qt::AscendingOrder);
    // The current cell moves to the top of the new order, in the sort column; otherwise it would
    // stay with its record wherever that went.
    if (m_proxy->rowCount() > 0)
        Showgrid1->Grid1->setCurrentIndex(m_proxy->index(0, m_sortColumn));
    Showgrid1->Grid1->setFocus(Qt::OtherFocusReason);
}

void SortedBrowseWindow::setRowsTables(const QStringList &tables)
{
    m_tables = tables;
    showSortField();
}

// The quick search looks for a value of the sort column.
void SortedBrowseWindow::showSortField()
{
    if (m_sortable.isEmpty())
        return;
    const QString sorted = m_model->gridColumns().value(m_sortColumn).field;
    // The tables are tried in order and the first that has the field wins. Its name gets the table
    // in front, as in "cust.code". If none has it, the cursor's own column is used, provided the
    // field index is within range.
    for (const QString &table : m_tables)
        if (std::optional<db::Column> c = catalogueColumn(table, sorted)) {
            c->name = table.trimmed().toLower() + u'.' + c->name;
            setShownField(quick->Text1, *c);
            return;
        }
    const int field = m_model->fieldIndex(m_sortColumn);
    if (const db::Cursor *c = m_model->cursor(); c && field >= 0 && field < c->fieldCount())
        setShownField(quick->Text1, c->columns()[field]);
}

// Goes to the first row whose sort value is equal to or greater than the typed text, which relies
// on the ascending order made by sortBy. With A01, B05 and C02, typing "B" lands on B05, while "D"
// finds nothing and clears the selection.
void SortedBrowseWindow::quickSearch(const QString &text)
{
    const QString typed = text.trimmed();
    int found = -1;
    for (int r = 0; r < m_proxy->rowCount(); ++r) {
        // compareText reads from the source model, so the row in sorted order has to be mapped
        // back first.
        const QModelIndex cell = m_proxy->mapToSource(m_proxy->index(r, m_sortColumn));
        if (m_proxy->compareText(cell, typed) >= 0) {
            found = r;
            break;
        }
    }
    QTableView *grid = Showgrid1->Grid1;
    if (found < 0) {
        grid->selectionModel()->clearCurrentIndex();
        grid->clearSelection();
    } else {
        grid->setCurrentIndex(m_proxy->index(found, m_sortColumn));
    }
    grid->setFocus(Qt::OtherFocusReason);
}

// ------------------------------------------------------------------ customisation

std::function<void(const QString &, QWidget *)> &CustomisationWindow::editFile()
{
    static std::function<void(const QString &, QWidget *)> f = [](const QString &path, QWidget *parent) {
        ScriptEditorDialog dlg(path, parent);
        dlg.exec();
    };
    return f;
}

CustomisationWindow::CustomisationWindow(const QString &windowSetName, const QString &reportWindow, QWidget *parent)
    : StdForms(windowSetName, parent)
{
    psetbackcolor = 0;
    setPcondflag(3);
    pgetkey.clear();
    ppointer.clear();
    pfuture2 = reportWindow;
    setWindowTitle(reportWindow.isEmpty() ? QStringLiteral("調整視窗") : QStringLiteral("調整處理視窗"));
    auto *lay = new QVBoxLayout(this);
    lay->addWidget(new SLabel(QStringLiteral("調  整  項  目"), this));
    options = new OpKey(this, Qt::Vertical);
    options->setObjectName(QStringLiteral("options"));
    // The meaning of option 1 depends on the variant: the screen program without a report window,
    // the report layout with one. okClick has to follow the same numbering.
    if (reportWindow.isEmpty()) {
        options->option(1)->setText(QStringLiteral("欄位名稱調整(Screen)"));
        options->option(2)->hide();
    } else {
        options->option(1)->setText(QStringLiteral("報表格式調整(Report)"));
        options->option(2)->setText(QStringLiteral("欄位名稱調整(Screen)"));
        options->addOption(QStringLiteral("匯出程式調整(Export)"));
    }
    lay->addWidget(options);
    auto *buttons = new QHBoxLayout;
    okbtn = new SCmdBtn(tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    closebtn = new SCmdBtn(tx(QStringLiteral("離 開"), QStringLiteral("Quit")), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    closebtn->setObjectName(QStringLiteral("closebtn"));
    buttons->addWidget(okbtn);
    buttons->addWidget(closebtn);
    lay->addLayout(buttons);
    connect(okbtn, &QPushButton::clicked, this, &CustomisationWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

void CustomisationWindow::okClick()
{
    const int choice = options->value();
    const QString screenName = pscrprg.trimmed().isEmpty() ? windowSetName() : pscrprg.trimmed();
    // Without a report the choice does not matter, as the screen program is the only thing on
    // offer.
    if (!reportVariant() || choice == 2)
        editProgram(screenName, QStringLiteral("欄位名稱調整檔"), QStringLiteral("Screen adjustment file"));
    else if (choice == 1)
        adjustLayout();
    else
        editProgram(QStringLiteral("ex_") + pfuture2.toString(), QStringLiteral("匯出檔"), QStringLiteral("Export file"));
}

// Finds the program, creates it when allowed, lets the user edit it and then compiles it. The
// compile step follows even if the editor was closed without saving, and works on the file as it
// stands on disk.
void CustomisationWindow::editProgram(const QString &name, const QString &fileZh, const QString &fileEn, bool create)
{
    const QString prg = run().installation().path(QStringLiteral("prg"));
    script::ScriptHost host(prg);
    QString path = host.locate(name);
    if (path.isEmpty()) {
        const QString shown = host.displayPath(name);
        if (!create) {
            msgbox(u'S' + fileZh + u'(' + shown + QStringLiteral("),不存在"),
                   u'S' + fileEn + QStringLiteral(" (") + shown + QStringLiteral(") does not exist"));
            return;
        }
        msgbox(u'S' + fileZh + u'(' + shown + QStringLiteral("),不存在,按確定建立"),
               u'S' + fileEn + QStringLiteral(" (") + shown + QStringLiteral(") does not exist, press OK to create it"));
        QDir().mkpath(prg);
        path = QDir(prg).filePath(name + QStringLiteral(".js"));
        // Opening for writing creates an empty file, which gives the editor something to load. The
        // QFile closes at the end of this block, before the editor opens the path.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) {
            msgbox(u'W' + fileZh + u'(' + shown + QStringLiteral(")無法建立"),
                   u'W' + fileEn + QStringLiteral(" (") + shown + QStringLiteral(") cannot be created"));
            return;
        }
    }
    if (editFile())
        editFile()(path, this);
    msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"), QStringLiteral("SPress OK to compile the program!"));
    host.compileAndReport(name);
}


QString CustomisationWindow::findLayout(const QString &layoutName, const QStringList &searchPath)
{
    return findUserLayout(layoutName, searchPath);
}

std::function<QString(const QString &)> &CustomisationWindow::layoutLocator()
{
    static std::function<QString(const QString &)> f = [](const QString &name) {
        return findLayout(name, {run().installation().home()});
    };
    return f;
}

std::function<bool(const QString &)> &CustomisationWindow::layoutCheck()
{
    static std::function<bool(const QString &)> f;
    return f;
}

// A set chooseLayout decides the name, even if it returns nothing; adjustLayout then stops without
// a message.
QString CustomisationWindow::layoutName() const
{
    return chooseLayout ? chooseLayout(*this).trimmed() : pfuture2.toString().trimmed();
}

void CustomisationWindow::adjustLayout()
{
    const QString report = layoutName();
    if (report.isEmpty())
        return;
    // The window's own function goes before the shared one, so a single window can look elsewhere
    // without changing the others. The same holds for the check below.
    const auto &locate = locateLayout ? locateLayout : layoutLocator();
    const QString path = locate ? locate(report) : QString();
    if (path.isEmpty()) {
        const QString shown = QDir::toNativeSeparators(QStringLiteral("rpt/") + report + QStringLiteral(".json"));
        msgbox(QStringLiteral("S報表格式檔(") + shown + QStringLiteral("),不存在"),
               QStringLiteral("SReport layout file (") + shown + QStringLiteral(") does not exist"));
        return;
    }
    if (editFile())
        editFile()(path, this);
    // Runs after the editor has closed, so it sees the layout as last saved. No check is installed
    // by default, and its result does not change what happens here.
    const auto &check = checkLayout ? checkLayout : layoutCheck();
    if (check)
        check(path);
}

ScriptEditorDialog::ScriptEditorDialog(const QString &path, QWidget *parent) : QDialog(parent), m_path(path)
{
    setWindowTitle(QFileInfo(path).fileName());
    auto *lay = new QVBoxLayout(this);
    m_text = new QPlainTextEdit(this);
    m_text->setPlainText(script::ScriptHost::readSource(path));
    lay->addWidget(m_text, 1);
    auto *buttons = new QHBoxLayout;
    auto *saveb = new QPushButton(tx(QStringLiteral("存檔"), QStringLiteral("Save")), this);
    auto *closeb = new QPushButton(tx(QStringLiteral("離開"), QStringLiteral("Quit")), this);
    buttons->addStretch(1);
    buttons->addWidget(saveb);
    buttons->addWidget(closeb);
    lay->addLayout(buttons);
    connect(saveb, &QPushButton::clicked, this, [this] {
        // The dialog closes only after a successful save; on failure it stays open with the text
        // still in it.
        if (save())
            accept();
    });
    connect(closeb, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 500);
}

bool ScriptEditorDialog::save()
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the previous program whole.
    QSaveFile f(m_path);
    if (!f.open(QIODevice::WriteOnly) || f.write(m_text->toPlainText().toUtf8()) < 0 || !f.commit()) {
        errorBox(QStringLiteral("檔案無法存檔:") + m_path, QStringLiteral("The file cannot be saved: ") + m_path);
        return false;
    }
    return true;
}

void registerFamilyWindows()
{
    WindowRegistry::instance().registerWindow(QStringLiteral("scr_stdadj"), [](const OpenRequest &r) -> StdForms * {
        auto *w = new CustomisationWindow(QStringLiteral("scr_stdadj"));
        // The first argument names the screen program to adjust. Left blank, okClick uses the
        // window set name instead.
        w->pscrprg = r.args.value(0).toString();
        return w;
    });
}

} // namespace qevra::ui
