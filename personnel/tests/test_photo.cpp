#include "personnel/photo.h"
#include "runtime/cp950.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace qevra;
using namespace qevra::personnel;

namespace {

class Pictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        root = qevra::test::freshDir(QStringLiteral("photo"));
        // A chooser's path far longer than the 30 positions of photopath.
        outside = root + QStringLiteral("/a folder far away/with some depth/");
        ASSERT_TRUE(QDir().mkpath(outside));
    }
    QString picture(const QString &name, QColor colour, const char *format = "JPG", QSize size = {40, 30})
    {
        QImage img(size, QImage::Format_RGB32);
        img.fill(colour);
        const QString path = outside + name;
        EXPECT_TRUE(img.save(path, format)) << path.toStdString();
        return path;
    }
    QString jpg() const { return root + QStringLiteral("/home/jpg"); }

    QString root, outside;
    ScopedScriptedMessages boxes;
};

TEST_F(Pictures, LongPathCopiedUnderANameThatFitsAndDecodesFromTheFolder)
{
    const QString source = picture(QStringLiteral("employee photograph of 2026.jpg"), Qt::red);
    ASSERT_GT(source.size(), 60);
    PictureFolder folder(jpg());   // made by adopt
    const auto name = folder.adopt(source, 30);
    ASSERT_TRUE(name);
    EXPECT_LE(cp950::byteLength(*name), 30);
    EXPECT_FALSE(name->contains(u'/'));
    EXPECT_TRUE(name->endsWith(u".jpg"));
    EXPECT_TRUE(QFileInfo(jpg() + u'/' + *name).isFile());
    // The record keeps only the bare name: the copy still shows once the
    // original is gone.
    QFile::remove(source);
    const QImage shown = folder.load(*name);
    EXPECT_EQ(shown.size(), QSize(40, 30));
    EXPECT_EQ(folder.load(name->toUpper()).size(), QSize(40, 30));   // any case of the letters

    // The same file chosen again reuses its copy; a different file of the same
    // name takes a numbered name and leaves the first alone.
    const QString again = picture(QStringLiteral("employee photograph of 2026.jpg"), Qt::red);
    EXPECT_EQ(folder.adopt(again, 30), name);
    const QString other = picture(QStringLiteral("employee photograph of 2026.jpg"), Qt::blue, "JPG", {20, 20});
    const auto second = folder.adopt(other, 30);
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *name);
    EXPECT_LE(cp950::byteLength(*second), 30);
    EXPECT_EQ(folder.load(*name).size(), QSize(40, 30));
    EXPECT_EQ(folder.load(*second).size(), QSize(20, 20));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(Pictures, NamesCutByCodePageBytesWithTheRealFormat)
{
    PictureFolder folder(jpg());
    // Chinese takes two bytes a character and is never split; a PNG saved as
    // ".jpg" is stored with its real suffix; characters a file name or the
    // code page cannot hold become '_'.
    const QString chinese = picture(QStringLiteral("王小明的大頭照片王小明的大頭照片王小明.jpg"), Qt::green, "PNG");
    const auto a = folder.adopt(chinese, 31);   // 27 bytes for the name: 13 characters, not 13.5
    ASSERT_TRUE(a);
    EXPECT_EQ(*a, QStringLiteral("王小明的大頭照片王小明的大.png"));
    const auto b = folder.adopt(picture(QStringLiteral("a b;c's%.jpg"), Qt::green), 60);
    ASSERT_TRUE(b);
    EXPECT_EQ(*b, QStringLiteral("a_b_c_s_.jpg"));
    // A picture already in the folder under a name that fits keeps it.
    EXPECT_EQ(folder.adopt(jpg() + QStringLiteral("/a_b_c_s_.jpg"), 60), QStringLiteral("a_b_c_s_.jpg"));
}

TEST_F(Pictures, NotAPictureIsRefusedAndNothingCopied)
{
    const QString script = outside + QStringLiteral("run.jpg");
    ASSERT_TRUE(qevra::test::writeFile(script, "#!/bin/sh\necho hello\n"));
    PictureFolder folder(jpg());
    EXPECT_FALSE(folder.adopt(script, 30));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().first().kind, u'W');
    EXPECT_TRUE(QDir(jpg()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(folder.adopt(outside + QStringLiteral("missing.jpg"), 30));
    EXPECT_TRUE(folder.load(QStringLiteral("run.jpg")).isNull());
}

TEST_F(Pictures, StoredNamesResolveOnlyInTheFolderOrAsAbsolutePaths)
{
    PictureFolder folder(jpg());
    const QString inside = *folder.adopt(picture(QStringLiteral("x.jpg"), Qt::red), 30);
    const QString elsewhere = picture(QStringLiteral("y.jpg"), Qt::red);
    // Older data: an absolute path stands; a Windows path or a relative one
    // with folders is looked for by its file name in the folder only.
    EXPECT_EQ(folder.resolve(elsewhere), QFileInfo(elsewhere).absoluteFilePath());
    EXPECT_EQ(folder.resolve(QStringLiteral("C:\\pics\\") + inside), jpg() + u'/' + inside);
    EXPECT_EQ(folder.resolve(QStringLiteral("../../a folder far away/with some depth/y.jpg")), QString());
    EXPECT_EQ(folder.resolve(QStringLiteral("..")), QString());
    EXPECT_EQ(folder.resolve(QStringLiteral("   ")), QString());
    EXPECT_EQ(folder.resolve(QStringLiteral(" ") + inside + QStringLiteral("  ")), jpg() + u'/' + inside);
}

} // namespace
