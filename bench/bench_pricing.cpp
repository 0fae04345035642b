// The pricing engine: one million pay lines of fixed, rate, attendance and
// formula items over a store with 300 item variables, as the payroll run
// prices them (employee start, then each line with its tax and fold marks).
#include "payroll/pricing.h"

#include <benchmark/benchmark.h>

using namespace qevra;
using namespace qevra::payroll;

namespace {

QString code(int i) { return QStringLiteral("A%1").arg(i, 3, 10, QLatin1Char('0')); }

ItemConditions &conditions()
{
    static ItemConditions t = [] {
        ItemConditions c;
        for (int i = 0; i < 300; ++i)
            c.addItem({code(i), i < 200 ? db::ItemKind::Addition : db::ItemKind::Deduction, {}, {}});
        for (int i = 0; i < 300; ++i) {
            Condition k;
            k.sitemno = code(i);
            switch (i % 4) {
            case 0: // fixed amount, no quantity
                k.salesprice = Decimal(1500 + i);
                break;
            case 1: // a rate of daily pay over class-1 overtime hours, taxed
                k.daypay = Decimal::fromString(u"1.3333");
                setQuantityRule(k, [](QStringView f) { return f == u"ot1mark"; });
                k.taxmark = true;
                k.taxrate = Decimal::fromString(u"0.05");
                break;
            case 2: // hourly pay over attendance hours
                k.hourpay = Decimal(1);
                setQuantityRule(k, [](QStringView f) { return f == u"wkhmark"; });
                break;
            case 3: // a formula over earlier items and the sick days
                k.setupmk = true;
                k.setupi = QStringLiteral("(nA000+nA001+nA002+n%1)/240/2*8").arg(code(i - 1));
                setQuantityRule(k, [](QStringView f) { return f == u"smark"; });
                k.awkmark = true;
                break;
            }
            c.addCondition(std::move(k));
        }
        return c;
    }();
    return t;
}

// range(0): -1 every kind in turn; 0 fixed, 1 rate, 2 attendance, 3 formula items only.
void BM_PriceMillionLines(benchmark::State &state)
{
    constexpr int kEmployees = 50000, kLines = 20;
    const int kind = int(state.range(0));
    NamedValues store;
    ItemEvaluator ev(conditions(), store);
    store.set(QStringLiteral("nMd"), Value(Decimal(30)));
    store.set(QStringLiteral("nDh"), Value(Decimal(8)));
    store.set(QStringLiteral("cPridec"), Value(QStringLiteral("2")));
    store.set(QStringLiteral("nSalarytype"), Value(1));
    const int salary = store.define(QStringLiteral("nSalaryb"));
    const int days = store.define(QStringLiteral("nAwkday"));
    const int ot1 = store.define(QStringLiteral("nOt1h"));
    const int sick = store.define(QStringLiteral("nSday"));
    std::vector<PayLine> lines(kLines);
    qint64 priced = 0;
    Decimal total;
    for (auto _ : state) {
        for (int e = 0; e < kEmployees; ++e) {
            store.set(salary, Value(Decimal(28000 + e % 1000)));
            store.set(days, Value(Decimal(22 - e % 3)));
            store.set(ot1, Value(Decimal(e % 7)));
            store.set(sick, Value(Decimal(e % 2)));
            ev.startEmployee();
            for (int l = 0; l < kLines; ++l) {
                PayLine &line = lines[size_t(l)];
                const int i = (e + l * 15) % 300;
                line.sitemno = code(kind < 0 ? i : i - i % 4 + kind);
                line.price = Decimal(1000);
                ev.priceLine(line, l < 14 ? Side::Addition : Side::Deduction);
                total += line.price;
            }
            priced += kLines;
        }
    }
    benchmark::DoNotOptimize(total);
    state.SetItemsProcessed(priced);
    state.counters["lines"] = double(kEmployees * kLines);
}
BENCHMARK(BM_PriceMillionLines)->Arg(-1)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
