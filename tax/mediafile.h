#pragma once
// The withholding-statement media file for the tax authority, without
// widgets: the year's statement lines read in one query with their
// statements and employees, merged per employee, income format and mark,
// classified, ordered and numbered; records A (filing unit), B (agent),
// C (income) and D (summary per class) of 250 or 200 bytes in code page
// 950, built on the fixed-width writer and written beside the target and
// moved over it.
//
//   MediaRequest r;  r.year = "0112";  r.width = 250;  r.today = today;
//   auto rows = readIncomeRows(db, r.year, &error);
//   MediaBuild b = buildMediaFile(r, MediaSettings::fromRun(), *rows);
//   if (!b.errors.isEmpty()) show(mediaErrorText(b));          // nothing written
//   else if (b.warnings.isEmpty() || clerkAgrees(b.warnings))
//       writeMediaFile(mediaPath(destination), b.bytes, &why);
#include "runtime/decimal.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qevra::db {
class Database;
}
namespace qevra::files {
struct Reason;
class RecordLayout;
} // namespace qevra::files

namespace qevra::tax {

// The company's tax settings the file carries.
struct MediaSettings {
    QString gov;          // get2mark(10,3)
    QString companyNo;    // getmark(253,8)
    QString businessNo;   // get2mark(19,9)
    QString houseNo;      // get2mark(28,12)
    QString boss;         // get2mark(40,20) + getNmark('2',374,20)
    bool headOffice = true;   // getNmark('2',394,1) "0"
    static MediaSettings fromRun();
};

// A filing unit or agent (TAXWK).
struct MediaParty {
    QString twkno, idno, name, address, contact, tel, email;
    bool listed = false, financial = false, agentFirm = false;
};
std::optional<MediaParty> readParty(db::Database &db, const QString &twkno, QString *error);

struct MediaRequest {
    QString year;                      // the income year, four characters ("0112")
    QString startNumber;               // serial of the first record C; blank counts as 0
    std::optional<MediaParty> unit;    // record A
    std::optional<MediaParty> agent;   // record B
    bool summary = false;              // records D
    QChar medium = u'T';               // T tape, D diskette, C disc
    int width = 250;                   // 250 or 200
    QDate today;
};

// One record C: an employee's lines of one format and mark.
struct IncomeRow {
    QString salesno, fmt, mark, taxidno, tyear;
    QString idno, idmark, name, address;   // from SALES; name and address as stored
    bool employeeFound = false;
    Decimal amounta, tax, tamount, retlabor;
    QString classKey;                      // domestic/foreign, individual, class, kind
    qint64 serial = 0;
};

// The lines of the income year `year` (compared exactly), merged and in
// employee, format and mark order; nullopt with `error` when a read fails.
std::optional<QList<IncomeRow>> readIncomeRows(db::Database &db, const QString &year, QString *error);

// The class characters of an income format and an ID kind; empty when the
// format or the kind is outside the class tables.
QString incomeClass(const QString &fmt);     // class and kind, e.g. "3 "
QString earnerClass(const QString &idmark);  // domestic/foreign and individual, e.g. "11"

struct MediaBuild {
    QByteArray bytes;          // the whole file, empty when refused
    QStringList errors;        // every failing row and field: nothing may be written
    QStringList warnings;      // the clerk may pass them
    QList<IncomeRow> rows;     // classified, ordered and numbered
    int records = 0;
};
MediaBuild buildMediaFile(const MediaRequest &request, const MediaSettings &settings, QList<IncomeRow> rows);

// "s資料有誤,存檔不成功;..." with one line per error.
QString mediaErrorText(const MediaBuild &build);

// The file name as written: ".TXT" added to a name without an extension.
QString mediaPath(const QString &destination);
// The destination proposed for a year: "A:\" where drive letters exist, else
// the documents folder, then the company number, "." and the three-digit year.
QString defaultMediaDestination(const QString &companyNo, const QString &year);
// The folder part of it alone: the destination shown when the window opens.
QString defaultMediaFolder();
bool writeMediaFile(const QString &path, const QByteArray &bytes, files::Reason *error);

// The layouts of the four records (tests and the file-format notes).
const files::RecordLayout &recordLayout(QChar kind, int width);

} // namespace qevra::tax
