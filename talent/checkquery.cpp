/*
 * Asks which appraisal to show, either by its number or by a date range with an optional employee
 * code. Leaving the number box looks the appraisal up and fills and closes the other boxes, so the
 * two ways of asking exclude each other. Confirming hands over the number together with a search
 * that lists the range in lookchft. The answer goes into cTradeno, the same variable the list uses
 * for its pick, and NOSHOW stands for no choice.
 */
#include "talent/checkquery.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "database/session.h"
#include "personnel/queryboxes.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "talent/querylist.h"
#include "talent/talentrules.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/lookupbox.h"
#include "ui/recordset.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::talent {

namespace {
const QString kResult = QStringLiteral("cTradeno");

// Takes the column definitions from the catalogue instead of repeating them here. The found tables
// and fields are dereferenced directly, so CHECKER, SALES and these four field names must remain
// in the catalogue.
QList<db::Column> listColumns()
{
    QList<db::Column> out;
    const db::TableSpec *c = db::findTable(u"CHECKER");
    const db::TableSpec *s = db::findTable(u"SALES");
    for (const char *f : {"tradeno", "datadate", "salesno"})
        out << db::Column::fromField(*db::findField(*c, QString::fromLatin1(f)));
    out << db::Column::fromField(*db::findField(*s, u"salesname"));
    return out;
}
} // namespace

std::optional<db::Cursor> appraisalsInRange(db::Database &db, const QDate &from, const QDate &to, const QString &salesno)
{
    // Both ends of the range are included, so the same date twice finds that one day. The
    // parameters are bound by position: from, to and then the employee code.
    QString where = QStringLiteral("a.datadate >= ? AND a.datadate <= ?");
    QVariantList params{dateKey(from), dateKey(to)};
    const QString employee = cp950::left(salesno, 10).trimmed();
    // A blank code adds no condition and finds every employee. Otherwise the stored code must
    // begin with the typed text: A01 finds A01 and A012 but not BA01. Because strpos and instr
    // compare plain text, a % or _ in the code is not a wildcard.
    if (!employee.isEmpty()) {
        where += db.backend() == db::Backend::Postgres ? QStringLiteral(" AND strpos(a.salesno, ?) = 1")
                                                       : QStringLiteral(" AND instr(a.salesno, ?) = 1");
        params << employee;
    }
    // An appraisal without a matching employee is still listed, with an empty name instead of
    // NULL. The date comes first in the order, and the number settles equal dates.
    return db.query(QStringLiteral("SELECT a.tradeno, a.datadate, a.salesno, COALESCE(s.salesname, '') AS salesname "
                                   "FROM \"CHECKER\" a LEFT JOIN \"SALES\" s ON s.salesno = a.salesno WHERE %1 "
                                   "ORDER BY a.datadate, a.tradeno")
                        .arg(where),
                    params, listColumns());
}

CheckQueryWindow::CheckQueryWindow(db::DataSession *callerSession, QWidget *parent)
    : StdForms(QStringLiteral("checkfmt"), parent)
{
    // The window works on its caller's session, and the name and number lookups below do nothing
    // without one.
    setSession(callerSession);
    personnel::startQueryForm(*this, QStringLiteral("考勤資料查詢視窗"), 60, 13);
    fgetkey1 = ui::lookupBox(this, QStringLiteral("fgetkey1"), QStringLiteral("序        號"),
                             QStringLiteral("seekchecker"), QString(), QString(), QString());
    fgetkey1->Text1->setMaxLength(10);
    fgetkey1->Label1->setFixedWidth(cellX(10));
    place(fgetkey1, 1, 2, 30, 1.6);
    place(new ui::SLabel(QStringLiteral("查詢考核日期範圍"), this), 3, 2, 16, 1.6);
    datefrom = rangeDateBox(*this, "datefrom", "從:", 5, 2);
    dateto = rangeDateBox(*this, "dateto", "至:", 5, 24);
    salesno = ui::lookupBox(this, QStringLiteral("salesno"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                            QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
    salesno->Text1->setMaxLength(10);
    salesno->Label1->setFixedWidth(cellX(10));
    place(salesno, 7, 2, 30, 1.6);
    salesname = new ui::GetKey(this);
    salesname->setObjectName(QStringLiteral("salesname"));
    salesname->setCaption(QStringLiteral("員工名稱"));
    salesname->setEnabled(false);
    ui::setShownField(salesname->Text1, u"SALES", u"salesname");
    place(salesname, 7, 33, 26, 1.6);
    // Finds the name by the exact code, unlike the range search, which accepts the start of a
    // code. A code that is not found leaves the earlier name in the box.
    const auto showName = [this] {
        const QString no = salesno->value().trimmed();
        if (no.isEmpty() || !session())
            return;
        auto c = session()->database().query(QStringLiteral("SELECT salesname FROM \"SALES\" WHERE salesno = ?"),
                                             {cp950::padRight(no, 10).trimmed()});
        if (c && c->rowCount())
            salesname->setValue(c->text(u"salesname").trimmed());
    };
    // textEdited follows each change made by typing, and editingFinished covers the moment the box
    // is left.
    connect(salesno->Text1, &QLineEdit::textEdited, this, showName);
    connect(salesno->Text1, &QLineEdit::editingFinished, this, showName);
    connect(fgetkey1->Text1, &QLineEdit::editingFinished, this, &CheckQueryWindow::numberLeft);
    addQueryButtons(*this, okbtn, cancelbtn, 10, 16, kResult, QStringLiteral("NOSHOW    "));
    connect(okbtn, &QPushButton::clicked, this, &CheckQueryWindow::confirm);
    // NOSHOW is set from the start, so pkeyvalue already means no choice before a button is
    // pressed.
    pkeyvalue = QStringLiteral("NOSHOW    ");
}

// A typed number fills the employee and the dates from its appraisal and
// closes them; a blank one opens them again.
void CheckQueryWindow::numberLeft()
{
    const QString no = fgetkey1->value().trimmed();
    // The boxes are closed before the search, so they also stay closed for a number that does not
    // exist. Blanking the number opens them again with their contents kept.
    for (QWidget *w : {static_cast<QWidget *>(salesno), static_cast<QWidget *>(datefrom), static_cast<QWidget *>(dateto)})
        w->setEnabled(no.isEmpty());
    if (no.isEmpty() || !session())
        return;
    // The stored number is trimmed in the comparison because the typed one has been trimmed too;
    // blanks used as padding on either side do not matter.
    auto c = session()->database().query(
        QStringLiteral("SELECT a.salesno, a.datadate, COALESCE(s.salesname, '') AS salesname FROM \"CHECKER\" a "
                       "LEFT JOIN \"SALES\" s ON s.salesno = a.salesno WHERE TRIM(a.tradeno) = ?"),
        {no}, listColumns().mid(1));
    const bool found = c && c->rowCount();
    // A number that is not found empties the boxes, so no employee or date of an earlier number
    // remains beside it.
    salesno->setValue(found ? c->text(u"salesno").trimmed() : QString());
    salesname->setValue(found ? c->text(u"salesname").trimmed() : QString());
    const QString date = found ? run().dateText(c->value(u"datadate").toDate()) : QString();
    // Both ends get the appraisal's own date, which makes the range that single day.
    datefrom->setValue(date);
    dateto->setValue(date);
}

void CheckQueryWindow::confirm()
{
    // The search is passed as a function and reads the date and employee boxes only when it is
    // called, so it uses what they hold at that moment.
    answerNumberOrList(*this, fgetkey1->value(), kResult, QStringLiteral("lookchft"), okbtn, [this](db::Database &db) {
        return appraisalsInRange(db, typedDate(datefrom), typedDate(dateto), salesno->value());
    });
}

void registerCheckQueryWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("checkfmt"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        return new CheckQueryWindow(r.callerSession());
    });
    // The list shows three of the four fields that appraisalsInRange returns; datadate is not
    // among its columns but decides the order of the rows.
    ui::registerLookup({.name = QStringLiteral("lookchft"),
                        .title = QStringLiteral("員工考勤資料瀏覽"),
                        .columns = {{QStringLiteral("tradeno"), QStringLiteral("序    號")},
                                    {QStringLiteral("salesno"), QStringLiteral("員工代號")},
                                    {QStringLiteral("salesname"), QStringLiteral("員工名稱")}},
                        .resultVariable = kResult,
                        .cursor = ui::LookupCursor::Named});
}

} // namespace qevra::talent
