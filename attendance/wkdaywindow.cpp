/*
 * Keeps one attendance slip on screen: a header record and its lines, edited over four tab pages
 * whose grids share one line cursor. The constructor builds the pages from column lists, and
 * dataOpened() later ties them to the data. From then on the grids' cell signals lead through
 * entered(), left() and the click handlers into the cursors, and runningTotal() sums a column into
 * the header field that showTotals() draws. Saving and deleting are left to saveSlip() and
 * deleteSlip(), and the window reloads by key afterwards. Query and browse both hand their chosen
 * key to goToSlip().
 */
#include "attendance/wkdaywindow.h"

#include "attendance/converters.h"
#include "attendance/notecalc.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/families.h"
#include "ui/modalrows.h"
#include "ui/gridfooter.h"
#include "ui/keyboxes.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace qevra::attendance {

namespace {

// Describes the slip to the maintenance base: wkday_v is the main view with key tradeno, and
// wkditem_v is the item view that lines() returns.
ui::MaintenanceSpec wkdaySpec(const SlipSettings &s)
{
    ui::MaintenanceSpec spec;
    spec.name = QStringLiteral("wkday");
    spec.titleZh = QStringLiteral("員工出勤資料管理系統");
    spec.titleEn = QStringLiteral("Attendance slips");
    spec.records = {QStringLiteral("wkday_v"), QStringLiteral("tradeno"), {QStringLiteral("wkditem_v")}, true, true, {}};
    spec.keyCaption = QStringLiteral("序        號:");
    spec.keyPicker = QStringLiteral("seekwkday");
    spec.keyTable = QStringLiteral("WKDAY");
    spec.keyOrder = QStringLiteral("wkdayn");
    spec.queryWindow = QStringLiteral("wkdayfmt");
    spec.labelWidth = 11;
    spec.width = 132;
    spec.height = 40;
    // With serial numbering the counter supplies the slip number from the letter and the numbers
    // already in WKDAY. Without it the counter stays unset and the clerk types the number, which
    // checkSave() then insists on for a new slip.
    if (s.serial) {
        spec.counter.field = QStringLiteral("wkdayseqno");
        spec.counter.prefix = s.letter;
        spec.counter.floorTable = QStringLiteral("WKDAY");
        spec.counter.floorField = QStringLiteral("tradeno");
        spec.counter.gapless = [] { return true; };
    }
    return spec;
}

QDate today() { return run().workDate(); }
Decimal number(const QVariant &v) { return Decimal::fromVariant(v); }

// A number at `places` decimals, or whole when that would change it.
QString shown(const Decimal &d, int places)
{
    // With two places 1.5 shows as "1.50", while 1.125 would lose a digit by rounding and so shows
    // in full.
    if (d.round(places) == d)
        return d.toString(places);
    QString whole = d.toString();
    // Strips padding zeros, "1.12500" to "1.125". The test for a point keeps the zeros of a whole
    // number such as "100".
    while (whole.contains(u'.') && whole.endsWith(u'0'))
        whole.chop(1);
    return whole;
}
int digitSetting(const QString &text) { return decimalsSetting(text); }

// The tooltip of a converter cell.
QString converterTip(char converter, bool split)
{
    // A column that can be split also has the minute converter, so this text names both clicks and
    // has to be tested first.
    if (split)
        return QStringLiteral("按滑鼠右鍵可使用換算時數視窗;按滑鼠二下可將平日加班總時數區分");
    return converter == 'm' ? QStringLiteral("按滑鼠右鍵可使用換算時數視窗") : QStringLiteral("按滑鼠右鍵可使用換算天數視窗");
}

} // namespace

// The settings are read twice because the base class is constructed before the members:
// wkdaySpec() cannot use m_settings yet.
WkdayWindow::WkdayWindow(QWidget *parent)
    : MaintenanceWindow(wkdaySpec(SlipSettings::fromRun()), parent), m_settings(SlipSettings::fromRun())
{
    // The decimals come first, since the public variables below and the column pictures in
    // dataOpened() are derived from them.
    m_dayDecimals = digitSetting(getmark(273, 1));
    m_noteDecimals = digitSetting(getNmark(u"3", 3, 1));
    // The pictures the pages and the note totals share.
    run().setPublic(QStringLiteral("cDaydec"), QString::number(m_dayDecimals));
    run().setPublic(QStringLiteral("cDaypic"), dayPicture(m_dayDecimals));
    run().setPublic(QStringLiteral("cRemdec"), QString::number(m_noteDecimals));
    run().setPublic(QStringLiteral("cRempic"), notePicture(m_noteDecimals));

    fgetkey1->Label1->setFixedWidth(cellX(12));
    fgetkey2 = addCode(QStringLiteral("員工代號:"), QStringLiteral("salesno"), QStringLiteral("seeksales"),
                       QStringLiteral("SALES"), 5, 33, 30);
    scmdbtn1 = new ui::SCmdBtn(QStringLiteral("..."), this);
    scmdbtn1->setObjectName(QStringLiteral("scmdbtn1"));
    place(scmdbtn1, 5, 63.5, 4, 1.6);
    getkey12 = addField(QStringLiteral("名稱:"), QStringLiteral("salesname"), 5, 69, 36);
    getkey12->setObjectName(QStringLiteral("getkey12"));
    getkey12->Label1->setFixedWidth(cellX(5));
    // Read only: employeeTyped() and employeeQuery() fill in the name from SALES.
    getkey12->Text1->setReadOnly(true);
    getkey28 = addField(QStringLiteral("建檔日期:"), QStringLiteral("datadate"), 7, 1, 30);
    getkey28->setObjectName(QStringLiteral("getkey28"));
    getkey28->Label1->setFixedWidth(cellX(12));
    scmdbtn6 = new ui::SCmdBtn(QString(), this);
    scmdbtn6->setObjectName(QStringLiteral("scmdbtn6"));
    scmdbtn6->setText(QStringLiteral("曆"));
    scmdbtn6->setToolTip(QStringLiteral("萬年曆"));
    place(scmdbtn6, 7, 31.5, 4, 1.6);
    auto *slabel3 = new ui::SLabel(QStringLiteral("部門"), this);
    slabel3->setObjectName(QStringLiteral("slabel3"));
    place(slabel3, 7, 37, 5, 1.6);
    combo1 = new ui::Combo(this);
    combo1->setObjectName(QStringLiteral("combo1"));
    place(combo1, 7, 44, 19, 1.6);
    stextbox1 = new ui::STextBox(this);
    stextbox1->setObjectName(QStringLiteral("stextbox1"));
    // The name follows the drop-down beside it; departmentChosen() and showTotals() write it.
    stextbox1->setReadOnly(true);
    ui::setShownField(stextbox1, u"DEPT", u"deptname");
    place(stextbox1, 7, 69, 36, 1.6);

    adj_pnote = ui::addBarButton(cmdmenu1, "adj_pnote", QStringLiteral("註記計算"));
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    // Mode 1 is adding, as save() tests it; in modes other than 1 and 3 the helper buttons are
    // off. The null check covers a mode change that arrives before buildPage() has filled the
    // grids.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        scmdbtn1->setEnabled(mode == 1 || mode == 3);
        scmdbtn6->setEnabled(mode == 1 || mode == 3);
        combo1->setEnabled(mode == 1 || mode == 3);
        for (ui::XBrowse *g : grids)
            if (g)
                for (QPushButton *b : {g->Scmdbtn1, g->Scmdbtn2, g->Scmdbtn3})
                    b->setEnabled(mode == 1 || mode == 3);
    });

    stdpage1 = new ui::StdPage(this);
    stdpage1->setObjectName(QStringLiteral("stdpage1"));
    place(stdpage1, 9.5, 1, spec().width - 2, spec().height - 10);

    // Captions from the settings, fixed for this opening.
    const QString dother1 = getmark(275, 6).trimmed(), dother2 = getmark(281, 6).trimmed();
    using C = Column;
    // Each entry gives field, caption, the header field for the total, the converter and whether a
    // double click splits the value. 'd' opens the day converter and 'm' the minute converter on a
    // right click, 0 none. An empty total means no box under the column, as for the date and the
    // shift.
    buildPage(1, QStringLiteral("出勤加班"),
              {C{u"tradedate"_s, u"日    期"_s, {}, 0, false},
               C{u"worktype"_s, u"班別"_s, {}, 0, false},
               C{u"workday"_s, u"出勤天數"_s, u"twkday"_s, 'd', false},
               C{u"dayoff"_s, u"公休天數"_s, u"tdyoff"_s, 'd', false},
               C{u"ot1h"_s, u"1類加班(H)"_s, u"tot1h"_s, 'm', true},
               C{u"ot2h"_s, u"2類加班(H)"_s, u"tot2h"_s, 'm', true},
               C{u"ot3h"_s, u"3類加班(H)"_s, u"tot3h"_s, 'm', true},
               C{u"ot4h"_s, u"假日加班(H)"_s, u"tot4h"_s, 'm', false}},
              QStringLiteral("11111111"));
    buildPage(2, QStringLiteral("事假記錄"),
              {C{u"tradedate"_s, u"日    期"_s, {}, 0, false},
               C{u"latert"_s, u"遲到(次)"_s, u"tlatert"_s, 0, false},
               C{u"earlyt"_s, u"早退(次)"_s, u"tearlyt"_s, 0, false},
               C{u"sday"_s, u"病假(天)"_s, u"tsday"_s, 'd', false},
               C{u"eday"_s, u"事假(天)"_s, u"teday"_s, 'd', false},
               C{u"dday"_s, u"喪假(天)"_s, u"tdday"_s, 'd', false},
               C{u"hday"_s, u"公傷假(天)"_s, u"thday"_s, 'd', false}},
              QStringLiteral("1111111"));
    // The position in this list matters: seven fixed columns come first, so the six optional ones
    // take columns 8 to 13, which dataOpened() relies on when it hides them.
    QList<Column> page3{C{u"tradedate"_s, u"日    期"_s, {}, 0, false},
                        C{u"fday"_s, u"公假(天)"_s, u"tfday"_s, 'd', false},
                        C{u"spday"_s, u"特休假(天)"_s, u"tspday"_s, 'd', false},
                        C{u"maday"_s, u"婚假(天)"_s, u"tmaday"_s, 'd', false},
                        C{u"pday"_s, u"產假(天)"_s, u"tpday"_s, 'd', false},
                        C{u"dother1"_s, dother1.isEmpty() ? u"其他(天)"_s : dother1, u"tdother1"_s, 'd', false},
                        C{u"dother2"_s, dother2.isEmpty() ? u"其他(天)"_s : dother2, u"tdother2"_s, 'd', false}};
    // Each of the six entries takes seven characters, six for the name and one for the switch. For
    // k = 2 the name starts at 8 and the switch is at 14.
    for (int k = 1; k <= 6; ++k) {
        const QString name = getNmark(u"4", 7 * k - 6, 6).trimmed();
        // A column is shown when its switch is "1" and its name is neither blank nor "000000". The
        // column is added either way, so the positions of the others do not shift.
        m_udShown[size_t(k - 1)] = getNmark(u"4", 7 * k, 1) == u"1" && !name.isEmpty() && name != u"000000";
        page3 << C{QStringLiteral("ud%1day").arg(k), name + QStringLiteral("(天)"), {}, 'd', false};
    }
    buildPage(3, QStringLiteral("公假記錄"), page3, QStringLiteral("1111111111111"));
    QList<Column> page4{C{u"tradedate"_s, u"日    期"_s, {}, 0, false}};
    // Fifteen notes, and the first six of them open the day converter. Their decimals still follow
    // the note setting, because dataOpened() tests for "pnote" before it looks at the converter.
    for (int n = 1; n <= 15; ++n)
        page4 << C{QStringLiteral("pnote%1").arg(n), QStringLiteral("註 記 %1").arg(n), QStringLiteral("tpnote%1").arg(n),
                   n <= 6 ? 'd' : char(0), false};
    buildPage(4, QStringLiteral("註記記錄"), page4, QStringLiteral("1111111111111111"));
    // Notes 16 to 18 are shown, filled by the save.
    for (int n = 16; n <= 18; ++n) {
        // Named on from the fifteen boxes buildPage() made for this page, and given the same
        // "field" property, so showTotals() fills them like the others.
        auto *box = new ui::STextBox(stdpage1->page(4));
        box->setObjectName(QStringLiteral("Stextbox%1").arg(n));
        box->setReadOnly(true);
        box->setProperty("field", QStringLiteral("tpnote%1").arg(n));
        ui::setShownField(box, u"WKDAY", QStringLiteral("tpnote%1").arg(n));
        totals[3] << box;
    }
    moreBtn = new ui::SCmdBtn(QStringLiteral("More"), stdpage1->page(4));
    moreBtn->setObjectName(QStringLiteral("Scmdbtn1"));
    // They have no column: a row of their own below the totals.
    if (auto *lay = qobject_cast<QVBoxLayout *>(stdpage1->page(4)->layout())) {
        auto *more = new QHBoxLayout;
        more->addStretch(1);
        for (int n = 16; n <= 18; ++n) {
            // Index n - 1 holds because the page's list already has the boxes of notes 1 to 15 at
            // 0 to 14, so note 16 is at 15.
            totals[3][n - 1]->setFixedWidth(cellX(14));
            more->addWidget(totals[3][n - 1]);
        }
        more->addWidget(moreBtn);
        lay->addLayout(more);
    }
    connect(moreBtn, &QPushButton::clicked, this, [this] {
        ui::WindowRegistry::instance().openModal(QStringLiteral("wktotpnote"), {2}, moreBtn);
    });
    xbrowse1 = grids[0];
    // A line added on a leave page stays there, its date typed there; Tab
    // goes on from the date to the page's own leave (事假 on 事假記錄).
    const char16_t *ownLeave[3] = {u"eday", u"fday", u"pnote1"};
    for (int p = 2; p <= 4; ++p) {
        const QList<Column> &cols = m_columns[size_t(p - 1)];
        // Finds the leave column by field name, so the columns can be rearranged without touching
        // the tab order. On page 2 "eday" is the fifth column: index 4, plus 1 for the grid's
        // counting from 1.
        const auto own = std::find_if(cols.begin(), cols.end(), [&](const Column &c) { return c.field == ownLeave[p - 2]; });
        const int at = int(own - cols.begin()) + 1;
        // Page and target are captured by value, since the function runs long after this loop.
        // Columns other than the date give 0, no special target.
        grids[size_t(p - 1)]->tabTo = [this, p, at](int column) { return fieldAt(p, column) == u"tradedate" ? at : 0; };
    }
    // Every line's date starts alike: keys typed on a cell that takes none
    // stay on the line.
    for (ui::XBrowse *g : grids)
        g->seeksByTyping = false;

    // Page 2 counts: the names of the late and early items.
    pfocus_f(7) = QStringLiteral("fgetkey2");
    connect(scmdbtn1, &QPushButton::clicked, this, &WkdayWindow::employeeQuery);
    connect(scmdbtn6, &QPushButton::clicked, this, &WkdayWindow::calendarClick);
    // The calculation changes the line cursor, so the window is refreshed after it to show the
    // result.
    connect(adj_pnote, &QPushButton::clicked, this, [this] {
        if (db::Cursor *l = lines()) {
            runNoteCalculation(*this, *l);
            refresh();
        }
    });
    // Connected twice: textEdited follows the typing, and editingFinished comes on Enter or when
    // the box is left. Text set by code raises no textEdited, so employeeQuery() looks up the name
    // itself.
    connect(fgetkey2->Text1, &QLineEdit::textEdited, this, &WkdayWindow::employeeTyped);
    connect(fgetkey2->Text1, &QLineEdit::editingFinished, this, &WkdayWindow::employeeTyped);
    // activated comes from the clerk's choice alone, not from setCurrentIndex(). showTotals() can
    // therefore move the list without writing a department into the slip.
    connect(combo1, &QComboBox::activated, this, &WkdayWindow::departmentChosen);
    connect(this, &StdForms::refreshed, this, &WkdayWindow::showTotals);
    // The four grids show the same lines, so the page coming to the front is refreshed to pick up
    // what was changed on another. The index is checked because a tab widget reports -1 when it
    // has no current page.
    connect(stdpage1, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0 && index < 4 && grids[size_t(index)])
            grids[size_t(index)]->refresh();
    });
    // Lets eventFilter() see the focus entering the date box.
    getkey28->Text1->installEventFilter(this);
}

// Call it for pages 1 to 4 in that order: the first two tabs already exist and the later ones are
// appended, while the tab text, the grid and the column list are stored at page - 1.
void WkdayWindow::buildPage(int page, const QString &caption, const QList<Column> &columns, const QString &mask)
{
    QWidget *p = page <= 2 ? stdpage1->page(page) : stdpage1->addPage(caption);
    stdpage1->setTabText(page - 1, caption);
    auto *lay = new QVBoxLayout(p);
    auto *grid = new ui::XBrowse(p);
    grid->setObjectName(QStringLiteral("Xbrowse1"));
    grid->pbrowmark = mask;
    lay->addWidget(grid, 1);
    // The totals stand under the columns they sum.
    auto *row = new ui::GridFooter(grid, p);
    row->setObjectName(QStringLiteral("totals"));
    auto *label = new ui::SLabel(QStringLiteral("合        計"), row);
    label->setObjectName(QStringLiteral("Slabel1"));
    row->setCaption(label);
    int n = 0;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column &c = columns[i];
        if (c.total.isEmpty())
            continue;
        auto *box = new ui::STextBox(row);
        // Numbers the boxes, not the columns. On page 1 the date and the shift have no total, so
        // Stextbox1 belongs to the third column, workday.
        box->setObjectName(QStringLiteral("Stextbox%1").arg(++n));
        box->setReadOnly(true);
        box->setToolTip(c.caption);
        // The field name travels with the box; showTotals() reads it back to find the value in the
        // header.
        box->setProperty("field", c.total);
        ui::setShownField(box, u"WKDAY", c.total);
        totals[size_t(page - 1)] << box;
        // Counted from 1 like the grid's columns, so that the box stands under the column it sums.
        row->addBox(int(i + 1), box);
    }
    lay->addWidget(row);
    grids[size_t(page - 1)] = grid;
    m_columns[size_t(page - 1)] = columns;
    // The page number is captured because the handlers are shared by the four grids and need it to
    // find the right column list.
    connect(grid, &ui::XBrowse::cellEntered, this, [this, page](int r, int c) { entered(page, r, c); });
    connect(grid, &ui::XBrowse::cellLeft, this, [this, page](int r, int c) { left(page, r, c); });
    connect(grid, &ui::XBrowse::cellRightClicked, this, [this, page](int r, int c) { rightClicked(page, r, c); });
    connect(grid, &ui::XBrowse::cellDoubleClicked, this, [this, page](int r, int c) { doubleClicked(page, r, c); });
}

// Null while no records are open, so callers test it before use. The one cursor serves every page,
// and moving it on one page moves it for the others.
db::Cursor *WkdayWindow::lines() const { return records() ? records()->item(0) : nullptr; }

// An empty name for a column out of range lets callers compare the result straight away, as no
// field they test for is empty.
QString WkdayWindow::fieldAt(int page, int column) const
{
    const QList<Column> &cols = m_columns[size_t(page - 1)];
    return column >= 1 && column <= cols.size() ? cols[column - 1].field : QString();
}

// Answers for the line the cursor stands on, so go to that line first. The general setting is the
// answer without shifts or a current line, and otherwise the value handed to the shift table along
// with the line's shift code.
Decimal WkdayWindow::perDay() const
{
    const Decimal setting = settingNumber(get2mark(75, 5));
    const db::Cursor *l = lines();
    if (!m_shifts || !l || l->eof())
        return setting;
    return m_shifts->perDay(l->text(u"worktype"), setting);
}

// Runs once the records are open and completes what the constructor could not: sources, headings,
// shift list, rest dates and departments. The first slip is loaded last, when all of these are in
// place.
void WkdayWindow::dataOpened()
{
    db::Database &db = records()->database();
    QList<ui::GridColumn> cols;
    for (int p = 0; p < 4; ++p) {
        QList<ui::GridColumn> gc;
        for (const Column &c : m_columns[size_t(p)])
            gc << ui::GridColumn{c.field, c.caption};
        // All four grids get the same alias, wkditem_v, and differ in the columns they pick from
        // it.
        grids[size_t(p)]->setSource(session(), QStringLiteral("wkditem_v"), gc);
        if (p == 2)
            for (int k = 1; k <= 6; ++k)
                grids[2]->setColumnVisible(7 + k, m_udShown[size_t(k - 1)]);
        for (int i = 0; i < m_columns[size_t(p)].size(); ++i) {
            const Column &c = m_columns[size_t(p)][i];
            // Widths and decimals count columns from 0, unlike setColumnVisible() and
            // setColumnHeading(), which are called here with numbers from 1.
            grids[size_t(p)]->Grid1->setColumnWidth(i, i == 0 ? cellX(16) : i == 1 && p == 0 ? cellX(10) : cellX(14));
            // The day and note pictures.
            if (c.field.startsWith(u"pnote"))
                grids[size_t(p)]->model()->setDecimals(i, m_noteDecimals);
            else if (c.converter == 'd')
                grids[size_t(p)]->model()->setDecimals(i, m_dayDecimals);
        }
    }

    // Page 2: the late and early item names.
    const auto sitem = db.selectTable(u"SITEM");
    // Looks up an item's name by its code, both trimmed. The built-in caption stays when the table
    // cannot be read, the setting is blank, the code is not found or the item has no name.
    auto itemName = [&](const QString &code, const QString &fallback) {
        if (sitem && !code.trimmed().isEmpty())
            for (int i = 0; i < sitem->rowCount(); ++i) {
                const auto &row = sitem->rows()[size_t(sitem->rowIndex(i))];
                if (cp950::exactEquals(row.values.value(sitem->columnIndex(u"sitemno")).toString().trimmed(), code.trimmed())) {
                    const QString name = row.values.value(sitem->columnIndex(u"itemname")).toString().trimmed();
                    return name.isEmpty() ? fallback : name;
                }
            }
        return fallback;
    };
    grids[1]->setColumnHeading(2, itemName(getmark(314, 3), QStringLiteral("遲到(次)")));
    grids[1]->setColumnHeading(3, itemName(getmark(317, 3), QStringLiteral("早退(次)")));

    // Shifts: the drop-down of four columns; hours per day.
    m_shifts = ShiftHours::load(db);
    // items holds the bare codes and shown the texts for the drop-down, and both grow by one entry
    // per row so that they stay in step. If WITEM cannot be read the list is empty.
    ui::CellEditor shiftList;
    shiftList.kind = ui::CellEditor::Kind::Combo;
    if (const auto witem = db.selectTable(u"WITEM", u"witemt"))
        for (int i = 0; i < witem->rowCount(); ++i) {
            const auto &row = witem->rows()[size_t(witem->rowIndex(i))];
            auto v = [&](const char *f) { return row.values.value(witem->columnIndex(QString::fromLatin1(f))).toString().trimmed(); };
            shiftList.items << v("worktype");
            shiftList.shown << QStringLiteral("%1  %2  %3-%4").arg(v("worktype"), v("workname"), v("sttime"), v("endtime"));
        }
    grids[0]->setCellEditor(2, shiftList);
    // A typed shift must be one of the list; a blank one is left to the
    // reminder, and a line's own code, taken back unchanged, stays.
    grids[0]->cellValid = [this, shifts = shiftList.items](int row, int column, const QVariant &value) {
        // The codes are captured as a copy, because the local list is gone by the time a cell is
        // checked.
        const QString code = value.toString().trimmed();
        if (fieldAt(1, column) != u"worktype" || code.isEmpty() || shifts.contains(code))
            return true;
        // The model still holds the line's previous code at this point. It lets an old slip keep a
        // shift that has since been removed from the table, as long as the cell is not changed to
        // another unknown code.
        if (code == grids[0]->model()->index(row - 1, column - 1).data(Qt::EditRole).toString().trimmed())
            return true;
        ui::errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
        return false;
    };
    // Rest dates of every month, once.
    if (const auto hol = db.selectTable(u"HOLITEM"))
        for (int i = 0; i < hol->rowCount(); ++i)
            if (const QDate d = hol->rows()[size_t(hol->rowIndex(i))].values.value(hol->columnIndex(u"holdate")).toDate(); d.isValid())
                m_restDates.insert(d);
    // Departments.
    combo1->clear();
    // Entry 0 is the blank department. Lookups that find nothing fall back to index 0, so it has
    // to stay first.
    combo1->addItem(QString(), QString());
    if (const auto dept = db.selectTable(u"DEPT", u"deptn"))
        for (int i = 0; i < dept->rowCount(); ++i) {
            const auto &row = dept->rows()[size_t(dept->rowIndex(i))];
            const QString no = row.values.value(dept->columnIndex(u"deptno")).toString().trimmed();
            // The text shows number and name, while the trimmed number alone is kept as the
            // entry's data; findData() and departmentChosen() work with that.
            combo1->addItem(no + QStringLiteral("  ") + row.values.value(dept->columnIndex(u"deptname")).toString().trimmed(), no);
        }

    // One slip in the main view: the navigator fetches one per move.
    ui::Navigator::KeyQueries keys;
    // remove() and goToSlip() copy these queries into navigators of their own, so they have to be
    // set before either can run.
    keys.table = QStringLiteral("WKDAY");
    keys.server = false;
    fpointer1->keyQueries = keys;
    fpointer1->browse = [this] { browseSlips(); };
    // After a move the focus goes to the second total box of page 3; the size test guards the
    // index.
    for (QPushButton *b : {fpointer1->topbtn, fpointer1->backbtn, fpointer1->nextbtn, fpointer1->endbtn})
        connect(b, &QPushButton::clicked, this, [this] {
            if (totals[2].size() > 1)
                totals[2][1]->setFocus();
        });
    if (db::Cursor *m = records()->main(); m && m->rowCount() > 0) {
        m->first();
        // loadKey() fetches the header of the first slip and requeryItems() then its lines, the
        // same pair of steps that follows a save or a deletion.
        records()->loadKey(m->text(u"tradeno"));
        records()->requeryItems();
    }
}

// Runs on every refresh and after each running total. It reads the header's stored totals and does
// not add up the lines.
void WkdayWindow::showTotals()
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    for (const auto &page : totals)
        for (ui::STextBox *box : page) {
            const QString field = box->property("field").toString();
            const db::Column *col = nullptr;
            if (m)
                if (const int i = m->columnIndex(field); i >= 0)
                    col = &m->columns()[i];
            // Without a current slip the boxes show a default Decimal rather than the figures of
            // the slip before.
            const Decimal v = m && !m->eof() ? number(m->value(field)) : Decimal();
            // Note totals use the note decimals, and columns stored with five decimals use the day
            // decimals. Others keep the decimals of their own column, or 0 if the view has no such
            // field.
            int d = col ? col->decimals : 0;
            if (field.startsWith(u"tpnote"))
                d = m_noteDecimals;
            else if (col && col->decimals == 5)
                d = m_dayDecimals;
            box->setText(shown(v, d));
        }
    // The department list stands on the slip's department.
    if (m && !m->eof()) {
        // The list's data was trimmed when it was filled, so the slip's code is trimmed too, or
        // padded codes would not be found.
        const int at = combo1->findData(m->text(u"deptno").trimmed());
        combo1->setCurrentIndex(at >= 0 ? at : 0);
        stextbox1->setText(m->text(u"deptname"));
    }
}

void WkdayWindow::runningTotal(int page, int column)
{
    const QList<Column> &cols = m_columns[size_t(page - 1)];
    db::Cursor *m = records() ? records()->main() : nullptr;
    const db::Cursor *l = lines();
    // Outside entry a walk through the cells must not alter the header, so nothing is summed then.
    // Columns without a total field also stop here.
    if (!entryAllowed() || !m || m->eof() || !l || column < 1 || column > cols.size() || cols[column - 1].total.isEmpty())
        return;
    const Column &c = cols[column - 1];
    // Sick leave: each line rounded to the day decimals first.
    const Decimal sum = lineSum(*l, c.field, c.field == u"sday" ? m_dayDecimals : -1);
    // The sum is stored in the header cursor first, since showTotals() draws from there.
    m->setValue(c.total, QVariant::fromValue(sum));
    showTotals();
}

// Sets the tooltip in any mode, but offers values only during entry. Row and column count from 1,
// the cursor's lines from 0.
void WkdayWindow::entered(int page, int row, int column)
{
    const QList<Column> &cols = m_columns[size_t(page - 1)];
    if (column >= 1 && column <= cols.size())
        grids[size_t(page - 1)]->Grid1->setToolTip(cols[column - 1].converter ? converterTip(cols[column - 1].converter, cols[column - 1].split)
                                                                               : QString());
    db::Cursor *l = lines();
    if (!entryAllowed() || !l || row < 1 || row > l->rowCount())
        return;
    l->goTo(row - 1);
    const QString field = fieldAt(page, column);
    ui::XBrowse *grid = grids[size_t(page - 1)];
    if (field == u"tradedate" && !l->value(u"tradedate").toDate().isValid()) {
        // Page 1 continues from the line above: under 30 April a new line gets 1 May. On the first
        // line, on the other pages or under a line without a valid date, the work date is used.
        QDate d = today();
        if (page == 1 && row > 1) {
            // Looks at the line above and comes back before anything is written; otherwise the
            // date would land on the wrong line. For row 4 that is index 2, then index 3 again.
            l->goTo(row - 2);
            const QDate above = l->value(u"tradedate").toDate();
            l->goTo(row - 1);
            if (above.isValid())
                d = above.addDays(1);
        }
        l->setValue(u"tradedate", d);
        grid->model()->refresh();
        // Makes the cell current again after the model's refresh. The date is valid by now, so
        // entering it once more does not fill it again.
        grid->Grid1->setCurrentIndex(grid->model()->index(row - 1, column - 1));
    } else if (page == 1 && field == u"workday") {
        // A reminder only, and only with the setting on: the line stays without a shift and the
        // clerk can go on.
        if (getmark(274, 1) == u"1" && l->text(u"worktype").trimmed().isEmpty())
            msgbox(QStringLiteral("S請輸入班別否則薪資計算無法統計天數"),
                   QStringLiteral("SPlease enter the shift, or the payroll cannot count the days"));
    } else if (page == 1 && field == u"dayoff") {
        const QDate d = l->value(u"tradedate").toDate();
        // On a rest date the day off is filled with 1 when it is still zero, so a value already
        // entered is not overwritten.
        if (d.isValid() && m_restDates.contains(d) && number(l->value(u"dayoff")).isZero()) {
            l->setValue(u"dayoff", QVariant::fromValue(Decimal(1)));
            grid->model()->refresh();
            grid->Grid1->setCurrentIndex(grid->model()->index(row - 1, column - 1));
        }
    }
}

// Brings the column's total up to date, then checks special leave on page 3 if the setting asks
// for it. The check ends in messages and does not take the value back.
void WkdayWindow::left(int page, int row, int column)
{
    if (!entryAllowed())
        return;
    runningTotal(page, column);
    db::Cursor *l = lines();
    if (page != 3 || fieldAt(page, column) != u"spday" || get2mark(81, 1) != u"1" || !l || row < 1 || row > l->rowCount())
        return;
    // The value being left on that line.
    const Decimal value = number(l->rows()[size_t(l->rowIndex(row - 1))].values.value(l->columnIndex(u"spday")));
    const QString salesno = cp950::left(fgetkey2->value(), 10);
    const auto e = records()->database().selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
    if (!e || e->rowCount() == 0) {
        msgbox(QStringLiteral("w員工基本資料,無此員工代號"), QStringLiteral("wNo such employee number"));
        return;
    }
    const QDate start = e->value(u"startdate").toDate();
    // Compares the days since the start date with the setting. With a setting of 365, someone who
    // started 200 days ago and has leave entered brings up the question; an invalid start date or
    // zero leave does not.
    if (start.isValid() && Decimal(start.daysTo(today())) < settingNumber(getmark(396, 3)) && value > Decimal())
        msgbox(QStringLiteral("w此員工年資未滿一年,請查明是否有特休年假"),
               QStringLiteral("wThis employee has served less than a year; please check the special leave"));
}

// The common test of both click handlers. Null means there is nothing to act on: no entry going
// on, or a click outside the lines or columns. The pointer leads into m_columns, which is filled
// when the pages are built.
const WkdayWindow::Column *WkdayWindow::lineColumn(int page, int row, int column)
{
    db::Cursor *l = lines();
    const QList<Column> &cols = m_columns[size_t(page - 1)];
    if (!entryAllowed() || !l || row < 1 || row > l->rowCount() || column < 1 || column > cols.size())
        return nullptr;
    return &cols[column - 1];
}

// Gives the keyboard back to the clicked cell after a dialog, once the model shows the new value.
void WkdayWindow::focusLine(int page, int row, int column)
{
    ui::XBrowse *grid = grids[size_t(page - 1)];
    grid->model()->refresh();
    grid->Grid1->setCurrentIndex(grid->model()->index(row - 1, column - 1));
    grid->Grid1->setFocus();
}

void WkdayWindow::rightClicked(int page, int row, int column)
{
    const Column *at = lineColumn(page, row, column);
    if (!at || !at->converter)
        return;
    const Column &c = *at;
    db::Cursor *l = lines();
    ui::XBrowse *grid = grids[size_t(page - 1)];
    // The line must be current before its value is read, and before perDay(), which takes the
    // shift from the current line.
    l->goTo(row - 1);
    const Decimal value = number(l->value(c.field));
    QString answer;
    // The day converter is given the value as minutes and hours plus the hours per day; the minute
    // converter needs only the minutes.
    if (c.converter == 'd') {
        const Decimal p = perDay();
        const HoursMinutes hm = dayConverterOpening(value, p);
        answer = ui::WindowRegistry::instance().openModal(
            QStringLiteral("gethour"), {hm.minutes.toString(0), hm.hours.toString(0), p.toString(), pcondflag()}, grid->Grid1);
    } else {
        answer = ui::WindowRegistry::instance().openModal(
            QStringLiteral("getmin"), {minuteConverterOpening(value).toString(0), pcondflag()}, grid->Grid1);
    }
    const Decimal result = Decimal::fromString(answer.trimmed());
    // An answer that is no number, or the quit value, leaves the cell as it was. Otherwise the
    // cursor is set to the clicked line again before writing, in case it moved while the dialog
    // was open.
    if (result.isValid() && result != Decimal(kQuit)) {
        l->goTo(row - 1);
        l->setValue(c.field, QVariant::fromValue(result));
    }
    focusLine(page, row, column);
}

void WkdayWindow::doubleClicked(int page, int row, int column)
{
    const Column *at = lineColumn(page, row, column);
    if (!at || !at->split)
        return;
    db::Cursor *l = lines();
    const QList<Column> &cols = m_columns[size_t(page - 1)];
    const QString answer =
        ui::WindowRegistry::instance().openModal(QStringLiteral("getoth"), {pcondflag()}, grids[size_t(page - 1)]->Grid1);
    // The dialog gives one overtime total, which splitOvertime() divides into three classes by two
    // limits from the settings. The three fields are replaced together, whichever of them was
    // clicked.
    const Decimal total = Decimal::fromString(answer.trimmed());
    if (total.isValid() && total != Decimal(kQuit)) {
        const OvertimeSplit s = splitOvertime(total, settingNumber(get2mark(69, 2)), settingNumber(get2mark(71, 2)));
        l->goTo(row - 1);
        l->setValue(u"ot1h", QVariant::fromValue(s.ot1h));
        l->setValue(u"ot2h", QVariant::fromValue(s.ot2h));
        l->setValue(u"ot3h", QVariant::fromValue(s.ot3h));
        // The split changes three classes: their totals follow at once.
        for (int c = 1; c <= cols.size(); ++c)
            if (const QString &f = cols[c - 1].field; f == u"ot1h" || f == u"ot2h" || f == u"ot3h")
                runningTotal(page, c);
    }
    focusLine(page, row, column);
}

// ------------------------------------------------------------------ header boxes

void WkdayWindow::employeeTyped()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    const QString no = fgetkey2->value().trimmed();
    if (!entryAllowed() || !m || m->eof() || no.isEmpty())
        return;
    const auto e = records()->database().selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), no}});
    if (!e || e->rowCount() == 0)
        return;
    getkey12->setValue(e->text(u"salesname"));
    // The employee's department is only a proposal: it is taken when both the slip and the
    // drop-down are still blank.
    if (m->text(u"deptno").trimmed().isEmpty() && combo1->currentData().toString().trimmed().isEmpty()) {
        const QString dept = e->text(u"deptno").trimmed();
        m->setValue(u"deptno", dept);
        const int at = combo1->findData(dept);
        combo1->setCurrentIndex(at >= 0 ? at : 0);
        // Called directly because setCurrentIndex() does not raise activated. It takes the code
        // from the drop-down and adds the department's name.
        departmentChosen();
    }
}

void WkdayWindow::departmentChosen()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !m || m->eof())
        return;
    const QString dept = combo1->currentData().toString().trimmed();
    m->setValue(u"deptno", dept);
    QString name;
    if (!dept.isEmpty())
        if (const auto d = records()->database().selectTable(u"DEPT", {}, {{QStringLiteral("deptno"), QStringLiteral("="), dept}});
            d && d->rowCount() > 0)
            name = d->text(u"deptname");
    // Written even when blank, so choosing the empty entry also clears the previous department's
    // name.
    m->setValue(u"deptname", name);
    stextbox1->setText(name);
}

void WkdayWindow::employeeQuery()
{
    if (!entryAllowed())
        return;
    // Cleared before the window opens, so that closing it without a choice cannot bring back an
    // earlier pick.
    run().setPublic(QStringLiteral("cSalesno"), QString());
    ui::WindowRegistry::instance().openModal(QStringLiteral("salesfmt"), {}, scmdbtn1);
    const QString picked = run().value(u"cSalesno").toString();
    if (picked.startsWith(u"NOSHOW") || picked.trimmed().isEmpty())
        return;
    fgetkey2->setValue(picked.trimmed());
    // Written to the header as well as the box, as the value was not typed there.
    if (db::Cursor *m = records()->main(); m && !m->eof())
        m->setValue(u"salesno", picked.trimmed());
    const auto e = records()->database().selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), picked.trimmed()}});
    getkey12->setValue(e && e->rowCount() ? e->text(u"salesname") : QString());
}

void WkdayWindow::calendarClick()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!entryAllowed() || !m || m->eof())
        return;
    // The boxes are stored before the calendar reads the date from the cursor, so it opens on what
    // the cursor then holds. An invalid date from the calendar leaves the slip's date unchanged.
    binder()->store();
    const QDate d = ui::CalendarDialog::pick(m->value(u"datadate").toDate(), scmdbtn6);
    if (d.isValid())
        m->setValue(u"datadate", d);
    refresh();
}

bool WkdayWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Fills an empty date with the work date when the box is entered; a date already there is
    // kept. The event is still passed on to the base class.
    if (watched == getkey28->Text1 && event->type() == QEvent::FocusIn && entryAllowed()
        && ui::isEmptyValue(getkey28->value()))
        getkey28->setValue(today());
    return MaintenanceWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ bar steps

void WkdayWindow::afterAdd()
{
    // With serial numbering there is no number to type, so entry begins at the employee.
    if (m_settings.serial)
        fgetkey2->setFocus();
}

bool WkdayWindow::checkSave()
{
    const db::Cursor *l = lines();
    if (!l)
        return false;
    const QString salesno = fgetkey2->value().trimmed();
    // The rules for the slip itself are checked first. The blank number is tested after that, and
    // only for a new slip whose number the clerk has to type.
    if (!checkSlip(records()->database(), m_settings, salesno, *l, pcondflag() == 1, today()))
        return false;
    if (!m_settings.serial && pcondflag() == 1 && fgetkey1->value().trimmed().isEmpty()) {
        msgbox(QStringLiteral("S序號不可空白"), QStringLiteral("SThe slip number cannot be blank"));
        fgetkey1->setFocus();
        return false;
    }
    return true;
}

void WkdayWindow::viewingState()
{
    cmdmenu1->backToViewing();
}

void WkdayWindow::save()
{
    // Pending checks of the boxes run first, so that the slip is not stored while one of them
    // fails.
    if (!records() || !ui::KeyLine::runPendingChecks(this))
        return;
    // The mode is noted before saving, because the question about another slip depends on how this
    // one was started.
    const bool adding = pcondflag() == 1;
    if (!readyToSave())
        return;
    db::Cursor *m = records()->main();
    db::Cursor *l = lines();
    // saveSlip() calls back with the fields in conflict, and the clerk's answer decides how it
    // goes on.
    const SlipWrite w = saveSlip(records()->database(), *m, *l, [&](const std::vector<db::FieldConflict> &c) {
        return ui::askBothChanged({m, l}, c, m, records()->fieldCaption);
    });
    if (w != SlipWrite::Saved) {
        // Nothing stored: the slip stays as typed, in its mode.
        if (w == SlipWrite::KeyExists) {
            ui::errorBox(QStringLiteral("此編號已存在檔內"), QStringLiteral("This number already exists within the file"));
            // The number box is opened again so that another number can be given without retyping
            // the slip.
            fgetkey1->setEnabled(true);
            fgetkey1->setFocus();
        } else if (w != SlipWrite::Overflow) {
            msgbox(QStringLiteral("S存檔不成功,請重存!"), QStringLiteral("SSave unsuccessful, please save again!"));
        }
        refresh();
        cmdmenu1->onoffcmd(ui::CmdMenu::editState());
        return;
    }
    // The key is read after the save and used to load the slip and its lines again, so the window
    // shows them as stored.
    const QString key = m->text(u"tradeno");
    records()->loadKey(key);
    records()->requeryItems();
    session()->select(records()->mainAlias());
    if (adding && msgbox(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("YSaved. Add another one?")) == button::Yes) {
        refresh();
        cmdmenu1->newClick();
        return;
    }
    viewingState();
}

QString WkdayWindow::keyAfter(const QString &key)
{
    return ui::keyAfter(records()->database(), u"WKDAY", u"tradeno", key);
}

void WkdayWindow::remove()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    if (!m || m->eof() || !allowed(5))
        return;
    if (askNoFirst(QStringLiteral("確定刪除本筆資料"), QStringLiteral("Delete this slip?")) != button::Yes)
        return;
    // Kept before the deletion, since the search for the following slip starts from it.
    const QString key = m->text(u"tradeno");
    ui::Navigator nav(*records());
    nav.setKeyQueries(*fpointer1->keyQueries);
    if (deleteSlip(records()->database(), *m) != SlipWrite::Saved) {
        msgbox(QStringLiteral("S刪除不成功,請重來!"), QStringLiteral("SDelete unsuccessful, please try again!"));
        nav.last();
        viewingState();
        return;
    }
    // The next higher key is shown: with slips 3, 5 and 8, deleting 5 leads to 8. Deleting 8 finds
    // none after it and leads to the last slip, 5.
    const QString next = keyAfter(key);
    if (next.isEmpty()) {
        nav.last();
        viewingState();
        // Comes after viewingState(), which sets the bar as a whole; here the buttons are then set
        // for standing on the last slip.
        cmdmenu1->onoffpor({QStringLiteral("T1"), QStringLiteral("B1"), QStringLiteral("N0"), QStringLiteral("E0")});
        return;
    }
    records()->loadKey(next);
    records()->requeryItems();
    viewingState();
}

// A blank or unknown key leads to the first slip instead, by a navigator with the same key queries
// as the window's own. For a key that is found, the lines are fetched after the header.
void WkdayWindow::goToSlip(const QString &key)
{
    if (!records())
        return;
    if (key.trimmed().isEmpty() || !records()->loadKey(key)) {
        ui::Navigator nav(*records());
        nav.setKeyQueries(*fpointer1->keyQueries);
        nav.first();
        return;
    }
    records()->requeryItems();
}

void WkdayWindow::query()
{
    if (!records())
        return;
    const std::optional<QString> key = ui::askKey(QStringLiteral("wkdayfmt"), QStringLiteral("cTradeno"), cmdmenu1);
    // The main view is selected again whether or not a slip was chosen, because the query window
    // works in this session.
    session()->select(records()->mainAlias());
    if (key)
        goToSlip(key->trimmed());
    refresh();
}

// Opens the whole view for browsing, apart from the slip window's main view, which holds one slip
// at a time.
void WkdayWindow::browseSlips()
{
    ui::browseAndShow(*this, records()->database().openView(*db::findView(u"WKDAY_V")), QStringLiteral("lookwkdbrs"),
                      QStringLiteral("cTradeno"), [this](const QString &key) { goToSlip(key); });
}

} // namespace qevra::attendance
