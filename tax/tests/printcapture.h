#pragma once
// Report services that print nothing and keep the texts of each run's first page.
#include "output/xreport.h"

#include <QStringList>

namespace qevra::tax {

inline output::ReportServices firstPageTexts(QStringList &printed, int *runs = nullptr)
{
    output::ReportServices rs;
    rs.getmark = [](int, int len) { return QString(len, u'0'); };
    rs.print = [&printed, runs](const output::DisplayList &l, int, int) {
        if (runs)
            ++*runs;
        for (const output::DrawItem &it : l.pages.at(0).items)
            if (it.kind == output::DrawItem::Text)
                printed << it.text;
        return l.pageCount();
    };
    return rs;
}

} // namespace qevra::tax
