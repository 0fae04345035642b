#pragma once
// The talent pool's rules without widgets: the query window's search, the
// lines readied for a save and the numbers of new talents.
//
//   TalentCriteria c;  c.salesname = u"王";
//   switch (c.deciding()) { case TalentCriteria::Kind::None: ... "S沒輸入何任資料請重新輸入!!" }
//   std::optional<db::Cursor> list = findTalents(db, c);   // the fields lookint shows
//
// Containment is literal: "%", "_" and "\" match only themselves.
#include "database/cursor.h"

#include <QDate>
#include <QString>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::talent {

struct TalentCriteria {
    QString tradeno, salesname, idno, edu, spec, add2;
    bool bike = false, car = false;                                       // 機車, 汽車
    bool langche = false, langtai = false, langhawa = false, langeng = false, langjap = false;

    // The criterion that decides, the first filled one in this order.
    enum class Kind { None, Number, Name, Idno, Edu, Spec, Address, Licence, Language };
    Kind deciding() const;
};

// The rows lookint shows (tradeno, salesname, idno, spec1, edu, add2, the
// licence and language flags) of the talents the deciding criterion admits,
// in that criterion's order. Not for Kind::None or Kind::Number.
std::optional<db::Cursor> findTalents(db::Database &db, const TalentCriteria &criteria);

// True when a talent holds the number (blank-padded comparison).
std::optional<bool> talentStored(db::Database &db, const QString &tradeno);

// Before a save: the lines still numbered 0 go, every other line takes the
// talent's number and creation date.
void prepareTalentLines(db::Cursor &lines, const QString &tradeno, const QDate &datadate);
// The same for an appraisal's lines, which also take the employee's number.
void prepareAppraisalLines(db::Cursor &lines, const QString &tradeno, const QString &salesno, const QDate &datadate);

// A picked picture file as the field keeps it: a file under `jpgFolder` by
// its path there, any other by its full path; nullopt (with a message) when
// that does not fit the field's `width` bytes. Never cut.
std::optional<QString> pictureFieldValue(const QString &jpgFolder, const QString &chosen, int width);

// The first `width` characters of a typed key padded with blanks (getint's
// and the query's answers are always ten characters).
QString padKey(const QString &key, int width = 10);

} // namespace qevra::talent
