#include "insurance/declarationreports.h"

#include "database/database.h"
#include "output/reportkit.h"
#include "runtime/decimal.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace qevra::insurance {

namespace {

files::Reason reason(const QString &zh, const QString &en) { return {zh, en}; }

// The selected lines' condition and its values; the settlement is "c", the line "i".
QString rangeWhere(const db::Database &db)
{
    return u" WHERE %1 = ? AND %2 >= ? AND %2 <= ?"_s.arg(output::kit::plainText(db, u"TRIM(c.idno)"_s),
                                                           output::kit::plainText(db, u"TRIM(c.paymonth)"_s));
}

QVariant blankOf(const db::Column &c)
{
    switch (c.type) {
    case db::FieldType::Numeric:
        return QVariant::fromValue(Decimal());
    case db::FieldType::Integer:
        return 0;
    case db::FieldType::Date:
        return QDate();
    case db::FieldType::Logical:
        return false;
    default:
        return QString();
    }
}

} // namespace

const QStringList &declarationFormTypes()
{
    static const QStringList t{u"62"_s, u"63"_s, u"65"_s, u"66"_s, u"67"_s, u"68"_s};
    return t;
}

QString declarationFormTypeName(const QString &type)
{
    static const QHash<QString, QString> names{
        {u"62"_s, u"所屬投保單位給付全年累計逾當月投保金額四倍部分之獎金"_s},
        {u"63"_s, u"非所屬投保單位給付之薪資所得"_s},
        {u"65"_s, u"執行業務收入"_s},
        {u"66"_s, u"股利所得"_s},
        {u"67"_s, u"利息所得"_s},
        {u"68"_s, u"租金收入"_s}};
    return names.value(type.trimmed());
}

DeclarationReport declarationFormRows(db::Database &db, const DeclarationReportRequest &r)
{
    DeclarationReport out;
    const QString idno = QString(r.idno).remove(u' ');
    if (idno.isEmpty()) {
        out.message = reason(u"S 統一編號未輸入！"_s, u"SThe business id is not entered!"_s);
        out.focus = u"idno"_s;
        return out;
    }
    const QList<db::Column> cols{{u"addfmt"_s, db::FieldType::Character, 10, 0},
                                 {u"amount"_s, db::FieldType::Numeric, 14, 4},
                                 {u"addhifee"_s, db::FieldType::Numeric, 14, 4}};
    const auto lines = db.query(u"SELECT i.addfmt, i.amount, i.addhifee FROM \"CIADDSI\" i JOIN \"CIADD\" c"
                                " ON c.tradeno = i.tradeno"_s + rangeWhere(db),
                                {idno, r.beginMonth.trimmed(), r.endMonth.trimmed()}, cols);
    if (!lines) {
        out.message = reason(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
        return out;
    }
    if (lines->rowCount() == 0) {
        out.message = reason(u"S 查無資料"_s, u"SNo data"_s);
        return out;
    }
    struct Sum {
        int qty = 0;
        Decimal price, fee;
    };
    QHash<QString, Sum> sums;
    for (const db::Cursor::Row &row : lines->rows()) {
        Sum &s = sums[row.values.value(0).toString().trimmed()];
        ++s.qty;
        s.price = s.price + Decimal::fromVariant(row.values.value(1)).round(r.amountDecimals);
        s.fee = s.fee + Decimal::fromVariant(row.values.value(2)).round(r.amountDecimals);
    }
    out.rows = std::make_shared<output::RowList>(QStringList{u"addfmtw"_s, u"addfmt"_s, u"Qty"_s, u"Price"_s, u"Addhifee"_s});
    Sum total;
    for (const QString &t : declarationFormTypes()) {
        const Sum s = sums.value(t);
        out.rows->append({declarationFormTypeName(t), t, QVariant::fromValue(Decimal(s.qty)), QVariant::fromValue(s.price),
                          QVariant::fromValue(s.fee)});
        out.values.insert(u"ln"_s + t + u"qty"_s, QVariant::fromValue(Decimal(s.qty)));
        out.values.insert(u"ln"_s + t + u"amo"_s, QVariant::fromValue(s.price));
        out.values.insert(u"ln"_s + t + u"add"_s, QVariant::fromValue(s.fee));
        total.qty += s.qty;
        total.price = total.price + s.price;
        total.fee = total.fee + s.fee;
    }
    out.values.insert(u"lnTqty"_s, QVariant::fromValue(Decimal(total.qty)));
    out.values.insert(u"lnTprice"_s, QVariant::fromValue(total.price));
    out.values.insert(u"lnTaddhifee"_s, QVariant::fromValue(total.fee));
    return out;
}

DeclarationReport declaredListRows(db::Database &db, const DeclarationReportRequest &r, int pageLines)
{
    DeclarationReport out;
    const QString idno = QString(r.idno).remove(u' ');
    if (idno.isEmpty()) {
        out.message = reason(u"S 統一編號未輸入"_s, u"SThe business id is not entered"_s);
        out.focus = u"idno"_s;
        return out;
    }
    if (r.beginMonth.trimmed().isEmpty()) {
        out.message = reason(u"S 起始給付年月未輸入"_s, u"SThe first payment month is not entered"_s);
        out.focus = u"begin"_s;
        return out;
    }
    auto def = db.tableDef(u"CIADDSI"_s);
    if (!def) {
        out.message = reason(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
        return out;
    }
    QList<db::Column> cols = def->fields;
    QStringList fields;
    for (const db::Column &c : cols)
        fields << u"i."_s + db::Database::quote(c.name);
    cols << db::Column{u"paymonth"_s, db::FieldType::Character, 6, 0} << db::Column{u"idno"_s, db::FieldType::Character, 8, 0};
    const auto lines = db.query(u"SELECT %1, c.paymonth AS paymonth, c.idno AS idno FROM \"CIADDSI\" i JOIN \"CIADD\" c"
                                " ON c.tradeno = i.tradeno"_s.arg(fields.join(u", "_s))
                                    + rangeWhere(db)
                                    + u" ORDER BY %1, %2, i.tradeno, i.pkno"_s.arg(
                                        output::kit::plainText(db, u"COALESCE(TRIM(i.pubno), '')"_s),
                                        output::kit::plainText(db, u"i.addfmt"_s)),
                                {idno, r.beginMonth.trimmed(), r.endMonth.trimmed()}, cols);
    if (!lines) {
        out.message = reason(u"W檔案無法開啟"_s, u"WThe data cannot be opened"_s);
        return out;
    }
    if (lines->rowCount() == 0) {
        out.message = reason(u"S 員工代扣明細無資料"_s, u"SNo withholding lines"_s);
        return out;
    }
    QStringList names;
    QVariantList blank;
    for (const db::Column &c : cols) {
        names << c.name;
        blank << blankOf(c);
    }
    out.rows = std::make_shared<output::RowList>(names);
    for (const db::Cursor::Row &row : lines->rows())
        out.rows->append(row.values);
    const int page = pageLines > 0 ? pageLines : 20;
    const int n = out.rows->rowCount();
    if (const int rest = n % page; rest != 0)
        for (int k = rest; k < page; ++k)
            out.rows->append(blank);
    out.values.insert(u"nTotrecno"_s, n);
    out.values.insert(u"nPage_lineno"_s, page);
    return out;
}

} // namespace qevra::insurance
