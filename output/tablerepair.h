#pragma once
// Repairs of damaged table files (.dbf) and memo files (.fpt) of the exchange
// format of database/tablefile.h, on closed files, byte by byte:
//
//   int r = UFIXDBF("pay.dbf");           // 0 right, >0 the type byte after a rewrite, <0 refused
//   int n = FixTable("pay.dbf", 1, 1);    // pay.FIX copy first, step messages; repairs made
//   UFIXFPT("pay.fpt");                   // next free block from the file size
//
// The record count of a header is set to the whole records between the
// header and the end of the file. A header whose record length reads 0 is
// refused (UFIXDBF -13; FixTable leaves the count alone and says so). A file
// that is not a table file (64 bytes or less, a header length past the end,
// no field list ended by 0x0D inside the header) is never written: UFIXDBF
// -11 or -13, FixTable -3 (and a message). The
// files of the installation's own data folder are never touched (UFIXDBF and
// UFIXFPT -5, FixTable -2). They take no locks: the file must be closed
// everywhere.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace qevra::output {

int UFIXDBF(const QString &path);
int UFIXFPT(const QString &path);

// The file chooser FixTable shows when no path is given: the chosen path,
// or empty. The default is the desktop's file dialog.
using RepairFileChooser = std::function<QString(const QString &title, const QString &nameLabel,
                                                const QString &openLabel)>;
void setRepairFileChooser(RepairFileChooser chooser);   // empty restores the default

// -1 no file chosen, -2 cannot be opened, -3 not a table file, else the repairs made (0..2).
int FixTable(const QString &path = {}, int backup = 0, int display = 0);

// The details of a run-time error in a box that waits for a key.
void errHandler(int number, const QString &message, const QString &codeLine, const QString &program,
                int lineNumber);

// Byte conversions of the headers.
QByteArray Dec2Word(int number);              // 0..65535, low byte first
int Word2Dec(QByteArrayView bytes);           // 1 or 2 bytes, low byte first
qint64 UnMSBLSB(QByteArrayView bytes);        // most significant byte first
QByteArray ToMSBLSB(qint64 number, int count = 1);

} // namespace qevra::output
