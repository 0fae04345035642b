/*
 * Holds the small windows that pick an employee, a range of employees or a pay structure, the
 * photo window, and the calls that open the employee pickers from C++. A picker works in its
 * caller's data session and hands its answer back as fixed-width text, through pkeyvalue, the run
 * variable cSalesno or both. Blanks or NOSHOW stand for no choice, and the C++ calls turn them
 * into an empty optional. When a query finds several employees, its cursor is lent to a list
 * window under a temporary alias and the number chosen there comes back in cSalesno.
 * registerEmployeePickers ties the window names to these classes and has to run before they are
 * opened.
 */
#include "personnel/employeepickers.h"

#include "database/database.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "personnel/employeewindow.h"
#include "personnel/photo.h"
#include "personnel/queryboxes.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qevra::personnel {

namespace {

// The run variable shared by the query windows, the lists and the C++ calls; a list's answer is
// read back from here.
const QString kResult = QStringLiteral("cSalesno");
// Six letters and four blanks: ten characters, the width to which employee numbers are padded.
const QString kNoShow = QStringLiteral("NOSHOW    ");

// The text is read in the run's date mode; text that doesn't parse gives a null QDate, not an
// error.
QDate typedDate(const ui::GetKey *box)
{
    bool ok = false;
    const QDate d = datetext::parse(box->value().trimmed(), run().dateMode(), &ok);
    return ok ? d : QDate();
}

// labelWidth is in the form's cells, like the position, and is converted to pixels by cellX.
ui::GetKey *captionedBox(ui::StdForms *form, const QString &name, const QString &caption, double top, double left,
                         double width, double labelWidth)
{
    auto *b = new ui::GetKey(form);
    b->setObjectName(name);
    b->setCaption(caption);
    b->Label1->setFixedWidth(form->cellX(labelWidth));
    form->place(b, top, left, width, 1.6);
    return b;
}

// A box named after a field of the employee shows a value of it.
ui::GetKey *plainBox(ui::StdForms *form, const QString &name, const QString &caption, double top, double left,
                     double width, double labelWidth = 9)
{
    ui::GetKey *b = captionedBox(form, name, caption, top, left, width, labelWidth);
    ui::setShownField(b->Text1, u"SALES", name);
    return b;
}

// An end of a date range.
ui::GetKey *dateBox(ui::StdForms *form, const QString &name, const QString &caption, double top, double left,
                    double width, double labelWidth)
{
    ui::GetKey *b = captionedBox(form, name, caption, top, left, width, labelWidth);
    ui::setShownField(b->Text1, ui::shownDate());
    return b;
}

// Cancel starts 12 cells right of OK; with buttons 10 cells wide that leaves a gap of 2. For left
// = 18 OK covers 18 to 28 and Cancel 30 to 40.
std::pair<ui::SCmdBtn *, ui::SCmdBtn *> buttons(ui::StdForms *form, double top, double left)
{
    auto *ok = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), form);
    ok->setObjectName(QStringLiteral("okbtn"));
    auto *cancel = new ui::SCmdBtn(ui::tx(QStringLiteral("放 棄"), QStringLiteral("Cancel")), form);
    cancel->setObjectName(QStringLiteral("cancelbtn"));
    cancel->setProperty("qevraSkipsCheck", true);
    form->place(ok, top, left, 10, 2);
    form->place(cancel, top, left + 12, 10, 2);
    return {ok, cancel};
}

// A list window over `rows`, the caller's cursor for the time it is open.
QString showList(db::DataSession &s, db::Cursor rows, const QString &window, QWidget *caller)
{
    // The selected alias is noted before the list's cursor joins the session and selected again
    // after it is closed, so the caller's later work runs on its own cursor.
    const QString keep = s.selected();
    // A fresh alias keeps the list's cursor from colliding with one already open in the session.
    // The list window receives this alias as its argument.
    const QString alias = db::uniqueTempName().toLower();
    rows.first();
    s.add(std::move(rows), alias);
    ui::WindowRegistry::instance().openModal(window, {alias}, caller);
    s.close(alias);
    if (!keep.isEmpty())
        s.select(keep);
    // The answer is whatever the variable holds once the list is closed. A list left without a
    // choice may not write it, so callers put a "nothing chosen" value there first.
    return run().value(kResult).toString();
}

// Both ways of saying "nothing" are covered: a blank value and the NOSHOW mark.
bool chosen(const QString &v) { return !v.trimmed().isEmpty() && !ui::isNoShow(v); }

} // namespace

// ------------------------------------------------------------------ C++ calls

std::optional<QString> querySales(QWidget *caller)
{
    ui::WindowRegistry::instance().openModal(QStringLiteral("salesfmt"), {}, caller);
    const QString v = run().value(kResult).toString();
    return chosen(v) ? std::optional<QString>(v.trimmed()) : std::nullopt;
}

// Ten blanks are written first so that a number left from an earlier query can't pass for this
// one's answer. The window itself leaves the variable alone when no employee matches.
std::optional<QString> queryIdno(QWidget *caller)
{
    run().setPublic(kResult, QString(10, u' '));
    ui::WindowRegistry::instance().openModal(QStringLiteral("getidno"), {}, caller);
    const QString v = run().value(kResult).toString();
    return chosen(v) ? std::optional<QString>(v.trimmed()) : std::nullopt;
}

// Undoes the packing done by SalesRangeWindow: a Y in position 1, the first number in positions 2
// to 11, the last in 12 to 21. "YE0001     E0009     " gives E0001 and E0009. An answer without
// the leading Y, such as the blank of a cancelled window, gives no range. A change of width has to
// be made in both places.
std::optional<SalesRange> readSalesRange(const QString &answer)
{
    if (!answer.startsWith(u'Y'))
        return std::nullopt;
    return SalesRange{cp950::trimRight(cp950::mid(answer, 2, 10)), cp950::trimRight(cp950::mid(answer, 12, 10))};
}

std::optional<SalesRange> askSalesRange(QWidget *caller)
{
    return readSalesRange(ui::WindowRegistry::instance().openModal(QStringLiteral("getsales"), {}, caller));
}

// ------------------------------------------------------------------ salesfmt

SalesQueryWindow::SalesQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : QueryWindow(QStringLiteral("salesfmt"), 10, parent)
{
    // The window uses the caller's session, so the query runs on the caller's database and the
    // list of hits is opened among the caller's cursors.
    setSession(callerSession);
    startQueryForm(*this, QStringLiteral("員工資料查詢處理"), 64, 23);
    presultvar = kResult;
    number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                           QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
    number->Label1->setFixedWidth(cellX(9));
    number->Text1->setMaxLength(10);
    place(number, 1, 2, 30, 1.6);
    idno = plainBox(this, QStringLiteral("idno"), QStringLiteral("身份證號"), 3, 2, 30);
    salesname = plainBox(this, QStringLiteral("salesname"), QStringLiteral("中文姓名"), 5, 2, 40);
    esalesname = plainBox(this, QStringLiteral("esalesname"), QStringLiteral("英文姓名"), 7, 2, 60);
    tel = plainBox(this, QStringLiteral("tel"), QStringLiteral("通訊電話"), 9, 2, 40);
    deptno = ui::lookupBox(this, QStringLiteral("deptno"), QStringLiteral("部門"), QStringLiteral("seekdept"), QString(),
                           QString(), QString());
    deptno->Label1->setFixedWidth(cellX(9));
    deptno->props().pexitcond = [] { return true; };   // any text is accepted
    ui::setShownField(deptno->Text1, u"DEPT", u"deptno");
    place(deptno, 11, 2, 30, 1.6);
    // The other boxes are switched when the department box is left or Enter is pressed in it, not
    // at each keystroke.
    connect(deptno->Text1, &QLineEdit::editingFinished, this, &SalesQueryWindow::departmentLeft);
    add2 = plainBox(this, QStringLiteral("add2"), QStringLiteral("通訊地址"), 13, 2, 60);
    birthFrom = dateBox(this, QStringLiteral("birthfrom"), QStringLiteral("出生日期 從"), 15, 2, 29, 12);
    birthTo = dateBox(this, QStringLiteral("birthto"), QStringLiteral("至"), 15, 32, 20, 3);
    startFrom = dateBox(this, QStringLiteral("startfrom"), QStringLiteral("到職日期 從"), 17, 2, 29, 12);
    startTo = dateBox(this, QStringLiteral("startto"), QStringLiteral("至"), 17, 32, 20, 3);
    for (ui::GetKey *d : {birthFrom, birthTo, startFrom, startTo})
        d->props().penablecalendar = true;
    place(okbtn, 20, 18, 10, 2);
    place(cancelbtn, 20, 32, 10, 2);
    // OK runs the query; the messages keep the window open.
    disconnect(okbtn, &QPushButton::clicked, this, nullptr);
    // The disconnect before this drops the click handlers the base class tied to this window;
    // otherwise they would run along with confirm and could close the window in spite of a
    // message.
    connect(okbtn, &QPushButton::clicked, this, &SalesQueryWindow::confirm);
    disconnect(cancelbtn, &QPushButton::clicked, this, nullptr);
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        // Cancel writes NOSHOW to both pkeyvalue and the result variable, so a caller reading
        // either one sees that nothing was chosen.
        pkeyvalue = kNoShow;
        ui::writeResultVariable(presultvar, kNoShow);
        release();
    });
}

// The date boxes are filled after the base set-up. Without a session, or when the bounds can't be
// had, they keep what they hold.
void SalesQueryWindow::initWindowSet(const OpenArgs &args)
{
    QueryWindow::initWindowSet(args);
    // The defaults admit every employee.
    if (session())
        if (const auto b = employeeDateBounds(session()->database())) {
            birthFrom->setValue(b->birthFirst);
            birthTo->setValue(b->birthLast);
            startFrom->setValue(b->startFirst);
            startTo->setValue(b->startLast);
        }
    number->Text1->setFocus();
}

// A department is searched on its own: while its box has text the number, the other texts and the
// dates are disabled, and emptying it enables them again. Disabling doesn't clear a box, so
// earlier entries are still there afterwards.
void SalesQueryWindow::departmentLeft()
{
    const bool alone = !deptno->value().trimmed().isEmpty();
    for (QWidget *w : {static_cast<QWidget *>(number), static_cast<QWidget *>(idno), static_cast<QWidget *>(salesname),
                       static_cast<QWidget *>(esalesname), static_cast<QWidget *>(tel), static_cast<QWidget *>(add2),
                       static_cast<QWidget *>(birthFrom), static_cast<QWidget *>(birthTo),
                       static_cast<QWidget *>(startFrom), static_cast<QWidget *>(startTo)})
        w->setEnabled(!alone);
}

// Texts are passed on as typed, untrimmed. The four dates go through typedDate, so a box that is
// empty or can't be read becomes a null date.
SalesCriteria SalesQueryWindow::criteriaTyped() const
{
    SalesCriteria c;
    c.idno = idno->value();
    c.salesname = salesname->value();
    c.esalesname = esalesname->value();
    c.tel = tel->value();
    c.deptno = deptno->value();
    c.add2 = add2->value();
    c.birthFrom = typedDate(birthFrom);
    c.birthTo = typedDate(birthTo);
    c.startFrom = typedDate(startFrom);
    c.startTo = typedDate(startTo);
    return c;
}

// Ends in one of three ways: the window stays open after a message, closes with a number, or
// closes with whatever the list of hits returned.
void SalesQueryWindow::confirm()
{
    // A number still waiting for its check is checked now; if that fails the window stays open.
    if (!number->Text1->runPendingCheck())
        return;
    const SalesCriteria c = criteriaTyped();
    if (number->value().trimmed().isEmpty() && c.isEmpty()) {
        msgbox(QStringLiteral("S沒輸入何任資料請重新輸入!!"));
        return;
    }
    // A typed number takes precedence over the other boxes and is returned without a query.
    // "E0001" becomes "E0001" and five blanks, ten characters in all.
    if (!number->value().trimmed().isEmpty()) {
        pkeyvalue = cp950::padRight(number->value().trimmed(), 10);
        ui::writeResultVariable(presultvar, pkeyvalue);
        release();
        return;
    }
    if (!session())
        return;
    auto hits = findEmployees(session()->database(), c);
    // An empty optional means that the read failed, which is reported as such; a cursor with no
    // rows means that nobody matched. Either way the window stays open for another try.
    if (!hits) {
        ui::reportReadFailure(session()->database().lastError());
        return;
    }
    if (hits->rowCount() == 0) {
        msgbox(QStringLiteral("S 查無資料"));
        return;
    }
    // A single hit is returned directly, without showing a list of one.
    if (hits->rowCount() == 1) {
        hits->first();
        pkeyvalue = cp950::padRight(hits->text(u"salesno"), 10);
        ui::writeResultVariable(presultvar, pkeyvalue);
        release();
        return;
    }
    // NOSHOW is set before the list opens, so leaving the list without a choice comes back as
    // "nothing chosen" and not as an older number.
    run().setPublic(kResult, kNoShow);
    // The cursor is moved into showList, so `hits` must not be read after this line. The variable
    // needs no separate write, since presultvar is the same kResult that the list fills.
    pkeyvalue = showList(*session(), std::move(*hits), QStringLiteral("looksales"), okbtn);
    release();
}

// ------------------------------------------------------------------ getsales

SalesRangeWindow::SalesRangeWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("getsales"), parent)
{
    setSession(callerSession);
    startQueryForm(*this, QStringLiteral("輸入員工代號視窗"), 64, 7);
    pchoice_w1 = new output::PChoiceW(this);
    pchoice_w1->setObjectName(QStringLiteral("pchoice_w1"));
    pchoice_w1->Slabel1->setText(QStringLiteral("員工代號 從"));
    // Both ends look up employees in the same way, so they share one set of lookup properties.
    for (ui::BGetKey *b : {pchoice_w1->xbeginno, pchoice_w1->xendno}) {
        b->props.pshowform = QStringLiteral("seeksales");
        b->props.pshowselect = QStringLiteral("SALES");
        b->props.pshowkey = QStringLiteral("salesno");
        b->props.pshoworder = QStringLiteral("salesn");
        b->setMaxLength(10);
    }
    place(pchoice_w1, 1, 1, 60, 1.6);
    std::tie(okbtn, cancelbtn) = buttons(this, 4, 18);
    connect(okbtn, &QPushButton::clicked, this, [this] {
        // Either end may still have an unchecked entry; the window closes only when the pending
        // checks pass.
        if (!ui::KeyLine::runPendingChecks(this))
            return;
        // Each end is padded to ten so that the second starts at a fixed position. E0001 and E0009
        // give 21 characters; an empty end becomes ten blanks, which readSalesRange turns into an
        // empty string.
        pkeyvalue = QStringLiteral("Y") + cp950::padRight(pchoice_w1->xbeginno->text().trimmed(), 10)
                    + cp950::padRight(pchoice_w1->xendno->text().trimmed(), 10);
        release();
    });
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = QStringLiteral(" ");
        release();
    });
}

void SalesRangeWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(3);
    // The blank answer is in place from the start, so a window that closes without OK reads as
    // cancelled.
    pkeyvalue = QStringLiteral(" ");
    if (session())
        if (const auto span = employeeNumberSpan(session()->database())) {
            pchoice_w1->xbeginno->setText(span->first.trimmed());
            pchoice_w1->xendno->setText(span->second.trimmed());
        }
}

// ------------------------------------------------------------------ getidno

IdnoQueryWindow::IdnoQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("getidno"), parent)
{
    setSession(callerSession);
    startQueryForm(*this, QStringLiteral("員工資料查詢選擇"), 56, 11);
    idno = plainBox(this, QStringLiteral("idno"), QStringLiteral("身份證號"), 1, 2, 30);
    salesname = plainBox(this, QStringLiteral("salesname"), QStringLiteral("中文姓名"), 3, 2, 40);
    esalesname = plainBox(this, QStringLiteral("esalesname"), QStringLiteral("英文姓名"), 5, 2, 52);
    const QList<ui::GetKey *> boxes{idno, salesname, esalesname};
    // One search term at a time: the first box with text, in the order of the list, stays enabled
    // and the others are disabled. Typing a Chinese name locks the ID number and the English name;
    // deleting it frees all three. Each handler holds its own copy of the pointer list, so it
    // doesn't depend on the constructor's local.
    for (ui::GetKey *b : boxes)
        connect(b->Text1, &QLineEdit::textChanged, this, [boxes] {
            ui::GetKey *typed = nullptr;
            for (ui::GetKey *x : boxes)
                if (!x->value().trimmed().isEmpty())
                    typed = typed ? typed : x;
            for (ui::GetKey *x : boxes)
                x->setEnabled(!typed || x == typed);
        });
    std::tie(okbtn, cancelbtn) = buttons(this, 8, 16);
    connect(okbtn, &QPushButton::clicked, this, &IdnoQueryWindow::confirm);
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        // Cancel blanks the variable, which queryIdno reads as no choice.
        run().setPublic(kResult, QString(10, u' '));
        release();
    });
}

// The first filled box, in the order ID number, Chinese name, English name, decides the query. One
// row is taken at once and several go to the list. With no row the variable keeps its value, which
// is ten blanks when the window was opened by queryIdno. The window closes in each case.
void IdnoQueryWindow::confirm()
{
    db::DataSession *s = session();
    if (s) {
        std::optional<db::Cursor> rows;
        if (!idno->value().trimmed().isEmpty())
            rows = employeesByIdno(s->database(), idno->value().trimmed());
        else if (!salesname->value().trimmed().isEmpty())
            rows = employeesByName(s->database(), salesname->value(), false);
        else if (!esalesname->value().trimmed().isEmpty())
            rows = employeesByName(s->database(), esalesname->value(), true);
        if (rows && rows->rowCount() == 1) {
            rows->first();
            run().setPublic(kResult, rows->text(u"salesno"));
        } else if (rows && rows->rowCount() > 1) {
            // The return value isn't needed: the list leaves its choice in kResult, from where it
            // is read below.
            showList(*s, std::move(*rows), QStringLiteral("lookidno"), okbtn);
        } else if (!rows && (!idno->value().trimmed().isEmpty() || !salesname->value().trimmed().isEmpty()
                             || !esalesname->value().trimmed().isEmpty())) {
            // `rows` is also empty when nothing was typed and no query ran. The test of the boxes
            // tells that case from a failed read, so only the failure is reported.
            ui::reportReadFailure(s->database().lastError());
        }
    }
    pkeyvalue = run().value(kResult).toString();
    release();
}

// ------------------------------------------------------------------ getstur

StructureChooser::StructureChooser(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("getstur"), parent)
{
    setSession(callerSession);
    startQueryForm(*this, QStringLiteral("薪資結構查詢視窗"), 44, 7);
    number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序    號"), QStringLiteral("seekpayex"),
                           QStringLiteral("PAYEX"), QStringLiteral("tradeno"), QStringLiteral("payexn"));
    number->Text1->setMaxLength(10);
    place(number, 1, 2, 30, 1.6);
    std::tie(okbtn, cancelbtn) = buttons(this, 4, 10);
    // Set before a button is pressed, so closing the window in another way also answers NOSHOW.
    pkeyvalue = QStringLiteral("NOSHOW");
    connect(okbtn, &QPushButton::clicked, this, [this] {
        if (!number->Text1->runPendingCheck())
            return;
        // An empty number counts as no choice. The mark here is the bare word without the padding
        // of kNoShow, so a caller comparing the text has to allow for the difference in length.
        pkeyvalue = number->value().trimmed().isEmpty() ? QStringLiteral("NOSHOW") : cp950::padRight(number->value(), 10);
        release();
    });
    connect(cancelbtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = QStringLiteral("NOSHOW");
        release();
    });
}

// ------------------------------------------------------------------ getphoto

PhotoWindow::PhotoWindow(db::DataSession *callerSession, QWidget *parent) : StdForms(QStringLiteral("getphoto"), parent)
{
    setSession(callerSession);
    startQueryForm(*this, QStringLiteral("員工照片放大視窗"), 60, 30);
    photo = new QLabel(this);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setAlignment(Qt::AlignCenter);
    photo->setFrameShape(QFrame::Box);
    place(photo, 0.5, 1, 58, 25);
    photopath = plainBox(this, QStringLiteral("photopath"), QStringLiteral("照片檔名"), 26, 1, 40);
    // The name changes through the file button alone, so it names a picture the folder has adopted
    // or the one already in the record.
    photopath->Text1->setReadOnly(true);
    auto *file = new QPushButton(QStringLiteral("..."), this);
    file->setObjectName(QStringLiteral("photobtn"));
    place(file, 26, 41.5, 3, 1.6);
    okbtn = new ui::SCmdBtn(ui::tx(QStringLiteral("確 定"), QStringLiteral("OK")), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    place(okbtn, 28, 25, 10, 1.8);
    connect(okbtn, &QPushButton::clicked, this, [this] { release(); });
    connect(file, &QPushButton::clicked, this, [this] {
        // The window works on the caller's sales_v cursor at its current row. With no session, no
        // such cursor or no row, the button does nothing.
        db::Cursor *m = session() ? session()->cursor(u"sales_v") : nullptr;
        if (!m || m->eof())
            return;
        const QString chosenFile = EmployeeWindow::pictureChooser()(this);
        if (chosenFile.isEmpty())
            return;
        // The field is written only when adopt returns a name; otherwise the record and the
        // picture stay as they were. setValue changes the caller's cursor, and nothing is saved
        // here.
        if (const auto name = PictureFolder(run().installation()).adopt(chosenFile, 30)) {
            m->setValue(u"photopath", *name);
            show();
        }
    });
}

void PhotoWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    setPcondflag(3);
    show();
}

// Hides QWidget::show: a plain show() inside this class reloads the picture and doesn't make the
// window visible. It reads the name from the current row, so it has to be called again after
// photopath changes. Without a row the name is empty.
void PhotoWindow::show()
{
    const db::Cursor *m = session() ? session()->cursor(u"sales_v") : nullptr;
    const QString name = m && !m->eof() ? m->text(u"photopath") : QString();
    photopath->setValue(name);
    // The unscaled picture is kept, so each resize scales from the original and repeated resizing
    // doesn't blur it. A null image clears the label.
    m_image = PictureFolder(run().installation()).load(name);
    photo->setPixmap(m_image.isNull() ? QPixmap()
                                      : QPixmap::fromImage(m_image.scaled(photo->size(), Qt::KeepAspectRatio,
                                                                          Qt::SmoothTransformation)));
}

// The base class handles the new size first, then the picture is fitted to the label. The event
// can also arrive before a picture is loaded, hence the test.
void PhotoWindow::resizeEvent(QResizeEvent *event)
{
    StdForms::resizeEvent(event);
    if (!m_image.isNull())
        photo->setPixmap(QPixmap::fromImage(m_image.scaled(photo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ------------------------------------------------------------------ registration

QList<ui::GridColumn> employeeBrowseColumns()
{
    const char *const columns[][2] = {
        {"salesno", "員工代號"},  {"salesname", "中文姓名"}, {"idno", "身份證號"},     {"startdate", "到職日"},
        {"esalesname", "英文姓名"}, {"deptno", "部門代號"},  {"deptname", "部門名稱"}, {"eposin", "英文職稱"},
        {"posin", "中文職稱"},     {"tel", "電話"},         {"fax", "傳真"},           {"add1", "戶籍地址"},
        {"add2", "通訊地址"},      {"account", "轉帳帳號"}, {"bankno", "銀行代號"},    {"bankname", "銀行名稱"},
        {"jobno", "職等代號"},     {"jobgrade", "職等名稱"},
    };
    QList<ui::GridColumn> out;
    // Field names are plain ASCII, while the captions are UTF-8 and have to be decoded as such;
    // fromLatin1 would garble them.
    for (const auto &c : columns)
        out.append({QString::fromLatin1(c[0]), QString::fromUtf8(c[1])});
    return out;
}

void registerEmployeePickers()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The employee window is created without the caller's session; the pickers below receive it,
    // because they query through it or read its cursors.
    reg.registerWindow(QStringLiteral("sales"), [](const ui::OpenRequest &) { return new EmployeeWindow; });
    reg.registerWindow(QStringLiteral("salesfmt"), [](const ui::OpenRequest &r) { return new SalesQueryWindow(r.callerSession()); });
    reg.registerWindow(QStringLiteral("getsales"), [](const ui::OpenRequest &r) { return new SalesRangeWindow(r.callerSession()); });
    reg.registerWindow(QStringLiteral("getidno"), [](const ui::OpenRequest &r) { return new IdnoQueryWindow(r.callerSession()); });
    reg.registerWindow(QStringLiteral("getstur"), [](const ui::OpenRequest &r) { return new StructureChooser(r.callerSession()); });
    reg.registerWindow(QStringLiteral("getphoto"), [](const ui::OpenRequest &r) { return new PhotoWindow(r.callerSession()); });
    // The lists share one form: they show a cursor named by the opener, which is the alias
    // showList passes, and put the chosen number in kResult.
    const auto list = [](const QString &name, const QString &caption, QList<ui::GridColumn> columns) {
        ui::registerLookup({.name = name,
                            .title = caption,
                            .columns = std::move(columns),
                            .resultVariable = kResult,
                            .cursor = ui::LookupCursor::Named});
    };
    list(QStringLiteral("looksales"), QStringLiteral("員工資料瀏覽"),
         {{QStringLiteral("salesno"), QStringLiteral("員工代號")}, {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
          {QStringLiteral("startdate"), QStringLiteral("到職日")}, {QStringLiteral("birthdate"), QStringLiteral("出生日期")},
          {QStringLiteral("idno"), QStringLiteral("身份證號")}});
    list(QStringLiteral("lookidno"), QStringLiteral("員工資料瀏覽視窗"),
         {{QStringLiteral("salesno"), QStringLiteral("員工代號")}, {QStringLiteral("salesname"), QStringLiteral("中文姓名")},
          {QStringLiteral("esalesname"), QStringLiteral("英文姓名")}, {QStringLiteral("idno"), QStringLiteral("身份證字號")},
          {QStringLiteral("startdate"), QStringLiteral("到職日")}});
    // Unlike the two lists above, this one browses the fixed cursor sales_v, so it needs no alias,
    // but it reports through the same variable.
    reg.registerWindow(QStringLiteral("looksalesbrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = ui::workCursorBrowse(r, QStringLiteral("looksalesbrs"), QStringLiteral("sales_v"), employeeBrowseColumns(), {0, 1, 2, 3},
                                       QStringLiteral("員工資料瀏覽"), kResult);
        w->setWindowFlags(w->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
        return w;
    });
}

} // namespace qevra::personnel
