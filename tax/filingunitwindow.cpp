/*
 * Maintains the filing units of TAXWK, with a query window, a list of matches, a picker and a
 * browse around the main window. The query and browse windows answer through the public variable
 * named by kResult, which the main window blanks before opening them and passes to moveTo
 * afterwards. The three marks are not bound like the other fields: loadMarks and storeMarks carry
 * them between the check boxes and the current row. For a new record, afterAdd proposes a code and
 * checkSave draws the final one when codes are drawn rather than typed.
 */
#include "tax/filingunitwindow.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QLineEdit>

namespace qevra::tax {

namespace {

// The name shared by the windows that set the answer and the main window that reads it;
// registerFilingUnitWindows passes it to the browse as well.
const QString kResult = QStringLiteral("cTwkno");

ui::MaintenanceSpec unitSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("taxwk");
    s.titleZh = QStringLiteral("申報單位/會計師事務所(代理人)建立系統");
    s.width = 96;
    s.height = 26;
    s.records = {QStringLiteral("taxwk_v"), QStringLiteral("twkno"), {}, false, false, QStringLiteral("taxwkn")};
    s.keyCaption = QStringLiteral("申報單位/會計師/代理人代號");
    s.keyPicker = QStringLiteral("seektwk");
    s.keyTable = QStringLiteral("TAXWK");
    s.keyOrder = QStringLiteral("taxwkn");
    s.labelWidth = 20;
    return s;
}

} // namespace

bool FilingUnitRules::drawnCodes()
{
    // A setting of "0" or blank means the program draws the codes; with any other value the user
    // types them.
    const QString v = get2mark(18, 1);
    return v == u"0" || v.trimmed().isEmpty();
}

QString FilingUnitRules::prefix() { return get2mark(17, 1); }

std::optional<db::Cursor> FilingUnitRules::byNumber(db::Database &db, const QString &idno)
{
    // The condition is >=, so rows beyond the given number come along too, and an empty result
    // means that none is at or above it. A failed read returns no value.
    auto rows = db.selectTable(u"TAXWK", u"taxwkn", {{QStringLiteral("idno"), QStringLiteral(">="), idno.trimmed()}});
    if (rows)
        rows->first();
    return rows;
}

FilingUnitWindow::FilingUnitWindow(QWidget *parent) : MaintenanceWindow(unitSpec(), parent)
{
    fgetkey1->setFixedWidth(cellX(44));
    cmdmenu1->keepOff({cmdmenu1->prnbtn});
    idno = addField(QStringLiteral("統一編號"), QStringLiteral("idno"), 7, 1, 40);
    idno->Text1->setMaxLength(8);
    twkname = addField(QStringLiteral("單位名稱"), QStringLiteral("twkname"), 9, 1, 70);
    twkadd = addField(QStringLiteral("單位地址"), QStringLiteral("twkadd"), 11, 1, 90);
    contact = addField(QStringLiteral("聯絡人姓名"), QStringLiteral("contact"), 13, 1, 70);
    tel = addField(QStringLiteral("聯絡人電話"), QStringLiteral("tel"), 15, 1, 40);
    email = addField(QStringLiteral("E-MAIL帳號"), QStringLiteral("email"), 17, 1, 60);
    auto check = [this](const char *name, const QString &caption, double left) {
        auto *c = new ui::ChkBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setText(caption);
        place(c, 19.5, left, 18, 1.6);
        return c;
    };
    mark1 = check("mark1", QStringLiteral("股票上市(櫃)"), 21);
    mark2 = check("mark2", QStringLiteral("金融機構"), 41);
    mark3 = check("mark3", QStringLiteral("事務所代理"), 61);
    // The check boxes follow the row through refreshed, and the next connection opens them for
    // input only in modes 1 and 3.
    connect(this, &StdForms::refreshed, this, &FilingUnitWindow::loadMarks);
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        for (ui::ChkBox *c : {mark1, mark2, mark3})
            c->setEnabled(mode == 1 || mode == 3);
    });
    // Connected so that each click reaches the row at once; storeMarks itself decides whether
    // writing is allowed.
    for (ui::ChkBox *c : {mark1, mark2, mark3})
        connect(c, &QCheckBox::toggled, this, [this] { storeMarks(); });
    fpointer1->browse = [this] {
        if (!records())
            return;
        // Ten blanks stand for no choice, so an answer left from an earlier window cannot be taken
        // for a new one.
        run().setPublic(kResult, QString(10, u' '));
        // The marks shown as "V".
        auto rows = records()->database().query(
            QStringLiteral("SELECT twkno, twkname, idno, twkadd, contact, tel, email, "
                           "CASE WHEN mark1 = 1 THEN 'V' ELSE '' END AS mark1, CASE WHEN mark2 = 1 THEN 'V' ELSE '' END AS mark2, "
                           "CASE WHEN mark3 = 1 THEN 'V' ELSE '' END AS mark3 FROM %1 ORDER BY twkno")
                .arg(db::Database::quote(u"TAXWK")));
        if (!rows) {
            ui::reportReadFailure(records()->database().lastError());
            return;
        }
        // The rows join the session under a unique alias, which is handed to the browse window by
        // name. The alias is closed only after the modal window has returned, since the window
        // reads from it.
        const QString alias = db::uniqueTempName().toLower();
        rows->first();
        session()->add(std::move(*rows), alias);
        ui::WindowRegistry::instance().openModal(QStringLiteral("looktwkbrs"), {alias}, fpointer1);
        session()->close(alias);
        moveTo(run().value(kResult).toString());
    };
}

void FilingUnitWindow::loadMarks()
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    const bool row = m && !m->eof();
    // Without the blockers the first setChecked could fire toggled, and storeMarks would write all
    // three boxes to the row while two of them still show the previous record.
    const QSignalBlocker b1(mark1), b2(mark2), b3(mark3);
    // Without a current row all three boxes are cleared.
    mark1->setChecked(row && m->value(u"mark1").toBool());
    mark2->setChecked(row && m->value(u"mark2").toBool());
    mark3->setChecked(row && m->value(u"mark3").toBool());
}

void FilingUnitWindow::storeMarks()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Guards the write for callers outside entry, since toggled and checkSave both lead here.
    if (!m || m->eof() || !entryAllowed())
        return;
    m->setValue(u"mark1", mark1->isChecked());
    m->setValue(u"mark2", mark2->isChecked());
    m->setValue(u"mark3", mark3->isChecked());
}

void FilingUnitWindow::afterAdd()
{
    // Forgets the code drawn for an earlier record, so that checkSave draws a new one for this
    // record.
    m_taken.clear();
    db::Cursor *m = records()->main();
    // The code shown while adding is provisional when codes are drawn: checkSave replaces it. If
    // none can be had, the field starts blank.
    m->setValue(u"twkno", db::getbotno(records()->database(), u"SEQNO", u"twkseqno", FilingUnitRules::prefix(), u"0")
                              .value_or(QString()));
    binder()->load();
    // The binder does not cover the marks, so they are loaded separately.
    loadMarks();
    // The key box takes input only when codes are typed by hand.
    fgetkey1->setEnabled(!FilingUnitRules::drawnCodes());
}

bool FilingUnitWindow::checkSave()
{
    // Comes first so that the row holds the marks on every path that lets the save go on.
    storeMarks();
    fgetkey1->setEnabled(true);
    // Only a new record with drawn codes needs a number; edited records and typed codes are saved
    // as they stand.
    if (pcondflag() != 1 || !FilingUnitRules::drawnCodes())
        return true;
    db::Cursor *m = records()->main();
    // A repeated save of the same new record finds the code drawn before still in the row and
    // keeps it, instead of using up another number.
    if (!m_taken.isEmpty() && m->text(u"twkno").trimmed() == m_taken)
        return true;
    const auto code = db::getbotno(records()->database(), u"SEQNO", u"twkseqno", FilingUnitRules::prefix(), u"1");
    if (!code) {
        msgbox(QStringLiteral("S單據號碼無法取得,請重存!"));
        return false;
    }
    m_taken = *code;
    // The drawn code goes into both the row and the key box, which still shows the provisional
    // one.
    m->setValue(u"twkno", m_taken);
    fgetkey1->setValue(m_taken);
    return true;
}

void FilingUnitWindow::moveTo(const QString &code)
{
    if (!records())
        return;
    // "NOSHOW" and blank both become an empty key. After a successful requery an empty or unknown
    // key shows the first row; if the requery fails, the row is not moved.
    const QString key = ui::isNoShow(code) ? QString() : code.trimmed();
    if (records()->requeryMain() && (key.isEmpty() || !records()->findKey(key)))
        records()->main()->first();
    session()->select(records()->mainAlias());
    refresh();
}

void FilingUnitWindow::query()
{
    run().setPublic(kResult, QString(10, u' '));
    ui::WindowRegistry::instance().openModal(QStringLiteral("twkfmt"), {}, cmdmenu1);
    // A cancelled query leaves the blanks set above, which moveTo treats as an empty key.
    moveTo(run().value(kResult).toString());
}

// ------------------------------------------------------------------ query

namespace {

class FilingUnitQuery : public ui::StdForms {
public:
    explicit FilingUnitQuery(db::DataSession *callerSession) : StdForms(QStringLiteral("twkfmt"))
    {
        // Works in the caller's session, so the list opened by okClick can find the rows this
        // window adds there.
        setSession(callerSession);
        setWindowTitle(QStringLiteral("申報單位/會計師事務所(代理人)查詢視窗"));
        setPcondflag(3);
        pgetkey.clear();
        ppointer.clear();
        resize(cellX(48), cellY(9));
        code = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"), QStringLiteral("seektwk"),
                             QStringLiteral("TAXWK"), QStringLiteral("twkno"), QStringLiteral("taxwkn"));
        number = new ui::GetKey(this);
        number->setObjectName(QStringLiteral("getkey1"));
        number->setCaption(QStringLiteral("統一編號"));
        number->Text1->setMaxLength(8);
        okbtn = new ui::SCmdBtn(QStringLiteral("確 定"), this);
        okbtn->setObjectName(QStringLiteral("okbtn"));
        cancelbtn = new ui::SCmdBtn(QStringLiteral("放 棄"), this);
        cancelbtn->setObjectName(QStringLiteral("cancelbtn"));
        cancelbtn->setProperty("qevraSkipsCheck", true);
        place(code, 1, 2, 36, 1.6);
        place(number, 3, 2, 36, 1.6);
        place(okbtn, 6, 10, 10, 2);
        place(cancelbtn, 6, 24, 10, 2);
        // Filling one box disables the other, so only one search term is in use; clearing it opens
        // both again.
        auto exclusive = [this] {
            const bool c = !code->value().trimmed().isEmpty(), n = !number->value().trimmed().isEmpty();
            code->setEnabled(!n);
            number->setEnabled(!c);
        };
        connect(code->Text1, &QLineEdit::textChanged, this, exclusive);
        connect(number->Text1, &QLineEdit::textChanged, this, exclusive);
        connect(okbtn, &QPushButton::clicked, this, [this] { okClick(); });
        connect(cancelbtn, &QPushButton::clicked, this, [this] { release(); });
    }
    void okClick()
    {
        // A code is answered as typed, without a lookup here. A number goes through the list of
        // matches instead. The result is padded to ten, the width of the blank answer, and the
        // window closes whichever way the search ends.
        if (!code->value().trimmed().isEmpty()) {
            run().setPublic(kResult, cp950::padRight(code->value().trimmed(), 10));
        } else if (!number->value().trimmed().isEmpty() && session()) {
            auto rows = FilingUnitRules::byNumber(session()->database(), number->value());
            if (!rows) {
                ui::reportReadFailure(session()->database().lastError());
            } else if (rows->rowCount() == 0) {
                msgbox(QStringLiteral("W資料不在檔內"));
            } else {
                const QString alias = db::uniqueTempName().toLower();
                // looktwk lists the session's current cursor, so the matches have to be current
                // while it is open. The earlier selection is noted first and restored once the
                // temporary cursor is closed.
                const QString keep = session()->selected();
                session()->add(std::move(*rows), alias);
                // Cancel chooses nothing.
                const QString answer =
                    ui::WindowRegistry::instance().openModal(QStringLiteral("looktwk"), {QStringLiteral("NOSHOW")}, okbtn);
                if (!ui::isNoShow(answer) && !answer.trimmed().isEmpty())
                    run().setPublic(kResult, cp950::padRight(answer.trimmed(), 10));
                session()->close(alias);
                if (!keep.isEmpty())
                    session()->select(keep);
            }
        }
        release();
    }
    ui::FGetKey *code;
    ui::GetKey *number;
    ui::SCmdBtn *okbtn, *cancelbtn;

protected:
    void initWindowSet(const OpenArgs &) override { setWindowModality(Qt::ApplicationModal); }
};

// looktwk: the caller's cursor; the highlighted row stays current in it.
class FilingUnitList : public ui::BrowseWindow {
public:
    FilingUnitList(db::DataSession *session, db::Cursor *cursor)
        : BrowseWindow(QStringLiteral("looktwk"), cursor,
                       {{QStringLiteral("twkno"), QStringLiteral("序    號")},
                        {QStringLiteral("idno"), QStringLiteral("統一編號")},
                        {QStringLiteral("twkname"), QStringLiteral("單位名稱")}}),
          m_cursor(cursor)
    {
        setSession(session);
        setWindowTitle(QStringLiteral("申報單位/會計師事務所資料瀏覽"));
        QTableView *grid = Showgrid1->Grid1;
        // Keeps the cursor on the highlighted row, with the grid's row number used as the cursor
        // position. The invalid index that Qt reports when no row is current is ignored.
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
            if (m_cursor && i.isValid())
                m_cursor->goTo(i.row());
        });
    }

private:
    // Not owned: it belongs to the caller's session and has to stay open as long as this window
    // does. Null when there was no session.
    db::Cursor *m_cursor;
};

} // namespace

void registerFilingUnitWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("taxwk"), [](const ui::OpenRequest &) { return new FilingUnitWindow; });
    reg.registerWindow(QStringLiteral("twkfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new FilingUnitQuery(r.callerSession());
    });
    reg.registerWindow(QStringLiteral("looktwk"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        db::DataSession *session = r.callerSession();
        return new FilingUnitList(session, session ? session->current() : nullptr);
    });
    const ui::SelectionSpec seek{QStringLiteral("seektwk"),
                                 QStringLiteral("申報單位/會計師事務所選擇視窗"),
                                 QStringLiteral("Filing unit selection"),
                                 QStringLiteral("TAXWK_SV"),
                                 {{QStringLiteral("twkno"), QStringLiteral("序號")},
                                  {QStringLiteral("idno"), QStringLiteral("統一編號")},
                                  {QStringLiteral("twkname"), QStringLiteral("單位名稱")}},
                                 false};
    ui::registerPicker(seek);
    // The columns match the browse query of the main window, where the marks arrive as "V" or
    // empty text rather than as flags.
    ui::registerSortedBrowse(QStringLiteral("looktwkbrs"), QStringLiteral("taxwk_v"),
                             {{QStringLiteral("twkno"), QStringLiteral("代號")},
                              {QStringLiteral("twkname"), QStringLiteral("單位名稱")},
                              {QStringLiteral("idno"), QStringLiteral("統一編號")},
                              {QStringLiteral("twkadd"), QStringLiteral("單位地址")},
                              {QStringLiteral("contact"), QStringLiteral("聯絡人姓名")},
                              {QStringLiteral("tel"), QStringLiteral("聯絡人電話")},
                              {QStringLiteral("email"), QStringLiteral("E-mail")},
                              {QStringLiteral("mark1"), QStringLiteral("股市上市(櫃)")},
                              {QStringLiteral("mark2"), QStringLiteral("金融機構")},
                              {QStringLiteral("mark3"), QStringLiteral("事務所代理")}},
                             {0, 1, 2, 3, 4, 5}, kResult, QStringLiteral("申報單位/會計師事務所(代理人)資料瀏覽"));
    ui::registerAdjust({.name = QStringLiteral("scr_taxwk"), .script = QStringLiteral("Scr_taxwk"), .screens = 2});
}

} // namespace qevra::tax
