/*
 * Builds the employee maintenance window over sales_v and its five line views, and ties the
 * employee rules into the steps of MaintenanceWindow. The constructor lays out the pages;
 * dataOpened later adds the code tables, the pricing tables and the grid sources. From then on
 * signals drive it: refreshed reloads boxes, computed values and photograph, modeChanged opens or
 * closes entry. For a save, checkSave stores the boxes, prepareSave completes the row before the
 * transaction, and prepareInTransaction checks and stamps inside it, where a refusal stops the
 * save.
 */
#include "personnel/employeewindow.h"

#include "attendance/counterrebuild.h"
#include "attendance/counters.h"
#include "attendance/daylinesums.h"
#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "personnel/applicantcopy.h"
#include "personnel/checks.h"
#include "personnel/datebutton.h"
#include "personnel/employeequery.h"
#include "personnel/employeesave.h"
#include "personnel/itempage.h"
#include "personnel/numbering.h"
#include "ui/codelist.h"
#include "personnel/photo.h"
#include "personnel/seniority.h"
#include "personnel/verification.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/secrets.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/textdelegate.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>

namespace qevra::personnel {

namespace {

const QString kResult = QStringLiteral("cSalesno");

ui::MaintenanceSpec employeeSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("sales");
    s.titleZh = QStringLiteral("員工資料建立系統");
    s.titleEn = s.titleZh;
    s.width = 112;
    s.height = 38;
    // The order of the line views is a contract: item(0) is the pay items, 1 employment, 2 family,
    // 3 training, 4 documents. structureClicked, talentClicked and the kinds array in
    // prepareInTransaction address the views by these positions, so a view moved here must be
    // moved there too.
    s.records = {QStringLiteral("sales_v"),
                 QStringLiteral("salesno"),
                 {QStringLiteral("saitem_v"), QStringLiteral("sacom_v"), QStringLiteral("safam_v"),
                  QStringLiteral("satran_v"), QStringLiteral("sadoc_v")},
                 true,
                 true,
                 {}};
    s.keyCaption = QStringLiteral("員工代號");
    s.keyPicker = QStringLiteral("seeksales");
    s.keyTable = QStringLiteral("SALES");
    s.keyOrder = QStringLiteral("salesn");
    s.browseWindow = QStringLiteral("looksalesbrs");
    s.queryWindow = QStringLiteral("salesfmt");
    s.printWindow = QStringLiteral("psalfmt");
    s.labelWidth = 9;
    return s;
}

// Zero stands for no cursor and for a cursor past its last row, so showComputed and payData also
// work while no employee is shown.
Decimal num(const db::Cursor *c, QStringView field)
{
    return c && !c->eof() ? Decimal::fromVariant(c->value(field)) : Decimal(0);
}


// The installation's key as the program chose it (key file or keychain).
secrets::SecretStore secretStore() { return secrets::SecretStore(secrets::installationKeys(run().installation())); }

} // namespace


// Hands out a reference to one shared function object, so the file dialog can be replaced by
// assigning another function. The photograph button and the documents grid both choose through it;
// an empty string means that no file was chosen.
std::function<QString(QWidget *parent)> &EmployeeWindow::pictureChooser()
{
    static std::function<QString(QWidget *)> chooser = [](QWidget *parent) {
        QFileDialog dialog(parent, QStringLiteral("請選一張圖形檔:"), {},
                           QStringLiteral("JPG (*.jpg *.jpeg);;* (*)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
        return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    return chooser;
}

EmployeeWindow::EmployeeWindow(QWidget *parent) : MaintenanceWindow(employeeSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(10);
    salesname = addField(QStringLiteral("中文姓名"), QStringLiteral("salesname"), 5, 32, 30);
    salesname->setObjectName(QStringLiteral("salesname"));
    datadate = addField(QStringLiteral("建檔日期"), QStringLiteral("datadate"), 5, 63, 20);
    datadate->setObjectName(QStringLiteral("datadate"));
    fillTodayOnEntry(datadate);
    dateCalendar = new QPushButton(QStringLiteral("…"), this);
    dateCalendar->setObjectName(QStringLiteral("datadatecal"));
    dateCalendar->setToolTip(QStringLiteral("萬年曆"));
    // Without focus of its own the button leaves the focus where it is, so clicking it does not
    // finish the box being edited.
    dateCalendar->setFocusPolicy(Qt::NoFocus);
    place(dateCalendar, 5, 83.5, 2.5, 1.6);
    connect(dateCalendar, &QPushButton::clicked, this, [this] {
        if (!entryAllowed())
            return;
        // An empty date starts from the work date. The date picked goes into the row before the
        // window is refreshed.
        if (ui::isEmptyValue(datadate->value()))
            datadate->setValue(run().workDate());
        datadate->Text1->pickDate();
        binder()->store();
        refresh();
    });
    leftmark = new ui::ChkBox(this);
    leftmark->setObjectName(QStringLiteral("leftmark"));
    leftmark->setText(QStringLiteral("已轉出"));
    leftmark->setToolTip(QStringLiteral("點選此鈕,開窗及瀏覽不會顯示此筆資料"));
    place(leftmark, 5, 87, 10, 1.6);
    m_boxes.track(leftmark, QStringLiteral("leftmark"));
    talentButton = new QPushButton(QStringLiteral("帶人才"), this);
    talentButton->setObjectName(QStringLiteral("talentbtn"));
    talentButton->setToolTip(QStringLiteral("按此鍵可參考人才資料"));
    place(talentButton, 5, 98, 10, 1.8);
    connect(talentButton, &QPushButton::clicked, this, &EmployeeWindow::talentClicked);

    // pages->page counts from 1, while the index of currentChanged below counts from 0: index 2 is
    // page 3, the pay items.
    pages = m_boxes.pages(QStringLiteral("pageframe1"),
                          {QStringLiteral("基本資料"), QStringLiteral("薪資設定"), QStringLiteral("薪資項目"),
                           QStringLiteral("詳細資料"), QStringLiteral("工作經歷"), QStringLiteral("家庭背景"),
                           QStringLiteral("教育訓練"), QStringLiteral("備註"), QStringLiteral("附件")});
    buildPage1(pages->page(1));
    buildPage2(pages->page(2));
    buildPage3(pages->page(3));
    buildPage4(pages->page(4));
    buildPage8(pages->page(8));
    buildGrids();
    // Pages 3 to 9 redraw themselves when they are shown.
    connect(pages, &QTabWidget::currentChanged, this, [this](int index) {
        if (index < 2)
            return;
        for (ui::XBrowse *g : {items, employment, family, training, documents})
            if (g && g->isVisibleTo(pages->widget(index)))
                g->refresh();
    });

    // loadExtras must come first: showComputed reads the start and leaving dates from their boxes
    // and showPhoto the file name from its box, and those boxes would still hold the previous
    // employee.
    connect(this, &StdForms::refreshed, this, [this] {
        loadExtras();
        showComputed();
        showPhoto();
    });
    // Modes 1 and 3 are the ones that allow entry. The total and the data date are set after
    // setEntry, so their own rule has the last word: the total is read-only in every mode, and the
    // date box is closed when the setting dates the record at save.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool entry = mode == 1 || mode == 3;
        m_boxes.setEntry(entry);
        address1Button->setEnabled(entry);
        address2Button->setEnabled(entry);
        photoButton->setEnabled(entry);
        fam->Text1->setReadOnly(true);
        datadate->setEnabled(get2mark(1, 1) != u"1");
    });
    pfocus_f(1) = QStringLiteral("fgetkey1");
}

EmployeeWindow::~EmployeeWindow() = default;

// ------------------------------------------------------------------ building


ui::GetKey *EmployeeWindow::dateBox(QWidget *page, const QString &caption, const QString &field, double top,
                                    double left, bool todayOnEntry, bool calendar)
{
    // The caption is sized by its CP950 bytes: 到職日期 is 8 bytes and gets 9 cells, 勞保加保日 is 10 and
    // gets 11. The calendar button stands just right of the box, which is 20 wide.
    ui::GetKey *b = m_boxes.box(page, caption, field, top, left, 20, cp950::byteLength(caption) > 8 ? 11 : 9);
    b->props().penablecalendar = true;
    if (todayOnEntry)
        fillTodayOnEntry(b);
    if (calendar)
        addPageCalendarButton(*this, page, b, top, left + 20.2);
    return b;
}





// Text typed or pasted into an upper-case box, stored in capitals.
void EmployeeWindow::upperCase(ui::GetKey *b)
{
    // Writing back and storing are skipped when the text is in capitals already, so finishing such
    // a box does not touch the row.
    if (b->value() == b->value().toUpper())
        return;
    b->setValue(b->value().toUpper());
    binder()->store();
}

void EmployeeWindow::buildPage1(QWidget *p)
{
    m_boxes.options(p, QStringLiteral("性        別"), QStringLiteral("sex"), {QStringLiteral("男"), QStringLiteral("女")}, 0.5, 1, 16);
    m_boxes.check(p, QStringLiteral("雇主"), QStringLiteral("empmark"), 0.5, 26, 7);
    m_boxes.check(p, QStringLiteral("兼職"), QStringLiteral("pttmark"), 0.5, 33, 7);
    m_boxes.check(p, QStringLiteral("已婚"), QStringLiteral("marr"), 0.5, 40, 7);
    m_boxes.check(p, QStringLiteral("國內無住所"), QStringLiteral("addmark"), 0.5, 47, 15);
    ui::ChkBox *ahifree = m_boxes.check(p, QStringLiteral("免補充保費"), QStringLiteral("ahifree"), 0.5, 63, 15);
    ahifree->setVisible(getNmark(u"7", 85, 1) != u"0");
    startdate = dateBox(p, QStringLiteral("到職日期"), QStringLiteral("startdate"), 2.5, 1, true, false);
    // The seniority follows the date as soon as the box is finished; showComputed reads the typed
    // text, so nothing need be stored first.
    connect(startdate->Text1, &QLineEdit::editingFinished, this, &EmployeeWindow::showComputed);
    leftdate = dateBox(p, QStringLiteral("離職日期"), QStringLiteral("leftdate"), 2.5, 26, false, true);
    connect(leftdate->Text1, &QLineEdit::editingFinished, this, &EmployeeWindow::showComputed);
    dateBox(p, QStringLiteral("出生日期"), QStringLiteral("birthdate"), 2.5, 52, false, false);
    const QString idTip = QStringLiteral("按滑鼠右鍵參閱本欄輸入說明");
    idno = m_boxes.box(p, QStringLiteral("身份證號"), QStringLiteral("idno"), 4.5, 1, 22);
    idno->setToolTip(idTip);
    idno->Text1->installEventFilter(this);
    RecordBoxes::upperCaseAsTyped(idno->Text1);
    connect(idno->Text1, &QLineEdit::editingFinished, this, [this] {
        if (!entryAllowed())
            return;
        upperCase(idno);
        // Each value is checked once (Enter and leaving the box both finish it).
        const QString id = idno->value().trimmed();
        // loadExtras notes the ID loaded with the row, so an unchanged one is not checked again; a
        // blank one is not checked at all.
        if (id.isEmpty() || id == m_checkedId)
            return;
        // Noted before the check runs: if a message took the focus, the box could be finished a
        // second time, and the same ID is then passed over.
        m_checkedId = id;
        checkIdNumber(records()->database(), fgetkey1->value(), id, idmark->value());
    });
    idmark = m_boxes.box(p, QStringLiteral("證  號  別"), QStringLiteral("idmark"), 4.5, 26, 12, 8);
    idmark->setToolTip(idTip);
    idmark->Text1->installEventFilter(this);
    incardno = m_boxes.box(p, QStringLiteral("門禁卡號"), QStringLiteral("incardno"), 4.5, 40, 20);
    RecordBoxes::upperCaseAsTyped(incardno->Text1);
    connect(incardno->Text1, &QLineEdit::editingFinished, this, [this] {
        if (!entryAllowed())
            return;
        upperCase(incardno);
        const QString card = incardno->value().trimmed();
        if (card.isEmpty() || card == m_checkedCard)
            return;
        m_checkedCard = card;
        // Unlike the ID check, a refused card sends the clerk back to the box. prepareEmployeeSave
        // repeats the check inside the transaction, since the card may have been given out in the
        // meantime.
        if (!checkCard(records()->database(), fgetkey1->value(), card)) {
            m_checkedCard.clear();   // refused: checked again when the box is left again
            incardno->Text1->setFocus();
        }
    });
    people1 = m_boxes.box(p, QStringLiteral("扶養人數"), QStringLiteral("people1"), 6.5, 1, 14);
    people2 = m_boxes.box(p, QStringLiteral("眷口人數"), QStringLiteral("people2"), 6.5, 16, 14);
    fam = m_boxes.box(p, QStringLiteral("合        計"), QStringLiteral("fam"), 6.5, 31, 14);
    fam->Text1->setReadOnly(true);
    fam->Text1->setFocusPolicy(Qt::NoFocus);
    for (ui::GetKey *b : {people1, people2})
        connect(b->Text1, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires when loadExtras fills the boxes. Without this test the load
            // would recompute the total while one of the two counts still belongs to the previous
            // employee, and could write it to the row.
            if (m_loading)
                return;
            // Text that is blank or no number counts as 0. The total goes into the row from here
            // while entry is allowed, since its own box is read-only and is not typed in.
            const int total = familyTotal(people1->value().trimmed().toInt(), people2->value().trimmed().toInt());
            fam->setValue(QString::number(total));
            if (entryAllowed())
                if (db::Cursor *m = records() ? records()->main() : nullptr; m && !m->eof())
                    m->setValue(u"fam", QVariant::fromValue(Decimal(total)));
        });
    m_boxes.list(p, QStringLiteral("學        歷"), QStringLiteral("edu"), 6.5, 47, 24,
         {QStringLiteral("國小以下"), QStringLiteral("國小"), QStringLiteral("國中"), QStringLiteral("高中"),
          QStringLiteral("專科"), QStringLiteral("大學"), QStringLiteral("碩士"), QStringLiteral("博士"),
          QStringLiteral("其他")});
    ui::GetKey *school = m_boxes.box(p, QString(), QStringLiteral("schoolname"), 6.5, 72, 24, 0.5);
    school->props().penablephrase = true;
    for (int i = 1; i <= 3; ++i) {
        // The first box carries the caption and is 31 wide from column 1, so it ends at 32; the
        // other two are 23 wide and start at 1 + 24 + 7 = 32 and 1 + 48 + 7 = 56.
        ui::GetKey *s = m_boxes.box(p, i == 1 ? QStringLiteral("專        長") : QString(), QStringLiteral("spec%1").arg(i),
                            8.5, i == 1 ? 1 : 1 + 24.0 * (i - 1) + 7, i == 1 ? 31 : 23, i == 1 ? 7 : 0.5);
        s->props().penablephrase = true;
    }
    m_boxes.box(p, QStringLiteral("戶藉地址"), QStringLiteral("add1"), 10.5, 1, 66);
    m_boxes.box(p, QStringLiteral("通訊地址"), QStringLiteral("add2"), 12.5, 1, 66);
    // The added part is put behind the address shown, with no blank between; it does not replace
    // what the clerk typed.
    const auto join = [](const QString &shown, const QString &added) {
        return cp950::trimRight(shown.trimmed()) + added;
    };
    address1Button = m_boxes.addressButton(p, QStringLiteral("add1"), 10.5, join);
    address2Button = m_boxes.addressButton(p, QStringLiteral("add2"), 12.5, join);
    m_boxes.box(p, QStringLiteral("郵遞區號"), QStringLiteral("areacode"), 14.5, 1, 18);
    m_boxes.box(p, QStringLiteral("E-mail"), QStringLiteral("email"), 14.5, 20, 47);
    m_boxes.box(p, QStringLiteral("電        話"), QStringLiteral("tel"), 16.5, 1, 22);
    m_boxes.box(p, QStringLiteral("傳        真"), QStringLiteral("fax"), 16.5, 24, 22);
    m_boxes.box(p, QStringLiteral("行動電話"), QStringLiteral("mobtel"), 18.5, 1, 22);
    m_boxes.box(p, QStringLiteral("行動電話2"), QStringLiteral("bbcall"), 18.5, 24, 22);
    m_boxes.box(p, QStringLiteral("聯 絡 人"), QStringLiteral("attention"), 20.5, 1, 22);
    m_boxes.box(p, QStringLiteral("關係"), QStringLiteral("relatn"), 20.5, 24, 14, 4);
    m_boxes.box(p, QStringLiteral("電話"), QStringLiteral("tel_att"), 20.5, 39, 22, 4);
    m_boxes.list(p, QStringLiteral("部        門"), QStringLiteral("deptno"), 22.5, 1, 45);
    // The box is named password_shown, not after the field password, which holds the sealed form.
    // loadExtras puts the opened code here, and prepareSave hands what was typed to
    // VerificationCodes.
    password = m_boxes.box(p, QStringLiteral("驗  証  碼"), QStringLiteral("password_shown"), 24.5, 1, 30);
    password->setToolTip(idTip);
    password->Text1->setEchoMode(QLineEdit::Password);
    password->Text1->setMaxLength(kVerificationCodeBytes);
    // textEdited fires for typing and pasting but not for setText, so filling the box in
    // loadExtras leaves m_typedCode unset, and the capitals written back do not fire it again.
    // Unset means that the code was not touched; an empty string means that the clerk cleared it.
    connect(password->Text1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper())
            password->Text1->setText(t.toUpper());
        m_typedCode = t.toUpper();
    });

    // The photograph, its file name and its button.
    photo = new QLabel(p);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setFrameShape(QFrame::Box);
    photo->setAlignment(Qt::AlignCenter);
    photo->setScaledContents(true);
    photo->setToolTip(QStringLiteral("按滑鼠二下可放大照片"));
    photo->installEventFilter(this);
    place(photo, 8.5, 80, 26, 16);
    photopath = m_boxes.box(p, QStringLiteral("照片檔名"), QStringLiteral("photopath"), 25, 72, 30);
    // The name cannot be typed: it comes from photoChosen, after the file was adopted into the
    // picture folder.
    photopath->Text1->setReadOnly(true);
    photoButton = new QPushButton(QStringLiteral("..."), p);
    photoButton->setObjectName(QStringLiteral("photobtn"));
    place(photoButton, 25, 102.5, 3, 1.6);
    connect(photoButton, &QPushButton::clicked, this, [this] {
        if (!entryAllowed())
            return;
        const QString file = pictureChooser()(this);
        if (!file.isEmpty())
            photoChosen(file);
    });
}

void EmployeeWindow::buildPage2(QWidget *p)
{
    ui::GetKey *posin = m_boxes.box(p, QStringLiteral("中文職稱"), QStringLiteral("posin"), 0.5, 1, 30);
    posin->props().penablephrase = true;
    m_boxes.box(p, QStringLiteral("英文姓名"), QStringLiteral("esalesname"), 0.5, 32, 36);
    ui::GetKey *eposin = m_boxes.box(p, QStringLiteral("英文職稱"), QStringLiteral("eposin"), 0.5, 69, 38);
    eposin->props().penablephrase = true;
    m_boxes.options(p, QStringLiteral("薪  資  別"), QStringLiteral("salarytype"), salaryTypeNames(), 2.5, 1, 30);
    m_boxes.list(p, QStringLiteral("上班班別"), QStringLiteral("worktype"), 2.5, 50, 45);
    m_boxes.cutCode(QStringLiteral("worktype"), 1);
    salaryb = m_boxes.box(p, QStringLiteral("底        薪"), QStringLiteral("salaryb"), 4.5, 1, 22);
    salaryb->Text1->setMaxLength(9);
    connect(salaryb->Text1, &QLineEdit::editingFinished, this, &EmployeeWindow::basePayLeft);
    laboinsu = m_boxes.box(p, QStringLiteral("勞保保額"), QStringLiteral("laboinsu"), 4.5, 24, 20);
    healinsu = m_boxes.box(p, QStringLiteral("健保保額"), QStringLiteral("healinsu"), 4.5, 45, 20);
    retlabor = m_boxes.box(p, QStringLiteral("勞退提繳工資"), QStringLiteral("retlabor"), 4.5, 66, 26, 12);
    dateBox(p, QStringLiteral("勞保加保日"), QStringLiteral("labordate"), 6.5, 1, true, true);
    dateBox(p, QStringLiteral("勞保退保日"), QStringLiteral("lbrenddate"), 6.5, 26, false, true);
    dateBox(p, QStringLiteral("健保加保日"), QStringLiteral("lhbdate"), 6.5, 51, true, true);
    dateBox(p, QStringLiteral("健保退保日"), QStringLiteral("lhedate"), 6.5, 76, false, true);
    m_boxes.check(p, QStringLiteral("勞退提撥舊制"), QStringLiteral("oldmk"), 8.5, 1, 16);
    m_boxes.box(p, QStringLiteral("勞退提撥帳號"), QStringLiteral("retaccno"), 8.5, 18, 34, 12);
    m_boxes.box(p, QStringLiteral("舊制保留年資"), QStringLiteral("oldtyear"), 8.5, 53, 22, 12);
    m_boxes.list(p, QStringLiteral("轉帳銀行"), QStringLiteral("bankno"), 10.5, 1, 40);
    m_boxes.box(p, QStringLiteral("轉帳帳號"), QStringLiteral("account"), 10.5, 42, 30);
    m_boxes.box(p, QStringLiteral("戶        名"), QStringLiteral("accname"), 10.5, 73, 30);
    m_boxes.box(p, QStringLiteral("收款代號"), QStringLiteral("rbankno"), 12.5, 1, 30);
    m_boxes.box(p, QStringLiteral("收款名稱"), QStringLiteral("rbkname"), 12.5, 32, 40);
    m_boxes.options(p, QStringLiteral("領薪方式"), QStringLiteral("trantype"),
            {QStringLiteral("轉帳"), QStringLiteral("自領"), QStringLiteral("其他")}, 14.5, 1, 24);
    m_boxes.options(p, QStringLiteral("發薪方式"), QStringLiteral("paytype"),
            {QStringLiteral("月薪"), QStringLiteral("半月薪"), QStringLiteral("無限制"), QStringLiteral("不計薪")}, 14.5, 40,
            40);
    m_boxes.check(p, QStringLiteral("計  全  勤"), QStringLiteral("allpre"), 16.5, 1, 12);
    m_boxes.box(p, QStringLiteral("全勤獎金"), QStringLiteral("allbon"), 16.5, 14, 20);
    m_boxes.list(p, QStringLiteral("課稅方式"), QStringLiteral("taxtype"), 16.5, 35, 24,
         {QStringLiteral("1.不要"), QStringLiteral("2.要-固定"), QStringLiteral("3.要-比率")});
    m_boxes.box(p, QStringLiteral("固定稅額"), QStringLiteral("tax"), 16.5, 60, 20);
    m_boxes.box(p, QStringLiteral("比　　率"), QStringLiteral("taxrate"), 16.5, 81, 16);
    m_boxes.check(p, QStringLiteral("計  加  班"), QStringLiteral("ot"), 18.5, 1, 12);
    m_boxes.box(p, QStringLiteral("加班費率"), QStringLiteral("otrate"), 18.5, 14, 20);
    m_boxes.check(p, QStringLiteral("上班刷卡"), QStringLiteral("kclock"), 18.5, 35, 12);
    m_boxes.check(p, QStringLiteral("留職停薪"), QStringLiteral("npaytype"), 18.5, 48, 12);
    dateBox(p, QStringLiteral("期間從"), QStringLiteral("npbdate"), 18.5, 61, true, false);
    dateBox(p, QStringLiteral("至"), QStringLiteral("npedate"), 18.5, 83, true, false);
    m_boxes.list(p, QStringLiteral("職        等"), QStringLiteral("jobno"), 20.5, 1, 40);
    dateBox(p, QStringLiteral("最近調薪日"), QStringLiteral("lastsdd"), 20.5, 42, true, true);
    auto *kind = new ui::FGetKey(p);
    kind->setObjectName(QStringLiteral("kindno"));
    kind->setCaption(QStringLiteral("身份別代號"));
    kind->Label1->setFixedWidth(cellX(8));
    kind->props().pshowform = QStringLiteral("seekkind");
    kind->props().pshowselect = QStringLiteral("KIND");
    kind->props().pshowkey = QStringLiteral("kindno");
    kind->props().pshoworder = QStringLiteral("kindn");
    place(kind, 22.5, 1, 24, 1.6);
    binder()->bind(kind->Text1, QStringLiteral("kindno"));
    auto *kindName = new QLineEdit(p);
    kindName->setObjectName(QStringLiteral("kindname"));
    kindName->setReadOnly(true);
    kindName->setFocusPolicy(Qt::NoFocus);
    place(kindName, 22.5, 26, 20, 1.6);
    ui::setShownField(kindName, u"KIND", u"kindname");
    // Shows the name that belongs to the code in the box, and clears it when the code is blank or
    // the KIND table was not opened. It runs when the box is finished and also after a refresh,
    // because moving to another employee changes the code without anyone finishing the box.
    const auto showKind = [this, kind, kindName] {
        db::Cursor *k = session() ? session()->cursor(u"kind") : nullptr;
        kindName->setText(k && !kind->value().trimmed().isEmpty()
                              ? db::getfldname(*k, kind->value().trimmed(), u"kindno", u"kindname").toString().trimmed()
                              : QString());
    };
    connect(kind->Text1, &QLineEdit::editingFinished, this, showKind);
    connect(this, &StdForms::refreshed, this, showKind);
    m_boxes.check(p, QStringLiteral("福利委員"), QStringLiteral("enjchk"), 22.5, 48, 12);
    m_boxes.box(p, QStringLiteral("福委職務"), QStringLiteral("enjwork"), 22.5, 61, 40);
    spday = m_boxes.box(p, QStringLiteral("目前特未休"), QStringLiteral("spday"), 24.5, 1, 22, 10);
    spday->Text1->installEventFilter(this);
    spdayHours = m_boxes.box(p, QStringLiteral("時數"), QStringLiteral("spdayhours_shown"), 24.5, 24, 16, 4);
    spdayHours->Text1->setReadOnly(true);
    ui::setShownField(spdayHours->Text1, ui::shownText(8));   // spday x 8 to one place, and "H"
    spdaydue = m_boxes.box(p, QStringLiteral("本期應休特休"), QStringLiteral("spdaydue"), 24.5, 41, 24, 12);
    spdaydue->setVisible(get2mark(321, 1) != u"0");
    // Two pairs of boxes share the same two places. With the setting at 1 the read-only pair shows
    // the years and months computed from the dates; otherwise the stored tyear and tmonth are
    // shown. The visibility calls below must stay opposite, or the pairs would lie on top of each
    // other.
    const bool automatic = getmark(289, 1) == u"1";
    tduring = m_boxes.box(p, QStringLiteral("年資天數"), QStringLiteral("tduring_shown"), 26.5, 1, 20);
    tduring->Text1->setReadOnly(true);
    tyear = m_boxes.box(p, QStringLiteral("年        資"), QStringLiteral("tyear"), 26.5, 22, 14);
    tmonth = m_boxes.box(p, QStringLiteral("年 "), QStringLiteral("tmonth"), 26.5, 37, 10, 2);
    seniorityYears = m_boxes.box(p, QStringLiteral("年        資"), QStringLiteral("seniority_years"), 26.5, 22, 14);
    seniorityMonths = m_boxes.box(p, QStringLiteral("年 "), QStringLiteral("seniority_months"), 26.5, 37, 10, 2);
    m_boxes.label(p, QStringLiteral("月"), 26.5, 47.5, 3);
    ui::setShownField(tduring->Text1, ui::shownNumber(5));
    for (ui::GetKey *b : {seniorityYears, seniorityMonths}) {
        ui::setShownField(b->Text1, ui::shownNumber(2));
        b->Text1->setReadOnly(true);
        b->setVisible(automatic);
    }
    tduring->setVisible(automatic);
    tyear->setVisible(!automatic);
    tmonth->setVisible(!automatic);
    m_boxes.box(p, QStringLiteral("累計獎金"), QStringLiteral("bonuspay"), 26.5, 52, 22);
    m_boxes.box(p, QStringLiteral("累計月份"), QStringLiteral("pmonth"), 26.5, 75, 16);
    m_boxes.box(p, QStringLiteral("累計日期"), QStringLiteral("bonusdate"), 24.5, 66, 22);
}

void EmployeeWindow::buildPage3(QWidget *p)
{
    // The grid is made here without data; its source, cell editor and lookups need the session and
    // follow in dataOpened.
    items = new ui::XBrowse(p);
    items->setObjectName(QStringLiteral("items"));
    items->pbrowmark = QStringLiteral("1001");
    place(items, 0.5, 1, 70, 26);
    structureButton = new QPushButton(QStringLiteral("薪資結構"), p);
    structureButton->setObjectName(QStringLiteral("structurebtn"));
    structureButton->setToolTip(QStringLiteral("按此鍵可由薪資結構系統帶入科目資料"));
    place(structureButton, 1, 74, 14, 2.2);
    connect(structureButton, &QPushButton::clicked, this, &EmployeeWindow::structureClicked);
    m_boxes.label(p, QStringLiteral("!注意"), 5, 74, 10);
    m_boxes.label(p, QStringLiteral("加項與減項分別不可超過20項"), 6.5, 74, 30);
}

void EmployeeWindow::buildPage4(QWidget *p)
{
    m_boxes.label(p, QStringLiteral("個人資料"), 0.2, 1, 10);
    m_boxes.box(p, QStringLiteral("身高"), QStringLiteral("tallh"), 1.5, 1, 14, 4);
    m_boxes.label(p, QStringLiteral("公分"), 1.5, 15.5, 4);
    m_boxes.box(p, QStringLiteral("體重"), QStringLiteral("wegt"), 1.5, 21, 14, 4);
    m_boxes.label(p, QStringLiteral("公斤"), 1.5, 35.5, 4);
    m_boxes.options(p, QStringLiteral("血型"), QStringLiteral("bloodtype"),
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("O"), QStringLiteral("AB")}, 1.5, 41, 26);
    m_boxes.label(p, QStringLiteral("國籍資料"), 3.7, 1, 10);
    m_boxes.box(p, QStringLiteral("出 生 地"), QStringLiteral("bornl"), 5, 1, 30);
    m_boxes.box(p, QStringLiteral("國 籍-1"), QStringLiteral("cur1"), 7, 1, 30);
    m_boxes.box(p, QStringLiteral("護 照-1"), QStringLiteral("paspotno1"), 7, 32, 30);
    m_boxes.box(p, QStringLiteral("國 籍-2"), QStringLiteral("cur2"), 9, 1, 30);
    m_boxes.box(p, QStringLiteral("護 照-2"), QStringLiteral("paspotno2"), 9, 32, 30);
    m_boxes.box(p, QStringLiteral("宗 教-1"), QStringLiteral("r1"), 11, 1, 30);
    m_boxes.box(p, QStringLiteral("宗 教-2"), QStringLiteral("r2"), 11, 32, 30);
    m_boxes.label(p, QStringLiteral("兵役資料"), 13.2, 1, 10);
    m_boxes.options(p, QStringLiteral("兵役狀況"), QStringLiteral("atype"),
            {QStringLiteral("役畢"), QStringLiteral("未役"), QStringLiteral("免役")}, 14.5, 1, 24);
    dateBox(p, QStringLiteral("退伍日期"), QStringLiteral("adate"), 14.5, 36, false, false);
    m_boxes.box(p, QStringLiteral("兵役種類"), QStringLiteral("akind"), 14.5, 58, 24);
    m_boxes.label(p, QStringLiteral("專業技能"), 16.7, 1, 10);
    m_boxes.label(p, QStringLiteral("駕駛執照:"), 18, 1, 8);
    m_boxes.check(p, QStringLiteral("機車"), QStringLiteral("drvidbic"), 18, 9, 7);
    m_boxes.check(p, QStringLiteral("汽車"), QStringLiteral("drvidcar"), 18, 16, 7);
    m_boxes.box(p, QStringLiteral("其他"), QStringLiteral("otherdrvid"), 18, 23, 24, 4);
    m_boxes.label(p, QStringLiteral("語言能力:"), 20, 1, 8);
    // Five check boxes stand 7 cells apart, at 9, 16, 23, 30 and 37; the box for other languages
    // then starts at 44.
    int at = 9;
    for (const auto &[caption, field] : {std::pair{"國語", "langche"}, std::pair{"台語", "langtai"},
                                         std::pair{"客語", "langhawa"}, std::pair{"英語", "langeng"},
                                         std::pair{"日語", "langjap"}}) {
        m_boxes.check(p, QString::fromUtf8(caption), QString::fromLatin1(field), 20, at, 7);
        at += 7;
    }
    m_boxes.box(p, QStringLiteral("其他"), QStringLiteral("langoth"), 20, at, 20, 4);
    m_boxes.label(p, QStringLiteral("興趣嗜好:"), 22, 1, 8);
    for (int i = 1; i <= 3; ++i)
        m_boxes.box(p, QString(), QStringLiteral("hobby%1").arg(i), 22, 9 + 21.0 * (i - 1), 20, 0.5);
    m_boxes.label(p, QStringLiteral("工作證資料"), 24.2, 1, 10);
    m_boxes.label(p, QStringLiteral("工作期間"), 25.5, 1, 8);
    dateBox(p, QStringLiteral("起始日期"), QStringLiteral("wkbdate"), 25.5, 9, false, false);
    dateBox(p, QStringLiteral("終止日期"), QStringLiteral("wkedate"), 25.5, 31, false, false);
    m_boxes.box(p, QStringLiteral("核準字號"), QStringLiteral("carrierno"), 25.5, 53, 40);
    RecordBoxes::upperCaseAsTyped(p, {"akind", "otherdrvid", "langoth", "carrierno"});
}

void EmployeeWindow::buildPage8(QWidget *p)
{
    m_boxes.label(p, QStringLiteral("備        註"), 0.5, 1, 8);
    remark = m_boxes.memo(p, QStringLiteral("remark"), 0.5, 9, 96, 6);
    m_boxes.label(p, QStringLiteral("出勤累計"), 7.2, 1, 10);
    const struct {
        const char *caption, *field;
        double top, left;
    } counters[] = {
        {"出勤天數", "workday", 8.5, 1},     {"1類加班(H)", "ot1h", 8.5, 27},    {"2類加班(H)", "ot2h", 8.5, 53},
        {"3類加班(H)", "ot3h", 8.5, 79},     {"假日加班(H)", "ot4h", 10.5, 1},   {"遲       到", "latert", 10.5, 27},
        {"早       退", "earlyt", 10.5, 53}, {"病假天數", "sday", 12.5, 1},      {"事假天數", "eday", 12.5, 27},
        {"喪假天數", "dday", 12.5, 53},      {"公傷假天數", "hday", 12.5, 79},   {"公假天數", "fday", 14.5, 1},
        {"特休假天數", "spdayt", 14.5, 27},  {"婚假天數", "maday", 14.5, 53},    {"產假天數", "pday", 14.5, 79},
        {"", "dother1", 16.5, 27},           {"", "dother2", 18.5, 27},
    };
    // Two captions are kept because showComputed replaces them with the names of the pay items set
    // up for these counters.
    for (const auto &c : counters) {
        ui::GetKey *b = m_boxes.box(p, QString::fromUtf8(c.caption), QString::fromLatin1(c.field), c.top, c.left, 24, 10);
        if (QLatin1StringView(c.field) == QLatin1StringView("latert"))
            lateLabel = b->Label1;
        if (QLatin1StringView(c.field) == QLatin1StringView("earlyt"))
            earlyLabel = b->Label1;
    }
    // The unit stands just right of its box: the two boxes begin at 27 and 53 and are 24 wide, so
    // they end at 51 and 77.
    for (const char *f : {"latert", "earlyt"})
        m_boxes.label(p, QStringLiteral("次"), 10.5, f[0] == 'l' ? 51.1 : 77.1, 1.9);
    // These two stand where dother1 and dother2 have an empty caption. They show the names set for
    // those counters, filled by showComputed and written to the row by prepareSave.
    other1 = m_boxes.box(p, QString(), QStringLiteral("other1_shown"), 16.5, 1, 25, 0.5);
    other2 = m_boxes.box(p, QString(), QStringLiteral("other2_shown"), 18.5, 1, 25, 0.5);
    for (ui::GetKey *b : {other1, other2}) {
        ui::setShownField(b->Text1, ui::shownText(6));   // the setting's caption
        b->Text1->setReadOnly(true);
        b->Text1->setFocusPolicy(Qt::NoFocus);
    }
    recountButton = new QPushButton(QStringLiteral("重新計算"), p);
    recountButton->setObjectName(QStringLiteral("recountbtn"));
    recountButton->setToolTip(QStringLiteral("按此鍵可將[出勤累計]重新計算或歸零"));
    place(recountButton, 16.5, 60, 14, 2.2);
    connect(recountButton, &QPushButton::clicked, this, &EmployeeWindow::recountClicked);
}


void EmployeeWindow::buildGrids()
{
    using C = ui::GridColumn;
    // The string after the columns has one digit per column. The zeros fall on columns the window
    // draws by a delegate: the course name and summary of the training grid, and the last column
    // of the documents.
    employment = m_boxes.grid(pages->page(5), QStringLiteral("sacom_v"),
                      {C{QStringLiteral("line_no"), QStringLiteral("項次")}, C{QStringLiteral("befcom"), QStringLiteral("任職機構名稱")},
                       C{QStringLiteral("befstart"), QStringLiteral("起")}, C{QStringLiteral("befend"), QStringLiteral("訖")},
                       C{QStringLiteral("befdept"), QStringLiteral("任職單位")}, C{QStringLiteral("befposin"), QStringLiteral("職務")},
                       C{QStringLiteral("befpay"), QStringLiteral("待遇")}, C{QStringLiteral("befrem"), QStringLiteral("離職原因")}},
                      QStringLiteral("11111111"));
    family = m_boxes.grid(pages->page(6), QStringLiteral("safam_v"),
                  {C{QStringLiteral("line_no"), QStringLiteral("項次")}, C{QStringLiteral("famp"), QStringLiteral("稱謂")},
                   C{QStringLiteral("famname"), QStringLiteral("姓名")}, C{QStringLiteral("famlive"), QStringLiteral("存/歿")},
                   C{QStringLiteral("fambdate"), QStringLiteral("出生日期")}, C{QStringLiteral("famposn"), QStringLiteral("職業")},
                   C{QStringLiteral("famcom"), QStringLiteral("就職或就學機關")}, C{QStringLiteral("faminsu"), QStringLiteral("眷")},
                   C{QStringLiteral("famidno"), QStringLiteral("身份證號")}, C{QStringLiteral("insubdate"), QStringLiteral("加保日期")},
                   C{QStringLiteral("insuedate"), QStringLiteral("退保日期")}, C{QStringLiteral("famdis"), QStringLiteral("福利扣抵")}},
                  QStringLiteral("111111111111"));
    // setCellEditor counts columns from 1, so 4 is famlive; setItemDelegateForColumn further down
    // counts from 0, as Qt does.
    family->setCellEditor(4, {ui::CellEditor::Kind::Combo, {QStringLiteral("存"), QStringLiteral("歿")}, {}, {}, {}});
    training = m_boxes.grid(pages->page(7), QStringLiteral("satran_v"),
                    {C{QStringLiteral("line_no"), QStringLiteral("項次")}, C{QStringLiteral("tkind"), QStringLiteral("訓練類別")},
                     C{QStringLiteral("trplano"), QStringLiteral("課程編號")}, C{QStringLiteral("planame"), QStringLiteral("課程名稱")},
                     C{QStringLiteral("planote"), QStringLiteral("內容概述")}, C{QStringLiteral("tbegdate"), QStringLiteral("起")},
                     C{QStringLiteral("tenddate"), QStringLiteral("訖")}, C{QStringLiteral("trem"), QStringLiteral("訓練心得")}},
                    QStringLiteral("11100111"));
    documents = m_boxes.grid(pages->page(9), QStringLiteral("sadoc_v"),
                     {C{QStringLiteral("line_no"), QStringLiteral("項次")}, C{QStringLiteral("dockind"), QStringLiteral("資料類別")},
                      C{QStringLiteral("docrem"), QStringLiteral("附件摘要")}, C{QStringLiteral("docpath"), QStringLiteral("附件檔名")},
                      C{QStringLiteral("docview"), QStringLiteral("附件內容")}},
                     QStringLiteral("11110"));
    documents->Grid1->setItemDelegateForColumn(4, new ui::CaptionDelegate(QStringLiteral("瀏灠"), documents));
    documents->setToolTip(QStringLiteral("按滑鼠二下可瀏覽檔案,選擇圖形檔"));
    // Columns from XBrowse count from 1: 4 is the file name and 5 the content column, which the
    // delegate above addressed as 4. The file name can be changed while entry is allowed; the
    // content column opens its window in viewing too, with the current mode as its first argument.
    connect(documents, &ui::XBrowse::cellDoubleClicked, this, [this](int, int column) {
        db::Cursor *c = documents->cursor();
        if (!c || c->eof())
            return;
        if (column == 4 && entryAllowed()) {
            const QString file = pictureChooser()(this);
            if (file.isEmpty())
                return;
            // A file that could not be adopted gives no name, and the line keeps its old one.
            if (const auto name = PictureFolder(run().installation()).adopt(file, 60)) {
                c->setValue(u"docpath", *name);
                documents->refresh();
            }
        } else if (column == 5) {
            const int mode = pcondflag();
            const QString answer = ui::WindowRegistry::instance().openModal(
                QStringLiteral("intdocft"),
                {QString::number(mode), c->text(u"dockind"), c->text(u"docrem"), c->text(u"docpath")}, this);
            // The answer is one fixed-width text: bytes 1 to 20 are the kind, 21 to 60 the
            // summary, each cleared of trailing blanks. It is dropped when the window was
            // cancelled or the record is being viewed.
            if (entryAllowed() && !ui::isNoShow(answer)) {
                c->setValue(u"dockind", cp950::trimRight(cp950::mid(answer, 1, 20)));
                c->setValue(u"docrem", cp950::trimRight(cp950::mid(answer, 21, 40)));
                documents->refresh();
            }
        }
    });
}

// ------------------------------------------------------------------ data

void EmployeeWindow::dataOpened()
{
    db::DataSession &s = *session();
    db::Database &db = s.database();
    // Each code table becomes a cursor of the session under its alias. One that cannot be read is
    // left out, which is why fillCodeLists and the name lookups test for a missing cursor.
    for (const auto &[alias, table, tag] :
         {std::tuple{"bank", "BANK", "bankn"}, std::tuple{"dept", "DEPT", "deptn"}, std::tuple{"witem", "WITEM", "witemn"},
          std::tuple{"jobgrade", "JOBGRADE", "jobgdn"}, std::tuple{"kind", "KIND", "kindn"},
          std::tuple{"trplan", "TRPLAN", ""}, std::tuple{"sales", "SALES", ""}}) {
        if (auto c = db.selectTable(QString::fromLatin1(table), QString::fromLatin1(tag)))
            s.add(std::move(*c), QString::fromLatin1(alias), QString::fromLatin1(table));
    }
    QString error;
    // If the tables cannot be loaded the window stays open, but m_pricer is empty: a code entered
    // in the item grid gets no price, and basePayLeft does nothing.
    m_tables = PricingTables::load(db, &error);
    if (m_tables)
        m_pricer.emplace(*m_tables, PricingSettings::fromRun());
    else
        msgbox(QStringLiteral("W檔案無法開啟:") + error, QStringLiteral("WThe data cannot be opened: ") + error);

    using C = ui::GridColumn;
    items->setSource(&s, QStringLiteral("saitem_v"),
                     {C{QStringLiteral("sitemno"), QStringLiteral("項目代號")}, C{QStringLiteral("itemtype"), QStringLiteral("+／-")},
                      C{QStringLiteral("itemname"), QStringLiteral("項目名稱")}, C{QStringLiteral("payprice"), QStringLiteral("預設金額")}});
    items->setCellEditor(1, {ui::CellEditor::Kind::Key, {}, QStringLiteral("seeksitem"), QStringLiteral("SITEM"),
                             QStringLiteral("sitemno")});
    // Type and name are looked up from the code in column 0 instead of being read from the line.
    // The lambdas go through m_tables at each call, so tables reloaded by pricer() are used
    // without setting the delegates again.
    items->Grid1->setItemDelegateForColumn(1, ui::lookupDelegate(items, 0, [this](const QString &code) {
        return m_tables ? m_tables->itemType(code) : QString();
    }));
    items->Grid1->setItemDelegateForColumn(2, ui::lookupDelegate(items, 0, [this](const QString &code) {
        return m_tables ? m_tables->itemName(code) : QString();
    }));
    // Column 1, counted from 1, is the code cell; entering another cell prices nothing. The amount
    // before is compared with the amount after, so the grid is drawn again when the code brought
    // in a different one and is left alone otherwise.
    connect(items, &ui::XBrowse::cellEntered, this, [this](int, int column) {
        db::Cursor *lines = records()->item(0);
        if (column != 1 || !m_pricer || !lines || !entryAllowed() || lines->eof())
            return;
        const Decimal before = Decimal::fromVariant(lines->value(u"payprice"));
        StandingItemsPage(*lines, *m_pricer).codeCellEntered(pcondflag(), payData());
        if (Decimal::fromVariant(lines->value(u"payprice")) != before)
            items->refresh();
    });
    m_boxes.setGridSources(s);
    // The course's name and summary from TRPLAN.
    const auto course = [this](const char *field) {
        return [this, field](const QString &no) -> QString {
            db::Cursor *t = session() ? session()->cursor(u"trplan") : nullptr;
            if (!t || no.trimmed().isEmpty())
                return {};
            return db::getfldname(*t, no.trimmed(), u"trplano", QString::fromLatin1(field)).toString().trimmed();
        };
    };
    training->Grid1->setItemDelegateForColumn(3, ui::lookupDelegate(training, 2, course("planame")));
    training->Grid1->setItemDelegateForColumn(4, ui::lookupDelegate(training, 2, course("planote")));

    // The lists take their rows from the cursors added above, so this cannot move before that
    // loop.
    fillCodeLists();
    applyRights();
    datadate->setEnabled(get2mark(1, 1) != u"1");
    records()->prepareInTransaction = [this] { return prepareInTransaction(); };
    fpointer1->browse = [this] { browse(); };
    s.select(records()->mainAlias());
}

void EmployeeWindow::fillCodeLists()
{
    // The combo is found by its object name, the field name given when the page was built, so a
    // field renamed there must be renamed here. A missing table leaves a list with a single blank
    // entry.
    const auto fill = [this](const char *field, const char *alias, const char *code, const char *name) {
        auto *combo = findChild<ui::Combo *>(QString::fromLatin1(field));
        if (db::Cursor *c = session()->cursor(QString::fromLatin1(alias))) {
            ui::fillCodeList(*combo, *c, QString::fromLatin1(code), QString::fromLatin1(name));
        } else {
            combo->clear();
            combo->addItem(QString(), QString());
        }
    };
    fill("deptno", "dept", "deptno", "deptname");
    fill("bankno", "bank", "bankno", "bankname");
    fill("jobno", "jobgrade", "jobno", "jobgrade");
    fill("worktype", "witem", "worktype", "workname");
}

// Rights hide the boxes but do not empty them, so payData still reads the amount of a hidden box
// and prices by it. The verification code goes with the right to the insured amounts. Column 4,
// counted from 1, is the amount of a pay item.
void EmployeeWindow::applyRights()
{
    const AmountRights r = AmountRights::forEmployeeFunction();
    salaryb->setVisible(r.basePay);
    laboinsu->setVisible(r.insured);
    healinsu->setVisible(r.insured);
    password->setVisible(r.insured);
    retlabor->setVisible(r.pension);
    items->setColumnVisible(4, StandingItemsPage::amountColumnVisible(r));
}

// Brings the tracked boxes and the verification code in line with the current row. m_loading holds
// back the dependant total while the boxes change one after another.
void EmployeeWindow::loadExtras()
{
    m_loading = true;
    m_boxes.load();
    // The verification code as this station can show it.
    const std::optional<QString> code = shownVerificationCode();
    // A code that cannot be opened leaves the box empty, explained by the placeholder and closed
    // to typing. m_typedCode then stays unset, so no new code is handed to the save.
    password->setValue(code.value_or(QString()));
    password->Text1->setPlaceholderText(code ? QString() : QStringLiteral("(無法讀取)"));
    password->Text1->setReadOnly(!code);
    m_typedCode.reset();
    // The values just loaded count as checked, so finishing their boxes unchanged starts no check.
    m_checkedId = idno->value().trimmed();
    m_checkedCard = incardno->value().trimmed();
    m_loading = false;
}


// Values computed while viewing: shown, never written into the row here.
void EmployeeWindow::showComputed()
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    const bool row = m && !m->eof();
    bool ok = false;
    // The row's dates are the fallback: typed text that does not parse in the current date mode
    // leaves them in force. The days reach the row later, in prepareSave, which computes them
    // again from the stored dates.
    QDate start = row ? m->value(u"startdate").toDate() : QDate();
    QDate left = row ? m->value(u"leftdate").toDate() : QDate();
    // What the clerk typed counts before it is stored.
    if (const QDate typed = datetext::parse(startdate->value().trimmed(), run().dateMode(), &ok); ok)
        start = typed;
    if (const QDate typed = datetext::parse(leftdate->value().trimmed(), run().dateMode(), &ok); ok)
        left = typed;
    const Seniority s = seniority(start, left, run().workDate());
    tduring->setValue(QString::number(s.days));
    seniorityYears->setValue(QString::number(s.years));
    seniorityMonths->setValue(QString::number(s.months));
    // 1.33 days are 10.64 hours and are shown as 10.6H. The days come from the row, not the box,
    // so a change must be stored before this runs, as eventFilter does.
    const Decimal days = num(m, u"spday");
    spdayHours->setValue((days * Decimal(8)).round(1).toString() + QStringLiteral("H"));
    // A blank caption in the settings falls back to 其他1 or 其他2, so prepareSave does not write an
    // empty one.
    const QString n1 = getmark(275, 6).trimmed(), n2 = getmark(281, 6).trimmed();
    other1->setValue(n1.isEmpty() ? QStringLiteral("其他1") : n1);
    other2->setValue(n2.isEmpty() ? QStringLiteral("其他2") : n2);
    // The name of the pay item replaces the plain caption when the setting holds a code and the
    // tables know it. It is cut to 10 CP950 bytes, five Chinese characters, to fit the space of
    // the caption.
    const auto itemLabel = [this](QLabel *l, const QString &code, const QString &plain) {
        const QString name = m_tables && !code.trimmed().isEmpty() ? m_tables->itemName(code) : QString();
        l->setText(name.trimmed().isEmpty() ? plain : cp950::left(name, 10).trimmed());
    };
    itemLabel(lateLabel, getmark(314, 3), QStringLiteral("遲       到"));
    itemLabel(earlyLabel, getmark(317, 3), QStringLiteral("早       退"));
}

void EmployeeWindow::showPhoto()
{
    // When no image can be loaded the empty pixmap clears the photograph of the employee shown
    // before.
    const QImage img = PictureFolder(run().installation()).load(photopath->value());
    photo->setPixmap(img.isNull() ? QPixmap() : QPixmap::fromImage(img));
}

void EmployeeWindow::photoChosen(const QString &file)
{
    if (!entryAllowed())
        return;
    // Row and box change after the file has been adopted, so a failure leaves the old photograph
    // in place. The box must be set before showPhoto, which reads the name from it.
    const auto name = PictureFolder(run().installation()).adopt(file, 30);
    if (!name)
        return;
    if (db::Cursor *m = records()->main(); m && !m->eof())
        m->setValue(u"photopath", *name);
    photopath->setValue(*name);
    showPhoto();
}

// Two results must be kept apart: nullopt is a code this station cannot open, an empty string a
// code that is simply empty. loadExtras closes the box for the first and leaves it open for the
// second.
std::optional<QString> EmployeeWindow::shownVerificationCode() const
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    const QString stored = m && !m->eof() ? m->text(u"password") : QString();
    secrets::SecretStore store = secretStore();
    VerificationCodes codes(store);
    const VerificationCodes::Shown s = codes.reveal(stored);
    if (s.state == VerificationCodes::State::Unavailable)
        return std::nullopt;
    return s.code;
}

// Collects what the pricing rules need from the boxes as they stand, so that an amount just typed
// counts before it is saved. The salary type is the exception: it comes from the row. Blank or
// unreadable amounts count as 0.
PayData EmployeeWindow::payData() const
{
    const db::Cursor *m = records() ? records()->main() : nullptr;
    PayData p;
    p.salesno = fgetkey1->value().trimmed();
    p.salesname = salesname->value().trimmed();
    p.salarytype = int(num(m, u"salarytype").toLongLong());
    const auto boxNumber = [](const ui::GetKey *b) {
        bool ok = false;
        const Decimal d = Decimal::fromString(b->value().trimmed(), &ok);
        return ok ? d : Decimal(0);
    };
    p.salaryb = boxNumber(salaryb);
    p.laboinsu = boxNumber(laboinsu);
    p.healinsu = boxNumber(healinsu);
    p.retlabor = boxNumber(retlabor);
    // These boxes have no member of their own and are found by the field name used when the page
    // was built; a field renamed there must be renamed here too.
    p.allbon = boxNumber(findChild<ui::GetKey *>(QStringLiteral("allbon")));
    p.allpre = findChild<QCheckBox *>(QStringLiteral("allpre"))->isChecked();
    p.oldmk = findChild<QCheckBox *>(QStringLiteral("oldmk"))->isChecked();
    p.kindno = findChild<ui::FGetKey *>(QStringLiteral("kindno"))->value().trimmed();
    p.jobno = findChild<QComboBox *>(QStringLiteral("jobno"))->currentData().toString();
    p.people1 = people1->value().trimmed().toInt();
    p.people2 = people2->value().trimmed().toInt();
    return p;
}

// Loads the set-up tables again before a structure is brought in. On a failed read the message is
// shown, and the pricer of the last good load, if there is one, is returned and goes on being
// used.
std::optional<StandingItemPricer> &EmployeeWindow::pricer()
{
    // The set-up tables as they stand now.
    QString error;
    if (auto t = PricingTables::load(records()->database(), &error)) {
        // The pricer was made from *m_tables, so it is dropped before that object is replaced and
        // then made anew from the new tables.
        m_pricer.reset();
        m_tables = std::move(t);
        m_pricer.emplace(*m_tables, PricingSettings::fromRun());
    } else {
        ui::reportReadFailure(error);
    }
    return m_pricer;
}

// ------------------------------------------------------------------ actions

void EmployeeWindow::basePayLeft()
{
    if (!entryAllowed() || !m_tables)
        return;
    // Stored first, because load() below fills the boxes from the row and would otherwise undo
    // what was just typed. The amounts derived from the insurance grades go into the row where
    // they differ from it.
    binder()->store();
    const InsuredAmounts a = deriveInsured(m_tables->grades(), payData());
    db::Cursor *m = records()->main();
    if (!m || m->eof())
        return;
    for (const auto &[field, value] : {std::pair{u"laboinsu", a.laboinsu}, std::pair{u"healinsu", a.healinsu},
                                       std::pair{u"retlabor", a.retlabor}})
        if (Decimal::fromVariant(m->value(field)) != value)
            m->setValue(field, QVariant::fromValue(value));
    binder()->load();
    // The focus passes over the two insured amounts, which have just been filled.
    retlabor->Text1->setFocus();
}

void EmployeeWindow::structureClicked()
{
    if (!entryAllowed() || !records()->item(0))
        return;
    binder()->store();
    m_boxes.store();
    if (!pricer())
        return;
    StandingItemsPage page(*records()->item(0), *m_pricer);
    // The chooser is passed as a callback, so the item page opens it when it wants the structure
    // number. Cancelling and a blank answer both come back as nullopt.
    page.structureButton(pcondflag(), payData(), [this]() -> std::optional<QString> {
        const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("getstur"), {}, structureButton);
        if (ui::isNoShow(answer) || answer.trimmed().isEmpty())
            return std::nullopt;
        return answer;
    }, boxNotes());
    items->refresh();
    items->Grid1->setFocus();
    // Column 3, counted from 0, is the amount: the clerk lands on the price of the first line.
    if (items->model()->rowCount() > 0)
        items->Grid1->setCurrentIndex(items->model()->index(0, 3));
}

void EmployeeWindow::recountClicked()
{
    if (!entryAllowed())
        return;
    const QString answer = ui::WindowRegistry::instance().openModal(QStringLiteral("getsawk"), {}, recountButton);
    const auto choice = attendance::readGetsawk(answer, run().dateMode());
    // Without a choice in the answer the counters stay as they are.
    if (!choice)
        return;
    db::Cursor *m = records()->main();
    if (!m || m->eof())
        return;
    std::optional<attendance::DayLineSums> sums;
    // Option 2 adds up the day lines of the period for this employee alone, so the number is given
    // as both ends of the range. The read comes before the counters are touched: on a failure they
    // keep their values.
    if (choice->option == 2) {
        QString error;
        const QString no = fgetkey1->value().trimmed();
        sums = attendance::DayLineSums::read(records()->database(), no, no, choice->from, choice->to, &error, {}, false);
        if (!sums) {
            ui::reportReadFailure(error);
            return;
        }
    }
    const attendance::DayLineSums::Employee *e = nullptr;
    if (sums)
        for (const attendance::DayLineSums::Employee &one : sums->employees())
            if (one.salesno.trimmed() == fgetkey1->value().trimmed())
                e = &one;
    for (const attendance::Counter &c : attendance::rebuiltCounters()) {
        // Zero is the start value, and it stands when option 2 was not chosen, when the sums hold
        // no entry for the employee, or when they have no field for this counter. The result is
        // set in the row of the view.
        Decimal v(0);
        if (e) {
            const int i = sums->fieldIndex(QString(c.line));
            if (i >= 0)
                v = e->sums[size_t(i)];
        }
        m->setValue(QString(c.counter), QVariant::fromValue(v));
    }
    refresh();
    findChild<ui::GetKey *>(QStringLiteral("workday"))->Text1->setFocus();
}

void EmployeeWindow::talentClicked()
{
    if (!entryAllowed())
        return;
    const QString number = ui::WindowRegistry::instance().openModal(QStringLiteral("getint"), {}, talentButton);
    if (number.trimmed().isEmpty() || ui::isNoShow(number))
        return;
    binder()->store();
    m_boxes.store();
    // The question comes up when applicantCopyAsks, looking at the employment lines, calls for it.
    // An answer other than Yes ends the action with the typed values stored and nothing copied.
    if (applicantCopyAsks(*records()->item(1))
        && askKeepFirst(QStringLiteral("Y此員工已有資料,是否抓入新資料"), QStringLiteral("YThe employee has data, take the new data")) != button::Yes)
        return;
    QString error;
    // The targets go in a fixed order: the main row, then employment, family, training and
    // documents. item(0), the pay items, is not passed, so the copy leaves those lines as they
    // were.
    if (!copyApplicant(records()->database(), number,
                       {records()->main(), records()->item(1), records()->item(2), records()->item(3), records()->item(4)},
                       &error)) {
        ui::reportReadFailure(error);
        return;
    }
    refresh();
    for (ui::XBrowse *g : {employment, family, training, documents})
        g->refresh();
    salesname->Text1->setFocus();
}


// ------------------------------------------------------------------ window steps

void EmployeeWindow::initWindowSet(const OpenArgs &args)
{
    // The rights are applied again after the base step, as well as in dataOpened.
    StdForms::initWindowSet(args);
    applyRights();
}

// Serial numbers need a usable length before a new employee is begun.
bool EmployeeWindow::mayAdd() { return checkNumberingLength(NumberingSettings::fromRun()); }

void EmployeeWindow::afterAdd()
{
    db::Cursor *m = records()->main();
    // A new employee starts with salary type 1, written to the row before loadExtras below fills
    // the boxes from it.
    m->setValue(u"salarytype", QVariant::fromValue(Decimal(1)));
    const NumberingSettings n = NumberingSettings::fromRun();
    // Under serial numbering the number shown is a preview: the real one is drawn by
    // prepareEmployeeSave inside the transaction and may differ if another station saved first.
    // The key box is closed and the focus starts at the name. With typed numbers the box stays
    // open for the clerk.
    if (n.serial) {
        const QString shown = previewNumber(records()->database(), n).value_or(QString());
        m->setValue(u"salesno", shown);
        fgetkey1->setValue(shown);   // before the key box loses the focus
        fgetkey1->setEnabled(false);
        salesname->Text1->setFocus();
    }
    address1Button->setEnabled(true);
    address2Button->setEnabled(true);
    loadExtras();
}

// Refuses nothing itself: it writes the tracked boxes into the row and closes the address buttons.
// The checks that can stop a save come in prepareInTransaction.
bool EmployeeWindow::checkSave()
{
    m_boxes.store();
    address1Button->setEnabled(false);
    address2Button->setEnabled(false);
    return true;
}

// Before the transaction: what the boxes show goes into the row.
void EmployeeWindow::prepareSave()
{
    db::Cursor *m = records()->main();
    bool ok = false;
    const QDate shown = datetext::parse(datadate->value().trimmed(), run().dateMode(), &ok);
    // The date is kept aside as shown on the screen; text that does not parse falls back to the
    // row's date. If the result is no valid date, prepareEmployeeSave puts the work date in its
    // place.
    m_shownDate = ok ? shown : m->value(u"datadate").toDate();
    // The values shown while viewing are written with the save.
    const Seniority s = seniority(m->value(u"startdate").toDate(), m->value(u"leftdate").toDate(), run().workDate());
    // Written when it differs, so an employee whose days have not changed gets no change from it.
    if (Decimal::fromVariant(m->value(u"tduring")) != Decimal(s.days))
        m->setValue(u"tduring", QVariant::fromValue(Decimal(s.days)));
    for (const auto &[field, box] : {std::pair{u"other1", other1}, std::pair{u"other2", other2}})
        if (m->text(field).trimmed() != box->value().trimmed())
            m->setValue(field, box->value().trimmed());
    // The verification code: sealed; one this station cannot open is kept.
    secrets::SecretStore store = secretStore();
    // The codes object is built on the store, so the store is declared first and outlives it. With
    // no result, or the same sealed text, the field is not written.
    VerificationCodes codes(store);
    const QString stored = m->text(u"password");
    if (const std::optional<QString> v = codes.forSave(stored, m_typedCode); v && *v != stored)
        m->setValue(u"password", *v);
}

// Inside the save's transaction, before anything is written.
bool EmployeeWindow::prepareInTransaction()
{
    // Gathers the row into a SaveInput, lets prepareEmployeeSave check it and settle number and
    // dates, then writes the plan back into the row and its lines. The plan must be complete
    // before the first line is stamped, since serial numbering fixes the number there.
    db::Cursor *m = records()->main();
    SaveInput in;
    in.adding = pcondflag() == 1;
    in.numbering = NumberingSettings::fromRun();
    in.salesno = m->text(u"salesno").trimmed();
    in.datadate = m_shownDate;
    in.incardno = m->text(u"incardno").trimmed();
    in.people1 = int(Decimal::fromVariant(m->value(u"people1")).toLongLong());
    in.people2 = int(Decimal::fromVariant(m->value(u"people2")).toLongLong());
    in.dataDateToday = get2mark(1, 1);
    // The work date replaces the default of SaveInput, the calendar date of the machine, so a
    // session working on another day dates its records by that day.
    in.today = run().workDate();
    const std::optional<SavePlan> plan = prepareEmployeeSave(records()->database(), in);
    // On a refusal neither the row nor its lines have been changed here, and the clerk's entries
    // stay for another try.
    if (!plan)
        return false;
    if (m->text(u"salesno").trimmed() != plan->salesno)
        m->setValue(u"salesno", plan->salesno);
    if (m->value(u"datadate").toDate() != plan->recordDate)
        m->setValue(u"datadate", plan->recordDate);
    if (Decimal::fromVariant(m->value(u"fam")) != Decimal(plan->fam))
        m->setValue(u"fam", QVariant::fromValue(Decimal(plan->fam)));
    // Parallel to the line views in employeeSpec: kinds[3] is the training rule for satran_v.
    const Satellite kinds[] = {Satellite::Items, Satellite::Employment, Satellite::Family, Satellite::Training,
                               Satellite::Documents};
    for (int i = 0; i < 5; ++i)
        if (db::Cursor *lines = records()->item(i)) {
            // Empty lines go first, so that they are not given a number and a date. The lines take
            // lineDate, which can differ from the date of the record itself.
            dropEmptyLines(*lines, kinds[i]);
            stampLines(*lines, plan->salesno, plan->lineDate);
        }
    // The key box shows the final number, which under serial numbering may not be the one
    // previewed.
    fgetkey1->setValue(plan->salesno);
    return true;
}

void EmployeeWindow::moveTo(const QString &number)
{
    // A cancelled or blank answer leaves the window on its employee, so query() can hand over what
    // the picker left without testing it.
    if (ui::isNoShow(number) || number.trimmed().isEmpty())
        return;
    // The main view is read again before the search, so an employee saved after it was last read
    // can be found. The line views follow once the key has moved, because they hold the lines of
    // the current employee.
    if (records()->requeryMain())
        records()->findKey(number.trimmed());
    records()->requeryItems();
    session()->select(records()->mainAlias());
    refresh();
}

void EmployeeWindow::query()
{
    session()->select(records()->mainAlias());
    // Ten blanks beforehand, so that a window closed without writing the variable cannot leave an
    // earlier choice in it; moveTo takes blanks as no choice.
    run().setPublic(kResult, QString(10, u' '));
    ui::WindowRegistry::instance().openModal(QStringLiteral("salesfmt"), {}, cmdmenu1);
    moveTo(run().value(kResult).toString());
}

void EmployeeWindow::print()
{
    // The number goes to the print window both in a public variable and as its argument.
    // Afterwards the main view is selected again, whatever the print window selected.
    run().setPublic(QStringLiteral("cInitsalesno"), fgetkey1->value());
    ui::WindowRegistry::instance().openModal(QStringLiteral("psalfmt"), {fgetkey1->value()}, cmdmenu1);
    session()->select(records()->mainAlias());
    refresh();
}

void EmployeeWindow::browse()
{
    // Transferred employees are left out of this list; the search of findEmployees does not look
    // at leftmark and still finds them.
    const auto picked = ui::browsePick(*records(), employeeBrowseRows(records()->database(), true),
                                       QStringLiteral("looksalesbrs"), kResult, fpointer1);
    if (!picked)
        return;
    moveTo(*picked);
    refresh();
}

bool EmployeeWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Sees the events of the boxes and the photograph on which the filter was installed. Answering
    // true ends the event here, so the press does not reach the box; what is not handled goes on
    // to the base class.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        if (watched == idno->Text1 || watched == idmark->Text1) {
            ui::WindowRegistry::instance().openModal(watched == idno->Text1 ? QStringLiteral("salidno")
                                                                             : QStringLiteral("salidmk"),
                                                     {}, this);
            return true;
        }
        if (watched == spday->Text1) {
            const QString days = ui::WindowRegistry::instance().openModal(QStringLiteral("gethour2"), {}, this);
            bool ok = false;
            const Decimal d = Decimal::fromString(days.trimmed(), &ok);
            // An answer that is no number, or the value -999, is not taken over, nor is one given
            // while viewing. Storing before showComputed matters, because the hours are computed
            // from the row.
            if (ok && d != Decimal(-999) && entryAllowed()) {
                spday->setValue(d.toString());
                binder()->store();
                showComputed();
            }
            spday->Text1->setFocus();
            // end(false) puts the caret behind the text without selecting it.
            spday->Text1->end(false);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonDblClick && watched == photo) {
        ui::WindowRegistry::instance().openModal(QStringLiteral("getphoto"), {}, this);
        refresh();
        return true;
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

} // namespace qevra::personnel
