/*
 * Lets a clerk load a range of employees, correct and tick the recalculated figures, and write the
 * ticked rows back. load passes the ranges and formulas to Regrading::load, and show puts the
 * result in the grid. tickAll, invert and save first call rows, which reads the clerk's edits
 * back, because show rebuilds the grid from scratch. Full records stay in m_rows and their visible
 * figures in m_grid, matched by position, so both must change together. openDataEnvironment
 * creates m_grid and must have run before these methods are used.
 */
#include "insurance/regradewindow.h"

#include "database/cursor.h"
#include "database/session.h"
#include "insurance/selectwindow.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/keylookup.h"
#include "ui/sessionview.h"
#include "ui/windowregistry.h"

#include <algorithm>

namespace qevra::insurance {

namespace {
// Ties a grid column to its RegradeRow amount through a pointer to member, so the column setup,
// show and rows can loop over the same tables instead of naming every amount again.
struct Field {
    const char *name, *caption;
    Decimal RegradeRow::*member;
};
// The grid's amount columns after number, name and base pay.
const Field kNew[] = {{"newlab", "新勞保額", &RegradeRow::newlab},       {"newheal", "新健保額", &RegradeRow::newheal},
                      {"newretl", "新勞退工資", &RegradeRow::newretl},   {"newlabp", "新勞保費", &RegradeRow::newlabp},
                      {"newhealp", "新健保費", &RegradeRow::newhealp},   {"newretlp", "新勞退額", &RegradeRow::newretlp},
                      {"newretlfp", "新自提費用", &RegradeRow::newretlfp}, {"newtaxp", "新代扣所得", &RegradeRow::newtaxp}};
// These follow the tick column. They are for display: rows() does not read them back from the
// grid.
const Field kRef[] = {{"salarybl", "勞保參考底薪", &RegradeRow::salarybl}, {"salarybh", "健保參考底薪", &RegradeRow::salarybh},
                      {"salarybt", "所得參考底薪", &RegradeRow::salarybt}, {"salarybrl", "勞退參考底薪", &RegradeRow::salarybrl}};

db::Column col(const char *name, db::FieldType t, int w, int d) { return gridColumn(name, t, w, d); }

// Amounts show as many decimals as unit prices (setting 265).
QList<db::Column> gridColumns()
{
    // Text that is no number gives 0 from toInt, and the clamp limits the rest: "2" gives 2
    // decimals, "9" gives 4.
    const int d = std::clamp(getmark(265, 1).toInt(), 0, 4);
    // The order fixes the value indexes that show and rows count through: 0 to 2 are number, name
    // and base pay, 3 to 10 the new amounts, 11 the tick, 12 to 15 the reference pays. A column
    // added here must also be added there and in openDataEnvironment.
    QList<db::Column> c{col("salesno", db::FieldType::Character, 15, 0), col("salesname", db::FieldType::Character, 80, 0),
                        col("salaryb", db::FieldType::Numeric, 14, d)};
    for (const Field &f : kNew)
        c << col(f.name, db::FieldType::Numeric, 14, d);
    c << col("ckmark", db::FieldType::Integer, 4, 0);
    for (const Field &f : kRef)
        c << col(f.name, db::FieldType::Numeric, 14, d);
    return c;
}

QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }
} // namespace

RegradeWindow::RegradeWindow(QWidget *parent) : ui::StdForms(QStringLiteral("chglh"), parent)
{
    setWindowTitle(QStringLiteral("勞健保調整管理系統"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    resize(cellX(170), cellY(36));
    pchoice_w1 = rangeChooser(this, CodeRange::Employee, 0.5);
    pchoice_w2 = rangeChooser(this, CodeRange::Department, 2.2);
    // The four formula boxes form two rows of two. Each is 80 cells wide, so the left one runs
    // from 1 to 81 and the right one from 84 to 164, inside the window's 170.
    auto formula = [this](const QString &caption, double top, double left) {
        auto *b = new ui::GetKey(this);
        b->setCaption(caption);
        b->Text1->setMaxLength(150);
        b->Label1->setFixedWidth(cellX(14));
        place(b, top, left, 80, 1.6);
        return b;
    };
    labformula = formula(QStringLiteral("勞保公式"), 4.0, 1);
    healformula = formula(QStringLiteral("健保公式"), 4.0, 84);
    taxformula = formula(QStringLiteral("所得稅公式"), 5.8, 1);
    retformula = formula(QStringLiteral("勞退公式"), 5.8, 84);
    auto *l1 = new ui::SLabel(QStringLiteral("公式輸入說明:公式中的每一薪資項目(科目)設定為:[n+項目代號]以下簡稱金額變數"), this);
    place(l1, 7.6, 1, 160, 1.2);
    auto *l2 = new ui::SLabel(QStringLiteral("例如:月薪的項目代號為A01,則其金額變數為nA01"), this);
    place(l2, 8.8, 1, 160, 1.2);
    auto button = [this](const QString &caption, const char *name, double top, double left) {
        auto *b = new ui::SCmdBtn(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, top, left, 16, 1.7);
        return b;
    };
    loadbtn = button(QStringLiteral("帶入資料"), "loadbtn", 0.5, 70);
    allbtn = button(QStringLiteral("全選"), "allbtn", 0.5, 88);
    nonebtn = button(QStringLiteral("全不選"), "nonebtn", 0.5, 106);
    invertbtn = button(QStringLiteral("反向選"), "invertbtn", 2.2, 88);
    clearbtn = button(QStringLiteral("清除資料"), "clearbtn", 2.2, 106);
    itembtn = button(QStringLiteral("內容"), "itembtn", 2.2, 70);
    itembtn->setToolTip(QStringLiteral("舊明細資料"));
    savebtn = button(QStringLiteral("存檔"), "savebtn", 0.5, 130);
    cancelbtn = button(QStringLiteral("取消"), "cancelbtn", 2.2, 130);
    auto check = [this](const QString &caption, double left) {
        auto *c = new ui::ChkBox(this);
        c->setText(caption);
        place(c, 10.2, left, 26, 1.4);
        return c;
    };
    cklabor = check(QStringLiteral("更新勞保"), 1);
    ckpension = check(QStringLiteral("更新勞退"), 28);
    ckhealth = check(QStringLiteral("更新健保"), 55);
    ckself = check(QStringLiteral("更新勞退自提"), 82);
    cktax = check(QStringLiteral("更新代扣所得"), 109);
    ckall = check(QStringLiteral("全部"), 136);
    // Ticking ckall clears the five single boxes, while clearing it leaves them as they are. A
    // single box ticked afterwards does not switch ckall off, and save then still takes every
    // group.
    connect(ckall, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            for (ui::ChkBox *c : {cklabor, ckpension, ckhealth, ckself, cktax})
                c->setChecked(false);
    });
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->Scmdbtn1->hide();
    xbrowse1->Scmdbtn2->hide();
    xbrowse1->Scmdbtn3->hide();
    place(xbrowse1, 12, 1, 168, 23.5);
    // Sixteen characters, as many as the grid has columns (3 + 8 + 1 + 4). Keep the two in step
    // when a column is added.
    xbrowse1->pbrowmark = QStringLiteral("0011111111111111");
    connect(loadbtn, &QPushButton::clicked, this, &RegradeWindow::load);
    connect(allbtn, &QPushButton::clicked, this, [this] { tickAll(true); });
    connect(nonebtn, &QPushButton::clicked, this, [this] { tickAll(false); });
    connect(invertbtn, &QPushButton::clicked, this, &RegradeWindow::invert);
    connect(clearbtn, &QPushButton::clicked, this, &RegradeWindow::clear);
    connect(itembtn, &QPushButton::clicked, this, &RegradeWindow::showItem);
    connect(savebtn, &QPushButton::clicked, this, &RegradeWindow::save);
    connect(cancelbtn, &QPushButton::clicked, this, &StdForms::release);
}

// Defined where database/cursor.h is included, because unique_ptr needs the complete db::Cursor
// type to delete m_grid.
RegradeWindow::~RegradeWindow() = default;

// Differs from load() by case alone: this override prepares the session when the form opens, while
// load() answers the button and fetches employees.
void RegradeWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void RegradeWindow::openDataEnvironment()
{
    // When there is no session the method stops here and m_grid stays null.
    if (!ui::sessionOrRelease(*this))
        return;
    // Captions in the same order as gridColumns().
    QList<ui::GridColumn> cols{{QStringLiteral("salesno"), QStringLiteral("員工代號")},
                               {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                               {QStringLiteral("salaryb"), QStringLiteral("原底薪")}};
    for (const Field &f : kNew)
        cols << ui::GridColumn{QString::fromLatin1(f.name), QString::fromUtf8(f.caption)};
    cols << ui::GridColumn{QStringLiteral("ckmark"), QStringLiteral("更新")};
    for (const Field &f : kRef)
        cols << ui::GridColumn{QString::fromLatin1(f.name), QString::fromUtf8(f.caption)};
    m_grid = std::make_unique<db::Cursor>(gridColumns());
    m_grid->buffering = db::Buffering::Table;
    xbrowse1->setCursor(m_grid.get());
    xbrowse1->model()->setColumns(cols);
    if (ui::KeyLookup *k = keyLookup()) {
        fillExtremes(*k, pchoice_w1, CodeRange::Employee);
        // For departments just the upper bound is filled in; the lower one stays as the chooser
        // made it.
        pchoice_w2->xendno->setText(keyExtreme(*k, CodeRange::Department, true));
    }
}

// Replaces both m_rows and the grid contents, then puts the cursor on row `current`, limited to
// the rows present: 7 with three rows becomes 2. With no rows it does not move the cursor at all.
void RegradeWindow::show(const std::vector<RegradeRow> &rows, int current)
{
    m_rows = rows;
    m_grid->clearRows();
    const int n = m_grid->fieldCount();
    for (const RegradeRow &r : rows) {
        QList<QVariant> v(n);
        v[0] = r.salesno;
        v[1] = r.salesname;
        v[2] = dv(r.salaryb);
        int i = 3;
        for (const Field &f : kNew)
            v[i++] = dv(r.*f.member);
        v[i++] = r.ckmark ? 1 : 0;
        for (const Field &f : kRef)
            v[i++] = dv(r.*f.member);
        // Grid rows get recno 0. The real record numbers stay in m_rows and are found again by row
        // position.
        m_grid->addLoadedRow(0, v);
    }
    m_grid->invalidate();
    if (m_grid->rowCount() > 0)
        m_grid->goTo(std::clamp(current, 0, m_grid->rowCount() - 1));
    xbrowse1->refresh();
}

std::vector<RegradeRow> RegradeWindow::rows() const
{
    // Starting from the stored rows keeps what the grid does not hold, such as record numbers and
    // old amounts. Only the eight new amounts and the tick are then overlaid from the grid, so
    // base pay and reference pays come back as loaded.
    std::vector<RegradeRow> out = m_rows;
    for (int p = 0; p < m_grid->rowCount() && p < int(out.size()); ++p) {
        // rowIndex turns a grid position into an index in the cursor's own row storage; the two
        // need not be equal.
        const QList<QVariant> &v = m_grid->rows()[size_t(m_grid->rowIndex(p))].values;
        RegradeRow &r = out[size_t(p)];
        int i = 3;
        for (const Field &f : kNew)
            r.*f.member = Decimal::fromVariant(v[i++]);
        r.ckmark = v[i++].toInt() != 0;
    }
    return out;
}

void RegradeWindow::load()
{
    // Emptied first, so that a failed or empty load does not leave the previous selection on
    // screen to be saved.
    clear();
    RegradeSelection sel;
    sel.salesFrom = pchoice_w1->xbeginno->text();
    sel.salesTo = pchoice_w1->xendno->text();
    sel.deptFrom = pchoice_w2->xbeginno->text();
    sel.deptTo = pchoice_w2->xendno->text();
    sel.labFormula = labformula->value();
    sel.healFormula = healformula->value();
    sel.taxFormula = taxformula->value();
    sel.retFormula = retformula->value();
    const RegradeLoad l = Regrading::load(session()->database(), sel, RegradeSettings::fromFlags());
    if (!l.error.isEmpty()) {
        msgbox(QStringLiteral("W資料無法讀取:") + l.error, QStringLiteral("W資料無法讀取:") + l.error);
        return;
    }
    if (l.rows.empty()) {
        msgbox(QStringLiteral("S 查無資料"), QStringLiteral("S 查無資料"));
        return;
    }
    show(l.rows);
    // Notes do not stop the load. The rows are already in the grid when the message lists the
    // employees to check.
    if (!l.notes.isEmpty()) {
        const QString text = QStringLiteral("W請檢查下列員工:\n") + l.notes.join(u'\n');
        msgbox(text, text);
    }
}

void RegradeWindow::save()
{
    RegradeGroups g;
    const bool all = ckall->isChecked();
    g.labor = all || cklabor->isChecked();
    g.pension = all || ckpension->isChecked();
    g.health = all || ckhealth->isChecked();
    g.selfContribution = all || ckself->isChecked();
    g.tax = all || cktax->isChecked();
    // Without a chosen group there is nothing to write, so this stops before the grid is touched.
    if (!g.any()) {
        msgbox(QStringLiteral("W請勾選更新項目!"), QStringLiteral("W請勾選更新項目!"));
        return;
    }
    std::vector<RegradeRow> ticked;
    for (const RegradeRow &r : rows())
        if (r.ckmark)
            ticked.push_back(r);
    // The grid is cut down to the ticked rows before the write. If that fails, the same rows and
    // edits are still there to be saved again; the unticked ones need a new load.
    show(ticked);
    const QString err = Regrading::save(session()->database(), ticked, g, RegradeSettings::fromFlags());
    if (!err.isEmpty()) {
        msgbox(QStringLiteral("S存檔不成功,請重存!"), QStringLiteral("S存檔不成功,請重存!"));
        show(ticked, 0);
        return;
    }
    msgbox(QStringLiteral("S存檔完成"), QStringLiteral("S存檔完成"));
    clear();
}

void RegradeWindow::tickAll(bool on)
{
    // The position is taken before show rebuilds the grid, so the clerk stays on the same line.
    const int keep = m_grid->position();
    std::vector<RegradeRow> r = rows();
    for (RegradeRow &x : r)
        x.ckmark = on;
    show(r, keep);
}

void RegradeWindow::invert()
{
    const int keep = m_grid->position();
    std::vector<RegradeRow> r = rows();
    // invertTicks also sorts by employee number, so the kept position means a line number and not
    // a particular employee.
    Regrading::invertTicks(r);
    show(r, keep);
}

void RegradeWindow::clear() { show({}); }

void RegradeWindow::showItem()
{
    const int p = m_grid->position();
    // Covers an empty grid and a cursor past the last row, where m_rows has no matching entry.
    if (p < 0 || p >= int(m_rows.size()) || m_grid->eof())
        return;
    auto *w = new RegradeItemWindow(m_rows[size_t(p)], this);
    // Qt applies modality when a window is shown, so it has to be set before openWindow.
    w->setWindowModality(Qt::ApplicationModal);
    w->openWindow(OpenArgs::other());
}

// Copies the old amounts into read-only boxes and keeps no reference to the row, so the main
// window may rebuild m_rows later.
RegradeItemWindow::RegradeItemWindow(const RegradeRow &row, QWidget *parent)
    : ui::StdForms(QStringLiteral("chglhitem"), parent)
{
    // Makes it a window of its own, although it has a parent.
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("原薪資資料查看視窗"));
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(40), cellY(18));
    const std::pair<const char *, Decimal> items[] = {
        {"原勞保保額", row.laboinsu},  {"原健保保額", row.healinsu},   {"原勞退工資", row.retlabor},
        {"原勞保保費", row.labprice},  {"原健保保費", row.healprice},  {"原勞退金額", row.retlprice},
        {"原自提費用", row.retlfprice}, {"原代扣所得", row.taxprice}};
    double top = 0.5;
    for (const auto &[caption, value] : items) {
        auto *b = new ui::GetKey(this);
        b->setCaption(QString::fromUtf8(caption));
        b->Label1->setFixedWidth(cellX(12));
        b->setValue(QVariant::fromValue(value));
        b->Text1->setReadOnly(true);
        place(b, top, 1, 36, 1.6);
        boxes << b;
        top += 1.8;
    }
    closebtn = new ui::SCmdBtn(QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setIcon(ui::buttonPicture(QStringLiteral("kvclose.bmp")));
    // Eight boxes at 1.8 apart bring top from 0.5 to 14.9, so the button sits at 15.2 and ends at
    // 17.2 of the 18 cells.
    place(closebtn, top + 0.3, 15, 8, 2);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

} // namespace qevra::insurance
