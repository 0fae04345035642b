/*
 * Provides two windows, one that imports attendance from a file and one that transfers it from
 * another data folder. In the import window a load fills a spool of rows, the grid shows and edits
 * that spool through Rows, and saving hands the same spool to saveAttendance. In the transfer
 * window OK builds a selection, gathers the documents, lets the user thin them out in a preview
 * and commits what is left. Nothing reaches the database before the save or the accepted preview.
 * initWindowSet must have run before loading or saving, since it creates the rows.
 */
#include "exchange/attendancewindows.h"

#include "attendance/converters.h"
#include "database/database.h"
#include "database/datafolder.h"
#include "exchange/windowbits.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/homerules.h"
#include "ui/dialogboxes.h"
#include "ui/fit.h"
#include "ui/keyeditor.h"
#include "ui/pathbox.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

namespace qevra::exchange {

namespace {

QDate today() { return run().workDate(); }

const QStringList &captions()
{
    // Twenty-two captions and fifteen numbered ones make 37, in the order of
    // attendanceLayoutFields(). The constructor pairs the two lists by position, so a change to
    // one needs the same change to the other. No caption may contain a space, as the text is split
    // there.
    static const QStringList c = [] {
        QStringList l = QStringLiteral("日期 員工代號 員工名稱 班別 出勤天數 公休天數 1類加班(H) 2類加班(H) 3類加班(H) "
                                       "假日加班(H) 遲到次數 早退次數 病假(天) 事假(天) 喪假(天) 公傷假(天) 公假(天) "
                                       "特休假(天) 婚假(天) 產假(天) 其它1 其它2")
                            .split(u' ');
        for (int k = 1; k <= 15; ++k)
            l << QStringLiteral("註記%1").arg(k);
        return l;
    }();
    return c;
}

} // namespace

// The grid's rows over the spool of the rows loaded (or typed into an empty
// grid), with the name of each row's employee in SALES (read once) in the
// third column. A spool that fails says so.
class AttendanceImportWindow::Rows : public ui::GridRows {
    // Fields past the name sit one place lower in the spool: grid field 1 is spool column 1, but
    // grid field 3 is spool column 2. The comparison in field - (field > kName) makes that shift.
    static constexpr int kName = 2;   // the name's column; the spool has the others in order
public:
    Rows(db::TableDef wkditem, QString folder, QHash<QString, QString> names)
        : m_def(std::move(wkditem)), m_folder(std::move(folder)), m_names(std::move(names))
    {
        // Built just to learn the columns; it makes no file, because a spool opens one only with
        // its first row.
        const AttendanceRows shape(m_def, m_folder);
        db::Column name;
        name.name = QStringLiteral("salesname");
        name.width = 10;
        for (int i = 0; i < shape.columns().size(); ++i) {
            // The name goes in ahead of the third spool column, which puts it at grid field 2.
            if (i == kName)
                m_columns << name;
            m_columns << shape.columns().at(i);
        }
    }
    const QList<db::Column> &columns() const override { return m_columns; }
    int rowCount() const override { return m_spool ? m_spool->count() : 0; }
    QVariant value(int row, int field) const override
    {
        if (!m_spool)
            return {};
        // The name is looked up at each read from the employee number one column to the left, so
        // it is right as soon as the number changes. An unknown number shows a blank name.
        if (field == kName)
            return m_names.value(cp950::trimRight(m_spool->value(row, kName - 1).toString()));
        return m_spool->value(row, field - (field > kName));
    }
    bool setValue(int row, int field, const QVariant &value) override
    {
        if (!m_spool || field == kName)
            return false;
        // A refusal can mean a value that does not fit or a file that failed; told() speaks only
        // in the second case.
        if (m_spool->setValue(row, field - (field > kName), value))
            return true;
        told();
        return false;
    }
    void appendBlank() override
    {
        // The spool is made on the first typed row, so an untouched window leaves no file behind.
        if (!m_spool)
            m_spool = std::make_unique<AttendanceRows>(m_def, m_folder);
        if (!m_spool->appendBlank())
            told();
    }
    const AttendanceRows *spool() const { return m_spool.get(); }
    // Takes ownership and discards the former spool with any edits in it. The position goes back
    // to the start, since the new rows may be fewer than the old.
    void setSpool(std::unique_ptr<AttendanceRows> rows)
    {
        m_spool = std::move(rows);
        setPosition(0);
    }
    const db::TableDef &def() const { return m_def; }
    const QString &folder() const { return m_folder; }

private:
    void told() const
    {
        // The spool's error is permanent, so every further edit reports it again.
        if (!m_spool->ok())
            msgbox(QStringLiteral("W") + m_spool->error().chinese);
    }
    db::TableDef m_def;
    QString m_folder;
    QHash<QString, QString> m_names;   // employee names of SALES
    QList<db::Column> m_columns;
    // Null until a file is loaded or a blank row is added.
    std::unique_ptr<AttendanceRows> m_spool;
};

AttendanceImportWindow::AttendanceImportWindow(QWidget *parent) : StdForms(QStringLiteral("wkdayin"), parent)
{
    setWindowTitle(QStringLiteral("出勤資料匯入處理"));
    resize(cellX(120), cellY(30));
    setPcondflag(3);
    addImportFileLine(this, 13, kPathLength, kind, file, browsebtn);
    loadbtn = new QPushButton(QStringLiteral("匯入資料"), this);
    place(loadbtn, 3.1, 96, 12, 1.8);
    grid = new ui::XBrowse(this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->pbrowmark = QStringLiteral("110");   // the name read-only
    for (QPushButton *b : {grid->Scmdbtn1, grid->Scmdbtn2, grid->Scmdbtn3})
        b->hide();
    grid->Grid1->verticalHeader()->setDefaultSectionSize(cellY(1.3));
    grid->Grid1->horizontalHeader()->setFixedHeight(grid->Grid1->verticalHeader()->defaultSectionSize());
    grid->setCellEditor(2, ui::keyEditor(QStringLiteral("seeksales"), QStringLiteral("SALES"), QStringLiteral("salesno")));
    QList<ui::GridColumn> columns;
    // The grid finds its data by field name and its heading by caption, both taken from the same
    // index.
    for (qsizetype i = 0; i < captions().size(); ++i)
        columns << ui::GridColumn{attendanceLayoutFields().at(i), captions().at(i)};
    grid->model()->setColumns(columns);
    place(grid, 5.6, 2, 116, 20);
    // A name follows its employee's number.
    connect(grid->model(), &QAbstractItemModel::dataChanged, grid, [this] { grid->Grid1->viewport()->update(); });
    // Columns 5 to 37 take what the day picture allows and their field holds;
    // a cell's own value taken back unchanged stays.
    grid->cellValid = [this](int row, int column, const QVariant &value) {
        if (column < 5)
            return true;
        const QString text = value.toString().trimmed();
        // Compared with the shown text, so that leaving a cell without a change is not refused for
        // a value that came from the file.
        if (text == grid->model()->index(row - 1, column - 1).data().toString().trimmed())
            return true;
        bool ok = true;
        // A blank cell counts as zero.
        const Decimal d = text.isEmpty() ? Decimal() : Decimal::fromString(text, &ok);
        // Refuses what is not a number, what has more decimals than the day setting and what is
        // wider than 10. With one decimal, 7.5 passes, but 7.25 changes when rounded and is
        // refused.
        if (!ok || d.round(m_dayDecimals) != d || !d.fitsNumeric(10, m_dayDecimals)) {
            ui::errorBox(QStringLiteral("輸入的資料格式不正確:") + text, QStringLiteral("The value is not valid: ") + text);
            return false;
        }
        const db::Column *c = grid->model()->fieldColumn(column - 1);
        // The field may be narrower than the picture. The spool would refuse such a value without
        // a message, so the clerk has to be told here.
        if (c && !d.round(c->decimals).fitsNumeric(c->width, c->decimals)) {
            ui::errorBox(QStringLiteral("數值超過欄位寬度:") + text, QStringLiteral("Too wide for its field: ") + text);
            return false;
        }
        return true;
    };
    samplebtn = new QPushButton(QStringLiteral("範例檔"), this);
    savebtn = new QPushButton(QStringLiteral("存檔"), this);
    quitbtn = new QPushButton(QStringLiteral("放棄"), this);
    place(samplebtn, 26.5, 30, 12, 2.2);
    place(savebtn, 26.5, 50, 12, 2.2);
    place(quitbtn, 26.5, 70, 12, 2.2);
    scriptbtn = pictureButton(this, QStyle::SP_FileDialogDetailedView, "scriptbtn");
    place(scriptbtn, 26.5, 86, 5, 2.2);
    // Stays hidden until initWindowSet knows whether this user may see it.
    scriptbtn->hide();
    connect(scriptbtn, &QPushButton::clicked, this, [] { shell::adjustScript(QStringLiteral("scr_wkdayin")); });
    chooseFile = [this] { return ui::chooseImportFile(this, QDir::tempPath()); };
    // chooseFile is a replaceable member; when it is unset, the box is emptied.
    connect(browsebtn, &QPushButton::clicked, this, [this] { file->setValue(QDir::toNativeSeparators(chooseFile ? chooseFile() : QString())); });
    connect(loadbtn, &QPushButton::clicked, this, &AttendanceImportWindow::loadClick);
    connect(samplebtn, &QPushButton::clicked, this, &AttendanceImportWindow::sampleClick);
    connect(savebtn, &QPushButton::clicked, this, &AttendanceImportWindow::saveClick);
    connect(quitbtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

// Defined here, where Rows is a complete type, because the window owns it through a unique_ptr.
AttendanceImportWindow::~AttendanceImportWindow() = default;

void AttendanceImportWindow::Load()
{
    // The employee box checks its numbers in this window's own SALES.
    openPrivateSession();
    // The checks in cellValid use this value, so it has to be set before the first edit.
    m_dayDecimals = attendance::decimalsSetting(getmark(273, 1));
    run().setPublic(QStringLiteral("cDaydec"), QString::number(m_dayDecimals));
    run().setPublic(QStringLiteral("cDaypic"), attendance::dayPicture(m_dayDecimals));
    // Index 4 is the fifth column, so these are the same columns that cellValid checks.
    for (int c = 4; c < grid->model()->columnCount(); ++c)
        grid->model()->setDecimals(c, m_dayDecimals);
}

void AttendanceImportWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    scriptbtn->setVisible(shell::adjustMarker(run()));
    scriptbtn->setEnabled(allowed(7));
    file->setValue(QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator());
    db::Database *db = database();
    const auto def = db ? db->tableDef(u"WKDITEM") : std::nullopt;
    // Without a database or a WKDITEM definition m_rows stays null, and the load and save buttons
    // then do nothing.
    if (!def)
        return;
    QHash<QString, QString> names;
    // If this query fails the map stays empty: the grid still works, with blank names.
    if (auto c = db->query(QStringLiteral("SELECT salesno, salesname FROM %1").arg(db::Database::quote(QStringLiteral("SALES")))))
        for (c->first(); !c->eof(); c->skip())
            names.insert(cp950::trimRight(c->value(0).toString()), cp950::trimRight(c->value(1).toString()));
    m_rows = std::make_unique<Rows>(*def, run().tempFolder(), std::move(names));
    // The grid gets a bare pointer; the window keeps ownership in m_rows.
    grid->setRows(m_rows.get());
}

AttendanceFileKind AttendanceImportWindow::fileKind() const
{
    // Any value other than 2 or 3 counts as text.
    return kind->value() == 2 ? AttendanceFileKind::Csv : kind->value() == 3 ? AttendanceFileKind::Xls : AttendanceFileKind::Txt;
}

void AttendanceImportWindow::loadClick()
{
    if (!m_rows)
        return;
    AttendanceLoad l = loadAttendanceFile(file->value(), fileKind(), m_rows->def(), m_rows->folder());
    // A refused file leaves the rows already in the grid as they were.
    if (!l.ok) {
        msgbox(l.message);
        return;
    }
    // A load replaces the rows, it does not add to them.
    m_rows->setSpool(std::move(l.rows));
    // The pointer is the same as before, but the rows behind it are new, so the grid is given them
    // again.
    grid->setRows(m_rows.get());
    // Single refused rows do not fail the load; they are listed once the accepted ones are in the
    // grid.
    if (!l.problems.isEmpty())
        msgbox(QStringLiteral("W下列資料未匯入:\n") + l.problems.text(englishMode()));
}

void AttendanceImportWindow::sampleClick()
{
    QString error;
    const QString path = writeAttendanceSample(QDir::tempPath(), fileKind(), today(), &error);
    // An empty path is the sign of failure, with the reason in error.
    if (path.isEmpty())
        msgbox(QStringLiteral("W") + error);
    else
        msgbox(QStringLiteral("S 檔案位置：") + QDir::toNativeSeparators(path));
}

void AttendanceImportWindow::saveClick()
{
    db::Database *db = database();
    if (!db || !m_rows)
        return;
    // An empty set for a window in which nothing was loaded or typed, so that saveAttendance
    // itself gives the message for no rows. It makes no file.
    const AttendanceRows none(m_rows->def(), m_rows->folder());
    const AttendanceRows &rows = m_rows->spool() ? *m_rows->spool() : none;
    const AttendanceImportResult r = saveAttendance(*db, rows, today(), getmark(366, 1).toUpper());
    msgbox(r.message);
    // With nothing to import the window stays open for another try. The text is compared as a
    // whole, so it has to change together with the message in saveAttendance.
    if (r.message != u"S 沒有資料可匯入")
        release();
}

AttendanceTransferWindow::AttendanceTransferWindow(QWidget *parent) : StdForms(QStringLiteral("wkdtran"), parent)
{
    setWindowTitle(QStringLiteral("出勤資料傳輸"));
    resize(cellX(80), cellY(16));
    setPcondflag(3);
    auto *kindLabel = new QLabel(QStringLiteral("日期種類"), this);
    place(kindLabel, 1, 2, 10, 1.6);
    datekind = new ui::OpKey(this);
    datekind->setCaptions({QStringLiteral("建檔日期"), QStringLiteral("出勤日期")});
    datekind->setValue(1);
    place(datekind, 0.8, 12, 40, 2);
    created = new ui::PChoiceX(this);
    created->Slabel1->setText(QStringLiteral("建檔日期 從"));
    days = new ui::PChoiceX(this);
    days->Slabel1->setText(QStringLiteral("出勤日期 從"));
    // Both ranges occupy the same place; the date kind decides which one is visible.
    place(created, 3.2, 2, 70, 1.8);
    place(days, 3.2, 2, 70, 1.8);
    days->hide();
    for (QLineEdit *box : {created->xbeginno, created->xendno, days->xbeginno, days->xendno})
        ui::setShownField(box, ui::shownDate());
    source = new ui::GetKey(this);
    source->setCaption(QStringLiteral("資料來源"));
    source->Label1->setFixedWidth(cellX(10));
    ui::makePathBox(source->Text1);
    place(source, 5.6, 2, 70, 1.6);
    addNotice(this, QStringLiteral("<請注意勿重覆日期傳輸>"), 8, 2, 30);
    addOkClose(this, 11, 26, okbtn, closebtn);
    connect(datekind, &ui::OpKey::valueChanged, this, [this](int v) {
        created->setVisible(v != 2);
        days->setVisible(v == 2);
    });
    // The preview wkdtranf: the headers in an editable grid; "傳 輸" commits.
    preview = [this](AttendanceTransferWork &work) {
        QDialog d(this);
        d.setObjectName(QStringLiteral("wkdtranf"));
        d.setWindowTitle(QStringLiteral("出勤資料傳輸"));
        auto *layout = new QVBoxLayout(&d);
        auto *g = new QTableWidget(int(work.headers.size()), 6, &d);
        g->setHorizontalHeaderLabels({QStringLiteral("序    號"), QStringLiteral("建檔日期"), QStringLiteral("員工代號"),
                                      QStringLiteral("員工姓名"), QStringLiteral("部門代號"), QStringLiteral("部門名稱")});
        for (int i = 0; i < int(work.headers.size()); ++i) {
            const AttendanceDoc &h = work.headers[size_t(i)];
            const QString cells[] = {h.values.value(QStringLiteral("tradeno")).toString(),
                                     datetext::format(h.values.value(QStringLiteral("datadate")).toDate(), run().dateMode()),
                                     h.values.value(QStringLiteral("salesno")).toString(), h.salesname,
                                     h.values.value(QStringLiteral("deptno")).toString(),
                                     h.values.value(QStringLiteral("deptname")).toString()};
            for (int c = 0; c < 6; ++c)
                g->setItem(i, c, new QTableWidgetItem(cells[c].trimmed()));
        }
        layout->addWidget(g);
        auto *del = new QPushButton(QStringLiteral("刪除"), &d);
        auto *go = new QPushButton(QStringLiteral("傳 輸"), &d);
        auto *quit = pictureButton(&d, QStyle::SP_DialogCloseButton, "quitbtn");
        layout->addWidget(del);
        layout->addWidget(go);
        layout->addWidget(quit);
        // Removes the row from the grid alone; work changes only after the dialog is accepted.
        // With no current row the index is -1 and nothing is removed.
        connect(del, &QPushButton::clicked, &d, [g] { g->removeRow(g->currentRow()); });
        connect(go, &QPushButton::clicked, &d, &QDialog::accept);
        connect(quit, &QPushButton::clicked, &d, &QDialog::reject);
        d.resize(cellX(80), cellY(20));
        if (d.exec() != QDialog::Accepted)
            return false;
        // The rows left, with their edited numbers.
        std::vector<AttendanceDoc> kept;
        // Rows are matched to their headers by number and not by index, because deleting a row
        // moves the ones below it up. The values kept are those of the header, not the cell texts.
        for (int i = 0; i < g->rowCount(); ++i) {
            const QString no = g->item(i, 0) ? g->item(i, 0)->text().trimmed() : QString();
            auto it = std::find_if(work.headers.begin(), work.headers.end(), [&](const AttendanceDoc &h) {
                return h.values.value(QStringLiteral("tradeno")).toString().trimmed() == no;
            });
            if (it != work.headers.end())
                kept.push_back(*it);
        }
        // The lines need no trimming here, since commitAttendance skips those without a kept
        // header.
        work.headers = std::move(kept);
        return true;
    };
    connect(okbtn, &QPushButton::clicked, this, &AttendanceTransferWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

void AttendanceTransferWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    created->xbeginno->setValue(today());
    created->xendno->setValue(today());
    // The attendance range starts as the whole current month. Going one month on from the first
    // and one day back finds the last day whatever the month's length, so February ends on the
    // 28th or 29th.
    const QDate first(today().year(), today().month(), 1);
    days->xbeginno->setValue(first);
    days->xendno->setValue(first.addMonths(1).addDays(-1));
    source->setValue(dataFolderText());
}

void AttendanceTransferWindow::okClick()
{
    db::Database *db = database();
    if (!db)
        return;
    AttendanceTransferSelection sel;
    sel.byAttendanceDate = datekind->value() == 2;
    // Only the visible range is read; dates left in the hidden one have no effect.
    ui::PChoiceX *range = sel.byAttendanceDate ? days : created;
    sel.from = datetext::parse(range->xbeginno->text(), run().dateMode());
    sel.to = datetext::parse(range->xendno->text(), run().dateMode());
    // This only warns, and the transfer goes on after the message.
    if (const QString w = attendanceOverlap(*db, sel); !w.isEmpty())
        msgbox(w);
    if (source->value().trimmed().isEmpty()) {
        msgbox(QStringLiteral("s請輸入資料來源之路徑"));
        return;
    }
    db::DataFolder folder;
    QString error;
    // The text is resolved against the installation's home folder before anything is opened.
    if (!db::resolveDataFolder(source->value().trimmed(), run().installation().home(), folder, &error)) {
        msgbox(QStringLiteral("W") + error);
        return;
    }
    auto reader = db::DataFolderReader::open(folder, &error);
    // A reader that did not open gives no work either, so one check covers both failures and error
    // holds the reason.
    auto work = reader ? selectAttendance(*reader, *db, sel, &error) : std::nullopt;
    if (!work) {
        msgbox(QStringLiteral("W") + error);
        return;
    }
    // The commit gets the very selection used for choosing, because its range limits which local
    // lines are deleted. A cancelled preview writes nothing.
    if (preview && preview(*work))
        msgbox(commitAttendance(*db, *work, sel).message);
}

void registerAttendanceWindows()
{
    // Has to run before either window is asked for by name. Each factory call returns a new window
    // without a parent.
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("wkdayin"), [](const ui::OpenRequest &) -> ui::StdForms * { return new AttendanceImportWindow; });
    reg.registerWindow(QStringLiteral("wkdtran"), [](const ui::OpenRequest &) -> ui::StdForms * { return new AttendanceTransferWindow; });
}

} // namespace qevra::exchange
