#pragma once
// The course-evaluation surveys' rules without widgets: the numbering
// settings, the category and item pick split, the lines readied for a save,
// the copy from an earlier survey, and the catalogue's duplicate checks.
//
//   const SurveyCopy source = readSurveyForCopy(db, u"000003"_s).value();
//   applySurveyCopy(source, *header, *lines);   // appended, renumbered 1..n
//   prepareSurveyLines(*lines, {tradeno, trplano, deptno, salesno});
#include "database/cursor.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::talent {

// Settings 154 (the prefix of serial numbers) and 155 ("0" serial numbers
// that cannot be typed, "1" typed) of the second flag string.
struct SurveyNumbering {
    QString prefix;
    bool serial = true;
    static SurveyNumbering fromRun();
};

// seektrckkdct's answer: the category in bytes 1-40, the item text in 41-100.
struct CategoryItem {
    QString category, item;
};
CategoryItem splitCategoryAndItem(const QString &answer);

// What every save stamps on each line.
struct SurveyHeader {
    QString tradeno, trplano, deptno, salesno;
};
// The lines still numbered 0 go; every other line takes the header's four
// fields. The cursor is left on its first line.
void prepareSurveyLines(db::Cursor &lines, const SurveyHeader &header);

// An earlier survey as the copy takes it: its lines in their order and its
// header and footer texts (both empty when it has no lines).
struct SurveyCopy {
    struct Line {
        QString trckname, trciname;
        QVariant ckgrade;
        QString trnote, trrem;
    };
    QList<Line> lines;
    QString hrem, rem;
};
// nullopt when the survey cannot be read (the database's reason in lastError).
std::optional<SurveyCopy> readSurveyForCopy(db::Database &db, const QString &tradeno);
// Appends the copied lines after the survey's own, replaces the header and
// footer texts and numbers every line 1, 2, 3 ... in its order.
void applySurveyCopy(const SurveyCopy &source, db::Cursor &header, db::Cursor &lines);

// The fill-ins of the header: a plan's course name, and an employee's name
// (its first 20 characters); nullopt when the number is not stored or the
// read fails.
std::optional<QString> courseName(db::Database &db, const QString &trplano);
std::optional<QString> employeeName(db::Database &db, const QString &salesno);

// Lines numbered 1, 2, 3 ... in the cursor's order.
void renumberLines(db::Cursor &lines);

// The first category name two rows of TRCKKIND_V share (trimmed), empty
// when none; blank names and rows save drops (numbered 0) are not counted.
QString duplicateCategory(db::Cursor &kinds);
// The first item text that appears twice under one category in TRCKCONT_V,
// with that category; nullopt when none (blank texts and rows numbered 0
// not counted).
std::optional<CategoryItem> duplicateItemText(db::Cursor &items);

} // namespace qevra::talent
