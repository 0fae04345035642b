#pragma once
// The comma-separated exports of the supplementary premium, without windows:
// the income earners (one line per selected employee) and the income details
// (one line per withholding line CIADDSI of a selected employee, from every
// settlement). Both files are code page 950, a heading line, CR LF after
// every line, text at its full stored width and amounts as whole numbers
// right-aligned in 10; the format has no quoting.
//
//   PremiumExportRequest r;  r.salesFrom = "E001";  r.salesTo = "E999";  r.dateTo = today;
//   r.folder = "/srv/out";  r.name = "a.csv";
//   PremiumExportResult res = exportPremiumFile(db, PremiumExport::Details, PremiumExportSettings::fromRun(), r);
//   msgbox(res.message);          // "S匯出完成", "S查無資料", or a refusal with its list
//
// Every line is built and checked before the file is touched: a value holding
// a comma (or a quote or line break), text CP950 cannot encode or an amount
// wider than its 10 characters refuses the whole file; an earlier file of the
// same path stays as it was. The file is written beside its target and moved
// over it, so a failed write leaves no half file.
#include "output/files/problems.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

enum class PremiumExport {
    Earners,    // inmanout: tax number, ID, name, address
    Details,    // saleslist: the 14 columns of a withholding line
};

struct PremiumExportSettings {
    QString taxId;      // _xsysmark 253(8): the company's tax number
    QString unitCode;   // _xsysmark7 136(20): the insured-unit code (details only)
    static PremiumExportSettings fromRun();
};

struct PremiumExportRequest {
    QString salesFrom, salesTo, deptFrom, deptTo, jobFrom, jobTo;   // blank: no bound
    QDate dateFrom, dateTo;   // employee record date; invalid: no bound
    QString folder, name;
};

struct PremiumExportResult {
    enum class Outcome { Written, NoData, Refused, Failed };
    Outcome outcome = Outcome::Failed;
    QString message;                // kind letter first, Chinese only
    files::ProblemList problems;    // the values refused, by line, employee and column
    QString path;                   // the file written or meant
    int employees = 0;              // employees selected
    int lines = 0;                  // data lines written (heading not counted)
    bool ok() const { return outcome == Outcome::Written; }
};

// The two heading lines, as column names.
QStringList earnerHeading();
QStringList detailHeading();

// An amount as written: rounded half away from zero to a whole number and
// right-aligned in 10 characters; empty when it needs more than 10.
QString exportAmount(const Decimal &amount);
// The dividend mark of divnote: "1" cash, "2" stock, "3" both, else empty.
QString dividendMark(const QString &divnote);
// A payment date as the era year in four digits, month and day; empty for
// the empty date.
QString eraDate8(const QDate &date);

PremiumExportResult exportPremiumFile(db::Database &db, PremiumExport kind, const PremiumExportSettings &settings,
                                      const PremiumExportRequest &request);

} // namespace qevra::insurance
