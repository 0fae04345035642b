#include "payroll/paypickers.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/runenv.h"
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
    if (!pay || !sales)
        return std::nullopt;
    QList<db::Column> columns;
    for (const char *f : {"tradeno", "tradedate", "salesno"})
        columns << pay->fields[size_t(pay->indexOf(QString::fromLatin1(f)))];
    columns << sales->fields[size_t(sales->indexOf(u"salesname"))] << pay->fields[size_t(pay->indexOf(u"deptname"))]
            << pay->fields[size_t(pay->indexOf(u"tamount"))];
    QStringList where;
    QVariantList params;
    auto bound = [&](const db::Column &c, const QVariant &v) {
        QVariant b;
        db.bindValue(c, db::normalizeValue(c, v), &b);
        params << b;
    };
    if (from.isValid()) {
        where << QStringLiteral("a.tradedate >= ?");
        bound(columns[1], from);
    }
    if (to.isValid()) {
        where << QStringLiteral("a.tradedate <= ?");
        bound(columns[1], to);
    }
    if (!salesno.trimmed().isEmpty()) {
        where << QStringLiteral("a.salesno = ?");
        bound(columns[2], salesno.trimmed());
    }
    const QString sql = QStringLiteral("SELECT a.tradeno, a.tradedate, a.salesno, b.salesname, a.deptname, a.tamount "
                                       "FROM %1 a LEFT JOIN %2 b ON b.salesno = a.salesno%3 ORDER BY a.tradedate, %4")
                            .arg(db::Database::quote(pay->name), db::Database::quote(sales->name),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                                 db.orderExpression(columns[0], QStringLiteral("a.tradeno")));
    return db.query(sql, params, columns);
}

namespace {

QDate today() { return run().workDate(); }

class PayfmtWindow : public ui::QueryWindow {
public:
    PayfmtWindow() : QueryWindow(QStringLiteral("stdforms"), 10)
    {
        setObjectName(QStringLiteral("payfmt"));
        setWindowTitle(QStringLiteral("發薪資料查詢視窗"));
        pgetkey.clear();
        ppointer.clear();
        presultvar = QStringLiteral("cTradeno");
        auto *lay = new QGridLayout(this);
        fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"),
                                 QStringLiteral("seekpay"), QStringLiteral("PAY"), QStringLiteral("tradeno"),
                                 QStringLiteral("payn"));
        // An unknown number is told and still handed back.
        fgetkey1->props().pexitcond = [] {
            ui::errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
            return true;
        };
        lay->addWidget(fgetkey1, 0, 0, 1, 4);
        fgetkey2 = ui::lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                                 QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
        lay->addWidget(fgetkey2, 1, 0, 1, 4);
        lay->addWidget(new ui::SLabel(QStringLiteral("員工名稱"), this), 2, 0);
        stextbox3 = new ui::STextBox(this);
        stextbox3->setObjectName(QStringLiteral("stextbox3"));
        stextbox3->setEnabled(false);
        lay->addWidget(stextbox3, 2, 1, 1, 3);
        lay->addWidget(new ui::SLabel(QStringLiteral("查詢發薪日期範圍"), this), 3, 0, 1, 4);
        lay->addWidget(new ui::SLabel(QStringLiteral("從:"), this), 4, 0);
        stextbox1 = new ui::STextBox(this);
        stextbox1->setObjectName(QStringLiteral("stextbox1"));
        lay->addWidget(stextbox1, 4, 1);
        lay->addWidget(new ui::SLabel(QStringLiteral("至:"), this), 4, 2);
        stextbox2 = new ui::STextBox(this);
        stextbox2->setObjectName(QStringLiteral("stextbox2"));
        lay->addWidget(stextbox2, 4, 3);
        okbtn->setObjectName(QStringLiteral("scmdbtn1"));
        cancelbtn->setObjectName(QStringLiteral("scmdbtn2"));
        auto *buttons = new QHBoxLayout;
        buttons->addWidget(okbtn);
        buttons->addWidget(cancelbtn);
        lay->addLayout(buttons, 5, 0, 1, 4);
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

    // Leaving the number box: the record's employee, name and pay date.
    void numberLeft()
    {
        const QString no = cp950::left(fgetkey1->value(), 10).trimmed();
        run().setPublic(QStringLiteral("cTradeno"), cp950::padRight(no, 10));
        run().setPublic(QStringLiteral("cSalesno"), QString());
        run().setPublic(QStringLiteral("dDatadate"), QDate());
        setCriteriaEnabled(no.isEmpty());
        if (no.isEmpty() || !session())
            return;
        const auto rec = session()->database().selectTable(u"PAY", {}, {{QStringLiteral("tradeno"), QStringLiteral("="), no}});
        if (!rec || rec->rowCount() == 0) {
            fgetkey2->setValue(QString());
            return;
        }
        const QString salesno = rec->text(u"salesno").trimmed();
        const QVariant paid = rec->value(u"tradedate");
        run().setPublic(QStringLiteral("cSalesno"), salesno);
        run().setPublic(QStringLiteral("dTradedate"), paid);
        fgetkey2->setValue(salesno);
        stextbox3->setText(salesName(salesno));
        stextbox1->setValue(paid);
        stextbox2->setValue(paid);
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
        return e && e->rowCount() ? e->text(u"salesname").trimmed() : QString();
    }
    void employeeTyped()
    {
        const QString no = fgetkey2->value().trimmed();
        if (!no.isEmpty() && session())
            if (const QString name = salesName(no); !name.isEmpty())
                stextbox3->setText(name);
    }
    // The records of the criteria in lookpay; its pick, or blanks.
    QString list()
    {
        run().setPublic(QStringLiteral("cTradeno"), QString(10, u' '));
        if (!session())
            return QString(10, u' ');
        db::Database &db = session()->database();
        const QDate from = datetext::parse(stextbox1->text().trimmed(), run().dateMode());
        const QDate to = datetext::parse(stextbox2->text().trimmed(), run().dateMode());
        auto rows = queryPayRecords(db, from, to, fgetkey2->value());
        if (!rows) {
            ui::reportReadFailure(db.lastError());
            return QString(10, u' ');
        }
        ui::openOverRows(*session(), std::move(*rows), QStringLiteral("paylist"), QStringLiteral("lookpay"), {run().value(u"cTradeno")},
                         okbtn);
        return run().value(u"cTradeno").toString();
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
        auto *w = ui::workCursorBrowse(r, QStringLiteral("lookpaybrs"),
                                       {{QStringLiteral("tradeno"), QStringLiteral("序   號")},
                                        {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                        {QStringLiteral("salesname"), QStringLiteral("姓    名")},
                                        {QStringLiteral("pmonth"), QStringLiteral("薪資月份")},
                                        {QStringLiteral("tradedate"), QStringLiteral("發薪日期")},
                                        {QStringLiteral("tax"), QStringLiteral("應繳稅額")},
                                        {QStringLiteral("tamount"), QStringLiteral("實發金額")}},
                                       {0, 1, 2, 3, 4}, QStringLiteral("發薪資料瀏覽"), QStringLiteral("cTradeno"));
        const QStringList choices{QStringLiteral("序號"), QStringLiteral("員工代號"), QStringLiteral("員工姓名"),
                                  QStringLiteral("薪資月份"), QStringLiteral("發薪日期")};
        w->setSortTexts(choices);
        return w;
    });
}

} // namespace qevra::payroll
