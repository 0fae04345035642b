/*
 * Runs the appraisal entry window: one header row, four scored pages and a fifth page of closing
 * comments. The page number ties the parts together, since it selects the tab, the line cursor
 * and, for pages 1 to 4, the letter that starts the header's field names. Leaving a score cell
 * updates the line and the page's sums, and leaving a weight box updates the page score and the
 * total. Saving prepares the lines first and then recomputes the scores from them. The constructor
 * only lays out the grids; dataOpened gives them their data.
 */
#include "talent/checkerwindow.h"

#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "personnel/codewindows.h"
#include "personnel/datebutton.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/appraisalscores.h"
#include "talent/talentrules.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/selectionwindow.h"
#include "ui/textdelegate.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

namespace qevra::talent {

namespace {

// The public variable in which the query window and the browser leave the chosen number. Both use
// the same name on their side, so it can only be changed in all of them together.
const QString kResult = QStringLiteral("cTradeno");
// The order is the page order: lines() turns page p into item p - 1, so moving an entry here would
// put another page's lines under a tab and its sums.
const char *const kLineViews[] = {"nchk_v", "wchk_v", "schk_v", "achk_v", "rchk_v"};

ui::MaintenanceSpec checkerSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("checker");
    s.titleZh = QStringLiteral("員工考核資料管理系統");
    s.width = 112;
    s.height = 40;
    s.records.ptablename = QStringLiteral("checker_v");
    s.records.pmainfield = QStringLiteral("tradeno");
    for (int i = 0; i < 5; ++i)
        s.records.pitemtable[i] = QString::fromLatin1(kLineViews[i]);
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("序       號");
    s.keyPicker = QStringLiteral("seekchecker");
    s.keyTable = QStringLiteral("CHECKER");
    s.keyOrder = QStringLiteral("checkern");
    s.counter.field = QStringLiteral("chkseqno");
    // The prefix is read once, when the window is built, while the two functions below read
    // setting 288 again at each call. They are exact opposites: "0" makes the numbers gapless, and
    // any other value makes them typed.
    s.counter.prefix = getmark(287, 1).trimmed();
    s.counter.gapless = [] { return getmark(288, 1) == u"0"; };
    s.counter.typed = [] { return getmark(288, 1) != u"0"; };
    s.counter.floorTable = QStringLiteral("CHECKER");
    s.counter.floorField = QStringLiteral("tradeno");
    return s;
}

Decimal num(const db::Cursor &c, QStringView f) { return Decimal::fromVariant(c.value(f)); }

// Writes only when the value differs, so a recalculation that changes nothing leaves the row
// untouched.
void put(db::Cursor &c, QStringView f, const Decimal &v)
{
    if (num(c, f) != v)
        c.setValue(f, QVariant::fromValue(v));
}

} // namespace

CheckerWindow::CheckerWindow(QWidget *parent) : MaintenanceWindow(checkerSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(10);
    salesno = addCode(QStringLiteral("員工代號"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                      QStringLiteral("SALES"), 5, 32, 24);
    salesno->setObjectName(QStringLiteral("salesno"));
    salesno->props().pshoworder = QStringLiteral("salesn");
    salesname = new ui::SLabel(QString(), this);
    salesname->setObjectName(QStringLiteral("salesname"));
    place(salesname, 5, 57, 20, 1.6);
    // Shows the name as soon as the employee code is left, without waiting for a refresh. A blank
    // or unknown code leaves the shown name as it was; the refreshed handler further down sets it
    // from the main view.
    connect(salesno->Text1, &QLineEdit::editingFinished, this, [this] {
        const QString no = salesno->value().trimmed();
        if (no.isEmpty() || !records())
            return;
        if (db::Cursor *s = session()->cursor(u"sales")) {
            const QString name = db::getfldname(*s, no, u"salesno", u"salesname").toString().trimmed();
            if (!name.isEmpty())
                salesname->setText(name);
        }
    });
    // Builds a date box 22 wide with its calendar button just to the right, at left + 22.2, and
    // passes the box to fillTodayOnEntry.
    const auto dated = [this](const QString &caption, const QString &field, double top, double left) {
        ui::GetKey *b = headerBox(this, caption, field, top, left, 22);
        b->props().penablecalendar = true;
        fillTodayOnEntry(b);
        personnel::addPageCalendarButton(*this, this, b, top, left + 22.2);
        return b;
    };
    dated(QStringLiteral("考核日期"), QStringLiteral("datadate"), 5, 80);
    headerBox(this, QStringLiteral("初 核 人"), QStringLiteral("fman"), 7, 1, 30);
    dated(QStringLiteral("初核日期"), QStringLiteral("fdate"), 7, 32);
    headerBox(this, QStringLiteral("考核年度"), QStringLiteral("yearno"), 7, 80, 20);
    headerBox(this, QStringLiteral("覆 核 人"), QStringLiteral("sman"), 9, 1, 30);
    dated(QStringLiteral("複核日期"), QStringLiteral("sdate"), 9, 32);
    chkscore = headerBox(this, QStringLiteral("考核總分"), QStringLiteral("chkscore"), 9, 57, 20, true);
    headerBox(this, QStringLiteral("等      級"), QStringLiteral("chkgrade"), 9, 80, 20);
    place(new ui::SLabel(QStringLiteral("級"), this), 9, 100.5, 3, 1.6);

    pages = new ui::StdPage(this);
    pages->setObjectName(QStringLiteral("stdpage1"));
    place(pages, 11.2, 0.5, 111, 28.5);
    pages->setTabText(0, QStringLiteral("一般表現"));
    pages->setTabText(1, QStringLiteral("工作表現"));
    pages->addPage(QStringLiteral("考勤評分"));
    pages->addPage(QStringLiteral("獎懲評分"));
    pages->addPage(QStringLiteral("總       評"));
    using C = ui::GridColumn;
    const auto c = [](const char *f, const char *caption) { return C{QString::fromLatin1(f), QString::fromUtf8(caption)}; };
    const QList<C> rated{c("line_no", "項 次"), c("chktext", "考核評語"), c("fscore", "初核分數"), c("sscore", "覆核分數"),
                         c("ascore", "加權平均")};
    // Pages 3 and 4 share these columns and differ only in the caption of the first.
    // countedCellLeft depends on the order: counted from 1, column 5 is the base score and column
    // 6 the count.
    const auto counted = [&c](const char *no) {
        return QList<C>{c("line_no", no), c("mp", "+/-"), c("chkitemno", "項目代號"), c("chkname", "名  稱"),
                        c("bscore", "基準分數"), c("bqty", "次  數"), c("bunit", "單  位"), c("totscore", "總  分"),
                        c("rem", "說  明")};
    };
    // The mask has one digit per column. Its zeros stand at the average here and at the item name
    // and line total on pages 3 and 4, which are the columns this window works out or looks up
    // itself.
    general = grid(pages->page(1), QStringLiteral("nchk_v"), rated, QStringLiteral("11110"), 19);
    work = grid(pages->page(2), QStringLiteral("wchk_v"), rated, QStringLiteral("11110"), 19);
    attendance = grid(pages->page(3), QStringLiteral("schk_v"), counted("項 次"), QStringLiteral("111011101"), 19);
    rewards = grid(pages->page(4), QStringLiteral("achk_v"), counted("項  次"), QStringLiteral("111011101"), 19);
    overall = grid(pages->page(5), QStringLiteral("rchk_v"),
                   {c("line_no", "項  次"), c("chktext", "評                      語")}, QStringLiteral("11"), 26);
    for (int p = 1; p <= 4; ++p)
        scoreBoxes(pages->page(p), p);
    for (int p : {1, 2})
        connect(p == 1 ? general : work, &ui::XBrowse::cellLeft, this, [this, p](int, int column) { ratedCellLeft(p, column); });
    for (int p : {3, 4})
        connect(p == 3 ? attendance : rewards, &ui::XBrowse::cellLeft, this,
                [this, p](int, int column) { countedCellLeft(p, column); });
    // Pages 3 and 4 are left out because their column 2 is the sign, while on these three pages
    // column 2 is the comment text.
    for (int p : {1, 2, 5})
        connect(p == 1 ? general : p == 2 ? work : overall, &ui::XBrowse::cellDoubleClicked, this,
                [this, p](int row, int column) {
                    if (column == 2)
                        commentPicked(p, row);
                });
    connect(pages, &QTabWidget::currentChanged, this, [this](int) { refresh(); });
    // After each refresh the name comes from the main view's row, and it is cleared when there is
    // no row.
    connect(this, &StdForms::refreshed, this, [this] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        salesname->setText(m && !m->eof() ? m->text(u"salesname").trimmed() : QString());
    });
    pfocus_f(1) = QStringLiteral("fgetkey1");
}

CheckerWindow::~CheckerWindow() = default;

// Creates a captioned box bound to a header field and names the object after that field. A
// read-only box also refuses the focus, so tabbing passes over the calculated values.
ui::GetKey *CheckerWindow::headerBox(QWidget *parent, const QString &caption, const QString &field, double top,
                                     double left, double width, bool readOnly)
{
    auto *b = new ui::GetKey(parent);
    b->setObjectName(field);
    b->setCaption(caption);
    b->Label1->setFixedWidth(cellX(9));
    place(b, top, left, width, 1.6);
    binder()->bind(b->Text1, field);
    if (readOnly) {
        b->Text1->setReadOnly(true);
        b->Text1->setFocusPolicy(Qt::NoFocus);
    }
    return b;
}

ui::XBrowse *CheckerWindow::grid(QWidget *page, const QString &alias, QList<ui::GridColumn> columns,
                                 const QString &mask, double height)
{
    auto *g = new ui::XBrowse(page);
    g->setObjectName(alias);
    g->pbrowmark = mask;
    place(g, 0.5, 1, 106, height);
    connect(g, &ui::XBrowse::cellEntered, this, [this, g](int row, int column) {
        db::Cursor *c = g->cursor();
        if (column != 1 || !entryAllowed() || !c || c->eof() || !Decimal::fromVariant(c->value(u"line_no")).isZero())
            return;
        c->setValue(u"line_no", QVariant::fromValue(Decimal(row)));
        g->refresh();
    });
    // The alias and columns are kept because the grid has no source yet; dataOpened hands them
    // over once the session can supply the cursors.
    m_grids.append({g, alias, std::move(columns)});
    return g;
}

// Valid for pages 1 to 4 only, as the string has four letters. Page 1 gives n, so its subtotal is
// the header field ntotamo; page 5 has no score fields.
QString CheckerWindow::prefix(int page) const { return QString(QLatin1Char("nwsa"[page - 1])); }

// Gives null while there is no record set, so callers test the result before using it.
db::Cursor *CheckerWindow::lines(int page) const { return records() ? records()->item(page - 1) : nullptr; }

// Pages 1 and 2 get three column sums, pages 3 and 4 additions and deductions. Below them each
// page has its subtotal, the two weight boxes and the page score. Only the weight boxes can be
// typed in, and leaving either one recalculates the score.
void CheckerWindow::scoreBoxes(QWidget *page, int p)
{
    const QString x = prefix(p);
    const double top = 20;
    place(new ui::SLabel(QStringLiteral("合        計"), page), top, 1, 10, 1.6);
    if (p <= 2) {
        headerBox(page, QString(), x + QStringLiteral("chktotf"), top, 40, 14, true)->Label1->setFixedWidth(1);
        headerBox(page, QString(), x + QStringLiteral("chktots"), top, 55, 14, true)->Label1->setFixedWidth(1);
        headerBox(page, QString(), x + QStringLiteral("chktota"), top, 70, 14, true)->Label1->setFixedWidth(1);
    } else {
        headerBox(page, QStringLiteral("加項分數"), x + QStringLiteral("addscore"), top, 12, 22, true);
        headerBox(page, QStringLiteral("減項分數"), x + QStringLiteral("misscore"), top, 36, 22, true);
    }
    headerBox(page, QStringLiteral("小        計"), x + QStringLiteral("totamo"), top + 2, 1, 22, true);
    ui::GetKey *u = headerBox(page, QStringLiteral("分X考核比重"), x + QStringLiteral("urate"), top + 2, 24, 18);
    place(new ui::SLabel(QStringLiteral("/"), page), top + 2, 42.5, 1.5, 1.6);
    ui::GetKey *d = headerBox(page, QString(), x + QStringLiteral("drate"), top + 2, 44, 10);
    d->Label1->setFixedWidth(1);
    headerBox(page, QStringLiteral("考核分數="), x + QStringLiteral("score"), top + 2, 56, 22, true);
    for (ui::GetKey *w : {u, d})
        connect(w->Text1, &QLineEdit::editingFinished, this, [this, p] { weightValidated(p); });
}

// ------------------------------------------------------------------ scores on screen

void CheckerWindow::ratedCellLeft(int page, int column)
{
    db::Cursor *c = lines(page);
    db::Cursor *h = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !c || !h || h->eof() || column < 3 || column > 5)
        return;
    const QString x = prefix(page);
    if (!c->eof() && column != 5) {
        // Page 1 refills the average after either score. Page 2 does so after the first score, but
        // after the second only while the average is still zero, so scores 8 and 6 fill in 7.0
        // there, and an average already present stays.
        const bool fill = page == 1 || column == 3 || num(*c, u"ascore").isZero();
        if (fill)
            put(*c, u"ascore", AppraisalScores::lineAverage(num(*c, u"fscore"), num(*c, u"sscore")));
    }
    // The loop walks the same cursor that the grid shows, so the position is saved first and
    // restored afterwards; otherwise the clerk's current line would move.
    const int at = c->position();
    QList<RatedLine> rated;
    Decimal averages;
    for (c->first(); !c->eof(); c->skip(1)) {
        rated << RatedLine{num(*c, u"fscore"), num(*c, u"sscore")};
        averages += num(*c, u"ascore");
    }
    c->goTo(at);
    const RatedSums s = AppraisalScores::ratedSums(rated);
    // Only the sum of the column just left is rewritten, while the average sum and the subtotal
    // are rewritten for all three columns.
    if (column == 3)
        put(*h, x + QStringLiteral("chktotf"), s.first);
    else if (column == 4)
        put(*h, x + QStringLiteral("chktots"), s.second);
    // The weighted sum and the subtotal follow the averages shown.
    put(*h, x + QStringLiteral("chktota"), averages);
    put(*h, x + QStringLiteral("totamo"), averages);
    refresh();
}

void CheckerWindow::countedCellLeft(int page, int column)
{
    db::Cursor *c = lines(page);
    db::Cursor *h = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !c || !h || h->eof() || (column != 5 && column != 6))
        return;
    // The line total is rounded to a whole number: base 1.2 times count 2 is 2.4 and is stored as
    // 2. Past the last line there is nothing to total, but the sums below are still taken.
    if (!c->eof())
        put(*c, u"totscore", (num(*c, u"bscore") * num(*c, u"bqty")).round(0));
    const int at = c->position();
    QList<CountedLine> counted;
    // The sums are built from sign, base and count, not from the stored totscore. A changed sign
    // alone does not start this method; it counts the next time column 5 or 6 is left, or at the
    // save.
    for (c->first(); !c->eof(); c->skip(1))
        counted << CountedLine{c->text(u"mp"), num(*c, u"bscore"), num(*c, u"bqty")};
    c->goTo(at);
    const CountedSums s = AppraisalScores::countedSums(counted);
    const QString x = prefix(page);
    put(*h, x + QStringLiteral("addscore"), s.additions);
    put(*h, x + QStringLiteral("misscore"), s.deductions);
    put(*h, x + QStringLiteral("totamo"), s.subtotal);
    refresh();
}

void CheckerWindow::weightValidated(int page)
{
    db::Cursor *h = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !h || h->eof())
        return;
    // The typed weight must reach the header row first, because the calculation below reads the
    // row and not the box.
    binder()->store();
    const QString x = prefix(page);
    put(*h, x + QStringLiteral("score"),
        AppraisalScores::pageScore(num(*h, x + QStringLiteral("totamo")), num(*h, x + QStringLiteral("urate")),
                                   num(*h, x + QStringLiteral("drate"))));
    // In the header, sscore and ascore are the scores of pages 3 and 4. The rated lines use the
    // same two names for the second score and the average, so the cursor decides which is meant.
    // Page scores of 25.5, 18, 20 and 10 total 73.5.
    put(*h, u"chkscore", num(*h, u"nscore") + num(*h, u"wscore") + num(*h, u"sscore") + num(*h, u"ascore"));
    refresh();
}

void CheckerWindow::commentPicked(int page, int line)
{
    db::Cursor *c = lines(page);
    if (!entryAllowed() || !c || !c->goTo(line - 1))
        return;
    const QString phrase = ui::WindowRegistry::instance().openModal(QStringLiteral("seekphra"), {QString(), 5, 20}, this);
    // The cursor is placed on the line again because it may have moved while the phrase window was
    // open. A cancelled pick changes nothing.
    if (ui::isNoShow(phrase) || !c->goTo(line - 1))
        return;
    // The limit counts cp950 bytes, and a Chinese character takes two, so 25 of them fill the
    // comment. With 46 bytes present, only the first 4 bytes of the phrase still fit. Trailing
    // blanks are removed first so that they do not use up the room.
    c->setValue(u"chktext", cp950::left(cp950::trimRight(c->text(u"chktext")) + phrase.trimmed(), 50));
    refresh();
}

// ------------------------------------------------------------------ data

void CheckerWindow::dataOpened()
{
    db::DataSession &s = *session();
    // These two aliases are what the employee name lookup and the item name lookup ask the session
    // for. A table that cannot be selected is skipped, and the lookups test for the missing
    // cursor.
    for (const auto &[alias, table, tag] : {std::tuple{"sales", "SALES", "salesn"}, std::tuple{"chkitem", "CHKITEM", "chkitemn"}})
        if (auto c = s.database().selectTable(QString::fromLatin1(table), QString::fromLatin1(tag)))
            s.add(std::move(*c), QString::fromLatin1(alias), QString::fromLatin1(table));
    for (const LineGrid &g : std::as_const(m_grids))
        g.grid->setSource(&s, g.alias, g.columns);
    const auto itemName = [this](const QString &code) -> QString {
        db::Cursor *t = session() ? session()->cursor(u"chkitem") : nullptr;
        if (!t || code.trimmed().isEmpty())
            return {};
        return db::getfldname(*t, code.trimmed(), u"chkitemno", u"chkname").toString().trimmed();
    };
    for (ui::XBrowse *g : {attendance, rewards}) {
        g->setCellEditor(3, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seekchkitem"), QStringLiteral("CHKITEM"),
                             QStringLiteral("chkitemno"), {}});
        // The item's name beside its code.
        g->Grid1->setItemDelegateForColumn(3, ui::lookupDelegate(g, 2, itemName));
    }
    fpointer1->browse = [this] { browse(); };
    // Opening the tables above may change the selected alias, so the main view is selected last.
    s.select(records()->mainAlias());
}

// ------------------------------------------------------------------ window steps

void CheckerWindow::afterAdd()
{
    salesname->setText(QString());
    // When the number box is disabled it cannot take the focus, and entry starts at the employee
    // code instead.
    if (!fgetkey1->isEnabled())
        salesno->Text1->setFocus();
}

bool CheckerWindow::checkSave()
{
    db::Cursor *m = records()->main();
    // A blank number is refused only when numbers are typed, that is when setting 288 is not "0",
    // and only while pcondflag is 1.
    if (pcondflag() == 1 && getmark(288, 1) != u"0" && m->text(u"tradeno").trimmed().isEmpty()) {
        msgbox(QStringLiteral("S序號不可空白!"), QStringLiteral("SThe number may not be blank!"));
        fgetkey1->Text1->setFocus();
        return false;
    }
    return true;
}

void CheckerWindow::prepareSave()
{
    db::Cursor *m = records()->main();
    const QString number = m->text(u"tradeno");
    const QString employee = m->text(u"salesno");
    const QDate date = m->value(u"datadate").toDate();
    // All five pages are prepared, the comment page included, though only the first four are
    // scored. This has to come before the recompute, which reads the lines as this loop leaves
    // them.
    for (int p = 1; p <= 5; ++p)
        if (db::Cursor *c = lines(p))
            prepareAppraisalLines(*c, number, employee, date);
    // Every sum and score as the lines now stand.
    AppraisalScores::recompute(*m, {lines(1), lines(2), lines(3), lines(4)});
}

void CheckerWindow::query()
{
    session()->select(records()->mainAlias());
    // Cancelled unless the query window answers: one that closes without
    // its buttons (or cannot open) leaves the window where it is.
    run().setPublic(kResult, QStringLiteral("NOSHOW"));
    ui::WindowRegistry::instance().openModal(QStringLiteral("checkfmt"), {}, cmdmenu1);
    ui::showAnswer(*this, run().value(kResult).toString());
}

void CheckerWindow::print()
{
    // The print window receives the number now in the key box. Afterwards the main view is
    // selected again, so that the refresh works on it.
    ui::WindowRegistry::instance().openModal(QStringLiteral("pchecker"), {fgetkey1->value()}, cmdmenu1);
    session()->select(records()->mainAlias());
    refresh();
}

void CheckerWindow::browse()
{
    // The LEFT JOIN keeps appraisals whose employee is not in SALES. sameCode supplies the join
    // condition for the database in use, and the salesname alias is the one the lookckerbrs grid
    // shows.
    ui::browseAndShow(*this,
               records()->database().query(
                   QStringLiteral("SELECT a.*, s.salesname FROM \"CHECKER\" a LEFT JOIN \"SALES\" s ON %1 ORDER BY a.tradeno")
                       .arg(records()->database().sameCode(QStringLiteral("s.salesno"), QStringLiteral("a.salesno")))),
               QStringLiteral("lookckerbrs"), kResult);
}

void registerCheckerWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("checker"), [](const ui::OpenRequest &) { return new CheckerWindow; });
    ui::registerAdjust(personnel::siteScreenAdjust(QStringLiteral("scr_checker")));
    // This picker serves the key box here, through keyPicker in checkerSpec, and also the number
    // box of the query window.
    ui::SelectionSpec seek{QStringLiteral("seekchecker"),
                           QStringLiteral("考勤資料查詢視窗"),
                           QStringLiteral("Appraisal selection"),
                           QStringLiteral("CHECKER_SV"),
                           {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                            {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                            {QStringLiteral("salesname"), QStringLiteral("員工名稱")}},
                           false, 50, 18, false};
    ui::registerPicker(seek);
}

} // namespace qevra::talent
