/*
 * Sets up the windows that find an allowance document and hand its number back. The pick window
 * lists WKPITEM_SV, while the query window gets its hit rows from allowanceHits and names
 * lookwkpay as the window that shows them. The query window, the hit list and the record browser
 * all use the run's public cTradeno for the number. The windows refer to each other only by
 * registered name, so a name changed in a spec must change in registerWkpayFinders as well.
 */
#include "payroll/wkpayfinders.h"

#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "payroll/formparts.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/modalrows.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {
// Headings hold Chinese text and have to be decoded as UTF-8; the field names are plain ASCII.
ui::GridColumn col(const char *field, const char *heading) { return {QString::fromLatin1(field), QString::fromUtf8(heading)}; }

// seekwkpay: the lines from the typed number on; the fifth column names the
// line's item (its code rides in a sixth, hidden column).
class SeekWkpayWindow : public ui::SelectionWindow {
public:
    explicit SeekWkpayWindow(db::DataSession *session) : SelectionWindow(spec(), session) { pxytype = 5; }
    static ui::SelectionSpec spec()
    {
        ui::SelectionSpec s;
        s.name = QStringLiteral("seekwkpay");
        s.captionZh = QStringLiteral("員工津貼扣項資料查詢視窗");
        s.captionEn = QStringLiteral("Allowance documents");
        s.view = QStringLiteral("WKPITEM_SV");
        // The positions matter: initWindowSet addresses the last two columns by index, 4 for the
        // one that shows names and 5 for the one that keeps the code. A column added before them
        // shifts both.
        s.columns = {col("tradeno", "序        號"), col("datadate", "建檔日期"), col("salesno", "員工代號"),
                     col("salesname", "員工名稱"), col("sitemno", "科目名稱"), col("sitemno", "")};
        s.centred = true;
        s.width = 76;
        s.padAnswer = true;
        return s;
    }

protected:
    void initWindowSet(const OpenArgs &args) override
    {
        // The base set-up comes first, because the steps after it work on the grid's columns.
        SelectionWindow::initWindowSet(args);
        // Without a session there is no database to read the names from, so an empty map is passed
        // on instead.
        const QHash<QString, QString> items =
            session() ? db::codeNames(session()->database(), QStringLiteral("SITEM"), QStringLiteral("sitemno"),
                                      QStringLiteral("itemname"), true)
                      : QHash<QString, QString>();
        showCodeNames(Showgrid1->Grid1, 4, 5, items);
        Showgrid1->Grid1->setColumnHidden(5, true);
    }
};

} // namespace

ui::StdForms *seekwkpayWindow(db::DataSession *callerSession) { return new SeekWkpayWindow(callerSession); }

// Both names come through left joins, so a line whose employee or item code has no master record
// is still listed, just without that name. When WKPITEM is not in the catalogue the result is
// nullopt rather than an empty cursor.
std::optional<db::Cursor> allowanceHits(db::Database &db, const QDate &from, const QDate &to, const QString &salesno)
{
    const auto def = db.tableDef(u"WKPITEM");
    if (!def)
        return std::nullopt;
    QList<db::Column> columns;
    // The order of this list counts: columns[1] and columns[2] are handed to datedConditions below
    // as the date and the employee field.
    for (const char *f : {"tradeno", "datadate", "salesno", "sitemno"})
        columns << def->fields[def->indexOf(QString::fromLatin1(f))];
    QStringList where;
    QVariantList p;
    ui::datedConditions(db, QStringLiteral("l"), columns[1], columns[2], from, to, salesno, &where, &p);
    // Lines that share a document number follow in stored order through _recno.
    return db.query(QStringLiteral("SELECT l.tradeno, l.datadate, l.salesno, s.salesname, i.itemname, l.sitemno "
                                   "FROM \"WKPITEM\" l LEFT JOIN \"SALES\" s ON %1 "
                                   "LEFT JOIN \"SITEM\" i ON %2%3 ORDER BY l.tradeno, l.\"_recno\"")
                        .arg(db.sameCode(QStringLiteral("s.salesno"), QStringLiteral("l.salesno")),
                             db.sameCode(QStringLiteral("i.sitemno"), QStringLiteral("l.sitemno")), ui::whereClause(where)),
                    p, columns);
}

namespace {

ui::DatedQuerySpec wkpayfmtSpec()
{
    using Part = ui::DatedQuerySpec::Part;
    ui::DatedQuerySpec s;
    s.windowSet = QStringLiteral("wkpayfmt");
    s.title = QStringLiteral("員工津貼扣項資料查詢");
    s.parts = {Part::Number, Part::Employee, Part::Name, Part::Range};
    s.numberCaption = QStringLiteral("序        號");
    // These two window names must match the ones given to the registry in registerWkpayFinders.
    s.numberPicker = QStringLiteral("seekwkpay");
    s.numberTable = QStringLiteral("WKPITEM");
    s.numberTag = QStringLiteral("wkpitemn");
    s.rangeCaption = QStringLiteral("查詢建檔日期範圍");
    s.nameEnabled = false;
    s.cells = QSize(50, 11);
    s.rows = [](db::Database &db, const ui::DatedCriteria &c) { return allowanceHits(db, c.from, c.to, c.salesno.left(10)); };
    s.rowsAlias = QStringLiteral("wkpayhits");
    s.lookWindow = QStringLiteral("lookwkpay");
    return s;
}

} // namespace

WkpayQueryWindow::WkpayQueryWindow(db::DataSession *callerSession) : DatedQueryWindow(wkpayfmtSpec(), callerSession) {}

// A typed number closes the other criteria and fills them from the document; an emptied box opens
// them again and leaves their contents as they are.
void WkpayQueryWindow::numberLeft()
{
    const QString no = number->value().trimmed();
    setCriteriaEnabled(no.isEmpty());
    // Published before the early return, so that emptying the box also clears a number left from
    // an earlier search.
    run().setPublic(QStringLiteral("cTradeno"), no.left(10));
    if (no.isEmpty() || !session())
        return;
    // The line with the lowest _recno speaks for the whole document. If it belongs to employee E01
    // and is dated 20240115, the employee box gets E01 and both date boxes get 15 January 2024.
    const auto first = session()->database().query(
        QStringLiteral("SELECT salesno, datadate FROM \"WKPITEM\" WHERE tradeno = ? ORDER BY \"_recno\" LIMIT 1"), {no});
    const bool found = first && first->rowCount() > 0;
    employee->setValue(found ? first->value(0).toString().trimmed() : QString());
    // The date as stored (yyyyMMdd); no line: both dates empty.
    const QDate d = found ? QDate::fromString(first->value(1).toString().trimmed(), QStringLiteral("yyyyMMdd")) : QDate();
    for (ui::EntryLine *b : {fromBox, toBox})
        b->setValue(d.isValid() ? QVariant(d) : QVariant(QString()));
}

void registerWkpayFinders()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("seekwkpay"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return seekwkpayWindow(callerSession(r));
    });
    reg.registerWindow(QStringLiteral("wkpayfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new WkpayQueryWindow(callerSession(r));
    });
    reg.registerWindow(QStringLiteral("lookwkpay"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        db::DataSession *s = callerSession(r);
        // The list shows whatever cursor is selected in the caller's session at the moment of
        // opening, so the hits must be the selected one by then.
        auto *w = new ui::BrowseWindow(QStringLiteral("lookwkpay"), s ? s->cursor(s->selected()) : nullptr,
                                       {col("tradeno", "序    號"), col("datadate", "建檔日期"), col("salesno", "員工代號"),
                                        col("salesname", "員工名稱"), col("itemname", "科目名稱")},
                                       10);
        w->setSession(s);
        w->setWindowTitle(QStringLiteral("員工津貼扣項瀏覽視窗"));
        w->presultvar = QStringLiteral("cTradeno");
        return w;
    });
    ui::registerSortedBrowse(QStringLiteral("lookwkpbrs"), QStringLiteral("wkpay_v"),
                             {col("tradeno", "序   號"), col("datadate", "建檔日期"), col("remnote", "備註")}, {0, 1},
                             QStringLiteral("cTradeno"));
}

} // namespace qevra::payroll
