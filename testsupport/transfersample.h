#pragma once
// The company side of a bank transfer file, the same in the transfer tests
// and the transfer benchmark. Header only: the benchmarks include it too.
#include "bank/transfer.h"

namespace qevra::test {

// `post` gives the seven-digit branch of a post-office giro file.
inline bank::TransferContext transferContext(const QString &bank, const QString &file, bool post)
{
    bank::TransferContext c;
    c.fileName = file;
    c.date = QDate(2026, 12, 21);
    c.bank = bank;
    c.branch = post ? QStringLiteral("0001234") : QStringLiteral("0012");
    c.customer = QStringLiteral("1234567");
    c.companyId = QStringLiteral("12345678");
    c.taxNo = QStringLiteral("123456789");
    c.outAccount = QStringLiteral("98765432109876");
    c.giroAccount = QStringLiteral("12345678");
    c.cardNo = QStringLiteral("001");
    c.ediNo = QStringLiteral("EDI000000001");
    c.title = QStringLiteral("大同行");
    c.englishTitle = QStringLiteral("TATUNG CO");
    return c;
}

} // namespace qevra::test
