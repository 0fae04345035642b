#include "output/expression.h"

#include "runtime/decimal.h"

#include <QDate>

namespace qevra::output {

bool EvalScope::lookup(const QString &name, QVariant *value) const
{
    QString field = name;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot > 0)
        field = name.mid(dot + 1);
    if (rows && rows->hasField(field)) {
        // Past the last row (an empty table) a field reads as no value.
        *value = row >= 0 && row < rows->rowCount() ? rows->value(row, field) : QVariant();
        return true;
    }
    for (const QVariantHash *h : {report, variables, globals}) {
        if (!h)
            continue;
        auto it = h->constFind(name);
        if (it == h->cend())
            for (auto i = h->cbegin(); i != h->cend(); ++i)
                if (i.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = i;
                    break;
                }
        if (it != h->cend()) {
            *value = it.value();
            return true;
        }
    }
    return false;
}

bool toDecimal(const QVariant &v, Decimal *out)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.metaType() == QMetaType::fromType<Decimal>()) {
        *out = v.value<Decimal>();
        return true;
    }
    switch (v.typeId()) {
    case QMetaType::Bool: *out = Decimal(v.toBool() ? 1 : 0); return true;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong: *out = Decimal(v.toLongLong()); return true;
    case QMetaType::Double:
    case QMetaType::Float: *out = Decimal::fromDouble(v.toDouble()); return true;
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return false;
        bool ok = false;
        *out = Decimal::fromString(t, &ok);
        return ok;
    }
    default: {
        bool ok = false;
        *out = Decimal::fromVariant(v, &ok);
        return ok;
    }
    }
}

bool isTrue(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return false;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        return t == u"T" || t == u"Y" || t == u".T." || t == u"TRUE";
    }
    Decimal d;
    if (toDecimal(v, &d))
        return !d.isZero();
    return false;
}

namespace {

bool isNumeric(const QVariant &v)
{
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return true;
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
    case QMetaType::ULongLong: case QMetaType::Double: case QMetaType::Float: return true;
    default: return false;
    }
}

QString asText(const QVariant &v)
{
    Decimal d;
    if (isNumeric(v) && toDecimal(v, &d))
        return d.normalized().toString();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    return v.toString();
}

class Parser {
public:
    Parser(const QString &src, const EvalScope &scope) : s(src), sc(scope) {}

    QVariant run(QString *error)
    {
        QVariant v = orExpr();
        skip();
        if (err.isEmpty() && i < s.size())
            err = QStringLiteral("unexpected \"%1\"").arg(s.mid(i, 10));
        if (!err.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(s, err);
            return {};
        }
        return v;
    }

private:
    const QString &s;
    const EvalScope &sc;
    qsizetype i = 0;
    QString err;

    void skip() { while (i < s.size() && s.at(i).isSpace()) ++i; }
    bool peekWord(QStringView w)
    {
        skip();
        if (s.mid(i, w.size()).compare(w, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype e = i + w.size();
        if (w.front().isLetter() && e < s.size() && (s.at(e).isLetterOrNumber() || s.at(e) == u'_'))
            return false;
        return true;
    }
    bool eat(QStringView w)
    {
        if (!peekWord(w))
            return false;
        i += w.size();
        return true;
    }

    QVariant orExpr()
    {
        QVariant l = andExpr();
        while (err.isEmpty() && (eat(u".OR.") || eat(u"OR"))) {
            const QVariant r = andExpr();
            l = isTrue(l) || isTrue(r);
        }
        return l;
    }
    QVariant andExpr()
    {
        QVariant l = notExpr();
        while (err.isEmpty() && (eat(u".AND.") || eat(u"AND"))) {
            const QVariant r = notExpr();
            l = isTrue(l) && isTrue(r);
        }
        return l;
    }
    QVariant notExpr()
    {
        if (eat(u".NOT.") || eat(u"NOT"))
            return !isTrue(notExpr());
        skip();
        if (i < s.size() && s.at(i) == u'!' && !(i + 1 < s.size() && s.at(i + 1) == u'=')) {
            ++i;
            return !isTrue(notExpr());
        }
        return cmpExpr();
    }
    QVariant cmpExpr()
    {
        QVariant l = addExpr();
        static const QStringView ops[] = {u"==", u"<>", u"!=", u"<=", u">=", u"=", u"#", u"<", u">"};
        for (QStringView op : ops) {
            if (!err.isEmpty() || !eat(op))
                continue;
            const QVariant r = addExpr();
            int c = 0;
            Decimal a, b;
            if ((isNumeric(l) || isNumeric(r)) && toDecimal(l, &a) && toDecimal(r, &b))
                c = a < b ? -1 : (a == b ? 0 : 1);
            else if (l.typeId() == QMetaType::QDate && r.typeId() == QMetaType::QDate)
                c = l.toDate() < r.toDate() ? -1 : (l.toDate() == r.toDate() ? 0 : 1);
            else if (l.typeId() == QMetaType::Bool || r.typeId() == QMetaType::Bool)
                c = isTrue(l) == isTrue(r) ? 0 : 1;
            else {
                QString x = asText(l), y = asText(r);
                while (x.endsWith(u' ')) x.chop(1);
                while (y.endsWith(u' ')) y.chop(1);
                c = x.compare(y);
            }
            if (op == u"==" || op == u"=") return c == 0;
            if (op == u"<>" || op == u"!=" || op == u"#") return c != 0;
            if (op == u"<=") return c <= 0;
            if (op == u">=") return c >= 0;
            if (op == u"<") return c < 0;
            return c > 0;
        }
        return l;
    }
    QVariant arith(const QVariant &l, const QVariant &r, QChar op)
    {
        Decimal a, b;
        const bool num = toDecimal(l, &a) && toDecimal(r, &b)
            && (isNumeric(l) || isNumeric(r) || op != u'+');
        if (op == u'+' && !num)
            return asText(l) + asText(r);
        if (!num) {
            err = QStringLiteral("operator %1 needs numbers").arg(op);
            return {};
        }
        switch (op.unicode()) {
        case u'+': return QVariant::fromValue(a + b);
        case u'-': return QVariant::fromValue(a - b);
        case u'*': return QVariant::fromValue(a * b);
        default: return QVariant::fromValue(a / b);
        }
    }
    QVariant addExpr()
    {
        QVariant l = mulExpr();
        for (;;) {
            skip();
            if (!err.isEmpty() || i >= s.size() || (s.at(i) != u'+' && s.at(i) != u'-'))
                return l;
            const QChar op = s.at(i++);
            l = arith(l, mulExpr(), op);
        }
    }
    QVariant mulExpr()
    {
        QVariant l = unary();
        for (;;) {
            skip();
            if (!err.isEmpty() || i >= s.size() || (s.at(i) != u'*' && s.at(i) != u'/'))
                return l;
            const QChar op = s.at(i++);
            l = arith(l, unary(), op);
        }
    }
    QVariant unary()
    {
        skip();
        if (i < s.size() && s.at(i) == u'-') {
            ++i;
            Decimal d;
            const QVariant v = unary();
            if (!toDecimal(v, &d)) {
                err = QStringLiteral("minus needs a number");
                return {};
            }
            return QVariant::fromValue(-d);
        }
        return primary();
    }
    QVariant primary()
    {
        skip();
        if (i >= s.size()) {
            err = QStringLiteral("expression ends early");
            return {};
        }
        const QChar c = s.at(i);
        if (c == u'(') {
            ++i;
            QVariant v = orExpr();
            skip();
            if (i >= s.size() || s.at(i) != u')') {
                err = QStringLiteral("missing )");
                return {};
            }
            ++i;
            return v;
        }
        if (c == u'\'' || c == u'"' || c == u'[') {
            const QChar close = c == u'[' ? QChar(u']') : c;
            const qsizetype e = s.indexOf(close, i + 1);
            if (e < 0) {
                err = QStringLiteral("text without its closing %1").arg(close);
                return {};
            }
            const QString t = s.mid(i + 1, e - i - 1);
            i = e + 1;
            return t;
        }
        if (eat(u".T.")) return true;
        if (eat(u".F.")) return false;
        if (c.isDigit() || (c == u'.' && i + 1 < s.size() && s.at(i + 1).isDigit())) {
            const qsizetype b = i;
            while (i < s.size() && (s.at(i).isDigit() || s.at(i) == u'.'))
                ++i;
            bool ok = false;
            const Decimal d = Decimal::fromString(QStringView(s).mid(b, i - b), &ok);
            if (!ok) {
                err = QStringLiteral("bad number");
                return {};
            }
            return QVariant::fromValue(d);
        }
        if (c.isLetter() || c == u'_') {
            const qsizetype b = i;
            while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == u'_' || s.at(i) == u'.'))
                ++i;
            QString name = s.mid(b, i - b);
            while (name.endsWith(u'.')) {
                name.chop(1);
                --i;
            }
            QVariant v;
            if (!sc.lookup(name, &v)) {
                err = QStringLiteral("unknown name %1").arg(name);
                return {};
            }
            return v;
        }
        err = QStringLiteral("unexpected \"%1\"").arg(c);
        return {};
    }
};

} // namespace

QVariant SimpleEvaluator::evaluate(const QString &expression, const EvalScope &scope, QString *error) const
{
    Parser p(expression, scope);
    return p.run(error);
}

} // namespace qevra::output
