#include "payroll/wkpayfinders.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
#include "ui/lookupbox.h"
#include "ui/selectionwindow.h"
#include "ui/textdelegate.h"
#include "ui/modalrows.h"
#include "ui/windowregistry.h"

#include <QHBoxLayout>
#include <QHash>
#include <QVBoxLayout>

namespace qevra::payroll {

namespace {
QDate today() { return run().workDate(); }
ui::GridColumn col(const char *field, const char *heading) { return {QString::fromLatin1(field), QString::fromUtf8(heading)}; }
QString stored(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QStringLiteral(""); }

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
        SelectionWindow::initWindowSet(args);
        QHash<QString, QString> items;
        if (session())
            if (const auto c = session()->database().query(
                    QStringLiteral("SELECT sitemno, itemname FROM \"SITEM\" ORDER BY \"_recno\" DESC")))
                for (int i = 0; i < c->rowCount(); ++i) {
                    const QList<QVariant> &v = c->rows()[size_t(c->rowIndex(i))].values;
                    items.insert(v[0].toString().trimmed(), v[1].toString().trimmed());
                }
        QTableView *g = Showgrid1->Grid1;
        g->setItemDelegateForColumn(4, new ui::TextDelegate(g, [items](const QModelIndex &i) {
            return items.value(i.siblingAtColumn(5).data().toString().trimmed());
        }));
        g->setColumnHidden(5, true);
    }
};

} // namespace

ui::StdForms *seekwkpayWindow(db::DataSession *callerSession) { return new SeekWkpayWindow(callerSession); }

std::optional<db::Cursor> allowanceHits(db::Database &db, const QDate &from, const QDate &to, const QString &salesno)
{
    QString sql = QStringLiteral("SELECT l.tradeno, l.datadate, l.salesno, s.salesname, i.itemname, l.sitemno "
                                 "FROM \"WKPITEM\" l LEFT JOIN \"SALES\" s ON s.salesno = l.salesno "
                                 "LEFT JOIN \"SITEM\" i ON i.sitemno = l.sitemno "
                                 "WHERE l.datadate >= ? AND l.datadate <= ?");
    QVariantList p{stored(from), stored(to)};
    if (!salesno.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND l.salesno = ?");
        p << salesno.trimmed();
    }
    const auto def = db.tableDef(u"WKPITEM");
    if (!def)
        return std::nullopt;
    QList<db::Column> columns;
    for (const char *f : {"tradeno", "datadate", "salesno", "sitemno"})
        columns << def->fields[def->indexOf(QString::fromLatin1(f))];
    return db.query(sql + QStringLiteral(" ORDER BY l.tradeno, l.\"_recno\""), p, columns);
}

WkpayQueryWindow::WkpayQueryWindow(db::DataSession *callerSession) : QueryWindow(QStringLiteral("wkpayfmt"), 10)
{
    setSession(callerSession);
    setWindowTitle(QStringLiteral("員工津貼扣項資料查詢"));
    pgetkey.clear();
    ppointer.clear();
    presultvar = QStringLiteral("cTradeno");
    auto *lay = new QVBoxLayout(this);
    number = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"), QStringLiteral("seekwkpay"),
                           QStringLiteral("WKPITEM"), QStringLiteral("tradeno"), QStringLiteral("wkpitemn"));
    lay->addWidget(number);
    employee = ui::lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                             QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
    lay->addWidget(employee);
    name = new ui::GetKey(this);
    name->setObjectName(QStringLiteral("getkey1"));
    name->setCaption(QStringLiteral("員工名稱"));
    name->setEnabled(false);
    lay->addWidget(name);
    lay->addWidget(new ui::SLabel(QStringLiteral("查詢建檔日期範圍"), this));
    auto *dates = new QHBoxLayout;
    from = new ui::GetKey(this);
    from->setObjectName(QStringLiteral("stextbox1"));
    from->setCaption(QStringLiteral("從:"));
    to = new ui::GetKey(this);
    to->setObjectName(QStringLiteral("stextbox2"));
    to->setCaption(QStringLiteral("至:"));
    dates->addWidget(from);
    dates->addWidget(to);
    lay->addLayout(dates);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    lay->addLayout(buttons);
    connect(number->Text1, &QLineEdit::editingFinished, this, &WkpayQueryWindow::numberLeft);
    connect(employee->Text1, &QLineEdit::textChanged, this, &WkpayQueryWindow::employeeChanged);
    connect(employee->Text1, &QLineEdit::editingFinished, this, &WkpayQueryWindow::employeeChanged);
    typedKey = [this] { return number->value().trimmed(); };
    criteria = [this] { return search(); };
    resize(cellX(50), cellY(11));
}

void WkpayQueryWindow::initWindowSet(const OpenArgs &args)
{
    QueryWindow::initWindowSet(args);
    setPcondflag(3);
    from->setValue(today());
    to->setValue(today());
}

void WkpayQueryWindow::numberLeft()
{
    const QString no = number->value().trimmed();
    for (QWidget *w : {static_cast<QWidget *>(employee), static_cast<QWidget *>(from), static_cast<QWidget *>(to)})
        w->setEnabled(no.isEmpty());
    run().setPublic(QStringLiteral("cTradeno"), no.left(10));
    if (no.isEmpty() || !session())
        return;
    const auto first = session()->database().query(
        QStringLiteral("SELECT l.salesno, s.salesname, l.datadate FROM \"WKPITEM\" l "
                       "LEFT JOIN \"SALES\" s ON s.salesno = l.salesno WHERE l.tradeno = ? ORDER BY l.\"_recno\" LIMIT 1"),
        {no});
    const bool found = first && first->rowCount() > 0;
    const QSignalBlocker block(employee->Text1);
    employee->setValue(found ? first->value(0).toString().trimmed() : QString());
    name->setValue(found ? first->value(1).toString().trimmed() : QString());
    // The date as stored (yyyyMMdd); no line: both dates empty.
    const QDate d = found ? QDate::fromString(first->value(2).toString().trimmed(), QStringLiteral("yyyyMMdd")) : QDate();
    from->setValue(d.isValid() ? QVariant(d) : QVariant(QString()));
    to->setValue(d.isValid() ? QVariant(d) : QVariant(QString()));
}

void WkpayQueryWindow::employeeChanged()
{
    const QString no = employee->value().left(10).trimmed();
    if (no.isEmpty() || !session())
        return;
    const auto e = session()->database().query(QStringLiteral("SELECT salesname FROM \"SALES\" WHERE salesno = ?"), {no});
    if (e && e->rowCount() > 0)
        name->setValue(e->value(0).toString().trimmed());
}

QString WkpayQueryWindow::search()
{
    if (!session())
        return {};
    const QDate b = datetext::parse(from->value().trimmed(), run().engine.dateMode),
                e = datetext::parse(to->value().trimmed(), run().engine.dateMode);
    auto hits = allowanceHits(session()->database(), b, e, employee->value().left(10));
    if (!hits)
        return {};
    run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
    ui::openOverRows(*session(), std::move(*hits), QStringLiteral("wkpayhits"), QStringLiteral("lookwkpay"), {}, this);
    return run().value(u"cTradeno").toString().trimmed();
}

void registerWkpayFinders()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("seekwkpay"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        return seekwkpayWindow(caller ? caller->session() : nullptr);
    });
    reg.registerWindow(QStringLiteral("wkpayfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        return new WkpayQueryWindow(caller ? caller->session() : nullptr);
    });
    reg.registerWindow(QStringLiteral("lookwkpay"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        db::DataSession *s = caller ? caller->session() : nullptr;
        auto *w = new ui::BrowseWindow(QStringLiteral("lookwkpay"), s ? s->cursor(s->selected()) : nullptr,
                                       {col("tradeno", "序    號"), col("datadate", "建檔日期"), col("salesno", "員工代號"),
                                        col("salesname", "員工名稱"), col("itemname", "科目名稱")},
                                       10);
        w->setSession(s);
        w->setWindowTitle(QStringLiteral("員工津貼扣項瀏覽視窗"));
        w->presultvar = QStringLiteral("cTradeno");
        return w;
    });
    ui::registerSortedBrowse(QStringLiteral("lookwkpbrs"),
                             {col("tradeno", "序   號"), col("datadate", "建檔日期"), col("remnote", "備註")}, {0, 1},
                             QStringLiteral("cTradeno"));
}

} // namespace qevra::payroll
