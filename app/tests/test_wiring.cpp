// Every window name the program can be asked to open (the menu, the home
// window's hotspots, the selection and adjust windows the code opens) against
// the registry the program builds. Names of windows not yet built are listed
// in windows-not-built.txt, one a line; the list only shrinks.
#include "app/tests/programwindows.h"
#include "app/windows.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/functionmap.h"
#include "shell/menucatalogue.h"
#include "testsupport/testenv.h"
#include "ui/cmdmenu.h"
#include "ui/families.h"
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace qevra;

namespace {

using app::test::duplicates;
using app::test::programRegistry;

bool resolves(const QString &name)
{
    const ui::WindowRegistry &reg = programRegistry();
    if (name.startsWith(QLatin1String("scr_"), Qt::CaseInsensitive))
        return !reg.adjustWindow(name).isEmpty();
    return reg.contains(name) || app::hostWindows().contains(name.toLower());
}

// The text of a source file without its comments; string literals kept.
QString withoutComments(const QString &text)
{
    QString out;
    out.reserve(text.size());
    enum { Code, Str, Chr, Line, Block } state = Code;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
        switch (state) {
        case Code:
            if (c == u'/' && next == u'/') {
                state = Line;
                ++i;
                continue;
            }
            if (c == u'/' && next == u'*') {
                state = Block;
                ++i;
                continue;
            }
            if (c == u'"')
                state = Str;
            else if (c == u'\'')
                state = Chr;
            out += c;
            break;
        case Str:
        case Chr:
            out += c;
            if (c == u'\\' && i + 1 < text.size())
                out += text[++i];
            else if ((state == Str && c == u'"') || (state == Chr && c == u'\''))
                state = Code;
            break;
        case Line:
            if (c == u'\n') {
                state = Code;
                out += c;
            }
            break;
        case Block:
            if (c == u'*' && next == u'/') {
                state = Code;
                ++i;
            }
            break;
        }
    }
    return out;
}

// Calls `each` with the path and the code (comments removed) of every source
// file of the program (tests, fixtures, benchmarks and fuzzers excluded).
void forEachProgramSource(const std::function<void(const QString &path, const QString &code)> &each)
{
    const QDir root(QStringLiteral(QEVRA_SOURCE_DIR));
    for (const QString &folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (!QFile::exists(root.filePath(folder + QStringLiteral("/CMakeLists.txt"))) || folder == u"testsupport"
            || folder == u"bench" || folder == u"fuzz" || folder.startsWith(u"build"))
            continue;
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile f(path);
            if (f.open(QIODevice::ReadOnly))
                each(root.relativeFilePath(path), withoutComments(QString::fromUtf8(f.readAll())));
        }
    }
}

// Every "seek…" and "Scr_…" literal of the program's sources (tests excluded),
// and every name opened through the registry, with the file that names it.
std::map<QString, QString> namesInCode()
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[Ss][Cc][Rr]_|seek)[A-Za-z0-9_]+)\""));
    // Any other name handed straight to the registry.
    static const QRegularExpression opened(QStringLiteral(
        "(?:openModal|instance\\(\\)\\.open)\\(\\s*(?:QStringLiteral\\(u?\"([A-Za-z]\\w*)\"\\)|u?\"([A-Za-z]\\w*)\")\\s*[,)]"));
    std::map<QString, QString> found;
    forEachProgramSource([&](const QString &path, const QString &code) {
        for (const QRegularExpression *re : {&literal, &opened})
            for (auto m = re->globalMatch(code); m.hasNext();) {
                const QRegularExpressionMatch hit = m.next();
                const QString name = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
                found.emplace(name.toLower(), path);
            }
    });
    return found;
}

// name -> where it comes from
std::map<QString, QString> namesOpened()
{
    std::map<QString, QString> names;
    for (const shell::MenuEntry &e : shell::menuEntries())
        if (e.window && *e.window)
            names.emplace(QString::fromLatin1(e.window).toLower(),
                          QStringLiteral("menu %1,%2").arg(e.pad).arg(e.row));
    for (const shell::Hotspot &h : shell::functionMap())
        if (h.window && *h.window)
            names.emplace(QString::fromLatin1(h.window).toLower(),
                          QStringLiteral("hotspot %1.%2").arg(h.panel).arg(h.number));
    for (auto &[name, file] : namesInCode())
        names.emplace(name, file);
    return names;
}

// The names of a list file of this folder, one a line, "#" lines skipped.
QStringList listed(const char *file)
{
    QFile f(QStringLiteral(QEVRA_APP_TESTS_DIR "/") + QLatin1String(file));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << file << " is missing";
    QStringList names;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (const QString n = QString::fromUtf8(line).trimmed().toLower(); !n.isEmpty() && !n.startsWith(u'#'))
            names << n;
    return names;
}

QStringList notBuilt() { return listed("windows-not-built.txt"); }

// The call a position of the code lies in: the name before the innermost
// unclosed "(" of its statement ("registerWindow", "StdForms"), "{" when
// it opens a brace list first, "" at the statement's level; `argument` is
// the position's argument of that call (0 the first).
QString enclosingCall(const QString &code, qsizetype at, int *argument = nullptr)
{
    int depth = 0, commas = 0;
    if (argument)
        *argument = 0;
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = code[i];
        if (c == u')' || c == u'}') {
            ++depth;
        } else if ((c == u'(' || c == u'{') && depth > 0) {
            --depth;
        } else if (c == u',' && depth == 0) {
            ++commas;
        } else if (c == u'{') {
            return QStringLiteral("{");
        } else if (c == u'(') {
            if (argument)
                *argument = commas;
            qsizetype e = i;
            while (e > 0 && code[e - 1].isSpace())
                --e;
            qsizetype b = e;
            while (b > 0 && (code[b - 1].isLetterOrNumber() || code[b - 1] == u'_'))
                --b;
            return code.mid(b, e - b);
        } else if (c == u';' && depth == 0) {
            return {};
        }
    }
    return {};
}

// Whether a name literal at `at` only defines a window: its registration,
// the window set name handed first to a window's constructor (a later
// argument names a window it opens), the name of a spec (the first element
// of a brace list, or "name = ...").
bool definesWindow(const QString &code, qsizetype at)
{
    static const QRegularExpression definer(QStringLiteral("^(register\\w*|\\w*(Window|Forms|Dialog|Base))$"));
    static const QRegularExpression naming(QStringLiteral("\\bname\\s*=\\s*$"));
    static const QRegularExpression wrapper(
        QStringLiteral("(QStringLiteral|QLatin1String|QLatin1StringView|QString::fromLatin1|QString::fromUtf8)\\s*\\(\\s*u?$"));
    // The code just before a position (the patterns look no further back).
    auto before = [&code](qsizetype pos) {
        const qsizetype from = qMax<qsizetype>(0, pos - 48);
        return std::pair{from, code.mid(from, pos - from)};
    };
    // From the start of the literal's wrapper: QStringLiteral("x"), u"x".
    if (const auto [from, text] = before(at); wrapper.match(text).hasMatch())
        at = from + wrapper.match(text).capturedStart();
    else if (at > 0 && code[at - 1] == u'u')
        --at;
    int argument = 0;
    const QString call = enclosingCall(code, at, &argument);
    if (definer.match(call).hasMatch())
        return argument == 0;
    qsizetype b = at;
    while (b > 0 && code[b - 1] != u';' && code[b - 1] != u'{' && code[b - 1] != u'}' && code[b - 1] != u',')
        --b;
    if (b > 0 && code[b - 1] == u'{' && code.mid(b, at - b).trimmed().isEmpty())
        return true;   // the first element of a brace list: a spec's name
    return naming.match(before(at).second).hasMatch();
}

// The names a file builds by joining texts: a prefix or suffix joined with
// "+" where it is used (not defined), around any name literal of the file
// ("look" + slipName(k) + "brs" with slipName giving "riskin").
QSet<QString> namesJoinedIn(const QString &code, const QSet<QString> &words)
{
    static const QRegularExpression piece(QStringLiteral("u?(\"([A-Za-z_]+)\"|'([a-z])')"));
    static const QRegularExpression joinedAfter(QStringLiteral("^\\)?\\s*\\+"));
    static const QRegularExpression joinedBefore(QStringLiteral("\\+\\s*(QStringLiteral\\s*\\(\\s*)?u?$"));
    QSet<QString> prefixes, suffixes;
    for (auto m = piece.globalMatch(code); m.hasNext();) {
        const QRegularExpressionMatch hit = m.next();
        const QString text = hit.captured(2).isEmpty() ? hit.captured(3) : hit.captured(2);
        const qsizetype quote = hit.capturedStart(1);
        if (definesWindow(code, quote))
            continue;
        if (joinedAfter.match(code.mid(hit.capturedEnd(), 8)).hasMatch())
            prefixes.insert(text);
        if (joinedBefore.match(code.mid(qMax<qsizetype>(0, quote - 24), qMin<qsizetype>(quote, 24))).hasMatch())
            suffixes.insert(text);
    }
    QSet<QString> out;
    if (prefixes.isEmpty() && suffixes.isEmpty())
        return out;
    prefixes.insert(QString());
    suffixes.insert(QString());
    for (const QString &w : words)
        for (const QString &pre : std::as_const(prefixes))
            for (const QString &suf : std::as_const(suffixes))
                if (!pre.isEmpty() || !suf.isEmpty())
                    out.insert(pre + w + suf);
    return out;
}

// Every name literal of the program's sources that does more than define
// its window (it is opened, named as a picker, a browse, a report ...), and
// the names the sources build from such texts.
QSet<QString> namesUsedInCode()
{
    static const QRegularExpression literal(QStringLiteral("\"([A-Za-z][A-Za-z0-9_]*)\""));
    QSet<QString> used;
    forEachProgramSource([&](const QString &, const QString &code) {
        QSet<QString> words;
        for (auto m = literal.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch hit = m.next();
            words.insert(hit.captured(1));
            if (!definesWindow(code, hit.capturedStart()))
                used.insert(hit.captured(1));
        }
        used.unite(namesJoinedIn(code, words));
    });
    return used;
}

} // namespace

TEST(Wiring, EveryFolderRegistersEachNameOnce)
{
    programRegistry();
    EXPECT_EQ(duplicates(), QStringList());
    EXPECT_TRUE(programRegistry().contains(QStringLiteral("scr_stdadj")));
    EXPECT_TRUE(programRegistry().contains(QStringLiteral("seeksales")));
}

TEST(Wiring, EveryNameOpensAWindowOrIsListedAsNotBuilt)
{
    const std::map<QString, QString> opened = namesOpened();
    ASSERT_GT(opened.size(), 100u);   // the menu alone names some two hundred windows
    const QStringList pending = notBuilt();
    const QSet<QString> pendingSet(pending.begin(), pending.end());
    EXPECT_EQ(pendingSet.size(), pending.size()) << "a name is listed twice";

    QStringList missing, built, unused;
    for (const auto &[name, from] : opened)
        if (!resolves(name) && !pendingSet.contains(name))
            missing << name + QStringLiteral(" (") + from + u')';
    for (const QString &name : pending) {
        if (resolves(name))
            built << name;
        else if (!opened.count(name))
            unused << name;
    }
    EXPECT_TRUE(missing.isEmpty()) << "names that open no window (build it or list it in windows-not-built.txt):\n"
                                   << qPrintable(missing.join(u'\n'));
    EXPECT_TRUE(built.isEmpty()) << "built windows still listed in windows-not-built.txt (remove them):\n"
                                 << qPrintable(built.join(u'\n'));
    EXPECT_TRUE(unused.isEmpty()) << "listed names that nothing opens any more (remove them):\n"
                                  << qPrintable(unused.join(u'\n'));
}

// Every registered window against what opens it: the menu, the home
// window's function map, the flow-chart launcher, another window (its name
// in the code beyond its own definition), or the command line, for the
// windows that nothing else opens (windows-opened-by-name.txt). The
// customisation window scr_<x> is reached by the adjust button of <x>.
TEST(Wiring, EveryRegisteredWindowIsReachable)
{
    const ui::WindowRegistry &reg = programRegistry();
    QSet<QString> reached;
    for (const shell::MenuEntry &e : shell::menuEntries())
        if (e.window && *e.window)
            reached.insert(QString::fromLatin1(e.window).toLower());
    for (const shell::Hotspot &h : shell::functionMap())
        if (h.window && *h.window)
            reached.insert(QString::fromLatin1(h.window).toLower());
    for (const shell::LauncherArea &a : shell::launcherAreas())
        if (a.window && *a.window)
            reached.insert(QString::fromLatin1(a.window).toLower());
    const QSet<QString> used = namesUsedInCode();
    QSet<QString> usedLower;
    for (const QString &n : used)
        usedLower.insert(n.toLower());
    const QStringList byName = listed("windows-opened-by-name.txt");
    const QSet<QString> byNameSet(byName.begin(), byName.end());

    QStringList unreachable, notOnlyByName, unknown;
    for (const QString &name : reg.names()) {
        bool ok = reached.contains(name) || used.contains(name);
        if (!ok && name.startsWith(u"scr_"))
            ok = usedLower.contains(name) || reg.contains(name.mid(4)) || usedLower.contains(name.mid(4));
        if (ok && byNameSet.contains(name))
            notOnlyByName << name;
        if (!ok && !byNameSet.contains(name))
            unreachable << name;
    }
    for (const QString &name : byName)
        if (!reg.contains(name))
            unknown << name;
    EXPECT_TRUE(unreachable.isEmpty()) << "registered windows that nothing opens:\n" << qPrintable(unreachable.join(u'\n'));
    EXPECT_TRUE(notOnlyByName.isEmpty()) << "windows-opened-by-name.txt lists windows that something else opens:\n"
                                         << qPrintable(notOnlyByName.join(u'\n'));
    EXPECT_TRUE(unknown.isEmpty()) << "windows-opened-by-name.txt lists names without a window:\n"
                                   << qPrintable(unknown.join(u'\n'));
}

// The scan that tells a window's definition from its use.
TEST(Wiring, DefinitionsAreToldFromUses)
{
    const struct {
        const char *code;
        bool defines;
    } cases[] = {
        {"reg.registerWindow(QStringLiteral(\"x\"), f);", true},
        {"registerSortedBrowse(QStringLiteral(\"x\"), QStringLiteral(\"x_v\"), {{a, b}}, {0});", true},
        {"Foo::Foo() : StdForms(QStringLiteral(\"x\"), parent) {}", true},
        {"Foo::Foo() : ReportWindow(flag ? QStringLiteral(\"y\") : QStringLiteral(\"x\"), d) {}", true},
        {"Foo::Foo() : GradeWindow(QStringLiteral(\"labor\"), v, QStringLiteral(\"x\"), parent) {}", false},
        {"return {QStringLiteral(\"x\"), QStringLiteral(\"caption\")};", true},
        {"s.name = QStringLiteral(\"x\");", true},
        {"WindowRegistry::instance().openModal(QStringLiteral(\"x\"), {}, this);", false},
        {"box->props().pshowform = QStringLiteral(\"x\");", false},
        {"s.keyPicker = u\"x\"_s;", false},
        {"{2, 5, u\"caption\", \"x\", K::Window},", false},
        {"browseStep(*records(), QStringLiteral(\"x\"), this);", false},
    };
    for (const auto &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        const qsizetype at = code.indexOf(QLatin1String("\"x\""));
        ASSERT_GE(at, 0) << c.code;
        EXPECT_EQ(definesWindow(code, at), c.defines) << c.code;
    }
}

// Names built by joining texts where they are opened, not where registered.
TEST(Wiring, JoinedNamesAreSeenWhereTheyAreUsed)
{
    const QString code = QStringLiteral(
        "QString n() { return QStringLiteral(\"riskin\"); }\n"
        "s.browseWindow = QStringLiteral(\"look\") + n() + QStringLiteral(\"brs\");\n"
        "s.printWindow = u'p' + n();\n"
        "reg.registerWindow(QStringLiteral(\"seek\") + n(), f);\n");
    const QSet<QString> joined = namesJoinedIn(code, {QStringLiteral("riskin")});
    for (const char *name : {"lookriskinbrs", "lookriskin", "priskin"})
        EXPECT_TRUE(joined.contains(QLatin1String(name))) << name;
    EXPECT_FALSE(joined.contains(QStringLiteral("seekriskin"))) << "a registration opens nothing";
}

TEST(Wiring, CodeScanSkipsComments)
{
    const QString code = withoutComments(QStringLiteral("a(\"seekone\"); // \"seektwo\"\n/* \"seekthree\" */ b(\"x//y\", '\"');"));
    EXPECT_TRUE(code.contains(QLatin1String("\"seekone\"")));
    EXPECT_FALSE(code.contains(QLatin1String("seektwo")));
    EXPECT_FALSE(code.contains(QLatin1String("seekthree")));
    EXPECT_TRUE(code.contains(QLatin1String("\"x//y\"")));
}

// An adjust button of a window without its own Scr_ window opens the
// standard adjust window on the window's script.
TEST(Wiring, AdjustButtonOpensTheStandardAdjustWindow)
{
    ScopedRunEnv env;
    ScopedScriptedMessages boxes;
    programRegistry();
    ui::StdForms form(QStringLiteral("wiringdept"));
    auto *bar = new ui::CmdMenu(&form);
    form.openWindow(ui::StdForms::OpenArgs::other());
    QString script;
    QTimer::singleShot(0, [&] {
        auto *adjust = qobject_cast<ui::CustomisationWindow *>(QApplication::activeModalWidget());
        ASSERT_TRUE(adjust);
        script = adjust->pscrprg;
        adjust->release();
    });
    bar->showClick();
    EXPECT_EQ(script, QStringLiteral("Scr_wiringdept"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    form.release();
}
