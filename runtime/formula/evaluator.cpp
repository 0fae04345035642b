/*
 * Computes the value of a parsed formula by walking its node tree. run() first checks that the
 * binding stored in the Program still fits the scopes and rebuilds it if not; an Evaluator then
 * recurses from the root through eval(), using ref() to read operands without copying where it
 * can. Wrong types, unknown names and numbers too large leave through fail() with the text
 * position of the node concerned. The binding stays in the Program and is reused by later runs
 * over the same, unchanged scopes.
 */
#include "runtime/cp950.h"
#include "runtime/formula/program.h"

namespace qevra::formula {
namespace {

using Type = Value::Type;

// Holds references to the Program and the Binding, so both must outlive it, and the binding must
// be current before evaluation starts.
class Evaluator {
public:
    Evaluator(const Program &p, const Binding &b) : m_p(p), m_b(b) {}

    // Leaves are read in place; other nodes are computed into `tmp`.
    const Value &ref(int index, Value &tmp)
    {
        // The result may refer to a literal, to a value inside a scope or to `tmp`, so `tmp` must
        // live as long as the reference is used. Two operands need a temporary each: with a shared
        // one, computing the second would overwrite the first.
        const Node &n = m_p.nodes[size_t(index)];
        if (n.op == Op::Literal)
            return m_p.literals[size_t(n.a)];
        if (n.op == Op::Name)
            if (const Value *v = m_b.direct[size_t(n.a)])
                return *v;
        tmp = eval(index);
        return tmp;
    }

    // The formula's result, when it is a number that overflowed elsewhere.
    Value checkedResult(int index, const Value &v) const { return checked(m_p.nodes[size_t(index)], v.numberRef()); }

    // The meaning of n.a depends on the operator: an index into the literals for Literal, into the
    // names for Name, and into the nodes for the operators. A call finds its operands through
    // firstArg and argc instead.
    Value eval(int index)
    {
        const Node &n = m_p.nodes[size_t(index)];
        Value ta, tb;
        switch (n.op) {
        case Op::Literal: return m_p.literals[size_t(n.a)];
        case Op::Name: return name(n);
        case Op::Neg: {
            const Value &v = ref(n.a, ta);
            if (!v.isNumber())
                typeError(n, QStringLiteral("\"-\" needs a number, not %1").arg(kind(v)),
                          QStringLiteral("「-」需要數字"));
            // Negating does not overflow by itself; the check catches an operand that was already
            // invalid, such as a name holding an overflowed number.
            return checked(n, -v.numberRef());
        }
        case Op::Not: return Value::logical(!logical(n, eval(n.a), QStringLiteral("NOT")));
        // A false left side settles AND, so the right side is neither evaluated nor checked for
        // its type, and an error in it does not show. OR does the same after a true left side.
        case Op::And:
            if (!logical(n, eval(n.a), QStringLiteral("AND")))
                return Value::logical(false);
            return Value::logical(logical(n, eval(n.b), QStringLiteral("AND")));
        case Op::Or:
            if (logical(n, eval(n.a), QStringLiteral("OR")))
                return Value::logical(true);
            return Value::logical(logical(n, eval(n.b), QStringLiteral("OR")));
        case Op::Add: return add(n, ref(n.a, ta), ref(n.b, tb));
        case Op::Sub: return subtract(n, ref(n.a, ta), ref(n.b, tb));
        case Op::Mul: {
            const Value &a = ref(n.a, ta), &b = ref(n.b, tb);
            requireNumbers(n, a, b, QStringLiteral("*"));
            return checked(n, a.numberRef() * b.numberRef());
        }
        case Op::Div: {
            const Value &a = ref(n.a, ta), &b = ref(n.b, tb);
            requireNumbers(n, a, b, QStringLiteral("/"));
            // The quotient keeps Decimal::kDivScale places, so 1 / 3 is 0.333333333333.
            return checked(n, a.numberRef() / b.numberRef()); // a zero divisor gives 0
        }
        // The six comparisons differ only in how they test the sign of compare(), so they share
        // its rules for types, blanks and empty dates.
        case Op::Eq: return Value::logical(compare(n, ref(n.a, ta), ref(n.b, tb)) == 0);
        case Op::Ne: return Value::logical(compare(n, ref(n.a, ta), ref(n.b, tb)) != 0);
        case Op::Lt: return Value::logical(compare(n, ref(n.a, ta), ref(n.b, tb)) < 0);
        case Op::Le: return Value::logical(compare(n, ref(n.a, ta), ref(n.b, tb)) <= 0);
        case Op::Gt: return Value::logical(compare(n, ref(n.a, ta), ref(n.b, tb)) > 0);
        case Op::Ge: return Value::logical(compare(n, ref(n.a, ta), ref(n.b, tb)) >= 0);
        case Op::Call: return call(n);
        }
        return Value();
    }

private:
    static QString kind(const Value &v) { return Value::typeName(v.type()); }

    // add() and subtract() end in this call without a return statement, so fail() must not come
    // back.
    [[noreturn]] void typeError(const Node &n, const QString &en, const QString &zh) const
    {
        fail(FormulaError::Kind::Type, m_p.text, n.pos, en, zh);
    }

    // A number that did not fit is an error at the operation that made it.
    Value checked(const Node &n, const Decimal &d) const
    {
        // Decimal passes an invalid value on silently; testing after each operation ties the error
        // to the first node where it appears rather than to the end of the formula.
        if (!d.isValid())
            fail(FormulaError::Kind::Overflow, m_p.text, n.pos, QStringLiteral("the number is too large"),
                 QStringLiteral("數值超出範圍"));
        return Value(d);
    }

    Value name(const Node &n) const
    {
        // A value with a stable address is read directly; the others are asked from their scope at
        // each evaluation.
        if (const Value *v = m_b.direct[size_t(n.a)])
            return *v;
        const ScopeRef &r = m_b.refs[size_t(n.a)];
        // An unresolved name is reported when it is evaluated, so one in an IIF branch that is not
        // taken raises nothing here.
        if (!r.isValid()) {
            const QString &nm = m_p.names[n.a];
            fail(FormulaError::Kind::UnknownName, m_p.text, n.pos,
                 QStringLiteral("unknown name %1").arg(nm), QStringLiteral("未定義的名稱 %1").arg(nm));
        }
        return r.scope->value(r.slot);
    }

    bool logical(const Node &n, const Value &v, const QString &op) const
    {
        // Numbers and texts are not converted: 1 does not count as true.
        if (!v.isLogical())
            typeError(n, QStringLiteral("%1 needs a logical value, not %2").arg(op, kind(v)),
                      QStringLiteral("%1 需要邏輯值").arg(op));
        return v.logical();
    }

    void requireNumbers(const Node &n, const Value &a, const Value &b, const QString &op) const
    {
        if (!a.isNumber() || !b.isNumber())
            typeError(n, QStringLiteral("\"%1\" needs numbers, not %2 and %3").arg(op, kind(a), kind(b)),
                      QStringLiteral("「%1」需要數字").arg(op));
    }

    static QDate plusDays(const QDate &d, const Decimal &days)
    {
        // An empty date stays empty whatever is added. Days are cut towards zero, so adding 1.9
        // moves the date by one day.
        return d.isValid() ? d.addDays(days.toLongLong()) : d;
    }

    Value add(const Node &n, const Value &a, const Value &b) const
    {
        if (a.isNumber() && b.isNumber())
            return checked(n, a.numberRef() + b.numberRef());
        if (a.isText() && b.isText())
            return Value(a.text() + b.text());
        // A date and a number may stand in either order, but two dates cannot be added and fall
        // through to the type error.
        if (a.isDate() && b.isNumber())
            return Value(plusDays(a.date(), b.numberRef()));
        if (a.isNumber() && b.isDate())
            return Value(plusDays(b.date(), a.numberRef()));
        typeError(n, QStringLiteral("\"+\" cannot join %1 and %2").arg(kind(a), kind(b)),
                  QStringLiteral("「+」兩邊的型態不符"));
    }

    Value subtract(const Node &n, const Value &a, const Value &b) const
    {
        if (a.isNumber() && b.isNumber())
            return checked(n, a.numberRef() - b.numberRef());
        // The count is negated before it is cut towards zero, so taking 1.5 from a date goes back
        // one day, not two.
        if (a.isDate() && b.isNumber())
            return Value(plusDays(a.date(), -b.numberRef()));
        if (a.isDate() && b.isDate()) {
            if (!a.date().isValid() || !b.date().isValid())
                return Value();
            // daysTo() counts from b to a, so the result is positive when a is the later date: 10
            // March less 1 March is 9.
            return Value(Decimal((long long)b.date().daysTo(a.date())));
        }
        typeError(n, QStringLiteral("\"-\" cannot take %2 from %1").arg(kind(a), kind(b)),
                  QStringLiteral("「-」兩邊的型態不符"));
    }

    // Texts compare blank-padded in CP950 order; the empty date is before any date.
    int compare(const Node &n, const Value &a, const Value &b) const
    {
        // Types must be equal, with no conversion; the switch on a's type may therefore read b in
        // the same way.
        if (a.type() != b.type())
            typeError(n, QStringLiteral("cannot compare %1 with %2").arg(kind(a), kind(b)),
                      QStringLiteral("比較兩邊的型態不符"));
        switch (a.type()) {
        case Type::Number: {
            const auto c = a.numberRef() <=> b.numberRef();
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case Type::Text: return cp950::compare(a.text(), b.text());
        case Type::Date: {
            const QDate x = a.date(), y = b.date();
            // Two empty dates are equal (0 - 0); an empty one against a set one gives 0 - 1, which
            // is before.
            if (!x.isValid() || !y.isValid())
                return int(x.isValid()) - int(y.isValid());
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        // False sorts before true.
        case Type::Logical: return int(a.logical()) - int(b.logical());
        }
        return 0;
    }

    Value arg(const Node &n, int i) { return eval(m_p.args[size_t(n.firstArg + i)]); }

    Decimal numberArg(const Node &n, int i, const char *fn)
    {
        Value tmp;
        const Value &v = ref(m_p.args[size_t(n.firstArg + i)], tmp);
        if (!v.isNumber())
            typeError(n, QStringLiteral("argument %1 of %2 must be a number, not %3")
                             .arg(i + 1).arg(QLatin1String(fn), kind(v)),
                      QStringLiteral("%1 的第 %2 個參數應為數字").arg(QLatin1String(fn)).arg(i + 1));
        // The argument may be a name holding an overflowed number. checked() raises the error
        // here, placed at the call because `n` is the call's node.
        if (!v.numberRef().isValid())
            checked(n, v.numberRef());
        // Returned as a copy, since `v` may refer to the local `tmp`.
        return v.numberRef();
    }

    QString textArg(const Node &n, int i, const char *fn)
    {
        const Value v = arg(n, i);
        if (!v.isText())
            typeError(n, QStringLiteral("argument %1 of %2 must be a text, not %3")
                             .arg(i + 1).arg(QLatin1String(fn), kind(v)),
                      QStringLiteral("%1 的第 %2 個參數應為字串").arg(QLatin1String(fn)).arg(i + 1));
        return v.text();
    }

    QDate dateArg(const Node &n, int i, const char *fn)
    {
        const Value v = arg(n, i);
        if (!v.isDate())
            typeError(n, QStringLiteral("argument %1 of %2 must be a date, not %3")
                             .arg(i + 1).arg(QLatin1String(fn), kind(v)),
                      QStringLiteral("%1 的第 %2 個參數應為日期").arg(QLatin1String(fn)).arg(i + 1));
        return v.date();
    }

    int intArg(const Node &n, int i, const char *fn)
    {
        const long long v = numberArg(n, i, fn).toLongLong();
        // Limited before the narrowing to int, so that 5000000000 becomes 100000 rather than some
        // wrapped value. Decimals have already been cut: 2.9 counts as 2.
        return int(std::clamp(v, -100000LL, 100000LL));
    }

    // Reads the number at the start of the text and ignores what follows: "  -12.5abc" gives
    // -12.5, and "1.2.3" stops at the second point with 1.2. A letter ends the number too, so
    // "1e3" gives 1, although Decimal::fromString() alone would take the exponent.
    Value val(const Node &n, const QString &s) const
    {
        qsizetype i = 0;
        while (i < s.size() && s[i] == u' ')
            ++i;
        const qsizetype start = i;
        if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
            ++i;
        bool digits = false, point = false;
        for (; i < s.size(); ++i) {
            if (s[i] >= u'0' && s[i] <= u'9')
                digits = true;
            else if (s[i] == u'.' && !point)
                point = true;
            else
                break;
        }
        // A sign or a point without a digit is not a number and does not reach the parser.
        if (!digits)
            return Value();
        return checked(n, Decimal::fromString(QStringView(s).mid(start, i - start)));
    }

    // Gives up decimals until the text fits: 123.456 in width 5 with 2 decimals is "123.46", one
    // too long, so it becomes "123.5". In width 2 not even "123" fits, and the result is "**".
    // Shorter texts are filled with blanks on the left.
    static QString str(const Decimal &v, int width, int decimals)
    {
        if (width <= 0)
            return QString();
        decimals = std::clamp(decimals, 0, 18);
        for (int d = decimals; d >= 0; --d) {
            // Each attempt rounds the original value, not the previous attempt: 0.446 in width 3
            // gives 0.4, where rounding 0.45 again would give 0.5.
            const QString t = v.round(d).toString(d);
            if (t.size() <= width)
                return QString(width - t.size(), u' ') + t;
        }
        return QString(width, u'*');
    }

    // Works for any type compare() accepts, provided each later argument has the type of the
    // first. A tie keeps the earlier argument, because the replacement needs a strict difference.
    Value extreme(const Node &n, bool wantMax)
    {
        Value best = arg(n, 0);
        for (int i = 1; i < n.argc; ++i) {
            const Value v = arg(n, i);
            const int c = compare(n, v, best);
            if (wantMax ? c > 0 : c < 0)
                best = v;
        }
        return best;
    }

    // Required arguments are read without a look at n.argc, so the Program must carry them; argc
    // is tested just for the optional ones.
    Value call(const Node &n)
    {
        switch (n.func) {
        case Func::Iif:
            // Only the chosen branch is evaluated, so an error in the other stays silent and the
            // two may differ in type.
            return logical(n, arg(n, 0), QStringLiteral("IIF")) ? arg(n, 1) : arg(n, 2);
        case Func::Round:
            // Without a second argument it rounds to whole numbers; a negative one rounds to tens
            // and beyond: ROUND(1234, -2) is 1200.
            return checked(n, numberArg(n, 0, "ROUND").round(n.argc > 1 ? intArg(n, 1, "ROUND") : 0));
        // Cuts towards zero, unlike FLOOR: INT(-2.7) is -2, FLOOR(-2.7) is -3.
        case Func::Int: return checked(n, numberArg(n, 0, "INT").truncate(0));
        case Func::Max: return extreme(n, true);
        case Func::Min: return extreme(n, false);
        // Needs no check: numberArg() has refused invalid numbers, and dropping the sign does not
        // overflow.
        case Func::Abs: return Value(numberArg(n, 0, "ABS").abs());
        case Func::Mod: {
            const Decimal a = numberArg(n, 0, "MOD");
            // The result takes the sign of the divisor, so MOD(-7, 3) is 2.
            return checked(n, a.mod(numberArg(n, 1, "MOD")));
        }
        case Func::Ceiling: return checked(n, numberArg(n, 0, "CEILING").ceil());
        case Func::Floor: return checked(n, numberArg(n, 0, "FLOOR").floor());
        case Func::Between: {
            // All three arguments are evaluated first, and both limits belong to the range.
            const Value x = arg(n, 0), lo = arg(n, 1), hi = arg(n, 2);
            return Value::logical(compare(n, x, lo) >= 0 && compare(n, x, hi) <= 0);
        }
        case Func::Year: {
            const QDate d = dateArg(n, 0, "YEAR");
            // An empty date gives 0 here, as in MONTH and DAY, instead of an error.
            return Value(d.isValid() ? d.year() : 0);
        }
        case Func::Month: {
            const QDate d = dateArg(n, 0, "MONTH");
            return Value(d.isValid() ? d.month() : 0);
        }
        case Func::Day: {
            const QDate d = dateArg(n, 0, "DAY");
            return Value(d.isValid() ? d.day() : 0);
        }
        case Func::Left: {
            const QString s = textArg(n, 0, "LEFT");
            const int len = intArg(n, 1, "LEFT");
            return Value(len <= 0 ? QString() : cp950::left(s, len));
        }
        case Func::Substr: {
            const QString s = textArg(n, 0, "SUBSTR");
            const int start = intArg(n, 1, "SUBSTR");
            // -1 stands for an omitted length. An explicit -1 must give empty text instead, so the
            // next test looks at argc as well as at the value.
            const int len = n.argc > 2 ? intArg(n, 2, "SUBSTR") : -1;
            if (start < 1 || start > cp950::byteLength(s) || (n.argc > 2 && len <= 0))
                return Value(QString());
            return Value(cp950::mid(s, start, len));
        }
        case Func::Alltrim: {
            const QString s = textArg(n, 0, "ALLTRIM");
            // Just the ordinary blank is trimmed; tabs and full-width blanks stay.
            qsizetype b = 0, e = s.size();
            while (b < e && s[b] == u' ')
                ++b;
            while (e > b && s[e - 1] == u' ')
                --e;
            return Value(s.mid(b, e - b));
        }
        case Func::Len: return Value(cp950::byteLength(textArg(n, 0, "LEN")));
        case Func::Val: return val(n, textArg(n, 0, "VAL"));
        case Func::Str: {
            const Decimal v = numberArg(n, 0, "STR");
            // The defaults are width 10 and no decimals, so STR(5) is nine blanks and "5".
            const int width = n.argc > 1 ? intArg(n, 1, "STR") : 10;
            const int decimals = n.argc > 2 ? intArg(n, 2, "STR") : 0;
            return Value(str(v, std::min(width, 255), decimals));
        }
        }
        return Value();
    }

    const Program &m_p;
    const Binding &m_b;
};

// The binding fits when the chain has the same scopes in the same order, each at the generation it
// had when bound. A changed generation makes the stored slots and addresses unusable, even if the
// scope itself is the same.
bool bindingCurrent(const Binding &b, const Scopes &scopes)
{
    const auto &chain = scopes.chain();
    if (b.signature.size() != chain.size())
        return false;
    for (size_t i = 0; i < chain.size(); ++i)
        if (b.signature[i].first != chain[i] || b.signature[i].second != chain[i]->generation())
            return false;
    return true;
}

void rebind(const Program &p, const Scopes &scopes)
{
    Binding &b = p.binding;
    b.signature.clear();
    for (Scope *s : scopes.chain())
        b.signature.emplace_back(s, s->generation());
    b.refs.assign(size_t(p.names.size()), ScopeRef());
    b.direct.assign(size_t(p.names.size()), nullptr);
    // A name that resolves nowhere keeps an invalid ref and a null address, which name() later
    // turns into the error. A null address for a resolved name makes name() read it through its
    // scope.
    for (int i = 0; i < p.names.size(); ++i) {
        b.refs[size_t(i)] = scopes.resolve(p.names[i]);
        if (b.refs[size_t(i)].isValid())
            b.direct[size_t(i)] = b.refs[size_t(i)].scope->stableRef(b.refs[size_t(i)].slot);
    }
}

} // namespace

Value run(const Program &p, const Scopes &scopes)
{
    // Must come before the evaluation, which follows the stored addresses without checking them
    // again.
    if (!bindingCurrent(p.binding, scopes))
        rebind(p, scopes);
    Evaluator e(p, p.binding);
    Value v = e.eval(p.root);
    // a name may hold a number that overflowed where it was computed
    if (v.isNumber() && !v.numberRef().isValid())
        return e.checkedResult(p.root, v);
    return v;
}

} // namespace qevra::formula
