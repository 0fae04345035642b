// A site script stays within its memory and its time even when a single
// built-in call would run long, and cannot bring back a control the rights hid.
#include "runtime/msgbox.h"
#include "runtime/script/scripthost.h"
#include "runtime/script/scriptrights.h"
#include "testsupport/testenv.h"

#include <QFile>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::script;

namespace {

class ScriptLimitsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prg = qevra::test::freshDir(QStringLiteral("prglim"));
        ScriptHooks h;
        h.getmark = [](int, int) { return QString(); };
        host = std::make_unique<ScriptHost>(prg, h);
        host->setReportFailures(false);
    }
    ScriptOutcome run(const QString &source, QObject *window = nullptr)
    {
        QFile f(prg + QStringLiteral("/Scr_limit.js"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(source.toUtf8());
        f.close();
        ScriptCall call;
        call.values = &scopes;
        call.window = window;
        return host->run(QStringLiteral("Scr_limit"), call);
    }

    QString prg;
    std::unique_ptr<ScriptHost> host;
    NamedValues values;
    Scopes scopes{&values};
    ScopedScriptedMessages boxes;
};

TEST_F(ScriptLimitsTest, MemoryGrowthStopsTheRun)
{
    // far more time than the memory lasts: the memory stops it
    host->setTimeLimit(3000);
    host->setMemoryLimit(qint64(48) << 20);
    const ScriptOutcome r = run(QStringLiteral("var keep = [];\n"
                                               "for (var i = 0; ; ++i) keep.push('block ' + i + ' ' + 'x'.repeat(4000));\n"));
    EXPECT_EQ(r.status, ScriptOutcome::Status::Interrupted);
    EXPECT_TRUE(r.message.contains(u"MB")) << r.message.toStdString();
    // the next run starts with its own allowance
    EXPECT_TRUE(run(QStringLiteral("cDone = 'yes';")).ok());
    EXPECT_EQ(values.text(u"cDone"), QStringLiteral("yes"));
}

// Each of these would keep one built-in busy for seconds, take gigabytes or
// bring the engine down; the built-in refuses at once instead.
TEST_F(ScriptLimitsTest, BuiltInsRefuseWhatTheyCannotFinishInTime)
{
    host->setTimeLimit(60000);
    const char *sources[] = {
        "'x'.repeat(4e8);",
        "'x'.padStart(4e8);",
        "var a = []; a.length = 1e8; a.fill(1);",
        "var a = []; a.length = 1e8; a.includes(1);",
        "var a = []; a.length = 1e8; a.copyWithin(0, 1);",
        "var a = []; a.length = 1e8; a.map(function () {});",
        "var a = []; a.length = 1e8; JSON.stringify(a);",
        "var a = []; a.length = 1e6; a.fill('x'.repeat(1e6)); a.join('');",
        "Array.prototype.fill.call({length: 1e9}, 1);",
        "var s = 'ab'.repeat(5e5); s.split(/(?:)/);",
        "var s = 'ab'.repeat(5e5); s.match(/./g);",
        "var s = 'a'.repeat(2e6); s.replace(/a/g, 'bb');",
        "var s = 'a'.repeat(1e6); s.replace(/a/g, function () { return 'x'.repeat(1000); });",
        "new ArrayBuffer(1e9);",
        "new Uint8Array(1e9);",
        "Array(1e9);",
        "var s = 'x'; for (var i = 0; i < 24; ++i) s += s; Object.keys(s);",
    };
    for (const char *source : sources) {
        const ScriptOutcome r = run(QString::fromLatin1(source));
        EXPECT_EQ(r.status, ScriptOutcome::Status::Failed) << source;
        EXPECT_TRUE(r.message.contains(u"too large")) << source << ": " << r.message.toStdString();
    }
}

TEST_F(ScriptLimitsTest, OrdinaryUseOfTheBuiltInsIsUnchanged)
{
    struct Case {
        const char *expression, *expected;
    } cases[] = {
        {"'abc'.repeat(3)", "abcabcabc"},
        {"[1, 2, 3].join('-') + [4, 5]", "1-2-34,5"},
        {"JSON.stringify({a: [1, 'b'], c: null})", "{\"a\":[1,\"b\"],\"c\":null}"},
        {"JSON.stringify([new Date(0)]).length", "28"},
        {"'a-b'.replace(/-/g, '$&$&') + 'a1b2'.replace(/\\d/g, function (d) { return d * 2; })", "a--ba2b4"},
        {"'a,b,c'.split(',', 2).join('|') + '/' + 'a1b2c'.split(/\\d/).length", "a|b/3"},
        {"'x'.padStart(3, '*') + 'y'.padEnd(2) + '|'", "**xy |"},
        {"[3, 1, 2].sort().concat([9]).reverse().join('')", "9321"},
        {"Array(3).length + '/' + Array.from('ab').join() + '/' + Array.of(7)", "3/a,b/7"},
        {"(new Array(2) instanceof Array) + '/' + [].constructor.name + '/' + Array.isArray([])", "true/Array/true"},
        {"(class L extends Array {}).name + new (class L extends Array {})().length", "L0"},
        {"new Uint8Array([1, 2]).join('+') + '/' + new ArrayBuffer(8).byteLength", "1+2/8"},
        {"new Map([[1, 2]]).size + new Set([1, 1, 2]).size", "3"},
        {"Object.keys({a: 1, b: 2}).join() + Object.keys('ab')", "a,b0,1"},
        {"parseInt('12') + parseFloat('0.5') + JSON.parse('[1]')[0]", "13.5"},
        {"'A,B'.toLowerCase() + 'x'.concat('y', 1)", "a,bxy1"},
        {"/a(b)/.exec('xab')[1] + 'abc'.match(/b/).index", "b1"},
    };
    for (const Case &c : cases) {
        const ScriptOutcome r = run(QStringLiteral("cOut = String(") + QString::fromUtf8(c.expression) + QStringLiteral(");"));
        ASSERT_TRUE(r.ok()) << c.expression << ": " << r.message.toStdString();
        EXPECT_EQ(values.text(u"cOut"), QString::fromUtf8(c.expected)) << c.expression;
    }
}

// What a run leaves in the named values, which outlive it, is bounded: past
// the bound the run fails and keeps none of its new names; an assignment
// past it is refused where it is made. Only the last value of a name counts.
TEST_F(ScriptLimitsTest, WhatARunLeavesIsBounded)
{
    values.set(QStringLiteral("cMemo"), Value(QStringLiteral("before")));
    // Each case also makes cMark<n>: none of the new names is kept past the bound.
    struct Case {
        const char *source;
        bool ok, marked;
    } cases[] = {
        {"cBig = 'x'.repeat(2e6);", false, false},
        {"var g = Function('return this')(); for (var i = 0; i < 20000; ++i) g['c' + i] = 'abcdef'.repeat(10);", false, false},
        {"cMemo = 'x'.repeat(2e6);", false, true},   // refused where it is assigned
        {"for (var i = 0; i < 30000; ++i) cMemo = 'abcdefghij'.repeat(4) + i;", true, true},
        {"cHalf = 'x'.repeat(5e5);", true, true},
    };
    for (int n = 0; n < int(std::size(cases)); ++n) {
        const Case &c = cases[n];
        const QString mark = QStringLiteral("cMark%1").arg(n);
        const ScriptOutcome r = run(mark + QStringLiteral(" = 'kept';\n") + QString::fromLatin1(c.source));
        EXPECT_EQ(r.ok(), c.ok) << c.source << ": " << r.message.toStdString();
        EXPECT_EQ(values.contains(mark), c.marked) << c.source;
        EXPECT_FALSE(values.contains(u"cBig") || values.contains(u"c19999")) << c.source;
        if (!c.ok) {
            EXPECT_TRUE(r.message.contains(u"too large") || r.message.contains(u"characters")) << r.message.toStdString();
        }
    }
    EXPECT_EQ(values.text(u"cMemo"), QStringLiteral("abcdefghij").repeated(4) + QStringLiteral("29999"));
}

// What the host reads of the script's globals once its clock has stopped
// runs none of the script's code.
TEST_F(ScriptLimitsTest, GlobalsAreReadWithoutRunningTheScriptsGetters)
{
    host->setTimeLimit(500);
    const ScriptOutcome r = run(QStringLiteral(
        "var g = Function('return this')();\n"
        "Object.defineProperty(g, 'cLoop', {get: function () { for (;;) {} }, enumerable: true, configurable: true});\n"
        "Object.defineProperty(g, 'String', {get: function () { for (;;) {} }, configurable: true});\n"
        "cAfter = 'set';\n"));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(values.text(u"cAfter"), QStringLiteral("set"));
    EXPECT_FALSE(values.contains(u"cLoop"));
    EXPECT_TRUE(run(QStringLiteral("cNext = String(1);")).ok());
}

TEST_F(ScriptLimitsTest, ARightsHiddenControlStaysHidden)
{
    QWidget form;
    auto *bar = new QWidget(&form);
    bar->setObjectName(QStringLiteral("cmdmenu1"));
    auto *del = new QPushButton(bar);
    del->setObjectName(QStringLiteral("delbtn"));
    auto *save = new QPushButton(bar);
    save->setObjectName(QStringLiteral("savebtn"));
    form.show();
    del->hide();
    del->setEnabled(false);
    markRightsHidden(del);
    for (const char *source : {"ooKey.cmdmenu1.delbtn.visible = true;", "ooKey.cmdmenu1.delbtn.enabled = true;",
                               "ooKey.delbtn.Visible = 1;", "ooKey.cmdmenu1.delbtn.width = 80;",
                               "ooKey.cmdmenu1.delbtn.caption = 'x';"}) {
        const ScriptOutcome r = run(QString::fromLatin1(source), &form);
        EXPECT_EQ(r.status, ScriptOutcome::Status::Failed) << source;
        EXPECT_TRUE(del->isHidden()) << source;
        EXPECT_FALSE(del->isEnabled()) << source;
    }
    // reading it, and the controls the rights allow, stay the script's
    const ScriptOutcome r = run(QStringLiteral("cSeen = String(ooKey.cmdmenu1.delbtn.visible); "
                                               "ooKey.cmdmenu1.savebtn.enabled = false;"),
                                &form);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(values.text(u"cSeen"), QStringLiteral("false"));
    EXPECT_FALSE(save->isEnabled());
}

} // namespace
