/*
 * Runs the talent record window over intview_v and its four line tables, and registers the number
 * prompt getint and the picker seekint. talentSpec sets up the base window, the constructor builds
 * eight pages through m_boxes, and dataOpened ties the grids and the department list to the
 * session. Every refreshed signal reloads the boxes and the picture. For a save, checkSave stores
 * the boxes and prepareSave passes number and date to the lines. query, print and browse share the
 * run variable cTradeno with the windows they open.
 */
#include "talent/intviewwindow.h"

#include "talent/browsers.h"
#include "talent/querylist.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "personnel/codewindows.h"
#include "personnel/datebutton.h"
#include "personnel/photo.h"
#include "personnel/queryboxes.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "talent/talentrules.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/getimage.h"
#include "ui/keylookup.h"
#include "ui/lookupbox.h"
#include "ui/pathbox.h"
#include "ui/selectionwindow.h"
#include "ui/textdelegate.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QLabel>
#include <QPushButton>

namespace qevra::talent {

namespace {

const QString kResult = QStringLiteral("cTradeno");

const QStringList &educationLevels()
{
    static const QStringList levels{QStringLiteral("國小以下"), QStringLiteral("國小"), QStringLiteral("國中"),
                                    QStringLiteral("高中"),     QStringLiteral("專科"), QStringLiteral("大學"),
                                    QStringLiteral("碩士"),     QStringLiteral("博士"), QStringLiteral("其他")};
    return levels;
}

ui::MaintenanceSpec talentSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("intview");
    s.titleZh = QStringLiteral("人才基本資料建立系統");
    s.width = 112;
    s.height = 38;
    s.records.ptablename = QStringLiteral("intview_v");
    s.records.pmainfield = QStringLiteral("tradeno");
    // The positions matter: the attachment methods take intdoc_v as item(3) and prepareSave walks
    // items 0 to 3, so a table moved or added here means changes there.
    s.records.pitemtable[0] = QStringLiteral("intcom_v");
    s.records.pitemtable[1] = QStringLiteral("intfam_v");
    s.records.pitemtable[2] = QStringLiteral("intran_v");
    s.records.pitemtable[3] = QStringLiteral("intdoc_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("人才編號:");
    s.keyPicker = QStringLiteral("seekint");
    s.keyTable = QStringLiteral("INTVIEW");
    s.keyOrder = QStringLiteral("intviewn");
    s.counter.field = QStringLiteral("intvseqno");
    // The prefix is read once, when the window is built, whereas the two functions below read
    // their mark afresh at each call.
    s.counter.prefix = getmark(267, 1).trimmed();
    // Mark 268 decides between two exclusive ways of numbering: "0" makes gapless true and typed
    // false, and any other content, a blank included, does the reverse. checkSave tests the same
    // mark, so the three places must agree.
    s.counter.gapless = [] { return getmark(268, 1) == u"0"; };
    s.counter.typed = [] { return getmark(268, 1) != u"0"; };
    // A serial number a typed talent already holds is passed over.
    s.counter.floorTable = QStringLiteral("INTVIEW");
    s.counter.floorField = QStringLiteral("tradeno");
    return s;
}

} // namespace

TalentWindow::TalentWindow(QWidget *parent) : MaintenanceWindow(talentSpec(), parent)
{
    fgetkey1->Text1->setMaxLength(10);
    personnel::RecordBoxes::upperCaseAsTyped(fgetkey1->Text1);
    salesname = addField(QStringLiteral("姓名:"), QStringLiteral("salesname"), 5, 32, 30);
    salesname->setObjectName(QStringLiteral("salesname"));
    datadate = addField(QStringLiteral("建檔日期:"), QStringLiteral("datadate"), 5, 63, 22);
    datadate->setObjectName(QStringLiteral("datadate"));
    datadate->props().penablecalendar = true;
    fillTodayOnEntry(datadate);
    personnel::addPageCalendarButton(*this, this, datadate, 5, 85.5);

    // Pages count from 1. buildGrids fills 3, 4, 5 and 8, page 7 holds just the memo, and the
    // builders below all need this pointer set first.
    pages = m_boxes.pages(QStringLiteral("stdpage1"),
                          {QStringLiteral("基本資料"), QStringLiteral("詳細資料"), QStringLiteral("工作經歷"),
                           QStringLiteral("家庭背景"), QStringLiteral("教育訓練"), QStringLiteral("希望待遇"),
                           QStringLiteral("備註說明"), QStringLiteral("附件")});
    buildPage1(pages->page(1));
    buildPage2(pages->page(2));
    buildPage6(pages->page(6));
    remark = m_boxes.memo(pages->page(7), QStringLiteral("remark"), 0.5, 1, 106, 26);
    buildGrids();
    connect(pages, &QTabWidget::currentChanged, this, [this](int) { refresh(); });
    connect(this, &StdForms::refreshed, this, [this] {
        loadExtras();
        showPhoto();
    });
    // Again after the picture panel's own redraw, which knows no jpg folder.
    connect(this, &StdForms::refreshed, this, &TalentWindow::showPhoto, Qt::QueuedConnection);
    // Modes 1 and 3 open the boxes and the picture button for entry. Any other mode closes them
    // and locks the address buttons as well.
    connect(this, &StdForms::modeChanged, this, [this](int mode) {
        const bool entry = mode == 1 || mode == 3;
        m_boxes.setEntry(entry);
        photo->Scmdbtn1->setEnabled(entry);
        if (!entry)
            setButtons(false);
    });
    // Has to follow buildPage1, which creates the two address buttons; they stay locked until
    // afterAdd frees them.
    setButtons(false);
    pfocus_f(1) = QStringLiteral("fgetkey1");
}

TalentWindow::~TalentWindow() = default;

// ------------------------------------------------------------------ building

ui::GetKey *TalentWindow::dateBox(QWidget *page, const QString &caption, const QString &field, double top,
                                  double left, bool todayOnEntry)
{
    // The box is 22 wide and its calendar button starts 0.2 beyond it: the birth date at 26 has
    // its button at 48.2.
    ui::GetKey *b = m_boxes.box(page, caption, field, top, left, 22, 9);
    b->props().penablecalendar = true;
    if (todayOnEntry)
        fillTodayOnEntry(b);
    personnel::addPageCalendarButton(*this, page, b, top, left + 22.2);
    return b;
}

void TalentWindow::buildPage1(QWidget *p)
{
    dateBox(p, QStringLiteral("應徵日期"), QStringLiteral("intervdate"), 0.5, 1, true);
    dateBox(p, QStringLiteral("出生日期"), QStringLiteral("birthdate"), 0.5, 26, false);
    ui::GetKey *id = m_boxes.box(p, QStringLiteral("身份證號"), QStringLiteral("idno"), 0.5, 52, 24);
    personnel::RecordBoxes::upperCaseAsTyped(id->Text1);
    m_boxes.options(p, QStringLiteral("性    別"), QStringLiteral("sex"), {QStringLiteral("男"), QStringLiteral("女")}, 2.5, 1, 16);
    m_boxes.list(p, QStringLiteral("學    歷"), QStringLiteral("edu"), 2.5, 26, 24, educationLevels(), true);
    m_boxes.box(p, QString(), QStringLiteral("schoolname"), 2.5, 51, 30, 0.5);
    // The first box is 8 wider because it carries the caption. It spans 1 to 32, the second starts
    // at 1 + 24 + 7 = 32 and the third at 1 + 48 + 7 = 56.
    for (int i = 1; i <= 3; ++i)
        m_boxes.box(p, i == 1 ? QStringLiteral("專        長") : QString(), QStringLiteral("spec%1").arg(i), 4.5,
            i == 1 ? 1 : 1 + 24.0 * (i - 1) + 7, i == 1 ? 31 : 23, i == 1 ? 9 : 0.5);
    m_boxes.box(p, QStringLiteral("戶藉地址"), QStringLiteral("add1"), 6.5, 1, 66);
    m_boxes.box(p, QStringLiteral("通訊地址"), QStringLiteral("add2"), 8.5, 1, 66);
    // The address keeps its first 60 bytes.
    const auto join = [](const QString &shown, const QString &added) {
        // Trailing blanks go first so that the added text follows the address directly. The cut
        // comes after the joining: 50 bytes shown plus 14 added lose the last 4 of the addition. A
        // Chinese character counts as two bytes.
        return cp950::left(cp950::trimRight(shown) + added, 60);
    };
    address1Button = m_boxes.addressButton(p, QStringLiteral("add1"), 6.5, join);
    address2Button = m_boxes.addressButton(p, QStringLiteral("add2"), 8.5, join);
    m_boxes.box(p, QStringLiteral("E-mail"), QStringLiteral("email"), 10.5, 1, 48);
    m_boxes.box(p, QStringLiteral("聯 絡 人"), QStringLiteral("attention"), 12.5, 1, 30);
    m_boxes.box(p, QStringLiteral("關        係"), QStringLiteral("relatn"), 12.5, 32, 20);
    m_boxes.box(p, QStringLiteral("聯絡人電話"), QStringLiteral("tel_att"), 12.5, 53, 30, 10);
    m_boxes.box(p, QStringLiteral("電  話"), QStringLiteral("tel"), 14.5, 1, 30);
    m_boxes.box(p, QStringLiteral("傳        真"), QStringLiteral("fax"), 14.5, 32, 30);
    m_boxes.box(p, QStringLiteral("行動電話"), QStringLiteral("mobtel"), 16.5, 1, 30);
    m_boxes.box(p, QStringLiteral("B.B.CALL"), QStringLiteral("bbcall"), 16.5, 32, 30);
    m_boxes.box(p, QStringLiteral("應徵職務"), QStringLiteral("posin"), 18.5, 1, 30);
    ui::Combo *dept = m_boxes.list(p, QStringLiteral("應徵單位"), QStringLiteral("deptno"), 20.5, 1, 30);
    // Lets eventFilter see the list lose focus, which is when departmentLeft updates the name
    // beside it.
    dept->installEventFilter(this);
    // Starts empty and has two sources: loadExtras shows the name held in the record,
    // departmentLeft the name of a department just picked.
    m_deptName = m_boxes.label(p, QString(), 20.5, 32, 30);
    m_deptName->setObjectName(QStringLiteral("deptname"));
    photo = new ui::GetImage(p);
    photo->setObjectName(QStringLiteral("photo"));
    photo->setKeepProportion(true);
    place(photo, 0.5, 84, 22, 20);
    binder()->bind(photo->Getkey1->Text1, QStringLiteral("photopath"));
    // The same 30 bytes are passed to choosePicture in photoClicked; the two must change together.
    ui::makePathBox(photo->Getkey1->Text1, {30, PathUnit::Cp950Bytes});   // the field's width
    // The picker of this window keeps names under jpg short and refuses long paths.
    disconnect(photo->Scmdbtn1, &QPushButton::clicked, nullptr, nullptr);
    // Must come after the disconnect, which drops every receiver of this button's click and would
    // take this one with it.
    connect(photo->Scmdbtn1, &QPushButton::clicked, this, &TalentWindow::photoClicked);
}

void TalentWindow::buildPage2(QWidget *p)
{
    m_boxes.label(p, QStringLiteral("個人資料"), 0.5, 1, 10);
    m_boxes.check(p, QStringLiteral("已婚"), QStringLiteral("marr"), 2, 1, 8);
    m_boxes.box(p, QStringLiteral("身高"), QStringLiteral("tallh"), 2, 10, 16, 5);
    m_boxes.label(p, QStringLiteral("公分"), 2, 26.5, 4);
    m_boxes.box(p, QStringLiteral("體重"), QStringLiteral("wegt"), 2, 31, 16, 5);
    m_boxes.label(p, QStringLiteral("公斤"), 2, 47.5, 4);
    m_boxes.options(p, QStringLiteral("血型"), QStringLiteral("bloodtype"),
            {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("O"), QStringLiteral("AB")}, 2, 53, 24);
    m_boxes.label(p, QStringLiteral("國籍資料"), 4, 1, 10);
    m_boxes.box(p, QStringLiteral("出 生 地"), QStringLiteral("bornl"), 5.5, 1, 30);
    m_boxes.box(p, QStringLiteral("國 籍-1"), QStringLiteral("cur1"), 7.5, 1, 40);
    m_boxes.box(p, QStringLiteral("護 照-1"), QStringLiteral("paspotno1"), 7.5, 42, 30);
    m_boxes.box(p, QStringLiteral("國 籍-2"), QStringLiteral("cur2"), 9.5, 1, 40);
    m_boxes.box(p, QStringLiteral("護 照-2"), QStringLiteral("paspotno2"), 9.5, 42, 30);
    m_boxes.box(p, QStringLiteral("宗 教-1"), QStringLiteral("r1"), 11.5, 1, 30);
    m_boxes.box(p, QStringLiteral("宗 教-2"), QStringLiteral("r2"), 11.5, 42, 30);
    m_boxes.label(p, QStringLiteral("兵役資料"), 13.5, 1, 10);
    m_boxes.options(p, QStringLiteral("兵役狀況"), QStringLiteral("atype"),
            {QStringLiteral("役畢"), QStringLiteral("未役"), QStringLiteral("免役")}, 15, 1, 24);
    dateBox(p, QStringLiteral("退伍日期"), QStringLiteral("adate"), 15, 36, false);
    m_boxes.box(p, QStringLiteral("兵役種類"), QStringLiteral("akind"), 15, 61, 22);
    m_boxes.label(p, QStringLiteral("專業技能"), 17, 1, 10);
    m_boxes.label(p, QStringLiteral("駕駛執照:"), 18.5, 1, 9);
    m_boxes.check(p, QStringLiteral("機車"), QStringLiteral("drvidbic"), 18.5, 10, 8);
    m_boxes.check(p, QStringLiteral("汽車"), QStringLiteral("drvidcar"), 18.5, 18, 8);
    m_boxes.box(p, QStringLiteral("其他"), QStringLiteral("otherdrvid"), 18.5, 27, 30, 5);
    m_boxes.label(p, QStringLiteral("語言能力:"), 20.5, 1, 9);
    // Pairs of caption and field name. The captions are Chinese and need fromUtf8; the field names
    // are plain ASCII.
    const char *langs[][2] = {{"國語", "langche"}, {"台語", "langtai"}, {"客語", "langhawa"}, {"英語", "langeng"},
                              {"日語", "langjap"}};
    // The five boxes start at 10, 18, 26, 34 and 42, so the last ends at 50, just before the free
    // text box at 51.
    for (int i = 0; i < 5; ++i)
        m_boxes.check(p, QString::fromUtf8(langs[i][0]), QString::fromLatin1(langs[i][1]), 20.5, 10 + 8.0 * i, 8);
    m_boxes.box(p, QStringLiteral("其他"), QStringLiteral("langoth"), 20.5, 51, 22, 5);
    m_boxes.label(p, QStringLiteral("興趣嗜好:"), 22.5, 1, 9);
    for (int i = 1; i <= 3; ++i)
        m_boxes.box(p, QString(), QStringLiteral("hobby%1").arg(i), 22.5, 10 + 24.0 * (i - 1), 23, 0.5);
    personnel::RecordBoxes::upperCaseAsTyped(p, {"akind", "otherdrvid", "langoth"});
}

void TalentWindow::buildPage6(QWidget *p)
{
    const QStringList payKinds{QStringLiteral("依公司標準"), QStringLiteral("月薪"), QStringLiteral("年薪")};
    m_boxes.options(p, QStringLiteral("希望待遇:"), QStringLiteral("hpaytype"), payKinds, 0.5, 1, 36);
    m_boxes.box(p, QStringLiteral("薪  資"), QStringLiteral("hpay"), 0.5, 48, 22, 6);
    m_boxes.options(p, QStringLiteral("最低待遇:"), QStringLiteral("lpaytype"), payKinds, 2.5, 1, 36);
    m_boxes.box(p, QStringLiteral("薪  資"), QStringLiteral("lowpay"), 2.5, 48, 22, 6);
    dateBox(p, QStringLiteral("可上班日期"), QStringLiteral("workdate"), 4.5, 1, true);
    m_boxes.label(p, QStringLiteral("(或通知後"), 4.5, 26.5, 8);
    m_boxes.box(p, QString(), QStringLiteral("wkdur"), 4.5, 34.5, 14, 0.5);
    m_boxes.label(p, QStringLiteral("內可來報到)"), 4.5, 49.5, 10);
    // Three lines at 6.5, 8.5 and 10.5. Only the first has a caption, but all keep the caption
    // width of 9 so that the entry parts line up.
    for (int i = 1; i <= 3; ++i)
        m_boxes.box(p, i == 1 ? QStringLiteral("其他要求:") : QString(), QStringLiteral("oask%1").arg(i), 6.5 + 2.0 * (i - 1), 1,
            76, 9);
    m_boxes.options(p, QStringLiteral("目前狀況:"), QStringLiteral("usetype"),
            {QStringLiteral("錄用"), QStringLiteral("備用"), QStringLiteral("不用")}, 13, 1, 30);
    dateBox(p, QStringLiteral("狀況生效日"), QStringLiteral("usedate"), 13, 42, true);
}

void TalentWindow::buildGrids()
{
    using C = ui::GridColumn;
    const auto c = [](const char *f, const char *caption) { return C{QString::fromLatin1(f), QString::fromUtf8(caption)}; };
    // The digit string has one place for each column, eight here, so a column added to a grid
    // needs its digit too.
    employment = m_boxes.grid(pages->page(3), QStringLiteral("intcom_v"),
                      {c("line_no", "項次"), c("befcom", "任職機構名稱"), c("befstart", "起"), c("befend", "訖"),
                       c("befdept", "任職單位"), c("befposin", "職務"), c("befpay", "待遇"), c("befrem", "離職原因")},
                      QStringLiteral("11111111"));
    family = m_boxes.grid(pages->page(4), QStringLiteral("intfam_v"),
                  {c("line_no", "項次"), c("famp", "稱謂"), c("famname", "姓名"), c("famlive", "存/歿"),
                   c("fambdate", "出生日期"), c("famposn", "職業"), c("famcom", "就職或就學機關")},
                  QStringLiteral("1111111"));
    // Grid columns count from 1 in XBrowse, so 4 is famlive, the fourth entry in the list above.
    family->setCellEditor(4, {ui::CellEditor::Kind::Combo, {QStringLiteral("存"), QStringLiteral("歿")}, {}, {}, {}, {}});
    training = m_boxes.grid(pages->page(5), QStringLiteral("intran_v"),
                    {c("line_no", "項次"), c("tkind", "訓練類別"), c("tbegdate", "起"), c("tenddate", "訖"),
                     c("trem", "訓練心得")},
                    QStringLiteral("11111"));
    documents = m_boxes.grid(pages->page(8), QStringLiteral("intdoc_v"),
                     {c("line_no", "項次"), c("dockind", "資料類別"), c("docrem", "附件摘要"), c("docpath", "附件檔名"),
                      c("docview", "附件內容")},
                     QStringLiteral("11110"));
    // Qt counts columns from 0, so this 4 is docview, the fifth column. In the two handlers below,
    // which count from 1, 4 means docpath and 5 means docview.
    documents->Grid1->setItemDelegateForColumn(4, new ui::CaptionDelegate(QStringLiteral("瀏灠"), documents));
    // The hint belongs to the file name column alone; entering any other cell clears it.
    connect(documents, &ui::XBrowse::cellEntered, this, [this](int, int column) {
        documents->Grid1->setToolTip(column == 4 ? QStringLiteral("按滑鼠二下可瀏覽檔案,選擇圖形檔") : QString());
    });
    // The row also counts from 1, which is why both methods go to line - 1 in the cursor.
    connect(documents, &ui::XBrowse::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 4)
            attachmentChosen(row);
        else if (column == 5)
            attachmentViewed(row);
    });
}

// ------------------------------------------------------------------ data

void TalentWindow::dataOpened()
{
    db::DataSession &s = *session();
    // If DEPT cannot be opened the window still works: the cursor lookup below yields null and the
    // list holds just its blank entry.
    if (auto d = s.database().selectTable(u"DEPT", u"deptn"))
        s.add(std::move(*d), QStringLiteral("dept"), QStringLiteral("DEPT"));
    m_boxes.setGridSources(s);
    auto *dept = findChild<ui::Combo *>(QStringLiteral("deptno"));
    // Emptied first so that running this again does not double the entries. The blank entry added
    // next lets a talent have no department.
    dept->clear();
    dept->addItem(QString(), QString());
    // Each entry shows number and name but carries the trimmed number alone as its data, and
    // departmentLeft looks up by that data.
    if (db::Cursor *c = s.cursor(u"dept")) {
        for (c->first(); !c->eof(); c->skip())
            dept->addItem(c->text(u"deptno").trimmed() + QStringLiteral("  ") + c->text(u"deptname").trimmed(),
                          c->text(u"deptno").trimmed());
        // The loop leaves the cursor past its last row; this puts it back on a row.
        c->first();
    }
    fpointer1->browse = [this] { browse(); };
    // Makes the main view the selected one again after the work on DEPT.
    s.select(records()->mainAlias());
}

void TalentWindow::loadExtras()
{
    m_boxes.load();
    // A refresh may find no record set or no current row; the department name is then shown blank.
    const db::Cursor *m = records() ? records()->main() : nullptr;
    m_deptName->setText(m && !m->eof() ? m->text(u"deptname").trimmed() : QString());
}

void TalentWindow::showPhoto()
{
    const QString stored = photo->path();
    // A blank path and a picture that cannot be loaded both end as a null image, which clears the
    // panel so that the previous talent's picture does not remain.
    const QImage img = stored.isEmpty() ? QImage() : personnel::PictureFolder(run().installation()).load(stored);
    if (img.isNull()) {
        photo->Image1->clear();
        return;
    }
    // At least 1 by 1, because scaling to an empty size gives a null pixmap. Proportions are kept:
    // a 400 by 400 picture in a room of 200 by 100 is drawn 100 by 100.
    const QSize room = photo->Image1->contentsRect().size().expandedTo(QSize(1, 1));
    photo->Image1->setPixmap(QPixmap::fromImage(img).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TalentWindow::setButtons(bool entry)
{
    address1Button->setEnabled(entry);
    address2Button->setEnabled(entry);
}

// ------------------------------------------------------------------ the clerk's actions

// A picture file chosen and kept under jpg, as a field of `width` takes its name.
std::optional<QString> TalentWindow::choosePicture(int width)
{
    // The file dialog is a replaceable function that may be unset, so it is tested before the
    // call. No dialog and no choice give the same empty result, on which the callers leave their
    // field alone.
    if (!ui::desktopServices().chooseFile)
        return std::nullopt;
    const QString chosen = ui::desktopServices().chooseFile(this, QStringLiteral("請選一張圖形檔:"),
                                                            QStringLiteral("JPG (*.jpg *.jpeg);;* (*)"));
    if (chosen.isEmpty())
        return std::nullopt;
    return pictureFieldValue(run().installation().home() + QStringLiteral("/jpg"), chosen, width);
}

void TalentWindow::photoClicked()
{
    if (!entryAllowed())
        return;
    const auto value = choosePicture(30);
    if (!value)
        return;
    // The name goes into the record as well as into the box so that the two agree at once. With no
    // current row only the box changes.
    if (db::Cursor *m = records()->main(); m && !m->eof())
        m->setValue(u"photopath", *value);
    photo->Getkey1->setValue(*value);
    showPhoto();
}

void TalentWindow::attachmentChosen(int line)
{
    // Item 3 is intdoc_v, the attachment lines.
    db::Cursor *c = records() ? records()->item(3) : nullptr;
    if (!entryAllowed() || !c || !c->goTo(line - 1))
        return;
    const auto value = choosePicture(60);
    // The row is looked up again because the cursor may have moved while the file dialog was open;
    // without this the path could land on another line.
    if (value && c->goTo(line - 1)) {
        c->setValue(u"docpath", *value);
        documents->refresh();
    }
}

void TalentWindow::attachmentViewed(int line)
{
    db::Cursor *c = records() ? records()->item(3) : nullptr;
    // Viewing needs only an existing row. Whether entry is allowed is asked after the window
    // closes, so attachments can be looked at outside entry too.
    if (!c || !c->goTo(line - 1))
        return;
    const QString answer = ui::WindowRegistry::instance().openModal(
        QStringLiteral("intdocft"),
        {QString::number(pcondflag()), c->text(u"dockind"), c->text(u"docrem"), c->text(u"docpath")}, this);
    // Nothing is written when entry is not allowed, when the window was cancelled or when it gave
    // no answer. The row is found again last, since the modal window may have moved the cursor.
    if (!entryAllowed() || ui::isNoShow(answer) || answer.isEmpty() || !c->goTo(line - 1))
        return;
    // The answer is one fixed-width string measured in cp950 bytes from 1: bytes 1 to 20 are
    // dockind and 21 to 60 docrem. A kind of four Chinese characters takes 8 bytes, and the 12
    // blanks after it are trimmed off.
    c->setValue(u"dockind", cp950::trimRight(cp950::mid(answer, 1, 20)));
    c->setValue(u"docrem", cp950::trimRight(cp950::mid(answer, 21, 40)));
    documents->refresh();
}

void TalentWindow::departmentLeft()
{
    auto *dept = findChild<ui::Combo *>(QStringLiteral("deptno"));
    const QString no = dept->currentData().toString().trimmed();
    db::Cursor *d = session() ? session()->cursor(u"dept") : nullptr;
    if (no.isEmpty() || !d)
        return;
    // Looked up in the dept cursor because the record's own deptname may still belong to the
    // earlier choice. A number that is not found leaves the label as it is.
    const QString name = db::getfldname(*d, no, u"deptno", u"deptname").toString().trimmed();
    if (!name.isEmpty())
        m_deptName->setText(name);
}

// ------------------------------------------------------------------ window steps

void TalentWindow::afterAdd()
{
    setButtons(true);
    loadExtras();
    // A disabled number box takes no typing, so entry starts at the name instead.
    if (!fgetkey1->isEnabled())
        salesname->Text1->setFocus();
}

bool TalentWindow::checkSave()
{
    // Must come first: the test below reads the number from the cursor, not from the box on the
    // screen.
    m_boxes.store();
    db::Cursor *m = records()->main();
    // Typed numbers: a talent cannot be stored without one.
    if (pcondflag() == 1 && getmark(268, 1) != u"0" && m->text(u"tradeno").trimmed().isEmpty()) {
        // Returning from here skips setButtons(false), so the address buttons stay usable while
        // the clerk goes on with the entry.
        msgbox(QStringLiteral("S人才編號不可空白!"), QStringLiteral("SThe talent number may not be blank!"));
        fgetkey1->Text1->setFocus();
        return false;
    }
    setButtons(false);
    return true;
}

void TalentWindow::prepareSave()
{
    db::Cursor *m = records()->main();
    bool ok = false;
    // The date on the screen wins when it can be parsed in the run's date mode; otherwise the
    // lines get the date already in the record.
    const QDate shown = datetext::parse(datadate->value().trimmed(), run().dateMode(), &ok);
    const QDate date = ok ? shown : m->value(u"datadate").toDate();
    const QString number = m->text(u"tradeno");
    // All four line tables receive the same number and date; one that is absent is passed over.
    for (int i = 0; i < 4; ++i)
        if (db::Cursor *lines = records()->item(i))
            prepareTalentLines(*lines, number, date);
}

void TalentWindow::query()
{
    session()->select(records()->mainAlias());
    // Set before the window opens, so that closing it without writing an answer reads as cancelled
    // and not as the number left from an earlier call.
    run().setPublic(kResult, QStringLiteral("NOSHOW"));
    ui::WindowRegistry::instance().openModal(QStringLiteral("intvfmt"), {}, cmdmenu1);
    ui::showAnswer(*this, run().value(kResult).toString());
}

void TalentWindow::print()
{
    // The number on the screen travels twice, in the result variable and as the window's argument.
    run().setPublic(kResult, fgetkey1->value());
    ui::WindowRegistry::instance().openModal(QStringLiteral("pintview"), {fgetkey1->value()}, cmdmenu1);
    // The main view is selected again before the redraw, whatever was selected while the print
    // window was open.
    session()->select(records()->mainAlias());
    refresh();
}

void TalentWindow::browse()
{
    // The list window leaves its pick in cTradeno, the same variable query uses.
    ui::browseAndShow(*this, records()->database().query(talentBrowseQuery()), QStringLiteral("lookintvbrs"), kResult);
}

bool TalentWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Only watches: the event always goes on to the base class, so the list still handles its loss
    // of focus itself.
    if (event->type() == QEvent::FocusOut && watched == findChild<ui::Combo *>(QStringLiteral("deptno")))
        departmentLeft();
    return MaintenanceWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ getint

TalentNumberWindow::TalentNumberWindow(QWidget *parent) : StdForms(QStringLiteral("getint"), parent)
{
    personnel::startQueryForm(*this, QStringLiteral("人才資料輸入視窗"), 44, 7);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("人才編號"), QStringLiteral("seekint"),
                             QStringLiteral("INTVIEW"), QStringLiteral("tradeno"), QStringLiteral("intviewn"));
    fgetkey1->Text1->setMaxLength(10);
    // Ten blanks, the full width of a number, stand for no number chosen yet.
    fgetkey1->setValue(QString(10, u' '));
    place(fgetkey1, 1, 2, 30, 1.6);
    // Cancel hands back nothing and writes no result variable.
    addQueryButtons(*this, okbtn, cancelbtn, 4, 10, QString(), QString());
    // The answer is empty until OK replaces it, so every other way of closing hands back nothing.
    pkeyvalue = QString();
    connect(okbtn, &QPushButton::clicked, this, [this] {
        // A number still waiting for its check is checked now; if that fails the window stays open
        // and the answer stays empty.
        if (!fgetkey1->Text1->runPendingCheck())
            return;
        // The answer must be in place before release closes the window.
        pkeyvalue = padKey(fgetkey1->value());
        release();
    });
}

// ------------------------------------------------------------------ registry

void registerTalentWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("intview"), [](const ui::OpenRequest &) { return new TalentWindow; });
    ui::registerAdjust(personnel::siteScreenAdjust(QStringLiteral("scr_intview")));
    ui::registerInCallerSession(QStringLiteral("getint"), [] { return new TalentNumberWindow; });
    // talentSpec names this picker as the key picker and getint uses it for its number box, so its
    // name must stay the same in all three places.
    ui::SelectionSpec seek{QStringLiteral("seekint"),
                           QStringLiteral("人才基本資料查詢視窗"),
                           QStringLiteral("Talent selection"),
                           QStringLiteral("INTVIEW_SV"),
                           {{QStringLiteral("tradeno"), QStringLiteral("人才編號")},
                            {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                            {QStringLiteral("salesname"), QStringLiteral("姓    名")},
                            {QStringLiteral("idno"), QStringLiteral("身份證號")},
                            {QStringLiteral("spec1"), QStringLiteral("專長1")},
                            {QStringLiteral("edu"), QStringLiteral("學    歷")},
                            {QStringLiteral("add2"), QStringLiteral("通訊地址")}},
                           false, 100, 20, true};
    ui::registerPicker(seek);
}

} // namespace qevra::talent
