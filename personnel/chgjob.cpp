/*
 * Changes grade and pay for a whole selection of employees at once. fill reads the selection into
 * m_rows, gradeStep or noChange sets the new grade and amount of each row, the caller may edit
 * them, and save writes them in one transaction. m_recnos is paired with m_rows by index, so rows
 * reached through rows() must not be reordered, inserted or removed singly. What a save covers
 * depends on whether the item is the base-pay item.
 */
#include "personnel/chgjob.h"

#include "database/database.h"
#include "database/docno.h"
#include "database/multirow.h"
#include "insurance/gradelookup.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "tax/taxlookup.h"

#include <QHash>
#include <map>

namespace qevra::personnel {

namespace {

QString q(const char *name) { return db::Database::quote(QString::fromLatin1(name)); }

// Adds each condition together with its value, so placeholders and params stay in step. A blank
// bound adds nothing: "A01" with a blank upper bound gives one >= condition and one value. The
// column goes through orderExpression, as in fill's ORDER BY, so range and sorting follow the same
// order.
void addRange(db::Database &db, const db::TableDef &def, const char *field, const QString &from, const QString &to,
              QStringList &conds, QVariantList &params)
{
    const db::Column &c = def.fields[def.indexOf(QString::fromLatin1(field))];
    const QString left = db.orderExpression(c, QStringLiteral("s.") + q(field));
    const QString mark = db.textParameter();
    if (!from.trimmed().isEmpty()) {
        conds << left + QStringLiteral(" >= ") + mark;
        params << from.trimmed();
    }
    if (!to.trimmed().isEmpty()) {
        conds << left + QStringLiteral(" <= ") + mark;
        params << to.trimmed();
    }
}

QString padItem(const QString &item) { return item.trimmed(); }

} // namespace

ChgJobSettings ChgJobSettings::fromRun()
{
    // Filled by position, so this order must match the members of ChgJobSettings; they are all
    // strings, and a swap would still compile.
    return {getmark(290, 3), getmark(353, 3), getmark(356, 3), getmark(359, 3),
            getmark(386, 1), get2mark(80, 1), get2mark(373, 1)};
}

QString payTypeText(int salarytype)
{
    switch (salarytype) {
    case 1: return QStringLiteral("月薪");
    case 2: return QStringLiteral("日薪");
    case 3: return QStringLiteral("時薪");
    case 4: return QStringLiteral("計件");
    default: return {};
    }
}

ChgJob::ChgJob(db::Database &db, ChgJobSettings settings) : m_db(db), m_settings(std::move(settings)) {}

bool ChgJob::checkItem(const QString &item) const
{
    if (!item.trimmed().isEmpty())
        return true;
    msgbox(QStringLiteral("S 調整科目代號不可為空白，請重新輸入"), QStringLiteral("S The item code cannot be blank, please enter it"));
    return false;
}

bool ChgJob::fill(const ChgJobRanges &r, const QString &item)
{
    if (!checkItem(item))
        return false;
    const auto def = m_db.tableDef(u"SALES");
    if (!def)
        return false;
    QStringList conds;
    QVariantList params;
    addRange(m_db, *def, "salesno", r.salesFrom, r.salesTo, conds, params);
    addRange(m_db, *def, "deptno", r.deptFrom, r.deptTo, conds, params);
    addRange(m_db, *def, "kindno", r.kindFrom, r.kindTo, conds, params);
    addRange(m_db, *def, "jobno", r.jobFrom, r.jobTo, conds, params);
    const QString where = conds.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    // Base pay stands in SALES.salaryb; another item takes its amount from the employee's SAITEM
    // line, or 0 when there is none.
    const bool base = padItem(item) == m_settings.baseItem.trimmed();
    QString amount = QStringLiteral("s.\"salaryb\"");
    if (!base) {
        amount = QStringLiteral("COALESCE((SELECT MIN(i.\"payprice\") FROM \"SAITEM\" i WHERE i.\"salesno\" = s.\"salesno\" "
                                "AND i.\"sitemno\" = ?), 0)");
        // This placeholder stands in the select list, ahead of those in the WHERE clause, so its
        // value must come first.
        params.prepend(padItem(item));
    }
    const db::Column &salesnoCol = def->fields[def->indexOf(u"salesno")];
    // The MIN subqueries give one value each, so several JOBGRADE or SAITEM lines do not repeat an
    // employee. _recno is selected because save updates SALES by it, and it settles the order of
    // equal numbers.
    const QString sql =
        QStringLiteral("SELECT s.\"_recno\", s.\"salesno\", s.\"salesname\", s.\"kindno\", s.\"jobno\", "
                       "COALESCE((SELECT MIN(g.\"jobgrade\") FROM \"JOBGRADE\" g WHERE g.\"jobno\" = s.\"jobno\"), '') AS jobgrade, "
                       "%1 AS salaryb, s.\"laboinsu\", s.\"healinsu\", s.\"salarytype\", s.\"people1\", s.\"people2\" "
                       "FROM \"SALES\" s%2 ORDER BY %3, s.\"_recno\"")
            .arg(amount, where, m_db.orderExpression(salesnoCol, QStringLiteral("s.\"salesno\"")));
    auto c = m_db.query(sql, params);
    if (!c) {
        msgbox(QStringLiteral("S資料讀取失敗:") + m_db.lastError(), QStringLiteral("SThe data cannot be read: ") + m_db.lastError());
        return false;
    }
    // Cleared after the read has succeeded, so a failed query leaves the earlier rows in place; an
    // empty result does clear them.
    m_rows.clear();
    m_recnos.clear();
    m_rows.reserve(size_t(c->rowCount()));
    for (int i = 0; i < c->rowCount(); ++i) {
        c->goTo(i);
        ChgJobRow row;
        row.salesno = c->text(u"salesno").trimmed();
        row.salesname = c->text(u"salesname").trimmed();
        row.kindno = c->text(u"kindno").trimmed();
        row.jobno = c->text(u"jobno").trimmed();
        row.jobgrade = c->text(u"jobgrade").trimmed();
        row.salaryb = Decimal::fromVariant(c->value(u"salaryb")).round(0);
        row.njobno = row.jobno;
        // Stays 0 until gradeStep, noChange or the clerk sets it; save asks before writing rows
        // still at 0.
        row.nsalaryb = Decimal(0);
        row.laboinsu = Decimal::fromVariant(c->value(u"laboinsu"));
        row.healinsu = Decimal::fromVariant(c->value(u"healinsu"));
        row.salarytype = Decimal::fromVariant(c->value(u"salarytype")).toLongLong();
        row.people1 = Decimal::fromVariant(c->value(u"people1")).toLongLong();
        row.people2 = Decimal::fromVariant(c->value(u"people2")).toLongLong();
        m_rows.push_back(row);
        m_recnos.push_back(c->recno());
    }
    if (m_rows.empty()) {
        msgbox(QStringLiteral("W無此期間資料"), QStringLiteral("WNo data for the range"));
        return false;
    }
    return true;
}

bool ChgJob::gradeStep(const QString &item)
{
    if (!checkItem(item))
        return false;
    const auto def = m_db.tableDef(u"JOBSITEM");
    if (!def)
        return false;
    auto c = m_db.query(QStringLiteral("SELECT \"kindno\", \"jobno\", \"amount\" FROM \"JOBSITEM\" WHERE \"sitemno\" = ? "
                                       "ORDER BY \"kindno\", \"jobno\", \"_recno\""),
                        {padItem(item)});
    if (!c) {
        msgbox(QStringLiteral("S資料讀取失敗:") + m_db.lastError(), QStringLiteral("SThe data cannot be read: ") + m_db.lastError());
        return false;
    }
    // kind -> grade -> amount (the first line of a grade).
    QHash<QString, std::map<QString, Decimal>> grades;
    for (int i = 0; i < c->rowCount(); ++i) {
        c->goTo(i);
        auto &g = grades[c->text(u"kindno").trimmed()];
        // emplace keeps an existing entry, so among lines with the same kind and grade the lowest
        // _recno counts, thanks to the ORDER BY.
        g.emplace(c->text(u"jobno").trimmed(), Decimal::fromVariant(c->value(u"amount")).round(0));
    }
    for (ChgJobRow &row : m_rows) {
        const auto k = grades.constFind(row.kindno);
        if (k != grades.constEnd()) {
            // Finds the first grade after the current one, even when the current one is not
            // listed: with 01, 03 and 05, a row at 02 goes to 03, one at 03 goes to 05, and one at
            // 05 finds none. The search starts from the old jobno, so a second call gives the same
            // result, not a further step. Grades compare as text, so "10" comes before "9".
            const auto next = k->upper_bound(row.jobno);
            if (next != k->end()) {
                row.njobno = next->first;
                row.nsalaryb = next->second;
                continue;
            }
        }
        row.njobno = row.jobno;
        row.nsalaryb = row.salaryb;
    }
    return true;
}

bool ChgJob::noChange(const QString &item)
{
    if (!checkItem(item))
        return false;
    // Replaces typed values as well as the zeros left by fill.
    for (ChgJobRow &row : m_rows) {
        row.njobno = row.jobno;
        row.nsalaryb = row.salaryb;
    }
    return true;
}

// Refused means nothing was read or written and the rows can be corrected; Failed means a read or
// write went wrong and the message has been shown. The tables and standing items are read before
// the transaction begins, so a failure there needs no rollback.
ChgJob::Save ChgJob::save(const QString &item, bool insurance, bool tax, const QDate &today, QStringList *notes)
{
    if (!checkItem(item))
        return Save::Refused;
    if (m_rows.empty())
        return Save::Refused;
    int zero = 0;
    for (const ChgJobRow &row : m_rows)
        zero += row.nsalaryb.isZero() ? 1 : 0;
    if (zero
        && askKeepFirst(QStringLiteral("Y有 %1 筆新金額為 0,是否仍要存檔?").arg(zero),
                  QStringLiteral("Y%1 rows have a new amount of 0. Save them all the same?").arg(zero))
               != button::Yes)
        return Save::Refused;

    const QString code = padItem(item);
    const bool base = code == m_settings.baseItem.trimmed();
    // Premiums and tax are worked out from base pay, so both options are dropped for any other
    // item.
    insurance = insurance && base;
    tax = tax && base;
    auto failed = [&](const QString &why) {
        Q_UNUSED(why);
        msgbox(QStringLiteral("S存檔不成功,請重存!"));
        return Save::Failed;
    };

    QString err;
    std::optional<insurance::GradeTables> grades;
    std::optional<tax::TaxTable> taxTable;
    if (insurance && !(grades = insurance::GradeTables::load(m_db, &err)))
        return failed(err);
    if (tax && !(taxTable = tax::TaxTable::load(m_db, m_settings.taxSkip, &err)))
        return failed(err);

    // The standing items the save may change, read once.
    const QString labItem = m_settings.laborItem.trimmed(), heaItem = m_settings.healthItem.trimmed(),
                  taxItem = m_settings.taxItem.trimmed();
    auto items = m_db.query(QStringLiteral("SELECT \"_recno\", \"salesno\", \"sitemno\" FROM \"SAITEM\" WHERE \"sitemno\" IN (?, ?, ?, ?)"),
                            {code, labItem, heaItem, taxItem});
    if (!items)
        return failed(m_db.lastError());
    // Without the tab, employee A1 with item 23 and employee A12 with item 3 would share the key
    // A123.
    QHash<QString, QList<qint64>> itemRows; // salesno + '\t' + sitemno -> rows
    for (int i = 0; i < items->rowCount(); ++i) {
        items->goTo(i);
        itemRows[items->text(u"salesno").trimmed() + u'\t' + items->text(u"sitemno").trimmed()] << items->recno();
    }

    if (!m_db.transaction())
        return failed(m_db.lastError());
    QStringList numbers;
    if (base) {
        // One number per row, matched by index below; other items write no PAYMV record and draw
        // none.
        const auto drawn = db::takeNumbers(m_db, u"SEQNO", u"paymvseqno", m_settings.paymvPrefix, int(m_rows.size()));
        if (!drawn) {
            m_db.rollback();
            return failed(m_db.lastError());
        }
        numbers = *drawn;
    }
    // The writes are gathered, then go in multi-row statements: by row id
    // into SALES and SAITEM (a standing row set twice keeps its last
    // amount), and the salary-change records as inserts.
    QStringList named;
    // Each row's values are added in this same order under the same conditions: with insurance
    // they are njobno, nsalaryb, today, ninsu, nheainsu. By now insurance implies base, so its
    // fields follow salaryb and lastsdd. For another item, jobno is the one SALES field written.
    QStringList salesFields{QStringLiteral("jobno")};
    if (base)
        salesFields << QStringLiteral("salaryb") << QStringLiteral("lastsdd");
    if (insurance)
        salesFields << QStringLiteral("laboinsu") << QStringLiteral("healinsu");
    const QStringList mvFields{QStringLiteral("tradeno"), QStringLiteral("tradedate"), QStringLiteral("salesno"),
                               QStringLiteral("osalaryb"), QStringLiteral("oinsu"),     QStringLiteral("oheainsu"),
                               QStringLiteral("opeo1"),    QStringLiteral("npeo1"),     QStringLiteral("opeo2"),
                               QStringLiteral("npeo2"),    QStringLiteral("ostype"),    QStringLiteral("nstype"),
                               QStringLiteral("okindno"),  QStringLiteral("nkindno"),   QStringLiteral("ojobno"),
                               QStringLiteral("njobno"),   QStringLiteral("nsalaryb"),  QStringLiteral("ninsu"),
                               QStringLiteral("nheainsu")};
    std::vector<db::RowUpdate> salesRows, itemUpdates;
    std::vector<QVariantList> mvRows;
    salesRows.reserve(m_rows.size());
    // Updates standing rows and adds none: an employee without a SAITEM row for the item gets no
    // amount there. If there are several such rows, each gets the amount. An item code left blank
    // in the settings is skipped.
    auto setItem = [&](const QString &salesno, const QString &sitemno, const Decimal &amount) {
        if (sitemno.isEmpty())
            return;
        for (qint64 rec : itemRows.value(salesno + u'\t' + sitemno))
            itemUpdates.push_back({rec, {QVariant::fromValue(amount)}});
    };
    auto dec = [](const Decimal &d) { return QVariant::fromValue(d); };
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const ChgJobRow &row = m_rows[i];
        QVariantList sales{row.njobno};
        // Without the insurance update these keep the old insured amounts, so the PAYMV record
        // shows no change in them.
        Decimal ninsu = row.laboinsu, nheainsu = row.healinsu;
        int people1 = row.people1, people2 = row.people2;
        bool odd = false;
        if (base)
            sales << dec(row.nsalaryb) << today;
        if (tax) {
            const tax::TaxResult t = taxTable->lookup(row.nsalaryb, row.people1);
            odd = odd || t.negative || t.lastColumn;
            // A negative count goes into the PAYMV record as 0; people1 in SALES is not written.
            if (t.negative)
                people1 = 0;
            setItem(row.salesno, taxItem, t.tax);
        }
        if (insurance) {
            // Premiums come from the insured amounts, not directly from the pay: nsalaryb gives
            // ninsu and nheainsu, and these give lp and hp, the latter also by the charged
            // dependants.
            ninsu = grades->getlabinsu(row.nsalaryb);
            const insurance::Premium lp = grades->getlabprice(ninsu);
            nheainsu = grades->gethealinsu(row.nsalaryb);
            const insurance::ChargedDependants cd = insurance::chargedDependants(row.people2, m_settings.healthCap);
            odd = odd || cd.negative || cd.capped;
            if (cd.negative)
                people2 = 0;
            const insurance::Premium hp = grades->gethealprice(nheainsu, cd.charged);
            sales << dec(ninsu) << dec(nheainsu);
            setItem(row.salesno, labItem, lp.amount);
            setItem(row.salesno, heaItem, hp.amount);
        }
        if (odd)
            named << row.salesno + u' ' + row.salesname;
        // Comes after the tax and premium amounts, so if the item shares its code with one of
        // them, the amount from the grid is kept.
        setItem(row.salesno, code, row.nsalaryb);
        salesRows.push_back({m_recnos[i], std::move(sales)});
        // The values must follow the order of mvFields. Dependants and kind go in twice, as old
        // and new, because this batch does not change them.
        if (base)
            mvRows.push_back({numbers[int(i)], today, row.salesno, dec(row.salaryb), dec(row.laboinsu), dec(row.healinsu),
                              people1, people1, people2, people2, payTypeText(row.salarytype), row.salarytype, row.kindno,
                              row.kindno, row.jobno, row.njobno, dec(row.nsalaryb), dec(ninsu), dec(nheainsu)});
    }
    // A failed step stops those after it, and a failed commit is rolled back too, so no employee
    // is left half changed.
    const bool ok = db::updateRows(m_db, u"SAITEM", {QStringLiteral("payprice")}, itemUpdates)
                    && db::updateRows(m_db, u"SALES", salesFields, salesRows)
                    && db::insertRows(m_db, u"PAYMV", mvFields, mvRows);
    if (!ok || !m_db.commit()) {
        m_db.rollback();
        return failed(m_db.lastError());
    }
    if (notes)
        *notes = named;
    return Save::Saved;
}

} // namespace qevra::personnel
