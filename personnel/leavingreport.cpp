/*
 * Lists the leaving records of a period, grouped by the employee's department. The window's
 * builder turns the chosen dates and type into a query, and workTablePlan takes the resulting rows
 * together with the variables for the layout rpsaleft. The layout's resources are initialised in
 * the window's constructor, before any run can need them.
 */
#include "personnel/leavingreport.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "personnel/changereports.h"
#include "personnel/codewindows.h"
#include "ui/windowregistry.h"

// Q_INIT_RESOURCE can't be used inside a namespace, so this function stands outside
// qevra::personnel. The constructor calls it.
static void initLeavingResources() { Q_INIT_RESOURCE(spayreports); }

namespace qevra::personnel {

std::optional<db::Cursor> leavingReportRows(db::Database &db, const QDate &from, const QDate &to, int type)
{
    // Dates become eight digits, year first, so that text order is date order: 5 March 2024 gives
    // "20240305". An invalid end date becomes "99999999", which lies after every such date and
    // leaves the period open.
    auto key = [](const QDate &d, bool upper) {
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : upper ? QStringLiteral("99999999") : QStringLiteral("");
    };
    // The department comes from subqueries instead of joins, so a leaving record is neither
    // dropped when its employee has no SALES row nor doubled when several match. MIN yields a
    // single value, and COALESCE turns no match into text instead of null.
    QString sql = QStringLiteral(
        "SELECT l.\"tradeno\", l.\"tradedate\", l.\"salesname\", l.\"salesno\", l.\"remark1\", l.\"leftype\", "
        "l.\"backdate\", CASE WHEN l.\"leftype\" = 2 THEN '留' ELSE '離' END AS \"remark2\", "
        "COALESCE((SELECT MIN(s.\"deptno\") FROM \"SALES\" s WHERE s.\"salesno\" = l.\"salesno\"), '') AS \"deptno\", "
        "COALESCE((SELECT MIN(d.\"deptname\") FROM \"DEPT\" d WHERE d.\"deptno\" = (SELECT MIN(s.\"deptno\") "
        "FROM \"SALES\" s WHERE s.\"salesno\" = l.\"salesno\")), '') AS \"deptname\" "
        "FROM \"SALEFT\" l WHERE l.\"tradedate\" >= ? AND l.\"tradedate\" <= ?");
    // Any type other than 1 and 2 adds no condition and lists all records.
    if (type == 1)
        sql += QStringLiteral(" AND l.\"leftype\" <> 2");
    else if (type == 2)
        sql += QStringLiteral(" AND l.\"leftype\" = 2");
    // The 9 is the position of deptno in the select list. A column added or removed before it
    // changes the sort unless this number is changed too.
    return db.query(sql + QStringLiteral(" ORDER BY 9, l.\"tradeno\""), {key(from, false), key(to, true)});
}

LeavingReportWindow::LeavingReportWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("psaleft"), QStringLiteral("期間員工離職調整查詢"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    initLeavingResources();
    using output::ReportInput;
    addInputs({ReportInput::dateRange(QStringLiteral("period"), QStringLiteral("查詢期間 從")),
               ReportInput::option(QStringLiteral("type"), QStringLiteral("資料型態"),
                                   {QStringLiteral("離職"), QStringLiteral("留職停薪"), QStringLiteral("全部")})});
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsaleft"); };
    setBuilder([this](const output::ReportSelection &s) {
        db::DataSession *data = session();
        // Without a session there is no database to read, so the plan carries only a message, in
        // Chinese and English.
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        // Clamped to the three choices: 0 becomes 1 and 7 becomes 3. The captions below follow the
        // same order as the option texts above.
        const int type = std::clamp(s.option(QStringLiteral("type")), 1, 3);
        const QString caption = type == 1 ? QStringLiteral("離職") : type == 2 ? QStringLiteral("留職停薪") : QStringLiteral("全部");
        const QDate from = s.date(QStringLiteral("period_from")), to = s.date(QStringLiteral("period_to"));
        QVariantHash values{{QStringLiteral("lcBdayno"), from}, {QStringLiteral("lcEdayno"), to},
                            {QStringLiteral("lcPtype"), caption}};
        return workTablePlan(leavingReportRows(data->database(), from, to, type), QStringLiteral("rpsaleft"), values);
    });
}

LeavingReportWindow::~LeavingReportWindow() = default;

void registerLeavingReport()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("psaleft"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new LeavingReportWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
        // The caller is handed over before the window is returned, so it is in place before the
        // registry gets the window.
        w->takeCaller(r.callerForm());   // saleft's data and rights
        return w;
    });
    ui::registerAdjust(siteReportAdjust(QStringLiteral("scr_psaleft"), QStringLiteral("psaleft"), QStringLiteral("rpsaleft")));
}

} // namespace qevra::personnel
