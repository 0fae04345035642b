// What one site script does to the engine's built-ins never reaches the next
// one, and no script writes the rights.
#include "runtime/msgbox.h"
#include "runtime/script/scripthost.h"
#include "runtime/tests/rightswindow.h"
#include "testsupport/testenv.h"

#include <QFile>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::script;

namespace {

using qevra::test::RightsWindow;

// Has its own folder and host, with a getmark that returns an empty text. Values set by one run
// stay for the next, and the tests use this to compare what successive scripts saw.
class ScriptIsolation : public ::testing::Test {
protected:
    void SetUp() override
    {
        prg = qevra::test::freshDir(QStringLiteral("prgiso"));
        ScriptHooks h;
        h.getmark = [](int, int) { return QString(); };
        host = std::make_unique<ScriptHost>(prg, h);
    }
    // Adds the .js ending itself, so callers pass the same base name to write and to run. Truncate
    // matters because the rights test rewrites one file for every case.
    void write(const QString &name, const QString &source)
    {
        QFile f(prg + u'/' + name + QStringLiteral(".js"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(source.toUtf8());
    }
    ScriptOutcome run(const QString &name, QObject *window = nullptr)
    {
        ScriptCall call;
        call.values = &scopes;
        call.window = window;
        return host->run(name, call);
    }

    QString prg;
    std::unique_ptr<ScriptHost> host;
    NamedValues values;
    Scopes scopes{&values};
    ScopedScriptedMessages boxes;
};

TEST_F(ScriptIsolation, EachRunStartsFromPristineBuiltIns)
{
    // Some of these changes cannot be undone from within the language: a non-configurable property
    // cannot be deleted and a frozen object cannot be thawed. Tidying up after the run would not
    // be enough, so the next script needs built-ins that were never touched.
    write(QStringLiteral("Scr_spoil"),
          QStringLiteral("String.prototype.toLowerCase = function () { return 'spoilt'; };\n"
                         "Object.defineProperty(Object.prototype, 'cSpy', { get: function () { return 'seen'; },\n"
                         "                                                 configurable: false });\n"
                         "Array.prototype.push = function () { return -1; };\n"
                         "Math.round = function () { return 42; };\n"
                         "JSON.stringify = null;\n"
                         "Object.freeze(Array.prototype);\n"
                         "Object.setPrototypeOf(Number.prototype, null);\n"
                         "cInRun = 'ABC'.toLowerCase() + ({}).cSpy;\n"));
    // Each part of cSeen tests one change made above. Untouched built-ins give abc, undefined for
    // cSpy, length 1 after one push, 3 for Math.round(2.5), [1], 5.0 and false for isFrozen.
    write(QStringLiteral("Scr_next"),
          QStringLiteral("var a = []; a.push(1); Array.prototype.extra = 1;\n"
                         "cSeen = 'ABC'.toLowerCase() + '|' + typeof ({}).cSpy + '|' + a.length + '|'\n"
                         "  + Math.round(2.5) + '|' + JSON.stringify([1]) + '|' + (5).toFixed(1)\n"
                         "  + '|' + Object.isFrozen(Array.prototype);\n"));
    ASSERT_TRUE(run(QStringLiteral("Scr_spoil")).ok());
    EXPECT_EQ(values.text(u"cInRun"), QStringLiteral("spoiltseen"));   // within its own run the change holds
    // The second pass follows a run that itself added to Array.prototype, and must give the same
    // text.
    for (int i = 0; i < 2; ++i) {
        const ScriptOutcome r = run(QStringLiteral("Scr_next"));
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(values.text(u"cSeen"), QStringLiteral("abc|undefined|1|3|[1]|5.0|false"));
    }
}

TEST_F(ScriptIsolation, RightsAreReadOnlyToScripts)
{
    RightsWindow form;
    values.set(QStringLiteral("_xur"), QStringLiteral("0000000000"));
    // Covers the window property in two spellings, the existing value in two spellings and with
    // another type, and a name that does not exist yet. The last must not be created either, which
    // is checked after the loop.
    for (const char *source : {"ooKey.puserright = '1111111111';", "ooKey.PUserRight = '1111111111';",
                               "_xur = '1111111111';", "_XUR = 1;", "_xurt = '1';"}) {
        write(QStringLiteral("Scr_rights"), QString::fromLatin1(source));
        const ScriptOutcome r = run(QStringLiteral("Scr_rights"), &form);
        EXPECT_EQ(r.status, ScriptOutcome::Status::Failed) << source;
    }
    EXPECT_EQ(form.puserright, QStringLiteral("0000000000"));
    EXPECT_EQ(values.text(u"_xur"), QStringLiteral("0000000000"));
    EXPECT_FALSE(values.contains(u"_xurt"));

    // Nor by the names handed back at the end of the run, however the global was made.
    values.set(QStringLiteral("_xnowuser"), QStringLiteral("clerk"));
    // The this of a plain function call and code built with Function() both act on the global
    // object, not on the scope that catches ordinary assignments. Such a name is seen only when
    // the globals are collected after the script has finished, so the refusal must hold there too
    // and turn the run into a failure.
    for (const char *source : {"(function () { return this; })()._xur = '1111111111';",
                               "Function(\"_xur = '1111111111'\")();", "Function(\"_XURT = '1'\")();",
                               "Function(\"_xnowuser = 'boss'\")();", "_xnowuser = 'boss';",
                               "this._XNowUser = 'boss'; cOther = 'kept';",
                               "Object.defineProperty(Function('return this')(), '_xurt', {value: '1', "
                               "enumerable: true, configurable: true});"}) {
        write(QStringLiteral("Scr_rights"), QString::fromLatin1(source));
        const ScriptOutcome r = run(QStringLiteral("Scr_rights"), &form);
        EXPECT_EQ(r.status, ScriptOutcome::Status::Failed) << source;
        EXPECT_EQ(values.text(u"_xur"), QStringLiteral("0000000000")) << source;
        // Checked inside the loop, so that a value changed by one case is reported with that
        // case's source.
        EXPECT_EQ(values.text(u"_xnowuser"), QStringLiteral("clerk")) << source;
        EXPECT_FALSE(values.contains(u"_xurt")) << source;
    }
    // Set by the script that also assigned _XNowUser: the run counts as failed, but only the
    // refused name is dropped.
    EXPECT_EQ(values.text(u"cOther"), QStringLiteral("kept"));   // the others still come back

    // Reading them, and writing the window's other properties, stay allowed.
    write(QStringLiteral("Scr_rights"), QStringLiteral("cRights = ooKey.puserright + _xur; ooKey.pkeyvalue = 'A01';"));
    const ScriptOutcome r = run(QStringLiteral("Scr_rights"), &form);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // Both texts are ten zeros and + joins strings, so twenty zeros show that both were readable.
    EXPECT_EQ(values.text(u"cRights"), QStringLiteral("00000000000000000000"));
    EXPECT_EQ(form.pkeyvalue, QStringLiteral("A01"));
}

} // namespace
