/*
 * Lets a clerk load, correct and save pension contributions in a grid. load reads the four range
 * choosers, calls PensionSetup::load and keeps the result in two places: the grid cursor m_grid
 * shows the values, while m_loaded keeps the full rows by employee number. rows joins the two
 * again for save, because the grid has no record numbers. m_grades stays behind after a load so
 * that wageLeft can work out the amount of a typed wage. The session must be open before load or
 * save, as both take the database from it.
 */
#include "insurance/pensionwindow.h"

#include "database/cursor.h"
#include "database/session.h"
#include "insurance/selectwindow.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/buttonpictures.h"
#include "ui/keylookup.h"
#include "ui/sessionview.h"

#include <QIcon>

namespace qevra::insurance {

namespace {
db::Column col(const char *name, db::FieldType t, int w, int d) { return gridColumn(name, t, w, d); }
QVariant dv(const Decimal &d) { return QVariant::fromValue(d); }
} // namespace

PensionSetupWindow::PensionSetupWindow(QWidget *parent) : ui::StdForms(QStringLiteral("retlabsa"), parent)
{
    setWindowTitle(QStringLiteral("整批勞退提撥科目建立系統"));
    pgetkey.clear();
    ppointer.clear();
    setPcondflag(3);
    resize(cellX(150), cellY(34));
    pchoice_w1 = rangeChooser(this, CodeRange::Employee, 0.5);
    pchoice_w2 = rangeChooser(this, CodeRange::Department, 2.2);
    pchoice_w3 = rangeChooser(this, CodeRange::Kind, 3.9);
    pchoice_w4 = rangeChooser(this, CodeRange::JobGrade, 5.6);
    loadbtn = new ui::SCmdBtn(QStringLiteral("帶入資料"), this);
    loadbtn->setObjectName(QStringLiteral("loadbtn"));
    place(loadbtn, 0.5, 70, 16, 1.8);
    savebtn = new ui::SCmdBtn(QString(), this);
    savebtn->setObjectName(QStringLiteral("savebtn"));
    savebtn->setIcon(ui::buttonPicture(QStringLiteral("kvsave.bmp")));
    savebtn->setToolTip(QStringLiteral("存檔"));
    place(savebtn, 0.5, 120, 8, 2.5);
    closebtn = new ui::SCmdBtn(QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setIcon(ui::buttonPicture(QStringLiteral("kvclose.bmp")));
    closebtn->setToolTip(QStringLiteral("離開"));
    place(closebtn, 0.5, 130, 8, 2.5);
    xbrowse1 = new ui::XBrowse(this);
    xbrowse1->setObjectName(QStringLiteral("xbrowse1"));
    xbrowse1->Scmdbtn1->hide();
    xbrowse1->Scmdbtn3->hide();
    place(xbrowse1, 7.8, 1, 148, 25.5);
    // The column order is a contract: show fills it, rows and wageLeft read it by number, and
    // openDataEnvironment lists the captions in the same order.
    m_grid = std::make_unique<db::Cursor>(QList<db::Column>{
        col("salesno", db::FieldType::Character, 10, 0), col("salesname", db::FieldType::Character, 80, 0),
        col("kindno", db::FieldType::Character, 10, 0), col("jobno", db::FieldType::Character, 10, 0),
        col("retaccno", db::FieldType::Character, 20, 0), col("oldmk", db::FieldType::Numeric, 1, 0),
        col("retlabor", db::FieldType::Numeric, 9, 0), col("payprice", db::FieldType::Numeric, 9, 0),
        col("oldtyear", db::FieldType::Numeric, 5, 2)});
    m_grid->buffering = db::Buffering::Table;
    // One character for each of the nine columns. The 1s fall on retaccno to oldtyear, the five
    // fields that rows takes back from the grid besides the employee number.
    xbrowse1->pbrowmark = QStringLiteral("000011111");
    connect(loadbtn, &QPushButton::clicked, this, &PensionSetupWindow::load);
    connect(savebtn, &QPushButton::clicked, this, &PensionSetupWindow::save);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    // cellLeft counts columns from 1, so 7 is retlabor, which has index 6 in the cursor.
    connect(xbrowse1, &ui::XBrowse::cellLeft, this, [this](int row, int column) {
        if (column == 7)
            wageLeft(row);
    });
}

// Defined here, where cursor.h is included, because destroying the unique_ptr needs the complete
// Cursor type.
PensionSetupWindow::~PensionSetupWindow() = default;

// Not to be confused with load: this is the form's override that opens the session, the other one
// is the button's action.
void PensionSetupWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void PensionSetupWindow::openDataEnvironment()
{
    // Without a session the rest is skipped, so the grid gets no cursor and no captions.
    if (!ui::sessionOrRelease(*this))
        return;
    xbrowse1->setCursor(m_grid.get());
    xbrowse1->model()->setColumns({{QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                   {QStringLiteral("salesname"), QStringLiteral("員工姓名")},
                                   {QStringLiteral("kindno"), QStringLiteral("身份別")},
                                   {QStringLiteral("jobno"), QStringLiteral("職等代號")},
                                   {QStringLiteral("retaccno"), QStringLiteral("勞退提撥帳號")},
                                   {QStringLiteral("oldmk"), QStringLiteral("舊制")},
                                   {QStringLiteral("retlabor"), QStringLiteral("提撥工資")},
                                   {QStringLiteral("payprice"), QStringLiteral("提撥金額")},
                                   {QStringLiteral("oldtyear"), QStringLiteral("舊制保留年資")}});
    // The lookup may be null; the range choosers are then left unfilled.
    if (ui::KeyLookup *k = keyLookup()) {
        fillExtremes(*k, pchoice_w1, CodeRange::Employee);
        fillExtremes(*k, pchoice_w2, CodeRange::Department);
        fillExtremes(*k, pchoice_w3, CodeRange::Kind);
        fillExtremes(*k, pchoice_w4, CodeRange::JobGrade);
    }
}

// Replaces the whole grid content; an empty vector clears it. The rows get record number 0, since
// they belong to the grid only.
void PensionSetupWindow::show(const std::vector<PensionRow> &rows)
{
    m_grid->clearRows();
    for (const PensionRow &r : rows)
        m_grid->addLoadedRow(0, {r.salesno, r.salesname, r.kindno, r.jobno, r.retaccno, dv(Decimal(r.oldmk)),
                                 dv(r.retlabor), dv(r.payprice), dv(r.oldtyear)});
    // The cursor was changed directly, so it is reset to its first row before the browse draws it
    // again.
    m_grid->invalidate();
    m_grid->first();
    xbrowse1->refresh();
}

// Starts from the loaded row and lays the editable fields over it, which preserves the record
// numbers and the date that save needs.
std::vector<PensionRow> PensionSetupWindow::rows() const
{
    std::vector<PensionRow> out;
    for (int p = 0; p < m_grid->rowCount(); ++p) {
        const QList<QVariant> &v = m_grid->rows()[size_t(m_grid->rowIndex(p))].values;
        // An unknown number yields a default row with salesRecno 0, and PensionSetup::save passes
        // over such a row.
        PensionRow r = m_loaded.value(v[0].toString());
        r.salesno = v[0].toString();
        r.retaccno = v[4].toString();
        // The flag is reduced to 0 or 1 here, so a stored 2 goes back as 1.
        r.oldmk = Decimal::fromVariant(v[5]).isZero() ? 0 : 1;
        r.retlabor = Decimal::fromVariant(v[6]);
        r.payprice = Decimal::fromVariant(v[7]);
        r.oldtyear = Decimal::fromVariant(v[8]);
        out.push_back(r);
    }
    return out;
}

void PensionSetupWindow::load()
{
    PensionSelection sel;
    sel.salesFrom = pchoice_w1->xbeginno->text();
    sel.salesTo = pchoice_w1->xendno->text();
    sel.deptFrom = pchoice_w2->xbeginno->text();
    sel.deptTo = pchoice_w2->xendno->text();
    sel.kindFrom = pchoice_w3->xbeginno->text();
    sel.kindTo = pchoice_w3->xendno->text();
    sel.jobFrom = pchoice_w4->xbeginno->text();
    sel.jobTo = pchoice_w4->xendno->text();
    // The settings are read afresh for this call, as they are in wageLeft and save, so a changed
    // flag takes effect at the next action.
    PensionSetupLoad l = PensionSetup::load(session()->database(), sel, PensionSettings::fromFlags());
    // An error leaves the grid, m_loaded and m_grades as they were before the click.
    if (!l.error.isEmpty()) {
        msgbox(QStringLiteral("W資料無法讀取:") + l.error, QStringLiteral("W資料無法讀取:") + l.error);
        return;
    }
    // Only the grades are moved out; l.rows and l.notes are still needed below.
    m_grades = std::move(l.grades);
    m_loaded.clear();
    for (const PensionRow &r : l.rows)
        m_loaded.insert(r.salesno, r);
    // Shown before the test for no rows, so an empty result also clears what an earlier load left
    // in the grid.
    show(l.rows);
    if (l.rows.empty()) {
        msgbox(QStringLiteral("W無此期間資料"), QStringLiteral("W無此期間資料"));
        loadbtn->setFocus();
        return;
    }
    savebtn->setEnabled(true);
    if (!l.notes.isEmpty()) {
        const QString text = QStringLiteral("W請檢查下列員工:\n") + l.notes.join(u'\n');
        msgbox(text, text);
    }
}

// A typed contribution wage gives an amount only while the amount is 0.
void PensionSetupWindow::wageLeft(int row)
{
    // There are no grades until a load has succeeded. Rows arrive counted from 1, while goTo
    // counts from 0.
    if (!m_grades || !m_grid->goTo(row - 1))
        return;
    const Decimal wage = Decimal::fromVariant(m_grid->value(6));
    // An amount already present is kept: with 1818 in payprice, a new wage changes nothing until
    // the clerk sets the amount to 0 and leaves the wage cell again.
    if (!Decimal::fromVariant(m_grid->value(7)).isZero() || wage.isZero())
        return;
    const int oldmk = Decimal::fromVariant(m_grid->value(5)).isZero() ? 0 : 1;
    // Only the amount is filled in; the wage column keeps what was typed, even if the table works
    // with another grade.
    m_grid->setValue(7, dv(PensionSetup::amountFor(*m_grades, wage, oldmk, PensionSettings::fromFlags())));
    // The value was set on the cursor behind the model's back, so the view has to be told which
    // cell to repaint. Model indexes count from 0.
    emit xbrowse1->model()->dataChanged(xbrowse1->model()->index(row - 1, 7), xbrowse1->model()->index(row - 1, 7));
}

void PensionSetupWindow::save()
{
    // The amounts are saved as they stand in the grid; they are not worked out again from the
    // wages.
    const QString err = PensionSetup::save(session()->database(), rows(), PensionSettings::fromFlags());
    savebtn->setEnabled(false);
    if (!err.isEmpty()) {
        msgbox(QStringLiteral("S存檔不成功,請重存!"), QStringLiteral("S存檔不成功,請重存!"));
        m_grid->first();
        xbrowse1->refresh();
        return;
    }
    if (msgbox(QStringLiteral("Y存檔完成,是否繼續"), QStringLiteral("Y存檔完成,是否繼續")) == button::Yes) {
        // m_loaded and the grid are emptied together, so that no stale record numbers remain for
        // the next selection.
        m_loaded.clear();
        show({});
    } else {
        release();
    }
}

} // namespace qevra::insurance
