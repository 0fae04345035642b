/*
 * Lets the clerk choose employees by four ranges, propose new grades and amounts in a grid,
 * correct them there and save. ChgJob holds the rows and does the work; the grid cursor is a copy
 * of them. show() rewrites that copy from the rows and takeEdits() brings typed changes back, so
 * gradeStep, noChange and save call takeEdits() first. openDataEnvironment creates both m_job and
 * m_grid, so the handlers do nothing while m_job is null.
 */
#include "personnel/chgjobwindow.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "insurance/selectwindow.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/sessionview.h"
#include "ui/fit.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/windowregistry.h"

#include <algorithm>

namespace qevra::personnel {

namespace {
db::Column col(const char *name, db::FieldType t, int w, int d) { return insurance::gridColumn(name, t, w, d); }

// Grid columns, in the order the rows fill them.
QList<db::Column> gridColumns()
{
    using T = db::FieldType;
    return {col("salesno", T::Character, 10, 0), col("salesname", T::Character, 80, 0), col("kindno", T::Character, 10, 0),
            col("jobno", T::Character, 10, 0),   col("jobgrade", T::Character, 20, 0), col("salaryb", T::Numeric, 9, 0),
            col("njobno", T::Character, 10, 0),  col("nsalaryb", T::Numeric, 9, 0)};
}
// Places in gridColumns(), counted from 0: njobno is the seventh column, so 6. Moving a column
// means changing these, pbrowmark and the value list in show() as well.
constexpr int kNjobno = 6, kNsalaryb = 7;
} // namespace

ChgJobWindow::ChgJobWindow(QWidget *parent) : ui::StdForms(QStringLiteral("chgjob"), parent)
{
    setWindowTitle(QStringLiteral("職等調整管理系統"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    resize(cellX(130), cellY(36));
    auto range = [this](const char *caption, const char *picker, const char *table, const char *key, double top) {
        return insurance::rangeChooser(this, QString::fromUtf8(caption), QString::fromLatin1(picker),
                                       QString::fromLatin1(table), QString::fromLatin1(key), top);
    };
    pchoice_w1 = range("員工代號 從", "seeksales", "SALES", "salesno", 0.5);
    pchoice_w2 = range("部門代號 從", "seekdept", "DEPT", "deptno", 2.2);
    pchoice_w3 = range("身份代號 從", "seekkind", "KIND", "kindno", 3.9);
    pchoice_w4 = range("職等代號 從", "seekjobg", "JOBGRADE", "jobno", 5.6);

    itemno = ui::lookupBox(this, QStringLiteral("itemno"), QStringLiteral("調整科目代號"), QStringLiteral("seeksitem"),
                           QStringLiteral("SITEM"), QStringLiteral("sitemno"), QString());
    itemno->Label1->setFixedWidth(cellX(12));
    itemno->Text1->setMaxLength(6);
    place(itemno, 7.6, 1, 24, 1.6);
    itemname = new ui::GetKey(this);
    itemname->setCaption(QStringLiteral("名稱"));
    itemname->Text1->setReadOnly(true);
    ui::setShownField(itemname->Text1, u"SITEM", u"itemname");
    place(itemname, 7.6, 26, 34, 1.6);
    auto check = [this](const char *caption, double left) {
        auto *c = new ui::ChkBox(this);
        c->setText(QString::fromUtf8(caption));
        place(c, 9.4, left, 18, 1.4);
        return c;
    };
    ckinsu = check("更新健勞保", 1);
    cktax = check("更新所得稅", 20);

    auto button = [this](const char *caption, const char *name, double top, double left) {
        auto *b = new ui::SCmdBtn(QString::fromUtf8(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        place(b, top, left, 16, 1.8);
        return b;
    };
    fillbtn = button("帶入資料", "fillbtn", 0.5, 66);
    stepbtn = button("職等加級", "stepbtn", 2.5, 66);
    keepbtn = button("不異動", "keepbtn", 4.5, 66);
    savebtn = button("存檔", "savebtn", 0.5, 86);
    cancelbtn = button("取消", "cancelbtn", 2.5, 86);
    auto *note = new ui::SLabel(QStringLiteral("[註:僅更新勞健保方式=>輸入科目代號(本薪)=>帶入資料=>不異動=>存檔]"), this);
    place(note, 9.4, 40, 88, 1.4);

    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->Scmdbtn1->hide();
    xbrowse1->Scmdbtn2->hide();
    xbrowse1->Scmdbtn3->hide();
    place(xbrowse1, 11.2, 1, 128, 24.3);
    // One mark per grid column; the ones fall on njobno and nsalaryb, the two columns takeEdits()
    // reads back.
    xbrowse1->pbrowmark = QStringLiteral("00000011");

    connect(fillbtn, &QPushButton::clicked, this, &ChgJobWindow::fill);
    connect(stepbtn, &QPushButton::clicked, this, &ChgJobWindow::gradeStep);
    connect(keepbtn, &QPushButton::clicked, this, &ChgJobWindow::noChange);
    connect(savebtn, &QPushButton::clicked, this, &ChgJobWindow::save);
    connect(cancelbtn, &QPushButton::clicked, this, &StdForms::release);
    // editingFinished comes when the box is left or Enter is pressed, so the name is not looked up
    // at every keystroke.
    connect(itemno->Text1, &QLineEdit::editingFinished, this, &ChgJobWindow::itemChanged);
}

// Defined here, where cursor.h is included, because destroying m_grid needs the complete Cursor
// type.
ChgJobWindow::~ChgJobWindow() = default;

void ChgJobWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void ChgJobWindow::openDataEnvironment()
{
    if (!ui::sessionOrRelease(*this))
        return;
    m_settings = ChgJobSettings::fromRun();
    // ChgJob keeps a reference to this database, so the session must stay open as long as m_job is
    // used.
    m_job = std::make_unique<ChgJob>(session()->database(), m_settings);
    m_grid = std::make_unique<db::Cursor>(gridColumns());
    m_grid->buffering = db::Buffering::Table;
    xbrowse1->setCursor(m_grid.get());
    xbrowse1->model()->setColumns({{QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                   {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                                   {QStringLiteral("kindno"), QStringLiteral("身份別")},
                                   {QStringLiteral("jobno"), QStringLiteral("原職等代號")},
                                   {QStringLiteral("jobgrade"), QStringLiteral("原職等名稱")},
                                   {QStringLiteral("salaryb"), QStringLiteral("原金額")},
                                   {QStringLiteral("njobno"), QStringLiteral("新職等代號")},
                                   {QStringLiteral("nsalaryb"), QStringLiteral("金額")}});
    // The new grade is typed or picked from the job grades.
    ui::CellEditor grade;
    grade.kind = ui::CellEditor::Kind::Key;
    grade.pshowform = QStringLiteral("seekjobg");
    grade.pshowselect = QStringLiteral("JOBGRADE");
    grade.pshowkey = QStringLiteral("jobno");
    // The column number passed here is one more than the index in gridColumns(): 6 + 1 = 7 for
    // njobno.
    xbrowse1->setCellEditor(kNjobno + 1, grade);
    if (ui::KeyLookup *k = keyLookup()) {
        auto extreme = [k](const char *table, const char *field, bool max) {
            return insurance::keyExtreme(*k, table, field, max);
        };
        // The employee range gets both ends; the other three get an upper end, and a blank lower
        // end adds no condition in ChgJob::fill. The ends are set once at opening, so a key added
        // later beyond them stays outside until the clerk changes the range.
        pchoice_w1->xbeginno->setText(extreme("SALES", "salesno", false));
        pchoice_w1->xendno->setText(extreme("SALES", "salesno", true));
        pchoice_w2->xendno->setText(extreme("DEPT", "deptno", true));
        pchoice_w3->xendno->setText(extreme("KIND", "kindno", true));
        pchoice_w4->xendno->setText(extreme("JOBGRADE", "jobno", true));
    }
    itemno->setValue(m_settings.baseItem.trimmed());
    // Setting the text from code does not emit editingFinished, so this call brings the name and
    // the check boxes into line.
    itemChanged();
}

void ChgJobWindow::itemChanged()
{
    const QString code = itemno->value().trimmed();
    QString name;
    if (session() && !code.isEmpty()) {
        auto c = session()->database().query(
            QStringLiteral("SELECT \"itemname\" FROM \"SITEM\" WHERE \"sitemno\" = ? LIMIT 1"), {code});
        if (c && c->rowCount())
            name = c->value(0).toString().trimmed();
    }
    itemname->setValue(name);
    // The test for a blank code keeps an empty box from counting as the base item when that
    // setting is blank too.
    const bool base = !code.isEmpty() && code == m_settings.baseItem.trimmed();
    ckinsu->setEnabled(base);
    cktax->setEnabled(base);
}

void ChgJobWindow::show(int current)
{
    m_grid->clearRows();
    // Lines are added in the order of rows(), which is what lets takeEdits() pair them by
    // position.
    for (const ChgJobRow &r : m_job->rows())
        m_grid->addLoadedRow(0, {r.salesno, r.salesname, r.kindno, r.jobno, r.jobgrade, QVariant::fromValue(r.salaryb),
                                 r.njobno, QVariant::fromValue(r.nsalaryb)});
    m_grid->invalidate();
    // std::clamp needs an upper limit not below the lower one, so an empty grid is left out. With
    // 5 rows, a current of 7 becomes 4.
    if (m_grid->rowCount() > 0)
        m_grid->goTo(std::clamp(current, 0, m_grid->rowCount() - 1));
    xbrowse1->refresh();
}

// The clerk's corrections in the grid into the rows.
void ChgJobWindow::takeEdits()
{
    std::vector<ChgJobRow> &rows = m_job->rows();
    for (int p = 0; p < m_grid->rowCount() && p < int(rows.size()); ++p) {
        const QList<QVariant> &v = m_grid->rows()[size_t(m_grid->rowIndex(p))].values;
        rows[size_t(p)].njobno = v[kNjobno].toString().trimmed();
        rows[size_t(p)].nsalaryb = Decimal::fromVariant(v[kNsalaryb]).round(0);
    }
}

void ChgJobWindow::fill()
{
    if (!m_job)
        return;
    ChgJobRanges r;
    r.salesFrom = pchoice_w1->xbeginno->text();
    r.salesTo = pchoice_w1->xendno->text();
    r.deptFrom = pchoice_w2->xbeginno->text();
    r.deptTo = pchoice_w2->xendno->text();
    r.kindFrom = pchoice_w3->xbeginno->text();
    r.kindTo = pchoice_w3->xendno->text();
    r.jobFrom = pchoice_w4->xbeginno->text();
    r.jobTo = pchoice_w4->xendno->text();
    const bool found = m_job->fill(r, itemno->value());
    // A blank item is refused before the rows are touched, so the grid and its typed corrections
    // stay. Otherwise the rows are drawn again, which also empties the grid when nothing was
    // found.
    if (found || !itemno->value().trimmed().isEmpty())
        show();
    // save() turns the button off after a success or a failure; this is where it comes back on.
    if (found)
        savebtn->setEnabled(true);
}

void ChgJobWindow::gradeStep()
{
    if (!m_job)
        return;
    // show() empties the grid, so the current line is remembered first and the clerk returns to
    // it.
    const int keep = m_grid->position();
    takeEdits();
    if (m_job->gradeStep(itemno->value()))
        show(keep);
}

void ChgJobWindow::noChange()
{
    if (!m_job)
        return;
    const int keep = m_grid->position();
    takeEdits();
    if (m_job->noChange(itemno->value()))
        show(keep);
}

void ChgJobWindow::save()
{
    if (!m_job)
        return;
    takeEdits();
    QStringList notes;
    // A disabled check box keeps its mark, so both states are tested; otherwise a mark made for
    // the base item would still be passed after a change to another item.
    const ChgJob::Save r = m_job->save(itemno->value(), ckinsu->isEnabled() && ckinsu->isChecked(),
                                       cktax->isEnabled() && cktax->isChecked(), run().currentDate(), &notes);
    // A refusal leaves the button on and the grid as it is, so the clerk can correct and save
    // again.
    if (r == ChgJob::Save::Refused)
        return;
    // From here the rows need a new fill before another save; on a failure ChgJob has already
    // shown the message.
    savebtn->setEnabled(false);
    if (r == ChgJob::Save::Failed) {
        show(0);
        return;
    }
    if (!notes.isEmpty()) {
        const QString text = QStringLiteral("S下列員工的扶養或眷口人數已依上下限計算:\n") + notes.join(u'\n');
        msgbox(text, text);
    }
    if (msgbox(QStringLiteral("Y存檔完成,是否繼續")) == button::Yes) {
        // Drops the saved rows, so the next selection starts from an empty grid.
        m_job->clear();
        show();
    } else {
        release();
    }
}

void registerChgJobWindow()
{
    // Uses the same name the constructor passes to StdForms; the window is made when the factory
    // is called, not at registration.
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("chgjob"),
                                                  [](const ui::OpenRequest &) { return new ChgJobWindow; });
}

} // namespace qevra::personnel
