/*
 * Lets a user find a pay record by its number, by employee and pay-date range, or from a list,
 * with the choice carried in the run's public variables. The query window takes its rows from
 * queryPayRecords, which joins PAY to SALES for the employee's name. Leaving its number box
 * publishes the record's employee and date and fills the other boxes from it. The windows refer to
 * one another by name (payfmt names seekpay and lookpay), so a name changed in a spec must change
 * in its registration too. registerPayPickers has to run before these names can be opened.
 */
#include "payroll/paypickers.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/datedquery.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/selectionwindow.h"
#include "ui/uitext.h"
#include "ui/modalrows.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace qevra::payroll {

std::optional<db::Cursor> queryPayRecords(db::Database &db, const QDate &from, const QDate &to, const QString &salesno)
{
    const auto pay = db.tableDef(u"PAY");
    const auto sales = db.tableDef(u"SALES");
    // When either table is unknown the result is nullopt and no statement is sent.
    if (!pay || !sales)
        return std::nullopt;
    QList<db::Column> columns;
    // The column descriptions follow the order of the SELECT list below, and columns[0], [1] and
    // [2] are used by position as number, date and employee. A field inserted here shifts both.
    for (const char *f : {"tradeno", "tradedate", "salesno"})
        columns << pay->fields[size_t(pay->indexOf(QString::fromLatin1(f)))];
    // salesname comes from SALES but stands between PAY's salesno and deptname, because the SELECT
    // list has it there.
    columns << sales->fields[size_t(sales->indexOf(u"salesname"))] << pay->fields[size_t(pay->indexOf(u"deptname"))]
            << pay->fields[size_t(pay->indexOf(u"tamount"))];
    QStringList where;
    QVariantList params;
    // The alias "a" must be the one PAY gets in the FROM part. The condition texts are collected
    // in `where` and their values in `params`, which are bound when the query runs.
    ui::datedConditions(db, QStringLiteral("a"), columns[1], columns[2], from, to, salesno.trimmed(), &where, &params);
    // The LEFT JOIN keeps a pay record whose employee is no longer in SALES; its name is then
    // null. Records of one pay date are ordered by number. No space stands between %3 and %4, so
    // the text of whereClause must bring its own. The five parts go in by a single arg() call, so
    // a percent sign inside one of them is not taken for a placeholder.
    const QString sql = QStringLiteral("SELECT a.tradeno, a.tradedate, a.salesno, b.salesname, a.deptname, a.tamount "
                                       "FROM %1 a LEFT JOIN %2 b ON %3%4 ORDER BY a.tradedate, %5")
                            .arg(db::Database::quote(pay->name), db::Database::quote(sales->name),
                                 db.sameCode(QStringLiteral("b.salesno"), QStringLiteral("a.salesno")), ui::whereClause(where),
                                 db.orderExpression(columns[0], QStringLiteral("a.tradeno")));
    return db.query(sql, params, columns);
}

namespace {

ui::DatedQuerySpec payfmtSpec()
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = QStringLiteral("stdforms");
    s.objectName = QStringLiteral("payfmt");
    s.title = QStringLiteral("發薪資料查詢視窗");
    s.form = ui::DatedQuerySpec::Form::Plain;
    s.parts = {Part::Number, Part::Employee, Part::Name, Part::Range};
    s.numberCaption = QStringLiteral("序        號");
    s.numberPicker = QStringLiteral("seekpay");
    s.numberTable = QStringLiteral("PAY");
    s.numberTag = QStringLiteral("payn");
    s.rangeCaption = QStringLiteral("查詢發薪日期範圍");
    s.nameEnabled = false;
    s.tellsUnknownNumber = true;
    s.reopensOnEntry = true;
    // The window's criteria reach the query through this callback; the number is not among them,
    // since numberLeft turns a number into an employee and a one-day range.
    s.rows = [](db::Database &db, const ui::DatedCriteria &c) { return queryPayRecords(db, c.from, c.to, c.salesno); };
    s.rowsAlias = QStringLiteral("paylist");
    s.lookWindow = QStringLiteral("lookpay");
    return s;
}

class PayfmtWindow : public ui::DatedQueryWindow {
public:
    PayfmtWindow() : DatedQueryWindow(payfmtSpec()) {}

    // Leaving the number box: the record's employee, name and pay date.
    void numberLeft() override
    {
        // The number is cut to 10 and trimmed for the lookup, while cTradeno gets it padded back
        // to 10: "A001" is published with six trailing blanks.
        const QString no = cp950::left(number->value(), 10).trimmed();
        run().setPublic(QStringLiteral("cTradeno"), cp950::padRight(no, 10));
        // Cleared before the lookup, so that an empty or unknown number does not leave the
        // employee of an earlier record behind.
        run().setPublic(QStringLiteral("cSalesno"), QString());
        run().setPublic(QStringLiteral("dDatadate"), QDate());
        // A number settles the record by itself, so the other criteria are open only while the
        // number box is empty.
        setCriteriaEnabled(no.isEmpty());
        if (no.isEmpty() || !session())
            return;
        const auto rec = session()->database().selectTable(u"PAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        // A failed read is treated like an unknown number: the employee box is emptied and the two
        // date boxes keep what they held.
        if (!rec || rec->rowCount() == 0) {
            employee->setValue(QString());
            return;
        }
        const QString salesno = rec->text(u"salesno").trimmed();
        const QVariant paid = rec->value(u"tradedate");
        run().setPublic(QStringLiteral("cSalesno"), salesno);
        run().setPublic(QStringLiteral("dTradedate"), paid);
        employee->setValue(salesno);
        // Both ends of the range get the pay date, so a record paid on 2024-01-05 is searched from
        // 2024-01-05 to 2024-01-05.
        fromBox->setValue(paid);
        toBox->setValue(paid);
    }
};

ui::SelectionSpec seekpaySpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekpay");
    s.captionZh = QStringLiteral("發薪資料查詢視窗");
    s.captionEn = QStringLiteral("Choose a pay record");
    s.view = QStringLiteral("PAY_SV");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                 {QStringLiteral("tradedate"), QStringLiteral("發薪日期")},
                 {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                 {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                 {QStringLiteral("deptname"), QStringLiteral("部    門")},
                 {QStringLiteral("tamount"), QStringLiteral("實發金額")}};
    s.width = 80;
    return s;
}

} // namespace

void registerPayPickers()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    ui::registerInCallerSession(QStringLiteral("payfmt"), [] { return new PayfmtWindow; });
    ui::registerPicker(seekpaySpec());
    // The six columns are those queryPayRecords selects, under the same field names; renaming one
    // there means renaming it here.
    ui::registerLookup({.name = QStringLiteral("lookpay"),
                        .title = QStringLiteral("發薪資料查詢視窗"),
                        .columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                                    {QStringLiteral("tradedate"), QStringLiteral("發薪日期")},
                                    {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                    {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                                    {QStringLiteral("deptname"), QStringLiteral("部     門")},
                                    {QStringLiteral("tamount"), QStringLiteral("實發金額")}},
                        .resultVariable = QStringLiteral("cTradeno"),
                        .windowSet = QStringLiteral("stdforms"),
                        .objectName = QStringLiteral("lookpay")});
    reg.registerWindow(QStringLiteral("lookpaybrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = ui::workCursorBrowse(r, QStringLiteral("lookpaybrs"), QStringLiteral("pay_v"),
                                       {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                                        {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                        {QStringLiteral("salesname"), QStringLiteral("姓    名")},
                                        {QStringLiteral("pmonth"), QStringLiteral("薪資月份")},
                                        {QStringLiteral("tradedate"), QStringLiteral("發薪日期")},
                                        {QStringLiteral("tax"), QStringLiteral("應繳稅額")},
                                        {QStringLiteral("tamount"), QStringLiteral("實發金額")}},
                                       {0, 1, 2, 3, 4}, QStringLiteral("發薪資料瀏覽"), QStringLiteral("cTradeno"));
        // One text for each index in {0, 1, 2, 3, 4} above, in the same order: index 3 is pmonth
        // and its text is 薪資月份. tax and tamount have no index and so no text.
        const QStringList choices{QStringLiteral("序號"), QStringLiteral("員工代號"), QStringLiteral("員工姓名"),
                                  QStringLiteral("薪資月份"), QStringLiteral("發薪日期")};
        w->setSortTexts(choices);
        return w;
    });
}

} // namespace qevra::payroll
