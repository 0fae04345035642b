#pragma once
// The statutory grade tables a fresh installation starts with: labour
// insurance LABOR, health insurance HEALTH and the pension contribution
// wages RETLAB, as in force from 2026-01-01, each shipped as a table file
// that the reload window trantax takes as it is.
//
//   QString err;
//   if (!writeGradeFiles(inst.path(u"upd"_s), &err)) ...;   // upd/labor2026.dbf ...
//   for (const GradeFile &f : gradeFiles()) appendFromTableFile(db, f.table, dir + f.file);
//
// The premiums of every row are the grade windows' own computation over the
// rates of the table (insurance/gradelookup.h), so pressing their compute
// button changes nothing.
#include "database/tablefile.h"
#include "insurance/gradelookup.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qevra::starter {

struct GradeFacts {
    QDate effective;                  // datadate of every row
    insurance::LaborRates labor;      // percent
    insurance::HealthRates health;    // percent; hfamrate a plain number
    QList<int> laborGrades;           // insured amounts, ascending
    QList<int> healthGrades;
    QList<int> pensionWages;          // monthly contribution wages, ascending
};
// The tables in force from 2026-01-01.
const GradeFacts &grades2026();

// The rows of each table in its field order, as the table file holds them.
QList<db::TableFileRow> laborRows(const GradeFacts &facts);
QList<db::TableFileRow> healthRows(const GradeFacts &facts);
QList<db::TableFileRow> retlabRows(const GradeFacts &facts);

struct GradeFile {
    QString table;   // LABOR, HEALTH, RETLAB
    QString file;    // its name in the folder
};
// labor2026.dbf, health2026.dbf, retlab2026.dbf.
const QList<GradeFile> &gradeFiles();

// Writes the three files into `folder` (made when missing), replacing
// earlier ones; false with the reason.
bool writeGradeFiles(const QString &folder, QString *error = nullptr);

} // namespace qevra::starter
