/*
 * Describes the adjustment windows of the talent windows as one table of rows and hands it to the
 * report kit for registration. Two small helpers fill in what screen rows and report rows have in
 * common, so that the table shows just what differs.
 */
#include "talent/adjustwindows.h"

namespace qevra::talent {

const QList<output::kit::AdjustWindowRow> &talentAdjustRows()
{
    // A screen row offers a single adjustment, the field names on the screen, and leaves window,
    // layouts and choices empty. The common caption applies unless a row passes its own, as
    // scr_trck does.
    const auto screen = [](const char *name, const char16_t *caption = u"調整視窗") {
        return output::kit::AdjustWindowRow{QString::fromLatin1(name), QString::fromUtf16(caption), QString(),
                                            {QStringLiteral("欄位名稱調整(Screen)")}, {}, {}, {}, 1};
    };
    // A report with two layouts passes two choices as well; with one layout the choices stay
    // empty.
    const auto report = [](const char *name, const char *window, QStringList layouts, QStringList choices = {}) {
        return output::kit::AdjustWindowRow{QString::fromLatin1(name), QStringLiteral("調整處理視窗"),
                                            QString::fromLatin1(window), {}, std::move(layouts), QString(),
                                            std::move(choices), 1};
    };
    // Filled on the first call and shared afterwards. scr_ptrck is written out in full because it
    // sets adjustment texts together with a window and layouts, which neither helper can do.
    static const QList<output::kit::AdjustWindowRow> rows{
        screen("scr_trkd"),
        screen("scr_trplan"),
        screen("scr_trck", u"課程評估意見調查表調整劃面"),
        screen("scr_trckkind"),
        screen("scr_trckcont"),
        report("scr_pintview", "pintview", {QStringLiteral("rpintview")}),
        report("scr_pdtrplan", "pdtrplan", {QStringLiteral("rpdtrplan"), QStringLiteral("rpdtrplanc")},
               {QStringLiteral("訓練明細"), QStringLiteral("課程內容")}),
        report("scr_ptrplans", "ptrplans", {QStringLiteral("rptrplana"), QStringLiteral("rptrplans1")},
               {QStringLiteral("不依員工分"), QStringLiteral("依員工分")}),
        report("scr_ptrplani", "ptrplani", {QStringLiteral("rptrplani")}),
        report("scr_pttrplan", "pttrplan", {QStringLiteral("rpttrplan")}),
        report("scr_pchecker", "pchecker", {QStringLiteral("rpchkerf")}),
        report("scr_ptrplan", "ptrplan", {QStringLiteral("rptrplan"), QStringLiteral("rptrplans")},
               {QStringLiteral("標準"), QStringLiteral("簽到")}),
        // Layout or site script; the print bar's window name is not kept.
        {QStringLiteral("scr_ptrck"), QStringLiteral("課程評估意見調查表調整劃面"), QStringLiteral("ptrck"),
         {QStringLiteral("課程評估意見調查表欄位名稱調整(Report]"), QStringLiteral("欄位名稱調整(Screen)")},
         {QStringLiteral("rptrck1"), QStringLiteral("rptrck2")}, QStringLiteral("輸出表格"),
         {QStringLiteral("列印資料表格"), QStringLiteral("列印空白表格")}, 1},
    };
    return rows;
}

void registerAdjustWindows() { output::kit::registerAdjustWindows(talentAdjustRows()); }

} // namespace qevra::talent
