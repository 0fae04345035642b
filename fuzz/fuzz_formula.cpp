// The formula parser and evaluator: any text either gives a value or a
// FormulaError, never a crash, a hang or undefined behaviour.
#include "runtime/formula/formula.h"

#include <cstddef>
#include <cstdint>

using namespace qevra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static NamedValues *values = [] {
        auto *v = new NamedValues;
        v->set(QStringLiteral("nA01"), Decimal::fromUnits(3600000, 2));
        v->set(QStringLiteral("nBig"), Decimal::fromString(u"99999999999999999999.99"));
        v->set(QStringLiteral("nTiny"), Decimal::fromString(u"0.000000000000000001"));
        v->set(QStringLiteral("cDept"), QStringLiteral("D01 人事"));
        v->set(QStringLiteral("_Startdate"), QDate(2024, 2, 29));
        v->set(QStringLiteral("_Empty"), QDate());
        v->set(QStringLiteral("lOn"), Value::logical(true));
        return v;
    }();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const formula::Formula f = formula::Formula::compile(text);
        const Value v = f.evaluate(Scopes{values});
        if (v.isNumber() && !v.numberRef().isValid())
            __builtin_trap(); // an overflow must be an error, never a value
        (void)v.toString();
    } catch (const formula::FormulaError &e) {
        (void)e.messageChinese();
    }
    if (formula::cacheSize() > 1000)
        formula::clearCache();
    return 0;
}
