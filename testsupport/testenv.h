#pragma once
// Shared test environment.
//  QEVRA_TEST_PG  libpq-style connection of a throw-away PostgreSQL server
//                 ("host=127.0.0.1 port=NNNN user=postgres dbname=postgres"),
//                 set by scripts/test; under CI=true its absence fails the tests
//                 that need it instead of skipping them.
#include <QByteArray>
#include <QString>
#include <gtest/gtest.h>

namespace qevra::test {

// The PostgreSQL connection string, empty when none is configured.
QString postgresConnection();
bool inCi();
// A fresh empty folder, removed at process exit.
QString freshDir(const QString &tag = QString());
// Writes `bytes` to a file, making its folder; false when it cannot.
bool writeFile(const QString &path, const QByteArray &bytes);
// The bytes of a file; "<missing>" when it cannot be read, so that a missing
// file never passes for an empty one.
QByteArray readFile(const QString &path);
// A crafted file of testsupport/data, the hostile inputs the readers' tests
// share: crash.xls (129 bytes on which libfreexl faults), rows130m.xls (a
// workbook whose one sheet claims 130 million rows).
QString dataFile(const QString &name);
// An Excel 2.0 sheet of 65,535 rows, each holding one number in its 256th
// column (1.2 MB), written to `path`: a reader building every row at its
// last cell makes 16.8 million cells of it. False when it cannot be written.
bool writeWideSparseXls(const QString &path);

} // namespace qevra::test

// Skips the test when no PostgreSQL server is configured; fails under CI.
#define QEVRA_REQUIRE_POSTGRES()                                                                 \
    do {                                                                                         \
        if (::qevra::test::postgresConnection().isEmpty()) {                                     \
            if (::qevra::test::inCi())                                                           \
                FAIL() << "QEVRA_TEST_PG is not set: the PostgreSQL test server did not start";  \
            GTEST_SKIP() << "no PostgreSQL server (set QEVRA_TEST_PG)";                          \
        }                                                                                        \
    } while (0)
