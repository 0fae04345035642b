// Transfer files: each bank's writer over 10,000 employees, rows checked and
// the file written.
#include "bank/transfer.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::bank;

namespace {

constexpr int kRows = 10000;

QList<TransferRow> rows(bool post)
{
    QList<TransferRow> out;
    out.reserve(kRows);
    for (int i = 0; i < kRows; ++i) {
        TransferRow r;
        r.amount = Decimal(30000 + i % 7000);
        r.account = post ? QStringLiteral("0001234%1").arg(i, 7, 10, QLatin1Char('0'))
                         : QStringLiteral("%1").arg(10000000000LL + i);
        r.idno = QStringLiteral("A%1").arg(100000000 + i);
        r.name = QStringLiteral("王小明%1").arg(i % 10);
        r.holder = r.name;
        r.remitCode = QStringLiteral("0070012");
        r.remitName = QStringLiteral("第一銀行");
        r.position = i + 1;
        r.key = QStringLiteral("P%1").arg(i, 9, 10, QLatin1Char('0'));
        out.append(r);
    }
    return out;
}

} // namespace

static void BM_TransferFile(benchmark::State &state)
{
    const Writer w = Writer(state.range(0));
    const bool post = w == Writer::bank5;
    const QList<TransferRow> data = rows(post);
    QTemporaryDir dir;
    TransferContext c;
    c.fileName = dir.filePath(QStringLiteral("pay.txt"));
    c.date = QDate(2026, 12, 21);
    c.bank = QStringLiteral("006");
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
    for (auto _ : state) {
        const TransferOutcome r = writeTransferFile(w, c, data);
        if (!r.ok()) {
            state.SkipWithError(r.message().english.toStdString().c_str());
            break;
        }
    }
    state.SetLabel(writerName(w).toStdString());
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_TransferFile)->DenseRange(0, int(Writer::bank806))->Unit(benchmark::kMillisecond);
