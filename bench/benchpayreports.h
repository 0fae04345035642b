#pragma once
// Pieces the pay-record report benchmarks share: the generated codes of a
// store of pay records over seriesSql rows (the top left as "{N}"), and
// report services that gather every printed page into one list, or write
// them into one PDF as they come.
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

// The same with each print's pages written into the PDF `pdf` holds as they
// are laid out (the file takes the first page's set-up): nothing gathered.
inline output::ReportServices pdfServices(std::unique_ptr<output::PdfStream> &pdf)
{
    output::ReportServices s;
    s.getmark = [](int p, int l) { return getmark(p, l); };
    s.decimals = [](int p) { return getmark(p, 1).toInt(); };
    s.print = [&pdf](const output::DisplayList &l, int, int) {
        for (const output::DisplayPage &page : l.pages)
            pdf->add(l, page);
        return l.pageCount();
    };
    s.printPages = [&pdf](int, int) -> std::unique_ptr<output::PageOutput> {
        struct Out final : output::PageOutput {
            output::PdfStream &pdf;
            int pages = 0;
            explicit Out(output::PdfStream &p) : pdf(p) {}
            bool page(const output::DisplayList &report, int, const output::DisplayPage &page) override
            {
                ++pages;
                return pdf.add(report, page);
            }
            int finish() override { return pages; }
        };
        return std::make_unique<Out>(*pdf);
    };
    return s;
}

} // namespace qevra::bench
