/*
 * Holds the column layouts that a check can compare with the application's views. Each table entry
 * pairs a view name with a text of blank-separated name:type tokens, and names() splits that text
 * into a list in the same order. Views with equal layouts point at one shared text, and a view
 * with further columns puts them in a second text that names() joins on. Changing a shared text
 * therefore changes the expectation for each view that points at it.
 */
#pragma once
// Expected columns of the views: name and declared type, in view order.
// C<n> text, N<w>.<d> number, D date, L logical, I integer, M memo, G picture.
// The item kind of SITEM is two bytes wide to hold a full-width sign, and the
// item code of a job-grade sheet is as wide as every other item code.

#include <string>
#include <vector>

// An aggregate of borrowed pointers: it copies no text, so whatever columns and more point to must
// outlive the entry. The literals and inline arrays below have static storage, which also lets the
// table be constexpr.
struct ExpectedColumns {
    const char *view;
    // A blank must follow each token, also at the end of a source line, because adjacent literals
    // are joined without one. In kSales a missing blank after add2:C60 would give the single wrong
    // token add2:C60email:C40.
    const char *columns;
    // Must not be null, since names() appends it to a std::string. The empty default lets entries
    // such as KIND_SV give two values only.
    const char *more = "";   // after those of a view it shares them with

    // Returns tokens that still carry their type, so KIND_SV gives kindno:C10 and kindname:C40.
    // Order is kept and duplicates are not removed: a column present in both texts comes out
    // twice.
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        std::string cur;
        // Tokens are stored only when a blank is met, so the added blank is what saves the last
        // one if the text does not end in a blank. The joined string is a temporary that the loop
        // keeps alive until it ends.
        for (const char c : std::string(columns) + more + ' ') {
            if (c != ' ') {
                cur += c;
            } else if (!cur.empty()) {
                // Reached only with a token in hand. When the text's own last blank is followed by
                // the added one, cur is already empty and no empty name is stored.
                out.push_back(cur);
                cur.clear();
            }
        }
        return out;
    }
};

// The columns several views share.
inline constexpr char kSales[] =
    "salesno:C10 salesname:C80 esalesname:C80 datadate:D gphoto:G startdate:D leftdate:D "
    "birthdate:D idno:C10 incardno:C10 sex:N1.0 marr:L people1:N4.0 people2:N4.0 fam:N4.0 "
    "edu:C10 schoolname:C40 spec1:C20 spec2:C20 spec3:C20 addmark:L add1:C60 add2:C60 "
    "email:C40 tel:C20 fax:C20 mobtel:C20 bbcall:C20 attention:C20 relatn:C10 tel_att:C20 "
    "areacode:C6 deptno:C10 eposin:C40 posin:C20 salarytype:N1.0 worktype:C1 salaryb:N9.0 "
    "laboinsu:N9.0 healinsu:N9.0 labordate:D outdate:D account:C20 accname:C20 bankno:C8 "
    "bankname:C20 allpre:L allbon:N9.0 taxtype:C10 tax:N9.0 taxrate:N6.2 ot:L otrate:N6.3 "
    "paytype:N1.0 kclock:L tduring:N6.0 tyear:N4.0 tmonth:N2.0 spday:N10.5 tallh:N5.2 "
    "wegt:N5.2 bloodtype:N1.0 atype:N1.0 adate:D akind:C10 bornl:C20 cur1:C40 cur2:C40 "
    "paspotno1:C20 paspotno2:C20 r1:C20 r2:C20 drvidbic:L drvidcar:L otherdrvid:C20 langche:L "
    "langtai:L langhawa:L langeng:L langjap:L langoth:C10 hobby1:C20 hobby2:C20 hobby3:C20 "
    "remark:M photopath:C30 wkbdate:D wkedate:D carrierno:C30 trantype:N1.0 npaytype:L "
    "npbdate:D npedate:D idmark:C1 jobno:C10 lastsdd:D workday:N10.5 ot1h:N7.2 ot2h:N7.2 "
    "ot3h:N7.2 ot4h:N7.2 latert:N4.0 earlyt:N4.0 sday:N10.5 eday:N10.5 dday:N10.5 hday:N10.5 "
    "fday:N10.5 spdayt:N10.5 maday:N10.5 pday:N10.5 dother1:N10.5 dother2:N10.5 other1:C10 "
    "other2:C10 enjchk:N1.0 enjwork:C40 kindno:C10 spdaydue:N10.5 retlabor:N9.0 oldmk:N1.0 "
    "retaccno:C20 oldtyear:N5.2 udfc1:C20 udfc2:C20 udfc3:C20 udfc4:C20 udfc5:C20 udfn1:N14.4 "
    "udfn2:N14.4 udfn3:N14.4 udfn4:N14.4 udfn5:N14.4 rbankno:C20 rbkname:C40 ud1day:N10.5 "
    "ud2day:N10.5 ud3day:N10.5 ud4day:N10.5 ud5day:N10.5 ud6day:N10.5 leftmark:I lbrenddate:D "
    "lhbdate:D lhedate:D password:C96 pttmark:I ahifree:I bonuspay:N14.4 pmonth:C10 "
    "bonusdate:D bonuspay0:N14.4 pmonth0:C10 bonusdate0:D empmark:I deptname:C20 "
    "deptleve:N2.0 charger:C20 wkhrs:N5.2 ";
// For DEPTORG_V and DEPTORG_SV. A width changed here does not reach DORGITEM_V, which spells out
// its own orgno:C10 and deptleve:N2.0.
inline constexpr char kDeptorg[] =
    "orgno:C10 orgname:C20 datadate:D deptleve:N2.0 ";
// For LICTYPE_SV and LICTYPE_V, which stand far apart in the table. line_no comes first although
// LICTYPE_V is keyed by licno alone.
inline constexpr char kLictype[] =
    "line_no:N5.1 licno:C10 licname:C40 licnote:C40 licrem:C40 ";
// INTVIEW_SV uses this as it stands and INTVIEW_V appends deptname, so deptname must stay out of
// here or INTVIEW_V would expect it twice. Like-named columns differ from kSales: salesname is C20
// against C80, schoolname C30 against C40.
inline constexpr char kIntview[] =
    "tradeno:C10 datadate:D intervdate:D salesname:C20 gphoto:G sex:N1.0 deptno:C10 posin:C20 "
    "idno:C10 add1:C60 add2:C60 tel:C20 fax:C20 mobtel:C20 bbcall:C20 email:C40 usetype:N1.0 "
    "usedate:D birthdate:D tallh:N5.2 wegt:N5.2 bloodtype:N1.0 marr:L bornl:C20 cur1:C40 "
    "cur2:C40 paspotno1:C20 paspotno2:C20 r1:C20 r2:C20 atype:N1.0 adate:D akind:C10 "
    "attention:C20 relatn:C10 tel_att:C20 drvidbic:L drvidcar:L otherdrvid:C20 langche:L "
    "langtai:L langhawa:L langeng:L langjap:L langoth:C10 spec1:C20 spec2:C20 spec3:C20 "
    "hobby1:C20 hobby2:C20 hobby3:C20 edu:C10 schoolname:C30 hpaytype:N1.0 hpay:N9.0 "
    "lpaytype:N1.0 lowpay:N9.0 workdate:D wkdur:C10 oask1:C60 oask2:C60 oask3:C60 remark:M "
    "photopath:C30 ";
// For CHECKER_V and CHECKER_SV. The column groups starting with n and w have chktotf, chktots and
// chktota, while those starting with s and a have addscore and misscore instead, so one group is
// no pattern for the next.
inline constexpr char kChecker[] =
    "tradeno:C10 salesno:C10 fman:C20 sman:C20 datadate:D yearno:C6 fdate:D sdate:D "
    "chkscore:N6.1 chkgrade:C10 nchktotf:N6.1 nchktots:N6.1 nchktota:N6.1 ntotamo:N6.1 "
    "nurate:N4.0 ndrate:N4.0 nscore:N6.1 wchktotf:N6.1 wchktots:N6.1 wchktota:N6.1 "
    "wtotamo:N6.1 wurate:N4.0 wdrate:N4.0 wscore:N6.1 saddscore:N4.0 smisscore:N4.0 "
    "stotamo:N6.1 surate:N4.0 sdrate:N4.0 sscore:N6.1 aaddscore:N4.0 amisscore:N4.0 "
    "atotamo:N6.1 aurate:N4.0 adrate:N4.0 ascore:N6.1 salesname:C20 ";
// For NCHK_V and WCHK_V. RCHK_V also has chktext, but before tradeno and without the three scores,
// so it needs a text of its own.
inline constexpr char kNchk[] =
    "line_no:N5.1 tradeno:C10 salesno:C10 datadate:D chktext:C50 fscore:N6.1 sscore:N6.1 "
    "ascore:N6.1 ";
// For SCHK_V and ACHK_V. Scores are whole numbers here, unlike the N6.1 scores of kNchk: 87.5 fits
// there but not in N4.0.
inline constexpr char kSchk[] =
    "line_no:N5.1 tradeno:C10 salesno:C10 datadate:D mp:C1 chkitemno:C10 bscore:N4.0 "
    "bqty:N4.0 bunit:C4 totscore:N4.0 rem:C50 ";
// For CHKITEM_V and CHKITEM_SV. chkitemno has the same C10 as in kSchk; widening one alone would
// leave the two unable to hold the same codes.
inline constexpr char kChkitem[] =
    "line_no:N5.1 chkitemno:C10 chkname:C30 ";
// For JOBGP_V and JOBGP_SV. JOBGITEM_V repeats jbgpno, caseno, bokdate and eokdate but mixes its
// own columns between them, which more cannot express because it only appends.
inline constexpr char kJobgp[] =
    "jbgpno:C10 datadate:D jbgpname:C60 caseno:C10 casename:C40 bokdate:D eokdate:D rem:M ";
// For BITEM_V and, much later in the table, BITEM_SV. bitemno is C4 here and in the SABWITEM and
// SABKITEM texts, not the C6 of sitemno.
inline constexpr char kBitem[] =
    "bitemno:C4 bitemname:C20 ";
// TRPLAN_SV uses this as it stands, so it is expected to carry trkdno without a name. TRPLAN_V
// appends trkdname, at the C20 it also has in kTrkd.
inline constexpr char kTrplan[] =
    "trplano:C10 planyear:C4 datadate:D planame:C30 planote:C40 trkdno:C10 trchage:N9.0 "
    "trplace:C20 plandate:D plantime:C15 planhrs:N7.2 focusman:C20 plantype:N1.0 plamemo:M "
    "rem1:M rem2:M clasrep:M planedate:D ";
// For TRCK_V and TRCK_SV. tradeno is C14 instead of the more common C10, and TRCKITEM_V repeats
// that width in its own text.
inline constexpr char kTrck[] =
    "tradeno:C14 datadate:D trplano:C10 planame:C30 deptno:C10 salesno:C10 salesname:C20 "
    "hrem:M rem:M ";
// For TRCKKIND_V and TRCKKIND_SV. kTrckcont has the same two columns with trciname between them,
// so neither text can be made from the other by appending.
inline constexpr char kTrckkind[] =
    "line_no:N5.1 trckname:C40 ";
// Three views share this: TRCKCONT_V, TRCKCONT_SV and TRCKCONT_CV, the last a second pick list by
// its suffix. An edit moves the expectation of all three.
inline constexpr char kTrckcont[] =
    "line_no:N5.1 trciname:C60 trckname:C40 ";
// For TRKD_SV in the middle of the table and TRKD_V near its end, where kAttendanceViews declares
// the latter among its reference data.
inline constexpr char kTrkd[] =
    "trkdno:C10 trkdname:C20 ";
// PAY_TV and PAY_TV1 use this unchanged, while PAY_V and PAY_SV append salesname:C80. Moving
// salesname in here would make the batch views expect it too and the other two expect it twice.
// deptname is inside, so all four expect it. The pnote columns stop at 15, against 20 in kWkditem.
inline constexpr char kPay[] =
    "tradeno:C10 tradedate:D pmonth:C8 lmonth1:C8 lmonth2:C8 lmonth3:C8 paytype:N1.0 "
    "salesno:C10 deptno:C10 deptname:C20 awkday:N10.5 bwkday:N10.5 cwkday:N10.5 dwkday:N10.5 "
    "ewkday:N10.5 fwkday:N10.5 dayoff:N10.5 ot1h:N7.2 ot2h:N7.2 ot3h:N7.2 ot4h:N7.2 "
    "latert:N4.0 earlyt:N4.0 sday:N10.5 eday:N10.5 dday:N10.5 hday:N10.5 fday:N10.5 "
    "spday:N10.5 maday:N10.5 pday:N10.5 dother1:N10.5 dother2:N10.5 amounta:N9.0 amountb:N9.0 "
    "amount:N9.0 tax:N9.0 tamount:N9.0 other1:C10 other2:C10 rem:M bpdate:D epdate:D bwdate:D "
    "ewdate:D pnote1:N14.4 pnote2:N14.4 pnote3:N14.4 pnote4:N14.4 pnote5:N14.4 pnote6:N14.4 "
    "pnote7:N14.4 pnote8:N14.4 pnote9:N14.4 pnote10:N14.4 pnote11:N14.4 pnote12:N14.4 "
    "pnote13:N14.4 pnote14:N14.4 pnote15:N14.4 ud1day:N10.5 ud2day:N10.5 ud3day:N10.5 "
    "ud4day:N10.5 ud5day:N10.5 ud6day:N10.5 taxamt:N9.0 taxyear:C4 paymark:I pdtname:C40 "
    "pdate:D pitname:C40 pmemo:M opendate:D pttmark:I bbonus:N14.4 nbonus:N14.4 tnbonus:N14.4 "
    "insuamo:N14.4 baddhifee:N14.4 addhifee:N14.4 benddate:D addfmt:C10 bassamo:N14.4 "
    "totbonus:N14.4 ";
// For PAYITEMA_V, PAYITEMA_TV and PAYITEMA_TV1. It has 22 columns to the 18 of kPayitemb: rem1,
// btradeqty, bsaleprice and bunit are extra, and amounta takes the place of amountb.
inline constexpr char kPayitema[] =
    "tradeno:C10 tradedate:D salesno:C10 sitemno:C6 tradeqty:N14.4 saleprice:N14.4 unit:C2 "
    "price:N9.0 amounta:N9.0 amount:N9.0 tax:N9.0 tamount:N9.0 remark:C40 rem:C20 rem1:C40 "
    "btradeqty:N14.4 bsaleprice:N14.4 bunit:C2 pmonth:C8 taxyear:C4 bonusmark:I bossadd:I ";
// For PAYITEMB_V, PAYITEMB_TV and PAYITEMB_TV1. remark stands before the amounts here but after
// tamount in kPayitema; order is part of the expectation, so the two must not be aligned for
// looks.
inline constexpr char kPayitemb[] =
    "tradeno:C10 tradedate:D salesno:C10 sitemno:C6 tradeqty:N14.4 saleprice:N14.4 unit:C2 "
    "price:N9.0 remark:C40 amountb:N9.0 amount:N9.0 tax:N9.0 tamount:N9.0 rem:C20 pmonth:C8 "
    "taxyear:C4 bonusmark:I bossadd:I ";
// For WKPAY_V and WKPAY_SV. remnote is C200 but rem1 to rem4 are C60, so a note of 100 characters
// fits the first and none of the others.
inline constexpr char kWkpay[] =
    "tradeno:C10 datadate:D givetype:N1.0 repno:C4 remnote:C200 taxyear:C4 rem1:C60 rem2:C60 "
    "rem3:C60 rem4:C60 ";
inline constexpr char kWkpitem[] =
    "tradeno:C10 datadate:D salesno:C10 sitemno:C6 payprice:N9.0 tax:N14.4 remark:C60 "
    "price2:N9.0 fmt:C4 caseno:C10 amount1:N14.4 amount2:N14.4 amount3:N14.4 amount4:N14.4 "
    "amount5:N14.4 amount6:N14.4 amount7:N14.4 amount8:N14.4 amount9:N14.4 amount10:N14.4 "
    "amount11:N14.4 amount12:N14.4 amount13:N14.4 taxyear:C4 addfmt:C10 addhifee:N14.4 "
    "bbonus:N14.4 nbonus:N14.4 tnbonus:N14.4 totbonus:N14.4 insuamo:N14.4 baddhifee:N14.4 "
    "benddate:D divnote:C20 bossmark:I trustmk:I diftax:N14.4 ydiftax:N14.4 basday:C8 ";
// For SABWITEM_V, and for SABWITEM_SV with salesname at C20, not the C80 that the pay views
// append. names() then gives eight tokens, seven from here and one from more.
inline constexpr char kSabwitem[] =
    "tradeno:C10 tradedate:D salesno:C10 bitemno:C4 bwprice:N9.0 bkprice:N9.0 remark:C40 ";
// For SABKITEM_V, and for SABKITEM_SV with salesname:C20. It is kSabwitem with bwno put in after
// tradedate and saleprice after bkprice, nine columns instead of seven.
inline constexpr char kSabkitem[] =
    "tradeno:C10 tradedate:D bwno:C10 salesno:C10 bitemno:C4 bwprice:N9.0 bkprice:N9.0 "
    "saleprice:N9.0 remark:C40 ";
// Four views depend on this: SITEM_V, SITEM_SV, SITEMA_SV and SITEMB_SV. STERM_SV has just sitemno
// and itemname and spells them out itself.
inline constexpr char kSitem[] =
    "sitemno:C6 itemtype:C2 itemname:C20 payprice:N9.0 ";
// For QTITEM_V and QTITEM_SV. saleprice is N14.4, against N9.0 in kSabkitem, and rem1 is C100,
// against C60 in kWkpay and a memo in kTrplan.
inline constexpr char kQtitem[] =
    "tradeno:C10 tradedate:D salesno:C10 qitemno:C10 tradeqty:N14.4 caseno:C10 remark:C60 "
    "saleprice:N14.4 tax:N14.4 fmt:C4 engeno:C10 wkgroup:C20 taxyear:C4 rem1:C100 rem2:C100 "
    "pkno:I goodno:C20 ";
// For WORKTYPE_V and WORKTYPE_SV. Despite the name there is no worktype column here; the code is
// qitemno, as wide as in kQtitem. Columns called worktype are in kSales, kWkditem and kWitem, at
// C1, C10 and C4.
inline constexpr char kWorktype[] =
    "qitemno:C10 qitemname:C60 unit:C6 unitprice:N14.4 pri_rule:C30 ";
// JOBS_V and JOBS_SV have just these three columns. JOBSITEM_V appends four, so names() returns
// seven for it, and a column added at the end here would turn up fourth in that view.
inline constexpr char kJobs[] =
    "tradeno:C10 sitemno:C6 kindno:C10 ";
// For PAYMV_V and PAYMV_SV. salesname is C20 while SALES_V has C80, and upd_mv_sales refills it
// from SALES, so of a name with 30 characters 20 are kept.
inline constexpr char kPaymv[] =
    "tradeno:C10 tradedate:D salesno:C10 salesname:C20 ostype:C6 optype:C6 osalaryb:N9.0 "
    "oinsu:N9.0 oheainsu:N9.0 opeo1:N4.0 opeo2:N4.0 nstype:N1.0 nptype:N1.0 nsalaryb:N9.0 "
    "ninsu:N9.0 nheainsu:N9.0 npeo1:N4.0 npeo2:N4.0 okindno:C10 nkindno:C10 ojobno:C10 "
    "njobno:C10 ooldmk:N1.0 oretlabor:N9.0 noldmk:N1.0 nretlabor:N9.0 imaxno:I tkindno:C20 "
    "atvdate:D docno:C20 odeptno:C10 ndeptno:C10 opos:C20 odtname:C20 ndtname:C20 npos:C20 "
    "rem:M ";
// For JOBGRADE_V and JOBGRADE_SV, the latter near the end of the table. Both rates are N10.4, a
// type shared with neither the N14.4 amounts nor the N10.5 day columns.
inline constexpr char kJobgrade[] =
    "jobno:C10 jobgrade:C20 jobgrate:N10.4 discrate:N10.4 dismark:I ";
// For WKDAY_V and WKDAY_SV. Many columns repeat one of kWkditem with a t in front and the same
// type, such as tot1h and ot1h at N7.2 or tpnote20 and pnote20 at N14.4. salesname is joined from
// SALES, and C20 is its narrowed width.
inline constexpr char kWkday[] =
    "tradeno:C10 datadate:D salesno:C10 deptno:C10 deptname:C20 twkday:N10.5 tdyoff:N10.5 "
    "tot1h:N7.2 tot2h:N7.2 tot3h:N7.2 tot4h:N7.2 tlatert:N4.0 tearlyt:N4.0 tsday:N10.5 "
    "teday:N10.5 tdday:N10.5 thday:N10.5 tfday:N10.5 tspday:N10.5 tmaday:N10.5 tpday:N10.5 "
    "tdother1:N10.5 tdother2:N10.5 tpnote1:N14.4 tpnote2:N14.4 tpnote3:N14.4 tpnote4:N14.4 "
    "tpnote5:N14.4 tpnote6:N14.4 tpnote7:N14.4 tpnote8:N14.4 tpnote9:N14.4 tpnote10:N14.4 "
    "tpnote11:N14.4 tpnote12:N14.4 tpnote13:N14.4 tpnote14:N14.4 tpnote15:N14.4 "
    "tpnote16:N14.4 tpnote17:N14.4 tpnote18:N14.4 tpnote19:N14.4 tpnote20:N14.4 tud1day:N10.5 "
    "tud2day:N10.5 tud3day:N10.5 tud4day:N10.5 tud5day:N10.5 tud6day:N10.5 salesname:C20 ";
// For WKDITEM_V and WKDITEM_TV. The second selects no ordinary row but is used for its layout, so
// it has to match in full. eday follows dother2 here, whereas teday follows tsday in kWkday.
inline constexpr char kWkditem[] =
    "tradeno:C10 datadate:D salesno:C10 tradedate:D workday:N10.5 dayoff:N10.5 worktype:C10 "
    "ot1h:N7.2 ot2h:N7.2 ot3h:N7.2 ot4h:N7.2 latert:N4.0 earlyt:N4.0 sday:N10.5 dday:N10.5 "
    "hday:N10.5 fday:N10.5 spday:N10.5 maday:N10.5 pday:N10.5 dother1:N10.5 dother2:N10.5 "
    "eday:N10.5 remark:C40 pnote1:N14.4 pnote2:N14.4 pnote3:N14.4 pnote4:N14.4 pnote5:N14.4 "
    "pnote6:N14.4 pnote7:N14.4 pnote8:N14.4 pnote9:N14.4 pnote10:N14.4 pnote11:N14.4 "
    "pnote12:N14.4 pnote13:N14.4 pnote14:N14.4 pnote15:N14.4 pnote16:N14.4 pnote17:N14.4 "
    "pnote18:N14.4 pnote19:N14.4 pnote20:N14.4 ud1day:N10.5 ud2day:N10.5 ud3day:N10.5 "
    "ud4day:N10.5 ud5day:N10.5 ud6day:N10.5 ";
// For WITEM_V and WITEM_SV. start and end are C6 but sttime and endtime C8, and letime2 stands
// well away from letime: the sequence follows the view, not likeness of names.
inline constexpr char kWitem[] =
    "workno:C10 worktype:C4 workname:C20 grade:N2.0 start:C6 end:C6 payrate:N6.3 whours:N7.2 "
    "sttime:C8 endtime:C8 addtime:C8 outtime:C8 chklate:N1.0 lateno:N2.0 chkin:N1.0 "
    "chkpre:N1.0 preoutno:N2.0 chkout:N1.0 dayout:N1.0 chkadd:N1.0 rem:M lasttime:C8 "
    "worktime:N5.2 lbtime:C8 letime:C8 eattime:N5.2 chkhold:N1.0 unchk:N1.0 untime:C8 "
    "unhour:N5.2 ovradchk:N1.0 ablate:N4.0 about:N4.0 letime2:C8 setchktime:I ovrreschk:I "
    "ivradchk:N1.0 ";
// For HOLIDAY_V and HOLIDAY_SV. hmonth is C6 here and in HOLITEM_V, whose lines are selected by
// the header's hmonth; equal widths keep that comparison exact.
inline constexpr char kHoliday[] =
    "hmonth:C6 monthday:N2.0 hwkday:N2.0 hold:N2.0 holdrem:C40 ";
// For OTTRAN_V and OTTRAN_SV. OTTWKDI_V and OTTWKPI_V select their lines by this tradeno and carry
// it at the same C10.
inline constexpr char kOttran[] =
    "tradeno:C10 datadate:D wkbdate:D wkedate:D bsalesno:C10 esalesno:C10 deptno:C10 imaxno:I "
    "imaxno1:I ";
// HLT_V, HLT_TV and HLT_TV1 use this unchanged; HLT_SV appends salesname:C20, as it alone of the
// four joins SALES. people2 comes before people1, the reverse of kSales.
inline constexpr char kHlt[] =
    "tradeno:C10 datadate:D salesno:C10 deptno:C10 pmonth:C8 hcomcost:N9.0 lcomcost:N9.0 "
    "healp:N9.0 labop:N9.0 oldmk:N1.0 retlabm:N9.0 retlabself:N9.0 laboinsu:N9.0 "
    "healinsu:N9.0 people2:N4.0 people1:N4.0 ";
// For HLTITEM_V, HLTITEM_TV and HLTITEM_TV1, which are all declared over the HLTITEM table without
// a join, so one text serves them.
inline constexpr char kHltitem[] =
    "tradeno:C10 line_no:N5.1 salesno:C10 pmonth:C8 famidno:C10 famp:C10 famname:C20 "
    "famcost:N9.0 hltnote:C60 ";
// For RISKIN_V and RISKIN_SV. The lines in RIITEM_V repeat tradeno but not datadate, unlike those
// in ROITEM_V.
inline constexpr char kRiskin[] =
    "tradeno:C10 ridno:C20 hidno:C20 idno:C10 datadate:D hcontrol:C20 ";
// For RISKOUT_V and RISKOUT_SV. The six columns and types equal those of kRiskin, but datadate is
// second instead of fifth, so exchanging the two texts would give a mismatch.
inline constexpr char kRiskout[] =
    "tradeno:C10 datadate:D ridno:C20 hidno:C20 idno:C10 hcontrol:C20 ";
// For TAXLT_V and TAXLT_SV. tyear is text here, C4, but N4.0 in kSales and N2.0 in TYM_V.
inline constexpr char kTaxlt[] =
    "tradeno:C10 tradedate:D gov:C10 fmt:C4 bossname:C20 bdate:D edate:D tyear:C4 taxyear:C4 "
    "deptno:C10 ";
// For TAXWK_V and TAXWK_SV. contact is C10 because both declarations narrow it to 10. idno is C8,
// against C10 in kSales.
inline constexpr char kTaxwk[] =
    "twkno:C10 idno:C8 twkname:C36 twkadd:C52 contact:C10 tel:C15 email:C30 mark1:L mark2:L "
    "mark3:L ";
// For CIADD_V and CIADD_SV. tradeno is C15, as in CIADDBI_V and CIADDSI_V, which select their
// lines by it. The samount, sbamo and spay groups each run 62, 63, 65, 66, 67, 68, without a 64.
inline constexpr char kCiadd[] =
    "tradeno:C15 datadate:D paymonth:C6 paymdate:D chgdate:D cpyno:C20 cpyname:C50 tel:C20 "
    "idno:C8 pmonth:C8 bpdate:D epdate:D samount62:N14.4 samount63:N14.4 samount65:N14.4 "
    "samount66:N14.4 samount67:N14.4 samount68:N14.4 sbamo62:N14.4 sbamo63:N14.4 "
    "sbamo65:N14.4 sbamo66:N14.4 sbamo67:N14.4 sbamo68:N14.4 spay62:N14.4 spay63:N14.4 "
    "spay65:N14.4 spay66:N14.4 spay67:N14.4 spay68:N14.4 taddhif:N14.4 paycode1:C40 "
    "paycode2:C40 paycode3:C40 imaxno:I imaxno2:I bpayamo:N14.4 binsuamo:N14.4 bdifamo:N14.4 "
    "sbonus:N14.4 stamo:N14.4 stdifamo:N14.4 pcode621:C40 pcode622:C40 pcode623:C40 "
    "pcode631:C40 pcode632:C40 pcode633:C40 pcode651:C40 pcode652:C40 pcode653:C40 "
    "pcode661:C40 pcode662:C40 pcode663:C40 pcode671:C40 pcode672:C40 pcode673:C40 "
    "pcode681:C40 pcode682:C40 pcode683:C10 ";

// One entry per view, under its upper-case name. From WKDAY_V to KIND_V the sequence equals that
// of kAttendanceViews, so insert a view at the same place in both. An entry may point at a shared
// text, spell out its own, or add a second text as JOBSITEM_V does.
inline constexpr ExpectedColumns kExpectedColumns[] = {
    {"SALES_V", kSales},
    {"SAITEM_V",
     "salesno:C10 datadate:D sitemno:C6 payprice:N9.0 fcno:L "},
    {"SACOM_V",
     "salesno:C10 datadate:D line_no:N4.0 befcom:C40 befstart:D befend:D befdept:C20 "
     "befposin:C20 befpay:N9.0 befrem:C40 "},
    {"SAFAM_V",
     "salesno:C10 datadate:D line_no:N4.0 famp:C10 famname:C20 famlive:C4 fambdate:D "
     "famposn:C10 famcom:C40 faminsu:N1.0 famidno:C10 insubdate:D insuedate:D famdis:N20.0 "},
    {"SATRAN_V",
     "salesno:C10 datadate:D line_no:N4.0 tkind:C20 tbegdate:D tenddate:D trem:C60 trplano:C10 "},
    {"SADOC_V",
     "salesno:C10 datadate:D line_no:N4.0 dockind:C20 docrem:C40 docpath:C60 "},
    {"DEPT_V",
     "deptno:C10 deptname:C20 deptleve:N2.0 charger:C20 remark:C30 wkhrs:N5.2 "},
    {"SALES_SV", kSales},
    {"ADDR_SV",
     "serno:C6 fatherno:C6 name:C16 areano:C5 type:C4 scoop:C100 "},
    {"DEPTORG_V", kDeptorg},
    {"DORGITEM_V",
     "orgno:C10 datadate:D line_no:N5.1 deptno:C10 remark:C30 deptname:C20 deptleve:N2.0 "},
    {"DEPTORG_SV", kDeptorg},
    {"LICITEM_V",
     "salesno:C10 line_no:N5.1 licno:C10 licsnno:C30 licdept:C50 licdate:D licpath:C60 "},
    {"LICTYPE_SV", kLictype},
    {"INTVIEW_V", kIntview, "deptname:C20 "},
    {"INTCOM_V",
     "tradeno:C10 datadate:D line_no:N4.0 befcom:C40 befstart:D befend:D befdept:C20 "
     "befposin:C20 befpay:N9.0 befrem:C40 "},
    {"INTFAM_V",
     "tradeno:C10 datadate:D line_no:N4.0 famp:C10 famname:C20 famlive:C4 fambdate:D "
     "famposn:C10 famcom:C40 "},
    {"INTRAN_V",
     "tradeno:C10 datadate:D line_no:N4.0 tkind:C20 tbegdate:D tenddate:D trem:C60 "},
    {"INTVIEW_SV", kIntview},
    {"SALESMV_SV",
     "tradeno:C10 tradedate:D salesno:C10 salesname:C80 odeptno:C10 odtname:C20 opos:C20 "
     "oepos:C40 owktype:C1 ojobno:C10 ndeptno:C10 ndtname:C20 npos:C20 nepos:C40 nwktype:C1 "
     "njobno:C10 tkindno:C20 atvdate:D docno:C20 okindno:C10 okindname:C40 nkindno:C10 rem:M "},
    {"SALEFT_SV",
     "tradeno:C10 tradedate:D salesname:C20 salesno:C10 remark1:M remark2:M leftype:N1.0 "
     "backdate:D "},
    {"SPAY_SV",
     "tradeno:C10 tkindno:C20 atvdate:D tradedate:D salesno:C10 pos:C20 sdocno:C40 resrem:M "
     "resultm:M remark:M deptno:C10 "},
    {"CHECKER_V", kChecker},
    {"NCHK_V", kNchk},
    {"WCHK_V", kNchk},
    {"SCHK_V", kSchk},
    {"ACHK_V", kSchk},
    {"RCHK_V",
     "line_no:N5.1 chktext:C50 tradeno:C10 salesno:C10 datadate:D "},
    {"CHECKER_SV", kChecker},
    {"CHKITEM_V", kChkitem},
    {"CHKITEM_SV", kChkitem},
    {"JOBGP_V", kJobgp},
    {"JOBGP_SV", kJobgp},
    {"JOBGITEM_V",
     "jbgpno:C10 caseno:C10 line_no:N5.1 salesno:C10 deptno:C10 mainjob:C60 jobnote:C60 "
     "bokdate:D eokdate:D "},
    {"BITEM_V", kBitem},
    {"SALBW_V",
     "tradeno:C10 tradedate:D tbwprice:N9.0 tbkprice:N9.0 remark:C40 "},
    {"RETLAB_V",
     "line_no:N5.1 teamno:C10 gitem:N4.0 paydown:N9.0 payup:N9.0 retlabor:N9.0 rem:C40 "},
    {"TRPLAN_V", kTrplan, "trkdname:C20 "},
    {"TRPLANS_V",
     "trplano:C10 plandate:D line_no:N5.1 salesno:C10 deptno:C10 posin:C20 ltmark:L outmark:L "
     "trgrade:C10 trem:C60 trem1:M planhrsi:N7.2 planedate:D "},
    {"TRPLAN_SV", kTrplan},
    {"TRCK_V", kTrck},
    {"TRCKITEM_V",
     "tradeno:C14 trplano:C10 deptno:C10 salesno:C10 line_no:N5.1 trckname:C40 trciname:C60 "
     "ckgrade:N4.0 trnote:M trrem:C40 "},
    {"TRCK_SV", kTrck},
    {"TRCKKIND_V", kTrckkind},
    {"TRCKKIND_SV", kTrckkind},
    {"TRCKCONT_V", kTrckcont},
    {"TRCKCONT_SV", kTrckcont},
    {"TRCKCONT_CV", kTrckcont},
    {"TRKD_SV", kTrkd},
    {"PAY_V", kPay, "salesname:C80 "},
    {"PAYITEMA_V", kPayitema},
    {"PAYITEMB_V", kPayitemb},
    {"PAY_SV", kPay, "salesname:C80 "},
    {"PAY_TV", kPay},
    {"PAYITEMA_TV", kPayitema},
    {"PAYITEMB_TV", kPayitemb},
    {"PAY_TV1", kPay},
    {"PAYITEMA_TV1", kPayitema},
    {"PAYITEMB_TV1", kPayitemb},
    {"WKPAY_V", kWkpay},
    {"WKPITEM_V", kWkpitem},
    {"WKPITEM_SV", kWkpitem, "salesname:C80 "},
    {"WKPAY_SV", kWkpay},
    {"WKPITEM_TV", kWkpitem},
    {"SABWITEM_V", kSabwitem},
    {"SABWITEM_SV", kSabwitem, "salesname:C20 "},
    {"BITEM_SV", kBitem},
    {"SALBK_V",
     "tradeno:C10 tradedate:D tamount:N9.0 remark:C40 givetype:N1.0 "},
    {"SABKITEM_V", kSabkitem},
    {"SABKITEM_SV", kSabkitem, "salesname:C20 "},
    {"SITEM_V", kSitem},
    {"SITEM_SV", kSitem},
    {"SITEMA_SV", kSitem},
    {"SITEMB_SV", kSitem},
    {"PAYEX_SV",
     "tradeno:C10 noa1:C6 noa2:C6 noa3:C6 noa4:C6 noa5:C6 noa6:C6 noa7:C6 noa8:C6 noa9:C6 "
     "noa10:C6 noa11:C6 noa12:C6 noa13:C6 noa14:C6 noa15:C6 noa16:C6 noa17:C6 noa18:C6 "
     "noa19:C6 noa20:C6 nob1:C6 nob2:C6 nob3:C6 nob4:C6 nob5:C6 nob6:C6 nob7:C6 nob8:C6 "
     "nob9:C6 nob10:C6 nob11:C6 nob12:C6 nob13:C6 nob14:C6 nob15:C6 nob16:C6 nob17:C6 nob18:C6 "
     "nob19:C6 nob20:C6 struname:C40 "},
    {"QTY_V",
     "tradeno:C10 tradedate:D givetype:N1.0 amount:N14.4 ttax:N14.4 tamount:N14.4 taxyear:C4 "},
    {"QTITEM_V", kQtitem},
    {"QTITEM_SV", kQtitem},
    {"WORKTYPE_V", kWorktype},
    {"WORKTYPE_SV", kWorktype},
    {"JOBS_V", kJobs},
    {"JOBS_SV", kJobs},
    {"JOBSITEM_V", kJobs, "line_no:N5.1 jobno:C10 amount:N14.4 remark:C60 "},
    {"PAYMV_V", kPaymv},
    {"PAYMVI_V",
     "tradeno:C10 line_no:N5.1 sitemno:C6 payprice:N9.0 newprice:N9.0 note1:C40 pkno:I "
     "salesno:C10 delmark:I "},
    {"PAYMV_SV", kPaymv},
    {"BANK_V",
     "bankno:C8 bankname:C20 cashday:N3.0 address:C50 tel:C20 "},
    {"JOBGRADE_V", kJobgrade},
    {"KIND_SV",
     "kindno:C10 kindname:C40 "},
    {"WKDAY_V", kWkday},
    {"WKDITEM_V", kWkditem},
    {"WKDAY_SV", kWkday},
    {"WITEM_V", kWitem},
    {"WITEM_SV", kWitem},
    {"HOLIDAY_V", kHoliday},
    {"HOLITEM_V",
     "hmonth:C6 line_no:N5.1 holdate:D holdnote:C40 holdrem:C40 "},
    {"HOLIDAY_SV", kHoliday},
    {"WKDITEM_TV", kWkditem},
    {"OTTRAN_V", kOttran},
    {"OTTWKDI_V",
     "tradeno:C10 datadate:D line_no:N5.1 salesno:C10 toth13:N7.2 toth4:N7.2 tsday:N10.5 "
     "teday:N10.5 csday:N10.5 ceday:N10.5 coth1:N7.2 coth2:N7.2 coth3:N7.2 coth4:N7.2 pkno:I "},
    {"OTTWKPI_V",
     "tradeno:C10 datadate:D line_no:N5.1 salesno:C10 sitemno:C6 payprice:N9.0 remnote:C60 "
     "wkpno:C10 pkno:I "},
    {"OTTRAN_SV", kOttran},
    {"TYM_V",
     "line_no:N4.0 ymno:C4 gettym:C10 spday:N10.5 remark:C40 tyear:N2.0 tmonth:N2.0 "},
    {"LABOR_V",
     "line_no:C4 gradeno:C4 laboinsu:N9.0 insuday:C10 laboprice:N9.0 comprice:N9.0 "
     "govprice:N9.0 datadate:D lrate:N6.2 sefrate:N6.2 bossrate:N6.2 govrate:N6.2 jbrate:N6.3 "
     "pyrate:N6.3 wrate:N6.3 "},
    {"HEALTH_V",
     "datadate:D hrate:N6.2 sefrate:N6.2 bossrate:N6.2 govrate:N6.2 line_no:C4 gradeno:C4 "
     "healinsu:N9.0 hcost:N5.0 hcost1:N5.0 hcost2:N5.0 hcost3:N5.0 hcost4:N5.0 hcost5:N5.0 "
     "comcost:N6.0 hfamrate:N6.2 govallow:N5.0 "},
    {"TAX_V",
     "line_no:C4 taxdown:N9.0 taxup:N9.0 tcost:N6.0 tcost1:N6.0 tcost2:N6.0 tcost3:N6.0 "
     "tcost4:N6.0 tcost5:N6.0 tcost6:N6.0 tcost7:N6.0 tcost8:N6.0 tcost9:N6.0 tcost10:N6.0 "
     "tcost11:N6.0 "},
    {"HLT_V", kHlt},
    {"HLT_SV", kHlt, "salesname:C20 "},
    {"HLTITEM_V", kHltitem},
    {"HLT_TV", kHlt},
    {"HLTITEM_TV", kHltitem},
    {"HLT_TV1", kHlt},
    {"HLTITEM_TV1", kHltitem},
    {"RISKIN_V", kRiskin},
    {"RIITEM_V",
     "tradeno:C10 line_no:N5.1 schk:N1.0 hchk:N1.0 salesno:C10 famname:C20 famp:C10 "
     "famidno:C10 fambdate:D rinwhy:C20 ridate:D insubdate:D famdisno:C10 ramount:N10.0 "},
    {"RISKIN_SV", kRiskin},
    {"RISKOUT_V", kRiskout},
    {"ROITEM_V",
     "tradeno:C10 datadate:D line_no:N5.1 schk:N1.0 hchk:N1.0 salesno:C10 famname:C20 "
     "famidno:C10 rowhy:C20 rmark:N1.0 omark:N1.0 rodate:D "},
    {"RISKOUT_SV", kRiskout},
    {"TAXLT_V", kTaxlt},
    {"TAXITEM_V",
     "tradeno:C10 tradedate:D salesno:C10 amounta:N9.0 tax:N9.0 trate:N5.2 tamount:N9.0 "
     "fmtmark:C1 taxidno:C12 retlabor:N9.0 "},
    {"TAXLT_SV", kTaxlt},
    {"TAXWK_V", kTaxwk},
    {"TAXWK_SV", kTaxwk},
    {"CIADD_V", kCiadd},
    {"CIADDBI_V",
     "tradeno:C15 datadate:D line_no:N5.1 salesno:C10 tamount:N14.4 insuamo:N14.4 "
     "tsubamo:N14.4 bpayamo:N14.4 binsuamo:N14.4 bdifamo:N14.4 pkno:I tamount2:N14.4 rem:C100 "},
    {"CIADDSI_V",
     "tradeno:C15 datadate:D line_no:N5.1 salesno:C10 addfmt:C10 insuamo:N14.4 amount:N14.4 "
     "paydate:D addhifee:N14.4 paymark:C5 sbonus:N14.4 stamo:N14.4 stdifamo:N14.4 bbonus:N14.4 "
     "nbonus:N14.4 tnbonus:N14.4 totbonus:N14.4 baddhifee:N14.4 benddate:D divnote:C20 "
     "bossmark:I payprice:N14.4 trustmk:I diftax:N14.4 ydiftax:N14.4 basday:C8 pkno:I "
     "datatype:C1 pubno:C30 "},
    {"CIADD_SV", kCiadd},
    {"STERM_SV",
     "sitemno:C6 itemname:C20 "},
    {"TRKD_V", kTrkd},
    {"JOBGRADE_SV", kJobgrade},
    {"SASIG_SV",
     "signo:C2 line_1:C250 "},
    {"LICTYPE_V", kLictype},
    {"KIND_V",
     "line_no:N5.1 kindno:C10 kindname:C40 "},
};
