// Transfer files: each bank's writer over 10,000 employees, rows checked and
// the file written.
#include "bank/transfer.h"
#include "testsupport/transfersample.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

using namespace qevra;
using namespace qevra::bank;

namespace {

constexpr int kRows = 10000;

// Makes rows whose account number suits the kind of writer. Row 42 gets the 14 digits
// 00012340000042 when post is true and the 11 digits 10000000042 otherwise; the other fields do
// not depend on post.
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
        // Positions count from 1 while the key uses i itself, so the first row is position 1 with
        // key P000000000.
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
    // One flag feeds both the rows and the context, so account numbers and transfer settings
    // always agree.
    const bool post = w == Writer::bank5;
    const QList<TransferRow> data = rows(post);
    QTemporaryDir dir;
    const TransferContext c =
        test::transferContext(QStringLiteral("006"), dir.filePath(QStringLiteral("pay.txt")), post);
    for (auto _ : state) {
        const TransferOutcome r = writeTransferFile(w, c, data);
        // A refused file ends the run with the writer's own English message in place of a time.
        if (!r.ok()) {
            state.SkipWithError(r.message().english.toStdString().c_str());
            break;
        }
    }
    state.SetLabel(writerName(w).toStdString());
    state.SetItemsProcessed(state.iterations() * kRows);
}
// Both ends are included and the argument is cast straight to Writer, so an enumerator placed
// after bank806 would not be measured.
BENCHMARK(BM_TransferFile)->DenseRange(0, int(Writer::bank806))->Unit(benchmark::kMillisecond);
