#pragma once
// Parsed form of a formula: nodes in one vector, children by index.
#include "runtime/formula/formula.h"

#include <vector>

namespace qevra::formula {

enum class Op : quint8 {
    Literal, Name, Neg, Not,
    Add, Sub, Mul, Div,
    Eq, Ne, Lt, Le, Gt, Ge,
    And, Or, Call
};

enum class Func : quint8 {
    Iif, Round, Int, Max, Min, Abs, Mod, Ceiling, Floor, Between,
    Year, Month, Day, Left, Substr, Alltrim, Len, Val, Str
};

struct Node {
    Op op = Op::Literal;
    Func func = Func::Iif;
    int pos = 1;   // 1-based character position in the text
    int a = -1;    // operand, or the literal / name index
    int b = -1;
    int firstArg = 0;
    int argc = 0;
};

// Names resolved against one chain of scopes.
struct Binding {
    std::vector<std::pair<const Scope *, quint64>> signature;
    std::vector<ScopeRef> refs;
    std::vector<const Value *> direct;
};

struct Program {
    QString text;
    std::vector<Node> nodes;
    std::vector<int> args;
    std::vector<Value> literals;
    QStringList names;
    int root = -1;
    mutable Binding binding;
};

// Throws FormulaError.
std::shared_ptr<Program> parse(const QString &text);
Value run(const Program &p, const Scopes &scopes);

[[noreturn]] void fail(FormulaError::Kind kind, const QString &text, int pos, const QString &en,
                       const QString &zh);

} // namespace qevra::formula
