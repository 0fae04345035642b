// The settings windows driven offscreen on both back ends.
#include "admin/defaultstore.h"
#include "admin/settingsdesc.h"
#include "admin/settingswindow.h"
#include "runtime/configstore.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/secrets.h"
#include "runtime/smtp.h"
#include "runtime/storechanges.h"
#include "ui/controls.h"
#include "ui/tests/uifixture.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QWheelEvent>

#include <functional>

using namespace qevra;
using namespace qevra::admin;
using qevra::ui::test::StoreTest;
using qevra::ui::test::UiEnv;

namespace {

// A provider that neither has a key nor can make one. It puts a window in the position of a
// station that cannot unseal the stored password.
struct NoKey : secrets::KeyProvider {
    std::optional<secrets::SecretBytes> key() override { return std::nullopt; }
    std::optional<secrets::SecretBytes> createKey() override { return std::nullopt; }
};

// Fixture that drives real windows on a new installation folder. The tests compare up to three
// places: what a control shows, what the current run holds in memory, and what the store file
// holds on disk.
class SettingsWindows : public StoreTest {
protected:
    // The message list is emptied last, so that a test counts only the messages it causes itself.
    void seed() override
    {
        tables({"SEQNO", "SITEM"});
        connectWindows();
        env = std::make_unique<ScopedRunEnv>(Installation(home));
        env->freshStore = [](RunEnv &e) { writeDefaultStore(e); };
        env->Init(1);
        ui.boxes.clear();
    }
    // Tests install key providers that live on their own stack and are gone by now, so the pointer
    // is cleared first. The run goes before the base class takes down its part.
    void TearDown() override
    {
        secrets::setInstallationKeys(nullptr);
        env.reset();
        StoreTest::TearDown();
    }
    // The caller does not delete the window: a closed one goes by deferred delete. Tests that look
    // at it after closing therefore hold it in a QPointer. Arguments such as {6} select the page;
    // without them the window opens with a plain number pair.
    SettingsWindow *open(const char *name, QVariantList args = {})
    {
        auto *w = new SettingsWindow(QString::fromLatin1(name));
        w->openWindow(args.isEmpty() ? ui::StdForms::OpenArgs::pair(12, 4) : ui::StdForms::OpenArgs::other(args));
        return w;
    }
    // Raw bytes rather than parsed values, so that a test can compare the whole store or search it
    // for a plain password. A file that cannot be opened gives an empty array.
    QByteArray storeBytes() const
    {
        QFile f(Installation(home).storeFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Pages and buttons count from 1. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    void choose(SettingsWindow *w, int page, const char *tag, int button)
    {
        auto *op = qobject_cast<ui::OpKey *>(w->control(page, QString::fromLatin1(tag)));
        ASSERT_TRUE(op) << tag;
        op->setValue(button);
    }
    // Selecting the old text first makes the keys replace it. editingFinished is emitted by hand
    // because key clicks alone do not end the editing, and the windows do their checks, lookups
    // and counter writes on that signal.
    void type(QWidget *box, const QString &text)
    {
        auto *e = qobject_cast<QLineEdit *>(box);
        ASSERT_TRUE(e);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
        emit e->editingFinished();
    }

    UiEnv ui;   // its run environment is replaced by ours
    // GoogleTest builds a new fixture object for each test, so this initialiser runs again for
    // each one.
    QString home = test::freshDir(QStringLiteral("install"));
    std::unique_ptr<ScopedRunEnv> env;
};

} // namespace

TEST_P(SettingsWindows, QuitLeavesTheSettingsButATypedCounterStays)
{
    QPointer<SettingsWindow> w = open("setmark");
    // Taken while the window is open and before the first change, to be compared byte for byte
    // after Quit.
    const QByteArray before = storeBytes();
    const QString main = env->_xsysmark;
    choose(w, 1, "[01]", 3);
    // The counter reaches the database as soon as its box is finished, without a save. That is why
    // Quit, which drops the choice made in [01], cannot take it back.
    type(w->control(3, QStringLiteral("[01]"), 2), QStringLiteral("a00007"));
    EXPECT_EQ(db->selectTable(u"SEQNO")->text(u"payseqno"), u"A00007");
    type(w->control(3, QStringLiteral("[02]"), 2), QStringLiteral("B7"));   // malformed: refused, box restored
    EXPECT_TRUE(ui.messages().last().contains(QStringLiteral("目前編碼")));
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->control(3, QStringLiteral("[02]"), 2))->text(), QString());
    w->quitButton()->click();
    // The click only queues the deletion. Without this flush the QPointer would still be set.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(storeBytes(), before);
    EXPECT_EQ(env->_xsysmark, main);
    EXPECT_EQ(db->selectTable(u"SEQNO")->text(u"payseqno"), u"A00007");
}

TEST_P(SettingsWindows, SetmarkSavesItsControlsWithTheNotesOfPageTwo)
{
    insert("SITEM", {{"sitemno", "L01"}, {"itemname", "遲到扣款"}});
    // These marks are set before the window opens, since its captions are made from them: 314
    // holds an item number that is looked up in SITEM, and 275 holds a note that becomes the start
    // of a caption.
    setNmark(*env, u"", 314, u"L01");
    setNmark(*env, u"", 275, u"夜班");
    QPointer<SettingsWindow> w = open("setmark");
    QStringList labels;
    for (QLabel *l : w->findChildren<QLabel *>())
        labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("遲到扣款"))) << "page 4 names the late-arrival item";
    EXPECT_TRUE(labels.contains(QStringLiteral("夜班      是否影響全勤")));
    EXPECT_TRUE(labels.contains(QStringLiteral("早      退"))) << "no item: the caption stays";
    // The box belonging to this row is usable only while the row's second button is chosen.
    EXPECT_FALSE(w->control(4, QStringLiteral("[03]"), 1)->isEnabled());
    choose(w, 4, "[03]", 2);
    EXPECT_TRUE(w->control(4, QStringLiteral("[03]"), 1)->isEnabled());

    // Colour: a cancel goes back to the run's colour, not the one chosen before.
    auto *swatch = w->findChild<QLabel *>(QStringLiteral("swatch"));
    // The swatch keeps the colour as a number with red in the lowest byte, so pure red is 255.
    w->colourChosen(QColor(255, 0, 0));
    EXPECT_EQ(swatch->property("rgb").toLongLong(), 255);
    // An invalid QColor is what Qt's colour dialog returns when it is cancelled.
    w->colourChosen(QColor());
    EXPECT_EQ(swatch->property("rgb").toLongLong(), env->_xformrgb);

    // [32] on with a seniority year of 0 days: written, warned, still open.
    setNmark(*env, u"", 396, u"000");
    choose(w, 2, "[32]", 2);
    choose(w, 2, "[26]", 2);
    qobject_cast<QSpinBox *>(w->control(1, QStringLiteral("[08]")))->setValue(4);
    ui.boxes.clear();
    // False does not mean that nothing was written. The two reads below find the new values in the
    // store file, with button 2 stored as "1" and the spin box's 4 as "4"; only the closing is
    // held back.
    EXPECT_FALSE(w->save());
    EXPECT_EQ(readStoredMark(Installation(home).storeFile(), u"2", 81, 1), u"1");
    EXPECT_EQ(readStoredMark(Installation(home).storeFile(), u"", 264, 1), u"4");
    ASSERT_EQ(ui.messages().size(), 1);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("****請輸入年資換算1年天數,")));
    EXPECT_FALSE(w.isNull());

    // The days are corrected in the run and not in the window, and the second save picks them up
    // from there. It gives the notice first and the completion message last, and then the window
    // closes.
    setNmark(*env, u"", 396, u"365");
    ui.boxes.clear();
    EXPECT_TRUE(w->save());
    ASSERT_EQ(ui.messages().size(), 2);
    EXPECT_TRUE(ui.messages()[0].startsWith(QStringLiteral("加班應稅/免稅分開計算注意事項:")));
    EXPECT_EQ(ui.messages()[1], QStringLiteral("系統參數更新完成,請關閉本系統,重新進入"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_P(SettingsWindows, BasemarkNamesItsItemsAndRefusesABadDivisor)
{
    insert("SITEM", {{"sitemno", "S01"}, {"itemname", "病假扣款"}});
    QPointer<SettingsWindow> w = open("basemark");
    // The item number is turned to upper case when the editing ends, and S01 then finds its name
    // in SITEM.
    type(w->control(2, QStringLiteral("[08]")), QStringLiteral("s01"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->control(2, QStringLiteral("[08]")))->text(), u"S01");
    QStringList names;
    // The names stand in read-only boxes, so the test collects the text of those and looks for the
    // expected one.
    for (QLineEdit *e : w->findChildren<QLineEdit *>())
        if (e->isReadOnly())
            names << e->text();
    EXPECT_TRUE(names.contains(QStringLiteral("病假扣款")));
    // A day wage is the month's wage divided by this number, so 0 is refused. The run still holds
    // 30 afterwards, and the same window can be saved once 26 is typed.
    type(w->control(1, QStringLiteral("[01]")), QStringLiteral("0"));
    ui.boxes.clear();
    EXPECT_FALSE(w->save());
    EXPECT_TRUE(ui.messages().value(0).contains(QStringLiteral("[01]月薪換算日薪基數為")));
    EXPECT_EQ(getmark(249, 2), u"30");
    type(w->control(1, QStringLiteral("[01]")), QStringLiteral("26"));
    EXPECT_TRUE(w->save());
    EXPECT_EQ(readStoredMark(Installation(home).storeFile(), u"", 249, 2), u"26");
    EXPECT_EQ(readStoredMark(Installation(home).storeFile(), u"", 320, 3), u"S01");
}

TEST_P(SettingsWindows, ArchivePasswordIsSealedAndAStationWithoutTheKeyLeavesIt)
{
    std::vector<ui::LogLine> lines;
    setNmark(*env, u"", 104, u"1");
    // The log services are replaced before the window opens, so its log lines land in the vector
    // above and can be searched for the password.
    ui::windowServices().logTableExists = [](ui::StdForms &) { return true; };
    ui::windowServices().insertlog = [&](const ui::LogLine &l, ui::StdForms &) { lines.push_back(l); };

    QPointer<SettingsWindow> w = open("advmark", {6});
    EXPECT_EQ(w->pages()->currentIndex(), 5) << "opened on the page of its menu entry";
    // The tab index counts from 0 and control() from 1, so index 2 is the page called 3 below.
    w->pages()->setCurrentIndex(2);
    EXPECT_TRUE(w->secretBox()->isHidden());
    choose(w, 3, "[08]", 2);
    EXPECT_FALSE(w->secretBox()->isHidden());
    EXPECT_EQ(w->secretBox()->echoMode(), QLineEdit::Password);
    // one password for every employee's archive has a least length
    type(w->secretBox(), QStringLiteral("Zq-77"));
    for (const bool english : {false, true}) {   // the window's messages are Chinese only
        ui.boxes.clear();
        setEnglishMode(english);
        EXPECT_FALSE(w->save());
        // Put back straight after the save, so that the comparison and the rest of the test run in
        // the normal mode.
        setEnglishMode(false);
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("預設密碼至少需8個字元")}) << english;
    }
    EXPECT_TRUE(readStoredValue(Installation(home).storeFile(), kArchivePasswordValue).toString().isEmpty());
    type(w->secretBox(), QStringLiteral("Zq-7734x"));
    ui.boxes.clear();
    ASSERT_TRUE(w->save());
    const QByteArray bytes = storeBytes();
    EXPECT_FALSE(bytes.contains("Zq-7734x"));
    // Positions 72 to 81 of string "7" are ten blanks: the password goes into a stored value of
    // its own, in sealed form.
    EXPECT_EQ(getNmark(u"7", 72, 10), QString(10, u' ')) << "72-81 stay blank";
    const QString sealed = readStoredValue(Installation(home).storeFile(), kArchivePasswordValue).toString();
    EXPECT_TRUE(secrets::SecretStore::isSealed(sealed));
    for (const QString &m : ui.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("Zq-7734x")));
    // Makes sure that lines were written at all; with an empty vector the loop below would pass
    // without checking anything.
    EXPECT_GE(lines.size(), 2u);
    for (const ui::LogLine &l : lines)
        EXPECT_FALSE((l.sysname + l.tradeno + l.cmdname + l.mark + l.transnote).contains(QStringLiteral("Zq-7734x")));

    // A second station on the folder opens it.
    secrets::KeyFileProvider shared(Installation(home).path(QLatin1String(secrets::kKeyFileName)));
    EXPECT_EQ(secrets::SecretStore(shared).unseal(sealed), QByteArray("Zq-7734x"));

    // A station without the key: unavailable, and its save leaves the value alone.
    NoKey none;
    // Swapped before the next window opens, because that window shows the missing key from the
    // start.
    secrets::setInstallationKeys(&none);
    QPointer<SettingsWindow> other = open("advmark", {3});
    EXPECT_FALSE(other->secretBox()->isEnabled());
    EXPECT_EQ(other->secretBox()->text(), QString());
    EXPECT_EQ(other->secretBox()->placeholderText(), QStringLiteral("(無法取得)"));
    // An ordinary row of the same page is changed, so that the save has something to write while
    // the password stays as it was. The text has 11 characters and fills its 11 positions from 4
    // exactly.
    type(other->control(3, QStringLiteral("[02]")), QStringLiteral("PDF Printer"));
    ASSERT_TRUE(other->save());
    EXPECT_EQ(readStoredValue(Installation(home).storeFile(), kArchivePasswordValue).toString(), sealed);
    EXPECT_EQ(readStoredMark(Installation(home).storeFile(), u"7", 4, 11), u"PDF Printer");

    // A whole save of the run later (the service console) keeps it too.
    ASSERT_TRUE(env->saveStore());
    EXPECT_EQ(readStoredValue(Installation(home).storeFile(), kArchivePasswordValue).toString(), sealed);
}

// The overtime page says that settled overtime leaves no overtime items in
// the employees' standing items.
TEST_P(SettingsWindows, TheOvertimePageCarriesItsNote)
{
    QPointer<SettingsWindow> w = open("advmark", {5});
    // isVisible() is true only if the parents are shown as well, so the window has to be shown for
    // the check on the note.
    w->show();
    ASSERT_EQ(w->pages()->currentIndex(), 4);
    QLabel *note = nullptr;
    for (QLabel *l : w->pages()->widget(4)->findChildren<QLabel *>())
        if (l->text() == QStringLiteral("※採用此加班補休功能時員工檔薪資項目設定不可設定加班費項目"))
            note = l;
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    w->quitButton()->click();
}

TEST_P(SettingsWindows, EveryPageScrollsOverAllItsRows)
{
    for (const char *name : {"setmark", "basemark", "advmark"}) {
        QPointer<SettingsWindow> w = open(name);
        w->resize(900, 480);   // smaller than most pages
        for (int p = 0; p < w->pages()->count(); ++p) {
            w->pages()->setCurrentIndex(p);
            // Lets the resize and the page change take effect in the layout before the geometry is
            // read.
            QApplication::processEvents();
            auto *scroll = w->pages()->widget(p)->findChild<QScrollArea *>();
            ASSERT_TRUE(scroll) << name << p;
            const QWidget *inner = scroll->widget();
            // The last control of the page lies inside the scrolled area, and
            // the bar reaches the area's end.
            int bottom = 0;
            // findChildren also goes into nested widgets, whose geometry is relative to their own
            // parent, so only direct children count. isVisibleTo leaves out hidden rows without
            // needing the window on screen.
            for (const QWidget *c : inner->findChildren<QWidget *>())
                if (c->isVisibleTo(inner) && c->parentWidget() == inner)
                    bottom = qMax(bottom, c->geometry().bottom());
            EXPECT_LE(bottom, inner->height()) << name << " page " << p + 1;
            // The bar can move by the part that does not fit: 700 pixels of rows in a viewport of
            // 400 give 300, and rows that fit give 0.
            EXPECT_EQ(scroll->verticalScrollBar()->maximum(), qMax(0, inner->height() - scroll->viewport()->height()))
                << name << " page " << p + 1;
            // Pictures are taken only when the variable names a folder, and only of each window's
            // first page.
            if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR") && p == 0) {
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                QTest::qWait(200);
                w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/win-%1-scrolled.png").arg(QLatin1String(name)));
            }
        }
        w->quitButton()->click();
    }
}

// The wheel over a spin box the clerk has not entered scrolls the page and
// leaves the setting; once entered, the spin box takes it.
TEST_P(SettingsWindows, TheWheelScrollsThePageOverASpinBox)
{
    QPointer<SettingsWindow> w = open("setmark");
    // setFocus gives a widget the keyboard focus only in an active window, and the second half of
    // the test depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->resize(900, 480);
    w->pages()->setCurrentIndex(0);
    QApplication::processEvents();
    auto *spin = qobject_cast<QSpinBox *>(w->control(1, QStringLiteral("[08]")));
    ASSERT_TRUE(spin);
    auto *bar = w->pages()->widget(0)->findChild<QScrollArea *>()->verticalScrollBar();
    // With no room to scroll, the bar could not show where the wheel went.
    ASSERT_GT(bar->maximum(), 0);
    const int before = spin->value();
    // One notch is 120 units in Qt. The sign is turned round so that a positive step means down:
    // the page moves on, or the spin box goes one lower.
    auto wheel = [spin](int steps) {
        const QPointF at(spin->width() / 2.0, spin->height() / 2.0);
        QWheelEvent e(at, spin->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &e);
    };
    wheel(1);
    EXPECT_GT(bar->value(), 0);
    EXPECT_EQ(spin->value(), before);
    // From here the box has the focus, so the same notch takes one off the value and the bar stays
    // where it was.
    spin->setFocus();
    const int scrolled = bar->value();
    wheel(1);
    EXPECT_EQ(spin->value(), before - 1);
    EXPECT_EQ(bar->value(), scrolled);
    w->quitButton()->click();
}

// Chinese as an input method hands it over: one committed character at a time.
void typeChinese(QLineEdit *box, const QString &text)
{
    for (const QChar c : text) {
        QInputMethodEvent e;
        e.setCommitString(QString(c));
        QApplication::sendEvent(box, &e);
    }
}

TEST_P(SettingsWindows, TheCompanyHeaderBoxesTakeTypingUpToTheirWidthInBytes)
{
    // Set directly in the run before the window opens. The two texts also serve to find the boxes,
    // which are searched by what they show.
    env->_xtitle = QStringLiteral("舊公司");
    env->_xtel = QStringLiteral("02-1234");
    QPointer<SettingsWindow> w = open("settitle");
    QLineEdit *name = nullptr, *tel = nullptr;
    for (QLineEdit *e : w->findChildren<QLineEdit *>()) {
        if (e->text() == u"舊公司")
            name = e;
        if (e->text() == u"02-1234")
            tel = e;
    }
    ASSERT_TRUE(name && tel) << "the boxes show their values without the blanks of the width";
    // Typed where the clerk clicks, after the text.
    name->setFocus();
    name->end(false);
    typeChinese(name, QStringLiteral("股份有限公司"));
    // Nine characters make 18 bytes, well inside the 60.
    EXPECT_EQ(name->text(), u"舊公司股份有限公司");
    // Sixty bytes: thirty Chinese characters and no more.
    name->selectAll();
    // 31 characters would be 62 bytes. The first thirty fill the width and the last one is
    // dropped.
    typeChinese(name, QString(31, u'字'));
    EXPECT_EQ(name->text(), QString(30, u'字'));
    tel->setFocus();
    tel->end(false);
    QTest::keyClicks(tel, QStringLiteral("#56"));
    if (qEnvironmentVariableIsSet("QEVRA_SCREENSHOT_DIR"))
        w->grab().save(qEnvironmentVariable("QEVRA_SCREENSHOT_DIR") + QStringLiteral("/win-settitle.png"));
    w->confirmButton()->click();
    EXPECT_TRUE(ui.messages().contains(QStringLiteral("更新完成"))) << ui.messages().join(u'|').toStdString();
    EXPECT_EQ(run()._xtitle, QString(30, u'字'));
    // Ten characters are filled up with 20 blanks to the width of 30. The name above needs none,
    // as its thirty characters already take 60 bytes.
    EXPECT_EQ(run()._xtel, cp950::padRight(QStringLiteral("02-1234#56"), 30));
    EXPECT_EQ(readStoredValue(Installation(home).storeFile(), u"_xtel").toString(), cp950::padRight(QStringLiteral("02-1234#56"), 30));
}

// A second visit, also after the settings are read again, shows the stored
// company name without the blanks it was saved with, and takes typing after it.
TEST_P(SettingsWindows, TheCompanyHeaderShowsNoBlanksOnTheNextVisit)
{
    auto nameBox = [](SettingsWindow *w) { return qobject_cast<QLineEdit *>(w->control(0)); };   // 公司名稱
    QPointer<SettingsWindow> w = open("settitle");
    QLineEdit *name = nameBox(w);
    ASSERT_TRUE(name);
    name->setFocus();
    name->selectAll();
    typeChinese(name, QStringLiteral("大華"));
    w->confirmButton()->click();
    ASSERT_TRUE(ui.messages().contains(QStringLiteral("更新完成"))) << ui.messages().join(u'|').toStdString();
    // Two characters take 4 bytes, so 56 blanks follow them in the run.
    ASSERT_EQ(run()._xtitle, cp950::padRight(QStringLiteral("大華"), 60)) << "saved padded to its width";
    // The pointer is tested because the window may already be gone after the confirmation.
    if (w)
        w->quitButton()->click();
    // The first round reads the name from the running settings, the second after Init has read
    // them again.
    for (const bool reread : {false, true}) {
        SCOPED_TRACE(reread ? "settings read again" : "same run");
        if (reread)
            env->Init(1);
        w = open("settitle");
        name = nameBox(w);
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), u"大華");
        name->setFocus();
        name->end(false);
        typeChinese(name, QStringLiteral("公司"));
        EXPECT_EQ(name->text(), u"大華公司");
        // Left by Quit, so the added characters are not saved and the second round starts from the
        // same name.
        w->quitButton()->click();
    }
}

#ifndef Q_OS_WIN
// A key file other users may read is not used: the window says so, offers no
// password and its save keeps the sealed value.
TEST_P(SettingsWindows, AKeyFileOthersMayReadIsNotUsed)
{
    QPointer<SettingsWindow> w = open("advmark", {3});
    choose(w, 3, "[08]", 2);
    // Saving a password here gives the test both a key file and a sealed value to work on.
    type(w->secretBox(), QStringLiteral("Zq-7734x"));
    ASSERT_TRUE(w->save());
    const QString sealed = readStoredValue(Installation(home).storeFile(), kArchivePasswordValue).toString();
    ASSERT_TRUE(secrets::SecretStore::isSealed(sealed));
    w->release();

    const QString keyFile = Installation(home).path(QLatin1String(secrets::kKeyFileName));
    // Mode 0644 in Unix terms: the owner may write, group and others may read. The change comes
    // before the second window opens, since the message is expected on opening.
    ASSERT_TRUE(QFile::setPermissions(keyFile, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    ui.boxes.clear();
    QPointer<SettingsWindow> other = open("advmark", {3});
    ASSERT_FALSE(ui.messages().isEmpty());
    EXPECT_TRUE(ui.messages().first().contains(QStringLiteral("安裝金鑰檔"))) << ui.messages().first().toStdString();
    EXPECT_FALSE(other->secretBox()->isEnabled());
    EXPECT_EQ(other->secretBox()->placeholderText(), QStringLiteral("(無法取得)"));
    // As with a missing key, the other rows can still be saved; only the password is left out.
    type(other->control(3, QStringLiteral("[02]")), QStringLiteral("PDF Printer"));
    ASSERT_TRUE(other->save());
    EXPECT_EQ(readStoredValue(Installation(home).storeFile(), kArchivePasswordValue).toString(), sealed);
    EXPECT_EQ(QFileInfo(keyFile).permissions() & QFile::ReadOther, QFile::ReadOther) << "the file is left as it is";
}
#endif

// The mail page's account is what the payslip mail reads, its password sealed
// and never shown; a connection without TLS only to this machine.
TEST_P(SettingsWindows, TheMailRowsSetTheAccountOfTheRunWithItsPasswordSealed)
{
    secrets::KeyFileProvider keys(Installation(home).path(QLatin1String(secrets::kKeyFileName)));
    secrets::setInstallationKeys(&keys);
    QPointer<SettingsWindow> w = open("advmark", {3});
    // This page has two password boxes. secretBox() without an argument gives the one for the
    // archives, so the mail password is reached through the index of its row.
    const int password = w->form().indexOf(3, QStringLiteral("[14]"));
    ASSERT_GE(password, 0);
    QLineEdit *secret = w->secretBox(password);
    ASSERT_TRUE(secret);
    EXPECT_FALSE(secret->isHidden());
    EXPECT_EQ(secret->echoMode(), QLineEdit::Password);
    // The port shown before anyone has entered one.
    EXPECT_EQ(qobject_cast<QLineEdit *>(w->control(3, QStringLiteral("[11]")))->text(), QStringLiteral("465"));
    if (const QString shots = qEnvironmentVariable("QEVRA_SCREENSHOT_DIR"); !shots.isEmpty())
        w->grab().save(shots + QStringLiteral("/advmark-mail.png"));

    // Refused, each naming its row: a bad port, a server that is no host
    // name, no TLS to another machine.
    struct Refusal {
        const char *server, *port;
        int security;
        const char16_t *message;
    } refusals[] = {
        {"mail.example.com", "70000", 1, u"[11]連接埠:請輸入1至65535的連接埠"},
        {"clerk@mail.example.com", "465", 1, u"[10]郵件伺服器:請輸入伺服器名稱或位址(例:「mail.example.com」)"},
        {"mail.example.com", "25", 3, u"[12]加密連線:不加密只能用於本機的郵件轉寄程式(localhost)"},
    };
    for (const Refusal &r : refusals) {
        // The three rows are filled anew each time, so nothing refused in one round carries over
        // into the next.
        type(w->control(3, QStringLiteral("[10]")), QString::fromLatin1(r.server));
        type(w->control(3, QStringLiteral("[11]")), QString::fromLatin1(r.port));
        choose(w, 3, "[12]", r.security);
        ui.boxes.clear();
        EXPECT_FALSE(w->save()) << r.server;
        EXPECT_EQ(ui.messages(), QStringList{QString::fromUtf16(r.message)});
    }
    // After three refused saves no part of the entries has reached the stored account.
    EXPECT_FALSE(readMailSettings(Installation(home)).account.server.contains(u"mail"));

    type(w->control(3, QStringLiteral("[10]")), QStringLiteral("mail.example.com"));
    type(w->control(3, QStringLiteral("[11]")), QStringLiteral("587"));
    // The second button is read back below as StartTls, and the third, used near the end, as
    // Plain.
    choose(w, 3, "[12]", 2);
    type(w->control(3, QStringLiteral("[13]")), QStringLiteral("clerk@example.com"));
    type(secret, QStringLiteral("Ma1l-pass"));
    ui.boxes.clear();
    ASSERT_TRUE(w->save()) << ui.messages().join(u'|').toStdString();
    // Read from the installation and not from the window, so this also shows that the password can
    // be unsealed again.
    MailSettings got = readMailSettings(Installation(home));
    EXPECT_EQ(got.account.server, QStringLiteral("mail.example.com"));
    EXPECT_EQ(got.account.port, 587);
    EXPECT_EQ(got.account.security, SmtpAccount::Security::StartTls);
    EXPECT_EQ(got.account.user, QStringLiteral("clerk@example.com"));
    EXPECT_TRUE(got.passwordAvailable);
    EXPECT_EQ(got.account.password, QByteArray("Ma1l-pass"));
    EXPECT_FALSE(storeBytes().contains("Ma1l-pass"));
    for (const QString &m : ui.messages())
        EXPECT_FALSE(m.contains(QStringLiteral("Ma1l-pass")));

    // Shown again: the password masked, never in its box; left empty, it stays.
    QPointer<SettingsWindow> again = open("advmark", {3});
    QLineEdit *shown = again->secretBox(password);
    EXPECT_EQ(shown->text(), QString());
    EXPECT_EQ(shown->placeholderText(), QStringLiteral("●●●●●●"));
    EXPECT_EQ(qobject_cast<QLineEdit *>(again->control(3, QStringLiteral("[11]")))->text(), QStringLiteral("587"));
    // With this server the third button is accepted, though it was refused above for
    // mail.example.com. The password box is not touched, and the old password is still there after
    // the save.
    type(again->control(3, QStringLiteral("[10]")), QStringLiteral("localhost"));
    choose(again, 3, "[12]", 3);
    ASSERT_TRUE(again->save());
    got = readMailSettings(Installation(home));
    EXPECT_EQ(got.account.security, SmtpAccount::Security::Plain);
    EXPECT_EQ(got.account.password, QByteArray("Ma1l-pass"));
}

// The payslip files' folder is kept in 30 bytes of its settings string: a
// longer path, typed or pasted, is refused whole with the message, the box
// going back to what it held, and none of it is stored. The temporary
// folder, a stored value of its own, takes a whole path.
TEST_P(SettingsWindows, APathIsRefusedWholeWhereItsRunCannotHoldItNeverCut)
{
    // Stored with blanks up to 30, but shown without them. This is the value the box has to return
    // to after each refusal.
    setNmark(*env, u"7", 35, cp950::padRight(QStringLiteral("C:\\TEMP\\"), 30));
    QPointer<SettingsWindow> w = open("advmark", {3});
    auto *files = qobject_cast<QLineEdit *>(w->control(3, QStringLiteral("[04]")));
    ASSERT_TRUE(files);
    ASSERT_EQ(files->text(), QStringLiteral("C:\\TEMP\\"));
    const QString tooLong = QStringLiteral("/srv/payroll/payslips/2025/may/");    // 31 characters
    const QString chinese = QStringLiteral("D:\\公司資料\\薪資單\\一一四年五月\\");   // 19 characters, 32 bytes
    // Goes through the real clipboard and replaces the selection, so the whole text arrives in one
    // step and not character by character.
    auto paste = [&](const QString &text) {
        QApplication::clipboard()->setText(text);
        files->selectAll();
        files->paste();
    };
    // Four ways into the same box with one expected result. The Chinese path is short in
    // characters but too long in bytes, so a limit that counted characters would let it through.
    const std::pair<const char *, std::function<void()>> entries[] = {
        {"typed", [&] { type(files, tooLong); }},
        {"typed by the input method", [&] { files->selectAll(); typeChinese(files, chinese); }},
        {"pasted", [&] { paste(tooLong); }},
        {"pasted in Chinese", [&] { paste(chinese); }},
    };
    for (const auto &[how, enter] : entries) {
        SCOPED_TRACE(how);
        ui.boxes.clear();
        enter();
        // Gives anything queued by the entry a chance to run before the message and the box are
        // checked.
        QCoreApplication::processEvents();
        EXPECT_EQ(ui.messages(), QStringList{QStringLiteral("路徑過長,最多 30 個字元(中文字算兩個)")});
        EXPECT_EQ(files->text(), QStringLiteral("C:\\TEMP\\"));
    }
    ASSERT_TRUE(w->save());
    EXPECT_EQ(getNmark(run(), u"7", 35, 30).trimmed(), QStringLiteral("C:\\TEMP\\"));
    // The refused path without its last slash. It fills the 30 positions, so the stored value is
    // compared without trimming.
    type(files, QStringLiteral("/srv/payroll/payslips/2025/may"));   // 30: fits
    ASSERT_TRUE(w->save());
    EXPECT_EQ(getNmark(run(), u"7", 35, 30), QStringLiteral("/srv/payroll/payslips/2025/may"));
    w->release();

    const QString whole = QStringLiteral("/srv/payroll/temporary-tables/of-the-second-station");
    QPointer<SettingsWindow> s = open("setmark");
    auto *temp = qobject_cast<QLineEdit *>(s->control(1, QStringLiteral("[04]")));
    ASSERT_TRUE(temp);
    ui.boxes.clear();
    // Far longer than 30 bytes, yet taken without a message.
    type(temp, whole);
    QCoreApplication::processEvents();
    EXPECT_EQ(temp->text(), whole);
    ASSERT_TRUE(s->save()) << ui.messages().join(u'|').toStdString();
    // The save adds a closing backslash to the path, and the next window shows the path with it.
    EXPECT_EQ(run()._xtemppath, whole + u'\\');
    s->release();
    QPointer<SettingsWindow> again = open("setmark");
    EXPECT_EQ(qobject_cast<QLineEdit *>(again->control(1, QStringLiteral("[04]")))->text(), whole + u'\\');
    again->release();
}

QEVRA_UI_BOTH_BACKENDS(SettingsWindows);
