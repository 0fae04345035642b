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

QDate today() { return run().workDate(); }

// "%text%" for LIKE ... ESCAPE '!': the text's own %, _ and ! match literally.
QString containsPattern(const QString &text)
{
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
    const auto wkday = db.tableDef(u"WKDAY");
    const auto sales = db.tableDef(u"SALES");
    if (!wkday || !sales)
        return std::nullopt;
    QList<db::Column> columns;
    for (const char *f : {"tradeno", "datadate", "salesno"})
        columns << wkday->fields[wkday->indexOf(QString::fromLatin1(f))];
    db::Column salesname = sales->fields[sales->indexOf(u"salesname")];
    salesname.width = 20;
    columns << salesname << wkday->fields[wkday->indexOf(u"deptname")];
    const db::Column &date = columns[1];
    QStringList where;
    QVariantList params;
    auto bound = [&](const db::Column &c, const QVariant &v) {
        QVariant b;
        db.bindValue(c, db::normalizeValue(c, v), &b);
        params << b;
    };
    if (from.isValid()) {
        where << QStringLiteral("a.datadate >= ?");
        bound(date, from);
    }
    if (to.isValid()) {
        where << QStringLiteral("a.datadate <= ?");
        bound(date, to);
    }
    if (!salesno.trimmed().isEmpty()) {
        where << QStringLiteral("a.salesno = ?");
        bound(columns[2], salesno);
    } else if (!name.trimmed().isEmpty()) {
        where << QStringLiteral("b.salesname LIKE ? ESCAPE '!'");
        params << containsPattern(name.trimmed());
    }
    const QString sql = QStringLiteral("SELECT a.tradeno, a.datadate, a.salesno, b.salesname, a.deptname FROM %1 a "
                                       "LEFT JOIN %2 b ON b.salesno = a.salesno%3 ORDER BY %4")
                            .arg(db::Database::quote(wkday->name), db::Database::quote(sales->name),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                                 db.orderExpression(columns[0], QStringLiteral("a.tradeno")));
    return db.query(sql, params, columns);
}

namespace {

class WkdayfmtWindow : public ui::QueryWindow {
public:
    WkdayfmtWindow() : QueryWindow(QStringLiteral("stdforms"), 10)
    {
        setWindowTitle(QStringLiteral("員工出勤資料查詢視窗"));
        pgetkey.clear();
        ppointer.clear();
        presultvar = QStringLiteral("cTradeno");
        auto *lay = new QGridLayout(this);
        fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"),
                                 QStringLiteral("seekwkday"), QStringLiteral("WKDAY"), QStringLiteral("tradeno"),
                                 QStringLiteral("wkdayn"));
        // An unknown number is told and still handed back.
        fgetkey1->props().pexitcond = [] {
            ui::errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
            return true;
        };
        lay->addWidget(fgetkey1, 0, 0, 1, 4);
        lay->addWidget(new ui::SLabel(QStringLiteral("查詢建檔日期範圍"), this), 1, 0);
        stextbox1 = new ui::STextBox(this);
        stextbox1->setObjectName(QStringLiteral("stextbox1"));
        lay->addWidget(stextbox1, 1, 1);
        lay->addWidget(new ui::SLabel(QStringLiteral("至:"), this), 1, 2);
        stextbox2 = new ui::STextBox(this);
        stextbox2->setObjectName(QStringLiteral("stextbox2"));
        lay->addWidget(stextbox2, 1, 3);
        fgetkey2 = ui::lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                                 QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
        lay->addWidget(fgetkey2, 2, 0, 1, 4);
        lay->addWidget(new ui::SLabel(QStringLiteral("員工名稱"), this), 3, 0);
        stextbox3 = new ui::STextBox(this);
        stextbox3->setObjectName(QStringLiteral("stextbox3"));
        lay->addWidget(stextbox3, 3, 1, 1, 3);
        okbtn->setObjectName(QStringLiteral("scmdbtn1"));
        cancelbtn->setObjectName(QStringLiteral("scmdbtn2"));
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(okbtn);
        buttons->addWidget(cancelbtn);
        lay->addLayout(buttons, 4, 0, 1, 4);
        stextbox1->setValue(today());
        stextbox2->setValue(today());

        connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, [this] { numberLeft(); });
        connect(fgetkey2->Text1, &QLineEdit::textEdited, this, [this] { employeeTyped(); });
        connect(fgetkey2->Text1, &QLineEdit::editingFinished, this, [this] { employeeTyped(); });
        fgetkey1->Text1->installEventFilter(this);
        typedKey = [this] { return cp950::left(fgetkey1->value(), 10).trimmed(); };
        criteria = [this] { return list(); };
    }
    ui::FGetKey *fgetkey1, *fgetkey2;
    ui::STextBox *stextbox1, *stextbox2, *stextbox3;

    void numberLeft()
    {
        const QString no = fgetkey1->value().trimmed();
        setCriteriaEnabled(no.isEmpty());
        if (no.isEmpty() || !session())
            return;
        db::Database &db = session()->database();
        const auto slip = db.selectTable(u"WKDAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        if (!slip || slip->rowCount() == 0) {
            fgetkey2->setValue(QString());
            stextbox3->clear();
            stextbox1->clear();
            stextbox2->clear();
            return;
        }
        fgetkey2->setValue(slip->text(u"salesno"));
        stextbox3->setText(salesName(slip->text(u"salesno")));
        stextbox1->setValue(slip->value(u"datadate"));
        stextbox2->setValue(slip->value(u"datadate"));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == fgetkey1->Text1 && event->type() == QEvent::FocusIn)
            setCriteriaEnabled(true);
        return QueryWindow::eventFilter(watched, event);
    }

private:
    void setCriteriaEnabled(bool on)
    {
        fgetkey2->setEnabled(on);
        stextbox1->setEnabled(on);
        stextbox2->setEnabled(on);
    }
    QString salesName(const QString &salesno) const
    {
        const auto e = session()->database().selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
        return e && e->rowCount() ? e->text(u"salesname") : QString();
    }
    void employeeTyped()
    {
        const QString no = fgetkey2->value().trimmed();
        if (!no.isEmpty() && session())
            if (const QString name = salesName(no); !name.isEmpty())
                stextbox3->setText(name);
    }
    // The list of the criteria in the result list; its pick, or blanks.
    QString list()
    {
        run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
        if (!session())
            return QString(10, u' ');
        db::Database &db = session()->database();
        const QDate from = datetext::parse(stextbox1->text().trimmed(), run().dateMode());
        const QDate to = datetext::parse(stextbox2->text().trimmed(), run().dateMode());
        auto rows = querySlips(db, from, to, fgetkey2->value(), stextbox3->text());
        if (!rows) {
            ui::reportReadFailure(db.lastError());
            return QString(10, u' ');
        }
        ui::openOverRows(*session(), std::move(*rows), QStringLiteral("wkdaylist"), QStringLiteral("lookwkday"),
                         {run().value(u"cTradeno")}, okbtn);
        return run().value(u"cTradeno").toString();
    }
};

ui::SelectionSpec seekwkdaySpec()
{
    ui::SelectionSpec s;
    s.name = QStringLiteral("seekwkday");
    s.captionZh = QStringLiteral("員工出勤資料查詢視窗");
    s.captionEn = QStringLiteral("Choose a slip");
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

void registerWkdayWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("wkday"), [](const ui::OpenRequest &) { return new WkdayWindow; });
    ui::registerInCallerSession(QStringLiteral("wkdayfmt"), [] { return new WkdayfmtWindow; });
    ui::registerPicker(seekwkdaySpec());
    ui::registerLookup({.name = QStringLiteral("lookwkday"),
                        .title = QStringLiteral("員工出勤資料查詢視窗"),
                        .columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                                    {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                                    {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                    {QStringLiteral("salesname"), QStringLiteral("員工名稱")},
                                    {QStringLiteral("deptname"), QStringLiteral("部     門")}},
                        .resultVariable = QStringLiteral("cTradeno"),
                        .windowSet = QStringLiteral("stdforms")});
    reg.registerWindow(QStringLiteral("lookwkdbrs"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = ui::workCursorBrowse(r, QStringLiteral("lookwkdbrs"),
                                       {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                                        {QStringLiteral("datadate"), QStringLiteral("建檔日期")},
                                        {QStringLiteral("deptno"), QStringLiteral("部門")},
                                        {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                        {QStringLiteral("salesname"), QStringLiteral("姓名")}},
                                       {0, 1, 2, 3, 4}, QStringLiteral("員工出勤資料瀏覽"), QStringLiteral("cTradeno"));
        // The sort list, which the clerk may also type into.
        const QStringList choices{QStringLiteral("序號"), QStringLiteral("建檔日期"), QStringLiteral("部門"),
                                  QStringLiteral("員工代號"), QStringLiteral("姓名")};
        w->setSortTexts(choices, true);
        return w;
    });
}

} // namespace qevra::attendance
