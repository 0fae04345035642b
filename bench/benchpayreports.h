#pragma once
// Pieces the pay-record report benchmarks share: the generated codes of a
// store of pay records over seriesSql rows (the top left as "{N}"), and
// report services that gather every printed page into one list.
#include "bench/benchstore.h"
#include "output/renderer.h"
#include "output/xreport.h"
#include "runtime/flags.h"

namespace qevra::bench {

struct PayRecordCodes {
    QString series, emp, no, dept;
    explicit PayRecordCodes(db::Backend backend)
        : series(seriesSql(backend, QStringLiteral("{N}"))),
          emp(codeSql(backend, QStringLiteral("E"), QStringLiteral("i"), 5)),
          no(codeSql(backend, QStringLiteral("P"), QStringLiteral("i"), 6)),
          dept(codeSql(backend, QStringLiteral("D"), QStringLiteral("i % 20"), 2))
    {
    }
};

// Settings read through getmark; each print's pages appended to `all`, which
// takes the first print's page set-up.
inline output::ReportServices gatheringServices(output::DisplayList &all)
{
    output::ReportServices s;
    s.getmark = [](int p, int l) { return getmark(p, l); };
    s.decimals = [](int p) { return getmark(p, 1).toInt(); };
    s.print = [&all](const output::DisplayList &l, int, int) {
        if (all.pages.isEmpty())
            all.page = l.page;
        all.pages += l.pages;
        return l.pageCount();
    };
    return s;
}

} // namespace qevra::bench
