/*
 * Works on the grade rows through the cursor alone, so the same rules serve a grid event, a batch
 * calculation and a save. The head is read from the first row, the compute functions write the
 * results into the row in hand, and the three prepare functions share rewrite, which filters,
 * sorts, numbers and then deletes the surplus. The head must be taken before the save is prepared,
 * since the preparation puts its date and rates into every remaining row of LABOR and HEALTH.
 */
#include "insurance/gradetablerules.h"

#include "database/cursor.h"

#include <algorithm>
#include <functional>

namespace qevra::insurance {
namespace {

Decimal num(const db::Cursor &c, QStringView field) { return Decimal::fromVariant(c.value(field)); }
QVariant var(const Decimal &d) { return QVariant::fromValue(d); }

// The visible rows rewritten in place: those `keep` accepts, in a stable
// order of `key`, each given to `stamp` with its new position. Rows left over
// at the end are deleted; a row's values move to the row at its new place,
// so only what changed is written.
void rewrite(db::Cursor &view, const std::function<bool(const QList<QVariant> &)> &keep, int keyColumn,
             const std::function<void(QList<QVariant> &, int position)> &stamp)
{
    // The kept rows are copied before anything is written: the loop below overwrites positions
    // whose old values may still be due at a later place.
    QList<QList<QVariant>> rows;
    for (int i = 0; i < view.rowCount(); ++i) {
        const QList<QVariant> &values = view.rows()[size_t(view.rowIndex(i))].values;
        if (keep(values))
            rows << values;
    }
    std::stable_sort(rows.begin(), rows.end(), [keyColumn](const QList<QVariant> &a, const QList<QVariant> &b) {
        return Decimal::fromVariant(a[keyColumn]) < Decimal::fromVariant(b[keyColumn]);
    });
    for (int i = 0; i < rows.size(); ++i) {
        // Stamped before the comparison, so that line number, date and rates are also written only
        // where they differ.
        stamp(rows[i], i + 1);
        view.goTo(i);
        const QList<QVariant> &now = view.rows()[size_t(view.rowIndex(i))].values;
        for (int f = 0; f < rows[i].size(); ++f)
            if (now[f] != rows[i][f])
                view.setValue(f, rows[i][f]);
    }
    // Each deletion shortens the visible rows, so the same position is deleted again and again:
    // with 5 rows and 3 kept, position 3 goes twice. A failed goTo ends the loop.
    while (view.rowCount() > rows.size() && view.goTo(int(rows.size())))
        view.markDeleted();
    view.first();
}

int column(const db::Cursor &view, QStringView field) { return view.columnIndex(field); }

// The date and rates of the first row; the row in hand stays.
template <class Head, class ReadRates>
Head headOf(const db::Cursor &view, ReadRates readRates)
{
    Head h;
    if (view.rowCount() == 0)
        return h;
    // Reading a field needs the cursor on its row, so a const view is moved for a moment. The old
    // position is restored before returning, and callers rely on that.
    db::Cursor &c = const_cast<db::Cursor &>(view);
    const int keep = c.position();
    c.goTo(0);
    h.datadate = c.value(u"datadate").toDate();
    h.rates = readRates(c);
    c.goTo(keep);
    return h;
}

} // namespace

// Four is the least width, not the greatest: 7 gives "0007", 10000 gives "10000".
QString lineText(int position) { return QStringLiteral("%1").arg(position, 4, 10, QLatin1Char('0')); }

LaborHead laborHeadOf(const db::Cursor &view)
{
    return headOf<LaborHead>(view, [](const db::Cursor &c) {
        return LaborRates{num(c, u"lrate"), num(c, u"sefrate"), num(c, u"bossrate"), num(c, u"govrate"),
                          num(c, u"jbrate"), num(c, u"pyrate"),   num(c, u"wrate")};
    });
}

HealthHead healthHeadOf(const db::Cursor &view)
{
    return headOf<HealthHead>(view, [](const db::Cursor &c) {
        return HealthRates{num(c, u"hrate"), num(c, u"sefrate"), num(c, u"bossrate"), num(c, u"govrate"), num(c, u"hfamrate")};
    });
}

void computeLaborShares(db::Cursor &view, const LaborRates &rates)
{
    if (view.eof())
        return;
    // Only the insured amount comes from the row. The rates are the caller's, so rates typed into
    // the head count before they are stored in any row.
    const LaborShares s = laborShares(num(view, u"laboinsu"), rates);
    view.setValue(u"laboprice", var(s.employee));
    view.setValue(u"comprice", var(s.employer));
    view.setValue(u"govprice", var(s.government));
}

void computeHealthPremiums(db::Cursor &view, const HealthRates &rates)
{
    if (view.eof())
        return;
    const HealthPremiums p = healthPremiums(num(view, u"healinsu"), num(view, u"govallow"), rates);
    // In the order of HealthPremiums::hcost: index 0 is the insured alone, index n the premium
    // with n dependants.
    static const char *const fields[] = {"hcost", "hcost1", "hcost2", "hcost3", "hcost4", "hcost5"};
    for (int n = 0; n < 6; ++n)
        view.setValue(QString::fromLatin1(fields[n]), var(p.hcost[size_t(n)]));
    view.setValue(u"comcost", var(p.comcost));
}

namespace {

// The rows with an amount, by amount, each numbered and given the head's
// date and rates.
void prepareRatedSave(db::Cursor &view, QStringView amountField, const QDate &datadate,
                      std::initializer_list<std::pair<QStringView, Decimal>> rates)
{
    // The indexes are looked up once and then used unchecked on the row lists, so the view must
    // have every field named here.
    const int amount = column(view, amountField), line = column(view, u"line_no"), date = column(view, u"datadate");
    QList<std::pair<int, QVariant>> values;
    for (const auto &[field, value] : rates)
        values.append({column(view, field), var(value)});
    // Amounts 30300, 0 and 28590 become 28590 as "0001" and 30300 as "0002"; the row with 0 is
    // dropped. Only zero counts as no amount.
    rewrite(
        view, [amount](const QList<QVariant> &r) { return !Decimal::fromVariant(r[amount]).isZero(); }, amount,
        [&](QList<QVariant> &r, int position) {
            r[line] = lineText(position);
            r[date] = datadate;
            for (const auto &[at, value] : values)
                r[at] = value;
        });
}

} // namespace

void prepareLaborSave(db::Cursor &view, const LaborHead &head)
{
    const LaborRates &r = head.rates;
    prepareRatedSave(view, u"laboinsu", head.datadate,
                     {{u"lrate", r.lrate}, {u"sefrate", r.sefrate}, {u"bossrate", r.bossrate}, {u"govrate", r.govrate},
                      {u"jbrate", r.jbrate}, {u"pyrate", r.pyrate}, {u"wrate", r.wrate}});
}

void prepareHealthSave(db::Cursor &view, const HealthHead &head)
{
    const HealthRates &r = head.rates;
    prepareRatedSave(view, u"healinsu", head.datadate,
                     {{u"hrate", r.hrate}, {u"sefrate", r.sefrate}, {u"bossrate", r.bossrate}, {u"govrate", r.govrate},
                      {u"hfamrate", r.hfamrate}});
}

void prepareRetlabSave(db::Cursor &view)
{
    const int down = column(view, u"paydown"), up = column(view, u"payup"), line = column(view, u"line_no");
    rewrite(
        view,
        [down, up](const QList<QVariant> &r) {
            // One bound is enough to keep a row: a first band from 0 to 1500 has a paydown of 0
            // and must stay. Only rows with both bounds 0 go.
            return !Decimal::fromVariant(r[down]).isZero() || !Decimal::fromVariant(r[up]).isZero();
        },
        down, [line](QList<QVariant> &r, int position) { r[line] = var(Decimal(position)); });
}

} // namespace qevra::insurance
