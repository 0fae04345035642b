#pragma once
// The data the premium places read, for a whole set of employees at once:
// N over a bonus period (BonusSums: one grouped statement per source), the
// item flags of STERM as they are now (ItemFlags), and the employees'
// premium fields of SALES (PremiumEmployees).
//
//   QString err;
//   const auto flags = ItemFlags::load(db, &err);
//   const auto emps = loadPremiumEmployees(db, salesnos, &err);
//   const auto sums = BonusSums::load(db, salesnos, start, end, runNumbers, {}, &err);
//   Decimal n = sums->of(u"A001");
//
// N = the bonus-marked PAYITEMA amounts minus the bonus-marked PAYITEMB
// amounts dated (tradedate) in the period, plus the bonus-marked WKPITEM
// amounts dated (datadate) in the period of separately paid documents
// (WKPAY.givetype 2) but those brought into pay (database/paidlines.h),
// which count as the pay lines they became. The line amounts are whole
// (N(9,0)), so their sum in the statement is the sum of the amounts rounded
// to the unit-price decimals.
#include "insurance/premiumrules.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

class BonusSums {
public:
    // `employees` empty: every employee. The lines of the pay records
    // `skipRecords` and of the documents `skipDocuments` are left out;
    // `allowanceFormat` given, only allowance lines of that income format
    // count (the recalculation of the opening list takes "50").
    static std::optional<BonusSums> load(db::Database &db, const QStringList &employees, const QDate &start,
                                         const QDate &end, const QSet<QString> &skipRecords,
                                         const QSet<QString> &skipDocuments, QString *error = nullptr,
                                         const QString &allowanceFormat = {});

    Decimal of(const QString &salesno) const { return m_pay.value(salesno) + m_allowance.value(salesno); }
    Decimal payPart(const QString &salesno) const { return m_pay.value(salesno); }
    Decimal allowancePart(const QString &salesno) const { return m_allowance.value(salesno); }
    // N of every employee with lines in the period.
    QHash<QString, Decimal> all() const;

private:
    QHash<QString, Decimal> m_pay, m_allowance;
};

struct ItemFlag {
    bool bonusmark = false;
    bool bossadd = false;
};

class ItemFlags {
public:
    static std::optional<ItemFlags> load(db::Database &db, QString *error = nullptr);
    ItemFlag of(const QString &sitemno) const { return m_flags.value(sitemno.trimmed()); }

private:
    QHash<QString, ItemFlag> m_flags;
};

// B, I, the exemption and the part-timer mark of SALES; `employees` empty:
// everyone. Keyed by the trimmed employee code.
std::optional<QHash<QString, PremiumEmployee>> loadPremiumEmployees(db::Database &db, const QStringList &employees,
                                                                    QString *error = nullptr);

// "a.salesno IN (?, ...)" for a short list (bound), else "1=1" and the
// caller keeps only the listed employees; `filterInMemory` tells which.
QString employeeCondition(const QString &qualified, const QStringList &employees, QVariantList *params,
                          bool *filterInMemory);

} // namespace qevra::insurance
