/*
 * Turns formula text into a ready-to-run program through a per-thread cache, and evaluates it
 * against scopes. compile looks the exact text up and parses it on a miss; evaluate hands the
 * program to run, and number and condition add a check on the type of the result. Failures raised
 * here leave through fail as a FormulaError.
 */
#include "runtime/formula/formula.h"
#include "runtime/formula/program.h"

#include <QHash>

namespace qevra::formula {
namespace {

constexpr int kCacheLimit = 4096;

// Per thread, so that a tree and the slots it holds are never shared between threads.
QHash<QString, std::shared_ptr<Program>> &cache()
{
    thread_local QHash<QString, std::shared_ptr<Program>> c;
    return c;
}

} // namespace

// m_what is declared last, so the members message() reads are already set when it is built, and
// what() can return a pointer that lives as long as the exception.
FormulaError::FormulaError(Kind kind, QString text, int position, QString detail, QString detailChinese)
    : m_kind(kind), m_text(std::move(text)), m_position(position), m_detail(std::move(detail)),
      m_detailChinese(std::move(detailChinese)), m_what(message().toStdString())
{
}

QString FormulaError::message() const
{
    return QStringLiteral("Formula \"%1\": %2 at position %3").arg(m_text, m_detail).arg(m_position);
}

QString FormulaError::messageChinese() const
{
    return QStringLiteral("公式「%1」第%2個字元有誤:%3").arg(m_text).arg(m_position).arg(m_detailChinese);
}

void fail(FormulaError::Kind kind, const QString &text, int pos, const QString &en, const QString &zh)
{
    throw FormulaError(kind, text, pos, en, zh);
}

Formula Formula::compile(const QString &text)
{
    auto &c = cache();
    auto it = c.constFind(text);
    if (it != c.constEnd())
        return Formula(it.value());
    // A parse that throws inserts nothing, so a faulty text is parsed again on the next call.
    auto program = parse(text);
    // Checked before the insert, so a thread's cache never exceeds 4096 entries. Formula objects
    // still in use keep their program through the shared_ptr.
    if (c.size() >= kCacheLimit)
        c.clear();
    c.insert(text, program);
    return Formula(std::move(program));
}

QString Formula::text() const { return m_program ? m_program->text : QString(); }

QStringList Formula::names() const { return m_program ? m_program->names : QStringList(); }

Value Formula::evaluate(const Scopes &scopes) const
{
    if (!m_program)
        fail(FormulaError::Kind::Syntax, QString(), 1, QStringLiteral("empty formula"),
             QStringLiteral("公式是空白"));
    return run(*m_program, scopes);
}

Decimal Formula::number(const Scopes &scopes) const
{
    // An empty formula throws here, so m_program is not null when the error below reads its text.
    const Value v = evaluate(scopes);
    if (!v.isNumber())
        fail(FormulaError::Kind::Type, m_program->text, 1,
             QStringLiteral("the result is %1, not a number").arg(Value::typeName(v.type())),
             QStringLiteral("結果不是數字"));
    return v.numberRef();
}

bool Formula::condition(const Scopes &scopes) const
{
    // Nothing is converted: a numeric result of 1 is a type error, not true.
    const Value v = evaluate(scopes);
    if (!v.isLogical())
        fail(FormulaError::Kind::Type, m_program->text, 1,
             QStringLiteral("the result is %1, not a logical value").arg(Value::typeName(v.type())),
             QStringLiteral("結果不是邏輯值"));
    return v.logical();
}

Value evaluate(const QString &text, const Scopes &scopes) { return Formula::compile(text).evaluate(scopes); }

Decimal evaluateNumber(const QString &text, const Scopes &scopes)
{
    return Formula::compile(text).number(scopes);
}

// Clears the calling thread's cache only.
void clearCache() { cache().clear(); }
int cacheSize() { return int(cache().size()); }

} // namespace qevra::formula
