#pragma once
// Adding amounts to many rows by key in few statements: running counters
// moved by a batch (an import's totals into each employee's counters).
//
// Each entry names a key and one amount per field; the amounts are added to
// those fields of every row whose key field equals the key, as
// "f = COALESCE(f, 0) + amount", rounded to the field's scale as every write
// is; a result outside the field's range fails the call on either back end,
// as a single update would. The additions happen in the statement, on the stored
// values, so another station's change to the same rows between a read and
// the commit is kept, not overwritten.
//
//   db::addByKey(db, u"SALES", u"salesno", {"workday", "spday", "spdayt"},
//                {{"E001", {Decimal(5), Decimal(-2), Decimal(2)}}, ...});
//
// Many entries go in one statement (an UPDATE joined to a VALUES list of the
// keys and amounts, as many as a multi-row write takes, multirow.h), and each
// finds its rows through the key's index: a statement per chunk of keys, not
// one a key.
// Field names come from the catalogue; keys and amounts are bound values.
// A key given twice gets both amounts; a key no row has changes nothing; a
// zero amount leaves its field as it is (a null field becomes 0). A call
// writes all or nothing: in the caller's transaction (a failure leaves what
// earlier statements wrote to the caller's rollback), or in one of its own
// when none is open. The rows reached come back in `changed`; false with the
// station's lastError() when a name is unknown, a field is not numeric or a
// statement fails.
#include "runtime/decimal.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace qevra::db {

class Database;

struct KeyAmounts {
    QString key;
    std::vector<Decimal> amounts;   // in the order of the fields
};

bool addByKey(Database &db, QStringView table, QStringView keyField, const QStringList &fields,
              const std::vector<KeyAmounts> &entries, qint64 *changed = nullptr);

} // namespace qevra::db
