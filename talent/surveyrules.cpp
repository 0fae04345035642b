/*
 * Applies the line rules of a survey: completing and numbering its lines, copying lines from
 * another survey and finding repeated entries. Copying takes two steps, readSurveyForCopy into
 * memory and applySurveyCopy into the open cursors. A line number of zero marks a line that does
 * not count: the duplicate checks skip it and prepareSurveyLines deletes it. Functions that walk
 * the caller's lines leave that cursor on its first row.
 */
#include "talent/surveyrules.h"

#include "database/database.h"
#include "runtime/cp950.h"
#include "runtime/decimal.h"
#include "runtime/flags.h"

#include <QSet>

namespace qevra::talent {

namespace {
bool unnumbered(const db::Cursor &c) { return Decimal::fromVariant(c.value(u"line_no")).isZero(); }

// Writes only on a difference, so a row that already holds the value is not touched.
void put(db::Cursor &c, QStringView field, const QString &value)
{
    if (c.text(field) != value)
        c.setValue(field, value);
}
} // namespace

SurveyNumbering SurveyNumbering::fromRun()
{
    SurveyNumbering n;
    n.prefix = get2mark(154, 1).trimmed();
    // Any setting other than 1, a blank one included, means serial numbers.
    n.serial = get2mark(155, 1) != u"1";
    return n;
}

CategoryItem splitCategoryAndItem(const QString &answer)
{
    // Positions count from 1: the category takes 1 to 40, the item the 60 after it, 41 to 100.
    return {cp950::trimRight(cp950::mid(answer, 1, 40)).trimmed(), cp950::trimRight(cp950::mid(answer, 41, 60)).trimmed()};
}

void prepareSurveyLines(db::Cursor &lines, const SurveyHeader &header)
{
    // The loop ends when no unnumbered line is found any more, so it relies on locate() passing
    // over deleted lines.
    while (lines.locate(unnumbered))
        lines.markDeleted();
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        put(lines, u"tradeno", header.tradeno);
        put(lines, u"trplano", header.trplano);
        put(lines, u"deptno", header.deptno);
        put(lines, u"salesno", header.salesno);
    }
    lines.first();
}

std::optional<SurveyCopy> readSurveyForCopy(db::Database &db, const QString &tradeno)
{
    // In the source's line order (rows typed into a gap come last in storage).
    auto c = db.query(QStringLiteral("SELECT i.trckname, i.trciname, i.ckgrade, i.trnote, i.trrem, h.hrem, h.rem "
                                     "FROM \"TRCKITEM\" i JOIN \"TRCK\" h ON h.tradeno = i.tradeno "
                                     "WHERE i.tradeno = ? ORDER BY i.line_no, i._recno"),
                      {cp950::trimRight(tradeno)});
    if (!c)
        return std::nullopt;
    SurveyCopy copy;
    for (c->first(); !c->eof(); c->skip(1)) {
        // The join repeats the header's two remarks on each row, so the first row is enough.
        if (copy.lines.isEmpty()) {
            copy.hrem = c->text(u"hrem");
            copy.rem = c->text(u"rem");
        }
        copy.lines.append({c->text(u"trckname"), c->text(u"trciname"), c->value(u"ckgrade"), c->text(u"trnote"),
                           c->text(u"trrem")});
    }
    return copy;
}

void applySurveyCopy(const SurveyCopy &source, db::Cursor &header, db::Cursor &lines)
{
    for (const SurveyCopy::Line &l : source.lines) {
        lines.appendBlank();
        lines.setValue(u"trckname", l.trckname);
        lines.setValue(u"trciname", l.trciname);
        lines.setValue(u"ckgrade", l.ckgrade);
        lines.setValue(u"trnote", l.trnote);
        lines.setValue(u"trrem", l.trrem);
    }
    if (!header.eof()) {
        put(header, u"hrem", source.hrem);
        put(header, u"rem", source.rem);
    }
    // The copied lines bring no number with them. Without this step they would count as
    // unnumbered, and prepareSurveyLines would delete them.
    renumberLines(lines);
}

namespace {
// No value stands for a blank key, a failed query or no matching row alike; callers cannot tell
// these apart.
std::optional<QString> firstText(db::Database &db, const QString &sql, const QString &key)
{
    if (key.trimmed().isEmpty())
        return std::nullopt;
    auto c = db.query(sql, {cp950::trimRight(key)});
    if (!c || c->rowCount() == 0)
        return std::nullopt;
    c->first();
    return c->value(0).toString();
}
} // namespace

std::optional<QString> courseName(db::Database &db, const QString &trplano)
{
    return firstText(db, QStringLiteral("SELECT planame FROM \"TRPLAN\" WHERE trplano = ?"), trplano);
}

std::optional<QString> employeeName(db::Database &db, const QString &salesno)
{
    const auto name = firstText(db, QStringLiteral("SELECT salesname FROM \"SALES\" WHERE salesno = ?"), salesno);
    return name ? std::optional(cp950::left(*name, 20)) : std::nullopt;
}

void renumberLines(db::Cursor &lines)
{
    int n = 0;
    for (lines.first(); !lines.eof(); lines.skip(1)) {
        const Decimal no(++n);
        // Numbers 1, 3, 4 become 1, 2, 3, and the first line is not written at all.
        if (Decimal::fromVariant(lines.value(u"line_no")) != no)
            lines.setValue(u"line_no", QVariant::fromValue(no));
    }
    lines.first();
}

QString duplicateCategory(db::Cursor &kinds)
{
    QSet<QString> seen;
    QString dup;
    // The walk stops at the first repeat, so later ones are not reported; an empty result means
    // there is none.
    for (kinds.first(); !kinds.eof() && dup.isEmpty(); kinds.skip(1)) {
        const QString name = kinds.text(u"trckname").trimmed();
        if (name.isEmpty() || unnumbered(kinds))
            continue;
        if (seen.contains(name))
            dup = name;
        seen.insert(name);
    }
    kinds.first();
    return dup;
}

std::optional<CategoryItem> duplicateItemText(db::Cursor &items)
{
    QSet<std::pair<QString, QString>> seen;
    std::optional<CategoryItem> dup;
    for (items.first(); !items.eof() && !dup; items.skip(1)) {
        // Category and item form the key together, so the same item text may stand under two
        // categories.
        const std::pair key{items.text(u"trckname").trimmed(), items.text(u"trciname").trimmed()};
        if (key.second.isEmpty() || unnumbered(items))
            continue;
        if (seen.contains(key))
            dup = CategoryItem{key.first, key.second};
        seen.insert(key);
    }
    items.first();
    return dup;
}

} // namespace qevra::talent
