#pragma once
// The withholding certificates and the yearly statement list, without
// widgets: the certificates of one statement (its lines as the window holds
// them), the merged certificates of an income year and format, the named
// values a certificate layout reads (one or two certificates a run), and the
// rows of the yearly list. Every source is read once.
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantHash>
#include <optional>

namespace qevra::db {
class Cursor;
class Database;
} // namespace qevra::db

namespace qevra::tax {

struct Certificate {
    QString salesno, salesname, idno, add, taxidno;
    bool amark = false;
    Decimal amounta, tax, trate, tamount, retlabor;
};

// The statement values of a run.
struct CertificateHeader {
    QString companyNo, tradeno, gov, fmt, bossname, tyear;
    QDate tradedate, bdate, edate;
    bool monthsFixed = false;   // merged: the months "01" and "12"
};

// The layouts and how many certificates a run of each holds.
struct CertificateForm {
    QString caption, layout;
    int perRun = 1;
};
const QList<CertificateForm> &certificateForms();

// The lines of a statement whose employee lies in [from, to] (10-character
// codes; blank: open), in line order, with the employees' data (one read).
std::optional<QList<Certificate>> statementCertificates(db::Database &db, db::Cursor &lines, const QString &from,
                                                        const QString &to, QString *error);
// The lines of every statement of `year` and `fmt` (four characters each),
// merged per employee in employee order, the rate recomputed from the sums;
// `header` from the first employee's first line.
std::optional<QList<Certificate>> mergedCertificates(db::Database &db, const QString &year, const QString &fmt,
                                                     const QString &from, const QString &to,
                                                     CertificateHeader *header, QString *error);

// The named values of each run: the header's, then one certificate (no
// suffix) or two (suffixes 1 and 2, the second blank when there is none).
QList<QVariantHash> certificateRuns(const CertificateHeader &header, const QList<Certificate> &certificates,
                                    int perRun, datetext::Mode mode);

} // namespace qevra::tax
