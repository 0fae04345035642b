#pragma once
// The PAYDOC rows of the records a run's save writes (database/paidlines.h):
// the record's own row and one per allowance-document line it pays.
//
//   PaidLineWriter w(db);                      // inside the save's transaction
//   for (const PayRecord &r : written) if (!w.add(r, RunKind::AllowanceBatch)) fail(w.error());
//   if (!w.finish()) fail(w.error());
#include "database/paidlines.h"
#include "payroll/payrecord.h"

#include <memory>

namespace qevra::payroll {

enum class RunKind { Calculated = 1, AllowanceBatch = 2 };

class PaidLineWriter {
public:
    explicit PaidLineWriter(db::Database &db);
    ~PaidLineWriter();
    PaidLineWriter(const PaidLineWriter &) = delete;
    PaidLineWriter &operator=(const PaidLineWriter &) = delete;

    bool add(const PayRecord &r, RunKind kind);
    bool finish();
    const QString &error() const { return m_error; }

private:
    struct Rows;
    std::unique_ptr<Rows> m_rows;
    QString m_error;
};

// The document lines of records in memory, as `label` names them.
void addPaid(db::PaidLines &paid, const PayRecord &r, const QString &label);

} // namespace qevra::payroll
