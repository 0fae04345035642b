// The function map and the launcher areas as data.
#include "shell/functionmap.h"

#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "shell/menucatalogue.h"
#include "shell/windowhost.h"

#include <algorithm>
#include <cstring>

namespace qevra::shell {

namespace {

using G = Gate;

// panel, number, window, pad, row, gate, page
constexpr Hotspot kHotspots[] = {
    // f1 基本流程
    {1, 1, "dept", 1, 1}, {1, 2, "bank", 1, 2}, {1, 3, "bitem", 1, 3}, {1, 4, "worktype", 1, 4},
    {1, 5, "deptorg", 1, 5}, {1, 6, "pubmsg", 1, 6}, {1, 7, "tax", 8, 1}, {1, 8, "labor", 5, 1},
    {1, 9, "health", 5, 2}, {1, 10, "retlab", 5, 3}, {1, 11, "trantax", 8, 6}, {1, 12, "addredit", 12, 6},
    {1, 13, "sitem", 6, 1}, {1, 14, "basemark", 6, 2}, {1, 15, "payex", 6, 3}, {1, 16, "sterm", 6, 4},
    {1, 17, "witem", 3, 2}, {1, 18, "autofmt", 1, 7}, {1, 19, "tym", 3, 4}, {1, 20, "holiday", 3, 1},
    {1, 21, "lictype", 2, 6}, {1, 22, "taxwk", 8, 2}, {1, 23, "kind", 2, 7}, {1, 24, "sasig", 1, 8},
    // f2 人事流程
    {2, 1, "jobgrade", 2, 4}, {2, 2, "dept", 1, 1}, {2, 3, "bank", 1, 2}, {2, 4, "lictype", 2, 6},
    {2, 5, "kind", 2, 7}, {2, 6, "sitem", 6, 1}, {2, 7, "payex", 6, 3}, {2, 8, "witem", 3, 2},
    {2, 9, "sales", 2, 1}, {2, 10, "saleslic", 2, 3}, {2, 11, "plabelc", 2, 5}, {2, 12, "intview", 2, 2},
    {2, 13, "psales", 2, 9}, {2, 14, "psalesd", 2, 10}, {2, 15, "psalcard", 2, 11}, {2, 16, "pbirth", 2, 12},
    {2, 17, "psaltel", 2, 13}, {2, 18, "psalunm", 2, 14}, {2, 19, "punrest", 2, 16},
    // f3 出勤流程
    {3, 1, "sales", 2, 1}, {3, 2, "holiday", 3, 1}, {3, 3, "witem", 3, 2}, {3, 4, "tym", 3, 4},
    {3, 5, "saltwkd", 3, 6}, {3, 6, "wkday", 3, 3}, {3, 7, "saltyear", 3, 5}, {3, 8, "pdayoffi", 3, 8},
    {3, 9, "pdayoff", 3, 9}, {3, 10, "ptdyof1", 3, 10}, {3, 11, "pdwkday", 3, 11}, {3, 12, "pdhold", 3, 7},
    // f4 異動流程
    {4, 1, "labor", 5, 1}, {4, 2, "health", 5, 2}, {4, 3, "tax", 8, 1}, {4, 4, "jobgrade", 2, 4},
    {4, 5, "dept", 1, 1}, {4, 6, "sales", 2, 1}, {4, 7, "jobs", 4, 7, G::JobTable}, {4, 8, "salesmv", 4, 1},
    {4, 9, "paymv", 4, 2}, {4, 10, "saleft", 4, 3}, {4, 11, "changjobs", 4, 6, G::JobTable},
    {4, 12, "chgjob", 4, 8}, {4, 13, "retlabsa", 5, 4}, {4, 14, "pwkdoc", 4, 4}, {4, 15, "pleftdoc", 4, 5},
    {4, 16, "psalmv", 4, 10}, {4, 17, "ppaymv", 4, 11}, {4, 18, "pnsdd", 7, 14},
    // f5 保費流程
    {5, 1, "tax", 8, 1}, {5, 2, "labor", 5, 1}, {5, 3, "health", 5, 2}, {5, 4, "pretlabm", 7, 6},
    {5, 5, "trantax", 8, 6}, {5, 6, "sales", 2, 1}, {5, 7, "riskin", 5, 5}, {5, 8, "riskout", 5, 6},
    {5, 9, "pay", 6, 10}, {5, 10, "paymv", 4, 2}, {5, 11, "saleft", 4, 3},
    {5, 12, "hltfam", 5, 7, G::SerialHealthNumbers}, {5, 13, "hlt", 5, 8}, {5, 14, "plaborm", 5, 9},
    {5, 15, "phealthm", 5, 10}, {5, 16, "pinsu", 5, 11}, {5, 17, "pinsubas", 5, 12}, {5, 18, "pinsudoc", 5, 13},
    // f6 發薪流程
    {6, 1, "tax", 8, 1}, {6, 2, "labor", 5, 1}, {6, 3, "health", 5, 2}, {6, 4, "retlabsa", 5, 4},
    {6, 5, "holiday", 3, 1}, {6, 6, "sitem", 6, 1}, {6, 7, "payex", 6, 3}, {6, 8, "sterm", 6, 4},
    {6, 9, "dept", 1, 1}, {6, 10, "bitem", 1, 3}, {6, 11, "sales", 2, 1}, {6, 12, "salbw", 6, 7},
    {6, 13, "wkday", 3, 3}, {6, 14, "wkpay", 6, 5}, {6, 15, "qty", 6, 6}, {6, 16, "salbk", 6, 8},
    {6, 17, "paytot", 6, 9, G::SerialPayNumbers}, {6, 18, "pay", 6, 10}, {6, 19, "ptotsal", 6, 11},
    {6, 20, "pdaytot", 6, 12}, {6, 21, "ppaylist", 6, 14}, {6, 22, "ptotbk", 6, 17}, {6, 23, "paybank", 6, 18},
    // f7 所得申報
    {7, 1, "tax", 8, 1}, {7, 2, "taxwk", 8, 2}, {7, 3, "sterm", 6, 4}, {7, 4, "sales", 2, 1},
    {7, 5, "plaborm", 5, 9}, {7, 6, "wkpay", 6, 5}, {7, 7, "qty", 6, 6}, {7, 8, "taxlt", 8, 3},
    {7, 9, "ptaxltyf", 8, 4}, {7, 10, "taxltcopy", 8, 5}, {7, 11, "pytpay", 9, 10}, {7, 12, "pytaxltd", 8, 7},
    {7, 13, "pmtpay", 7, 5}, {7, 14, "ptax", 7, 7}, {7, 15, "pytax", 9, 8},
    // f8 補充保費
    {8, 1, "advmark", 11, 31, G::None, 6}, {8, 2, "sales", 2, 1}, {8, 3, "sterm", 6, 4},
    {8, 4, "salesbonus", 11, 32}, {8, 5, "pay", 6, 10}, {8, 6, "ciadd", 11, 33}, {8, 7, "wkpay", 6, 5},
    {8, 8, "paddhidec", 11, 36}, {8, 9, "pbaddlist", 11, 37}, {8, 10, "addhvat", 11, 35},
    {8, 11, "webup", 11, 38}, {8, 12, "pcutpaypro", 11, 39}, {8, 13, "pdsaddhi", 11, 40},
    {8, 14, "pysaddhi", 11, 41}, {8, 15, "pdciaddbi", 11, 42},
};

// Indexed by label - 1. The first entry is the home page, so the caption of panel n is that of
// label n + 1: panel 3 has label 4.
constexpr const char16_t *kNavigation[] = {u"首     頁", u"基本流程", u"人事流程", u"出勤流程", u"異動流程",
                                           u"保費流程", u"發薪流程", u"所得申報", u"補充保費"};

// The order matters: it gives the launcher's box numbers, their places and the run of the arrows.
// In columns of five, the sixteenth entry, wkday, heads the fourth column. The launcher's click
// handlers keep references to these entries, so the table must stay static.
constexpr LauncherArea kLauncher[] = {
    {"tax", u"所得稅表"},
    {"labor", u"勞保費表"},
    {"health", u"健保費表"},
    {"retlab", u"勞工退休金提繳工資分級表"},
    {"holiday", u"公休日期建立系統"},
    {"jobgrade", u"職等資料建立"},
    {"sitem", u"薪資項目建立"},
    {"payex", u"薪資結構管理系統"},
    {"sterm", u"項目條件設定系統"},
    {"dept", u"部門資料建立"},
    {"bitem", u"借支科目建立"},
    {"chkitem", u"考核項目建立"},
    {"sales", u"員工資料建立系統"},
    {"intview", u"人才基本資料建立系統"},
    {"salbw", u"員工借支管理"},
    {"wkday", u"員工出勤資料管理系統"},
    {"wkpay", u"員工津貼／扣項建立系統"},
    {"qty", u"計件資料管理"},
    {"salbk", u"還款資料管理"},
    {"salesmv", u"員工人事調整"},
    {"paymv", u"員工薪資調整"},
    {"saleft", u"員工離職調整"},
    {"chgjob", u"職等調整管理系統"},
    {"paytot", u"薪資計算處理"},
    {"pay", u"發薪資料建立系統"},
    {"trplan", u"教育訓練課程編列系統"},
    {"trck", u"課程評估意見調查管理系統"},
    {"checker", u"員工考核資料管理系統"},
    {"ptotsal", u"員工薪資總表列印"},
    {"pdaytot", u"員工薪資清冊列印"},
    {"ppaylist", u"員工薪資條(袋)列印"},
    {"ptotbk", u"薪資轉帳名冊列印"},
    {"paybank", u"薪資媒體傳送轉帳處理"},
    {"riskin", u"勞健保轉入單管理系統"},
    {"riskout", u"勞健保轉出單管理系統"},
    {"hltfam", u"健保費用明細及勞退計算處理"},
    {"hlt", u"勞健保費及勞退管理系統"},
    {"taxlt", u"申報所得扣繳憑單處理"},
    {"ptaxltyf", u"扣繳憑單合併年度列印"},
    {"taxltcopy", u"媒體申報所得資料複製至磁片"},
};

// Launcher entries carry no gate of their own, so it is derived from the window name. The two
// names get the same gates as their rows in kHotspots. strcmp is needed because comparing the
// pointers would compare addresses, not text.
Gate launcherGate(const LauncherArea &a)
{
    if (std::strcmp(a.window, "paytot") == 0)
        return Gate::SerialPayNumbers;
    if (std::strcmp(a.window, "hltfam") == 0)
        return Gate::SerialHealthNumbers;
    return Gate::None;
}

} // namespace

std::span<const Hotspot> functionMap() { return kHotspots; }

// Returns a view into the static table without copying. This works only while the rows of a panel
// stand together: a row placed apart from its group would not be found.
std::span<const Hotspot> hotspots(int panel)
{
    const auto *b = std::find_if(std::begin(kHotspots), std::end(kHotspots), [panel](const Hotspot &h) { return h.panel == panel; });
    // The search goes on from b to the first row of another panel. For panel 2 that gives indexes
    // 24 to 42, after the 24 rows of panel 1. For an unknown panel both searches stop at the
    // table's end and the span is empty.
    const auto *e = std::find_if(b, std::end(kHotspots), [panel](const Hotspot &h) { return h.panel != panel; });
    return {b, e};
}

// Gives nullptr for an unknown panel or number, so test the result before dereferencing it unless
// the pair is known to be in the table.
const Hotspot *findHotspot(int panel, int number)
{
    for (const Hotspot &h : hotspots(panel))
        if (h.number == number)
            return &h;
    return nullptr;
}

QString navigationCaption(int label)
{
    // The range test guards the array access; a label outside 1 to 9 gives an empty string.
    return label >= 1 && label <= 9 ? QString::fromUtf16(kNavigation[label - 1]) : QString();
}

const MenuEntry *menuEntryOf(const char *window)
{
    // The null test must come before strcmp, which may not be given a null pointer. Entries whose
    // row is 0 or less are passed over even when the window matches.
    for (const MenuEntry &e : menuEntries())
        if (e.window && std::strcmp(e.window, window) == 0 && e.row > 0)
            return &e;
    return nullptr;
}

QString chartCaption(const char *window)
{
    const MenuEntry *e = menuEntryOf(window);
    // A window without a menu entry shows its own name, so its box is not left without a caption.
    QString caption = e ? QString::fromUtf16(e->caption) : QString::fromLatin1(window);
    return caption.remove(u' ');
}

ClickResult clickHotspot(const RunEnv &env, WindowHost &host, const Hotspot &h)
{
    // Rights come before the gate, so a user without them gets the rights message even when the
    // gate would also stop the click. The pair comes from the hotspot's own row, not from a menu
    // lookup.
    if (rightsRefused(env, h.pad, h.row)) {
        msgbox(rightsMessage());
        return ClickResult::Refused;
    }
    if (!gatePasses(env, h.gate)) {
        msgbox(gateMessage(h.gate));
        return ClickResult::Gated;
    }
    // Page 0 means no argument and passes an empty list; panel 8's advmark row passes a list
    // holding 6.
    host.open(QString::fromLatin1(h.window), h.pad, h.row, h.page ? QVariantList{h.page} : QVariantList{});
    return ClickResult::Opened;
}

std::span<const LauncherArea> launcherAreas() { return kLauncher; }

ClickResult clickLauncherArea(const RunEnv &env, WindowHost &host, const LauncherArea &a)
{
    const MenuEntry *entry = menuEntryOf(a.window);
    // A window that is not in the menu is tested and opened with the pair 0, 0.
    const int pad = entry ? entry->pad : 0, row = entry ? entry->row : 0;
    const Gate gate = launcherGate(a);
    const QString window = QString::fromLatin1(a.window);
    // Only the text "0" turns the rights test off; an empty or different mark leaves it on.
    const bool rightsOff = getNmark(env, u"", 40, 1) == u"0";
    // With the test off, rightsRefused is not called at all, but the gate below still applies.
    if (!rightsOff && rightsRefused(env, pad, row)) {
        msgbox(rightsMessage());
        return ClickResult::Refused;
    }
    if (!gatePasses(env, gate)) {
        msgbox(gateMessage(gate));
        return ClickResult::Gated;
    }
    // The gate value stands in for the window name here: in launcherGate only paytot has
    // SerialPayNumbers. Giving that gate to another window would also make it open with its menu
    // pair while the rights test is off.
    if (rightsOff && gate != Gate::SerialPayNumbers)
        host.open(window, 0, 0);
    else
        host.open(window, pad, row);
    return ClickResult::Opened;
}

} // namespace qevra::shell
