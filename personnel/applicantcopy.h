#pragma once
// The button "帶人才" without its window: an applicant of the talent pool
// (INTVIEW and its lines INTCOM, INTFAM, INTRAN, INTDOC) copied into the
// employee being edited, in the window's buffers only (undo discards it).
//
//   if (applicantCopyAsks(*sacom) && msgbox(...) != button::Yes) return;
//   copyApplicant(db, tradeno, {main, sacom, safam, satran, sadoc});
#include <QString>
#include <QStringList>

namespace qevra::db {
class Cursor;
class Database;
}

namespace qevra::personnel {

// The 48 fields of the employee taken from the applicant's fields of the same name.
const QStringList &applicantFields();

// The question "Y此員工已有資料,是否抓入新資料" is asked only when the first
// line of the employment page has a line number other than 0.
bool applicantCopyAsks(db::Cursor &employment);

struct EmployeeBuffers {
    db::Cursor *employee;   // the current row of sales_v
    db::Cursor *employment, *family, *training, *documents;   // sacom_v safam_v satran_v sadoc_v
};

// Reads the applicant `tradeno` and his lines (one statement a table) and
// puts them into the buffers: the 48 fields (emptied when the applicant is
// gone), and each line page replaced by his lines in stored order, the
// fields of the same name carried, the employee number left for the save.
// False (nothing changed) when a table cannot be read.
bool copyApplicant(db::Database &db, const QString &tradeno, const EmployeeBuffers &to, QString *error = nullptr);

} // namespace qevra::personnel
