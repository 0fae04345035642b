// The descriptor list and the load/save rules of the settings windows, without widgets.
#include "admin/defaultstore.h"
#include "admin/settingsdesc.h"
#include "admin/settingsform.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "testsupport/testenv.h"

#include <QSet>
#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace qevra;
using namespace qevra::admin;

namespace {

using Owned = std::map<QString, std::set<int>>;   // flag id -> positions

// Collects, per string, the positions the rows of a window write. Rows that are no flags and
// Counter rows are left out, as in the test of double owners below. A row with pos 40, len 20,
// pos2 374 and len2 20 would give 40 to 59 and 374 to 393.
Owned ownedBy(const QString &window)
{
    Owned out;
    for (const SettingRow *r : rowsOf(window)) {
        if (!r->isFlag() || r->kind == SettingKind::Counter)
            continue;
        for (int p = r->pos; p < r->pos + r->len; ++p)
            out[r->store].insert(p);
        // A pos2 of 0 means the row has no second run; positions count from 1.
        for (int p = r->pos2; r->pos2 && p < r->pos2 + r->len2; ++p)
            out[r->store].insert(p);
    }
    return out;
}

// Both ends belong to a range: {247, 248} gives two positions, {31, 31} one.
std::set<int> ranges(std::initializer_list<std::pair<int, int>> list)
{
    std::set<int> s;
    for (auto [a, b] : list)
        for (int p = a; p <= b; ++p)
            s.insert(p);
    return s;
}

// A started run on a fresh folder: the strings 2 to 0 are fresh ("0" at 1-400).
struct FreshRun {
    // The body runs after both members are built, so a message raised during Init already goes to
    // the scripted boxes.
    FreshRun() : env(Installation(test::freshDir(QStringLiteral("settings")))) { env.Init(1); }
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
};

} // namespace

// Compares whole sets, so a position too many fails just like a missing one. A row added to
// setmark, moved or widened has to be entered here too.
TEST(SettingsDescriptor, SetmarkOwnsExactlyThePositionsItSaves)
{
    const Owned owned = ownedBy(QStringLiteral("setmark"));
    EXPECT_EQ(owned.at(QString()), ranges({{31, 31}, {40, 40}, {78, 78}, {240, 240}, {247, 248}, {261, 289},
                                           {362, 367}, {384, 400}}));
    EXPECT_EQ(owned.at(QStringLiteral("2")),
              ranges({{1, 9}, {17, 18}, {60, 74}, {80, 86}, {88, 88}, {90, 91}, {93, 103}, {119, 121}, {134, 138},
                      {154, 183}, {200, 321}, {366, 373}}));
    EXPECT_EQ(owned.at(QStringLiteral("3")), ranges({{1, 10}}));
    EXPECT_EQ(owned.at(QStringLiteral("4")), ranges({{1, 145}}));
    // Together with the four lookups above, this rules out a fifth string; at() itself throws when
    // one of the four is missing.
    EXPECT_EQ(owned.size(), 4u);
}

// Two rows on one position would overwrite each other's value on saving, depending on which is
// written last. The check runs over the rows of all windows, because they share the same strings.
TEST(SettingsDescriptor, NoPositionHasTwoOwnersAndEveryRowFitsItsString)
{
    std::map<std::pair<QString, int>, QString> owner;
    for (const SettingRow &r : settingRows()) {
        // Only a Check row or a row of settitle may go without a caption.
        EXPECT_FALSE(r.caption.isEmpty() && r.kind != SettingKind::Check && r.window != u"settitle")
            << r.window.toStdString() << " " << r.tag.toStdString();
        if (r.kind == SettingKind::Options) {
            EXPECT_FALSE(r.choices.isEmpty()) << r.caption.toStdString();
        }
        if (!r.isFlag() || r.kind == SettingKind::Counter)
            continue;
        // The last position of a run is pos + len - 1: position 399 with length 2 ends at 400.
        EXPECT_LE(r.pos + r.len - 1, 500) << r.caption.toStdString();
        // emplace leaves an existing entry alone, so on a clash the iterator still points at the
        // first owner and the message can name both. The key holds string and position together;
        // the same position in two strings is no clash.
        auto claim = [&](int from, int len) {
            for (int p = from; p < from + len; ++p) {
                const QString me = r.window + u' ' + QString::number(r.page) + r.tag;
                const auto [it, fresh] = owner.emplace(std::make_pair(r.store, p), me);
                EXPECT_TRUE(fresh) << "string '" << r.store.toStdString() << "' position " << p << ": "
                                   << it->second.toStdString() << " and " << me.toStdString();
            }
        };
        claim(r.pos, r.len);
        if (r.pos2)
            claim(r.pos2, r.len2);
    }
}

TEST(SettingsForm, FreshStringsShowFirstButtonsAndZerosAndAnUnchangedSaveWritesNothing)
{
    FreshRun fresh;
    SettingsForm form(QStringLiteral("setmark"), fresh.env);
    for (int i = 0; i < form.count(); ++i) {
        const SettingRow &r = form.row(i);
        // Limits the loop to strings that are known to be fresh, where the shown value can be
        // predicted from the zeros.
        if (r.store != u"2" && r.store != u"3" && r.store != u"4")
            continue;
        if (r.kind == SettingKind::Options || r.kind == SettingKind::Spinner) {
            EXPECT_EQ(form.shown(i), u"0") << r.caption.toStdString();
        } else if (r.kind == SettingKind::Text && r.store == u"4" && r.len == 6) {
            EXPECT_EQ(form.shown(i), u"000000");
        }
    }
    EXPECT_EQ(form.shown(form.indexOf(7, QStringLiteral("[07]"))), QString(100, u'0'));

    // These are copies by value, so they keep the state before any form has been saved.
    const QString before2 = fresh.env._xsysmark2, before4 = fresh.env._xsysmark4, before = fresh.env._xsysmark;
    for (const char *w : {"setmark", "basemark", "advmark", "settitle"}) {
        SettingsForm f(QString::fromLatin1(w), fresh.env);
        f.applySaveRules();
        // settitle is exempt because it pads each value to its width, which makes a change out of
        // an untouched field; the test of the company header shows this.
        if (QString::fromLatin1(w) != u"settitle") {
            EXPECT_TRUE(f.changes().isEmpty()) << w;
        }
    }
    // Goes one step further than the empty change lists: the save itself must succeed with nothing
    // to write and leave the three strings as they were.
    ASSERT_TRUE(fresh.env.saveChanges(SettingsForm(QStringLiteral("setmark"), fresh.env).changes()));
    EXPECT_EQ(fresh.env._xsysmark2, before2);
    EXPECT_EQ(fresh.env._xsysmark4, before4);
    EXPECT_EQ(fresh.env._xsysmark, before);
}

// One typed value and what the store holds after the save.
struct SaveCase {
    const char *window;
    int page;
    const char *tag;
    int nth;
    const char16_t *typed;
    const char *id;
    int pos, len;
    const char16_t *expected;
};

class SaveCases : public ::testing::TestWithParam<SaveCase> {};

// Follows the order of a real save: the value is typed, check passes it, applySaveRules adjusts
// it, and only then are the changes collected. Collecting them before the rules would store the
// value as typed, for example a small letter instead of its capital.
TEST_P(SaveCases, StoredByPosition)
{
    const SaveCase c = GetParam();
    FreshRun fresh;
    const QString id = QString::fromLatin1(c.id);
    // Reads the 40 bytes behind the run before anything is typed. For position 43 and length 2
    // that starts at 45. A value written too long or too short would shift these bytes, which the
    // check of the run alone might miss.
    const QString after = cp950::mid(*fresh.env.flagString(id), c.pos + c.len, 40);
    SettingsForm form(QString::fromLatin1(c.window), fresh.env);
    // A tag can occur more than once on a page; nth picks among the rows that share it, counting
    // from 0.
    const int i = form.indexOf(c.page, QString::fromLatin1(c.tag), c.nth);
    ASSERT_GE(i, 0);
    form.setShown(i, QString::fromUtf16(c.typed));
    ASSERT_TRUE(form.check());
    form.applySaveRules();
    ASSERT_TRUE(fresh.env.saveChanges(form.changes()));
    EXPECT_EQ(getNmark(fresh.env, id, c.pos, c.len), QString::fromUtf16(c.expected));
    EXPECT_EQ(cp950::mid(*fresh.env.flagString(id), c.pos + c.len, 40), after) << "the positions after it moved";
}

// Each expected text fills its run exactly, counted in cp950 bytes and including blanks: 5 in two
// positions is stored with a blank behind it, the seconds with a zero in front. To add a case,
// give the position and length of the run to read back, which may also cover a neighbour, as 43
// with length 2 does.
INSTANTIATE_TEST_SUITE_P(
    Table, SaveCases,
    ::testing::Values(
        SaveCase{"setmark", 1, "[24]", 0, u"1", "4", 43, 2, u"11"},           // 代入年度 turns [23] on
        SaveCase{"setmark", 1, "[14]", 0, u"一二三四", "", 275, 6, u"一二三"},  // 6 positions keep three
        SaveCase{"basemark", 1, "[01]", 0, u"5", "", 249, 2, u"5 "},
        SaveCase{"setmark", 7, "[06]", 0, u"!", "4", 45, 1, u"!"},
        SaveCase{"setmark", 3, "[01]", 1, u"", "", 362, 1, u" "},             // a cleared prefix is one blank
        SaveCase{"setmark", 3, "[01]", 1, u"a", "", 362, 1, u"A"},            // a small one a capital
        SaveCase{"setmark", 3, "[18]", 1, u"r", "3", 7, 1, u"R"},             // prefix after the choice
        SaveCase{"setmark", 1, "[21]", 0, u"1", "", 269, 1, u"1"},
        SaveCase{"advmark", 3, "[07]", 0, u"5", "7", 67, 2, u"05"},           // seconds with a leading zero
        SaveCase{"advmark", 3, "[07]", 0, u"", "7", 67, 2, u"00"},
        SaveCase{"advmark", 5, "[01]n", 1, u"k", "7", 84, 1, u"K"},
        SaveCase{"basemark", 2, "[31]", 0, u"abc123", "2", 139, 6, u"ABC123"}, // the one six-position code
        SaveCase{"basemark", 2, "[06]", 0, u"zz", "", 314, 3, u"ZZ "}));       // unknown codes stay unchecked

TEST(SettingsForm, NameOfThePersonInChargeIsSplitAndShownWholeAgain)
{
    FreshRun fresh;
    // Three characters of two bytes and 24 letters make the 30.
    const QString name = QStringLiteral("陳大文ABCDEFGHIJKLMNOPQRSTUVWX");   // 30 positions
    ASSERT_EQ(cp950::byteLength(name), 30);
    SettingsForm form(QStringLiteral("basemark"), fresh.env);
    form.setShown(form.indexOf(1, QStringLiteral("[06]")), name);
    ASSERT_TRUE(fresh.env.saveChanges(form.changes()));
    // The first run takes bytes 1 to 20, which are the three characters and the letters A to N.
    EXPECT_EQ(get2mark(40, 20), cp950::left(name, 20));
    // The remaining ten letters, O to X, start the second run, and ten blanks fill it up to 20, so
    // that no old text stays behind a shorter name.
    EXPECT_EQ(get2mark(374, 20), cp950::mid(name, 21) + QString(10, u' '));
    // The second run ends at 393. The zero right behind it must still be there.
    EXPECT_EQ(get2mark(394, 1), u"0");
    SettingsForm again(QStringLiteral("basemark"), fresh.env);
    EXPECT_EQ(again.shown(again.indexOf(1, QStringLiteral("[06]"))).trimmed(), name);
}

TEST(SettingsForm, ACharacterAcrossTheSplitOfTheNameGoesWholeIntoTheSecondRun)
{
    FreshRun fresh;
    // Nineteen letters leave one byte in the first run, while 王 needs two. Cutting by bytes alone
    // would tear it in half.
    const QString name = QString(19, u'A') + QStringLiteral("王小明");   // byte 20 starts a character
    SettingsForm form(QStringLiteral("basemark"), fresh.env);
    form.setShown(form.indexOf(1, QStringLiteral("[06]")), name);
    ASSERT_TRUE(fresh.env.saveChanges(form.changes()));
    // The free byte becomes a blank and the character moves on, so the second run holds six bytes
    // of text and 14 blanks.
    EXPECT_EQ(get2mark(40, 20), QString(19, u'A') + u' ');
    EXPECT_EQ(get2mark(374, 20), cp950::padRight(QStringLiteral("王小明"), 20));
    EXPECT_EQ(get2mark(394, 1), u"0");
}

TEST(SettingsForm, FolderColourAndCompanyHeader)
{
    FreshRun fresh;
    SettingsForm form(QStringLiteral("setmark"), fresh.env);
    const int folder = form.indexOf(1, QStringLiteral("[04]"));
    form.setShown(folder, QStringLiteral("  tmp  "));
    // Blanks around the name go and a backslash is added at the end; the next case shows that one
    // already there is not doubled.
    EXPECT_EQ(form.stored(folder), u"tmp\\");
    form.setShown(folder, QStringLiteral("c:\\tmp\\"));
    EXPECT_EQ(form.stored(folder), u"c:\\tmp\\");
    form.setShown(folder, QString());
    EXPECT_EQ(form.stored(folder), QString()) << "an empty folder is the program folder, not the root";
    form.setShown(form.indexOf(1, QStringLiteral("[03]")), QStringLiteral("255"));
    form.setShown(folder, QStringLiteral("t"));
    ASSERT_TRUE(fresh.env.saveChanges(form.changes()));
    // saveChanges also sets the fields of the running environment, so colour and folder count at
    // once, not only after the next start.
    EXPECT_EQ(fresh.env._xformrgb, 255);
    EXPECT_EQ(fresh.env._xtemppath, u"t\\");

    // settitle pads every value to its width (no trimming) and cuts a longer one.
    fresh.env._xtitle = QStringLiteral(" 公司");
    fresh.env._xtel = QString(40, u'9');
    // Nothing is typed into this form, and still the save rewrites both fields: the title grows
    // from 5 to 60 bytes, the telephone number is cut from 40 to 30.
    SettingsForm title(QStringLiteral("settitle"), fresh.env);
    ASSERT_TRUE(fresh.env.saveChanges(title.changes()));
    EXPECT_EQ(fresh.env._xtitle, cp950::padRight(QStringLiteral(" 公司"), 60));
    EXPECT_EQ(fresh.env._xtel, QString(30, u'9'));
}

TEST(SettingsForm, NumbersDatesAndWebAddressesAreCheckedNamingTheRow)
{
    // named is the text the refusal has to contain, so that the user learns which row is meant; it
    // is read only when ok is false and may be null otherwise.
    struct Check { const char *window; int page; const char *tag; const char16_t *typed; bool ok; const char16_t *named; };
    // The limits are tested from both sides. The payslip folder with its closing slash has 31
    // bytes and is refused, without it 30 and is accepted. An empty date passes, while month 13
    // does not. The same 1.5 style of fraction that is fine for a rate is refused for a row that
    // takes whole numbers.
    const Check cases[] = {
        {"basemark", 1, "[01]", u"x", false, u"[01]月薪換算日薪基數為"},
        {"basemark", 1, "[01]", u"0", false, u"[01]月薪換算日薪基數為"},   // a divisor of 0
        {"basemark", 1, "[01]", u"26", true, nullptr},
        {"basemark", 1, "[02]", u"  .  ", false, u"[02]日薪換萛時薪基數為"},
        {"setmark", 2, "[22]", u"5.5", true, nullptr},
        {"setmark", 2, "[22]", u"abc", false, u"[22]計件薪資代扣所得稅率"},
        {"setmark", 2, "[28]", u"1.5", false, u"[28]平時第1類加班最高"},
        {"advmark", 6, "[03]", u"002.11", true, nullptr},
        {"advmark", 6, "[07]", u"113.13.40", false, u"[07]獎金累計止日"},
        {"advmark", 6, "[07]", u"113.05.31", true, nullptr},
        {"advmark", 6, "[07]", u"", true, nullptr},
        {"advmark", 6, "[08]", u"ftp://example.com/x", false, u"[08]網路繳款書(雇主)連結網址"},
        {"advmark", 6, "[08]", u"javascript:alert(1)", false, u"[08]網路繳款書(雇主)連結網址"},
        {"advmark", 6, "[08]", u"https://example.com/pay", true, nullptr},
        {"advmark", 6, "[11]", u"??", true, nullptr},                        // item codes stay unchecked
        {"settitle", 1, "", u"公司😀", false, u"公司名稱"},                 // not storable in the code page
        // A path is refused whole when its run cannot hold it, never cut.
        {"advmark", 3, "[04]", u"/srv/payroll/payslips/2025/may/", false, u"路徑過長,最多 30 個字元"},
        {"advmark", 3, "[04]", u"D:\\公司資料\\薪資單\\一一四年五月\\", false, u"路徑過長,最多 30 個字元"},  // 19 characters, 32 bytes
        {"advmark", 3, "[04]", u"/srv/payroll/payslips/2025/may", true, nullptr},
        {"setmark", 1, "[04]", u"/srv/payroll/temporary-tables/of-the-second-station/", true, nullptr},  // a stored value: whole
    };
    for (const Check &c : cases) {
        // A new run for each case, so that boxes and stored values of one case cannot reach the
        // next.
        FreshRun fresh;
        setNmark(fresh.env, u"", 31, u"0");
        // The flag is written before this second Init, and the form is built after both, so the
        // checks run with the setting in force.
        fresh.env.Init(2);
        SettingsForm form(QString::fromLatin1(c.window), fresh.env);
        form.setShown(form.indexOf(c.page, QString::fromLatin1(c.tag)), QString::fromUtf16(c.typed));
        EXPECT_EQ(form.check(), c.ok) << c.window << " " << c.tag << " " << QString::fromUtf16(c.typed).toStdString();
        if (!c.ok) {
            // A refusal shows exactly one box. The assertion also guards the access to the first
            // entry below.
            ASSERT_EQ(fresh.boxes.shown().size(), 1);
            EXPECT_TRUE(fresh.boxes.shown()[0].message.contains(QString::fromUtf16(c.named)))
                << fresh.boxes.shown()[0].message.toStdString();
        }
    }
}

// Looks first at single positions with their expected text, then walks over all rows and applies
// rules by kind. A new setting is thus covered by the loop without an entry of its own.
TEST(DefaultStore, EveryNumberWorksAndTheNumberingIsSerial)
{
    FreshRun fresh;
    fillDefaultStore(fresh.env);
    EXPECT_EQ(getmark(31, 1), u"0");
    EXPECT_EQ(getmark(40, 1), u"0");
    EXPECT_EQ(getmark(106, 1), u"0");
    EXPECT_EQ(getmark(249, 2), u"30");
    EXPECT_EQ(getmark(264, 3), u"220");
    EXPECT_EQ(getmark(396, 3), u"365");
    EXPECT_EQ(getmark(399, 2), u"30");
    EXPECT_EQ(get2mark(75, 5), u"08.00");
    EXPECT_EQ(get2mark(366, 5), u"06.00");
    EXPECT_EQ(get2mark(80, 1), u"3");
    EXPECT_EQ(getNmark(u"3", 10, 1), u"5");
    for (const SettingRow &r : settingRows()) {
        if (!r.isFlag())
            continue;
        const QString v = getNmark(fresh.env, r.store, r.pos, r.len);
        if (r.check == SettingCheck::Number || r.check == SettingCheck::NonZero || r.check == SettingCheck::WholeNumber) {
            bool ok = false;
            const double d = v.trimmed().toDouble(&ok);
            EXPECT_TRUE(ok) << r.window.toStdString() << " " << r.caption.toStdString() << " '" << v.toStdString() << "'";
            // These values serve as divisors, so a readable 0 is just as unusable as a text.
            if (r.check == SettingCheck::NonZero) {
                EXPECT_NE(d, 0) << r.caption.toStdString();
            }
            // A default shorter than its run reads back as itself, not with the fresh "0"s behind it.
            if (!r.defaultValue.isEmpty() && r.kind == SettingKind::Text) {
                EXPECT_EQ(v.trimmed(), r.defaultValue) << r.caption.toStdString();
            }
        }
        // Three groups must start at 0: the Options rows tagged [01] in advmark, Options rows
        // whose first choice is 流水號, and the start character. For Options, 0 stands for the first
        // choice.
        const bool mustBeZero = (r.kind == SettingKind::Options && r.window == u"advmark" && r.tag == u"[01]")
                                || (r.kind == SettingKind::Options && r.choices.value(0) == u"流水號")
                                || r.caption == u"起始字元";
        if (mustBeZero) {
            EXPECT_EQ(v, u"0") << r.window.toStdString() << " " << r.caption.toStdString();
        }
        // A secret starts as ten blanks, not as the zeros of a fresh string, which would read as a
        // value someone had entered.
        if (r.kind == SettingKind::Secret) {
            EXPECT_EQ(v, QString(10, u' '));
        }
    }
}

// Starts twice on the same folder. The first start has to call the hook and store the defaults;
// the second has to find them and leave the hook alone.
TEST(DefaultStore, AFreshInstallationWritesItAndTheNextStartReadsIt)
{
    const QString home = test::freshDir(QStringLiteral("fresh"));
    {
        ScopedRunEnv env{Installation(home)};
        // The hook must be in place before Init, which is what calls it on a fresh folder.
        env.freshStore = [](RunEnv &e) { writeDefaultStore(e); };
        env.Init(1);
        EXPECT_TRUE(env.freshInstallation());
        EXPECT_EQ(getNmark(u"3", 10, 1), u"5");
        // Init reads the mode after the hook has run; read earlier, it would reflect the empty
        // strings.
        EXPECT_EQ(env.dateMode(), datetext::Mode::TaiwanEra) << "the date mode follows the default store";
    }
    // The first environment has ended with its block, so this one starts with nothing in memory
    // and can know the values only from the folder.
    ScopedRunEnv next{Installation(home)};
    bool called = false;
    // This hook only notes the call and writes nothing, so the values checked below cannot come
    // from it.
    next.freshStore = [&](RunEnv &) { called = true; };
    next.Init(1);
    EXPECT_FALSE(called);
    EXPECT_FALSE(next.freshInstallation());
    // The same 30 that fillDefaultStore gives in the test before, now read back from the stored
    // files.
    EXPECT_EQ(getmark(249, 2), u"30");
    EXPECT_EQ(getmark(363, 1), u"0");
}
