/*
 * Carries out the transfer and roster commands of the salary and allowance windows. Each command
 * first checks the form, then reads the rows, and stops with a message at the first failure. A
 * transfer picks a writer from the bank table and writes the file, while a roster packs the rows
 * and named values into report runs. The salary transfer passes rows to the writer as they are
 * read; the other paths get their row source first. An empty message from the checks means go on,
 * and later code relies on what they have ruled out.
 */
#include "bank/transferpress.h"

#include "admin/footers.h"
#include "database/database.h"

#include <algorithm>

namespace qevra::bank {

namespace {

bool isOneOf(const QString &code, std::initializer_list<const char *> codes)
{
    for (const char *c : codes)
        if (code == QLatin1String(c))
            return true;
    return false;
}
// Gives exactly width characters: shorter text is padded with blanks on the right and longer text
// is cut, so "12" at width 4 becomes "12" and two blanks, and "0012345" becomes "0012".
QString fit(const QString &s, int width) { return s.leftJustified(width, QLatin1Char(' '), true); }

const QString kNoBank = QStringLiteral("s金融單位不在清單中,無法轉存");
const QString kNoData = QStringLiteral("S無此資料");

// The branch as the writer takes it: 7 characters for the post office (and
// for 050 and 806 in the salary file), 4 for every other bank.
QString writerBranch(const QString &code, const QString &branch, bool salary)
{
    // 050 and 806 need no case outside the salary file, because the bank table gives them no
    // allowance writer.
    const bool seven = code == u"!!!" || (salary && (code == u"050" || code == u"806"));
    return fit(branch, seven ? 7 : 4);
}

TransferContext contextOf(const TransferForm &f, const TransferSettings &s, bool salary)
{
    TransferContext c;
    const QString code = bankCode(f.bank);
    c.fileName = f.fileName.trimmed();
    c.date = f.date;
    c.bank = code;
    c.branch = writerBranch(code, f.branch, salary);
    c.customer = f.customer.trimmed();
    // For 008 a typed customer number takes the place of the company number, so it also satisfies
    // the writer's test for an unset number.
    c.companyId = code == u"008" && !c.customer.isEmpty() ? c.customer : s.comid;
    c.taxNo = s.btaxno;
    c.outAccount = fit(f.outAccount, 20);
    c.giroAccount = fit(f.giroAccount, 8);
    c.cardNo = fit(f.cardNo, 3);
    // Left empty unless the salary window writes 006 with its option ticked, which is the case
    // that selects bank12.
    if (salary && code == u"006" && f.option)
        c.ediNo = fit(f.ediNo, 12);
    c.handlingFee = f.handlingFee;
    c.postageFee = f.postageFee;
    c.title = s.title;
    c.englishTitle = s.englishTitle;
    return c;
}

QString outcomeMessage(const TransferOutcome &r)
{
    // Success is worded here because message() returns an empty reason for it; the remaining cases
    // use the Chinese text of the outcome.
    if (r.noData)
        return kNoData;
    if (r.ok())
        return QStringLiteral("S存檔完成");
    return r.message().chinese;
}

// The file of the rows by the bank's writer; no writer: the bank is told unknown.
PressResult pressed(const std::optional<Writer> &w, const TransferContext &context, const output::RowSource &rows)
{
    PressResult r;
    // An empty writer means the window does not offer the bank. Dereferencing it below would be
    // undefined, so this has to come first.
    if (!w) {
        r.message = kNoBank;
        return r;
    }
    r.outcome = writeTransferFile(*w, context, transferRows(rows));
    r.written = r.outcome.ok();
    r.message = outcomeMessage(r.outcome);
    return r;
}

// The named values every roster layout may read.
QVariantHash rosterValues(db::Database &db, const TransferForm &f, const TransferSettings &s)
{
    const QString code = bankCode(f.bank);
    // Report layouts look these values up by name, so the keys must stay as they are. Texts passed
    // through fit() have a fixed width. The branch takes 7 characters for the post office alone,
    // unlike the salary file, where 050 and 806 take 7 as well.
    QVariantHash v{
        {QStringLiteral("lcMonth"), f.month},           {QStringLiteral("ldDate"), f.date},
        {QStringLiteral("ldDatadate"), f.date},         {QStringLiteral("lcBsalesno"), fit(f.salesFrom, 10)},
        {QStringLiteral("lcEsalesno"), fit(f.salesTo, 10)}, {QStringLiteral("lcBdeptno"), fit(f.deptFrom, 10)},
        {QStringLiteral("lcEdeptno"), fit(f.deptTo, 10)}, {QStringLiteral("lnPtype"), f.payType},
        {QStringLiteral("lcBank"), code},                {QStringLiteral("lcBankno"), fit(f.bankno, 8)},
        {QStringLiteral("lcBkno"), fit(f.branch, code == u"!!!" ? 7 : 4)},
        {QStringLiteral("lcFname"), f.fileName.trimmed()}, {QStringLiteral("lcCtmno"), f.customer.trimmed()},
        {QStringLiteral("lcAccount"), fit(f.giroAccount, 8)}, {QStringLiteral("lcMno"), fit(f.mno, 4)},
        {QStringLiteral("lcCardno"), fit(f.cardNo, 3)},
        {QStringLiteral("cIdno"), code == u"008" && !f.customer.trimmed().isEmpty() ? f.customer.trimmed() : s.comid},
        {QStringLiteral("cDeptname"), QString()},        {QStringLiteral("cQtydec"), s.qtydec},
        {QStringLiteral("cPridec"), s.pridec},           {QStringLiteral("cAmodec"), s.amodec},
        {QStringLiteral("cDaydec"), s.daydec},           {QStringLiteral("nTotpage"), -1},
        {QStringLiteral("ldBdate"), f.dateFrom},         {QStringLiteral("ldEdate"), f.dateTo},
        {QStringLiteral("lcRemark"), fit(f.remark, 60)}, {QStringLiteral("lcTradeno"), f.tradeno.trimmed()},
    };
    // Without the footer setting nothing is read from the database and the loop below has nothing
    // to add. Footer values go in last, so one with the same key replaces the value above.
    const admin::FooterLines footer = s.footer ? admin::readFooter(db, u"1", s.footerCode) : admin::FooterLines{};
    const QVariantHash lines = footer.values();
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        v.insert(it.key(), it.value());
    return v;
}

SalarySelection salaryOf(const TransferForm &f)
{
    SalarySelection s;
    s.month = f.month;
    s.payType = f.payType;
    s.salesFrom = f.salesFrom;
    s.salesTo = f.salesTo;
    s.deptFrom = f.deptFrom;
    s.deptTo = f.deptTo;
    s.bankno = f.bankno;
    return s;
}

AllowanceSelection allowanceOf(const TransferForm &f, const TransferSettings &s)
{
    AllowanceSelection a;
    a.tradeno = f.tradeno;
    a.dateFrom = f.dateFrom;
    a.dateTo = f.dateTo;
    a.salesFrom = f.salesFrom;
    a.salesTo = f.salesTo;
    a.deptFrom = f.deptFrom;
    a.deptTo = f.deptTo;
    a.remark = f.remark;
    a.bankno = f.bankno;
    a.mergePremium = f.mergePremium;
    // toInt() gives 0 for blank or non-numeric text, and the clamp keeps the rest within 0 to 4:
    // "2" stays 2, "6" becomes 4 and "-1" becomes 0.
    a.amountDecimals = std::clamp(s.amodec.toInt(), 0, 4);
    return a;
}

const QString kWithSalary = QStringLiteral("S此津貼/扣項為合併薪資發放,已隨薪資發給,不可再轉帳");

} // namespace

// Trims before cutting, so leading blanks do not shift the code: " 008華南銀行" gives "008". A blank
// entry gives an empty code, which the form checks report separately from an unknown bank.
QString bankCode(const QString &listText) { return listText.trimmed().left(3); }

// Returns the first failing rule's message, or an empty string when the form may be used. The
// transfer flag adds the customer number rule for 012 and widens the branch for 050 and 806; the
// roster needs neither.
QString checkSalaryForm(const TransferForm &f, bool transfer)
{
    const QString code = bankCode(f.bank);
    if (transfer && code == u"012" && f.customer.trimmed().isEmpty())
        return QStringLiteral("s請輸入客戶/企業編號(7碼)");
    if (f.month.trimmed().isEmpty())
        return QStringLiteral("s請輸入薪資月份,否則無法轉存");
    if (code.isEmpty())
        return QStringLiteral("s請輸入金融單位,否則無法轉存");
    // Callers dereference findBank() without a test of their own once this check has passed, so it
    // must not be dropped.
    if (!findBank(code))
        return kNoBank;
    // Tests the part of the branch that will be kept. With width 4, a branch typed after four
    // leading blanks is cut to blanks and refused, though the text as typed is not empty. The
    // listed banks may leave it blank.
    const int width = code == u"!!!" || (transfer && (code == u"050" || code == u"806")) ? 7 : 4;
    if (fit(f.branch, width).trimmed().isEmpty() && !isOneOf(code, {"011", "014", "007", "012", "806"}))
        return QStringLiteral("s請輸入支庫/分行代號,否則無法轉存");
    return {};
}

QString checkAllowanceForm(const TransferForm &f, bool transfer)
{
    const QString code = bankCode(f.bank);
    if (transfer && code == u"012" && f.customer.trimmed().isEmpty())
        return QStringLiteral("s請輸入客戶/企業編號(7碼)");
    // The allowance window selects by a date range, so both ends must be valid dates here, where
    // the salary form asks for a month.
    if (!f.dateFrom.isValid() || !f.dateTo.isValid())
        return QStringLiteral("s請輸入建檔日期,否則無法轉存");
    if (code.isEmpty())
        return QStringLiteral("s請輸入金融單位,否則無法轉存");
    const BankEntry *e = findBank(code);
    // A known bank without an allowance writer gets the same answer as an unknown one. That covers
    // 017, 050 and 806, so 806 needs no place in the list of blank branches below.
    if (!e || !e->allowance)
        return kNoBank;
    if (fit(f.branch, code == u"!!!" ? 7 : 4).trimmed().isEmpty() && !isOneOf(code, {"011", "014", "007", "012"}))
        return QStringLiteral("s請輸入支庫/分行代號,否則無法轉存");
    return {};
}

namespace {

// The form checked and the salary roster's rows counted; null with the message why not.
std::shared_ptr<const output::RowSource> salaryRosterRows(db::Database &db, const TransferForm &f, QString *message)
{
    *message = checkSalaryForm(f, false);
    // The message doubles as the success flag: empty means go on, and the callers test just the
    // returned pointer.
    if (!message->isEmpty())
        return nullptr;
    QString error;
    // Null means the read failed and error says why; a source with zero rows was read well but has
    // nothing to show. The two get different messages.
    auto rows = salaryRows(db, salaryOf(f), &error);
    if (!rows)
        *message = QStringLiteral("W資料無法讀取:") + error;
    else if (rows->rowCount() == 0)
        *message = kNoData;
    return message->isEmpty() ? rows : nullptr;
}

// The same for the allowance rows; a document paid with the salary is refused.
std::optional<output::RowList> allowanceRows(db::Database &db, const TransferForm &f, const TransferSettings &s,
                                             bool transfer, QString *message)
{
    *message = checkAllowanceForm(f, transfer);
    if (!message->isEmpty())
        return std::nullopt;
    QString error;
    auto rows = allowanceSelection(db, allowanceOf(f, s), &error);
    // The order matters: the selection can be looked into only after the null test, and a document
    // paid with the salary is named as such even when it has no rows.
    if (!rows)
        *message = QStringLiteral("W資料無法讀取:") + error;
    else if (rows->paidWithSalary)
        *message = kWithSalary;
    else if (rows->rows.rowCount() == 0)
        *message = kNoData;
    // The rows are moved out of the selection, so it must not be used after this.
    return message->isEmpty() ? std::optional<output::RowList>(std::move(rows->rows)) : std::nullopt;
}

} // namespace

PressResult salaryTransfer(db::Database &db, const TransferForm &f, const TransferSettings &s)
{
    PressResult r;
    r.message = checkSalaryForm(f, true);
    if (!r.message.isEmpty())
        return r;
    const BankEntry &e = *findBank(bankCode(f.bank));
    // Each bank has its own tick box on the form: CCB reads ccbOld, 007 reads remittance and the
    // rest read option. For 007 with remittance set, the table then gives bank71.
    const bool option = e.code == u"CCB" ? f.ccbOld : e.code == u"007" ? f.remittance : f.option;
    const auto w = writerFor(e, TransferWindow::Salary, option);
    if (!w) {
        r.message = kNoBank;
        return r;
    }
    // Each row written as it is read; the file is put in place only when all passed.
    TransferFileWriter file(*w, contextOf(f, s, true));
    QString error;
    // Rows reach the writer during the read, so a failure halfway may leave some of them in the
    // part file. The read error is looked at before the row count, or a failed read could pass for
    // an empty selection.
    if (!eachSalaryRow(db, salaryOf(f), [&file](const TransferRow &row) { file.add(row); }, &error))
        r.message = QStringLiteral("W資料無法讀取:") + error;
    else if (file.rows() == 0)
        r.message = kNoData;
    // Returns without calling finish(), so the writer's destructor drops the part file and an
    // earlier transfer file stays as it was.
    if (!r.message.isEmpty())
        return r;
    r.outcome = file.finish();
    r.written = r.outcome.ok();
    r.message = outcomeMessage(r.outcome);
    return r;
}

PressResult allowanceTransfer(db::Database &db, const TransferForm &f, const TransferSettings &s)
{
    PressResult r;
    // Passes true, so the form is checked by the transfer rules, with the customer number required
    // for 012.
    const auto rows = allowanceRows(db, f, s, true, &r.message);
    if (!rows)
        return r;
    // The bank table has no allowance option for 007, so bank71 is named here directly; the other
    // banks go through writerFor() with the option off.
    const BankEntry &e = *findBank(bankCode(f.bank));
    // 007 with "匯款格式": the remittance form, from the employees' remittance bank.
    return pressed(e.code == u"007" && f.remittance ? std::optional<Writer>(Writer::bank71)
                                                    : writerFor(e, TransferWindow::Allowance, false),
                   contextOf(f, s, false), *rows);
}

QList<output::ReportRun> rosterRuns(std::shared_ptr<const output::RowSource> rows, bool postOffice, bool remittance,
                                    bool hyphen, const QString &branch, int pageLines, QVariantHash values)
{
    QList<output::ReportRun> runs;
    // Banks other than the post office get a single run, whose layout depends on the remittance
    // flag. The post office ignores that flag.
    if (!postOffice) {
        output::ReportRun run;
        run.layout = remittance ? QStringLiteral("rptotbk1") : QStringLiteral("rptotbk");
        run.source = std::move(rows);
        run.values = values;
        runs << run;
        return runs;
    }
    PostOfficeRoster p = postOfficeRoster(std::move(rows), hyphen, branch, pageLines);
    // These totals and the branch come from the roster just built, and lcBkno replaces the value
    // set by the caller. They must go in before the loop, because each run takes its own copy of
    // the values.
    values.insert(QStringLiteral("nTotqty"), QVariant::fromValue(Decimal(p.nTotqty)));
    values.insert(QStringLiteral("nTamount"), QVariant::fromValue(p.nTamount));
    values.insert(QStringLiteral("lcBkno"), p.lcBkno);
    // Both post-office layouts print from the same shared row source with the same values, so the
    // rows are prepared once.
    for (const char *layout : {"rptotbkp", "rptotbkt"}) {
        output::ReportRun run;
        run.layout = QString::fromLatin1(layout);
        run.source = p.rows;
        run.values = values;
        runs << run;
    }
    return runs;
}

RosterResult salaryRoster(db::Database &db, const TransferForm &f, const TransferSettings &s)
{
    RosterResult r;
    auto rows = salaryRosterRows(db, f, &r.message);
    if (!rows)
        return r;
    const QString code = bankCode(f.bank);
    // The source is handed over by move, so rows must not be used after this call.
    r.runs = rosterRuns(std::move(rows), code == u"!!!", f.remittance, s.hyphen, f.branch, f.pageLines,
                        rosterValues(db, f, s));
    return r;
}

RosterResult allowanceRoster(db::Database &db, const TransferForm &f, const TransferSettings &s)
{
    RosterResult r;
    auto rows = allowanceRows(db, f, s, false, &r.message);
    if (!rows)
        return r;
    QVariantHash values = rosterValues(db, f, s);
    // Replaces the month taken over from the form with an empty one, since allowances are chosen
    // by date range.
    values.insert(QStringLiteral("lcMonth"), QString());
    const QString code = bankCode(f.bank);
    // The list was returned by value, so it is moved into shared ownership here, and the runs can
    // keep it after this function returns.
    r.runs = rosterRuns(std::make_shared<output::RowList>(std::move(*rows)), code == u"!!!", f.remittance, s.hyphen,
                        f.branch, f.pageLines, values);
    return r;
}

} // namespace qevra::bank
