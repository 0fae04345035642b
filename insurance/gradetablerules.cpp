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
        stamp(rows[i], i + 1);
        view.goTo(i);
        const QList<QVariant> &now = view.rows()[size_t(view.rowIndex(i))].values;
        for (int f = 0; f < rows[i].size(); ++f)
            if (now[f] != rows[i][f])
                view.setValue(f, rows[i][f]);
    }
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
    db::Cursor &c = const_cast<db::Cursor &>(view);
    const int keep = c.position();
    c.goTo(0);
    h.datadate = c.value(u"datadate").toDate();
    h.rates = readRates(c);
    c.goTo(keep);
    return h;
}

} // namespace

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
    static const char *const fields[] = {"hcost", "hcost1", "hcost2", "hcost3", "hcost4", "hcost5"};
    for (int n = 0; n < 6; ++n)
        view.setValue(QString::fromLatin1(fields[n]), var(p.hcost[size_t(n)]));
    view.setValue(u"comcost", var(p.comcost));
}

void prepareLaborSave(db::Cursor &view, const LaborHead &head)
{
    const int amount = column(view, u"laboinsu"), line = column(view, u"line_no"), date = column(view, u"datadate");
    const int rate[] = {column(view, u"lrate"),  column(view, u"sefrate"), column(view, u"bossrate"),
                        column(view, u"govrate"), column(view, u"jbrate"), column(view, u"pyrate"),
                        column(view, u"wrate")};
    const Decimal value[] = {head.rates.lrate,  head.rates.sefrate, head.rates.bossrate, head.rates.govrate,
                             head.rates.jbrate, head.rates.pyrate,  head.rates.wrate};
    rewrite(
        view, [amount](const QList<QVariant> &r) { return !Decimal::fromVariant(r[amount]).isZero(); }, amount,
        [&](QList<QVariant> &r, int position) {
            r[line] = lineText(position);
            r[date] = head.datadate;
            for (int i = 0; i < 7; ++i)
                r[rate[i]] = var(value[i]);
        });
}

void prepareHealthSave(db::Cursor &view, const HealthHead &head)
{
    const int amount = column(view, u"healinsu"), line = column(view, u"line_no"), date = column(view, u"datadate");
    const int rate[] = {column(view, u"hrate"), column(view, u"sefrate"), column(view, u"bossrate"),
                        column(view, u"govrate"), column(view, u"hfamrate")};
    const Decimal value[] = {head.rates.hrate, head.rates.sefrate, head.rates.bossrate, head.rates.govrate,
                             head.rates.hfamrate};
    rewrite(
        view, [amount](const QList<QVariant> &r) { return !Decimal::fromVariant(r[amount]).isZero(); }, amount,
        [&](QList<QVariant> &r, int position) {
            r[line] = lineText(position);
            r[date] = head.datadate;
            for (int i = 0; i < 5; ++i)
                r[rate[i]] = var(value[i]);
        });
}

void prepareRetlabSave(db::Cursor &view)
{
    const int down = column(view, u"paydown"), up = column(view, u"payup"), line = column(view, u"line_no");
    rewrite(
        view,
        [down, up](const QList<QVariant> &r) {
            return !Decimal::fromVariant(r[down]).isZero() || !Decimal::fromVariant(r[up]).isZero();
        },
        down, [line](QList<QVariant> &r, int position) { r[line] = var(Decimal(position)); });
}

} // namespace qevra::insurance
