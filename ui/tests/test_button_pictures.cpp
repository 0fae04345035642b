/*
 * Compares the icons on the bars and grids with the pictures found by file name, as images of up
 * to 32 by 32 pixels. Each test sets up a run environment on a fresh folder before it builds a
 * widget, because the lookup prefers a file in that installation's jpg folder to the built-in one
 * under :/qevra/jpg/. The first test leaves the folder empty, the second puts one bitmap there.
 */
#include "runtime/installation.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"
#include "ui/buttonpictures.h"
#include "ui/cmdmenu.h"
#include "ui/cmdmenu2.h"
#include "ui/fpointer.h"
#include "ui/showgrid.h"
#include "ui/xbrowse.h"

#include <QDir>
#include <QImage>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::ui;

namespace {

// The colour at the middle of a button's picture.
QColor middle(const QAbstractButton *b)
{
    // An icon may return a smaller pixmap than asked for, so the middle comes from the image's
    // real size. No picture gives an invalid colour, which equals none of the colours tested.
    const QImage img = b->icon().pixmap(32, 32).toImage();
    return img.isNull() ? QColor() : img.pixelColor(img.width() / 2, img.height() / 2);
}

} // namespace

TEST(ButtonPictures, EveryButtonOfTheBarsAndGridsHasOurPicture)
{
    ScopedRunEnv env{Installation(test::freshDir(QStringLiteral("pictures")))};
    CmdMenu bar;
    CmdMenu2 bar2;
    FPointer nav;
    XBrowse lines;
    ShowGrid pick;
    const std::pair<const QAbstractButton *, const char *> buttons[] = {
        {bar.newbtn, "kvadd.bmp"},     {bar.seabtn, "kvlocate.bmp"},  {bar.editbtn, "kvedit.bmp"},
        {bar.delbtn, "kvdelete.bmp"},  {bar.closebtn, "kvclose.bmp"}, {bar.savebtn, "kvsave.bmp"},
        {bar.abortbtn, "kvundo.bmp"},  {bar.prnbtn, "kvprint.bmp"},   {bar.showbtn, "kvsource.bmp"},
        {bar2.savebtn, "kvsave.bmp"},  {bar2.showbtn, "kvsource.bmp"}, {nav.topbtn, "kvtop.bmp"},
        {nav.backbtn, "kvback.bmp"},   {nav.nextbtn, "kvnext.bmp"},   {nav.endbtn, "kvend.bmp"},
        {nav.browbtn, "kvbrowse.bmp"}, {lines.Scmdbtn1, "kvinst.bmp"}, {lines.Scmdbtn2, "kvcutter.bmp"},
        {lines.Scmdbtn3, "kvcopy.bmp"}, {pick.Command1, "kvsure.bmp"}, {pick.Command2, "kvquit.bmp"},
    };
    for (const auto &[button, file] : buttons) {
        const QString name = QString::fromLatin1(file);
        EXPECT_EQ(buttonPicturePath(name), QStringLiteral(":/qevra/jpg/") + name);
        const QImage ours = buttonPicture(name).pixmap(32, 32).toImage();
        // Checked before the comparison because two null images compare equal, and a missing
        // picture would then pass.
        ASSERT_FALSE(ours.isNull()) << file;
        EXPECT_EQ(button->icon().pixmap(32, 32).toImage(), ours) << file;
    }
    // An unknown name gives an empty path, not a path to a file that does not exist.
    EXPECT_EQ(buttonPicturePath(QStringLiteral("kvnothing.bmp")), QString());
}

TEST(ButtonPictures, TheInstallationsOwnFileComesFirst)
{
    const QString home = test::freshDir(QStringLiteral("pictures"));
    ScopedRunEnv env{Installation(home)};
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("jpg")));
    // A plain magenta square, a colour easily told apart from the built-in pictures.
    QImage own(24, 24, QImage::Format_RGB32);
    own.fill(QColor(255, 0, 255));
    ASSERT_TRUE(own.save(home + QStringLiteral("/jpg/KVADD.BMP"), "BMP"));   // a real bitmap, any case
    EXPECT_EQ(buttonPicturePath(QStringLiteral("kvadd.bmp")), home + QStringLiteral("/jpg/KVADD.BMP"));
    CmdMenu bar;
    EXPECT_EQ(middle(bar.newbtn), QColor(255, 0, 255));
    EXPECT_NE(middle(bar.seabtn), QColor(255, 0, 255));   // the others stay ours
    // A leading colon marks a Qt resource, so this picture still comes from the program itself.
    EXPECT_TRUE(buttonPicturePath(QStringLiteral("kvlocate.bmp")).startsWith(u':'));
}
