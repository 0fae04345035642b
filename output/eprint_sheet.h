#pragma once
// The worksheet the list engine fills: cells with their values and formats
// kept in memory, then written as an .xlsx workbook in one go.
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace qevra::output {

// Column letters of a 1-based column: 1 A, 26 Z, 27 AA, 52 AZ, 703 AAA.
QString columnLetters(int column);

namespace edge {
constexpr int None = 0, Thin = 1, Medium = 2;
}

struct ECellFormat {
    QString fontName;          // empty: the sheet's default font
    bool bold = false, italic = false;
    double fontSize = 0;       // 0: default
    bool textFormat = false;   // number format "@"
    QString numFormat;         // for numbers and dates
    bool wrap = false;
    bool topAlign = false;
    bool center = false;
    int left = edge::None, top = edge::None, bottom = edge::None, right = edge::None;
    QString key() const;
};

struct ECell {
    QVariant value;            // invalid: no value (a formatted blank)
    ECellFormat format;
};

class ESheet {
public:
    // Rows and columns are 1-based, as the engine counts them.
    ECell &cell(int row, int column) { return m_cells[{row, column}]; }
    const ECell *find(int row, int column) const;
    void setColumnWidth(int column, double width) { m_widths[column] = width; }
    double columnWidth(int column) const { return m_widths.value(column, -1); }
    void merge(int row, int firstColumn, int lastColumn);
    void setGridLines(bool shown) { m_gridLines = shown; }
    bool gridLines() const { return m_gridLines; }
    int cellCount() const { return int(m_cells.size()); }

    // Writes the workbook; a failure leaves no file behind.
    bool save(const QString &file, QString *error = nullptr) const;

private:
    QMap<std::pair<int, int>, ECell> m_cells;
    QHash<int, double> m_widths;
    QList<std::pair<int, std::pair<int, int>>> m_merges;   // row, first and last column
    bool m_gridLines = true;
};

} // namespace qevra::output
