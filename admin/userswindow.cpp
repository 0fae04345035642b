/*
 * Shows one user with the rights lines in a grid and connects the buttons to the rules in
 * UserRights. Adding fills the lines from the catalogue, editing checks them against it, and
 * copying replaces them with another user's; each works on the record set's cursors and then
 * refreshes the grid. The mode from pcondflag, 1 for adding and 3 for editing, decides what is
 * allowed and how an empty password box is treated. The query, copy and print windows are opened
 * by name, so registerUsersWindows has to run first.
 */
#include "admin/userswindow.h"

#include "admin/usersrules.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/msgbox.h"
#include "ui/fit.h"
#include "ui/selectionwindow.h"
#include "ui/windowregistry.h"

#include <QLabel>

// Stays outside the namespaces, because Qt's Q_INIT_RESOURCE cannot be used inside one.
static void initUsersResources() { Q_INIT_RESOURCE(users); }

namespace qevra::admin {

namespace {

// Result name shared by the key window and the browse window, so both hand back the chosen id
// under the same name.
const QString kLogno = QStringLiteral("cLogno");

// The function catalogue, or nullopt after saying it cannot be read.
std::optional<QList<CatalogueRow>> catalogueOrWarn(db::Database &db)
{
    auto catalogue = readCatalogue(db);
    if (!catalogue)
        msgbox(QStringLiteral("W功能表項目檔(menuitem)無法讀取"), QStringLiteral("WThe function list (menuitem) cannot be read"));
    return catalogue;
}

// The picker, browse, query and print entries are names looked up at run time. They must match
// those registered in registerUsersWindows; a misspelt one would not show up when compiling.
ui::MaintenanceSpec usersSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("usermark");
    s.titleZh = QStringLiteral("系統權限設定");
    s.width = 100;
    s.height = 34;
    s.records = {QStringLiteral("usermark_v"), QStringLiteral("logno"), {QStringLiteral("useritem_v")}, true, true, {}};
    s.keyCaption = QStringLiteral("使用識別碼");
    s.keyPicker = QStringLiteral("seekuser");
    s.keyTable = QStringLiteral("USERMARK");
    s.browseWindow = QStringLiteral("lookusermarkbrs");
    s.labelWidth = 11;
    s.queryWindow = QStringLiteral("usermarksfmt");
    s.printWindow = QStringLiteral("pusermark");
    return s;
}

// Recognises the answer that stands for no choice, whatever its case and surrounding blanks, so
// that it is not looked up as a user id.
bool isNoShow(const QString &answer) { return answer.trimmed().compare(u"NOSHOW", Qt::CaseInsensitive) == 0; }

} // namespace

UsersWindow::UsersWindow(QWidget *parent) : MaintenanceWindow(usersSpec(), parent)
{
    logname = addField(QStringLiteral("名        稱"), QStringLiteral("logname"), 5, 45, 40);
    // Built by hand instead of through addField, so the box is tied to no column. Its text reaches
    // the header only as a hash, in prepareSave.
    password = new ui::GetKey(this);
    password->setObjectName(QStringLiteral("password"));
    password->setCaption(QStringLiteral("使用者密碼"));
    password->Label1->setFixedWidth(cellX(spec().labelWidth));
    password->Text1->setEchoMode(QLineEdit::Password);
    password->Text1->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    password->Text1->setMaxLength(db::kPasswordMaxLength);
    place(password, 7, 1, 40, 1.6);
    deptno = addField(QStringLiteral("部        門"), QStringLiteral("deptno"), 7, 45, 30);
    logname2 = addField(QStringLiteral("一級主管"), QStringLiteral("logname2"), 9, 1, 40);
    logname3 = addField(QStringLiteral("二級主管"), QStringLiteral("logname3"), 9, 45, 40);
    logname4 = addField(QStringLiteral("三級主管"), QStringLiteral("logname4"), 11, 1, 40);
    logname5 = addField(QStringLiteral("四級主管"), QStringLiteral("logname5"), 11, 45, 40);
    address = addField(QStringLiteral("地            址"), QStringLiteral("address"), 13, 1, 56);
    tel = addField(QStringLiteral("連絡電話"), QStringLiteral("tel"), 13, 60, 36);
    rem = addField(QStringLiteral("備    註"), QStringLiteral("rem"), 15, 1, 95);

    // The order matters beyond the display: usableTicked expects ok0 at index 2, and dataOpened
    // sets the widths by index.
    QList<ui::GridColumn> columns{{QStringLiteral("funno"), QStringLiteral("代 號")},
                                  {QStringLiteral("funname"), QStringLiteral("功 能 名 稱")}};
    // Caption i belongs to ok<i>, so "查詢" is the caption of ok2. There must be one for each of the
    // kFlags flags.
    const char *flags[] = {"可用", "新增", "查詢", "修改", "刪除", "列印", "金額", "金額2", "預2", "預3"};
    for (int i = 0; i < UserRights::kFlags; ++i)
        columns.append({QStringLiteral("ok%1").arg(i), QString::fromUtf8(flags[i])});
    columns.append({QStringLiteral("rem"), QStringLiteral("特  別  說  明")});
    // One digit per column, 13 in all: 1 for the ten flags, 0 for funno, funname and rem. A new
    // column needs a digit at the same place.
    addLines(columns, QStringLiteral("0011111111110"), 17.5, 13);
    // Lines come only from the catalogue or another user.
    for (ui::SCmdBtn *b : {xbrowse1->Scmdbtn1, xbrowse1->Scmdbtn2, xbrowse1->Scmdbtn3})
        b->hide();
    xbrowse1->model()->setTickBoxes(true);
    connect(xbrowse1->model(), &ui::GridModel::ticked, this, &UsersWindow::usableTicked);

    const char *texts[] = {"*金  額:顯示員工基本資料 薪資項目及底薪", "*金額2:顯示員工基本資料 健勞保金額",
                           "*預  2  :顯示員工基本資料 勞退提繳工資"};
    for (int i = 0; i < 3; ++i) {
        auto *l = new QLabel(QString::fromUtf8(texts[i]), this);
        l->setStyleSheet(QStringLiteral("color: #a00000"));
        // The three notes take rows 31, 32 and 33, below the grid that starts at 17.5 and is 13
        // high.
        place(l, 31 + i * 1, 1, 60, 1);
        notes.append(l);
    }

    // The extra button of the command bar, after its own.
    copybtn = ui::addBarButton(cmdmenu1, "copybtn", QStringLiteral("複製"));
    // Offered in every mode; copyClick itself refuses when nothing is being added or edited.
    connect(copybtn, &QPushButton::clicked, this, &UsersWindow::copyClick);
    // The adjust button is not offered.
    cmdmenu1->showbtn->hide();
    cmdmenu1->showbtn->setEnabled(false);
    // After the bar's own edit, undo and save.
    connect(cmdmenu1->editbtn, &QPushButton::clicked, this, &UsersWindow::edited);
    // Qt calls slots in the order they were connected, so the bar's own save has already read the
    // box when this clears it. Connected earlier, it would wipe the password before it was hashed.
    for (QPushButton *b : {cmdmenu1->savebtn, cmdmenu1->abortbtn})
        connect(b, &QPushButton::clicked, password->Text1, &QLineEdit::clear);
}

void UsersWindow::dataOpened()
{
    // Hidden again at this point, so the button stays out of sight even if opening the data has
    // shown it.
    cmdmenu1->showbtn->hide();
    password->Text1->clear();
    xbrowse1->Grid1->setColumnWidth(0, cellX(7));
    xbrowse1->Grid1->setColumnWidth(1, cellX(24));
    // Indexes 2 to 11 are the ten flags; 0, 1 and 12 are funno, funname and rem.
    for (int i = 2; i < 12; ++i)
        xbrowse1->Grid1->setColumnWidth(i, cellX(5.5));
    xbrowse1->Grid1->setColumnWidth(12, cellX(20));
}

// Gives a new user a line with every right for each catalogue function. If the catalogue cannot be
// read, the warning has been shown and the lines are left unfilled.
void UsersWindow::afterAdd()
{
    password->Text1->clear();
    const auto catalogue = catalogueOrWarn(records()->database());
    if (!catalogue)
        return;
    msgbox(QStringLiteral("D功能表整理中,請稍待!"));
    UserRights::fillNew(*records()->item(0), *catalogue);
    xbrowse1->refresh();
}

void UsersWindow::edited()
{
    // The click alone does not prove that editing began; the mode does. In any other mode the
    // lines must not be rebuilt.
    if (pcondflag() != 3)
        return;
    password->Text1->clear();
    const auto catalogue = catalogueOrWarn(records()->database());
    if (!catalogue)
        return;
    msgbox(QStringLiteral("D項目檢核中,請稍待!"));
    // The check shows its own message for each outcome, so the result is not used here. If the
    // stored rights could not be read, the lines stay as they are.
    UserRights::check(records()->database(), records()->currentKey(), *records()->item(0), *catalogue);
    xbrowse1->refresh();
}

void UsersWindow::prepareSave()
{
    msgbox(QStringLiteral("D密碼設定檢核中,請稍待!"));
    // The mode decides what an empty box means: in mode 1 the empty password is hashed and stored,
    // in mode 3 the stored hash is kept.
    UserRights::prepareSave(*records()->main(), *records()->item(0), password->value(), pcondflag() == 1,
                            hashIterations);
    msgbox(QStringLiteral("D檢核完成,存檔中!"));
}

void UsersWindow::usableTicked(int row, int column, bool on)
{
    // Column 2 is ok0. Ticks in the other flag columns stand by themselves, so clearing all nine
    // others does not clear ok0.
    if (column != 2)
        return;
    db::Cursor *lines = records()->item(0);
    // The rule works on the current line, so the cursor goes to the ticked row and afterwards back
    // to where it was.
    const int keep = lines->position();
    lines->goTo(row);
    // The tick is already in; the rule decides from the nine others.
    UserRights::usableChanged(*lines, on);
    lines->goTo(keep);
    // The rule may have changed nine more boxes through the cursor, which the grid has to draw.
    xbrowse1->refresh();
}

void UsersWindow::copyClick()
{
    if (pcondflag() != 1 && pcondflag() != 3) {
        msgbox(QStringLiteral("S 查詢模式下不可使用此功能"));
        return;
    }
    const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("usermarkcopy"), {}, copybtn);
    // The copy window runs on this window's session and may have selected another cursor there, so
    // the main one is selected again before anything else happens.
    session()->select(records()->mainAlias());
    if (answer.trimmed().isEmpty() || isNoShow(answer)) {
        msgbox(QStringLiteral("S 請選擇已建立的使用者識別碼複製"));
        return;
    }
    // On failure the present lines are still there, since copyFrom clears them only after a
    // successful read.
    if (!UserRights::copyFrom(records()->database(), answer, *records()->item(0)))
        ui::reportReadFailure(records()->database().lastError());
    xbrowse1->refresh();
}

void UsersWindow::query()
{
    const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("usermarksfmt"), {}, cmdmenu1);
    session()->select(records()->mainAlias());
    // Reading the header rows again lets the search find users saved since the last read. A NOSHOW
    // answer leaves both cursors as they are.
    if (!isNoShow(answer) && records()->requeryMain()) {
        if (!records()->findKey(answer.trimmed())) {
            msgbox(QStringLiteral("S 查無資料"));
            // A failed search leaves no user to show, so the first one is taken.
            records()->main()->first();
        }
        // Needed whether or not the id was found: the header may be on another user, and the lines
        // must be that user's.
        records()->requeryItems();
        if (records()->item(0))
            records()->item(0)->first();
    }
    refresh();
}

// Asks for one user id and serves both the query and the copy, which differ only in the title. It
// works in the caller's session, so the caller has to select its own cursor again afterwards.
UserKeyWindow::UserKeyWindow(const QString &title, db::DataSession *callerSession, QWidget *parent)
    : QueryWindow(QStringLiteral("stdforms"), 20, parent)
{
    setSession(callerSession);
    setWindowTitle(title);
    presultvar = kLogno;
    pgetkey.clear();
    ppointer.clear();
    resize(cellX(46), cellY(8));
    logno = new ui::FGetKey(this);
    logno->setObjectName(QStringLiteral("fgetkey1"));
    logno->setCaption(QStringLiteral("使用識別碼"));
    // The box offers the "seekuser" picker, so an id can be chosen as well as typed.
    logno->props().pshowform = QStringLiteral("seekuser");
    logno->props().pshowselect = QStringLiteral("USERMARK");
    logno->props().pshowkey = QStringLiteral("logno");
    place(logno, 1.5, 2, 40, 1.6);
    place(okbtn, 4.5, 10, 10, 2);
    place(cancelbtn, 4.5, 24, 10, 2);
    // Called later, so it reads the box as it is at that moment and not its content at
    // construction.
    typedKey = [this] { return logno->value(); };
}

// Takes a snapshot of the two cursors for printing without reading the tables, so unsaved ticks
// are included. Header text still in the boxes is not; the caller has to store it first.
output::ReportRun usersReportRun(const db::Cursor &header, const db::Cursor &lines)
{
    output::ReportRun r;
    r.layout = QStringLiteral("rpumark");
    for (const char *f : {"logno", "logname", "deptno", "address", "tel", "logname2", "logname3", "logname4",
                          "logname5", "rem"}) {
        QString name = QString::fromLatin1(f);
        // The names are formed for the layout: logname becomes cLogname and logname2 becomes
        // cLogname2. Renaming a field here changes the variable the layout must use.
        r.values.insert(u'c' + name.left(1).toUpper() + name.mid(1), header.text(name));
    }
    r.values.insert(QStringLiteral("nTotpage"), -1);
    QStringList fields{QStringLiteral("funno"), QStringLiteral("funname")};
    for (int i = 0; i < UserRights::kFlags; ++i)
        fields << QStringLiteral("ok%1").arg(i);
    fields << QStringLiteral("usright") << QStringLiteral("rem");
    // The field list and the values appended below must keep the same order: code, name, ten
    // flags, rights string, remark, 14 in all.
    r.rows = std::make_shared<output::RowList>(fields);
    db::Cursor &c = const_cast<db::Cursor &>(lines);
    const int keep = c.position();
    for (c.first(); !c.eof(); c.skip()) {
        QVariantList v{c.text(u"funno"), c.text(u"funname")};
        for (int i = 0; i < UserRights::kFlags; ++i)
            v << c.value(QStringLiteral("ok%1").arg(i)).toBool();
        // Worked out from the flags, because the line's own usright is brought up to date only
        // when saving.
        v << UserRights::rightsString(c) << c.text(u"rem");
        r.rows->append(v);
    }
    c.goTo(keep);
    return r;
}

// The base class is initialised first and gets the raw pointer while the parameter still owns the
// driver; ownership then moves to m_ownDriver. Moving it any earlier would hand the base a null
// pointer.
UsersPrintWindow::UsersPrintWindow(UsersWindow *users, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("pusermark"), QStringLiteral("系統權限設定資料列印"), driver.get(), parent),
      m_users(users), m_ownDriver(std::move(driver))
{
    addInputs({output::ReportInput::text(QStringLiteral("logno"), QStringLiteral("使用識別碼")).shows(u"USERMARK", u"logno")});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpumark"); };
    // Runs when a report is asked for, not now, so it prints the users window as it stands then.
    // Without a users window, its lines or a current header row it reports no data.
    setBuilder([this](const output::ReportSelection &) {
        if (!m_users || !m_users->records() || !m_users->records()->item(0) || m_users->records()->main()->eof())
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        // The boxes' text into the row first, as the window shows it.
        m_users->binder()->store();
        // The rows come from the window's cursors; the selection passed in is not used.
        return output::ReportPlan::of({usersReportRun(*m_users->records()->main(), *m_users->records()->item(0))});
    });
}

UsersPrintWindow::~UsersPrintWindow() = default;

void UsersPrintWindow::initWindowSet(const OpenArgs &args)
{
    ReportWindow::initWindowSet(args);
    // Shows the id passed by the caller, or nothing if none was passed. The box is locked because
    // the report covers the user on screen, and another id typed here would have no effect.
    if (QWidget *box = input(QStringLiteral("logno"))) {
        if (auto *e = qobject_cast<QLineEdit *>(box))
            e->setText(args.values.value(0).toString());
        box->setEnabled(false);
    }
}

// Makes the windows available by name. It has to run before the users window looks up its query,
// copy, print or picker window.
void registerUsersWindows()
{
    initUsersResources();
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("pusermark"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // The cast gives null when the caller is not a users window; the print window accepts that
        // and reports no data.
        auto *users = qobject_cast<UsersWindow *>(r.callerForm());
        return new UsersPrintWindow(users, std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
    reg.registerWindow(QStringLiteral("usermark"), [](const ui::OpenRequest &) -> ui::StdForms * { return new UsersWindow; });
    // Two names for one class. Each factory keeps its own copy of the title, since it is called
    // long after the loop's pair is gone.
    for (const auto &[name, title] : {std::pair{QStringLiteral("usermarksfmt"), QStringLiteral("權限設定查詢視窗")},
                                      std::pair{QStringLiteral("usermarkcopy"), QStringLiteral("權限複製視窗")}})
        reg.registerWindow(name, [title = title](const ui::OpenRequest &r) -> ui::StdForms * {
            return new UserKeyWindow(title, r.callerSession());
        });
    const ui::SelectionSpec seek{QStringLiteral("seekuser"),
                                 QStringLiteral("密碼設定選擇視窗"),
                                 QStringLiteral("User selection"),
                                 QStringLiteral("USERMARK_SV"),
                                 {{QStringLiteral("logno"), QStringLiteral("識別碼")},
                                  {QStringLiteral("logname"), QStringLiteral("名稱")}},
                                 true};
    // The name in this spec is the one used by the key field of the users window and by the box in
    // UserKeyWindow.
    ui::registerPicker(seek);
    ui::registerSortedBrowse(QStringLiteral("lookusermarkbrs"), QStringLiteral("usermark_v"),
                             {{QStringLiteral("logno"), QStringLiteral("使用識別碼")},
                              {QStringLiteral("logname"), QStringLiteral("名        稱")},
                              {QStringLiteral("deptno"), QStringLiteral("部        門")}},
                             {0, 1, 2}, kLogno);
}

} // namespace qevra::admin
