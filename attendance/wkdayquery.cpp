// The slip's query, result list, picker and browse, and the registration of
// the slip windows.
#include "attendance/wkdaywindow.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/datedquery.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/uitext.h"
#include "ui/modalrows.h"
#include "ui/windowregistry.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace qevra::attendance {

namespace {

// "%text%" for LIKE ... ESCAPE '!': the text's own %, _ and ! match literally.
QString containsPattern(const QString &text)
{
    // The "!" before a special character matches the ESCAPE clause in querySlips(). "50%" becomes
    // "%50!%%": the inner sign is text, the outer two are wildcards.
    QString out;
    for (QChar c : text) {
        if (c == u'%' || c == u'_' || c == u'!')
            out += u'!';
        out += c;
    }
    return u'%' + out + u'%';
}

} // namespace

// The slips of a query: entry dates within [from, to] (an empty end is
// open), the employee's number when given, else a part of the name.
std::optional<db::Cursor> querySlips(db::Database &db, const QDate &from, const QDate &to, const QString &salesno,
                                     const QString &name)
{
    // Both definitions are needed for the result's columns, so a missing one ends the query with
    // nullopt before any SQL is built.
    const auto wkday = db.tableDef(u"WKDAY");
    const auto sales = db.tableDef(u"SALES");
    if (!wkday || !sales)
        return std::nullopt;
    // The order of this list has to follow the SELECT below: tradeno, datadate, salesno,
    // salesname, deptname. The conditions also pick the date and the employee's number from it by
    // position, as columns[1] and columns[2].
    QList<db::Column> columns;
    for (const char *f : {"tradeno", "datadate", "salesno"})
        columns << wkday->fields[wkday->indexOf(QString::fromLatin1(f))];
    // A copy of the column, so the width set here does not reach the definition of SALES.
    db::Column salesname = sales->fields[sales->indexOf(u"salesname")];
    salesname.width = 20;
    columns << salesname << wkday->fields[wkday->indexOf(u"deptname")];
    QStringList where;
    QVariantList params;
    ui::datedConditions(db, QStringLiteral("a"), columns[1], columns[2], from, to, salesno, &where, &params);
    // The number outranks the name: with both given, the name is ignored. The pattern is appended
    // after the dated conditions' parameters, because the question marks are bound in the order
    // they stand in the SQL.
    if (salesno.trimmed().isEmpty() && !name.trimmed().isEmpty()) {
        where << QStringLiteral("b.salesname LIKE ? ESCAPE '!'");
        params << containsPattern(name.trimmed());
    }
    // The left join keeps slips whose employee has no row in SALES, with an empty name. A search
    // by name still drops them, since a NULL name matches no LIKE pattern.
    const QString sql = QStringLiteral("SELECT a.tradeno, a.datadate, a.salesno, b.salesname, a.deptname FROM %1 a "
                                       "LEFT JOIN %2 b ON %3%4 ORDER BY %5")
                            .arg(db::Database::quote(wkday->name), db::Database::quote(sales->name),
                                 db.sameCode(QStringLiteral("b.salesno"), QStringLiteral("a.salesno")), ui::whereClause(where),
                                 db.orderExpression(columns[0], QStringLiteral("a.tradeno")));
    return db.query(sql, params, columns);
}

namespace {

// The window names in this description must match those registered in registerWkdayWindows():
// seekwkday as the picker and lookwkday for the result list.
ui::DatedQuerySpec wkdayfmtSpec()
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = QStringLiteral("stdforms");
    s.title = QStringLiteral("員工出勤資料查詢視窗");
    s.form = ui::DatedQuerySpec::Form::Plain;
    s.parts = {Part::Number, Part::Range, Part::Employee, Part::Name};
    s.numberCaption = QStringLiteral("序        號");
    s.numberPicker = QStringLiteral("seekwkday");
    s.numberTable = QStringLiteral("WKDAY");
    s.numberTag = QStringLiteral("wkdayn");
    s.rangeCaption = QStringLiteral("查詢建檔日期範圍");
    s.rangeCaptionBeside = true;
    s.tellsUnknownNumber = true;
    s.reopensOnEntry = true;
    // Range, employee and name are passed on; the slip number is no part of this search, and
    // numberLeft() switches the other criteria off while one is entered.
    s.rows = [](db::Database &db, const ui::DatedCriteria &c) { return querySlips(db, c.from, c.to, c.salesno, c.name); };
    s.rowsAlias = QStringLiteral("wkdaylist");
    s.lookWindow = QStringLiteral("lookwkday");
    return s;
}

class WkdayfmtWindow : public ui::DatedQueryWindow {
public:
    WkdayfmtWindow() : DatedQueryWindow(wkdayfmtSpec()) {}

    // The slip's employee, name and entry date; an unknown slip clears them.
    void numberLeft() override
    {
        const QString no = number->value().trimmed();
        // Runs before the early return, so clearing the number makes the other criteria usable
        // again, with their values left as they were.
        setCriteriaEnabled(no.isEmpty());
        if (no.isEmpty() || !session())
            return;
        const auto slip = session()->database().selectTable(u"WKDAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        if (!slip || slip->rowCount() == 0) {
            employee->setValue(QString());
            nameBox->clear();
            fromBox->clear();
            toBox->clear();
            return;
        }
        employee->setValue(slip->text(u"salesno"));
        // Both ends take the slip's own date, so the range shown is that single day: a slip of 5
        // March gives 5 March to 5 March.
        fromBox->setValue(slip->value(u"datadate"));
        toBox->setValue(slip->value(u"datadate"));
    }
};

ui::SelectionSpec seekwkdaySpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekwkday");
    s.captionZh = QStringLiteral("員工出勤資料查詢視窗");
    s.captionEn = QStringLiteral("Choose a slip");
    // The picker reads a view of its own, not the wkday_v that the slip window edits.
    s.view = QStringLiteral("WKDAY_SV");
    s.columns = {{QStringLiteral("tradeno"), QStringLiteral("序        號")},
                 {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                 {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                 {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                 {QStringLiteral("deptname"), QStringLiteral("部    門")}};
    s.width = 70;
    return s;
}

} // namespace

// These names are referred to as plain text elsewhere: wkdaySpec() names seekwkday and wkdayfmt,
// wkdayfmtSpec() names lookwkday, and browseSlips() opens lookwkdbrs. A renamed window has to be
// renamed there too.
void registerWkdayWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("wkday"), [](const ui::OpenRequest &) { return new WkdayWindow; });
    // Opened in the caller's session, unlike wkday above, which is registered as a plain window.
    ui::registerInCallerSession(QStringLiteral("wkdayfmt"), [] { return new WkdayfmtWindow; });
    ui::registerPicker(seekwkdaySpec());
    // The chosen slip number comes back in cTradeno, the same variable WkdayWindow::query() passes
    // to askKey().
    ui::registerLookup({.name = QStringLiteral("lookwkday"),
                        .title = QStringLiteral("員工出勤資料查詢視窗"),
                        .columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                                    {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                                    {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                    {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                                    {QStringLiteral("deptname"), QStringLiteral("部     門")}},
                        .resultVariable = QStringLiteral("cTradeno"),
                        .windowSet = QStringLiteral("stdforms")});
    // Works on the rows browseSlips() opens from WKDAY_V and returns the key in cTradeno as well.
    reg.registerWindow(QStringLiteral("lookwkdbrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = ui::workCursorBrowse(r, QStringLiteral("lookwkdbrs"), QStringLiteral("wkday_v"),
                                       {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                                        {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                                        {QStringLiteral("deptno"), QStringLiteral("部門")},
                                        {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                        {QStringLiteral("salesname"), QStringLiteral("姓名")}},
                                       {0, 1, 2, 3, 4}, QStringLiteral("員工出勤資料瀏覽"), QStringLiteral("cTradeno"));
        // The sort list, which the clerk may also type into.
        const QStringList choices{QStringLiteral("序號"), QStringLiteral("建檔日期"), QStringLiteral("部門"),
                                  QStringLiteral("員工代號"), QStringLiteral("姓名")};
        // The texts stand in the same order as the five columns above, so a new or moved column
        // needs its text at the same place.
        w->setSortTexts(choices, true);
        return w;
    });
}

} // namespace qevra::attendance
