/*
 * Holds the settings windows as data: one list of SettingRow saying where each input stands, how
 * it is entered and where its value is kept. buildRows fills the list through Builder, window by
 * window; settingRows builds it on first use and keeps it, and rowsOf and findRow hand out
 * pointers into it. A value is kept either at a position of a settings string, chosen by store,
 * or, with position 0, under a name. Positions describe stored data, so changing one makes
 * existing settings read differently.
 */
#include "admin/settingsdesc.h"

namespace qevra::admin {

namespace {

using K = SettingKind;
using C = SettingCheck;

// Appends rows stamped with the current window and page. The methods that add one row return a
// reference into rows, so that a call can be finished with .note or .check; the next append may
// move the list, so a reference is used up before another row is added.
class Builder {
public:
    QList<SettingRow> rows;

    // Does not reset the page, so each window section below calls page() before its first row;
    // after setmark, basemark would otherwise start on page 7.
    void window(const char *name) { m_window = QString::fromLatin1(name); }
    void page(int p) { m_page = p; }

    // The one place where rows are made. pos counts from 1 within the string named by store; 0
    // marks a row kept by name.
    SettingRow &add(const char *tag, const char16_t *caption, const char *store, int pos, int len, K kind)
    {
        SettingRow r;
        r.window = m_window;
        r.page = m_page;
        r.tag = QString::fromLatin1(tag);
        r.caption = QString::fromUtf16(caption);
        r.store = QString::fromLatin1(store);
        r.pos = pos;
        r.len = len;
        r.kind = kind;
        rows.append(r);
        return rows.last();
    }
    // One character is stored, the index of the choice: for [18] on page 2 of setmark "1" means 是,
    // the value FormatEvaluator looks for at position 289 to count seniority. New choices go at
    // the end, since inserting one would change what stored digits mean.
    SettingRow &opt(const char *tag, const char16_t *caption, const char *id, int pos,
                    std::initializer_list<const char16_t *> choices, const char *def = "")
    {
        SettingRow &r = add(tag, caption, id, pos, 1, K::Options);
        for (const char16_t *c : choices)
            r.choices << QString::fromUtf16(c);
        r.defaultValue = QString::fromLatin1(def);
        return r;
    }
    // Fixes the order 否, 是, so "0" is no and "1" is yes. Rows with the opposite order are written
    // with opt.
    SettingRow &yesNo(const char *tag, const char16_t *caption, const char *id, int pos)
    {
        return opt(tag, caption, id, pos, {u"否", u"是"});
    }
    // The value has one character, so high cannot exceed 9.
    SettingRow &spin(const char *tag, const char16_t *caption, const char *id, int pos, int low, int high,
                     const char16_t *note, const char *def = "")
    {
        SettingRow &r = add(tag, caption, id, pos, 1, K::Spinner);
        r.low = low;
        r.high = high;
        r.note = QString::fromUtf16(note);
        r.defaultValue = QString::fromLatin1(def);
        return r;
    }
    SettingRow &text(const char *tag, const char16_t *caption, const char *id, int pos, int len)
    {
        return add(tag, caption, id, pos, len, K::Text);
    }
    SettingRow &number(const char *tag, const char16_t *caption, const char *id, int pos, int len,
                       C check = C::Number, const char *def = "")
    {
        SettingRow &r = add(tag, caption, id, pos, len, K::Text);
        r.check = check;
        r.defaultValue = QString::fromLatin1(def);
        return r;
    }
    // len matches the mask's own length, and a default fills it completely, leading zeros
    // included: "99.99" goes with 5 and "06.00".
    SettingRow &mask(const char *tag, const char16_t *caption, const char *id, int pos, int len,
                     const char *mask, C check, const char *def = "")
    {
        SettingRow &r = add(tag, caption, id, pos, len, K::Mask);
        r.mask = QString::fromLatin1(mask);
        r.check = check;
        r.defaultValue = QString::fromLatin1(def);
        return r;
    }
    SettingRow &code(const char *tag, const char16_t *caption, const char *id, int pos, int len, bool nameBox = false)
    {
        SettingRow &r = add(tag, caption, id, pos, len, K::ItemCode);
        r.upper = true;
        r.nameBox = nameBox;
        return r;
    }
    // A numbering row: its choice, its prefix and its counter.
    void numbering(const char *tag, const char16_t *caption, const char *choiceId, int choicePos,
                   const char *prefixId, int prefixPos, const char *table, const char *field,
                   std::initializer_list<const char16_t *> choices = {u"流水號", u"自行輸入"})
    {
        // Three rows share the tag, and the choice comes first, so findRow on the tag returns the
        // choice. The default "0" is the first one, 流水號.
        opt(tag, caption, choiceId, choicePos, choices, "0");
        SettingRow &p = text(tag, u"起始字元", prefixId, prefixPos, 1);
        p.upper = true;
        p.defaultValue = QStringLiteral("0");
        // The counter lives in a table: store holds the table, and the single entry in choices is
        // its field, not a choice to offer.
        SettingRow &c = add(tag, u"目前編碼", table, 0, 10, K::Counter);
        c.choices << QString::fromLatin1(field);
    }
    // Kept by name; width goes into len and the position is 0.
    SettingRow &value(const char *tag, const char16_t *caption, const char *name, int width, K kind = K::Text)
    {
        return add(tag, caption, name, 0, width, kind);
    }

private:
    QString m_window;
    int m_page = 1;
};

QList<SettingRow> buildRows()
{
    Builder b;
    // ---------------------------------------------------------------- setmark
    b.window("setmark");
    b.page(1);
    // An empty id is a settings string of its own beside "2", "3", "4" and "7". Equal positions
    // under different ids do not clash: 366 is a prefix under "" and the start of 勞退提撥率 under "2".
    b.opt("[01]", u"[01]日期型態", "", 31, {u"台灣年", u"月日年", u"年月日", u"日月年"}, "0");
    b.opt("[02]", u"[02]密碼檢查", "", 40, {u"不使用", u"啟動密碼"}, "0");
    b.value("[03]", u"[03]背景顏色", "_xformrgb", 0, K::Colour);
    b.value("[04]", u"[04]暫存目錄", "_xtemppath", 30, K::Folder);
    b.opt("[05]", u"[05]薪資發放型式", "", 240, {u"薪資固定發放", u"薪資分期發放"}, "0");
    b.opt("[06]", u"[06]上期已發薪資計算", "", 247, {u"僅累計本期薪資", u"以實付金額計算"}, "0");
    b.opt("[07]", u"[07]薪資月份設定", "", 248, {u"依發薪日期設定", u"依本期月份設定"}, "0");
    b.spin("[08]", u"[08]數量小數", "", 264, 0, 4, u"位(0..4)", "2");
    b.spin("[09]", u"[09]單價小數", "", 265, 0, 4, u"位(0..4)", "2");
    b.spin("[10]", u"[10]總價小數", "", 266, 0, 4, u"位(0..4)", "0");
    b.spin("[11]", u"[11](天)小數設定", "", 273, 0, 5, u"位(0..5)", "2");
    b.spin("[12]", u"[12]註記小數位數", "3", 3, 0, 4, u"位(0..4)");
    b.opt("[13]", u"[13]輸入班別提醒視窗", "", 274, {u"不顯示", u"顯示"}, "0").note = QStringLiteral("(員工出勤管理)");
    // len counts bytes of the double-byte encoding, as the note shows: 3 Chinese characters or 6
    // letters. The two names fill 275..280 and 281..286, and 287 already belongs to the prefix of
    // 考核單號.
    b.text("[14]", u"[14]出勤類別名稱(其他)1.", "", 275, 6).note = QStringLiteral("(僅能輸入3個中文字或6個英文字)");
    b.text("[14]", u"2.", "", 281, 6);
    b.opt("[15]", u"[15]列印頁數是否自定", "", 78, {u"否", u"是"}, "0");
    b.opt("[16]", u"[16]勞健保費收付方式", "3", 1, {u"內含(減項)", u"外加(加項)"});
    b.yesNo("[17]", u"[17]期間考勤記錄表全勤參照基本資料計全勤設定", "2", 320);
    b.opt("[18]", u"[18]員工特休未休表之應休特休天數依", "2", 321, {u"特休表", u"本期應休"});
    // A fresh installation charges no health premium for a month the employee
    // is not insured at its end.
    b.opt("[19]", u"[19]健保費不足月離職員工需扣減", "2", 182, {u"是", u"否"}, "1").note = QStringLiteral("(選否,健保費需不足月自動計算)");
    b.opt("[20]", u"[20]員工薪資調整調整後資料是否預設薪資資料", "2", 372, {u"是", u"否"});
    b.opt("[21]", u"[21]員工基本資料列印", "", 269, {u"顯示底薪", u"不顯示底薪"}, "0");
    b.opt("[22]", u"[22]出勤特休天數超過未休數", "2", 183, {u"不提示", u"提示不限制", u"提示限制"});
    b.opt("[23]", u"[23]發薪管理顯示所得年度", "4", 43, {u"不顯示", u"顯示"});
    b.opt("[24]", u"[24]年度扣繳憑單代入所得", "4", 44, {u"依期間", u"代入年度"}).note = QStringLiteral("選擇代入年度須23開啟發薪顯示所得年度");
    b.opt("[25]", u"[25]勞保不足月計算", "3", 4, {u"依到職日", u"依加退保日"});
    b.opt("[26]", u"[26]發薪資料管理顯示暫不付款明細頁", "3", 5, {u"否", u"是"});

    b.page(2);
    // Tags [18] to [26] also stand on page 1 with other meanings, so a tag identifies a row only
    // together with its window and page.
    b.opt("[18]", u"[18]年資是否自動計算", "", 289, {u"否", u"是"}, "1");   // a fresh installation counts seniority
    b.opt("[19]", u"[19]員工基本資料輸入[建檔日期]", "2", 1, {u"可輸入", u"不可輸入"});
    b.yesNo("[20]", u"[20]員工基本資料傳輸是否更新[薪資項目]", "2", 2);
    b.opt("[21]", u"[21]員工基本資料金額傳輸", "2", 3, {u"勞保健保", u"底薪", u"皆傳輸", u"不傳輸金額"});
    b.number("[22]", u"[22]計件薪資代扣所得稅率", "2", 4, 4).note = QStringLiteral("%(含小數點僅能輸入4位數)");
    b.opt("[23]", u"[23]出勤天數計算", "2", 8, {u"實際出勤", u"扣除請假"});
    b.opt("[24]", u"[24]薪資扣繳所得計算", "2", 60, {u"不含減項", u"含減項"});
    b.opt("[25]", u"[25]不足月薪資發放", "2", 61, {u"自行輸入", u"自動計算"});
    b.opt("[26]", u"[26]加班應稅/免稅計算", "2", 64, {u"自行輸入", u"分開計算"});
    b.number("[27]", u"[27]免稅加班時數設定  1.男", "2", 65, 2, C::WholeNumber).note = QStringLiteral("小時");
    b.number("[27]", u"2.女", "2", 67, 2, C::WholeNumber).note = QStringLiteral("小時");
    b.number("[28]", u"[28]平時第1類加班最高", "2", 69, 2, C::WholeNumber).note = QStringLiteral("小時");
    b.number("[29]", u"[29]平時第2類加班最高", "2", 71, 2, C::WholeNumber).note = QStringLiteral("小時");
    b.number("[30]", u"[30]平時第3類加班最高", "2", 73, 2, C::WholeNumber).note = QStringLiteral("小時");
    b.spin("[31]", u"[31]健保眷口最多人數", "2", 80, 0, 5, u"(最多僅能5人)", "3");
    b.opt("[32]", u"[32]年資未滿一年員工出勤輸入特休年假", "2", 81, {u"不顯示", u"顯示"}).note = QStringLiteral("提醒視窗");
    b.opt("[33]", u"[33]特休天數", "2", 84, {u"不累加", u"累加", u"上限為(今年+去年)", u"上限為(今年+去年1/2)"});
    b.yesNo("[34]", u"[34]是否有簽核欄", "2", 85);
    b.yesNo("[35]", u"[35]計薪期間與出勤期間分開計算", "2", 103);
    b.opt("[36]", u"[36]列印固定欄位", "2", 171, {u"部門", u"職稱/職等"});
    b.yesNo("[37]", u"[37]郵局薪資名冊列印局號帳號是否有'-'附號", "2", 119);
    b.opt("[38]", u"[38]自訂薪資清冊20,23欄報表版面", "2", 120, {u"A4", u"B4"});
    b.yesNo("[39]", u"[39]是否參考科目金額對照表", "2", 121);
    b.mask("[40]", u"[40]勞退提撥率", "2", 366, 5, "99.99", C::Number, "06.00").note = QStringLiteral("%");
    b.mask("[40]", u"舊制勞退提撥率", "2", 134, 5, "99.99", C::Number).note = QStringLiteral("%");
    // 外加: the employer's contribution does not come out of net pay.
    b.opt("[41]", u"[41]勞退提撥金", "2", 371, {u"內含", u"外加"}, "1");
    b.text("[42]", u"[42]所得稅科目金額不參照所得稅表(!)", "2", 373, 1);
    // The h keeps these two apart from [21] and [22] above, which findRow would otherwise return
    // for the same page. They are marked hidden but still carry a check and a default.
    b.number("[21]h", u"[21]年資換算:  1年＝", "", 396, 3, C::NonZero, "365").hidden = true;
    b.number("[22]h", u"[22]年資換算:  1月＝", "", 399, 2, C::NonZero, "30").hidden = true;

    b.page(3);
    // The choice position comes before the prefix position in the call, although here the prefix
    // lies first in the string: 362 holds the prefix, 363 the choice. In [18] and [19] below and
    // in advmark the choice lies first, so the order must be checked for each row.
    b.numbering("[01]", u"[01]發薪單號", "", 363, "", 362, "SEQNO", "payseqno");
    b.numbering("[02]", u"[02]津貼扣項", "", 365, "", 364, "SEQNO", "wkpayseqno");
    b.numbering("[03]", u"[03]出勤單號", "", 367, "", 366, "SEQNO", "wkdayseqno");
    b.numbering("[04]", u"[04]人事異動", "", 385, "", 384, "SEQNO", "salmvseqno");
    b.numbering("[05]", u"[05]薪資異動", "", 387, "", 386, "SEQNO", "paymvseqno");
    b.numbering("[06]", u"[06]離職單號", "", 389, "", 388, "SEQNO", "leftseqno");
    b.numbering("[07]", u"[07]借支單號", "", 391, "", 390, "SEQNO", "sabwseqno");
    b.numbering("[08]", u"[08]還款單號", "", 393, "", 392, "SEQNO", "sabkseqno");
    b.numbering("[09]", u"[09]薪資結構", "", 395, "", 394, "SEQNO", "payexseqno");
    b.numbering("[10]", u"[10]計件管理", "", 263, "", 262, "SEQNO", "qtyseqno");
    b.numbering("[11]", u"[11]人才資料", "", 268, "", 267, "SEQNO", "intvseqno");
    b.numbering("[12]", u"[12]扣繳憑單", "", 271, "", 270, "SEQNO", "taxseqno");
    b.numbering("[13]", u"[13]考核單號", "", 288, "", 287, "SEQNO", "chkseqno");
    b.numbering("[14]", u"[14]申報單位", "2", 18, "2", 17, "SEQNO", "twkseqno");
    b.numbering("[15]", u"[15]教育訓練", "2", 63, "2", 62, "SEQNO", "trpnseqno");
    b.numbering("[16]", u"[16]健保費用", "2", 83, "2", 82, "SEQNO", "hltseqno");
    b.numbering("[17]", u"[17]課程評估", "2", 155, "2", 154, "SEQNO", "trckseqno");
    b.numbering("[18]", u"[18]獎懲單號", "3", 6, "3", 7, "SEQNO", "sseqno");
    b.numbering("[19]", u"[19]員工代號", "3", 8, "3", 9, "SEQNO", "salesseqno");
    // One character and not zero: the length runs from 1 to 9, 5 by default.
    b.number("[19]", u"流水號長度", "3", 10, 1, C::NonZero, "5");

    b.page(4);
    b.spin("[01]", u"遲      到", "2", 86, 0, 9, u"次(0..9)");
    b.spin("[02]", u"早      退", "2", 88, 0, 9, u"次(0..9)");
    b.yesNo("[03]", u"特休假      是否影響全勤", "2", 90);
    b.spin("[03]", u"許可天數", "2", 91, 0, 9, u"天(0..9)");
    b.yesNo("[04]", u"到離職      是否影響全勤", "2", 93);
    b.yesNo("[05]", u"公傷假      是否影響全勤", "2", 94);
    b.yesNo("[06]", u"公    假      是否影響全勤", "2", 95);
    b.yesNo("[07]", u"喪    假      是否影響全勤", "2", 96);
    b.yesNo("[08]", u"婚    假      是否影響全勤", "2", 97);
    b.yesNo("[09]", u"產    假      是否影響全勤", "2", 98);
    // [10] to [12] list 是 first, so "0" is yes here and no in the yesNo rows around them.
    // Switching them to yesNo would reverse stored answers.
    b.opt("[10]", u"病    假      是否影響全勤", "2", 100, {u"是", u"否"});
    b.opt("[11]", u"事    假      是否影響全勤", "2", 101, {u"是", u"否"});
    b.opt("[12]", u"其他1      是否影響全勤", "2", 102, {u"是", u"否"});
    b.yesNo("[13]", u"其他2      是否影響全勤", "2", 99);
    // Each type takes 7 characters, a name of 6 and a flag: i = 0 uses 1..6 and 7, i = 5 uses
    // 36..41 and 42. Position 43 belongs to [23] on page 1, so a seventh would not fit.
    for (int i = 0; i < 6; ++i) {
        static const char *tags[] = {"[14]", "[15]", "[16]", "[17]", "[18]", "[19]"};
        static const char16_t *caps[] = {u"[14]自訂假1", u"[15]自訂假2", u"[16]自訂假3",
                                         u"[17]自訂假4", u"[18]自訂假5", u"[19]自訂假6"};
        b.text(tags[i], caps[i], "4", 1 + 7 * i, 6);
        b.add(tags[i], u"", "4", 7 + 7 * i, 1, K::Check);
    }

    b.page(5);
    {
        static const char *tags[] = {"[01]", "[02]", "[03]", "[04]", "[05]", "[06]", "[07]"};
        static const char16_t *caps[] = {u"[01]月薪薪資總表單尾設定", u"[02]員工薪資清冊單尾設定",
                                         u"[03]自訂薪資清冊單尾設定", u"[04]津貼扣項列印單尾設定",
                                         u"[05]薪資轉帳名冊單尾設定", u"[06]自訂津貼列印單尾設定",
                                         u"[07]津貼具領名冊單尾設定"};
        // Start of each group of three characters: the choice at p, its code at p+1 and p+2. The
        // step from 168 to 172 skips 171, which holds [36] of page 2; the last group ends at 177,
        // just before the prefix at 178.
        static const int choice[] = {156, 159, 162, 165, 168, 172, 175};
        for (int i = 0; i < 7; ++i) {
            b.opt(tags[i], caps[i], "2", choice[i], {u"標準", u"使用單尾"});
            b.text(tags[i], u"單尾代號", "2", choice[i] + 1, 2).note = QStringLiteral("(僅能輸入2個英文字)");
        }
    }

    b.page(6);
    b.numbering("[01]", u"[01]勞健保轉入單號", "2", 179, "2", 178, "SEQNO", "riskinseqno");
    b.numbering("[02]", u"[02]職等科目金額序號", "2", 181, "2", 180, "SEQNO", "jobsseqno");

    b.page(7);
    b.opt("[01]", u"[01]薪資條(袋)格式", "", 261,
          {u"10 行", u"20 行", u"含數量單價", u"15行", u"套表(10行)", u"A5(10行)", u"套表(長930mm寬2400mm)",
           u"不套表(長930mm寬2400mm)"},
          "0");
    b.opt("[02]", u"[02]薪資條(袋)列印剩餘特休", "", 272, {u"不顯示", u"顯示", u"年資不足一年員工預設為零"}, "0");
    b.yesNo("[03]", u"[03]薪資管理無[薪資項目]是否列出", "2", 9);
    // Twenty codes of 6 characters: i = 0 fills 200..205, i = 10 starts at 260 and i = 19 ends at
    // 319, next to [17] of page 1 at 320.
    for (int i = 0; i < 20; ++i) {
        // The number restarts with the second half: i = 9 gives "10.", i = 10 gives "01.".
        const QString n = QStringLiteral("%1.").arg(i % 10 + 1, 2, 10, QLatin1Char('0'));
        SettingRow &r = b.code("[04]", i < 10 ? u"加項" : u"減項", "2", 200 + 6 * i, 6, true);
        r.caption = (i < 10 ? QStringLiteral("加項") : QStringLiteral("減項")) + n;
        if (i == 0)
            r.heading = QStringLiteral("[04]薪資條列印薪資項目順序(僅適用於格式為 930x2400mm格式]");
    }
    b.opt("[05]", u"[05]勞退提撥金外加時是否列印勞退提撥項目", "3", 2, {u"是", u"否"}).note = QStringLiteral("(_xRT:表勞退提撥額)");
    b.text("[06]", u"[06]薪資條不顯示參數設定科目(!)", "4", 45, 1);
    b.text("[07]", u"[07]薪資條不顯示科目", "4", 46, 100);

    // --------------------------------------------------------------- basemark
    b.window("basemark");
    b.page(1);
    b.number("[01]", u"[01]月薪換算日薪基數為", "", 249, 2, C::NonZero, "30").note = QStringLiteral("天");
    b.mask("[02]", u"[02]日薪換萛時薪基數為", "2", 75, 5, "XX.XX", C::NonZero, "08.00").note = QStringLiteral("小時");
    b.text("[03]", u"[03]營利事業稅籍編號", "2", 19, 9);
    b.text("[04]", u"[04]房屋稅籍編號", "2", 28, 12);
    b.text("[05]", u"[05]公司統一編號", "", 253, 8);
    {
        SettingRow &r = b.text("[06]", u"[06]負責人姓名", "2", 40, 20);
        // The name is kept in two pieces, 40..59 and 374..393, 40 characters together. Neither can
        // grow: 60 holds [24] of setmark and 394 holds [12] below.
        r.pos2 = 374;
        r.len2 = 20;
    }
    b.text("[07]", u"[07]媒體申報代號", "2", 13, 4);
    b.text("[08]", u"[08]稽徵機關代號", "2", 10, 3);
    b.text("[09]", u"[09]郵局卡別代號", "2", 116, 3);
    b.text("[10]", u"[10]劃撥儲金帳號", "2", 104, 8);
    b.text("[11]", u"[11]媒體管制號碼", "2", 112, 4);
    b.opt("[12]", u"[12]是否為總公司", "2", 394, {u"是", u"否"});
    b.page(2);
    b.code("[01]", u"[01]底(本)薪科目: 月薪", "", 290, 3).marks = kFixedItem;
    b.code("[01]", u"日薪", "", 293, 3);
    b.code("[01]", u"時薪", "", 296, 3);
    b.code("[01]", u"計件", "", 299, 3);
    {
        struct Item { const char *tag; const char16_t *role; int pos; };
        // A null role means the item has no fixed meaning here: its caption stays the bare tag and
        // nameBox is set. Positions advance by 3 from 302 to 359; [22] continues at 368 because
        // 362..367 hold the numbering of setmark page 3.
        static const Item items[] = {
            {"[02]", u"第1類加班費", 302}, {"[03]", u"第2類加班費", 305}, {"[04]", u"第3類加班費", 308},
            {"[05]", u"假日加班費", 311},  {"[06]", nullptr, 314},        {"[07]", nullptr, 317},
            {"[08]", nullptr, 320},        {"[09]", nullptr, 323},        {"[10]", nullptr, 326},
            {"[11]", u"全勤獎金", 329},    {"[12]", nullptr, 332},        {"[13]", nullptr, 335},
            {"[14]", nullptr, 338},        {"[15]", nullptr, 341},        {"[16]", nullptr, 344},
            {"[17]", nullptr, 347},        {"[18]", nullptr, 350},        {"[19]", u"勞保費", 353},
            {"[20]", u"健保費", 356},      {"[21]", u"代扣所得稅", 359},  {"[22]", u"借支科目", 368},
            {"[23]", nullptr, 371},        {"[24]", nullptr, 374},        {"[25]", nullptr, 377},
            {"[26]", nullptr, 380},        {"[27]", u"本期薪資", 241},    {"[28]", u"上期已發薪資", 244},
        };
        // Matched by tag, so renumbering the items above means changing these two lists too.
        static const QStringList fixed = {QStringLiteral("[02]"), QStringLiteral("[03]"), QStringLiteral("[04]"),
                                          QStringLiteral("[05]"), QStringLiteral("[19]"), QStringLiteral("[20]"),
                                          QStringLiteral("[21]")};
        static const QStringList attendance = {QStringLiteral("[06]"), QStringLiteral("[07]"), QStringLiteral("[08]"),
                                               QStringLiteral("[09]"), QStringLiteral("[14]")};
        for (const Item &it : items) {
            SettingRow &r = b.code(it.tag, it.role ? it.role : u"", "", it.pos, 3, it.role == nullptr);
            r.caption = QString::fromLatin1(it.tag) + r.caption;
            if (fixed.contains(r.tag))
                r.marks |= kFixedItem;
            if (attendance.contains(r.tag))
                r.marks |= kAttendanceReport;
            // The run books loan repayments under it: a code that names no item books them nowhere.
            if (r.tag == u"[22]")
                r.check = SettingCheck::Item;
        }
    }
    b.code("[29]", u"[29]勞退提撥金", "2", 360, 3);
    b.code("[30]", u"[30]補償勞退金", "2", 363, 3);
    b.code("[31]", u"[31]勞退提撥金-自提", "2", 139, 6);
    b.code("[33]", u"[33]加班補病假", "2", 395, 3);
    b.code("[34]", u"[34]加班補事假", "2", 398, 3);

    // ---------------------------------------------------------------- advmark
    b.window("advmark");
    // opt copies the strings into the row, so one list serves all seven switches; their default
    // "0" is 不啟動.
    const std::initializer_list<const char16_t *> onOff = {u"不啟動", u"啟動"};
    b.page(1);
    b.opt("[01]", u"[01]教育訓練精靈", "7", 1, onOff, "0");
    b.page(2);
    b.opt("[01]", u"[01]獎懲考核精靈", "7", 2, onOff, "0");
    b.page(3);
    b.opt("[01]", u"[01]薪資郵件精靈", "7", 3, onOff, "0");
    b.text("[02]", u"[02]轉換伺服器名稱", "7", 4, 30);
    b.opt("[03]", u"[03]轉檔格式", "7", 34, {u"PDF"});
    SettingRow &files = b.text("[04]", u"[04]檔案存放位置", "7", 35, 30);
    files.note = QStringLiteral("(例：「C:\\TEMP\\」)");
    files.path = true;
    // From here the order on the window differs from the order in the string: 65 is [05], 66 [09],
    // 67..68 [07], 69 [06], 70 the switch of page 4, 71 [08] and 72..81 the password.
    b.opt("[05]", u"[05]檔案名稱格式", "7", 65, {u"薪資單號", u"薪資單號-員工名稱-薪資月份", u"薪資單號-員工代號-薪資月份"});
    b.opt("[06]", u"[06]津貼扣項檔案名稱格式", "7", 69, {u"薪資單號-員工名稱-薪資月份", u"薪資單號-員工代號-薪資月份"});
    b.number("[07]", u"[07]轉檔間隔秒數", "7", 67, 2, C::WholeNumber);
    b.opt("[08]", u"[08]檔案加密方式", "7", 71, {u"不加密", u"加密壓縮檔(需安裝壓縮程式)"})
        .note = QStringLiteral("壓縮程式須安裝,並將其執行檔複製到程式目錄");
    b.opt("[09]", u"[09]加密密碼", "7", 66, {u"依預設", u"依員工代號", u"員工身分證號", u"員工驗證碼"});
    // A secret kept by position. sealedValueOf has one fixed name for flag rows, so a second
    // secret of this kind would share it.
    b.add("[09]", u"預設密碼", "7", 72, 10, K::Secret);
    // The mail server of the run (runtime/smtp.h): TLS or STARTTLS, a plain
    // connection only to a relay on this machine; the password sealed.
    b.value("[10]", u"[10]郵件伺服器", "_xsmtpserver", 60).check = C::Host;
    SettingRow &port = b.value("[11]", u"[11]連接埠", "_xsmtpport", 5);
    port.check = C::Port;
    port.defaultValue = QStringLiteral("465");
    // Stores a word from values instead of an index, so choices and values must stay parallel. len
    // 8 just holds "STARTTLS"; the third caption is stored as "NONE".
    SettingRow &security = b.add("[12]", u"[12]加密連線", "_xsmtpsecurity", 0, 8, K::Options);
    security.choices = {QStringLiteral("TLS"), QStringLiteral("STARTTLS"), QStringLiteral("不加密(僅限本機轉寄)")};
    security.values = {QStringLiteral("TLS"), QStringLiteral("STARTTLS"), QStringLiteral("NONE")};
    b.value("[13]", u"[13]郵件帳號", "_xsmtpuser", 60).note = QStringLiteral("(寄件者的郵件地址)");
    b.value("[14]", u"[14]郵件密碼", "_xsmtppwd", 64, K::Secret);
    b.page(4);
    b.opt("[01]", u"[01]出勤匯入精靈", "7", 70, onOff, "0");
    b.page(5);
    b.opt("[01]", u"[01]加班補休精靈", "7", 82, onOff, "0");
    // The n separates this tag from the switch [01] on the same page. The third choice, 年月日, is
    // stored as "2".
    b.numbering("[01]n", u"[01]補休序號", "7", 83, "7", 84, "SEQNO", "ottseqno", {u"流水號", u"自行輸入", u"年月日"});
    b.page(6);
    b.opt("[01]", u"[01]補充保費精靈", "7", 85, onOff, "0");
    b.number("[02]", u"[02]補充保費最低費基  保險對象", "7", 86, 10);
    // The statutory rate, multiple of the insured amount and cap of a single payment.
    b.number("[02]", u"最高費基", "7", 96, 10, C::Number, "10000000");
    // The default reads as 2.11 percent; two leading zeros fill the three places before the point.
    b.mask("[03]", u"[03]補充保費費率", "7", 106, 6, "999.99", C::Number, "002.11").note = QStringLiteral("%");
    b.mask("[04]", u"[04]補充保費獎金超過投保月薪扣費倍數", "7", 112, 6, "999.99", C::Number, "004.00");
    b.opt("[05]", u"[05]員工補充保費扣費採計方式", "7", 118, {u"內扣", u"外扣"});
    b.opt("[06]", u"[06]投保單位雇主補充保費計算", "7", 119, {u"不含減項", u"含減項"});
    b.add("[07]", u"[07]獎金累計止日", "7", 120, 10, K::Date).check = C::Date;
    b.value("[08]", u"[08]網路繳款書(雇主)連結網址", "_xwebboss", 100, K::WebAddress);
    b.value("[09]", u"[09]網路繳款書(員工所得)連結網址", "_xwebemp", 100, K::WebAddress);
    b.value("[10]", u"[10]補充保費明細申報上傳連結網址", "_xwebtran", 100, K::WebAddress);
    b.code("[11]", u"[11]補充報費扣費科目代號", "7", 130, 6);
    b.text("[12]", u"[12]投保單位代號", "7", 136, 20);
    b.text("[13]", u"[13]繳款單位聯絡電話", "7", 156, 20);
    b.opt("[14]", u"[14]津貼扣項補充保費計算", "7", 180, {u"詢問", u"自動", u"手動"});
    b.number("[15]", u"[15]基本工資", "7", 184, 10, C::Number, "29500");   // floor of the part-timers' premium base
    b.numbering("[01]n", u"[01]補充保費單號", "7", 176, "7", 177, "SEQNO", "ciaseqno",
                {u"流水號", u"自行輸入", u"年月日", u"年月"});
    b.numbering("[02]n", u"[02]申報編號", "7", 178, "7", 179, "SEQNO", "vatseqno",
                {u"流水號", u"自行輸入", u"年月日", u"年月"});
    b.page(7);
    b.opt("[01]", u"[01]待辦精靈", "7", 181, onOff, "0");
    // Counts in CRSEQNO, while the other numberings use SEQNO.
    b.numbering("[01]n", u"[01]待辦單號", "7", 182, "7", 183, "CRSEQNO", "wkmsgno",
                {u"流水號", u"自行輸入", u"年月日", u"年月"});

    // --------------------------------------------------------------- settitle
    b.window("settitle");
    b.page(1);
    struct Title { const char *name; const char16_t *caption; int width; };
    static const Title titles[] = {
        {"_xtitle", u"公司名稱", 60},   {"_xaddress", u"公司地址", 70},   {"_xetitle", u"英文名稱", 60},
        {"_xeaddress1", u"英文地址", 70}, {"_xeaddress2", u"", 70},       {"_xtel", u"公司電話", 30},
        {"_xfax", u"傳真", 30},           {"_xmail", u"電子信箱", 70},     {"_xip", u"公司網址 ", 70},
    };
    // The tag is empty, so only store tells these rows apart; findRow with an empty tag gives
    // _xtitle.
    for (const Title &t : titles)
        b.value("", t.caption, t.name, t.width).trim = false;
    return b.rows;
}

} // namespace

// Name under which a row's secret is sealed. A row kept by name uses that name; for a flag row
// store is only the id of a string shared with other rows, so it gets a fixed name instead.
QString sealedValueOf(const SettingRow &row) { return row.isFlag() ? kArchivePasswordValue : row.store; }

const QList<SettingRow> &settingRows()
{
    // Built on the first call and const from then on; the list is never changed or moved, which
    // keeps the pointers given out by rowsOf and findRow valid while the program runs.
    static const QList<SettingRow> rows = buildRows();
    return rows;
}

QList<const SettingRow *> rowsOf(const QString &window)
{
    // Rows keep the order in which they were built. Case is ignored; an unknown window gives an
    // empty list.
    QList<const SettingRow *> out;
    for (const SettingRow &r : settingRows())
        if (r.window.compare(window, Qt::CaseInsensitive) == 0)
            out << &r;
    return out;
}

QStringList pageCaptions(const QString &window)
{
    // Entry p - 1 belongs to page p, so a page added in buildRows needs its caption here. Any name
    // not listed, settitle among them, gets the single title.
    const QString w = window.toLower();
    if (w == u"setmark")
        return {QStringLiteral("系統設定(一)"), QStringLiteral("系統設定(二)"), QStringLiteral("單號設定(一)"),
                QStringLiteral("考勤設定"), QStringLiteral("單尾設定"), QStringLiteral("單號設定(二)"),
                QStringLiteral("薪資條設定")};
    if (w == u"basemark")
        return {QStringLiteral("基    本    條    件"), QStringLiteral("科    目    設    定")};
    if (w == u"advmark")
        return {QStringLiteral("訓練精靈"), QStringLiteral("考核精靈"), QStringLiteral("薪資精靈"),
                QStringLiteral("匯入精靈"), QStringLiteral("加班補休"), QStringLiteral("補充保費"),
                QStringLiteral("待辦精靈")};
    return {QStringLiteral("公司抬頭設定")};
}

// Matches with case, unlike rowsOf, so names are given in lower case as built. Where tags repeat
// on a page, as with the two [27] rows, the first built wins; null when none fits.
const SettingRow *findRow(const QString &window, int page, const QString &tag)
{
    for (const SettingRow &r : settingRows())
        if (r.window == window && r.page == page && r.tag == tag)
            return &r;
    return nullptr;
}

} // namespace qevra::admin
