/*
 * Builds the parts the exchange windows have in common: buttons, notices, file lines, range
 * defaults and the base classes for export and import windows. ExportWindow and ImportWindow lay
 * out the controls and fix the sequence on opening, while derived classes supply the ranges, names
 * and actual work through virtual methods. An export window must have called addTargets before it
 * is opened, because initWindowSet writes to the folder box. The database comes from the window
 * services at each use and may be absent.
 */
#include "exchange/windowbits.h"

#include "database/database.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/dialogboxes.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/pathbox.h"
#include "ui/pchoice.h"
#include "ui/stdforms.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>

namespace qevra::exchange {

// Null when no database service has been set, or when the service itself answers null, so callers
// test the result.
db::Database *database()
{
    return ui::windowServices().database ? ui::windowServices().database() : nullptr;
}

QString dataFolderText()
{
    // The installation's data folder, as named on disk.
    return QDir::toNativeSeparators(run().installation().dataDir()) + QDir::separator();
}

QPushButton *pictureButton(QWidget *parent, QStyle::StandardPixmap icon, const char *name, const QString &tip)
{
    auto *b = new QPushButton(parent->style()->standardIcon(icon), QString(), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(tip);
    return b;
}

// Looks the field up in the catalogue first, as its definition also types the result column; an
// unknown table or field gives an invalid QVariant. For SALES and salesno with max false the query
// is SELECT MIN(salesno) AS salesno, limited to rows where salesno is not empty. The alias keeps
// the column named like its definition.
QVariant extreme(db::Database &db, const char *table, const char *field, bool max)
{
    const auto def = db.tableDef(QString::fromLatin1(table));
    const int at = def ? def->indexOf(QString::fromLatin1(field)) : -1;
    if (at < 0)
        return {};
    // Blank dates are stored as empty text too, so every type skips them.
    auto c = db.query(QStringLiteral("SELECT %1(%2) AS %2 FROM %3 WHERE %2 <> ''")
                          .arg(max ? QStringLiteral("MAX") : QStringLiteral("MIN"), QString::fromLatin1(field),
                               db::Database::quote(QString::fromLatin1(table))),
                      {}, {def->fields.at(at)});
    // An aggregate without GROUP BY answers one row even for an empty table, so this catches a
    // failed query rather than a table without values.
    if (!c || c->rowCount() == 0)
        return {};
    c->first();
    return c->value(0);
}

void fillExtremes(ui::PChoiceX *range, db::Database &db, const char *table, const char *field)
{
    range->xbeginno->setValue(extreme(db, table, field, false));
    range->xendno->setValue(extreme(db, table, field, true));
}

// Sets up the frame only; the derived constructor adds its range boxes and then calls addTargets
// and addButtons.
ExportWindow::ExportWindow(const QString &windowSet, const QString &title, int rows, QWidget *parent)
    : StdForms(windowSet, parent)
{
    setWindowTitle(title);
    resize(cellX(80), cellY(rows));
    setPcondflag(3);
}

void ExportWindow::addTargets(int count)
{
    folder = new ui::GetKey(this);
    folder->setCaption(QStringLiteral("匯出路徑"));
    folder->Label1->setFixedWidth(cellX(10));
    // Paths longer than the box's 50 characters are kept whole, not cut.
    ui::makePathBox(folder->Text1, {kPathLength});
    folder->Text1->installEventFilter(this);
    place(folder, 8, 2, 70, 1.6);
    auto *namesLabel = new QLabel(QStringLiteral("匯出檔名"), this);
    place(namesLabel, 10.4, 2, 10, 1.6);
    // Boxes are named from 1 and stand two rows apart: filename1 at row 10.2, filename2 at 12.2.
    // The filter is this window, so a derived eventFilter can tell which box has the focus.
    for (int k = 0; k < count; ++k) {
        auto *n = new QLineEdit(this);
        n->setObjectName(QStringLiteral("filename%1").arg(k + 1));
        n->setReadOnly(true);
        ui::setShownField(n, ui::shownText(12));   // an eight-letter name and its extension
        n->installEventFilter(this);
        place(n, 10.2 + 2 * k, 12, 20, 1.6);
        names << n;
    }
}

void ExportWindow::addButtons(double top)
{
    addOkClose(this, top, 40, okbtn, closebtn);
    // okClick is virtual, so the click runs the derived window's export.
    connect(okbtn, &QPushButton::clicked, this, [this] { okClick(); });
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

// The ranges are filled before the names are shown, so showNames can build on their values.
// Without a database the ranges stay as they are, but the names still appear.
void ExportWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    folder->setValue(dataFolderText());
    if (db::Database *db = database())
        fillRanges(*db);
    showNames();
}

// Hands the new buttons back through the references and leaves connecting them to the caller.
void addOkClose(ui::StdForms *form, double top, double left, QPushButton *&ok, QPushButton *&close)
{
    ok = pictureButton(form, QStyle::SP_DialogOkButton, "okbtn");
    close = pictureButton(form, QStyle::SP_DialogCloseButton, "closebtn");
    form->place(ok, top, left, 10, 2.5);
    form->place(close, top, left + 16, 10, 2.5);
}

void addNotice(ui::StdForms *form, const QString &text, double top, double left, double width)
{
    auto *note = new QLabel(text, form);
    note->setStyleSheet(QStringLiteral("color: #a00000"));
    form->place(note, top, left, width, 1.6);
}

ui::OpKey *addFileKinds(ui::StdForms *form)
{
    form->place(new QLabel(QStringLiteral("標準型態"), form), 1, 2, 10, 1.6);
    auto *kind = new ui::OpKey(form);
    kind->setCaptions({QStringLiteral("TXT"), QStringLiteral("CSV"), QStringLiteral("XLS")});
    kind->setValue(1);
    form->place(kind, 0.8, 12, 36, 2);
    return kind;
}

void addImportFileLine(ui::StdForms *form, int labelWidth, int maxLength, ui::OpKey *&kind, ui::GetKey *&file,
                       QPushButton *&browse)
{
    kind = addFileKinds(form);
    file = new ui::GetKey(form);
    file->setCaption(QStringLiteral("匯入檔案名稱"));
    file->Label1->setFixedWidth(form->cellX(labelWidth));
    // A maxLength of 0 or less means no limit of its own, so kPathLength applies; 60 would bound
    // the box to 60 characters.
    ui::makePathBox(file->Text1, {maxLength > 0 ? maxLength : kPathLength});
    form->place(file, 3.2, 2, 80, 1.6);
    browse = new QPushButton(QStringLiteral("瀏覽"), form);
    form->place(browse, 3.1, 84, 10, 1.8);
}

// Derived classes add only importFile; the file line, buttons and connections are complete here.
ImportWindow::ImportWindow(const QString &windowSet, const QString &title, QWidget *parent)
    : StdForms(windowSet, parent)
{
    setWindowTitle(title);
    resize(cellX(80), cellY(12));
    setPcondflag(3);
    file = new ui::GetKey(this);
    file->setCaption(QStringLiteral("匯入檔案路徑及名稱"));
    file->Label1->setFixedWidth(cellX(18));
    ui::makePathBox(file->Text1, {kPathLength});
    place(file, 1.5, 2, 64, 1.6);
    browsebtn = new QPushButton(QStringLiteral("瀏覽"), this);
    place(browsebtn, 1.4, 67, 10, 1.8);
    addOkClose(this, 7, 26, okbtn, closebtn);
    chooseFile = [this] { return ui::chooseImportFile(this, run().installation().home(), QStringLiteral("DBF (*.dbf *.DBF)")); };
    // chooseFile is looked up at the click, not at connection, so replacing it after construction
    // takes effect. With none set the answer is empty text.
    connect(browsebtn, &QPushButton::clicked, this, [this] {
        const QString chosen = chooseFile ? chooseFile() : QString();
        file->setValue(QDir::toNativeSeparators(chosen));
    });
    connect(okbtn, &QPushButton::clicked, this, &ImportWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

void ImportWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    // Only the folder is filled in; the clerk adds the file name or browses for it.
    file->setValue(dataFolderText());
}

// Does nothing without a database. The window stays open after the import, so another file can
// follow; an empty message from importFile shows no box.
void ImportWindow::okClick()
{
    db::Database *db = database();
    if (!db)
        return;
    const QString message = importFile(*db, file->value().trimmed());
    if (!message.isEmpty())
        msgbox(message);
}

} // namespace qevra::exchange
