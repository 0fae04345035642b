/*
 * Maintains salary structure records in PAYEX, each with forty item codes, and shows beside every
 * code box the item's name read from SITEM. PayexWindow keeps the names in one map, refilled
 * whenever the records refresh and when an unknown code is typed. Adding a record proposes a
 * number; under serial numbering the save draws the final one and writes it over the proposal. The
 * query window, picker and browse list for the same table are set up here too, and nothing can be
 * opened by name until registerStructureWindows has run.
 */
#include "payroll/structurewindow.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "database/tabledef.h"
#include "payroll/formparts.h"
#include "payroll/reportadjust.h"
#include "personnel/codewindows.h"
#include "personnel/tableread.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/lookupbox.h"
#include "ui/textdelegate.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {

// Doubles as a marker: StructurePicker finds the name columns by comparing headings with this
// text, so a column with this heading must stand directly right of its code column.
const QString kItemNameHeading = QStringLiteral("科目名稱");

// SITEM code -> name, the first row of a code.
QHash<QString, QString> itemNames(db::Database &db)
{
    QHash<QString, QString> names;
    // If the table cannot be opened the map stays empty, and the windows show blank names instead
    // of failing.
    auto c = db.selectTable(u"SITEM", u"sitemn");
    if (!c)
        return names;
    for (c->first(); !c->eof(); c->skip()) {
        // The key loses its trailing padding because lookups use trimmed codes; a padded key would
        // never match.
        const QString code = personnel::tableread::rtrim(c->text(u"sitemno"));
        if (!names.contains(code))
            names.insert(code, personnel::tableread::rtrim(c->text(u"itemname")));
    }
    return names;
}

// The picker, query and browse names given here must equal those used in registerStructureWindows,
// as the windows are found by these strings.
ui::MaintenanceSpec payexSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("payex");
    s.titleZh = QStringLiteral("薪資結構管理系統");
    s.titleEn = QStringLiteral("Salary structures");
    s.width = 112;
    s.height = 29;
    s.records.ptablename = QStringLiteral("payex");
    s.records.pmainfield = QStringLiteral("tradeno");
    s.records.porder = QStringLiteral("payexn");
    s.keyCaption = QStringLiteral("序        號");
    s.keyPicker = QStringLiteral("seekpayex");
    s.keyTable = QStringLiteral("PAYEX");
    s.keyOrder = QStringLiteral("payexn");
    s.browseWindow = QStringLiteral("lookpayexbrs");
    s.queryWindow = QStringLiteral("payexfmt");
    return s;
}

// Maps a box index 0..39 to its field: 0 gives noa1, 19 gives noa20, 20 gives nob1 and 39 gives
// nob20.
QString fieldOf(int i) { return i < 20 ? QStringLiteral("noa%1").arg(i + 1) : QStringLiteral("nob%1").arg(i - 19); }

// afterAdd passes mode "0" for the number it proposes, checkSave "1" for the one it keeps. An
// empty result means no number was obtained: afterAdd then leaves the key alone, while checkSave
// refuses the save.
std::optional<QString> nextNumber(db::Database &db, QStringView mode)
{
    return db::getbotnoFloor(db, u"SEQNO", u"payexseqno", getmark(394, 1), mode, u"PAYEX", u"tradeno");
}

constexpr double kTop = 9, kRow = 1.8;

} // namespace

PayexWindow::PayexWindow(QWidget *parent) : MaintenanceWindow(payexSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(10);
    struname = addField(QStringLiteral("結構名稱"), QStringLiteral("struname"), 5, 33, 60);
    struname->Text1->setMaxLength(40);
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    // Four columns of ten: noa1..10, noa11..20, nob1..10, nob11..20.
    const double left[4] = {1, 28.5, 56, 83.5};
    QList<QLabel *> headingRow;   // above each column of codes and of names
    const char16_t *headings[4][2] = {{u"加 項", u"名    稱"}, {u"加 項", u"名    稱"}, {u"扣項", u"名    稱"}, {u"扣項", u"名    稱"}};
    for (int col = 0; col < 4; ++col) {
        auto *h1 = new QLabel(QString::fromUtf16(headings[col][0]), this);
        place(h1, 7.3, left[col], 9, 1.4);
        auto *h2 = new QLabel(QString::fromUtf16(headings[col][1]), this);
        place(h2, 7.3, left[col] + 10, 16, 1.4);
        headingRow << h1 << h2;
    }
    for (int i = 0; i < 40; ++i) {
        // The index runs down each column before moving right: i = 23 gives column 2, row 3, field
        // nob4, at top 14.4 and left 56.
        const int col = i / 10, row = i % 10;
        const QString field = fieldOf(i);
        const bool addition = i < 20;
        ui::FGetKey *c = addCode(QString(), field, addition ? QStringLiteral("seeksitema") : QStringLiteral("seeksitemb"),
                                 QStringLiteral("SITEM"), kTop + row * kRow, left[col], 9.5);
        c->Label1->hide();
        c->Label1->setFixedWidth(0);
        // Either kind is accepted in either column: the check is on SITEM itself.
        c->props().pshowkey = QStringLiteral("sitemno");
        c->props().pshoworder = QStringLiteral("sitemn");
        c->Text1->setMaxLength(6);
        codes.append(c);
        auto *n = new ui::GetKey(this);
        n->setObjectName(QStringLiteral("name_") + field);
        n->Label1->hide();
        n->Label1->setFixedWidth(0);
        n->Text1->setReadOnly(true);
        n->Text1->setFocusPolicy(Qt::NoFocus);
        ui::setShownField(n->Text1, u"SITEM", u"itemname");   // bound to no field
        place(n, kTop + row * kRow, left[col] + 10, 16, 1.6);
        // Filled in step with codes, so one index finds both a code and its name; showName,
        // showNames and nameOf rely on this.
        names.append(n);
        connect(c->Text1, &QLineEdit::editingFinished, this, [this, i] {
            if (!codes[i]->value().trimmed().isEmpty())
                showName(i);
        });
    }
    // The fit moves the boxes aside for the names: the headings follow them.
    for (int col = 0; col < 4; ++col) {
        // Each column's first box carries its headings: column 2 uses headingRow entries 4 and 5
        // and box 20, the one for nob1.
        ui::setHeading(headingRow[col * 2], codes[col * 10]);
        ui::setHeading(headingRow[col * 2 + 1], names[col * 10]);
    }
}

// Matches the exact lower-case field name; any other name gives nullptr, which the caller must
// expect.
ui::FGetKey *PayexWindow::code(const QString &field) const
{
    for (int i = 0; i < 40; ++i)
        if (fieldOf(i) == field)
            return codes[i];
    return nullptr;
}

ui::GetKey *PayexWindow::nameOf(const QString &field) const
{
    for (int i = 0; i < 40; ++i)
        if (fieldOf(i) == field)
            return names[i];
    return nullptr;
}

bool PayexWindow::serialNumbering() { return getmark(395, 1) == u"0"; }

void PayexWindow::loadNames()
{
    // Replaces the whole map, so renamed or deleted items do not linger; without a session it
    // becomes empty.
    m_names = session() ? itemNames(session()->database()) : QHash<QString, QString>();
}

void PayexWindow::showName(int i)
{
    const QString code = codes[i]->value().trimmed();
    if (!code.isEmpty() && !m_names.contains(code))
        loadNames();   // an item added since the names were read
    // A code still unknown after the reload yields an empty string, which blanks the name box.
    names[i]->setValue(m_names.value(code));
}

void PayexWindow::showNames()
{
    // One read serves all forty boxes. Calling showName for each instead would read SITEM again
    // for every code it does not know.
    loadNames();
    for (int i = 0; i < 40; ++i)
        names[i]->setValue(m_names.value(codes[i]->value().trimmed()));
}

void PayexWindow::dataOpened()
{
    showNames();
    // The name boxes are bound to no field, so without this they would keep the previous record's
    // names after a refresh.
    connect(this, &StdForms::refreshed, this, [this] { showNames(); });
}

void PayexWindow::afterAdd()
{
    // Forgets the number drawn for an earlier record, so that this one gets its own at save.
    m_taken.clear();
    db::Cursor *m = records()->main();
    if (!m)
        return;
    if (const auto next = nextNumber(records()->database(), u"0"))
        m->setValue(u"tradeno", *next);
    // The key is locked because checkSave will overwrite whatever stands in it.
    if (serialNumbering())
        fgetkey1->setEnabled(false);
}

bool PayexWindow::checkSave()
{
    // Lifts the lock set by afterAdd, whichever way the method then returns.
    fgetkey1->setEnabled(true);
    db::Cursor *m = records()->main();
    if (pcondflag() != 1 || !serialNumbering())
        return true;
    // Serial numbering: the number is drawn now; one drawn by a save that
    // failed is kept for the retry.
    if (m_taken.isEmpty() || m->text(u"tradeno").trimmed() != m_taken) {
        // If 12 was drawn and the save failed, the retry finds 12 both in tradeno and in m_taken
        // and skips this draw, so no number is used up. A different tradeno leads to a new draw.
        const auto number = nextNumber(records()->database(), u"1");
        if (!number) {
            msgbox(QStringLiteral("S單據號碼無法取得,請重存!"), QStringLiteral("SNo document number could be drawn, please save again!"));
            return false;
        }
        m_taken = *number;
    }
    // The record and the key box are both set, so the screen shows the number that is saved.
    m->setValue(u"tradeno", m_taken);
    fgetkey1->setValue(m_taken);
    return true;
}

void PayexWindow::query()
{
    // Blanks the variable to the key's full width of ten before the query starts, so no key from
    // an earlier query remains in it.
    run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
    MaintenanceWindow::query();
}

// ------------------------------------------------------------------ payexfmt

namespace {

class PayexQueryWindow : public ui::QueryWindow {
public:
    explicit PayexQueryWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("payexfmt"), 10)
    {
        setSession(callerSession);
        number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序    號"), QStringLiteral("seekpayex"),
                               QStringLiteral("PAYEX"), QStringLiteral("tradeno"), QStringLiteral("payexn"));
        queryForm(*this, QStringLiteral("薪資結構查詢視窗"), QStringLiteral("cTradeno"), {number});
        // A callback, so the text is read when asked for and not while the window is being built.
        typedKey = [this] { return number->value(); };
        resize(cellX(44), cellY(5));
    }
    ui::FGetKey *number;
};

} // namespace

ui::SelectionSpec seekpayexSpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekpayex");
    s.captionZh = QStringLiteral("薪資結構查詢視窗");
    s.captionEn = QStringLiteral("Salary structures");
    s.view = QStringLiteral("PAYEX_SV");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                 {QStringLiteral("struname"), QStringLiteral("結構名稱")}};
    // Each code with its item's name beside it (shown by the picker's window).
    for (const char *code : {"noa1", "noa2", "noa3", "nob1", "nob2"}) {
        const QString field = QString::fromLatin1(code);
        s.columns.append({field, field.startsWith(u"noa") ? QStringLiteral("加項") : QStringLiteral("減項")});
        // The same field is added a second time as the place for the name. After the two leading
        // columns, noa1 is column 2 with its name in 3, and the last name, for nob2, is in 11.
        s.columns.append({field, kItemNameHeading});
    }
    s.width = 136;
    return s;
}

namespace {

// The picker with each item code's name beside it.
class StructurePicker : public ui::SelectionWindow {
public:
    explicit StructurePicker(db::DataSession *session) : ui::SelectionWindow(seekpayexSpec(), session)
    {
        // Read once when the picker is built and copied into each delegate, so items added while
        // it is open do not appear until it is opened anew.
        const QHash<QString, QString> names = session ? itemNames(session->database()) : QHash<QString, QString>();
        QTableView *grid = Showgrid1->Grid1;
        const QList<ui::GridColumn> &columns = spec().columns;
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i].heading == kItemNameHeading) {
                // Column i - 1 holds the code to translate; i is never 0 here, since the first two
                // columns carry other headings.
                grid->setItemDelegateForColumn(i, ui::lookupDelegate(grid, i - 1, [names](const QString &code) {
                    return names.value(code.trimmed());
                }));
                // The column holds the code: the fit makes room for the names.
                ui::setColumnWidestTexts(grid, i, names.values());
            }
    }
};

} // namespace

void registerStructureWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("payex"), [](const ui::OpenRequest &) { return new PayexWindow; });
    // This window and the picker are handed the caller's data session, while PayexWindow is
    // created without one.
    reg.registerWindow(QStringLiteral("payexfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new PayexQueryWindow(callerSession(r));
    });
    reg.registerWindow(seekpayexSpec().name, [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new StructurePicker(callerSession(r));
    });
    // Uses the same variable, cTradeno, that PayexWindow::query blanks and the query window is
    // given; the three must stay in step.
    ui::registerSortedBrowse(QStringLiteral("lookpayexbrs"), QStringLiteral("payex"),
                             {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                              {QStringLiteral("struname"), QStringLiteral("結構名稱")}},
                             {0, 1}, QStringLiteral("cTradeno"));
    registerScreenAdjust(QStringLiteral("scr_payex"), QStringLiteral("薪資結構資料管理調整劃面"));
}

} // namespace qevra::payroll
