/*
 * Runs small site scripts through a ScriptHost and checks what they leave behind. A typical test
 * writes a .js file into a fresh folder, runs it by base name and then looks at the returned
 * outcome, the named values, the windows or cursors it handed over and the message boxes shown.
 * The fixture's host, values and box recorder last for a whole test, so effects add up from one
 * run to the next and the order of the steps matters. Several tests end with an ordinary script
 * after a failed, interrupted or meddling one, to show that the host still works.
 */
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/formula/formula.h"
#include "runtime/msgbox.h"
#include "runtime/script/scriptcursor.h"
#include "runtime/script/scripthost.h"
#include "testsupport/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

using namespace qevra;
using namespace qevra::script;

namespace {

// Expected numbers are built from decimal text, so no binary floating-point literal takes part in
// the comparisons.
Decimal D(const char *s) { return Decimal::fromString(QString::fromUtf8(s)); }

// GoogleTest constructs a new fixture object for each test, so values, host and recorded boxes do
// not carry over between tests, while inside one test they persist across runs.
class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        prg = qevra::test::freshDir(QStringLiteral("prg"));
        host = std::make_unique<ScriptHost>(prg, hooks());
        // Later expectations build on these two values: 30000 + 500 gives 30500, and a nA01 still
        // at 30000 after a failed run proves that none of the script was executed.
        values.set(QStringLiteral("nA01"), D("30000"));
        values.set(QStringLiteral("cDept"), QStringLiteral("D01"));
    }

    // Gives fixed answers for two routines. getmark echoes its arguments, so a result of m249/2
    // shows that both numbers arrived, and in the right order.
    static ScriptHooks hooks()
    {
        ScriptHooks h;
        h.getmark = [](int pos, int len) { return QStringLiteral("m%1/%2").arg(pos).arg(len); };
        h.tempfile = [] { return QStringLiteral("T1234567"); };
        return h;
    }

    // Tests rewrite the same file several times, often with a shorter text, so Truncate is needed
    // to drop the old tail. The file is closed when f goes out of scope, before the host reads it.
    // A failed ASSERT here leaves only this helper; the calling test goes on.
    void write(const QString &file, const QString &source)
    {
        QFile f(prg + u'/' + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(source.toUtf8());
    }

    // Builds a new ScriptCall each time, so a window, cursor or parameter of one run is not passed
    // on to the next. The call holds plain pointers to the scopes, window and cursors, which must
    // stay alive until host->run returns.
    ScriptOutcome run(const QString &name, QObject *window = nullptr, QList<ScriptCursor *> cursors = {},
                      QList<Value> params = {})
    {
        ScriptCall call;
        call.values = &scopes;
        call.window = window;
        call.cursors = cursors;
        call.params = params;
        return host->run(name, call);
    }

    // The expected text names the script relative to the prg folder, not by the absolute path of
    // the test folder, and with the platform's separators. Pass the file name as it is spelt on
    // disk.
    static QString failure(const QString &file)
    {
        return QStringLiteral("調整程式") + QDir::toNativeSeparators(QStringLiteral("prg/") + file)
            + QStringLiteral("有誤,請修正");
    }

    QString prg;
    std::unique_ptr<ScriptHost> host;
    NamedValues values;
    // Holds the address of values, so scripts and the formula evaluator work on the same names and
    // each sees what the other would see.
    Scopes scopes{&values};
    ScopedScriptedMessages boxes;
};

TEST_F(ScriptTest, SetsNewAndExistingNamedValuesInAnyCase)
{
    // The arithmetic runs in sequence: 30000 + 500 = 30500, a tenth of that is 3050, and 3050 >
    // 1000 is true. JavaScript months count from 0 and QDate months from 1, so Date(2024, 0, 31)
    // must come back as 31 January.
    write(QStringLiteral("payin.js"),
          QStringLiteral("NA01 = na01 + 500;\n"
                         "nBonus = nA01 / 10;\n"
                         "cdept = cDEPT + '-X';\n"
                         "dPaid = new Date(2024, 0, 31);\n"
                         "lHeld = nBonus > 1000;\n"
                         "let nLocal = 5;\n"
                         "function helper() { return 1; }\n"));
    const ScriptOutcome r = run(QStringLiteral("PAYIN"));
    ASSERT_EQ(r.status, ScriptOutcome::Status::Ok) << r.message.toStdString();
    EXPECT_EQ(values.number(u"nA01"), D("30500"));
    EXPECT_EQ(values.number(u"NBONUS"), D("3050"));
    EXPECT_EQ(values.text(u"cDept"), QStringLiteral("D01-X"));
    EXPECT_EQ(values.get(u"dpaid"), Value(QDate(2024, 1, 31)));
    EXPECT_EQ(values.get(u"lheld"), Value::logical(true));
    // Only assignments to undeclared names become named values; what the script declares with let
    // or function stays inside it.
    EXPECT_FALSE(values.contains(u"nLocal"));
    EXPECT_FALSE(values.contains(u"helper"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    // a later formula sees what the script set, and the next script sees it too
    EXPECT_EQ(formula::evaluateNumber(QStringLiteral("nBonus*2"), scopes), D("6100"));
    // The earlier let is gone in this second script, and typeof yields the text 'undefined'
    // instead of throwing. nBonus is still 3050, hence 3051.
    write(QStringLiteral("payexit.js"), QStringLiteral("nA01 = nBonus + 1; nExit = typeof nLocal;"));
    ASSERT_TRUE(run(QStringLiteral("payexit")).ok());
    EXPECT_EQ(values.number(u"nA01"), D("3051"));
    EXPECT_EQ(values.text(u"nExit"), QStringLiteral("undefined"));
}

TEST_F(ScriptTest, ChangesTheWindowAndItsControls)
{
    QWidget form;
    form.setObjectName(QStringLiteral("Form1"));
    form.setWindowTitle(QStringLiteral("員工資料"));
    auto *label = new QLabel(QStringLiteral("部門"), &form);
    label->setObjectName(QStringLiteral("label1"));
    auto *page = new QWidget(&form);
    page->setObjectName(QStringLiteral("page1"));
    auto *button = new QPushButton(QStringLiteral("OK"), page);
    button->setObjectName(QStringLiteral("cmdOk"));
    // ooKey stands for the window given to the run. Controls are found by object name in any case,
    // either along their parents (page1.cmdok) or straight from the window (cmdOk, although it
    // sits inside page1). Property names ignore case as well.
    write(QStringLiteral("Scr_sales.js"),
          QStringLiteral("ooKey.Caption = ooKey.caption + '(A)';\n"
                         "ooKey.LABEL1.caption = '單位';\n"
                         "ooKey.page1.cmdok.Visible = false;\n"
                         "ooKey.cmdOk.left = 40; ooKey.cmdOk.TOP = 7;\n"
                         "ooKey.label1.ToolTipText = 'tip';\n"
                         "ooKey.label1.enabled = !ooKey.label1.enabled;\n"));
    const ScriptOutcome r = run(QStringLiteral("scr_SALES"), &form);
    ASSERT_EQ(r.status, ScriptOutcome::Status::Ok) << r.message.toStdString();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("員工資料(A)"));
    EXPECT_EQ(label->text(), QStringLiteral("單位"));
    EXPECT_EQ(label->toolTip(), QStringLiteral("tip"));
    // The label starts enabled, so the script's negation must have read the real state before
    // writing the opposite.
    EXPECT_FALSE(label->isEnabled());
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(button->pos(), QPoint(40, 7));

    // an unknown control is a script error; what ran before it stays
    write(QStringLiteral("Scr_sales.js"), QStringLiteral("ooKey.caption = 'B';\nooKey.text9.caption = 'x';\n"));
    EXPECT_EQ(run(QStringLiteral("Scr_sales"), &form).status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("B"));
}

TEST_F(ScriptTest, WorksOnTheCallersCursors)
{
    MemoryCursor lines(QStringLiteral("wkpitem_v"),
                       {{QStringLiteral("salesno"), Value::Type::Text},
                        {QStringLiteral("payprice"), Value::Type::Number},
                        {QStringLiteral("remark"), Value::Type::Text}});
    lines.appendRow({Value(QStringLiteral("E001")), Value(D("100")), Value(QString())});
    lines.appendRow({Value(QStringLiteral("E002")), Value(D("200")), Value(QString())});
    lines.moveTo(0);
    // The loop sums 100 + 200 = 300, and 300 * 1.5 gives the 450 of the new row. reccount() is
    // called while all three rows exist, hence note/3. go() counts from 1, so go(1) with
    // deleteRow() removes E001. The script reaches its cursor by name, in any case, or through
    // cursor(), and its parameters through params or arguments.
    write(QStringLiteral("udfwkpay1.js"),
          QStringLiteral("var total = 0;\n"
                         "for (wkpitem_v.goTop(); !wkpitem_v.eof(); wkpitem_v.skip())\n"
                         "  total += WKPITEM_V.PayPrice;\n"
                         "var c = cursor('WkpItem_V');\n"
                         "c.appendBlank();\n"
                         "c.salesno = params[0];\n"
                         "c.payprice = total * 1.5;\n"
                         "c.replace('REMARK', arguments[1] + '/' + c.reccount());\n"
                         "c.go(1); c.deleteRow();\n"));
    // The cursor goes in by pointer and the script edits the caller's own rows, so the results are
    // read from lines itself.
    const ScriptOutcome r = run(QStringLiteral("udfwkpay1"), nullptr, {&lines},
                                {Value(QStringLiteral("E009")), Value(QStringLiteral("note"))});
    ASSERT_EQ(r.status, ScriptOutcome::Status::Ok) << r.message.toStdString();
    ASSERT_EQ(lines.rowCount(), 2);
    // With E001 deleted the remaining rows move up: E002 is now row 0 and the appended E009 is row
    // 1.
    EXPECT_EQ(lines.rows()[0][0], Value(QStringLiteral("E002")));
    EXPECT_EQ(lines.rows()[1],
              (QList<Value>{Value(QStringLiteral("E009")), Value(D("450")), Value(QStringLiteral("note/3"))}));

    // a value of the wrong type is refused
    write(QStringLiteral("udfwkpay2.js"), QStringLiteral("wkpitem_v.goTop();\nwkpitem_v.salesno = 12;\n"));
    const ScriptOutcome bad = run(QStringLiteral("udfwkpay2"), nullptr, {&lines});
    EXPECT_EQ(bad.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(bad.line, 2);

    // the fields of the current row as a formula scope
    CursorScope row(&lines);
    // The scope was made before this move, yet must read the row that is current when the formula
    // is evaluated. PAYPRICE comes from row 1 (450) and nA01 from the named values (30000),
    // together 30450.
    lines.moveTo(1);
    EXPECT_EQ(formula::evaluateNumber(QStringLiteral("PAYPRICE + nA01"), Scopes{&row, &values}), D("30450"));
}

TEST_F(ScriptTest, SyntaxErrorsAreReportedWithTheirLine)
{
    // A return at the top level is legal here because the script text is run as the body of a
    // function.
    const ScriptCheck good = host->check(QStringLiteral("var a = 1;\nreturn a;\n"));
    EXPECT_TRUE(good.ok);
    const ScriptCheck bad = host->check(QStringLiteral("var a = 1;\n\nif (a > ) {\n}\n"));
    EXPECT_FALSE(bad.ok);
    // The blank second line is counted and the wrapping function adds no offset, so the line is
    // the one the script's author sees.
    EXPECT_EQ(bad.line, 3);
    EXPECT_FALSE(bad.message.isEmpty());

    write(QStringLiteral("Scr_pay.js"), QStringLiteral("nA01 = 1;\nnA01 = (2;\n"));
    const ScriptCheck compiled = host->compile(QStringLiteral("scr_pay"));
    EXPECT_FALSE(compiled.ok);
    EXPECT_EQ(compiled.line, 2);

    const ScriptOutcome r = run(QStringLiteral("Scr_pay"));
    EXPECT_EQ(r.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(values.number(u"nA01"), D("30000")); // nothing of it ran
    // The check and compile calls above reported only through their return values; the single box
    // comes from the run.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].kind, QChar(u'W'));
    EXPECT_EQ(boxes.shown()[0].message, failure(QStringLiteral("Scr_pay.js")));

    // a text that would close the wrapper is a syntax error, and runs nowhere
    write(QStringLiteral("Scr_esc.js"), QStringLiteral("}}); nA01 = 5; (function(){{"));
    EXPECT_EQ(run(QStringLiteral("Scr_esc")).status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(values.number(u"nA01"), D("30000"));
}

TEST_F(ScriptTest, CompileForTheCustomisationWindows)
{
    write(QStringLiteral("Scr_sterm.js"), QStringLiteral("ooKey.caption = 'x';\n\nvar = 3;\n"));
    EXPECT_FALSE(host->compileAndReport(QStringLiteral("scr_sterm")));
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString shown = boxes.shown()[0].message;
    EXPECT_TRUE(shown.startsWith(QStringLiteral("調整程式") + QDir::toNativeSeparators(QStringLiteral("prg/Scr_sterm.js"))
                                 + QStringLiteral("第3行有誤:")))
        << shown.toStdString();
    write(QStringLiteral("Scr_sterm.js"), QStringLiteral("ooKey.caption = 'x';\n"));
    EXPECT_TRUE(host->compileAndReport(QStringLiteral("scr_sterm")));
    // Still the one box from the failed attempt: a successful compile shows nothing.
    EXPECT_EQ(boxes.shown().size(), 1);
}

// A box whose answer starts another script on the same host, as a window
// opened from a message loop would.
class NestingBoxes : public MessageBoxes {
public:
    std::function<void()> onShow;
    // Called from inside the outer script's msgbox, so whatever onShow starts runs to its end
    // before the outer script continues. The texts are ignored and the answer is Ok.
    int show(QChar, const QString &, const QString &, int) override
    {
        if (onShow)
            onShow();
        return button::Ok;
    }
};

TEST_F(ScriptTest, AScriptStartedWhileAnotherWaitsRunsApart)
{
    QWidget form;
    form.setWindowTitle(QStringLiteral("outer"));
    // The inner script sets nInner to 5 while this one waits in msgbox, so the title becomes
    // 'outer 5'. The inner run has no window; the outer one must find its own ooKey again
    // afterwards.
    write(QStringLiteral("Scr_outer.js"),
          QStringLiteral("nBefore = 1;\nmsgbox('S wait');\nooKey.caption = 'outer ' + nInner;\nnAfter = 2;\n"));
    write(QStringLiteral("Scr_inner.js"), QStringLiteral("nInner = 5;\n"));
    NestingBoxes nesting;
    // nesting is a local object, so the former handler must be put back before the test ends, or a
    // pointer to a destroyed object would stay installed. Keep fatal assertions below the
    // restoring call, since an ASSERT leaves the function at once.
    MessageBoxes *previous = messageBoxes();
    setMessageBoxes(&nesting);
    nesting.onShow = [&] { EXPECT_TRUE(run(QStringLiteral("Scr_inner")).ok()); };
    const ScriptOutcome r = run(QStringLiteral("Scr_outer"), &form);
    setMessageBoxes(previous);
    ASSERT_EQ(r.status, ScriptOutcome::Status::Ok) << r.message.toStdString();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("outer 5"));
    EXPECT_EQ(values.number(u"nBefore"), D("1"));
    EXPECT_EQ(values.number(u"nAfter"), D("2"));
}

TEST_F(ScriptTest, RunTimeErrorsAreReportedAndTheCallerGoesOn)
{
    // The language switch is shared by the whole process, so it is turned back directly after the
    // run and before any assertion that could leave the test early. The message is composed during
    // the run and stays English.
    setEnglishMode(true);
    write(QStringLiteral("adj_pnote.js"), QStringLiteral("nA01 = 7;\nnothingHere();\nnA01 = 8;\n"));
    const ScriptOutcome r = run(QStringLiteral("adj_pnote"));
    setEnglishMode(false);
    EXPECT_EQ(r.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(values.number(u"nA01"), D("7"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message,
              QStringLiteral("Adjustment program ") + QDir::toNativeSeparators(QStringLiteral("prg/adj_pnote.js"))
                  + QStringLiteral(" errors,please modify"));
    // whatever a script throws is a failure, an Error or not
    write(QStringLiteral("adj_pnote.js"), QStringLiteral("nA01 = 9;\nthrow 'stop here';\n"));
    EXPECT_EQ(run(QStringLiteral("adj_pnote")).status, ScriptOutcome::Status::Failed);
    write(QStringLiteral("adj_pnote.js"), QStringLiteral("\n\nthrow new RangeError('x');\n"));
    EXPECT_EQ(run(QStringLiteral("adj_pnote")).line, 3);
    write(QStringLiteral("adj_pnote.js"), QStringLiteral("return 5;\n"));
    // A returned value is accepted and does not count as a failure.
    EXPECT_EQ(run(QStringLiteral("adj_pnote")).status, ScriptOutcome::Status::Ok);
    // One box for each of the three failures: the unknown function, the thrown string and the
    // RangeError. The script that returned 5 added none.
    EXPECT_EQ(boxes.shown().size(), 3);
    boxes.clear();
    // a missing script is no error
    EXPECT_EQ(run(QStringLiteral("Scr_nothing")).status, ScriptOutcome::Status::Missing);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(ScriptTest, EndlessLoopIsInterrupted)
{
    // A small limit keeps the test short, since each of the endless loops below has to use it up.
    host->setTimeLimit(200);
    write(QStringLiteral("scr_getpnote.js"), QStringLiteral("nA01 = 1;\nwhile (true) { nA01 = nA01; }\n"));
    const ScriptOutcome r = run(QStringLiteral("scr_getpnote"));
    EXPECT_EQ(r.status, ScriptOutcome::Status::Interrupted);
    // What was assigned before the interruption is kept, as with an ordinary failure.
    EXPECT_EQ(values.number(u"nA01"), D("1"));
    ASSERT_GE(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, failure(QStringLiteral("scr_getpnote.js")));
    // catching the interruption does not keep a script going
    write(QStringLiteral("scr_getpnote.js"),
          QStringLiteral("for (;;) { try { for (;;) {} } catch (e) { nCaught = 1; } }\n"));
    EXPECT_EQ(run(QStringLiteral("scr_getpnote")).status, ScriptOutcome::Status::Interrupted);
    // The interruption goes past the script's own catch block, so its assignment never takes
    // place.
    EXPECT_FALSE(values.contains(u"nCaught"));
    // a loop over cursors and controls stops as well
    MemoryCursor lines(QStringLiteral("lines"), {{QStringLiteral("price"), Value::Type::Number}});
    lines.appendRow();
    QWidget form;
    write(QStringLiteral("scr_getpnote.js"),
          QStringLiteral("for (;;) { lines.price = lines.price + 1; ooKey.caption = 'x' + lines.price; }\n"));
    EXPECT_EQ(run(QStringLiteral("scr_getpnote"), &form, {&lines}).status, ScriptOutcome::Status::Interrupted);
    // A price above zero proves that the loop went round before it was stopped, and that the
    // interruption did not come before the first statement.
    EXPECT_GT(lines.field(0).number(), Decimal(0));
    // the host runs the next script normally
    write(QStringLiteral("payin.js"), QStringLiteral("nA01 = 2;"));
    EXPECT_EQ(run(QStringLiteral("payin")).status, ScriptOutcome::Status::Ok);
    EXPECT_EQ(values.number(u"nA01"), D("2"));
}

TEST_F(ScriptTest, RoutinesOfTheRuntime)
{
    // Decides what the first msgbox of the script returns; the button No arrives in the script as
    // the number 7.
    boxes.answer(button::No);
    // The first letter of a msgbox text selects the kind of box and is not displayed, so 'Y是否繼續'
    // is shown as 是否繼續. The second text is the English one, unused here because English mode is
    // off.
    write(QStringLiteral("ex_ppaylist.js"),
          QStringLiteral("nchoice = msgbox('Y是否繼續', 'YContinue?');\n"
                         "cMark = getmark(249, 2);\n"
                         "cTemp = tempfile();\n"
                         "msgbox('S完成');\n"));
    ASSERT_EQ(run(QStringLiteral("ex_ppaylist")).status, ScriptOutcome::Status::Ok);
    EXPECT_EQ(values.number(u"nchoice"), D("7"));
    EXPECT_EQ(values.text(u"cMark"), QStringLiteral("m249/2"));
    EXPECT_EQ(values.text(u"cTemp"), QStringLiteral("T1234567"));
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].message, QStringLiteral("是否繼續"));
    EXPECT_EQ(boxes.shown()[1].message, QStringLiteral("完成"));

    // the flag readers default to the run's; a routine nobody gave is a script error
    host = std::make_unique<ScriptHost>(prg);
    write(QStringLiteral("ex_x.js"), QStringLiteral("c = get2mark(1, 1) + getNmark('2', 1, 1);"));
    EXPECT_EQ(run(QStringLiteral("ex_x")).status, ScriptOutcome::Status::Ok);
    // Compared with direct calls of the same functions, so the test does not depend on what the
    // flags hold.
    EXPECT_EQ(values.text(u"c"), qevra::get2mark(1, 1) + qevra::getNmark(u"2", 1, 1));
    write(QStringLiteral("ex_x.js"), QStringLiteral("c = tempfile();"));
    EXPECT_EQ(run(QStringLiteral("ex_x")).status, ScriptOutcome::Status::Failed);
}

TEST_F(ScriptTest, RoutinesOfTheCallerAreReachableForTheirRunOnly)
{
    QList<QList<Value>> calls;
    ScriptCall call;
    call.values = &scopes;
    // The lambda keeps a reference to calls, which is declared before call and therefore outlives
    // it. It records its arguments and returns double the first one: 21 * 2, plus the 1 added in
    // the script, gives 43.
    call.routines.insert(QStringLiteral("exportWorkTable"), [&calls](const QList<Value> &args) {
        calls << args;
        return Value(args.value(0).number() * Decimal(2));
    });
    // The routine is reached in upper and in lower case, whatever spelling it was registered with.
    // cDept is passed as its value, D01.
    write(QStringLiteral("ex_pemp.js"),
          QStringLiteral("nGot = EXPORTWORKTABLE(21, cDept) + 1;\n"
                         "cKind = typeof exportworktable;\n"));
    ScriptOutcome r = host->run(QStringLiteral("ex_pemp"), call);
    ASSERT_EQ(r.status, ScriptOutcome::Status::Ok) << r.message.toStdString();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0], (QList<Value>{Value(D("21")), Value(QStringLiteral("D01"))}));
    EXPECT_EQ(values.number(u"nGot"), D("43"));
    EXPECT_EQ(values.text(u"cKind"), QStringLiteral("function"));
    // A routine can be called like a global but is not a named value, and is not stored as one
    // after the run.
    EXPECT_FALSE(values.contains(u"exportWorkTable"));

    // a routine cannot be replaced, nor handed what is no value
    write(QStringLiteral("ex_pemp.js"), QStringLiteral("exportWorkTable = 5;\n"));
    EXPECT_EQ(host->run(QStringLiteral("ex_pemp"), call).status, ScriptOutcome::Status::Failed);
    write(QStringLiteral("ex_pemp.js"), QStringLiteral("exportWorkTable({});\n"));
    EXPECT_EQ(host->run(QStringLiteral("ex_pemp"), call).status, ScriptOutcome::Status::Failed);
    // Neither of the two failed scripts got as far as the C++ routine: the count is still that of
    // the first run.
    EXPECT_EQ(calls.size(), 1);

    // a run that was not given it cannot reach it
    write(QStringLiteral("ex_pemp.js"), QStringLiteral("cKind = typeof exportWorkTable;\n"));
    // The fixture's run builds a call without routines. The host is the same as before, so this
    // shows that the routine was bound to the earlier run and not to the host.
    ASSERT_TRUE(run(QStringLiteral("ex_pemp")).ok());
    EXPECT_EQ(values.text(u"cKind"), QStringLiteral("undefined"));
    boxes.clear();
    write(QStringLiteral("ex_pemp.js"), QStringLiteral("exportWorkTable();\n"));
    r = run(QStringLiteral("ex_pemp"));
    EXPECT_EQ(r.status, ScriptOutcome::Status::Failed);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(calls.size(), 1);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].message, failure(QStringLiteral("ex_pemp.js")));
}

TEST_F(ScriptTest, NothingElseIsReachable)
{
    // typeof on an unknown name gives 'undefined' instead of throwing, so one script can probe
    // them all. ooKey is among them because this run has no window. The assignments that follow
    // must neither stop the script nor outlast it.
    write(QStringLiteral("Scr_probe.js"),
          QStringLiteral("cSeen = [typeof require, typeof print, typeof console, typeof Qt,\n"
                         "  typeof XMLHttpRequest, typeof ooKey, typeof B].join(',');\n"
                         "msgbox = null; __qevra_vars = null; Proxy = null; Math = 5;\n"
                         "Object.getOwnPropertyNames = null;\n"));
    ASSERT_EQ(run(QStringLiteral("Scr_probe")).status, ScriptOutcome::Status::Ok);
    EXPECT_EQ(values.text(u"cSeen"),
              QStringLiteral("undefined,undefined,undefined,undefined,undefined,undefined,undefined"));
    EXPECT_FALSE(host->check(QStringLiteral("import('file:///etc/passwd');")).ok);
    // the routines and the value scope survive a script that tried to replace them
    write(QStringLiteral("payin.js"), QStringLiteral("nA01 = Math.round(2.5) + 0; msgbox('S ok'); nNew = 1;"));
    EXPECT_EQ(run(QStringLiteral("payin")).status, ScriptOutcome::Status::Ok);
    // Math.round(2.5) is 3, so the Math = 5 of the previous script is gone.
    EXPECT_EQ(values.number(u"nA01"), D("3"));
    EXPECT_EQ(values.number(u"nNew"), D("1"));
    EXPECT_FALSE(values.contains(u"Math"));
}

TEST_F(ScriptTest, FindsScriptsInThePrgFolderOnly)
{
    // The file name on disk and the name asked for differ in case; locate and displayPath both
    // answer with the spelling on disk.
    write(QStringLiteral("SCR_Sales.JS"), QStringLiteral("nA01 = 1;"));
    write(QStringLiteral("payin.txt"), QStringLiteral("nA01 = 2;"));
    EXPECT_EQ(QFileInfo(host->locate(QStringLiteral("scr_sales"))).fileName(), QStringLiteral("SCR_Sales.JS"));
    EXPECT_TRUE(host->locate(QStringLiteral("payin")).isEmpty());
    // This path would lead back to an existing script, but a name containing a folder part is not
    // accepted.
    EXPECT_TRUE(host->locate(QStringLiteral("../prg/SCR_Sales")).isEmpty());
    EXPECT_TRUE(host->locate(QStringLiteral("sub/x")).isEmpty());
    EXPECT_EQ(host->displayPath(QStringLiteral("scr_sales")),
              QDir::toNativeSeparators(QStringLiteral("prg/SCR_Sales.JS")));

    // a changed file is read again
    ASSERT_TRUE(run(QStringLiteral("scr_sales")).ok());
    EXPECT_EQ(values.number(u"nA01"), D("1"));
    // The trailing blanks also change the length of the file, so the new text differs from the old
    // in size and not only in time.
    write(QStringLiteral("SCR_Sales.JS"), QStringLiteral("nA01 = 22;   "));
    ASSERT_TRUE(run(QStringLiteral("scr_sales")).ok());
    EXPECT_EQ(values.number(u"nA01"), D("22"));

    // CP950 text of an old editor is read too
    QFile f(prg + QStringLiteral("/Scr_big5.js"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray("cName = '") + cp950::encode(u"薪資") + QByteArray("';"));
    // f stays in scope during the run, so it must be closed explicitly for its buffered bytes to
    // reach the disk.
    f.close();
    ASSERT_TRUE(run(QStringLiteral("Scr_big5")).ok());
    EXPECT_EQ(values.text(u"cName"), QStringLiteral("薪資"));
}

} // namespace
