#pragma once
// The supplementary-premium declaration media file, without windows: the
// withholding lines of one business id's settlements over a range of
// payment months, per income type (62, 63, 65, 66, 67, 68) a header record,
// the details and a total record of 200 bytes in code page 950, on the
// fixed-width writer. Lines without a declaration number get one; numbers
// and marks are committed before the file (written beside its target) is
// moved into place.
//
//   DeclarationRequest r;  r.beginMonth = "11301";  r.endMonth = "11312";  r.idno = "12345678";
//   r.date = today;  r.path = declarationPath(folder, name);  ...
//   DeclarationResult res = buildDeclaration(db, DeclarationSettings::fromRun(), r);
//   if (!res.ok()) show(res.message or res.problems);    // nothing written, nothing numbered
//
// Every line is checked before anything is drawn or written: the totals are
// the sums of the details written.
#include "database/docno.h"
#include "output/files/problems.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

namespace qevra::db {
class Database;
}
namespace qevra::files {
class RecordLayout;
}

namespace qevra::insurance {

struct DeclarationSettings {
    QString unitCode;      // _xsysmark7 136(20): insured-unit code
    QString mode;          // _xsysmark7 178(1): "0" serial, "3" year-month, else none
    QString startChar;     // _xsysmark7 179(1)
    bool taiwanEra = true; // _xsysmark 31(1) "0"
    static DeclarationSettings fromRun();
};

struct DeclarationRequest {
    QString beginMonth, endMonth;   // yyymm
    QDate date;                     // declaration date
    QString idno;                   // business id
    QString headIdno;               // head office
    QString email, obligor, contact, phone;
    QString path;                   // the file
};

struct DeclarationResult {
    files::Reason message;          // a refusal or failure; empty when written
    QString focus;                  // the input to focus after a refusal ("idno", "begin", "end")
    files::ProblemList problems;    // lines refused, by line and field
    int details = 0;                // detail records written
    db::NumberBlock drawn;          // the numbers drawn by this build, in file order
    bool ok() const { return message.isEmpty() && problems.isEmpty(); }
};

// The period of year-month numbers: the last two digits of the (era or
// calendar) year and the month.
QString declarationPeriod(const QDate &date, bool taiwanEra);
// Folder and name joined with one separator; ".TXT" added to a name without
// an extension.
QString declarationPath(const QString &folder, const QString &name);
// The default file name: "DPR", the business id, the era date yyymmdd, "001.TXT".
QString declarationFileName(const QString &idno, const QDate &today);

// The build. Builds for one business id are kept apart by a lock; a line's
// stored number is kept.
DeclarationResult buildDeclaration(db::Database &db, const DeclarationSettings &settings,
                                   const DeclarationRequest &request);

// The record layouts ('1' header, '2' detail of a type, '3' total).
const files::RecordLayout &declarationLayout(char kind, const QString &type = {});

} // namespace qevra::insurance
