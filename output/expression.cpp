/*
 * Evaluates formula texts against a chain of name scopes and turns loose QVariants into decimals
 * and truth values. evaluate() points the evaluator's long-lived scopes at the caller's row and
 * value sets, compiles the expression and runs it over the chain, where an earlier scope hides a
 * later one. Each scope maps a name to a slot number with find() and reads the slot's current
 * value with value(). A scope calls renewGeneration() when its slots may have changed meaning. The
 * evaluator's scopes are changed by every call, although evaluate() is const.
 */
#include "output/expression.h"

#include "runtime/decimal.h"
#include "runtime/formula/formula.h"
#include "runtime/msgbox.h"
#include "runtime/namedvalues.h"
#include "runtime/runenv.h"

#include <QDate>

namespace qevra::output {

// Null and blank text count as no number, so the result is false and not zero. When a text does
// not parse, *out has already been overwritten; use it only after a true result.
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

// Texts are judged by the listed words and never as numbers: " y " is true, while "1" is false
// although the number 1 is true.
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

// The fields of the current row; "alias.field" finds the field.
class RowScope : public Scope {
public:
    const RowSource *rows = nullptr;
    int row = -1;
    QStringList fields;

    void bind(const RowSource *r)
    {
        // The same source may come back with other fields, so the names are compared as well as
        // the pointer. A mere change of row keeps the slots.
        if (r == rows && (!r || r->fieldNames() == fields))
            return;
        rows = r;
        fields = r ? r->fieldNames() : QStringList();
        renewGeneration();
    }
    int find(QStringView name) const override
    {
        const qsizetype dot = name.lastIndexOf(u'.');
        // The part before the last dot is dropped without being compared with the table's alias:
        // "a.qty" and "b.qty" both find "qty". A leading dot is left in the name.
        const QStringView field = dot > 0 ? name.mid(dot + 1) : name;
        for (int i = 0; i < fields.size(); ++i)
            if (QStringView(fields.at(i)).trimmed().compare(field, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    Value value(int slot) const override
    {
        // With no source or a row outside it, such as -1, a known field reads as empty text, so a
        // formula still evaluates on an empty table.
        if (!rows || row < 0 || row >= rows->rowCount())
            return Value(QString());
        const QVariant v = rows->value(row, fields.at(slot));
        return v.isValid() ? Value::fromVariant(v) : Value(QString());
    }
};

// Named values held in a QVariantHash, read live; names matched without regard to case.
class HashScope : public Scope {
public:
    const QVariantHash *hash = nullptr;
    QStringList keys;
    size_t signature = 0;

    static size_t signatureOf(const QVariantHash *h)
    {
        // The key hashes are added up, so the order in which the hash lists its keys does not
        // matter. Values are left out: changing one keeps the slots.
        size_t sig = h ? size_t(h->size()) : 0;
        if (h)
            for (auto it = h->keyBegin(); it != h->keyEnd(); ++it)
                sig += qHash(*it);
        return sig;
    }
    // Names are resolved again when the set of names changes.
    void bind(const QVariantHash *h, bool sameNames = false)
    {
        // Skips walking the keys on the caller's promise. A different hash pointer is still looked
        // at.
        if (sameNames && h == hash)
            return;
        const size_t sig = signatureOf(h);
        if (h == hash && sig == signature)
            return;
        hash = h;
        signature = sig;
        keys = h ? h->keys() : QStringList();
        renewGeneration();
    }
    int find(QStringView name) const override
    {
        for (int i = 0; i < keys.size(); ++i)
            if (QStringView(keys.at(i)).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
    Value value(int slot) const override
    {
        if (!hash)
            return Value();
        const QVariant v = hash->value(keys.at(slot));
        return Value::fromVariant(v);
    }
};

// The globals of the run environment (_xtitle, _xtoday, ...).
class RunScope : public Scope {
public:
    // Names found so far; the index is the slot. The list only grows, so a slot handed out earlier
    // keeps its name. Names the environment lacks are not stored and are asked for again next
    // time.
    mutable QStringList names;
    int find(QStringView name) const override
    {
        for (int i = 0; i < names.size(); ++i)
            if (QStringView(names.at(i)).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        if (!run().value(name).isValid())
            return -1;
        names << name.toString();
        return int(names.size() - 1);
    }
    Value value(int slot) const override { return Value::fromVariant(run().value(names.at(slot))); }
};

} // namespace

struct FormulaEvaluator::Scopes {
    RowScope row;
    HashScope report, variables, globals;
    RunScope runGlobals;
};

FormulaEvaluator::FormulaEvaluator() : m_scopes(std::make_unique<Scopes>()) {}
FormulaEvaluator::~FormulaEvaluator() = default;

QVariant FormulaEvaluator::evaluate(const QString &expression, const EvalScope &scope, QString *error) const
{
    Scopes &s = *m_scopes;
    s.row.bind(scope.rows);
    s.row.row = scope.row;
    s.report.bind(scope.report, scope.sameNames);
    s.variables.bind(scope.variables, scope.sameNames);
    s.globals.bind(scope.globals, scope.sameNames);
    try {
        const formula::Formula f = formula::Formula::compile(expression);
        // The caller's globals replace those of the run environment; the two are not searched
        // together.
        const qevra::Scopes chain = scope.globals ? qevra::Scopes{&s.row, &s.report, &s.variables, &s.globals}
                                                  : qevra::Scopes{&s.row, &s.report, &s.variables, &s.runGlobals};
        return f.evaluate(chain).toVariant();
    } catch (const formula::FormulaError &e) {
        // A formula error ends here as an invalid QVariant, with the message in the language of
        // the session.
        if (error)
            *error = englishMode() ? e.message() : e.messageChinese();
        return {};
    }
}

} // namespace qevra::output
