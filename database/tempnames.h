#pragma once
// Temporary names and work tables.
//
//   QString path = tempfile("F", tempPath, &xalias); // tempPath + "_XXXXXXXXX"
//   createdbf(session, path, {"deptno C(10)", "amount N(9,0)", "posin C(30) null"});
//   ... work on session.cursor(xalias) ...
//   session.close(xalias);
//   erasetemp(session, path);
//
// Work tables live in the station's database as temporary tables named by
// the upper-case base name of their path; they belong to the station and
// vanish with it. erasetemp drops the work table and deletes the files
// name.* on disk.
#include <QString>
#include <QStringList>

namespace qevra::db {

class DataSession;

// A unique name: "_" and nine letters and digits, from the time of the call;
// increasing within the run, with a random start per run against other
// workstations sharing the folder. Kind "F" (upper case only): tempPath
// followed by the name; any other kind: the bare name. The bare name is left
// in *xalias.
QString tempfile(const QString &kind, const QString &tempPath, QString *xalias);
QString uniqueTempName();

// Closes the alias exactly equal to name when open, then drops the work table
// and deletes the files whose name is name followed by a dot and any
// extension. Nothing is reported; a table still open under the base name of
// a path stays.
void erasetemp(DataSession &session, const QString &name);

// Parses field definitions ("name C(10)", "amount N(9,0)", "d D", "d D(8)",
// "n INT", "x C(30) null"; also L, M, I): a new work table at path (replacing
// one of that name), open under its base name. The previously selected alias
// is selected again. False with the database error on a bad definition.
bool createdbf(DataSession &session, const QString &path, const QStringList &fieldDefinitions);

// The chart feed: a work table at outputPath from the template table GRAPHXY
// (rows with the picture field olegraph; the row number is the chart type);
// the data text of the data cursor is stored in olegraph of every row kept
// (all with chart type 0, else the row of that number). Returns the data text.
QString Gengraph(DataSession &session, const QString &dataAlias, int seriesCount, const QString &xCaption,
                 const QString &xField, const QString &yFields, const QString &outputPath,
                 const QString &outputAlias, int chartType);

} // namespace qevra::db
