// The reasons a file failed, in the system's own words in both languages.
#include "runtime/fileerror.h"
#include "runtime/msgbox.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <gtest/gtest.h>

using namespace qevra;

TEST(FileFailure, NamesWhatWentWrongInsteadOfTheSystemsText)
{
    const QString dir = test::freshDir(QStringLiteral("fileerror"));
    // A folder where a file is expected makes open fail both ways, and the reason given then
    // depends on whether the caller meant to write or to read.
    QDir(dir).mkdir(QStringLiteral("sub"));
    test::writeFile(dir + QStringLiteral("/there.txt"), QByteArray("x"));
    struct Case {
        const char *path;
        bool writing;
        const char16_t *chinese;
        const char *english;
    } cases[] = {
        {"/missing/x.txt", true, u"資料夾不存在", "the folder does not exist"},
        {"/nothing.txt", false, u"檔案不存在", "the file does not exist"},
        {"/sub", true, u"已有同名的資料夾", "a folder of that name exists"},
        {"/sub", false, u"這是資料夾,不是檔案", "it is a folder, not a file"},
    };
    for (const Case &c : cases) {
        QFile f(dir + QString::fromLatin1(c.path));
        EXPECT_FALSE(f.open(c.writing ? QIODevice::WriteOnly : QIODevice::ReadOnly)) << c.path;
        // Asked after the failed open. The writing flag matters because the same folder in the way
        // has a different explanation for a writer and a reader.
        const FileFailure why = fileFailure(f, c.writing);
        EXPECT_EQ(why.chinese, QString::fromUtf16(c.chinese)) << c.path << " " << f.errorString().toStdString();
        EXPECT_EQ(why.english, QString::fromLatin1(c.english)) << c.path;
    }
    // A save file into a missing folder, as the writers use.
    QSaveFile s(dir + QStringLiteral("/missing/y.txt"));
    // QSaveFile writes to a temporary file beside its target, so a missing folder already shows at
    // open and not first at commit.
    EXPECT_FALSE(s.open(QIODevice::WriteOnly));
    EXPECT_EQ(fileFailure(s, true).chinese, QStringLiteral("資料夾不存在"));
    // The run's language picks the text.
    setEnglishMode(true);
    EXPECT_EQ(pathFailure(dir + QStringLiteral("/nothing.txt"), false).text(), QStringLiteral("the file does not exist"));
    // The language is a setting of the run and not an argument, so it is switched back for the
    // Chinese check and stays that way afterwards.
    setEnglishMode(false);
    EXPECT_EQ(pathFailure(dir + QStringLiteral("/nothing.txt"), false).text(), QStringLiteral("檔案不存在"));
}
