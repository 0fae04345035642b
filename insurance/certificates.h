#pragma once
// The premium payment certificates behind pinsudoc, without a window: the
// month's records (HLT) and dependant lines (HLTITEM) of the period read once
// for the whole selection, one certificate an employee with the totals and
// five dependant slots; the window prints them one after another.
//
//   CertificateLoad l = Certificates::load(db, selection);   // l.certificates in employee order
//   output::ReportRun r = Certificates::run(l.certificates[i], layout, boss, today, mode);
#include "output/reportwindow.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QDate>
#include <array>
#include <vector>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

struct CertificateSelection {
    bool byYear = true;         // "年度", else "處理日期"
    int year = 0;               // as typed (a Taiwan-era year in the era mode)
    QDate from, to;             // the processing dates
    QString salesFrom, salesTo, deptno;
};

struct DependantSlot {
    QString name, idno;
    Decimal amount;
};

struct Certificate {
    QVariantHash record;        // the first record's fields (smallest number), labop and healp summed
    QString salesname, idno;
    Decimal labour, health;     // nTLabor, nTHinsu
    std::array<DependantSlot, 5> family;
    Decimal dependants() const; // nTfam
};

struct CertificateLoad {
    std::vector<Certificate> certificates;
    QString error;
};

class Certificates {
public:
    static CertificateLoad load(db::Database &db, const CertificateSelection &selection);
    static output::ReportRun run(const Certificate &c, const QString &layout, const QString &boss, const QDate &today,
                                 datetext::Mode mode, const CertificateSelection &selection);
};

} // namespace qevra::insurance
