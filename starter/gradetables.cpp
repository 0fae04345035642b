/*
 * Builds the rows of the 2026 LABOR, HEALTH and RETLAB tables from one set of constants and writes
 * each table to its own file. The row functions turn each amount in a GradeFacts into one row,
 * taking the premiums from the insurance functions, and rowOf lays the named values out in the
 * order of the table's spec. writeGradeFiles ties these together: it goes through gradeFiles,
 * picks the rows by table name and stops at the first failure.
 */
#include "starter/gradetables.h"

#include "database/catalogue.h"

#include <QDir>
#include <QVariantMap>

namespace qevra::starter {
namespace {

Decimal dec(const char *text) { return Decimal::fromString(QString::fromLatin1(text)); }
QVariant num(const Decimal &d) { return QVariant::fromValue(d); }

// A row of `table` in its field order; fields not named are empty.
db::TableFileRow rowOf(const char *table, const QVariantMap &values)
{
    const db::TableSpec *spec = db::findTable(QString::fromLatin1(table));
    db::TableFileRow row;
    // The spec drives the loop, so the order of the map does not matter. A key that matches no
    // field is dropped without an error, and the field it was meant for stays empty.
    for (const db::FieldSpec &f : spec->fields) {
        const QVariant v = values.value(QLatin1StringView(f.name));
        row.values << (v.isValid() ? v : db::emptyTableFileValue(db::TableFileField::fromSpec(f)));
    }
    return row;
}

// Pads with zeros to four digits, 9 gives 0009, so that line numbers sort as text in numeric order
// up to 9999.
QString lineText(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

} // namespace

const GradeFacts &grades2026()
{
    // Built once on the first call; the reference handed out stays valid for later use.
    static const GradeFacts facts = [] {
        GradeFacts f;
        f.effective = QDate(2026, 1, 1);
        // Ordinary insurance 11.5 %, employment insurance 1 %, shared 20/70/10.
        // The occupational-accident and wage-arrears rates are the employer's own.
        f.labor = {dec("11.5"), dec("20"), dec("70"), dec("10"), dec("0"), dec("0"), dec("1")};
        // 5.17 %, shared 30/60/10, 0.56 dependants on average in the employer's part.
        f.health = {dec("5.17"), dec("30"), dec("60"), dec("10"), dec("0.56")};
        f.laborGrades = {29500, 30300, 31800, 33300, 34800, 36300, 38200, 40100, 42000, 43900, 45800};
        f.healthGrades = {29500,  30300,  31800,  33300,  34800,  36300,  38200,  40100,  42000,  43900,
                          45800,  48200,  50600,  53000,  55400,  57800,  60800,  63800,  66800,  69800,
                          72800,  76500,  80200,  83900,  87600,  92100,  96600,  101100, 105600, 110100,
                          115500, 120900, 126300, 131700, 137100, 142500, 147900, 150000, 156400, 162800,
                          169200, 175600, 182000, 189500, 197000, 204500, 212000, 219500, 228200, 236900,
                          245600, 254300, 263000, 273000, 283000, 293000, 303000, 313000};
        f.pensionWages = {1500,  3000,  4500,  6000,  7500,  8700,  9900,  11100, 12540, 13500,
                          15840, 16500, 17280, 17880, 19047, 20008, 21009, 22000, 23100, 24000,
                          25250, 26400, 27600, 28590};
        // Needs both lists filled first: the 24 wages below the insured grades are followed by the
        // 38 health grades up to 150000, 62 in total. The list stays ascending because 28590 is
        // below 29500, and retlabRows relies on that order.
        for (int g : f.healthGrades)
            if (g <= 150000)
                f.pensionWages << g;
        return f;
    }();
    return facts;
}

QList<db::TableFileRow> laborRows(const GradeFacts &facts)
{
    const insurance::LaborRates &r = facts.labor;
    QList<db::TableFileRow> rows;
    int n = 0;
    for (int grade : facts.laborGrades) {
        // At 29500 the employee pays 29500 x 11.5 % x 20 % = 678.5, rounded to 679, plus 29500 x 1
        // % x 20 % = 59, together 738.
        const insurance::LaborShares s = insurance::laborShares(Decimal(grade), r);
        ++n;
        rows << rowOf("LABOR", {{"line_no", lineText(n)}, {"gradeno", QString::number(n)},
                                {"laboinsu", num(grade)}, {"laboprice", num(s.employee)},
                                {"comprice", num(s.employer)}, {"govprice", num(s.government)},
                                {"datadate", facts.effective}, {"lrate", num(r.lrate)}, {"sefrate", num(r.sefrate)},
                                {"bossrate", num(r.bossrate)}, {"govrate", num(r.govrate)}, {"jbrate", num(r.jbrate)},
                                {"pyrate", num(r.pyrate)}, {"wrate", num(r.wrate)}});
    }
    return rows;
}

QList<db::TableFileRow> healthRows(const GradeFacts &facts)
{
    const insurance::HealthRates &r = facts.health;
    QList<db::TableFileRow> rows;
    int n = 0;
    for (int grade : facts.healthGrades) {
        const insurance::HealthPremiums p = insurance::healthPremiums(Decimal(grade), Decimal(0), r);
        ++n;
        QVariantMap v{{"datadate", facts.effective}, {"hrate", num(r.hrate)}, {"sefrate", num(r.sefrate)},
                      {"bossrate", num(r.bossrate)}, {"govrate", num(r.govrate)}, {"line_no", lineText(n)},
                      {"gradeno", QString::number(n)}, {"healinsu", num(grade)}, {"comcost", num(p.comcost)},
                      {"hfamrate", num(r.hfamrate)}, {"govallow", num(0)}};
        v.insert(QStringLiteral("hcost"), num(p.hcost[0]));
        // hcost1 to hcost5 add one to five persons to the premium in hcost: at 29500 that is 458
        // in hcost, 916 in hcost1 and 2748 in hcost5.
        for (int k = 1; k < 6; ++k)
            v.insert(QStringLiteral("hcost%1").arg(k), num(p.hcost[size_t(k)]));
        rows << rowOf("HEALTH", v);
    }
    return rows;
}

QList<db::TableFileRow> retlabRows(const GradeFacts &facts)
{
    // Each band runs from one above the wage below it to its own wage, the
    // wage the window would give it; wages above the top band take the top one.
    QList<db::TableFileRow> rows;
    // Starting below at 0 makes the first band begin at 1: wages 1500 and 3000 give 1 to 1500 and
    // 1501 to 3000. The bands meet without gap or overlap only while pensionWages is ascending.
    int n = 0, below = 0;
    for (int wage : facts.pensionWages) {
        ++n;
        rows << rowOf("RETLAB", {{"line_no", num(n)}, {"gitem", num(n)}, {"paydown", num(below + 1)},
                                 {"payup", num(wage)}, {"retlabor", num(wage)}});
        below = wage;
    }
    return rows;
}

const QList<GradeFile> &gradeFiles()
{
    static const QList<GradeFile> files = {
        {QStringLiteral("LABOR"), QStringLiteral("labor2026.dbf")},
        {QStringLiteral("HEALTH"), QStringLiteral("health2026.dbf")},
        {QStringLiteral("RETLAB"), QStringLiteral("retlab2026.dbf")},
    };
    return files;
}

bool writeGradeFiles(const QString &folder, QString *error)
{
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const GradeFacts &facts = grades2026();
    for (const GradeFile &f : gradeFiles()) {
        const db::TableSpec *spec = db::findTable(f.table);
        // A name other than LABOR or HEALTH falls through to the pension rows, so a further entry
        // in gradeFiles needs its own branch here.
        const QList<db::TableFileRow> rows = f.table == u"LABOR"    ? laborRows(facts)
                                             : f.table == u"HEALTH" ? healthRows(facts)
                                                                    : retlabRows(facts);
        db::TableFileError e;
        // Files written before a failing one stay in the folder; the error names the path that
        // failed.
        if (!db::writeTableFile(QDir(folder).filePath(f.file), db::tableFileFields(spec->fields), rows, &e)) {
            if (error)
                *error = QDir::toNativeSeparators(QDir(folder).filePath(f.file)) + QStringLiteral(": ") + e.text();
            return false;
        }
    }
    return true;
}

} // namespace qevra::starter
