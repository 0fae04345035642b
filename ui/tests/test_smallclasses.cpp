// The picture panel, the list box, the mail and script buttons and the
// touch-screen group buttons. QEVRA_SMALLCLASSES_SCREENSHOT=prefix saves
// prefix-getimage.png and prefix-groupbuttons.png.
#include "database/cursor.h"
#include "runtime/mail.h"
#include "ui/binding.h"
#include "ui/getimage.h"
#include "ui/groupbuttons.h"
#include "ui/smallclasses.h"
#include "ui/tests/uifixture.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

// Writes a small JPG and returns its path. The sizes differ from picture to picture, and the first
// one's 120 by 160 is used later for the proportion check.
QString picture(const QString &dir, const QString &name, QSize size, QColor colour)
{
    QImage img(size, QImage::Format_RGB32);
    img.fill(colour);
    QPainter p(&img);
    p.setPen(QPen(Qt::white, 3));
    p.drawEllipse(img.rect().adjusted(10, 10, -10, -10));
    // The painter must let go of the image before it is saved, so that the drawing is complete.
    p.end();
    const QString path = dir + u'/' + name;
    EXPECT_TRUE(img.save(path, "JPG"));
    return path;
}

void screenshot(QWidget &w, const char *suffix)
{
    const QByteArray prefix = qgetenv("QEVRA_SMALLCLASSES_SCREENSHOT");
    // Without the environment variable nothing is written, so a normal run leaves no pictures
    // behind.
    if (!prefix.isEmpty())
        w.grab().save(QString::fromLocal8Bit(prefix) + u'-' + QLatin1String(suffix) + QStringLiteral(".png"));
}

db::Column pathColumn()
{
    db::Column c;
    c.name = QStringLiteral("photopath");
    c.type = db::FieldType::Character;
    c.width = 80;
    return c;
}

TEST(SmallClasses, PictureFollowsThePathFieldAndBrowsesOnlyWhileEditing)
{
    UiEnv ui;
    const QString dir = qevra::test::freshDir(QStringLiteral("getimage"));
    const QString first = picture(dir, QStringLiteral("wang.jpg"), {120, 160}, QColor(40, 90, 160));
    const QString second = picture(dir, QStringLiteral("li.jpg"), {200, 100}, QColor(160, 60, 40));
    const QString chosen = picture(dir, QStringLiteral("new.jpg"), {90, 90}, QColor(30, 130, 60));
    db::Cursor records({pathColumn()});
    records.buffering = db::Buffering::Table;
    // Two pictures, a blank path and a path with no file behind it, in the same order as the
    // expected results further down.
    for (const QString &p : {first, second, QString(), dir + QStringLiteral("/missing.jpg")}) {
        records.appendBlank();
        records.setValue(u"photopath", p);
    }
    records.first();

    StdForms w(QStringLiteral("sales"));
    w.setWindowTitle(QStringLiteral("員工資料"));
    auto *lay = new QVBoxLayout(&w);
    auto *photo = new GetImage(&w);
    lay->addWidget(photo);
    // The lambda refers to records, which is declared before the window and so is destroyed after
    // it.
    auto *binder = new FieldBinder(w, [&] { return &records; });
    binder->bind(photo->Getkey1->Text1, QStringLiteral("photopath"));
    // Called by hand because this test shows the window with show() and does not go through
    // openWindow().
    photo->windowOpening(w);
    w.resize(260, 300);
    w.show();
    w.refresh();
    EXPECT_EQ(photo->Getkey1->Label1->text(), u"照片檔名");
    EXPECT_TRUE(photo->hasPicture());
    EXPECT_FALSE(photo->Scmdbtn1->isEnabled()) << "viewing";
    screenshot(w, "getimage");

    // Every move shows the record's picture; blank and missing paths none.
    const bool expected[] = {true, true, false, false};
    for (int row = 0; row < 4; ++row) {
        records.goTo(row);
        w.refresh();
        EXPECT_EQ(photo->hasPicture(), expected[row]) << row;
    }

    int asked = 0;
    // Takes the place of the file dialog, which would block the test, and counts how often it is
    // asked for.
    desktopServices().chooseFile = [&](QWidget *, const QString &caption, const QString &filter) {
        ++asked;
        EXPECT_EQ(caption, u"請選一張圖形檔:");
        EXPECT_TRUE(filter.startsWith(QStringLiteral("JPG")));
        return chosen;
    };
    // Calls browse() directly, past the disabled button, to show that the method checks the
    // window's state itself.
    photo->browse();
    EXPECT_EQ(asked, 0) << "no browsing while viewing";
    // Flag 3 is editing; the button must follow the change at once, without a refresh.
    w.setPcondflag(3);
    EXPECT_TRUE(photo->Scmdbtn1->isEnabled());
    QTest::mouseClick(photo->Scmdbtn1, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(records.value(u"photopath").toString(), chosen) << "the field takes the path";
    EXPECT_EQ(photo->path(), chosen);
    EXPECT_TRUE(photo->hasPicture());
    // Cancelling leaves the path.
    desktopServices().chooseFile = [](QWidget *, const QString &, const QString &) { return QString(); };
    photo->browse();
    EXPECT_EQ(records.value(u"photopath").toString(), chosen);
    w.setPcondflag(2);
    EXPECT_FALSE(photo->Scmdbtn1->isEnabled());

    // The variants of the enlarged photo and the attachment windows.
    records.first();
    w.refresh();
    photo->setKeepProportion(true);
    const QSize shown = photo->Image1->pixmap().size();
    // Compares the proportions without dividing: the file is 120 by 160, so 90 by 120 gives 90*160
    // - 120*120 = 0. One pixel too wide adds 160, which is the rounding allowed.
    EXPECT_LE(std::abs(shown.width() * 160 - shown.height() * 120), 160) << "in proportion";
    EXPECT_FALSE(shown.isEmpty());
    photo->setBrowseHidden(true);
    EXPECT_TRUE(photo->Scmdbtn1->isHidden());
    EXPECT_TRUE(photo->Getkey1->isHidden());
    // The text is set by code with no record move or refresh, and the picture must still follow
    // it.
    photo->Getkey1->Text1->setText(second);
    EXPECT_TRUE(photo->hasPicture()) << "the window fills the box itself";
    // These services are shared by the whole process, so the stub is removed before the next test.
    desktopServices() = {};
}

TEST(SmallClasses, ListBoxEditMenu)
{
    UiEnv ui;
    LBox box;
    box.addItems({QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")});
    // The caller owns the menu. Its actions are used by position below: 0 cuts, 1 copies, 2 pastes
    // and 3 selects all.
    std::unique_ptr<QMenu> menu(box.createEditMenu());
    QStringList captions;
    for (QAction *a : menu->actions())
        captions << a->text();
    EXPECT_EQ(captions, (QStringList{QStringLiteral("剪  下"), QStringLiteral("複  製"), QStringLiteral("貼 上"), QStringLiteral("全 選")}));
    box.item(1)->setSelected(true);
    menu->actions()[1]->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), u"乙");
    menu->actions()[3]->trigger();
    EXPECT_EQ(box.selectedItems().size(), 3);
    // Cutting the three selected lines empties the box, and pasting must split the clipboard text
    // back into three items, not one.
    menu->actions()[0]->trigger();
    EXPECT_EQ(box.count(), 0);
    menu->actions()[2]->trigger();
    EXPECT_EQ(box.count(), 3);
}

// Stands in for the desktop: it starts nothing, keeps the arguments and reports success with 0.
// openUrl() refuses, so without a client there is no second way to send.
class RecordingLauncher : public DesktopLauncher {
public:
    bool hasClient = true;
    QStringList arguments;
    QString findProgram(const QString &name) override { return hasClient && name == u"xdg-email" ? QStringLiteral("/usr/bin/xdg-email") : QString(); }
    int run(const QString &, const QStringList &args, int) override
    {
        arguments = args;
        return 0;
    }
    bool openUrl(const QUrl &) override { return false; }
};

TEST(SmallClasses, MailButtonSaysDoneOnlyWhenTheClientTookTheDraft)
{
    UiEnv ui;
    RecordingLauncher launcher;
    // The launcher is a local object held by pointer outside the test, so it must be taken out
    // again before the test ends.
    setDesktopLauncher(&launcher);
    MsMail mail;
    EXPECT_EQ(mail.SCMDBTN1->text(), u"傳郵件");
    mail.pmailaddr = QStringLiteral("  ming@example.com ");
    mail.pmaisub = QStringLiteral(" 薪資單 ");
    mail.pmailtext = QStringLiteral("本月");
    QTest::mouseClick(mail.SCMDBTN1, Qt::LeftButton);
    // contains() compares whole arguments, so the address and the subject must have lost their
    // outer blanks.
    EXPECT_TRUE(launcher.arguments.contains(QStringLiteral("ming@example.com")));
    EXPECT_TRUE(launcher.arguments.contains(QStringLiteral("薪資單")));
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("傳送完成!")});

    launcher.hasClient = false;   // and no mailto: handler either
    ui.boxes.clear();
    EXPECT_FALSE(mail.send());
    EXPECT_EQ(ui.messages().size(), 1);
    EXPECT_NE(ui.messages().value(0), u"傳送完成!");
    setDesktopLauncher(nullptr);
}

TEST(SmallClasses, ScriptButtonRunsItsClickScript)
{
    UiEnv ui;
    QStringList ran;
    // The stub below refers to this variable, so assigning to it later changes the next result
    // without a new stub.
    ScriptResult::Status answer = ScriptResult::Status::Missing;
    windowServices().runScript = [&](const QString &name, StdForms &) {
        ran << name;
        ScriptResult r;
        r.status = answer;
        r.path = QStringLiteral("prg\\") + name + QStringLiteral(".js");
        return r;
    };
    StdForms w(QStringLiteral("touchpos"));
    auto *b = new UdfBtn(&w);
    // The script name is built from the object name: x gives x_click.
    b->setObjectName(QStringLiteral("x"));
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_EQ(ran, QStringList{QStringLiteral("x_click")});
    EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("程式檔x_click未建立,請先建立!")});
    answer = ScriptResult::Status::Failed;
    // A failed script adds a second message; the successful run after it adds none, so the count
    // stays at 2.
    EXPECT_FALSE(b->runScript());
    EXPECT_EQ(ui.messages().size(), 2);
    answer = ScriptResult::Status::Ok;
    EXPECT_TRUE(b->runScript());
    EXPECT_EQ(ui.messages().size(), 2);
    UdfBtn alone;
    EXPECT_FALSE(alone.runScript()) << "no window";
}

// Notes the sheet keys it is asked for and reports success, so a test can see which buttons called
// it.
class RecordingFill : public TasteSheetFill {
public:
    QStringList sheets;
    bool fillTasteSheet(const QString &sheet, const GroupButtonData &) override
    {
        sheets << sheet;
        return true;
    }
};

TEST(SmallClasses, GroupButtonsPressAndFill)
{
    UiEnv ui;
    QWidget panel;
    panel.setWindowTitle(QStringLiteral("口味群組"));
    auto *grid = new QGridLayout(&panel);
    RecordingFill fill;
    const char *names[] = {"甜度", "冰塊", "加料", "套餐主餐", "套餐飲料", "套餐甜點"};
    QList<GroupButtonBase *> buttons;
    for (int i = 0; i < 6; ++i) {
        // The casts give both branches one type, as pointers to two different classes have no
        // common type by themselves. Buttons 0 to 2 are GMenuBtnO, 3 to 5 GMenuBtnP.
        GroupButtonBase *b = i < 3 ? static_cast<GroupButtonBase *>(new GMenuBtnO(&panel))
                                   : static_cast<GroupButtonBase *>(new GMenuBtnP(&panel));
        b->data.pgoodname = QString::fromUtf8(names[i]);
        // Pads the number to two digits, so the keys run from T01 to T06.
        b->data.ptsgsno = QStringLiteral("T%1").arg(i + 1, 2, 10, QLatin1Char('0'));
        b->refreshCaption();
        if (auto *o = qobject_cast<GMenuBtnO *>(b))
            o->setTasteFill(&fill);
        b->setFixedSize(110, 70);
        // Three to a row: button 4 lands in row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        buttons << b;
    }
    panel.show();
    QTest::mouseClick(buttons[0]->Shape1, Qt::LeftButton);
    // The key is filled up to 20 places, T01 and 17 blanks, so a bare T01 would not match.
    EXPECT_EQ(fill.sheets, QStringList{QStringLiteral("T01").leftJustified(20)});
    EXPECT_TRUE(buttons[0]->isPressed());
    EXPECT_TRUE(qobject_cast<GMenuBtnO *>(buttons[0])->lastFill());
    QTest::mouseClick(buttons[4]->Shape1, Qt::LeftButton);
    EXPECT_TRUE(buttons[4]->isPressed()) << "gmenubtnp: the pressed look only";
    EXPECT_EQ(fill.sheets.size(), 1);
    EXPECT_FALSE(buttons[1]->isPressed());
    EXPECT_EQ(buttons[2]->gname->text(), u"加料");
    EXPECT_EQ(tasteSheetKey(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")), u"ABCDEFGHIJKLMNOPQRST");
    // A Chinese character counts as two bytes: 甜點A takes 5 and gets 15 blanks. Ten such characters
    // fill the 20 bytes, so the eleventh is cut off below.
    EXPECT_EQ(tasteSheetKey(QStringLiteral("甜點A")), QStringLiteral("甜點A") + QString(15, u' ')) << "widths in bytes";
    EXPECT_EQ(tasteSheetKey(QStringLiteral("一二三四五六七八九十甲")), u"一二三四五六七八九十");
    GMenuBtnO lone;
    // No fill was set on this button, so the click must do without one and report false.
    lone.clickShape();
    EXPECT_FALSE(lone.lastFill()) << "no fill without the touch screen";
    screenshot(panel, "groupbuttons");
}

} // namespace
