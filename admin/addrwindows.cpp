/*
 * Puts the address tree on screen: a level picker, an address composer, a maintenance grid, and
 * one window class that either imports or converts a file. The tree rules stay in the addrrules
 * functions; the windows move text between boxes, cursors and those functions and show the
 * resulting messages. A picker gets its rows through a cursor placed in the caller's session and
 * answers with a fixed-width text or NOSHOW. Modal windows hand back their result in pkeyvalue,
 * which therefore has to be set before release(). The maintenance window edits a working cursor,
 * and ADDR changes only on saving or importing.
 */
#include "admin/addrwindows.h"

#include "database/catalogue.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/formula/value.h"
#include "ui/pathbox.h"
#include "ui/sessionview.h"
#include "ui/keyboxes.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/checkdelegate.h"
#include "ui/dialogboxes.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDir>
#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qevra::admin {

namespace {

// pickAddressEntry adds the list under this name and CityPickWindow looks it up by the same name
// in the session it is given.
const QString kPickList = QStringLiteral("addr_sv");
const QString kWorking = QStringLiteral("addrwork");

db::Column column(const char *name, db::FieldType type, int width)
{
    db::Column c;
    c.name = QString::fromLatin1(name);
    c.type = type;
    c.width = width;
    c.updatable = true;
    return c;
}

QList<db::Column> addressColumns(bool withMark)
{
    using db::FieldType;
    QList<db::Column> cols{column("serno", FieldType::Character, 6), column("fatherno", FieldType::Character, 6),
                           column("name", FieldType::Character, 16), column("areano", FieldType::Character, 5)};
    // The mark takes the fifth place, where the plain list has the type. Rows are loaded by
    // position, so the value lists in pickAddressEntry and fillWorkingList must follow this order.
    if (withMark)
        cols << column("tranmk", FieldType::Numeric, 1);
    else
        cols << column("type", FieldType::Character, 4);
    cols << column("scoop", FieldType::Character, 100);
    return cols;
}

} // namespace

QString addressFolder()
{
    // Without an installation home the current directory serves. The converter writes oaddr.dbf
    // here, and the import window proposes that same file.
    const QString home = run().installation().home();
    return home.isEmpty() ? QDir::currentPath() : home;
}

QString pickAddressEntry(ui::StdForms *caller, const QString &parent)
{
    db::DataSession *s = caller ? caller->session() : nullptr;
    // Without a session, and likewise when the read fails, the answer is NOSHOW, which callers
    // take as nothing picked, so their text and serials stay as they are.
    if (!s)
        return QStringLiteral("NOSHOW");
    QString error;
    const auto entries = childrenOf(s->database(), parent, &error);
    if (!entries) {
        msgbox(QStringLiteral("W地址資料無法讀取:") + error, QStringLiteral("WThe addresses cannot be read: ") + error);
        return QStringLiteral("NOSHOW");
    }
    // The caller's selected cursor is noted before the list joins its session and is selected
    // again after the modal window, so the caller goes on with the cursor it had.
    const QString keep = s->selected();
    db::Cursor list(addressColumns(false));
    qint64 n = 0;
    for (const AddressEntry &e : *entries)
        list.addLoadedRow(++n, {e.serno, e.fatherno, e.name, e.areano, e.type, e.scoop.trimmed()});   // shown trimmed
    list.first();
    // The list has to be in the session before openModal, because the window's constructor fetches
    // it and builds its grid model on it.
    s->add(std::move(list), kPickList);
    const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("seekcity1"), {}, caller);
    if (!keep.isEmpty())
        s->select(keep);
    return answer;
}

void appendComposedAddress(QLineEdit *field, QWidget *caller)
{
    const QString cAddr = ui::WindowRegistry::instance().openModal(QStringLiteral("getaddr"), {}, caller);
    // The answer joins directly behind the trimmed field text, with no blank between. An empty
    // answer leaves the field trimmed and otherwise unchanged.
    field->setText(field->text().trimmed() + cAddr);
    field->setFocus(Qt::OtherFocusReason);
    field->setCursorPosition(int(field->text().size()));
}

// ------------------------------------------------------------------ seekcity1

CityPickWindow::CityPickWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("seekcity1"), parent)
{
    setWindowTitle(QStringLiteral("縣市資料瀏覽"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    setSession(callerSession);
    pgetkey.clear();
    ppointer.clear();
    auto *lay = new QVBoxLayout(this);
    Showgrid1 = new ui::ShowGrid(this);
    lay->addWidget(Showgrid1);
    // The cursor is owned by the caller's session; the window holds a bare pointer to it in the
    // model and in the lambda below, so the session must keep the list while the window lives.
    // Without a session the pointer is null and the lambda does nothing.
    db::Cursor *list = callerSession ? callerSession->cursor(kPickList) : nullptr;
    m_model = new ui::GridModel(list, {{QStringLiteral("name"), QStringLiteral("縣市名稱")},
                                       {QStringLiteral("scoop"), QStringLiteral("備註")}},
                                this);
    Showgrid1->setModel(m_model);
    Showgrid1->Grid1->setColumnWidth(0, cellX(18));
    Showgrid1->Grid1->horizontalHeader()->setStretchLastSection(true);
    resize(cellX(70), cellY(20));
    // A pick hands back name, serial and code as one text.
    connect(this, &StdForms::released, this, [this, list] {
        if (!pshowmark || !list)
            return;
        // With no current cell the first row counts as picked. If the cursor cannot go to that
        // row, as in an empty list, the answer is NOSHOW.
        const int row = Showgrid1->Grid1->currentIndex().isValid() ? Showgrid1->Grid1->currentIndex().row() : 0;
        if (!list->goTo(row)) {
            pkeyvalue = QStringLiteral("NOSHOW");
            return;
        }
        pkeyvalue = addressPick({list->text(u"serno"), {}, list->text(u"name"), list->text(u"areano"), {}, {}, {}});
    });
}

// ------------------------------------------------------------------ getaddr

AddressEntryWindow::AddressEntryWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("getaddr"), parent)
{
    setWindowTitle(QStringLiteral("地址輸入法"));
    setWindowModality(Qt::ApplicationModal);
    // The close button is removed as well, which leaves the two buttons below to set pkeyvalue and
    // release the window.
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint & ~Qt::WindowCloseButtonHint);
    setSession(callerSession);
    setPcondflag(3);
    pgetkey.clear();
    ppointer.clear();
    auto *lay = new QVBoxLayout(this);
    auto *levels = new QHBoxLayout;
    citybtn = new QPushButton(QStringLiteral("縣   市"), this);
    areabtn = new QPushButton(QStringLiteral("鄉鎮市區"), this);
    roadbtn = new QPushButton(QStringLiteral("路 村 街"), this);
    for (QPushButton *b : {citybtn, areabtn, roadbtn})
        levels->addWidget(b);
    levels->addStretch();
    lay->addLayout(levels);
    text1 = new QLineEdit(this);
    text1->setObjectName(QStringLiteral("text1"));
    ui::setShownField(text1, u"SALES", u"add1");   // the address it is added to
    lay->addWidget(text1);
    auto *pad = new QGridLayout;
    const QStringList captions = addressKeypad();
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions[i], this);
        b->setFixedSize(cellX(4.5), cellY(1.6));
        // The keys take no focus, so a click does not pull it away from the text box.
        b->setFocusPolicy(Qt::NoFocus);
        pad->addWidget(b, i / 12, i % 12);
        connect(b, &QPushButton::clicked, this, [this, b] {
            // The box may have been edited by hand since the last key, so its text is copied into
            // the composer before anything is added; backToText then writes the result back.
            composer.text = text1->text();
            composer.append(b->text());
            backToText();
        });
        keys << b;
    }
    lay->addLayout(pad);
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    okbtn = new ui::SCmdBtn(QStringLiteral("確 定"), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    cancelbtn = new ui::SCmdBtn(QStringLiteral("放 棄"), this);
    cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
    bar->addWidget(okbtn);
    bar->addWidget(cancelbtn);
    lay->addLayout(bar);
    connect(citybtn, &QPushButton::clicked, this, [this] { level(1); });
    connect(areabtn, &QPushButton::clicked, this, [this] { level(2); });
    connect(roadbtn, &QPushButton::clicked, this, [this] { level(3); });
    connect(okbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = text1->text();
        release();
    });
    // Cancelling returns an empty text, so appendComposedAddress adds nothing.
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue.clear();
        release();
    });
    pkeyvalue.clear();
}

void AddressEntryWindow::Load()
{
    // A session passed in by the caller is kept; a private one is opened only when there is none,
    // because the level buttons read ADDR through it.
    if (!session())
        openPrivateSession();
}

void AddressEntryWindow::level(int n)
{
    // Typed changes are taken over first, as for the keys. The composer ignores a NOSHOW answer,
    // so backToText then restores the same text.
    composer.text = text1->text();
    const QString answer = pickAddressEntry(this, composer.parentOf(n));
    if (n == 1)
        composer.pickCounty(answer);
    else if (n == 2)
        composer.pickDistrict(answer);
    else
        composer.pickRoad(answer);
    backToText();
}

void AddressEntryWindow::backToText()
{
    text1->setText(composer.text);
    text1->setFocus(Qt::OtherFocusReason);
    text1->setCursorPosition(int(composer.text.size()));
}

// ------------------------------------------------------------------ addredit

AddressEditWindow::AddressEditWindow(QWidget *parent) : StdForms(QStringLiteral("addredit"), parent)
{
    setWindowTitle(QStringLiteral("全省地址維護處理"));
    pxytype = 2;
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    resize(cellX(110), cellY(30));
    auto label = [this](const QString &t, double top, double left, double w) {
        auto *l = new ui::SLabel(t, this);
        place(l, top, left, w, 1.6);
        return l;
    };
    label(QStringLiteral("縣  市"), 1, 1, 8);
    citybox = new ui::EntryLine(this);
    citybox->setObjectName(QStringLiteral("text1"));
    citybox->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料"));
    place(citybox, 1, 9, 20, 1.6);
    label(QStringLiteral("鄉鎮市區"), 1, 31, 8);
    areabox = new ui::EntryLine(this);
    areabox->setObjectName(QStringLiteral("text2"));
    areabox->setToolTip(QStringLiteral("按滑鼠二下可瀏覽資料"));
    place(areabox, 1, 39, 20, 1.6);
    for (QLineEdit *b : {static_cast<QLineEdit *>(citybox), static_cast<QLineEdit *>(areabox)}) {
        // The filter catches the double click on either box that opens its picker.
        b->installEventFilter(this);
        ui::setShownField(b, u"ADDR", u"name");
    }
    auto button = [this](const QString &t, double top, double left) {
        auto *b = new ui::SCmdBtn(t, this);
        place(b, top, left, 11, 2);
        return b;
    };
    loadbtn = button(QStringLiteral("代入資料"), 0.8, 62);
    savebtn = button(QStringLiteral("存檔"), 0.8, 74);
    closebtn = button(QStringLiteral("離開"), 0.8, 86);
    importbtn = button(QStringLiteral("匯入地址"), 3, 74);
    convertbtn = button(QStringLiteral("地址轉檔"), 3, 86);
    closebtn->setProperty("qevraSkipsCheck", true);
    // Stays off until loadLevel has brought in at least one entry.
    savebtn->setEnabled(false);
    label(QStringLiteral("代入資料說明：1.當[縣市][鄉鎮市區]空白,則代入[縣市]。"), 3, 1, 70);
    label(QStringLiteral("2.當[縣市]有輸入,而[鄉鎮市區]空白,則代入此[縣市]項下的[鄉鎮市區]。"), 4.6, 1, 72);
    label(QStringLiteral("3.當[縣市]及[鄉鎮市區]皆有輸入,則代入此[縣市]及[鄉鎮市區]項下的[路村街]。"), 6.2, 1, 108);
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->pbrowmark = QStringLiteral("001111");
    place(xbrowse1, 8.2, 1, 108, 21.3);
    connect(loadbtn, &QPushButton::clicked, this, &AddressEditWindow::loadLevel);
    connect(savebtn, &QPushButton::clicked, this, &AddressEditWindow::saveRows);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    connect(importbtn, &QPushButton::clicked, this, [this] {
        // The import window sets "1" only after a committed import. The converter's answer is not
        // looked at, since converting writes a file and leaves ADDR alone.
        if (ui::WindowRegistry::instance().openModal(QStringLiteral("addrtran"), {}, this) == u"1")
            release();   // imported: the tree on screen is gone
    });
    connect(convertbtn, &QPushButton::clicked, this,
            [this] { ui::WindowRegistry::instance().openModal(QStringLiteral("addrtran2"), {}, this); });
}

// Null until openDataEnvironment has added the cursor, hence the test in saveRows.
db::Cursor *AddressEditWindow::workingList() const { return session() ? session()->cursor(kWorking) : nullptr; }

void AddressEditWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void AddressEditWindow::openDataEnvironment()
{
    // Nothing below works without a session, as both the table read and the working cursor need
    // it.
    if (!ui::sessionOrRelease(*this))
        return;
    // The list starts with the entries of type 9, which the conversion never writes.
    QList<AddressEntry> start;
    if (auto all = session()->database().selectTable(u"ADDR", {}, {{QStringLiteral("type"), QStringLiteral("="), QStringLiteral("9")}}))
        for (all->first(); !all->eof(); all->skip())
            start << AddressEntry{all->text(u"serno"), all->text(u"fatherno"), all->text(u"name"), all->text(u"areano"),
                                  {}, all->text(u"scoop"), {}};
    // The cursor must exist before setSource names it, and the grid must have its source before
    // fillWorkingList refreshes it.
    session()->add(db::Cursor(addressColumns(true)), kWorking);
    xbrowse1->setSource(session(), kWorking,
                        {{QStringLiteral("serno"), QStringLiteral("序號")},
                         {QStringLiteral("fatherno"), QStringLiteral("上層代號")},
                         {QStringLiteral("name"), QStringLiteral("名稱")},
                         {QStringLiteral("areano"), QStringLiteral("區域號碼")},
                         {QStringLiteral("tranmk"), QStringLiteral("更新")},
                         {QStringLiteral("scoop"), QStringLiteral("備註")}});
    QTableView *grid = xbrowse1->Grid1;
    // Index 4 is the tranmk column in the list above. The check box and the six widths go by
    // position, so moving a column means changing these too.
    grid->setItemDelegateForColumn(4, new ui::CheckDelegate(grid, ui::CheckDelegate::nonZero));
    const double widths[] = {10, 10, 18, 9, 6, 50};
    for (int i = 0; i < 6; ++i)
        grid->setColumnWidth(i, cellX(widths[i]));
    fillWorkingList(start);
    // An empty grid gets one blank line to type in. Its mark is not set, so by itself it would not
    // be saved.
    if (workingList()->rowCount() == 0)
        xbrowse1->appendLine();
}

void AddressEditWindow::fillWorkingList(const QList<AddressEntry> &entries)
{
    db::Cursor *w = workingList();
    w->clearRows();
    qint64 n = 0;
    // The mark starts at zero, so a loaded row is written only after the user ticks it. The number
    // n merely counts the rows here; saving finds the ADDR record by its serial.
    for (const AddressEntry &e : entries)
        w->addLoadedRow(++n, {e.serno, e.fatherno, e.name, e.areano, QVariant::fromValue(Decimal()), e.scoop});
    w->first();
    xbrowse1->refresh();
}

bool AddressEditWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == citybox)
            pickCounty();
        else if (watched == areabox)
            pickDistrict();
        // The double click ends here, so the box does not also select a word. Other events go on
        // to the base class.
        return true;
    }
    return StdForms::eventFilter(watched, event);
}

void AddressEditWindow::pickLevel(const QString &parent, QLineEdit *box, QString &serial)
{
    const QString answer = pickAddressEntry(this, parent);
    // Name and serial change together or not at all. The focus moves to the district box in either
    // case, also after a district pick.
    if (!answer.startsWith(u"NOSHOW")) {
        const AddressEntry e = splitAddressPick(answer);
        box->setText(e.name);
        serial = e.serno;
    }
    areabox->setFocus(Qt::OtherFocusReason);
}

void AddressEditWindow::pickCounty() { pickLevel(QString(), citybox, countySerial); }

// With no county chosen the padded serial is blank, and the picker lists the top level.
void AddressEditWindow::pickDistrict() { pickLevel(cp950::padRight(countySerial, 6), areabox, districtSerial); }

void AddressEditWindow::loadLevel()
{
    QString error;
    const auto entries = childrenOf(session()->database(), workingParent(countySerial, districtSerial), &error);
    if (!entries) {
        msgbox(QStringLiteral("W地址資料無法讀取:") + error, QStringLiteral("WThe addresses cannot be read: ") + error);
        return;
    }
    // The list is replaced even when no entries were found, so the rows of the level shown before
    // do not stay on screen beside the message.
    fillWorkingList(*entries);
    if (entries->isEmpty()) {
        msgbox(QStringLiteral("W無此期間資料"), QStringLiteral("WNo data for this period"));
        citybox->setFocus(Qt::OtherFocusReason);
        return;
    }
    savebtn->setEnabled(true);
}

void AddressEditWindow::saveRows()
{
    db::Cursor *w = workingList();
    // Pending checks of the entry fields run first; if one refuses, nothing is collected or saved.
    if (!w || !ui::KeyLine::runPendingChecks(this))
        return;
    QList<AddressRow> rows;
    for (int i = 0; i < w->rowCount(); ++i) {
        w->goTo(i);
        // fatherno and type are left empty because saveAddressRows takes them from the parent and
        // its existing children. Unmarked rows are passed along too and skipped there.
        rows << AddressRow{{w->text(u"serno"), {}, w->text(u"name"), w->text(u"areano"), {}, w->text(u"scoop"), {}},
                           Value::fromVariant(w->value(u"tranmk")).number().toLongLong() != 0};
    }
    msgbox(QStringLiteral("D存檔中,請稍候!!!!"), QStringLiteral("DSaving, please wait!!!!"));
    const AddressSaveResult r = saveAddressRows(session()->database(), workingParent(countySerial, districtSerial), rows);
    if (!r.saved) {
        msgbox(r.message);
        // Collecting the rows left the cursor on the last one. The rows and their marks are kept,
        // so the user can correct them and save again.
        w->first();
        xbrowse1->refresh();
        return;
    }
    if (msgbox(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("YSaved. Continue?")) == button::Yes) {
        // New rows on screen still have no serial, and a second save would add them once more; so
        // the list is emptied and saving is off until a level is loaded again.
        fillWorkingList({});
        savebtn->setEnabled(false);
        return;
    }
    release();
}

// ------------------------------------------------------------------ addrtran, addrtran2

AddressFileWindow::AddressFileWindow(bool conversion, db::DataSession *callerSession, QWidget *parent)
    : StdForms(conversion ? QStringLiteral("addrtran2") : QStringLiteral("addrtran"), parent), m_conversion(conversion)
{
    setWindowTitle(conversion ? QStringLiteral("全省地址轉檔處理") : QStringLiteral("全省地址匯入系統"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(windowFlags() & ~Qt::WindowMinMaxButtonsHint);
    setSession(callerSession);
    setPcondflag(3);
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(70), cellY(8));
    auto *l = new ui::SLabel(QStringLiteral("全省地址資料檔"), this);
    place(l, 1, 1, 14, 1.6);
    // The proposed file depends on the mode: rall1.dbf is the converter's input, oaddr.dbf the
    // import's input and the converter's output.
    pathbox = new QLineEdit(QDir(addressFolder()).filePath(conversion ? QStringLiteral("rall1.dbf") : QStringLiteral("oaddr.dbf")), this);
    pathbox->setObjectName(QStringLiteral("text1"));
    ui::makePathBox(pathbox);
    place(pathbox, 1, 15, 42, 1.6);
    browsebtn = new ui::SCmdBtn(QStringLiteral("瀏覽"), this);
    place(browsebtn, 0.8, 58, 10, 2);
    runbtn = new ui::SCmdBtn(conversion ? QStringLiteral("地址轉檔") : QStringLiteral("匯入資料"), this);
    runbtn->setObjectName(QStringLiteral("runbtn"));
    place(runbtn, 4, 15, 12, 2.2);
    closebtn = new ui::SCmdBtn(QStringLiteral("離 開"), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setProperty("qevraSkipsCheck", true);
    place(closebtn, 4, 45, 12, 2.2);
    if (conversion) {
        auto *note = new ui::SLabel(QStringLiteral("*此處理可產生全省地址匯入所需的檔案"), this);
        place(note, 6.5, 1, 60, 1.6);
    }
    connect(browsebtn, &QPushButton::clicked, this, [this] {
        // If the chooser hands back an empty text the box is emptied, and runClick then returns
        // without a message.
        pathbox->setText(ui::chooseImportFile(this, addressFolder(), QStringLiteral("*.dbf")));
    });
    connect(runbtn, &QPushButton::clicked, this, &AddressFileWindow::runClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    pkeyvalue.clear();
}

void AddressFileWindow::Load()
{
    if (!session())
        openPrivateSession();
}

void AddressFileWindow::runClick()
{
    const QString path = pathbox->text().trimmed();
    if (path.isEmpty())
        return;
    // Either form of the path will do, the one typed or the one from tableFilePath, which matches
    // the test in importAddressFile.
    if (!QFileInfo::exists(path) && !QFileInfo::exists(db::tableFilePath(path))) {
        msgbox(QStringLiteral("W找不到檔案"), QStringLiteral("WFile not found"));
        return;
    }
    if (m_conversion) {
        const ConversionResult r = convertPostalFile(path, QDir(addressFolder()).filePath(QStringLiteral("oaddr.dbf")));
        // Tested before ok, because an orphan result also has ok false but carries no message to
        // show.
        if (r.orphan) {
            msgbox(QStringLiteral("W錯誤"), QStringLiteral("WError"));
            return;
        }
        if (!r.ok) {
            msgbox(r.message);
            return;
        }
        msgbox(QStringLiteral("S 地址轉檔處理完成。"));
        release();
        return;
    }
    // Only the import needs the database; a conversion goes from file to file and has already
    // returned.
    if (!session())
        return;
    msgbox(QStringLiteral("D匯入資料中"), QStringLiteral("DImporting"));
    const ImportResult r = importAddressFile(session()->database(), path);
    msgbox(r.message);
    // After any other outcome the window stays open, so another file can be tried. The "1" makes
    // the maintenance window close, as its grid shows rows of the replaced tree.
    if (r.outcome == ImportOutcome::Imported) {
        pkeyvalue = QStringLiteral("1");
        release();
    }
}

} // namespace qevra::admin
