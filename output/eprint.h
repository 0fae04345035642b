#pragma once
// The spreadsheet list engine: writes the rows of a work table, from a row
// to the end, into a new workbook as a formatted list with a title block, a
// caption row, optional group subtotals and a grand total, then opens it.
//
//   EPrint e(rows);
//   e.nfieldn = 2;
//   e.cFldtype = {"S,0,0012,12,11,,金額,amount", " ,0,0008,12,11,,姓名,name"};
//   e.cfunction = "員工名冊"; e.ncontentline = 1; e.cEndprg = "*";
//   e.eprint();
//
// Hook programs are named in the c...prg members and found in `programs`;
// they see and change the engine's state through the EPrint they are given.
#include "output/eprint_sheet.h"
#include "output/expression.h"
#include "output/rows.h"
#include "runtime/datetext.h"
#include "runtime/decimal.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace qevra::output {

// One column descriptor cFldtype<n>, read by character position.
struct EColumn {
    QChar kind;            // 'X' hidden, 'S' or 'T' summed, else plain
    int decimals = 0;      // summed values are rounded to these first
    double width = 8.38;
    QChar fontDigit;       // '1' 標楷體, '2' 新細明體, '3' GRAMAN
    QChar styleDigit;      // '1' 標準, '2' 粗體, '3' 斜體
    int size = 0;
    QString caption;
    QString expr;          // field name or expression
    bool summed() const { return kind == u'S' || kind == u'T'; }
};
// False when the descriptor has fewer than seven commas.
bool parseFldtype(const QString &descriptor, EColumn *column);

// The font of a digit (empty when the digit is none of 1, 2, 3) and the style of one.
QString eprintFont(QChar digit);
QString eprintStyle(QChar digit);

class EPrint {
public:
    using Program = std::function<void(EPrint &)>;

    explicit EPrint(const RowSource &rows, int firstRow = 0);

    // --- what the caller sets ------------------------------------------------
    int nfieldn = 0;
    QStringList cFldtype;              // cFldtype1 .. cFldtype<nfieldn>
    int nmidcol = 1;
    QString cfunction;
    int nheadline = 0;
    QStringList cHead;                 // cHead1 .. cHead<nheadline>
    int ncontentline = 0;
    int nlinetype = 1;
    QString cSubmark;
    QString cEndstatus;
    QString cTitleprg, cFuncprg, cHeadprg, cContentprg, cPlistprg, cListprg, cSubtotprg, cEndprg;
    QHash<QString, Program> programs;  // the hook programs by name
    const QVariantHash *variables = nullptr;   // the caller's values for expressions
    // Where the workbook goes; empty: a new name in the run's temporary folder.
    QString outputFile;

    // The run's settings and header (by default those of the run environment).
    std::function<QString(int position, int length)> getmark;
    QString _xtitle, _xaddress, _xtel, _xfax;
    QDate _xtoday;
    datetext::Mode dateMode = datetext::Mode::TaiwanEra;
    const ExpressionEvaluator *evaluator = nullptr;   // null: the formula language
    // Opens the finished workbook (default: excelopen).
    std::function<void(const QString &file)> open;

    // --- what the engine offers to hooks -------------------------------------
    int nrow = 1;          // next sheet row
    int npgrow = 0;        // rows written since the title
    int npage = 0;
    int nejectrow = 60;
    int ncounter = 0;
    int nsubcounter = 0;
    int nsubno = 0;
    QString cexitmark;
    QString csavedata;     // the row string, for cPlistprg
    QList<EColumn> columns;
    QList<Decimal> subtotals, totals;
    int row() const { return m_row; }          // current work-table row
    const RowSource &rows() const { return m_rows; }
    ESheet &sheet() { return m_sheet; }
    // The last workbook written.
    const QString &file() const { return m_file; }

    // --- the routines ----------------------------------------------------------
    // The whole run; false when a descriptor is malformed (nothing is written)
    // or the workbook could not be saved.
    bool eprint();
    void excelon(const QString &visible);
    bool exceloff(const QString &visible);
    void listtitle();
    void listdata(int columnCount, const QString &rowString, int lineType = 1);
    void eprint_s();
    void eprint_e();
    // A row like the subtotal row with the current row's customer name
    // (the field ctmname) in its second cell; nothing calls it.
    void eprint_l();

    // The value of an expression on the current row (invalid with a message
    // kept in lastError() when it fails).
    QVariant value(const QString &expr) const;
    const QString &lastError() const { return m_error; }

private:
    const RowSource &m_rows;
    int m_row;
    ESheet m_sheet;
    QString m_file;
    bool m_open = false;
    mutable QString m_error;
    QStringList m_missing;

    bool runProgram(const QString &name);
    QString rowString(bool firstOfGroup) const;
    void totalRow(bool subtotal);
};

} // namespace qevra::output
