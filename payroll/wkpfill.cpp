/*
 * Computes one allowance line for each employee who has pay lines in the selection, then swaps
 * these lines in for those of the document. The work runs in two phases: the sums are read and the
 * formula is evaluated into a local list, and only when that has succeeded for all employees is
 * the cursor touched. Every failure returns during the first phase, which is what keeps the old
 * lines intact.
 */
#include "payroll/wkpfill.h"
#include "admin/formats.h"

#include "database/cursor.h"
#include "database/database.h"
#include "insurance/columns.h"
#include "payroll/batchfields.h"
#include "runtime/formula/formula.h"
#include "runtime/namedvalues.h"

#include <QHash>
#include <vector>

namespace qevra::payroll {

namespace {
db::Column col(const char *name, db::FieldType t, int w, int d = 0) { return insurance::column(QString::fromLatin1(name), t, w, d); }
using batch::stored;
using batch::bound;
} // namespace

std::optional<int> SumFill::run(db::Database &db, const SumFill &f, db::Cursor &lines, QString *message)
{
    auto fail = [&](const QString &m) -> std::optional<int> {
        if (message)
            *message = m;
        return std::nullopt;
    };
    if (f.sitemno.trimmed().isEmpty())
        return fail(QStringLiteral("S 科目代號不可為空白，請輸入"));
    // A blank formula leaves the program null; the employees still get their lines, with amount
    // and tax 0.
    formula::Formula program;
    if (!f.formula.trimmed().isEmpty()) {
        try {
            program = formula::Formula::compile(f.formula.trimmed());
        } catch (const formula::FormulaError &) {
            return fail(QStringLiteral("S非正確公式格式 請確認"));
        }
    }
    // n + every item code, 0 unless the employee has a sum.
    const auto items = db.query(QStringLiteral("SELECT sitemno FROM \"SITEM\""), {}, {col("sitemno", db::FieldType::Character, 6)});
    if (!items)
        return fail(QStringLiteral("S資料讀取失敗: ") + db.lastError());
    NamedValues values;
    // Maps an item code to the place of its variable in `values`, so the sums can be set without
    // building the variable name again. Codes that are equal after trimming are defined once.
    QHash<QString, int> slot;
    for (int i = 0; i < items->rowCount(); ++i) {
        const QString code = items->rows()[size_t(items->rowIndex(i))].values[0].toString().trimmed();
        if (!code.isEmpty() && !slot.contains(code))
            slot.insert(code, values.define(admin::itemVariableName(code), Value(Decimal(0))));
    }
    // UNION ALL keeps lines that are alike in both tables; a plain UNION would merge them and
    // lower the sums. The department tested is that of the pay document, while the job grade comes
    // from the employee.
    QString sql = QStringLiteral(
        "SELECT l.salesno, l.sitemno, SUM(l.price) AS total FROM ("
        "SELECT tradeno, salesno, sitemno, price, tradedate FROM \"PAYITEMA\" "
        "UNION ALL SELECT tradeno, salesno, sitemno, price, tradedate FROM \"PAYITEMB\") l "
        "JOIN \"PAY\" p ON %1 JOIN \"SALES\" s ON %2 "
        "WHERE l.tradedate >= ? AND l.tradedate <= ? AND l.salesno >= ? AND l.salesno <= ? "
        "AND p.deptno >= ? AND p.deptno <= ? AND s.jobno >= ? AND s.jobno <= ?")
                      .arg(db.sameCode(QStringLiteral("p.tradeno"), QStringLiteral("l.tradeno")),
                           db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("l.salesno")));
    // The values follow the question marks in the statement, where departments come before job
    // grades.
    QVariantList p{stored(f.from), stored(f.to), bound(f.fromEmployee), bound(f.toEmployee),
                   bound(f.fromDept), bound(f.toDept), bound(f.fromGrade), bound(f.toGrade)};
    if (f.salaryType >= 1 && f.salaryType <= 4) {
        sql += QStringLiteral(" AND s.salarytype = ?");
        p << f.salaryType;
    }
    // The order by employee is needed by the loop below, which takes neighbouring rows with the
    // same salesno as one employee.
    sql += QStringLiteral(" GROUP BY l.salesno, l.sitemno ORDER BY l.salesno, l.sitemno");
    const auto sums = db.query(sql, p, {col("salesno", db::FieldType::Character, 10), col("sitemno", db::FieldType::Character, 6),
                                        col("total", db::FieldType::Numeric, 18, 4)});
    if (!sums)
        return fail(QStringLiteral("S資料讀取失敗: ") + db.lastError());

    struct Line {
        QString salesno;
        Decimal amount, tax;
    };
    std::vector<Line> out;
    const Scopes scopes{&values};
    int i = 0;
    const int n = sums->rowCount();
    try {
        // The inner loop moves i on to the next employee. With rows E1 A01 30000, E1 B01 500 and
        // E2 A01 28000, the first pass ends at i = 2, and nA01*0.5 gives E1 15000.
        while (i < n) {
            const QString who = sums->rows()[size_t(sums->rowIndex(i))].values[0].toString();
            // Without this reset an employee lacking an item would be computed with the sum of the
            // one before.
            for (int s : std::as_const(slot))
                values.set(s, Value(Decimal(0)));
            for (; i < n; ++i) {
                const QList<QVariant> &v = sums->rows()[size_t(sums->rowIndex(i))].values;
                if (v[0].toString() != who)
                    break;
                const auto it = slot.constFind(v[1].toString().trimmed());
                if (it != slot.constEnd())
                    values.set(*it, Value(Decimal::fromVariant(v[2])));
            }
            Line l{who, Decimal(0), Decimal(0)};
            if (!program.isNull()) {
                // The tax of the amount as stored (whole), at the amount decimals.
                l.amount = program.number(scopes).round(0);
                l.tax = (l.amount * f.rate / Decimal(100)).round(f.amountDecimals);
            }
            out.push_back(l);
        }
    } catch (const formula::FormulaError &) {
        return fail(QStringLiteral("S非正確公式格式 請確認"));
    }
    // From here on nothing returns a failure. If no employee matched, the document is left without
    // lines and the result is 0, not nullopt.
    batch::clearLines(lines);
    for (const Line &l : out) {
        lines.appendBlank();
        lines.setValue(u"salesno", l.salesno);
        lines.setValue(u"sitemno", f.sitemno.trimmed());
        lines.setValue(u"payprice", QVariant::fromValue(l.amount));
        lines.setValue(u"tax", QVariant::fromValue(l.tax));
        lines.setValue(u"fmt", f.fmt.trimmed());
    }
    lines.first();
    return int(out.size());
}

} // namespace qevra::payroll
