// What a bound box takes as typed: a date box only a date's characters in
// the run's date mode, a text box no more code-page-950 bytes than its field.
#include "database/cursor.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "ui/binding.h"
#include "ui/stdforms.h"
#include "ui/tests/uifixture.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QTest>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

db::Column column(const char *name, db::FieldType type, int width)
{
    db::Column c;
    c.name = QLatin1String(name);
    c.type = type;
    c.width = width;
    return c;
}

// Key presses with these characters (Chinese ones too).
void type(QLineEdit *box, const QString &keys)
{
    // One event per character, so the box judges the text after each key as it does for a clerk.
    // setText() would not do, since it puts text in without asking the validator. The key code is
    // unknown; the character travels in the event's text.
    for (const QChar ch : keys)
        QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// The text a box bound to the field keeps of what the clerk types.
QString typedInto(const char *field, const QString &keys)
{
    // Both fields are there in each run, and the caller picks one by name. The rows are declared
    // before the binder, which holds a function returning their address, and so outlive it.
    db::Cursor rows({column("docdate", db::FieldType::Date, 8), column("place", db::FieldType::Character, 6)});
    rows.buffering = db::Buffering::Table;
    rows.appendBlank();
    StdForms w(QStringLiteral("limits"));
    auto *box = new QLineEdit(&w);
    FieldBinder binder(w, [&] { return &rows; });
    binder.bind(box, QLatin1String(field));
    binder.load();
    // Loading writes the blank record's value into the box, and any blanks would use up room.
    // Clearing it makes the typing start from nothing.
    box->clear();
    type(box, keys);
    return box->text();
}

} // namespace

// A key that does not fit is dropped and the next one is tried, so "1a1-5x" leaves 115. A
// separator of another mode goes the same way: under TaiwanEra "0115/12/27" loses its slashes, and
// once ten characters stand, the rest is refused.
TEST(BoxLimits, DateBoxTakesOnlyADateInTheRunsMode)
{
    UiEnv ui;
    const struct {
        datetext::Mode mode;
        QString keys, kept;
    } cases[] = {
        {datetext::Mode::TaiwanEra, QStringLiteral("0115.12.27"), QStringLiteral("0115.12.27")},
        {datetext::Mode::TaiwanEra, QStringLiteral("0115.12.270115.12.27"), QStringLiteral("0115.12.27")},
        {datetext::Mode::TaiwanEra, QStringLiteral("01151227"), QStringLiteral("01151227")},
        {datetext::Mode::TaiwanEra, QStringLiteral("0115/12/27"), QStringLiteral("01151227")},
        {datetext::Mode::TaiwanEra, QStringLiteral("1a1-5x"), QStringLiteral("115")},
        {datetext::Mode::YearMonthDay, QStringLiteral("2026/12/27/2026"), QStringLiteral("2026/12/27")},
        {datetext::Mode::YearMonthDay, QStringLiteral("2026.12.27"), QStringLiteral("20261227")},
        {datetext::Mode::MonthDayYear, QStringLiteral("12/27/2026"), QStringLiteral("12/27/2026")},
    };
    for (const auto &c : cases) {
        // Set before typedInto builds its box, so each case gets a box bound under its own mode.
        ui.env.engine.dateMode = c.mode;
        EXPECT_EQ(typedInto("docdate", c.keys), c.kept) << int(c.mode) << ' ' << qPrintable(c.keys);
    }
}

// The limit is six bytes, counted after each key. Three Chinese characters make 2 + 2 + 2 = 6 and
// a fourth is refused; with "abc台" the count is 3 + 2 = 5, and 北 would make 7, so one byte stays
// unused.
TEST(BoxLimits, TextBoxTakesNoMoreBytesThanItsField)
{
    UiEnv ui;
    const struct {
        QString keys, kept;
    } cases[] = {
        {QStringLiteral("ABCDEF"), QStringLiteral("ABCDEF")},
        {QStringLiteral("ABCDEFGH"), QStringLiteral("ABCDEF")},
        {QStringLiteral("台北市信義區"), QStringLiteral("台北市")},      // two bytes each
        {QStringLiteral("ab台北c"), QStringLiteral("ab台北")},
        {QStringLiteral("abc台北"), QStringLiteral("abc台")},            // no half character
    };
    for (const auto &c : cases) {
        const QString kept = typedInto("place", c.keys);
        EXPECT_EQ(kept, c.kept) << qPrintable(c.keys);
        EXPECT_LE(cp950::byteLength(kept), 6);
    }
}

TEST(BoxLimits, ABoxWithItsOwnValidatorKeepsIt)
{
    UiEnv ui;
    db::Cursor rows({column("place", db::FieldType::Character, 6)});
    rows.appendBlank();
    StdForms w(QStringLiteral("limits"));
    auto *box = new QLineEdit(&w);
    // The validator is in place before bind() runs, which is the case under test: binding must
    // leave it alone even though the field has a width of its own.
    auto *own = new QIntValidator(0, 99999999, box);
    box->setValidator(own);
    FieldBinder binder(w, [&] { return &rows; });
    binder.bind(box, QStringLiteral("place"));
    binder.load();
    EXPECT_EQ(box->validator(), own);
}
