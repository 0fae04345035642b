/*
 * Finds talents by one criterion and checks and readies talent data before it is stored. A search
 * runs from the deciding criterion to one query on INTVIEW: text criteria are matched in the SQL,
 * ticked flags are tested here row by row. The line helpers change the caller's cursor in place,
 * drop unnumbered lines first and leave it on the first line. Functions that query return nullopt
 * when the query fails, so callers must tell that apart from an empty result or false.
 */
#include "talent/talentrules.h"

#include "database/catalogue.h"
#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/msgbox.h"

#include <QFileInfo>

#include <QStringList>

namespace qevra::talent {

namespace {

// Both the columns of the result cursor and the values of each copied row follow this order. A
// name added here must exist in INTVIEW, or columns and values fall out of step.
const QStringList kListFields{QStringLiteral("tradeno"),  QStringLiteral("salesname"), QStringLiteral("idno"),
                              QStringLiteral("spec1"),    QStringLiteral("edu"),       QStringLiteral("add2"),
                              QStringLiteral("drvidbic"), QStringLiteral("drvidcar"),  QStringLiteral("langtai"),
                              QStringLiteral("langhawa"), QStringLiteral("langeng"),   QStringLiteral("langjap")};

// Names that the catalogue does not know are skipped, so the result can be shorter than `names`.
QList<db::Column> talentColumns(const QStringList &names)
{
    QList<db::Column> out;
    const db::TableSpec *t = db::findTable(u"INTVIEW");
    for (const QString &n : names)
        if (const db::FieldSpec *f = t ? db::findField(*t, n) : nullptr)
            out << db::Column::fromField(*f);
    return out;
}

// `column` holds the bound text as it stands: no wildcard, case kept.
QString contains(const db::Database &db, const QString &column)
{
    return db.backend() == db::Backend::Postgres ? QStringLiteral("strpos(%1, ?) > 0").arg(column)
                                                 : QStringLiteral("instr(%1, ?) > 0").arg(column);
}

bool filled(const QString &s) { return !s.trimmed().isEmpty(); }

// The back end may deliver a real boolean or a number; any number other than zero counts as set.
bool flag(const db::Cursor &c, QStringView field)
{
    const QVariant v = c.value(field);
    return v.typeId() == QMetaType::Bool ? v.toBool() : !Decimal::fromVariant(v).isZero();
}

} // namespace

// Blank-only text counts as not filled. With salesname "王" and edu "大學" both given the answer is
// Kind::Name, and the education plays no part in the search.
TalentCriteria::Kind TalentCriteria::deciding() const
{
    if (filled(tradeno))
        return Kind::Number;
    if (filled(salesname))
        return Kind::Name;
    if (filled(idno))
        return Kind::Idno;
    if (filled(edu))
        return Kind::Edu;
    if (filled(spec))
        return Kind::Spec;
    if (filled(add2))
        return Kind::Address;
    if (bike || car)
        return Kind::Licence;
    if (langche || langtai || langhawa || langeng || langjap)
        return Kind::Language;
    return Kind::None;
}

std::optional<db::Cursor> findTalents(db::Database &db, const TalentCriteria &c)
{
    QStringList where;
    QVariantList params;
    QString order = QStringLiteral("tradeno");
    // Adds one OR group and binds the text once per column, since each column brings its own
    // placeholder. Speciality "會計" is therefore bound three times, for spec1, spec2 and spec3. The
    // value is cut to `bytes` before trimming.
    const auto text = [&](const QString &value, int bytes, const QStringList &columns, const char *by) {
        const QString t = cp950::left(value, bytes).trimmed();
        QStringList any;
        for (const QString &col : columns) {
            any << contains(db, col);
            params << t;
        }
        where << QLatin1Char('(') + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        order = QString::fromLatin1(by);
    };
    QList<std::pair<bool, const char *>> flags;
    switch (c.deciding()) {
    case TalentCriteria::Kind::None:
    case TalentCriteria::Kind::Number:
        return std::nullopt;
    case TalentCriteria::Kind::Name:
        text(c.salesname, 20, {QStringLiteral("salesname")}, "salesname");
        break;
    case TalentCriteria::Kind::Idno:
        text(c.idno, 10, {QStringLiteral("idno")}, "idno");
        break;
    case TalentCriteria::Kind::Edu:
        text(c.edu, 10, {QStringLiteral("edu")}, "edu");
        break;
    case TalentCriteria::Kind::Spec:
        text(c.spec, 20, {QStringLiteral("spec1"), QStringLiteral("spec2"), QStringLiteral("spec3")}, "tradeno");
        break;
    case TalentCriteria::Kind::Address:
        text(c.add2, 60, {QStringLiteral("add2")}, "add2");
        break;
    // No WHERE is built for flags, so the query returns every talent and the loop below picks the
    // matches.
    case TalentCriteria::Kind::Licence:
        flags = {{c.bike, "drvidbic"}, {c.car, "drvidcar"}};
        break;
    case TalentCriteria::Kind::Language:
        flags = {{c.langche, "langche"}, {c.langtai, "langtai"}, {c.langhawa, "langhawa"},
                 {c.langeng, "langeng"}, {c.langjap, "langjap"}};
        break;
    }
    QStringList fields = kListFields;
    if (!flags.isEmpty())
        fields << QStringLiteral("langche");   // read for the filter below
    const QList<db::Column> cols = talentColumns(fields);
    // The sort field's catalogue column lets the database choose a suitable order expression;
    // tradeno then settles ties.
    const db::Column key = talentColumns({order}).value(0);
    auto rows = db.query(QStringLiteral("SELECT %1 FROM \"INTVIEW\"%2 ORDER BY %3, tradeno")
                             .arg(fields.join(QStringLiteral(", ")),
                                  where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(u" AND "),
                                  db.orderExpression(key, order)),
                         params, cols);
    // A failed query is passed on as nullopt; a text search is already complete here.
    if (!rows || flags.isEmpty())
        return rows;
    // The logical flags are read and tested here: stored booleans differ by back end.
    db::Cursor out(talentColumns(kListFields));
    for (rows->first(); !rows->eof(); rows->skip(1)) {
        // One ticked flag that is set is enough: with bike and car both ticked, a talent holding
        // either licence is kept.
        bool any = false;
        for (const auto &[ticked, field] : std::as_const(flags))
            any = any || (ticked && flag(*rows, QString::fromLatin1(field)));
        if (!any)
            continue;
        // Copies by field name and leaves out langche, which was read only for the test.
        QList<QVariant> r;
        for (const QString &f : kListFields)
            r << rows->value(f);
        out.addLoadedRow(0, r);
    }
    out.first();
    return out;
}

// Both sides are trimmed, so "T00001" finds a number stored with trailing blanks. nullopt means
// the question could not be answered, not that the number is free.
std::optional<bool> talentStored(db::Database &db, const QString &tradeno)
{
    const QString key = tradeno.trimmed();
    auto c = db.query(QStringLiteral("SELECT COUNT(*) FROM \"INTVIEW\" WHERE TRIM(tradeno) = ?"), {key});
    if (!c || !c->rowCount())
        return std::nullopt;
    return c->value(0).toLongLong() > 0;
}

void prepareTalentLines(db::Cursor &lines, const QString &tradeno, const QDate &datadate)
{
    // The search is repeated after each deletion, and ends only because a deleted line is no
    // longer found.
    while (lines.locate([](const db::Cursor &c) { return Decimal::fromVariant(c.value(u"line_no")).isZero(); }))
        lines.markDeleted();
    // Values are written only where they differ, so lines that already match are left alone.
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        if (lines.text(u"tradeno") != tradeno)
            lines.setValue(u"tradeno", tradeno);
        if (lines.value(u"datadate").toDate() != datadate)
            lines.setValue(u"datadate", datadate);
    }
    lines.first();
}

void prepareAppraisalLines(db::Cursor &lines, const QString &tradeno, const QString &salesno, const QDate &datadate)
{
    // This must come first, so that the loop below meets only the lines that stay.
    prepareTalentLines(lines, tradeno, datadate);
    for (lines.first(); !lines.eof(); lines.skip(1))
        if (lines.text(u"salesno") != salesno)
            lines.setValue(u"salesno", salesno);
    lines.first();
}

std::optional<QString> pictureFieldValue(const QString &jpgFolder, const QString &chosen, int width)
{
    const QString full = QFileInfo(chosen).absoluteFilePath();
    const QString folder = QFileInfo(jpgFolder).absoluteFilePath();
    QString value = full;
    // The added slash keeps a sibling such as "jpg2" from passing as part of "jpg". With folder
    // /a/jpg, the file /a/jpg/x/T1.png becomes x/T1.png.
    if (!folder.isEmpty() && full.startsWith(folder + u'/', Qt::CaseInsensitive))
        value = full.mid(folder.size() + 1);
    // The limit is in cp950 bytes, where a Chinese character takes two: 30 of them fill a width of
    // 60.
    if (cp950::byteLength(value) > width) {
        msgbox(QStringLiteral("S檔名過長(最多%1字元),請將檔案放在jpg目錄下再選擇!").arg(width),
               QStringLiteral("SThe file name is too long (at most %1 characters); put the file in the jpg folder!").arg(width));
        return std::nullopt;
    }
    return value;
}

// "T00001" gains four blanks at width 10; a longer key loses its tail.
QString padKey(const QString &key, int width) { return key.left(width).leftJustified(width, u' '); }

} // namespace qevra::talent
