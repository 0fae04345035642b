/*
 * Parses formula text into a Program by recursive descent with one token of lookahead. Lexer cuts
 * the text into tokens on demand; Parser has one method per precedence level, from orExpr down to
 * primary, and each returns the index of the node it built. Children are appended before their
 * parent, so the root is known only at the end. m_tok holds the next unconsumed token, which means
 * a method must save the position or text it needs before calling advance. Errors throw, and the
 * half-built Program is dropped with the Parser.
 */
#include "runtime/formula/program.h"

#include <QHash>

namespace qevra::formula {
namespace {

enum class Tok {
    End, Number, Text, True, False, Name,
    Plus, Minus, Star, Slash, LParen, RParen, Comma,
    Eq, Ne, Lt, Le, Gt, Ge, And, Or, Not
};

// pos is the 1-based position of the token's first character. text is filled for numbers, quoted
// texts and words, and stays empty for symbols and dotted words.
struct Token {
    Tok kind = Tok::End;
    int pos = 1;
    QString text;
};

struct FuncInfo {
    Func func;
    int minArgs;
    int maxArgs;
};

// Keys must be upper case, because call() looks up the upper-cased name. The two numbers are the
// smallest and largest argument count, both inclusive; call() enforces them, so a node never
// carries a count outside its range.
const QHash<QString, FuncInfo> &functions()
{
    static const QHash<QString, FuncInfo> table = {
        {QStringLiteral("IIF"), {Func::Iif, 3, 3}},
        {QStringLiteral("ROUND"), {Func::Round, 1, 2}},
        {QStringLiteral("INT"), {Func::Int, 1, 1}},
        {QStringLiteral("MAX"), {Func::Max, 2, 64}},
        {QStringLiteral("MIN"), {Func::Min, 2, 64}},
        {QStringLiteral("ABS"), {Func::Abs, 1, 1}},
        {QStringLiteral("MOD"), {Func::Mod, 2, 2}},
        {QStringLiteral("CEILING"), {Func::Ceiling, 1, 1}},
        {QStringLiteral("FLOOR"), {Func::Floor, 1, 1}},
        {QStringLiteral("BETWEEN"), {Func::Between, 3, 3}},
        {QStringLiteral("YEAR"), {Func::Year, 1, 1}},
        {QStringLiteral("MONTH"), {Func::Month, 1, 1}},
        {QStringLiteral("DAY"), {Func::Day, 1, 1}},
        {QStringLiteral("LEFT"), {Func::Left, 2, 2}},
        {QStringLiteral("SUBSTR"), {Func::Substr, 2, 3}},
        {QStringLiteral("ALLTRIM"), {Func::Alltrim, 1, 1}},
        {QStringLiteral("LEN"), {Func::Len, 1, 1}},
        {QStringLiteral("VAL"), {Func::Val, 1, 1}},
        {QStringLiteral("STR"), {Func::Str, 1, 3}},
    };
    return table;
}

// Limited to ASCII because QChar::isLetter also accepts letters of other scripts; a Chinese
// character outside quotes is therefore reported as an unexpected character.
bool isNameStart(QChar c) { return (c.unicode() < 0x80 && c.isLetter()) || c == u'_'; }
bool isNameChar(QChar c) { return isNameStart(c) || (c.unicode() < 0x80 && c.isDigit()); }
// Compares with 0 to 9 directly, since QChar::isDigit would also accept the digits of other
// scripts.
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

class Lexer {
public:
    explicit Lexer(const QString &text) : m_s(text) {}

    // Skips white space and returns the next token. At the end of the text it returns End,
    // positioned one past the last character, and further calls give the same result.
    Token next()
    {
        while (m_i < m_s.size() && m_s[m_i].isSpace())
            ++m_i;
        Token t;
        t.pos = int(m_i) + 1;
        if (m_i >= m_s.size())
            return t;
        const QChar c = m_s[m_i];
        // Must come before the test for a lone dot: ".5" starts a number, while ".T." goes on to
        // dotted().
        if (isDigit(c) || (c == u'.' && m_i + 1 < m_s.size() && isDigit(m_s[m_i + 1])))
            return number(t);
        if (c == u'.') {
            if (dotted(t))
                return t;
            error(t.pos, QStringLiteral("unexpected \".\""), QStringLiteral("不明的「.」"));
        }
        if (isNameStart(c))
            return name(t);
        if (c == u'"' || c == u'\'')
            return quoted(t, c);
        ++m_i;
        // Past the end of the text n is a null character, which matches none of the second
        // characters tested below.
        const QChar n = m_i < m_s.size() ? m_s[m_i] : QChar();
        // Consumes the second character of a two-character operator; the first was consumed above.
        auto two = [&](Tok k) { ++m_i; t.kind = k; return t; };
        switch (c.unicode()) {
        case u'+': t.kind = Tok::Plus; return t;
        case u'-': t.kind = Tok::Minus; return t;
        case u'*': t.kind = Tok::Star; return t;
        case u'/': t.kind = Tok::Slash; return t;
        case u'(': t.kind = Tok::LParen; return t;
        case u')': t.kind = Tok::RParen; return t;
        case u',': t.kind = Tok::Comma; return t;
        case u'#': t.kind = Tok::Ne; return t;
        case u'=':
            if (n == u'=')
                return two(Tok::Eq);
            t.kind = Tok::Eq;
            return t;
        case u'!':
            if (n == u'=')
                return two(Tok::Ne);
            t.kind = Tok::Not;
            return t;
        case u'<':
            if (n == u'=')
                return two(Tok::Le);
            if (n == u'>')
                return two(Tok::Ne);
            t.kind = Tok::Lt;
            return t;
        case u'>':
            if (n == u'=')
                return two(Tok::Ge);
            t.kind = Tok::Gt;
            return t;
        default: break;
        }
        error(t.pos, QStringLiteral("unexpected character \"%1\"").arg(c),
              QStringLiteral("不明的字元「%1」").arg(c));
    }

    [[noreturn]] void error(int pos, const QString &en, const QString &zh) const
    {
        fail(FormulaError::Kind::Syntax, m_s, pos, en, zh);
    }

private:
    Token number(Token t)
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && isDigit(m_s[m_i]))
            ++m_i;
        // A dot that opens a dotted word does not belong to the number: "1.AND.x" gives 1, .AND.
        // and x, while "1.5" takes the dot and the digits after it.
        if (m_i < m_s.size() && m_s[m_i] == u'.' && !dottedWordAt(m_i)) {
            ++m_i;
            while (m_i < m_s.size() && isDigit(m_s[m_i]))
                ++m_i;
        }
        // Rejects "12ab" here, at position 3, instead of returning 12 followed by a name.
        if (m_i < m_s.size() && isNameStart(m_s[m_i]))
            error(int(m_i) + 1, QStringLiteral("a number runs into a name"),
                  QStringLiteral("數字後接名稱"));
        t.kind = Tok::Number;
        t.text = m_s.mid(start, m_i - start);
        return t;
    }

    // .T. .F. .AND. .OR. .NOT. at position i (the dot)
    int dottedWordAt(qsizetype i, Tok *kind = nullptr) const
    {
        static const struct { const char16_t *word; Tok kind; } words[] = {
            {u".T.", Tok::True}, {u".F.", Tok::False},
            {u".AND.", Tok::And}, {u".OR.", Tok::Or}, {u".NOT.", Tok::Not},
        };
        // Matches without regard to case and returns the length including both dots, or 0 for no
        // match, in which case *kind is left untouched. number() and name() pass no kind because
        // they only need to know whether the dot is theirs.
        const QStringView rest = QStringView(m_s).mid(i);
        for (const auto &w : words) {
            const QStringView word(w.word);
            if (rest.startsWith(word, Qt::CaseInsensitive)) {
                if (kind)
                    *kind = w.kind;
                return int(word.size());
            }
        }
        return 0;
    }

    bool dotted(Token &t)
    {
        Tok kind;
        const int len = dottedWordAt(m_i, &kind);
        if (!len)
            return false;
        m_i += len;
        t.kind = kind;
        return true;
    }

    Token name(Token t)
    {
        const qsizetype start = m_i;
        while (m_i < m_s.size() && isNameChar(m_s[m_i]))
            ++m_i;
        // alias.field, unless the dot opens .AND. and the like
        while (m_i + 1 < m_s.size() && m_s[m_i] == u'.' && isNameStart(m_s[m_i + 1])
               && !dottedWordAt(m_i)) {
            ++m_i;
            while (m_i < m_s.size() && isNameChar(m_s[m_i]))
                ++m_i;
        }
        // The whole word is compared below, so "and" is an operator but "a.and" stays a name.
        t.text = m_s.mid(start, m_i - start);
        const QString upper = t.text.toUpper();
        if (upper == u"AND")
            t.kind = Tok::And;
        else if (upper == u"OR")
            t.kind = Tok::Or;
        else if (upper == u"NOT")
            t.kind = Tok::Not;
        else
            t.kind = Tok::Name;
        return t;
    }

    // There is no escape character: a text runs to the next quote of the kind that opened it, so a
    // double quote can only appear inside single quotes and the reverse. A missing end is reported
    // at the opening quote.
    Token quoted(Token t, QChar quote)
    {
        const qsizetype start = ++m_i;
        while (m_i < m_s.size() && m_s[m_i] != quote)
            ++m_i;
        if (m_i >= m_s.size())
            error(t.pos, QStringLiteral("text without its closing quote"),
                  QStringLiteral("字串缺少結束引號"));
        t.text = m_s.mid(start, m_i - start);
        ++m_i;
        t.kind = Tok::Text;
        return t;
    }

    // A reference, not a copy: the text must outlive the lexer. parse() at the end of the file
    // meets this, because its Parser is a temporary used within one expression.
    const QString &m_s;
    qsizetype m_i = 0;
};

class Parser {
public:
    explicit Parser(const QString &text) : m_lex(text), m_p(std::make_shared<Program>())
    {
        m_p->text = text;
    }

    std::shared_ptr<Program> parse()
    {
        // Loads the first token; the methods below expect m_tok to be filled already.
        advance();
        if (m_tok.kind == Tok::End)
            m_lex.error(1, QStringLiteral("empty formula"), QStringLiteral("公式是空白"));
        m_p->root = orExpr();
        // orExpr stops at the first token it cannot use, so leftovers must be rejected here: "1 2"
        // fails on the "2" at position 3.
        if (m_tok.kind != Tok::End)
            unexpected();
        // One slot for each distinct name, at the same index as in names. The slots stay
        // unresolved, because parsing sees no scopes.
        m_p->binding.refs.resize(size_t(m_p->names.size()));
        return m_p;
    }

private:
    void advance() { m_tok = m_lex.next(); }

    // Reports m_tok as the offender. Running out of text gets its own message: "1+" fails at
    // position 3 as ending too early.
    [[noreturn]] void unexpected()
    {
        if (m_tok.kind == Tok::End)
            m_lex.error(m_tok.pos, QStringLiteral("the formula ends too early"),
                        QStringLiteral("公式不完整"));
        m_lex.error(m_tok.pos, QStringLiteral("unexpected \"%1\"").arg(tokenText()),
                    QStringLiteral("不應出現「%1」").arg(tokenText()));
    }

    QString tokenText() const
    {
        const QString &s = m_p->text;
        qsizetype end = m_tok.pos - 1;
        if (m_tok.kind == Tok::Name || m_tok.kind == Tok::Number || m_tok.kind == Tok::Text)
            return m_tok.text;
        return s.mid(end, 1);
    }

    // Appends a node and its height, keeping m_depths parallel to the node vector. A leaf has
    // height 1 and a parent one more than its highest child. New nodes must go through here, or
    // depthOf would read the wrong entry.
    int add(Node n, int depth = 1)
    {
        if (depth > kMaxTreeDepth)
            m_lex.error(n.pos, QStringLiteral("the formula is too long"), QStringLiteral("公式過長"));
        m_p->nodes.push_back(n);
        m_depths.push_back(depth);
        return int(m_p->nodes.size()) - 1;
    }

    int depthOf(int node) const { return node < 0 ? 0 : m_depths[size_t(node)]; }

    // Also used for the one-operand nodes Neg and Not, which pass -1 as b; depthOf counts that as
    // height 0. pos is the position of the operator, not of the left operand.
    int binary(Op op, int pos, int a, int b)
    {
        Node n;
        n.op = op;
        n.pos = pos;
        n.a = a;
        n.b = b;
        return add(n, std::max(depthOf(a), depthOf(b)) + 1);
    }

    // Lowest precedence, and the entry point for parentheses and function arguments as well. The
    // loop makes the operators left-associative: "a OR b OR c" becomes (a OR b) OR c.
    int orExpr()
    {
        const Depth guard(this);
        int left = andExpr();
        while (m_tok.kind == Tok::Or) {
            const int pos = m_tok.pos;
            advance();
            left = binary(Op::Or, pos, left, andExpr());
        }
        return left;
    }

    int andExpr()
    {
        int left = notExpr();
        while (m_tok.kind == Tok::And) {
            const int pos = m_tok.pos;
            advance();
            left = binary(Op::And, pos, left, notExpr());
        }
        return left;
    }

    // NOT binds more loosely than a comparison and tighter than AND: "NOT a = b AND c" is (NOT (a
    // = b)) AND c. The recursion allows NOT NOT x.
    int notExpr()
    {
        const Depth guard(this);
        if (m_tok.kind == Tok::Not) {
            const int pos = m_tok.pos;
            advance();
            return binary(Op::Not, pos, notExpr(), -1);
        }
        return comparison();
    }

    // Comparisons share one level and group from the left, so "a < b = c" is (a < b) = c.
    int comparison()
    {
        int left = additive();
        for (;;) {
            Op op;
            switch (m_tok.kind) {
            case Tok::Eq: op = Op::Eq; break;
            case Tok::Ne: op = Op::Ne; break;
            case Tok::Lt: op = Op::Lt; break;
            case Tok::Le: op = Op::Le; break;
            case Tok::Gt: op = Op::Gt; break;
            case Tok::Ge: op = Op::Ge; break;
            default: return left;
            }
            const int pos = m_tok.pos;
            advance();
            left = binary(op, pos, left, additive());
        }
    }

    // Grouping from the left matters for subtraction: "10-3-2" becomes (10-3)-2, which is 5, not
    // 9.
    int additive()
    {
        int left = multiplicative();
        while (m_tok.kind == Tok::Plus || m_tok.kind == Tok::Minus) {
            const Op op = m_tok.kind == Tok::Plus ? Op::Add : Op::Sub;
            const int pos = m_tok.pos;
            advance();
            left = binary(op, pos, left, multiplicative());
        }
        return left;
    }

    int multiplicative()
    {
        int left = unary();
        while (m_tok.kind == Tok::Star || m_tok.kind == Tok::Slash) {
            const Op op = m_tok.kind == Tok::Star ? Op::Mul : Op::Div;
            const int pos = m_tok.pos;
            advance();
            left = binary(op, pos, left, unary());
        }
        return left;
    }

    // A sign binds tighter than * and /, so "-a*b" is (-a)*b. A unary plus adds no node and hands
    // back its operand, so the type of that operand is not checked here.
    int unary()
    {
        const Depth guard(this);
        if (m_tok.kind == Tok::Minus || m_tok.kind == Tok::Plus) {
            const bool neg = m_tok.kind == Tok::Minus;
            const int pos = m_tok.pos;
            advance();
            const int operand = unary();
            return neg ? binary(Op::Neg, pos, operand, -1) : operand;
        }
        return primary();
    }

    // The value goes into the program's literals, and a holds its index there. In a Name node a is
    // an index into names, and in an operator node an index into nodes, so op must be checked
    // before a is used.
    int literal(const Value &v, int pos)
    {
        m_p->literals.push_back(v);
        Node n;
        n.op = Op::Literal;
        n.pos = pos;
        n.a = int(m_p->literals.size()) - 1;
        return add(n);
    }

    int primary()
    {
        // Copied because advance overwrites m_tok, while the position and text are still needed
        // afterwards.
        const Token t = m_tok;
        switch (t.kind) {
        case Tok::Number: {
            advance();
            bool ok = false;
            const Decimal d = Decimal::fromString(t.text, &ok);
            if (!ok)
                m_lex.error(t.pos, QStringLiteral("bad number \"%1\"").arg(t.text),
                            QStringLiteral("數字「%1」有誤").arg(t.text));
            return literal(Value(d), t.pos);
        }
        case Tok::Text: advance(); return literal(Value(t.text), t.pos);
        case Tok::True: advance(); return literal(Value::logical(true), t.pos);
        case Tok::False: advance(); return literal(Value::logical(false), t.pos);
        case Tok::LParen: {
            advance();
            // Parentheses leave no node of their own; they shape the tree only through the order
            // of parsing.
            const int inner = orExpr();
            if (m_tok.kind != Tok::RParen) {
                // When the text ends first, the opening parenthesis is the more useful place to
                // point at: "(1+2" fails at position 1, while "(1 2)" fails on the "2" at position
                // 4.
                if (m_tok.kind == Tok::End)
                    m_lex.error(t.pos, QStringLiteral("\"(\" without its \")\""),
                                QStringLiteral("「(」缺少對應的「)」"));
                unexpected();
            }
            advance();
            return inner;
        }
        case Tok::Name: {
            advance();
            // Only a following parenthesis makes a name a function, so LEFT without one is an
            // ordinary name. White space between the two is allowed.
            if (m_tok.kind == Tok::LParen)
                return call(t);
            return nameNode(t);
        }
        default: unexpected();
        }
    }

    // Names that differ only in case share one entry, spelled as first written: "nQty+NQTY" stores
    // nQty once, and both nodes hold index 0.
    int nameNode(const Token &t)
    {
        int index = -1;
        for (int i = 0; i < m_p->names.size(); ++i)
            if (m_p->names[i].compare(t.text, Qt::CaseInsensitive) == 0) {
                index = i;
                break;
            }
        if (index < 0) {
            m_p->names.append(t.text);
            index = int(m_p->names.size()) - 1;
        }
        Node n;
        n.op = Op::Name;
        n.pos = t.pos;
        n.a = index;
        return add(n);
    }

    // Expects m_tok to be the opening parenthesis, with t the name before it. An unknown function
    // is thus rejected while parsing, before its arguments are read.
    int call(const Token &t)
    {
        const auto it = functions().constFind(t.text.toUpper());
        if (it == functions().constEnd())
            fail(FormulaError::Kind::UnknownName, m_p->text, t.pos,
                 QStringLiteral("unknown function %1").arg(t.text),
                 QStringLiteral("未定義的函數 %1").arg(t.text));
        advance(); // (
        // Collected locally first, because a nested call appends its own arguments to the
        // program's list while this one is still being read.
        std::vector<int> args;
        if (m_tok.kind != Tok::RParen) {
            for (;;) {
                args.push_back(orExpr());
                if (m_tok.kind == Tok::Comma) {
                    advance();
                    continue;
                }
                break;
            }
        }
        if (m_tok.kind != Tok::RParen)
            unexpected();
        advance();
        const FuncInfo &f = it.value();
        // The count is checked after the closing parenthesis, and a wrong one is reported at the
        // function name.
        if (int(args.size()) < f.minArgs || int(args.size()) > f.maxArgs)
            m_lex.error(t.pos,
                        QStringLiteral("%1 takes %2 arguments, not %3")
                            .arg(t.text.toUpper())
                            .arg(f.minArgs == f.maxArgs ? QString::number(f.minArgs)
                                                        : QStringLiteral("%1 to %2").arg(f.minArgs).arg(f.maxArgs))
                            .arg(args.size()),
                        QStringLiteral("函數 %1 的參數個數有誤").arg(t.text.toUpper()));
        Node n;
        n.op = Op::Call;
        n.func = f.func;
        n.pos = t.pos;
        // The arguments of one call lie side by side in the program's list. For "MAX(1,MIN(2,3))"
        // the inner call stores nodes 1 and 2 first, then the outer one stores nodes 0 and 3, so
        // the list is 1, 2, 0, 3 and MAX has firstArg 2 and argc 2.
        n.firstArg = int(m_p->args.size());
        n.argc = int(args.size());
        m_p->args.insert(m_p->args.end(), args.begin(), args.end());
        int depth = 0;
        for (int a : args)
            depth = std::max(depth, depthOf(a));
        return add(n, depth + 1);
    }

    // Nesting is bounded so that neither parsing nor evaluation can run out of stack.
    struct Depth {
        // Counts active guards, not parentheses. orExpr, notExpr and unary each hold one, so a
        // level of parentheses costs three: 65 nested levels need 198 and pass, while the 66th
        // would need 201 and fails.
        static constexpr int kMax = 200;
        Parser *p;
        explicit Depth(Parser *parser) : p(parser)
        {
            // If this throws, the destructor does not run and the count stays raised, which does
            // no harm because the Parser is abandoned with the exception.
            if (++p->m_depth > kMax)
                p->m_lex.error(p->m_tok.pos, QStringLiteral("the formula is nested too deeply"),
                               QStringLiteral("公式的括號層次過多"));
        }
        ~Depth() { --p->m_depth; }
    };

    // Evaluation recurses along the tree, so its height is bounded as well.
    static constexpr int kMaxTreeDepth = 1000;

    Lexer m_lex;
    std::shared_ptr<Program> m_p;
    Token m_tok;
    int m_depth = 0;
    // Height of the subtree under each node. Needed only while parsing, so it is not part of
    // Program.
    std::vector<int> m_depths;
};

} // namespace

std::shared_ptr<Program> parse(const QString &text) { return Parser(text).parse(); }

} // namespace qevra::formula
