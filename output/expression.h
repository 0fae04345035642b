#pragma once
// Evaluation of the expressions of a layout (fields, print-when conditions,
// group keys, image paths) in the formula language. Names are looked up in
// the row's fields (alias.field too), then the report's own values (_pageno),
// then the caller's named values, then the run's globals.
#include "output/rows.h"
#include "runtime/decimal.h"

#include <QString>
#include <QVariant>
#include <QVariantHash>
#include <functional>
#include <memory>

namespace qevra::output {

struct EvalScope {
    const RowSource *rows = nullptr;
    int row = -1;                              // -1: no current row
    const QVariantHash *report = nullptr;      // _pageno and other values of the render
    const QVariantHash *variables = nullptr;   // the calling window's named values
    const QVariantHash *globals = nullptr;     // the run's globals; null: the run environment's
    // The caller's promise that the value sets hold the same names as at its
    // previous evaluate through this evaluator (values may differ): the names
    // are then not looked at again (a render, where only values change).
    bool sameNames = false;
};

class ExpressionEvaluator {
public:
    virtual ~ExpressionEvaluator() = default;
    // The value of the expression; an invalid QVariant with `error` set on failure.
    virtual QVariant evaluate(const QString &expression, const EvalScope &scope, QString *error) const = 0;
};

// The formula language of runtime/formula. Results: numbers as
// qevra::Decimal, texts, dates, logicals as bool. A field of an empty work
// table reads as empty text.
class FormulaEvaluator : public ExpressionEvaluator {
public:
    FormulaEvaluator();
    ~FormulaEvaluator() override;
    QVariant evaluate(const QString &expression, const EvalScope &scope, QString *error) const override;

private:
    struct Scopes;
    std::unique_ptr<Scopes> m_scopes;
};

// Truth of a value: booleans, non-zero numbers, "T"/"Y"/".T." texts.
bool isTrue(const QVariant &v);
// A value as an exact decimal (texts parsed, booleans 0/1); false when not a number.
bool toDecimal(const QVariant &v, Decimal *out);

} // namespace qevra::output
