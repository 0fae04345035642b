// Every window name the program can be asked to open (the menu, the home
// window's hotspots, the selection and adjust windows the code opens) against
// the registry the program builds. Names of windows not yet built are listed
// in windows-not-built.txt, one a line; the list only shrinks.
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

#include <map>

using namespace qevra;

namespace {

// The program's registry, built once as main() builds it; duplicates noted.
QStringList &duplicates()
{
    static QStringList names;
    return names;
}

ui::WindowRegistry &programRegistry()
{
    static const bool once = [] {
        auto previous = ui::WindowRegistry::instance().setDuplicateHandler([](const QString &n) { duplicates() << n; });
        app::registerWindows();
        ui::WindowRegistry::instance().setDuplicateHandler(previous);
        return true;
    }();
    (void)once;
    return ui::WindowRegistry::instance();
}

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

// Every "seek…" and "Scr_…" literal of the program's sources (tests excluded),
// and every name opened through the registry, with the file that names it.
std::map<QString, QString> namesInCode()
{
    static const QRegularExpression literal(QStringLiteral("\"((?:[Ss][Cc][Rr]_|seek)[A-Za-z0-9_]+)\""));
    // Any other name handed straight to the registry.
    static const QRegularExpression opened(QStringLiteral(
        "(?:openModal|instance\\(\\)\\.open)\\(\\s*(?:QStringLiteral\\(u?\"([A-Za-z]\\w*)\"\\)|u?\"([A-Za-z]\\w*)\")\\s*[,)]"));
    std::map<QString, QString> found;
    const QDir root(QStringLiteral(QEVRA_SOURCE_DIR));
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &folder : folders) {
        if (!QFile::exists(root.filePath(folder + QStringLiteral("/CMakeLists.txt"))) || folder == u"testsupport"
            || folder == u"bench" || folder.startsWith(u"build"))
            continue;
        QDirIterator it(root.filePath(folder), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.contains(QLatin1String("/tests/")))
                continue;
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QString code = withoutComments(QString::fromUtf8(f.readAll()));
            for (const QRegularExpression *re : {&literal, &opened})
                for (auto m = re->globalMatch(code); m.hasNext();) {
                    const QRegularExpressionMatch hit = m.next();
                    const QString name = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
                    found.emplace(name.toLower(), root.relativeFilePath(path));
                }
        }
    }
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

QStringList notBuilt()
{
    QFile f(QStringLiteral(QEVRA_APP_TESTS_DIR "/windows-not-built.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text)) << "windows-not-built.txt is missing";
    QStringList names;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (const QString n = QString::fromUtf8(line).trimmed().toLower(); !n.isEmpty() && !n.startsWith(u'#'))
            names << n;
    return names;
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
