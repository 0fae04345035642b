/*
 * Screens for opening and accumulated employee bonuses: small dialogs that ask for a range, one
 * grid window that edits a list, and a form that updates the totals. A dialog opened by openModal
 * answers with one fixed-width string that starts with Y, and askBonusPeriod, parseBringIn or
 * parseRecalc cuts it apart by position, so the writer and the reader of an answer have to change
 * together. SalesBonusWindow keeps its rows in an in-memory cursor: show() fills it, list() reads
 * it back, and BonusBase does the database work. The import dialog hands its rows to the grid
 * window directly instead.
 */
#include "insurance/bonuswindows.h"

#include "database/cursor.h"
#include "database/session.h"
#include "insurance/selectwindow.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/keylookup.h"
#include "ui/pathbox.h"
#include "ui/plaindialog.h"
#include "ui/sessionview.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QStandardPaths>

#include <algorithm>

namespace qevra::insurance {

namespace {

// A form that answers in pkeyvalue, " " unless OK says otherwise: the grid on top.
QGridLayout *answerForm(ui::StdForms *w, const QString &title)
{
    w->setWindowTitle(title);
    QVBoxLayout *column = ui::plainDialog(w);
    // A form closed without OK leaves this blank in place, and as it does not start with Y the
    // readers of the answer take it as cancelled.
    w->pkeyvalue = QStringLiteral(" ");
    auto *grid = new QGridLayout;
    column->addLayout(grid);
    return grid;
}

// OK and cancel at the foot of an answer form (ui::answerRow).
void answerFoot(ui::StdForms *w, QPushButton *ok, QPushButton *cancel)
{
    // The cast needs a QVBoxLayout as the top layout of the form, so answerForm has to run before
    // this.
    ui::answerRow(w, static_cast<QVBoxLayout *>(w->layout()), ok, cancel);
}

ui::STextBox *dateBox(QWidget *parent, const char *name)
{
    auto *b = new ui::STextBox(parent);
    b->setObjectName(QLatin1String(name));
    b->props.penablecalendar = true;
    return b;
}

// Reads the text by the date mode of the running session. Callers test isValid() on the result and
// do not look at the text themselves.
QDate readDate(const ui::STextBox *box) { return datetext::parse(box->text().trimmed(), run().dateMode()); }

ui::BGetKey *keyBox(QWidget *parent, const char *name, const char *form, const char *table, const char *key,
                    const char *order)
{
    auto *k = new ui::BGetKey(parent);
    k->setObjectName(QLatin1String(name));
    k->props.pshowform = QLatin1String(form);
    k->props.pshowselect = QLatin1String(table);
    k->props.pshowkey = QLatin1String(key);
    k->props.pshoworder = QLatin1String(order);
    return k;
}

ui::BGetKey *salesBox(QWidget *parent, const char *name)
{
    return keyBox(parent, name, "seeksales", "SALES", "salesno", "salesn");
}

ui::SCmdBtn *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new ui::SCmdBtn(caption, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

ui::SCmdBtn *pictureButton(QWidget *parent, const char *name, const char *picture, const QString &tip)
{
    auto *b = new ui::SCmdBtn(QString(), parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(ui::buttonPicture(QLatin1String(picture)));
    b->setToolTip(tip);
    b->setMinimumSize(48, 36);
    return b;
}

// One ten-character field of an answer: "A001" becomes "A001" and six blanks. leftJustified only
// lengthens here, so the cut of a longer text comes from cp950::left. The parsers count on the
// width and trim the blanks away again.
QString pad10(const QString &s) { return cp950::left(s.trimmed(), 10).leftJustified(10, u' '); }

// The lowest or, with `max`, the highest key of a table, used to prefill the ends of a range.
// Without a key lookup the result is empty and the box stays blank.
QString extreme(ui::StdForms *w, const char *table, const char *field, bool max)
{
    ui::KeyLookup *k = w->keyLookup();
    return k ? keyExtreme(*k, table, field, max) : QString();
}

// Makes a factory for windows that work in the session of the form that opened them. With no
// caller the new window has no session yet; UpBonusWindow::Load covers that case by opening its
// own.
template <class W>
ui::WindowRegistry::Factory inCaller()
{
    return [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new W;
        if (const ui::StdForms *caller = r.callerForm())
            w->setSession(caller->session());
        return w;
    };
}

int amountDecimals() { return decimalsSetting(getmark(266, 1)); }

// Positions of the values in a grid row. The order has to match listColumns() and the blank row
// built in show(). Grid columns count from 1, hence the CCode + 1 where the browse is addressed.
enum Col { CCode, CName, CStart, CDept, CAmount, CNote, CMonth, CDate, CCount };

// The four decimals of bonuspay are only a start value: openDataEnvironment replaces them with the
// configured number before it creates the cursor.
QList<db::Column> listColumns()
{
    return {gridColumn("salesno", db::FieldType::Character, 10, 0),  gridColumn("salesname", db::FieldType::Character, 80, 0),
            gridColumn("startdate", db::FieldType::Date, 8, 0),      gridColumn("deptno", db::FieldType::Character, 10, 0),
            gridColumn("bonuspay", db::FieldType::Numeric, 14, 4),   gridColumn("note", db::FieldType::Character, 100, 0),
            gridColumn("pmonth", db::FieldType::Character, 10, 0),   gridColumn("bonusdate", db::FieldType::Date, 8, 0)};
}

} // namespace

// ------------------------------------------------------------------ addhidate

QDate bonusPeriodStart(const PremiumSettings &s) { return s.periodStart(); }

// The proposed end wins if it is a date; otherwise the period runs up to `today`, which the window
// passes as the work date.
QDate bonusPeriodEnd(const QDate &proposed, const QDate &today) { return proposed.isValid() ? proposed : today; }

// Returns the message for the first problem found, or an empty string if the period can be used.
// Both dates are known to be valid before they are compared, and equal dates pass, which makes a
// period of one day.
QString bonusPeriodProblem(const QDate &start, const QDate &end, QString *english)
{
    QString zh, en;
    if (!start.isValid()) {
        zh = QStringLiteral("S請輸入獎金計算期間起日([07]獎金累計止日未設定)");
        en = QStringLiteral("SPlease enter the start of the bonus period ([07] bonus accumulated up to is not set)");
    } else if (!end.isValid()) {
        zh = QStringLiteral("S請輸入獎金計算期間止日");
        en = QStringLiteral("SPlease enter the end of the bonus period");
    } else if (start > end) {
        zh = QStringLiteral("S獎金計算期間起日不可大於止日");
        en = QStringLiteral("SThe bonus period starts after its end");
    }
    // Written on success too, so a text left in the caller's variable is cleared.
    if (english)
        *english = en;
    return zh;
}

// Opens the period dialog and turns its answer into two dates. An invalid `proposedEnd` travels as
// an empty QVariant, which makes the dialog fall back to the work date.
BonusPeriodAnswer askBonusPeriod(QWidget *caller, const QDate &proposedEnd)
{
    const QString a = ui::WindowRegistry::instance().openModal(
        QStringLiteral("addhidate"), {proposedEnd.isValid() ? QVariant(proposedEnd) : QVariant()}, caller);
    BonusPeriodAnswer out;
    // Y and two dates of eight digits make exactly 17 characters: "Y2024010120240131" gives 1
    // January 2024 from position 1 and 31 January 2024 from position 9. Any other answer returns
    // `out` as it was constructed.
    if (a.size() == 17 && a.startsWith(u'Y')) {
        out.start = QDate::fromString(a.mid(1, 8), QStringLiteral("yyyyMMdd"));
        out.end = QDate::fromString(a.mid(9, 8), QStringLiteral("yyyyMMdd"));
        out.accepted = out.start.isValid() && out.end.isValid();
    }
    return out;
}

AddhidateWindow::AddhidateWindow(QWidget *parent) : StdForms(QStringLiteral("addhidate"), parent)
{
    QGridLayout *grid = answerForm(this, ui::tx(QStringLiteral("獎金計算期間輸入視窗"), QStringLiteral("Bonus period")));
    xbegindate = dateBox(this, "xbegindate");
    xenddate = dateBox(this, "xenddate");
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("本期獎金計算期間"), QStringLiteral("Bonus period")), this), 0, 0, 1, 4);
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("從"), QStringLiteral("From")), this), 1, 0, Qt::AlignRight);
    grid->addWidget(xbegindate, 1, 1);
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("至"), QStringLiteral("to")), this), 1, 2);
    grid->addWidget(xenddate, 1, 3);
    calcbtn = button(this, "calcbtn", ui::tx(QStringLiteral("計算"), QStringLiteral("Compute")));
    cancelbtn = button(this, "cancelbtn", ui::tx(QStringLiteral("取消"), QStringLiteral("Cancel")));
    answerFoot(this, calcbtn, cancelbtn);
    connect(calcbtn, &QPushButton::clicked, this, &AddhidateWindow::calcClick);
}

void AddhidateWindow::initWindowSet(const OpenArgs &args)
{
    setPcondflag(3);
    // value(0) on an empty argument list gives an empty QVariant, whose toDate() is invalid, so
    // opening without arguments also ends at the work date.
    const QVariant proposed = args.values.value(0);
    xbegindate->setValue(bonusPeriodStart(PremiumSettings::read()));
    xenddate->setValue(bonusPeriodEnd(proposed.toDate(), run().workDate()));
}

void AddhidateWindow::calcClick()
{
    const QDate start = readDate(xbegindate), end = readDate(xenddate);
    QString en;
    const QString problem = bonusPeriodProblem(start, end, &en);
    // Returning without release() keeps the window open with the dates as typed, so the user can
    // correct them.
    if (!problem.isEmpty()) {
        msgbox(problem, en);
        return;
    }
    // Sets the answer before release(), as askBonusPeriod reads it once the modal call is over.
    // The two dates are checked above, so both have their eight digits.
    pkeyvalue = u'Y' + datetext::dtos(start) + datetext::dtos(end);
    release();
}

// ------------------------------------------------------------------ salesbonus

bool bonusEditRight()
{
    // With the rights check switched off everybody may edit, and the rights string is not read at
    // all.
    if (!ui::StdForms::rightsCheckOn())
        return true;
    // As the window base reads rights: no rights row gives no right.
    const QString r = rightsElement(run(), 11, 32);
    // A 0 in the first or in the fourth place refuses: "1110" is turned down, "1111" passes. A
    // blank in the fourth place does not refuse, because only a 0 is compared.
    return !r.startsWith(u'0') && r.mid(3, 1).trimmed() != u"0";
}

SalesBonusWindow::SalesBonusWindow(QWidget *parent) : StdForms(QStringLiteral("salesbonus"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("員工獎金期初建立系統"), QStringLiteral("Opening accumulated bonuses")));
    pgetkey.clear();
    ppointer.clear();
    pcmdmenu.clear();
    resize(cellX(132), cellY(32));
    xmonth = new ui::GetKey(this);
    xmonth->setObjectName(QStringLiteral("xmonth"));
    xmonth->setCaption(ui::tx(QStringLiteral("期初月份"), QStringLiteral("Opening month")));
    xmonth->Text1->setMaxLength(10);
    xmonth->Label1->setFixedWidth(cellX(10));
    place(xmonth, 0.5, 1, 30, 1.6);
    auto *hint = new ui::SLabel(QStringLiteral("(例:010201)"), this);
    place(hint, 0.6, 32, 14, 1.4);
    auto *endLabel = new ui::SLabel(ui::tx(QStringLiteral("計算止日"), QStringLiteral("Up to")), this);
    place(endLabel, 0.6, 50, 10, 1.4);
    xenddate = dateBox(this, "xenddate");
    place(xenddate, 0.5, 60, 16, 1.6);

    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->Scmdbtn1->hide();   // insert
    xbrowse1->Scmdbtn3->hide();   // copy
    xbrowse1->pbrowmark = QStringLiteral("100011");
    place(xbrowse1, 2.6, 1, 110, 28.5);

    // One row per button: where to store the pointer, the object name, the two captions and the
    // click handler. The pointer to the member lets the loop below create, place and connect them
    // all alike.
    struct B {
        ui::SCmdBtn **member;
        const char *name;
        const char16_t *zh;
        const char *en;
        void (SalesBonusWindow::*click)();
    };
    const B buttons[] = {
        {&savebtn, "savebtn", u"資料存檔", "Save", &SalesBonusWindow::saveClick},
        {&clearbtn, "clearbtn", u"清除資料", "Clear", &SalesBonusWindow::clearClick},
        {&storebtn, "storebtn", u"存為預設", "Store as default", &SalesBonusWindow::storeClick},
        {&loadbtn, "loadbtn", u"載入預設", "Load default", &SalesBonusWindow::loadClick},
        {&recalcbtn, "recalcbtn", u"重新計算", "Recalculate", &SalesBonusWindow::recalcClick},
        {&zerobtn, "zerobtn", u"期初歸零", "Reset to zero", &SalesBonusWindow::zeroClick},
        {&importbtn, "importbtn", u"資料匯入", "Import", &SalesBonusWindow::importClick},
        {&bringbtn, "bringbtn", u"代員工", "Bring in employees", &SalesBonusWindow::bringClick},
        {&closebtn, "closebtn", u"結束作業", "Close", nullptr},
    };
    // Starts level with the grid. Each button is 2.2 high in steps of 2.9, so the ninth begins at
    // 25.8 and ends at 28, within the window height of 32. Further buttons need this sum checked
    // again.
    double top = 2.6;
    for (const B &b : buttons) {
        *b.member = button(this, b.name, ui::tx(QString::fromUtf16(b.zh), QString::fromLatin1(b.en)));
        place(*b.member, top, 113, 17, 2.2);
        top += 2.9;
        // The close button has no handler in the table because it runs release() of the base
        // class, which does not fit the member pointer type; it is connected after the loop.
        if (b.click)
            connect(*b.member, &QPushButton::clicked, this, b.click);
    }
    closebtn->setProperty("qevraSkipsCheck", true);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    // Leaving the employee code cell looks up the rest of that row. `row` and `column` count from
    // 1, and leaving another column does nothing here.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int row, int column) {
        if (column == CCode + 1)
            fillRow(row);
    });
}

// Defined in this file, where db::Cursor is a complete type, since destroying the cursor held by
// m_grid needs its full definition.
SalesBonusWindow::~SalesBonusWindow() = default;

// Opens a session of its own whoever opened the window. The dialogs started from here then take
// this session over through their caller.
void SalesBonusWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

// Builds the cursor, ties it to the browse and ends with one blank row. show() uses m_grid without
// a test, so it can only run after the cursor exists.
void SalesBonusWindow::openDataEnvironment()
{
    // Leaving here keeps m_grid null; list() and fillRow() test for that.
    if (!ui::sessionOrRelease(*this))
        return;
    setPcondflag(3);
    QList<db::Column> cols = listColumns();
    // Has to come before the cursor is made, because the cursor is constructed from this column
    // list.
    cols[CAmount].decimals = amountDecimals();
    m_grid = std::make_unique<db::Cursor>(cols);
    m_grid->buffering = db::Buffering::Table;
    xbrowse1->setCursor(m_grid.get());
    // Only six of the eight cursor columns are displayed; pmonth and bonusdate are carried in the
    // rows without being shown.
    xbrowse1->model()->setColumns({{QStringLiteral("salesno"), ui::tx(QStringLiteral("員工代號"), QStringLiteral("Employee"))},
                                   {QStringLiteral("salesname"), ui::tx(QStringLiteral("員工名稱"), QStringLiteral("Name"))},
                                   {QStringLiteral("startdate"), ui::tx(QStringLiteral("到職日期"), QStringLiteral("Joined"))},
                                   {QStringLiteral("deptno"), ui::tx(QStringLiteral("部門代號"), QStringLiteral("Department"))},
                                   {QStringLiteral("bonuspay"), ui::tx(QStringLiteral("累計金額"), QStringLiteral("Accumulated"))},
                                   {QStringLiteral("note"), ui::tx(QStringLiteral("備註說明"), QStringLiteral("Note"))}});
    ui::CellEditor code;
    code.kind = ui::CellEditor::Kind::Key;
    code.pshowform = QStringLiteral("seeksales");
    code.pshowselect = QStringLiteral("SALES");
    code.pshowkey = QStringLiteral("salesno");
    xbrowse1->setCellEditor(CCode + 1, code);
    xenddate->setValue(run().workDate());
    show({});
}

// Copies the grid in display order, so element n is grid row n + 1, which fillRow() relies on.
// Blank rows are included with an empty salesno. pmonth and bonusdate are not copied and keep the
// defaults of BonusRow.
std::vector<BonusRow> SalesBonusWindow::list() const
{
    std::vector<BonusRow> out;
    if (!m_grid)
        return out;
    for (int p = 0; p < m_grid->rowCount(); ++p) {
        // rowIndex() translates the position in the grid into the index in the stored rows; the
        // two need not be the same.
        const QList<QVariant> &v = m_grid->rows()[size_t(m_grid->rowIndex(p))].values;
        BonusRow r;
        r.salesno = v[CCode].toString().trimmed();
        r.salesname = v[CName].toString();
        r.startdate = v[CStart].toDate();
        r.deptno = v[CDept].toString();
        r.bonuspay = Decimal::fromVariant(v[CAmount]);
        r.note = v[CNote].toString();
        out.push_back(r);
    }
    return out;
}

// Replaces everything in the grid with `rows`; what was typed before is gone, so callers ask first
// where that matters. `pricePicture` selects the other decimals setting (265 instead of 266) for
// the amounts.
void SalesBonusWindow::show(const std::vector<BonusRow> &rows, bool pricePicture)
{
    const int decimals = pricePicture ? decimalsSetting(getmark(265, 1)) : amountDecimals();
    m_grid->clearRows();
    for (const BonusRow &r : rows) {
        QList<QVariant> v(CCount);
        v[CCode] = r.salesno;
        v[CName] = r.salesname;
        v[CStart] = r.startdate;
        v[CDept] = r.deptno;
        v[CAmount] = QVariant::fromValue(r.bonuspay.withScale(decimals));
        v[CNote] = r.note;
        v[CMonth] = r.pmonth;
        v[CDate] = r.bonusdate;
        m_grid->addLoadedRow(0, v);
    }
    // An empty list still gets one blank row, so that there is a line to type in. Its eight values
    // follow the order of Col, and its empty code is how the other methods recognise it as no
    // data.
    if (rows.empty())
        m_grid->addLoadedRow(0, {QString(), QString(), QDate(), QString(), QVariant::fromValue(Decimal()), QString(),
                                 QString(), QDate()});
    // The cursor is put on the first row before the browse redraws, since the rows it pointed to
    // were cleared above.
    m_grid->invalidate();
    m_grid->goTo(0);
    xbrowse1->refresh();
}

// Fills name, joining date and department for the code in grid row `row`, counted from 1. It lends
// BonusBase a list of one row, the same call importClick() uses for a whole file.
void SalesBonusWindow::fillRow(int row)
{
    // list() is indexed with row - 1 below, so 0 or a row past the end has to be stopped here.
    if (!m_grid || row < 1 || row > m_grid->rowCount())
        return;
    std::vector<BonusRow> one{list()[size_t(row - 1)]};
    if (!BonusBase::fillFromEmployees(session()->database(), one))
        return;
    db::Cursor::Row &r = m_grid->rows()[size_t(m_grid->rowIndex(row - 1))];
    // Only the three looked-up values go back into the row; the amount and the note the user typed
    // stay as they are.
    r.values[CName] = one[0].salesname;
    r.values[CStart] = one[0].startdate;
    r.values[CDept] = one[0].deptno;
    xbrowse1->refresh();
}

// Shared by saving and resetting. Yes empties the grid for a new list; with any other answer this
// step leaves the grid as it is.
void SalesBonusWindow::askContinue()
{
    if (msgbox(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("YSaved. Continue?")) == button::Yes)
        show({});
}

// The opening month and the end date apply to the list as a whole and are handed over beside it. A
// refused save shows its message and leaves the list in the grid for correction.
void SalesBonusWindow::saveClick()
{
    const BonusWrite w = BonusBase::save(session()->database(), list(), xmonth->value().trimmed(), readDate(xenddate));
    if (!w.ok) {
        msgbox(w.message, w.messageEnglish);
        return;
    }
    // Asked before askContinue(), whose Yes empties the grid that storeClick() still has to read.
    if (askKeepFirst(QStringLiteral("Y是否將此次資料存為預設值"), QStringLiteral("YStore this list as the default?")) == button::Yes)
        storeClick();
    askContinue();
}

void SalesBonusWindow::clearClick() { show({}); }

// Reports the result either way, but clears the grid only after a successful store, so a failure
// loses no typing.
void SalesBonusWindow::storeClick()
{
    const BonusWrite w = BonusBase::storeDefault(session()->database(), list(), xmonth->value().trimmed(), readDate(xenddate));
    msgbox(w.message, w.messageEnglish);
    if (w.ok)
        show({});
}

void SalesBonusWindow::loadClick()
{
    const std::vector<BonusRow> now = list();
    // The blank row left by show({}) has an empty code and does not count as data, so an untouched
    // grid loads the default list without a question.
    if (!now.empty() && !now.front().salesno.isEmpty() &&
        askKeepFirst(QStringLiteral("Y 明細已有資料，是否清除並代入預設資料?"),
               QStringLiteral("Y The list holds rows. Replace them with the default list?")) != button::Yes)
        return;
    QString err;
    std::vector<BonusRow> rows = BonusBase::loadDefault(session()->database(), &err);
    // A read error returns before show(), which leaves the present list standing.
    if (!err.isEmpty()) {
        msgbox(QStringLiteral("W資料無法讀取:") + err, QStringLiteral("WThe data cannot be read: ") + err);
        return;
    }
    show(rows);
}

void SalesBonusWindow::recalcClick()
{
    const std::vector<BonusRow> now = list();
    // One row with an employee code anywhere is enough to ask; a grid of blank rows is replaced
    // without a question.
    const bool filled = std::any_of(now.begin(), now.end(), [](const BonusRow &r) { return !r.salesno.isEmpty(); });
    if (filled && askKeepFirst(QStringLiteral("Y將清除目前明細資料，並依預設資料做計算，是否繼續?"),
                         QStringLiteral("YThe list will be replaced by a calculation from the default list. Continue?")) !=
                      button::Yes)
        return;
    // A cancelled dialog answers with a blank, for which parseRecalc returns nullopt, and the list
    // stays untouched.
    const std::optional<RecalcRange> range =
        parseRecalc(ui::WindowRegistry::instance().openModal(QStringLiteral("bonrecal"), {}, this));
    if (!range)
        return;
    QString err;
    // The calculation works with the decimals of setting 265, while show(rows) then displays the
    // amounts with those of setting 266.
    std::vector<BonusRow> rows =
        BonusBase::recalculate(session()->database(), *range, decimalsSetting(getmark(265, 1)), &err);
    if (!err.isEmpty()) {
        msgbox(QStringLiteral("W資料無法讀取:") + err, QStringLiteral("WThe data cannot be read: ") + err);
        return;
    }
    show(rows);
}

void SalesBonusWindow::zeroClick()
{
    const BonusWrite w = BonusBase::zero(session()->database(), list());
    if (!w.ok) {
        msgbox(w.message, w.messageEnglish);
        return;
    }
    askContinue();
}

void SalesBonusWindow::importClick()
{
    // Cleared before the dialog opens, so that rows from an earlier import are not taken again
    // when the user closes it without choosing a file.
    m_hasImport = false;
    m_imported.clear();
    ui::WindowRegistry::instance().openModal(QStringLiteral("salesbonusin"), {}, this);
    // Tells a dialog that was merely closed from a file that held no rows: the first changes
    // nothing, the second gives the message below and a blank grid.
    if (!m_hasImport)
        return;
    std::vector<BonusRow> rows = std::move(m_imported);
    BonusBase::fillFromEmployees(session()->database(), rows);
    if (rows.empty())
        msgbox(QStringLiteral("S 無資料代入"), QStringLiteral("S No rows were read"));
    show(rows, true);
}

void SalesBonusWindow::bringClick()
{
    // Read once and put into the range by parseBringIn, so the selection of employees uses the
    // work date and not the clock of the computer.
    const QDate today = run().workDate();
    const std::optional<BringInRange> range =
        parseBringIn(ui::WindowRegistry::instance().openModal(QStringLiteral("getallsales"), {}, this), today);
    if (!range)
        return;
    QString err;
    std::vector<BonusRow> rows = BonusBase::bringIn(session()->database(), *range, &err);
    // Without employees the present list is kept; only a result with rows replaces it.
    if (rows.empty()) {
        msgbox(QStringLiteral("W無員工資料"), QStringLiteral("WNo employees"));
        return;
    }
    show(rows, true);
}

// ------------------------------------------------------------------ getallsales

GetAllSalesWindow::GetAllSalesWindow(QWidget *parent) : StdForms(QStringLiteral("getallsales"), parent)
{
    QGridLayout *grid = answerForm(this, ui::tx(QStringLiteral("帶入員工資料輸入視窗"), QStringLiteral("Bring in employees")));
    xbeginno = salesBox(this, "xbeginno");
    xendno = salesBox(this, "xendno");
    xbeginjob = keyBox(this, "xbeginjob", "seekjobg", "JOBGRADE", "jobno", "jobgdn");
    xendjob = keyBox(this, "xendjob", "seekjobg", "JOBGRADE", "jobno", "jobgdn");
    xdept = keyBox(this, "xdept", "seekdept", "DEPT", "deptno", "deptn");
    auto label = [this](const char16_t *zh, const char *en) {
        return new ui::SLabel(ui::tx(QString::fromUtf16(zh), QString::fromLatin1(en)), this);
    };
    grid->addWidget(label(u"員工代號 從", "Employees from"), 0, 0, Qt::AlignRight);
    grid->addWidget(xbeginno, 0, 1);
    grid->addWidget(label(u"至", "to"), 0, 2);
    grid->addWidget(xendno, 0, 3);
    grid->addWidget(label(u"職等代號 從", "Job grades from"), 1, 0, Qt::AlignRight);
    grid->addWidget(xbeginjob, 1, 1);
    grid->addWidget(label(u"至", "to"), 1, 2);
    grid->addWidget(xendjob, 1, 3);
    grid->addWidget(label(u"計薪方式", "Pay kind"), 2, 0, Qt::AlignRight);
    opkey1 = new ui::OpKey(this);
    opkey1->setObjectName(QStringLiteral("opkey1"));
    opkey1->option(1)->setText(ui::tx(QStringLiteral("月薪"), QStringLiteral("Monthly")));
    opkey1->option(2)->setText(ui::tx(QStringLiteral("日薪"), QStringLiteral("Daily")));
    // The option numbers are the values stored in the answer: 1 monthly, 2 daily, 3 hourly, 4
    // piece, 5 all. parseBringIn limits the value to 1 to 5, so a new option needs that limit
    // raised as well.
    opkey1->option(2)->show();
    opkey1->addOption(ui::tx(QStringLiteral("時薪"), QStringLiteral("Hourly")));
    opkey1->addOption(ui::tx(QStringLiteral("計件"), QStringLiteral("Piece")));
    opkey1->addOption(ui::tx(QStringLiteral("全部"), QStringLiteral("All")));
    opkey1->setValue(1);
    grid->addWidget(opkey1, 2, 1, 1, 3);
    grid->addWidget(label(u"部        門", "Department"), 3, 0, Qt::AlignRight);
    grid->addWidget(xdept, 3, 1);
    grid->addWidget(label(u"(空白表示全部)", "(blank: all)"), 3, 2, 1, 2);
    okbtn = pictureButton(this, "okbtn", "kvsure.bmp", ui::tx(QStringLiteral("確定"), QStringLiteral("OK")));
    cancelbtn = pictureButton(this, "cancelbtn", "kvquit.bmp", ui::tx(QStringLiteral("取消"), QStringLiteral("Cancel")));
    answerFoot(this, okbtn, cancelbtn);
    connect(okbtn, &QPushButton::clicked, this, [this] {
        // Y, four fields of ten, one digit for the pay kind and the department: 1 + 40 + 1 + 10 =
        // 52 characters, with the digit at position 41. max() keeps an unset or negative value
        // from adding a second character that would shift the department.
        pkeyvalue = u'Y' + pad10(xbeginno->text()) + pad10(xendno->text()) + pad10(xbeginjob->text()) +
                    pad10(xendjob->text()) + QString::number(std::max(1, opkey1->value())) + pad10(xdept->text());
        release();
    });
}

void GetAllSalesWindow::initWindowSet(const OpenArgs &)
{
    setPcondflag(3);
    // The employee range is filled at both ends. For the job grades only the upper end is set, and
    // the department stays blank, which the form labels as all.
    xbeginno->setText(extreme(this, "SALES", "salesno", false));
    xendno->setText(extreme(this, "SALES", "salesno", true));
    xendjob->setText(extreme(this, "JOBGRADE", "jobno", true));
}

std::optional<BringInRange> parseBringIn(const QString &answer, const QDate &today)
{
    // 42 characters reach just past the pay kind. An answer of exactly that length is accepted and
    // gives an empty department, because mid() past the end returns an empty string.
    if (!answer.startsWith(u'Y') || answer.size() < 42)
        return std::nullopt;
    BringInRange r;
    r.salesFrom = answer.mid(1, 10).trimmed();
    r.salesTo = answer.mid(11, 10).trimmed();
    r.jobFrom = answer.mid(21, 10).trimmed();
    r.jobTo = answer.mid(31, 10).trimmed();
    // toInt() gives 0 for anything that is no digit, which the clamp turns into 1, monthly pay.
    r.payKind = std::clamp(answer.mid(41, 1).toInt(), 1, 5);
    r.deptno = answer.mid(42, 10).trimmed();
    r.today = today;
    return r;
}

// ------------------------------------------------------------------ bonrecal

BonRecalWindow::BonRecalWindow(QWidget *parent) : StdForms(QStringLiteral("bonrecal"), parent)
{
    QGridLayout *grid = answerForm(this, ui::tx(QStringLiteral("獎金重新計算處理"), QStringLiteral("Recalculate bonuses")));
    xbegindate = dateBox(this, "xbegindate");
    xenddate = dateBox(this, "xenddate");
    xbeginno = salesBox(this, "xbeginno");
    xendno = salesBox(this, "xendno");
    xbegindept = keyBox(this, "xbegindept", "seekdept", "DEPT", "deptno", "deptn");
    xenddept = keyBox(this, "xenddept", "seekdept", "DEPT", "deptno", "deptn");
    // Each entry is one line of the form: a caption and the two boxes of its range. The loop
    // places them in this order, so a further range needs only another entry.
    const std::tuple<const char16_t *, const char *, QWidget *, QWidget *> rows[] = {
        {u"計算期間 從", "Period from", xbegindate, xenddate},
        {u"員工代號 從", "Employees from", xbeginno, xendno},
        {u"部門代號 從", "Departments from", xbegindept, xenddept}};
    int line = 0;
    for (const auto &[zh, en, from, to] : rows) {
        grid->addWidget(new ui::SLabel(ui::tx(QString::fromUtf16(zh), QString::fromLatin1(en)), this), line, 0, Qt::AlignRight);
        grid->addWidget(from, line, 1);
        grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("至"), QStringLiteral("to")), this), line, 2);
        grid->addWidget(to, line, 3);
        ++line;
    }
    okbtn = button(this, "okbtn", ui::tx(QStringLiteral("重新計算"), QStringLiteral("Recalculate")));
    cancelbtn = button(this, "cancelbtn", ui::tx(QStringLiteral("放棄計算"), QStringLiteral("Cancel")));
    answerFoot(this, okbtn, cancelbtn);
    connect(okbtn, &QPushButton::clicked, this, [this] {
        const QDate start = readDate(xbegindate), end = readDate(xenddate);
        QString en;
        QString problem = bonusPeriodProblem(start, end, &en);
        // bonusPeriodProblem() tests the start first, so this is the same case with another text:
        // its own message points to the [07] setting, which plays no part in this dialog.
        if (!start.isValid()) {
            problem = QStringLiteral("S請輸入計算期間起日");
            en = QStringLiteral("SPlease enter the start of the period");
        }
        if (!problem.isEmpty()) {
            msgbox(problem, en);
            return;
        }
        // 1 + 8 + 8 + 4 × 10 = 57 characters. parseRecalc reads the fields in this order from
        // positions 1, 9, 17, 27, 37 and 47.
        pkeyvalue = u'Y' + datetext::dtos(start) + datetext::dtos(end) + pad10(xbeginno->text()) + pad10(xendno->text()) +
                    pad10(xbegindept->text()) + pad10(xenddept->text());
        release();
    });
}

void BonRecalWindow::initWindowSet(const OpenArgs &)
{
    setPcondflag(3);
    const QDate today = run().workDate();
    // The period starts out as the single work date, so the user has to widen it for a longer
    // calculation. Of the code ranges only the upper ends are filled.
    xbegindate->setValue(today);
    xenddate->setValue(today);
    xendno->setText(extreme(this, "SALES", "salesno", true));
    xenddept->setText(extreme(this, "DEPT", "deptno", true));
}

std::optional<RecalcRange> parseRecalc(const QString &answer)
{
    // 17 characters cover the two dates, which are required. Codes missing from a shorter answer
    // come out empty, as mid() past the end does.
    if (!answer.startsWith(u'Y') || answer.size() < 17)
        return std::nullopt;
    RecalcRange r;
    r.start = QDate::fromString(answer.mid(1, 8), QStringLiteral("yyyyMMdd"));
    r.end = QDate::fromString(answer.mid(9, 8), QStringLiteral("yyyyMMdd"));
    r.salesFrom = answer.mid(17, 10).trimmed();
    r.salesTo = answer.mid(27, 10).trimmed();
    r.deptFrom = answer.mid(37, 10).trimmed();
    r.deptTo = answer.mid(47, 10).trimmed();
    // fromString() gives an invalid date for eight characters that are no calendar date, such as
    // 20240230, and one such date rejects the whole answer. That the start is not after the end is
    // checked in the dialog, not here.
    if (!r.start.isValid() || !r.end.isValid())
        return std::nullopt;
    return r;
}

// ------------------------------------------------------------------ salesbonusin

QString SalesBonusInWindow::sampleFolder()
{
    // The path proposed for the import and the place where the sample is written both come from
    // here, so the two stay in the same folder. Without a documents folder it is the home folder.
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return docs.isEmpty() ? QDir::homePath() : docs;
}

SalesBonusInWindow::SalesBonusInWindow(SalesBonusWindow *target, QWidget *parent)
    : StdForms(QStringLiteral("salesbonusin"), parent), m_target(target)
{
    setWindowTitle(ui::tx(QStringLiteral("員工獎金期初匯入處理"), QStringLiteral("Import opening bonuses")));
    QVBoxLayout *lay = ui::plainDialog(this);
    auto *line = new QHBoxLayout;
    lay->addLayout(line);
    xpath = new ui::GetKey(this);
    xpath->setObjectName(QStringLiteral("xpath"));
    xpath->setCaption(ui::tx(QStringLiteral("匯入檔案路徑及名稱"), QStringLiteral("File to import")));
    ui::makePathBox(xpath->Text1);
    xpath->setMinimumWidth(cellX(70));
    xpath->setValue(QDir::toNativeSeparators(QDir(sampleFolder()).filePath(QStringLiteral("sales.csv"))));
    browsebtn = button(this, "browsebtn", ui::tx(QStringLiteral("瀏覽"), QStringLiteral("Browse")));
    samplebtn = button(this, "samplebtn", ui::tx(QStringLiteral("範例檔"), QStringLiteral("Sample file")));
    line->addWidget(xpath, 1);
    line->addWidget(browsebtn);
    line->addWidget(samplebtn);
    auto *buttons = new QHBoxLayout;
    okbtn = pictureButton(this, "okbtn", "kvsure.bmp", ui::tx(QStringLiteral("確定"), QStringLiteral("OK")));
    closebtn = pictureButton(this, "closebtn", "kvquit.bmp", ui::tx(QStringLiteral("離開"), QStringLiteral("Close")));
    closebtn->setProperty("qevraSkipsCheck", true);
    buttons->addStretch();
    buttons->addWidget(okbtn);
    buttons->addWidget(closebtn);
    lay->addLayout(buttons);
    connect(browsebtn, &QPushButton::clicked, this, [this] {
        // The file chooser is a replaceable function and may be unset; the browse button then does
        // nothing and the path can still be typed.
        const auto &choose = ui::desktopServices().chooseFile;
        if (!choose)
            return;
        const QString path = choose(this, QStringLiteral("請選擇欲匯入之資料檔"), QStringLiteral("CSV (*.csv)"));
        xpath->setValue(QDir::toNativeSeparators(path));
    });
    connect(samplebtn, &QPushButton::clicked, this, &SalesBonusInWindow::sampleClick);
    connect(okbtn, &QPushButton::clicked, this, &SalesBonusInWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

void SalesBonusInWindow::okClick()
{
    // The path as typed: file names are case-sensitive on most systems.
    const BonusImport in = importBonusFile(QDir::fromNativeSeparators(xpath->value().trimmed()));
    // A file that cannot be used leaves the dialog open with its path, and the target window is
    // not touched.
    if (!in.error.isEmpty()) {
        msgbox(in.error, in.errorEnglish);
        return;
    }
    // `m_target` is null if the dialog was not opened from the opening list; the file is then read
    // but its rows go nowhere. The hand-over comes before release(), because importClick() looks
    // at the result once the dialog has closed.
    if (m_target)
        m_target->setImported(in.rows);
    release();
}

void SalesBonusInWindow::sampleClick()
{
    QString err;
    const QString path = writeBonusSample(sampleFolder(), &err);
    // An empty path is the sign of failure here, with the reason in `err`.
    if (path.isEmpty()) {
        msgbox(QStringLiteral("W範例檔無法寫入:") + err, QStringLiteral("WThe sample file cannot be written: ") + err);
        return;
    }
    msgbox(QStringLiteral("S 範例檔存放路徑") + path + u' ', QStringLiteral("S The sample file is ") + path + u' ');
}

// ------------------------------------------------------------------ upbonus

UpBonusWindow::UpBonusWindow(QWidget *parent) : StdForms(QStringLiteral("upbonus"), parent)
{
    setWindowTitle(ui::tx(QStringLiteral("更新累計獎金處理系統"), QStringLiteral("Update accumulated bonuses")));
    QVBoxLayout *lay = ui::plainDialog(this);
    auto *grid = new QGridLayout;
    lay->addLayout(grid);
    xmonth = new ui::GetKey(this);
    xmonth->setObjectName(QStringLiteral("xmonth"));
    xmonth->setCaption(ui::tx(QStringLiteral("累計月份"), QStringLiteral("Month")));
    xmonth->Text1->setMaxLength(10);
    xbegindate = dateBox(this, "xbegindate");
    xenddate = dateBox(this, "xenddate");
    xbeginno = salesBox(this, "xbeginno");
    xendno = salesBox(this, "xendno");
    grid->addWidget(xmonth, 0, 0, 1, 2);
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("本期累計獎金計算期間"), QStringLiteral("Bonus period")), this), 1, 0,
                    Qt::AlignRight);
    grid->addWidget(xbegindate, 1, 1);
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("至"), QStringLiteral("to")), this), 1, 2);
    grid->addWidget(xenddate, 1, 3);
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("員工代號 從"), QStringLiteral("Employees from")), this), 2, 0,
                    Qt::AlignRight);
    grid->addWidget(xbeginno, 2, 1);
    grid->addWidget(new ui::SLabel(ui::tx(QStringLiteral("至"), QStringLiteral("to")), this), 2, 2);
    grid->addWidget(xendno, 2, 3);
    auto *buttons = new QHBoxLayout;
    calcbtn = button(this, "calcbtn", ui::tx(QStringLiteral("計算"), QStringLiteral("Compute")));
    cancelbtn = button(this, "cancelbtn", ui::tx(QStringLiteral("取消"), QStringLiteral("Cancel")));
    cancelbtn->setProperty("qevraSkipsCheck", true);
    buttons->addStretch();
    buttons->addWidget(calcbtn);
    buttons->addWidget(cancelbtn);
    lay->addLayout(buttons);
    connect(calcbtn, &QPushButton::clicked, this, &UpBonusWindow::calcClick);
    connect(cancelbtn, &QPushButton::clicked, this, &StdForms::release);
    // Finishing the end date sets the month to match and overwrites a month typed earlier. A
    // different month therefore has to be entered after the date.
    connect(xenddate, &QLineEdit::editingFinished, this,
            [this] { xmonth->setValue(BonusBase::monthOf(readDate(xenddate))); });
}

void UpBonusWindow::Load()
{
    // A window opened from another form already has that form's session from the factory; only one
    // opened on its own initialises the run and opens a private session.
    if (!session()) {
        run().Init(2);
        openPrivateSession();
    }
}

void UpBonusWindow::openDataEnvironment()
{
    if (!ui::sessionOrRelease(*this))
        return;
    setPcondflag(3);
    const QDate today = run().workDate();
    xbegindate->setValue(PremiumSettings::read().periodStart());
    xenddate->setValue(today);
    // setValue() on the date box does not count as finished editing in Qt, so the month has to be
    // set here as well.
    xmonth->setValue(BonusBase::monthOf(today));
    xendno->setText(extreme(this, "SALES", "salesno", true));
}

void UpBonusWindow::calcClick()
{
    // The right is checked on the click and not on opening, so a user without it can see the form
    // but gets no further than this message.
    if (!bonusEditRight()) {
        msgbox(QStringLiteral("W無此功能權限,無法更新累計獎金"), QStringLiteral("WYou have no right to update the accumulated bonuses"));
        return;
    }
    UpdateRequest req;
    req.month = xmonth->value().trimmed();
    req.start = readDate(xbegindate);
    req.end = readDate(xenddate);
    req.salesFrom = xbeginno->text();
    req.salesTo = xendno->text();
    // The window does not test the dates or codes itself. Whatever comes back in `w` is shown,
    // good or bad, and only success closes the form.
    const BonusWrite w = BonusBase::update(session()->database(), run(), req, check);
    msgbox(w.message, w.messageEnglish);
    if (w.ok)
        release();
}

// The names have to match those passed to openModal() in this code, and the registration has to
// run before the first of these windows is opened.
void registerBonusWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("addhidate"), inCaller<AddhidateWindow>());
    // Takes nothing from the caller, since Load() opens a private session for this window in any
    // case.
    reg.registerWindow(QStringLiteral("salesbonus"), [](const ui::OpenRequest &) { return new SalesBonusWindow; });
    reg.registerWindow(QStringLiteral("getallsales"), inCaller<GetAllSalesWindow>());
    reg.registerWindow(QStringLiteral("bonrecal"), inCaller<BonRecalWindow>());
    reg.registerWindow(QStringLiteral("salesbonusin"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // Registered with its own factory because the constructor needs the target window. The
        // cast gives null if there is no caller or it is another kind of form, which okClick()
        // tests for.
        auto *target = qobject_cast<SalesBonusWindow *>(r.callerForm());
        auto *w = new SalesBonusInWindow(target);
        if (const ui::StdForms *caller = r.callerForm())
            w->setSession(caller->session());
        return w;
    });
    reg.registerWindow(QStringLiteral("upbonus"), inCaller<UpBonusWindow>());
}

} // namespace qevra::insurance
