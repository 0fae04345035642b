/*
 * Selects SPAY rows for two printed reports and registers the windows that ask for the selection.
 * The window's constructor sets up the inputs, the layout and a builder. When the builder runs, it
 * reads the inputs into a selection struct, lets one of the two row functions query the database
 * and hands the resulting cursor to workTablePlan. The row functions need only a database and a
 * selection, so they can be called without a window. Without a session the builder ends early with
 * a plan that carries just a message.
 */
#include "personnel/spayreports.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "personnel/changereports.h"
#include "personnel/codewindows.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/windowregistry.h"

// The built-in layouts rpspay and rpdayspay.
static void initSpayResources() { Q_INIT_RESOURCE(spayreports); }

namespace qevra::personnel {

namespace {
// The column name is pasted into the SQL, so it must be a literal from the code, while the
// searched text stays a bound argument. A position function takes the place of LIKE, so a typed
// 50% looks for exactly those three characters. The calling query must name its table p.
QString contains(const db::Database &db, const char *column)
{
    return db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(p.\"%1\", ?) > 0").arg(QLatin1String(column))
                                                 : QStringLiteral("instr(p.\"%1\", ?) > 0").arg(QLatin1String(column));
}
} // namespace

std::optional<db::Cursor> spayNoticeRows(db::Database &db, const SpayNoticeSelection &s)
{
    QString sql = QStringLiteral("SELECT * FROM \"SPAY\" p");
    QVariantList args;
    // A number makes the other two values irrelevant: they are not even read. With all three blank
    // no WHERE is added and the whole table comes back.
    if (!s.tradeno.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE p.\"tradeno\" = ?");
        args << s.tradeno.trimmed();
    } else {
        QStringList where;
        if (!s.tkindno.trimmed().isEmpty()) {
            where << QStringLiteral("p.\"tkindno\" = ?");
            args << cp950::trimRight(s.tkindno);
        }
        if (!s.sdocno.trimmed().isEmpty()) {
            where << QStringLiteral("p.\"sdocno\" = ?");
            args << cp950::trimRight(s.sdocno);
        }
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    }
    return db.query(sql + QStringLiteral(" ORDER BY p.\"tradedate\", p.\"tradeno\""), args);
}

std::optional<db::Cursor> spayPeriodRows(db::Database &db, const SpayPeriodSelection &s)
{
    // The subquery yields one name per record even when SALES holds the employee number twice, and
    // COALESCE keeps the name from being NULL when no employee matches, so the record still
    // appears.
    QString sql = QStringLiteral(
        "SELECT p.*, COALESCE((SELECT MIN(e.\"salesname\") FROM \"SALES\" e WHERE e.\"salesno\" = p.\"salesno\"), '') "
        "AS \"salesname\" FROM \"SPAY\" p WHERE p.\"salesno\" >= ? AND p.\"salesno\" <= ? "
        "AND p.\"tradedate\" >= ? AND p.\"tradedate\" <= ? AND p.\"atvdate\" >= ? AND p.\"atvdate\" <= ?");
    // Dates are stored as yyyyMMdd keys; a blank bound is open.
    auto key = [](const QDate &d, bool upper) {
        // Comparing as text works because yyyyMMdd keys sort in date order: 5 March 2024 becomes
        // 20240305, which lies below the 99999999 of an open upper bound.
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : upper ? QStringLiteral("99999999") : QStringLiteral("");
    };
    // A null text would bind as NULL and match nothing.
    QVariantList args{QStringLiteral("") + s.salesFrom.trimmed(), QStringLiteral("") + s.salesTo.trimmed(), key(s.tradeFrom, false), key(s.tradeTo, true),
                      key(s.atvFrom, false),  key(s.atvTo, true)};
    // Each optional condition adds its placeholder and its argument together, after the six fixed
    // ones. The arguments are bound by position, so the two must stay in step.
    if (!s.sdocno.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + contains(db, "sdocno");
        args << s.sdocno.trimmed();
    }
    if (!s.resrem.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") + contains(db, "resrem");
        args << s.resrem.trimmed();
    }
    return db.query(sql + QStringLiteral(" ORDER BY p.\"salesno\", p.\"tradeno\""), args);
}

// The base class takes the raw pointer while the parameter still owns the driver; the member takes
// over afterwards, and the move leaves the driver at the same address. Bases are initialised
// before members, so get() never sees the emptied pointer.
SpayPrintWindow::SpayPrintWindow(bool daily, std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(daily ? QStringLiteral("pdayspay") : QStringLiteral("pspay"),
                   daily ? QStringLiteral("期間獎懲明細報表") : QStringLiteral("人事獎懲列印處理"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    // The helper stands outside the namespaces because Q_INIT_RESOURCE does not work inside one.
    initSpayResources();
    using output::ReportInput;
    const QString layout = daily ? QStringLiteral("rpdayspay") : QStringLiteral("rpspay");
    // The layout name is captured by value, since the local is gone by the time the function is
    // called.
    chooseLayout = [layout](const output::ReportSelection &) { return layout; };
    if (daily) {
        // The builder reads each range back under its name with _from and _to added, so renaming
        // trade here means changing trade_from and trade_to below.
        addInputs({ReportInput::dateRange(QStringLiteral("trade"), QStringLiteral("建檔期間 從")),
                   ReportInput::employeeRange(QStringLiteral("sales")),
                   ReportInput::dateRange(QStringLiteral("atv"), QStringLiteral("生效日期 從")),
                   ReportInput::text(QStringLiteral("resrem"), QStringLiteral("事由")).shows(u"SPAY", u"resrem"),
                   ReportInput::text(QStringLiteral("sdocno"), QStringLiteral("獎懲文號")).shows(u"SPAY", u"sdocno")});
        setBuilder([this](const output::ReportSelection &s) {
            db::DataSession *data = session();
            if (!data)
                return output::ReportPlan::none(QStringLiteral("S 查無資料"), QStringLiteral("SNo data"));
            // Filled by position in the order of the struct: sdocno comes before resrem here,
            // although the inputs above show them the other way round.
            SpayPeriodSelection sel{s.text(QStringLiteral("sales_from")), s.text(QStringLiteral("sales_to")),
                                    s.date(QStringLiteral("trade_from")),  s.date(QStringLiteral("trade_to")),
                                    s.date(QStringLiteral("atv_from")),    s.date(QStringLiteral("atv_to")),
                                    s.text(QStringLiteral("sdocno")),      s.text(QStringLiteral("resrem"))};
            output::ReportPlan plan = workTablePlan(spayPeriodRows(data->database(), sel), QStringLiteral("rpdayspay"));
            plan.emptyZh = QStringLiteral("S 查無資料");
            return plan;
        });
        // Leaving here keeps the inputs and the builder of pspay from being added to the daily
        // window.
        return;
    }
    addInputs(orderInputs(QStringLiteral("SPAY"), QStringLiteral("序        號"), QStringLiteral("seekspay"),
                          QStringLiteral("sdocno"), QStringLiteral("獎懲文號")));
    addInputs({ReportInput::text(QStringLiteral("lcTouser2"), QStringLiteral("副　　本")).shows(ui::shownText(200))});
    setBuilder([this](const output::ReportSelection &s) {
        const QDate issued = s.date(QStringLiteral("ldTodate"));
        // Tested before the session and the query, so a missing issue date is reported without
        // touching the database.
        if (!issued.isValid())
            return output::ReportPlan::none(QStringLiteral("S 發文日期不可為空白"), QStringLiteral("SThe issue date is required"));
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S 查無資料"), QStringLiteral("SNo data"));
        SpayNoticeSelection sel{s.text(QStringLiteral("tradeno")), s.text(QStringLiteral("tkindno")),
                                s.text(QStringLiteral("sdocno"))};
        // These values come from the inputs and not from SPAY, so they travel to the plan beside
        // the rows.
        QVariantHash values{{QStringLiteral("lcTouser"), s.text(QStringLiteral("lcTouser"))},
                            {QStringLiteral("lcTouser2"), s.text(QStringLiteral("lcTouser2"))},
                            {QStringLiteral("lcSubnote"), s.text(QStringLiteral("lcSubnote"))},
                            {QStringLiteral("ldTodate"), issued}};
        output::ReportPlan plan = workTablePlan(spayNoticeRows(data->database(), sel), QStringLiteral("rpspay"), values);
        plan.emptyZh = QStringLiteral("S 查無資料");
        return plan;
    });
}

SpayPrintWindow::~SpayPrintWindow() = default;

void SpayPrintWindow::Load() { qevra::run().Init(2); }

void registerSpayReports()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (const bool daily : {false, true}) {
        const QString name = daily ? QStringLiteral("pdayspay") : QStringLiteral("pspay");
        // The factory runs after the loop has ended, so it captures its own copy of daily. Each
        // window opened gets a new driver, which it owns.
        reg.registerWindow(name, [daily](const ui::OpenRequest &r) -> ui::StdForms * {
            auto *w = new SpayPrintWindow(daily, std::make_unique<output::ReportDriver>(output::defaultReportServices()));
            if (!daily)
                w->takeCaller(r.callerForm());   // spay's data and rights
            return w;
        });
        const QString adjust = QStringLiteral("scr_") + name;
        const QString layout = daily ? QStringLiteral("rpdayspay") : QStringLiteral("rpspay");
        ui::registerAdjust(siteReportAdjust(adjust, name, layout));
    }
}

} // namespace qevra::personnel
