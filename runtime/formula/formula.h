#pragma once
// The formula language of item conditions, report-format columns, allowance
// columns, re-gradings, list conditions and report layouts.
//
//   numbers 12 1.5 .5, texts "ab" 'ab', logicals .T. .F., names (any case,
//   letters, digits and _, "alias.field" allowed), parentheses,
//   unary - and +, * /, + - (+ also joins texts, date +/- days, date - date),
//   = == <> != # < <= > >=, NOT ! .NOT., AND .AND., OR .OR.,
//   IIF ROUND INT MAX MIN ABS MOD CEILING FLOOR BETWEEN YEAR MONTH DAY
//   LEFT SUBSTR ALLTRIM LEN VAL STR.
//
// Numbers are exact decimals; division by zero gives 0; ROUND rounds half away
// from zero. Text widths and positions (LEFT, SUBSTR, LEN, STR) count CP950
// bytes. An unknown name, a syntax error, a type error or a number too large
// to hold (Decimal::isValid()) throws FormulaError naming the formula text
// and the 1-based character position.
//
//     Formula f = Formula::compile("(nA01+nA10)/240*8");   // cached, parsed once
//     Decimal unit = f.number(Scopes{&runValues, &rowFields});
//     Value v = formula::evaluate(text, scopes);           // one-shot, cached
//
// A compiled formula keeps the slots its names resolved to and resolves them
// again only when the chain or the names of a scope change. One formula object
// is evaluated on one thread at a time.
#include "runtime/namedvalues.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <memory>
#include <string>

namespace qevra::formula {

class FormulaError : public std::exception {
public:
    enum class Kind { Syntax, UnknownName, Type, Overflow };

    FormulaError(Kind kind, QString text, int position, QString detail, QString detailChinese);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    int position() const { return m_position; } // 1-based character position
    const QString &detail() const { return m_detail; }
    // 'Formula "X": unknown name nX99 at position 7'
    QString message() const;
    // 公式「X」第7個字元有誤:未定義的名稱 nX99
    QString messageChinese() const;
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    Kind m_kind;
    QString m_text;
    int m_position;
    QString m_detail;
    QString m_detailChinese;
    std::string m_what;
};

struct Program;

class Formula {
public:
    Formula() = default; // an empty formula: evaluating it throws
    // Parses the text, or takes the tree parsed before for the same text.
    // Throws FormulaError on a syntax error or an unknown function.
    static Formula compile(const QString &text);

    bool isNull() const { return !m_program; }
    QString text() const;
    // Every name the formula refers to, as first written.
    QStringList names() const;

    Value evaluate(const Scopes &scopes) const;
    // The value, which must be a number (else a type error).
    Decimal number(const Scopes &scopes) const;
    // The value, which must be a logical (conditions).
    bool condition(const Scopes &scopes) const;

private:
    explicit Formula(std::shared_ptr<Program> p) : m_program(std::move(p)) {}
    std::shared_ptr<Program> m_program;
};

// One-shot forms over the cache of compiled formulas.
Value evaluate(const QString &text, const Scopes &scopes);
Decimal evaluateNumber(const QString &text, const Scopes &scopes);

// Drops the cached trees (tests, or after many distinct texts).
void clearCache();
int cacheSize();

} // namespace qevra::formula
