/*
 * Builds a spreadsheet report from a row source, column descriptors and named programs that
 * replace or join the built-in steps. eprint() parses the descriptors, opens the sheet, writes the
 * titles and turns data rows into row strings, which listdata() writes as cells; exceloff() adds
 * the closing total, saves the file and clears much of the set-up. A row string holds one segment
 * per column between # marks, and totals travel the same way. The steps share nrow, the next sheet
 * row to write, and m_row, the data row that expressions are evaluated on.
 */
#include "output/eprint.h"

#include "output/docopen.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QDateTime>
#include <QDir>

namespace qevra::output {
namespace {

const QString kKai = QStringLiteral("標楷體");

QString numberFormat(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, u'0') : QStringLiteral("0");
}

// Borders of one cell of a row of line type t (its absolute value).
void setBorders(ECellFormat &f, int t, bool firstColumn, bool lastColumn)
{
    // Type 2 rules the row as one box, with side lines at its two ends, while type 3 boxes each
    // cell. Types not listed add no border.
    switch (t) {
    case 1:
        f.left = f.right = edge::Thin;
        break;
    case 2:
        f.top = f.bottom = edge::Thin;
        if (firstColumn)
            f.left = edge::Thin;
        if (lastColumn)
            f.right = edge::Thin;
        break;
    case 3:
        f.left = f.right = f.top = f.bottom = edge::Thin;
        break;
    case 4:
        f.top = f.bottom = edge::Thin;
        break;
    case 7:
        f.top = edge::Thin;
        break;
    case 8:
        f.bottom = edge::Thin;
        break;
    default:
        break;
    }
}

// The bounds keep the field two characters wide, as listdata() finds the style prefix by its comma
// positions: 7 gives 07 and 120 gives 99.
QString twoChars(int v)
{
    return QString::number(qBound(0, v, 99)).rightJustified(2, u'0');
}

// The style and size of a column's cell in a row string: "12,11,".
QString cellHead(const EColumn &col)
{
    return QString(col.fontDigit) + col.styleDigit + u',' + twoChars(col.size) + u',';
}

} // namespace

// An unknown digit gives an empty name, on which listtitle() falls back to the default font and
// listdata() leaves the cell's font alone.
QString eprintFont(QChar digit)
{
    switch (digit.unicode()) {
    case u'1': return kKai;
    case u'2': return QStringLiteral("新細明體");
    case u'3': return QStringLiteral("GRAMAN");
    default: return {};
    }
}

QString eprintStyle(QChar digit)
{
    switch (digit.unicode()) {
    case u'1': return QStringLiteral("標準");
    case u'2': return QStringLiteral("粗體");
    case u'3': return QStringLiteral("斜體");
    default: return {};
    }
}

// Fields sit at fixed places up to the size, after which commas count. "N,2,12.5,12,11,
// 0,Amount,amt" gives kind N, 2 decimals, width 12.5, font 1, style 2, size 11, caption Amount and
// expression amt. The caption cannot hold a comma, but the expression can. With fewer than seven
// commas *col is left alone.
bool parseFldtype(const QString &d, EColumn *col)
{
    // The caption runs to the seventh comma; the expression follows it.
    int commas = 0;
    qsizetype sixth = -1, seventh = -1;
    for (qsizetype i = 0; i < d.size(); ++i)
        if (d.at(i) == u',') {
            if (++commas == 6)
                sixth = i;
            if (commas == 7) {
                seventh = i;
                break;
            }
        }
    if (seventh < 0)
        return false;
    auto at = [&](int pos) { return pos <= d.size() ? d.at(pos - 1) : QChar(u' '); };
    EColumn c;
    c.kind = at(1).toUpper();
    c.decimals = at(3).isDigit() ? at(3).digitValue() : 0;
    const double w = d.mid(4, 4).trimmed().toDouble();
    // Kind X gets a sliver of a column; for other kinds a missing, unreadable or non-positive
    // width becomes 8.38.
    c.width = c.kind == u'X' ? 0.01 : (w > 0 ? w : 8.38);
    c.fontDigit = at(10);
    c.styleDigit = at(11);
    c.size = d.mid(12, 2).trimmed().toInt();
    // Position 19 in a well-formed descriptor; a shorter spacing field moves it.
    c.caption = d.mid(sixth + 1, seventh - sixth - 1);
    c.expr = d.mid(seventh + 1).trimmed();
    *col = c;
    return true;
}

EPrint::EPrint(const RowSource &rows, int firstRow) : m_rows(rows), m_row(firstRow)
{
    RunEnv &env = run();
    getmark = [](int pos, int len) { return qevra::getmark(pos, len); };
    _xtitle = env._xtitle;
    _xaddress = env._xaddress;
    _xtel = env._xtel;
    _xfax = env._xfax;
    _xtoday = env.workDate();
    dateMode = env.dateMode();
    open = [](const QString &file) { excelopen(file); };
}

QVariant EPrint::value(const QString &expr) const
{
    static const FormulaEvaluator formula;
    const ExpressionEvaluator &ev = evaluator ? *evaluator : formula;
    EvalScope scope;
    scope.rows = &m_rows;
    // Past the last row there is no current record, so -1 is passed instead of an index out of
    // range.
    scope.row = m_row < m_rows.rowCount() ? m_row : -1;
    scope.variables = variables;
    QString error;
    QVariant v = ev.evaluate(expr, scope, &error);
    // The last failure is kept; a later success does not clear it, and the value is returned
    // either way.
    if (!error.isEmpty())
        m_error = error;
    return v;
}

bool EPrint::runProgram(const QString &name)
{
    const QString key = name.trimmed();
    auto it = programs.constFind(key);
    if (it == programs.cend()) {
        // A program called per row would otherwise raise the message again and again, so a missing
        // name is reported once.
        if (!m_missing.contains(key, Qt::CaseInsensitive)) {
            m_missing << key;
            msgbox(QStringLiteral("W程式不存在:") + key, QStringLiteral("WThe program does not exist:") + key);
        }
        return false;
    }
    (*it)(*this);
    return true;
}

void EPrint::excelon(const QString &visible)
{
    Q_UNUSED(visible);   // the workbook is written to a file and shown when complete
    m_sheet = ESheet();
    m_sheet.setGridLines(false);
    m_open = true;
}

// The order matters: the closing program or built-in total writes into the open sheet, then the
// file is saved, then the set-up is cleared. Without a preceding excelon() nothing is saved and
// the answer is true.
bool EPrint::exceloff(const QString &visible)
{
    if (cEndprg == u"*")
        eprint_e();
    else if (!cEndprg.trimmed().isEmpty())
        runProgram(cEndprg);
    bool ok = true;
    if (m_open) {
        QString file = outputFile;
        if (file.isEmpty())
            file = QDir(run().tempFolder()).filePath(
                QStringLiteral("EP%1.xlsx").arg(QDateTime::currentMSecsSinceEpoch(), 0, 36));
        QString error;
        ok = m_sheet.save(file, &error);
        if (ok) {
            m_file = file;
            if (visible == u"1" && open)
                open(file);
        } else {
            msgbox(QStringLiteral("W無法寫入檔案:") + file, QStringLiteral("WCannot write the file:") + file);
        }
    }
    // Cleared even after a failed save, so the next report must set these again; cPlistprg,
    // cListprg, cEndstatus and the header lines are not reset here.
    cTitleprg.clear();
    cFuncprg.clear();
    cHeadprg.clear();
    cContentprg.clear();
    cSubtotprg.clear();
    cEndprg.clear();
    cSubmark.clear();
    columns.clear();
    subtotals.clear();
    totals.clear();
    nejectrow = 0;
    m_open = false;
    return ok;
}

void EPrint::listtitle()
{
    // The page counter counts titles, so the first title reads page 1.
    ++npage;
    npgrow = 0;
    // Writes at nrow and moves it on, so the order of the calls is the order on the sheet. A
    // middle column of 0 becomes column 1.
    auto put = [this](int col, const QString &text, bool bold, double size, bool center, bool asText = false,
                      bool wrap = false) {
        ECell &c = m_sheet.cell(nrow, qMax(1, col));
        c.value = text;
        c.format.fontName = kKai;
        c.format.bold = bold;
        c.format.fontSize = size;
        c.format.center = center;
        c.format.textFormat = asText;
        c.format.wrap = wrap;
        ++nrow;
    };
    if (cTitleprg.trimmed().isEmpty()) {
        put(nmidcol, _xtitle.trimmed(), true, 18, true);
        if (!_xaddress.trimmed().isEmpty())
            put(nmidcol,
                _xaddress.trimmed() + QString(5, u' ') + QStringLiteral("TEL:") + _xtel.trimmed() + QString(5, u' ')
                    + QStringLiteral("FAX:") + _xfax.trimmed(),
                false, 9, true);
        put(1, QStringLiteral("列印日期:") + datetext::format(_xtoday, dateMode).trimmed() + QStringLiteral("/頁次:")
                   + QString::number(npage),
            false, 10, false);
    } else {
        runProgram(cTitleprg);
    }
    if (cFuncprg.trimmed().isEmpty())
        put(nmidcol, cfunction, true, 14, true);
    else
        runProgram(cFuncprg);
    if (nheadline > 0) {
        for (int i = 0; i < nheadline; ++i) {
            const QString h = cHead.value(i);
            const bool wrap = h.startsWith(u'!');
            // Merged before put() runs, because put() advances nrow.
            if (wrap)
                m_sheet.merge(nrow, 1, qMax(1, nfieldn));   // room for the wrapped text
            put(1, wrap ? h.mid(1) : h, false, 11, false, true, wrap);
        }
    } else if (!cHeadprg.trimmed().isEmpty()) {
        runProgram(cHeadprg);
    }
    if (ncontentline > 0) {
        for (int c = 1; c <= columns.size(); ++c) {
            const EColumn &col = columns.at(c - 1);
            ECell &cell = m_sheet.cell(nrow, c);
            cell.value = col.caption;
            const QString font = eprintFont(col.fontDigit);
            cell.format.fontName = font.isEmpty() ? kKai : font;
            cell.format.bold = col.styleDigit == u'2';
            cell.format.italic = col.styleDigit == u'3';
            cell.format.fontSize = col.size > 0 ? col.size : 11;
            cell.format.top = cell.format.bottom = edge::Medium;
            cell.format.left = cell.format.right = edge::Thin;
        }
        ++nrow;
    } else if (!cContentprg.trimmed().isEmpty()) {
        runProgram(cContentprg);
    }
}

void EPrint::listdata(int columnCount, const QString &rowString, int lineType)
{
    // The leading # makes segment 0 empty, so segment c belongs to column c: #a#b# splits into an
    // empty piece, a, b and an empty piece. An expression must therefore hold no # itself.
    const QStringList segs = rowString.split(u'#');
    // The size of the line type picks the borders and its sign the wrapping: -3 boxes each cell,
    // wraps the text and aligns it to the top.
    const int t = qAbs(lineType);
    const bool wrapTop = lineType < 0;
    int last = 0;
    for (int c = 1; c <= columnCount && c < segs.size(); ++c) {
        const QString &seg = segs.at(c);
        if (seg.isEmpty())
            break;   // an empty segment ends the row
        last = c;
        ECell &cell = m_sheet.cell(nrow, c);
        // A bare @ and the word NULL both leave the value and font untouched, but the borders are
        // still drawn.
        if (seg != u"@") {
            QChar fontDigit, styleDigit;
            int size = 0;
            QString spec = seg;
            // With 12,11,amt the font is 1, the style 2, the size 11 and amt remains; without
            // commas at these places the whole segment is the content.
            if (seg.size() >= 6 && seg.at(2) == u',' && seg.at(5) == u',') {
                fontDigit = seg.at(0);
                styleDigit = seg.at(1);
                size = seg.mid(3, 2).trimmed().toInt();
                spec = seg.mid(6);
            }
            if (spec != u"NULL") {
                ECellFormat &f = cell.format;
                f.textFormat = false;
                f.numFormat.clear();
                // The first character picks the kind: $ a literal number, @ literal text, ! a
                // date, and otherwise an expression to evaluate.
                if (spec.startsWith(u'$')) {
                    const Decimal d = Decimal::fromString(spec.mid(1).trimmed());
                    cell.value = QVariant::fromValue(d);
                    f.numFormat = numberFormat(d.scale());
                } else if (spec.startsWith(u'@')) {
                    cell.value = spec.mid(1);
                    f.textFormat = true;
                } else if (spec.startsWith(u'!')) {
                    bool ok = false;
                    const QDate d = datetext::parse(spec.mid(1).trimmed(), dateMode, &ok);
                    if (ok && d.isValid()) {
                        cell.value = d;
                        f.numFormat = QStringLiteral("yyyy/mm/dd");
                    } else {
                        cell.value = spec.mid(1);
                        f.textFormat = true;
                    }
                } else {
                    const QVariant v = value(spec);
                    if (v.metaType() == QMetaType::fromType<Decimal>()) {
                        cell.value = v;
                        f.numFormat = numberFormat(v.value<Decimal>().scale());
                    } else if (v.typeId() == QMetaType::QDate) {
                        cell.value = v;
                        f.numFormat = QStringLiteral("yyyy/mm/dd");
                    } else if (v.typeId() == QMetaType::Bool) {
                        cell.value = v;
                    } else {
                        QString s = v.toString();
                        while (s.endsWith(u' '))
                            s.chop(1);
                        cell.value = s;
                        // The text format keeps a code such as 007 from being shown as a number.
                        f.textFormat = true;
                    }
                }
                const QString font = eprintFont(fontDigit), style = eprintStyle(styleDigit);
                // Both digits must be known, or the style prefix is ignored as a whole, size
                // included.
                if (!font.isEmpty() && !style.isEmpty()) {
                    f.fontName = font;
                    f.bold = styleDigit == u'2';
                    f.italic = styleDigit == u'3';
                    if (size > 0)
                        f.fontSize = size;
                }
                if (wrapTop) {
                    f.wrap = true;
                    f.topAlign = true;
                }
            }
        }
        setBorders(cell.format, t, c == 1, c == columnCount);
    }
    // A spreadsheet lets long text run over into an empty neighbour; the blank after the last
    // column stops that.
    if (lineType != 0 && lineType != -99 && last > 0)
        m_sheet.cell(nrow, columnCount + 1).value = QStringLiteral(" ");
    ++nrow;
    ++npgrow;
}

QString EPrint::rowString(bool firstOfGroup) const
{
    // The first digit of cSubmark is the number of leading columns left blank on repeated rows of
    // a group: with 1, and columns dept and amt, a later row reads #12,11,NULL#12,11,amt#. A mark
    // such as * blanks none but still groups.
    const int blankColumns = cSubmark.isEmpty() || cSubmark == u"0" ? 0 : cSubmark.left(1).toInt();
    QString s = QStringLiteral("#");
    for (int c = 1; c <= columns.size(); ++c) {
        const EColumn &col = columns.at(c - 1);
        s += cellHead(col);
        s += !firstOfGroup && c <= blankColumns ? QStringLiteral("NULL") : col.expr;
        s += u'#';
    }
    return s;
}

void EPrint::totalRow(bool subtotal)
{
    const int count = subtotal ? nsubcounter : ncounter;
    const QString n = QString::number(count).rightJustified(4, u' ');
    const QString label = subtotal
        ? (englishMode() ? QStringLiteral("Subtotal:") + n + QStringLiteral(" records")
                         : QStringLiteral("小計:共") + n + QStringLiteral(" 筆"))
        : (englishMode() ? QStringLiteral("Total:") + n + QStringLiteral(" records")
                         : QStringLiteral("總計:共") + n + QStringLiteral(" 筆"));
    // Subtotals are labelled one column further right, leaving the first column blank; sums appear
    // just to the right of the label column.
    const int labelColumn = subtotal ? 2 : 1;
    QString s = QStringLiteral("#");
    for (int c = 1; c <= columns.size(); ++c) {
        const EColumn &col = columns.at(c - 1);
        const QString head = cellHead(col);
        if (subtotal && c == 1)
            s += u'@';
        else if (c == labelColumn)
            s += head + u'@' + label;
        else if (c > labelColumn && col.summed())
            s += head + u'$' + (subtotal ? subtotals : totals).value(c - 1).round(col.decimals).toString(col.decimals);
        else
            s += head + QStringLiteral("NULL");
        s += u'#';
    }
    // The grand total is ruled in any case, a subtotal just when the data rows have a line type.
    listdata(int(columns.size()), s, subtotal && nlinetype == 0 ? 0 : 2);
}

void EPrint::eprint_s()
{
    totalRow(true);
}

void EPrint::eprint_e()
{
    totalRow(false);
}

// The second column shows ctmname as evaluated on the current m_row, so the result depends on when
// this is called.
void EPrint::eprint_l()
{
    QString s = QStringLiteral("#");
    for (int c = 1; c <= columns.size(); ++c) {
        if (c == 1)
            s += u'@';
        else
            s += cellHead(columns.at(c - 1)) + (c == 2 ? QStringLiteral("ctmname") : QStringLiteral("NULL"));
        s += u'#';
    }
    listdata(int(columns.size()), s, nlinetype == 0 ? 0 : 2);
}

bool EPrint::eprint()
{
    // Collected apart, so a bad descriptor ends the run before the report's columns or sheet are
    // touched; a missing one reads as empty and fails too.
    QList<EColumn> cols;
    for (int i = 0; i < nfieldn; ++i) {
        const QString d = cFldtype.value(i);
        EColumn c;
        if (!parseFldtype(d, &c)) {
            msgbox(QStringLiteral("W欄位設定格式錯誤!") + d, QStringLiteral("WField is set to the malformed!") + d);
            return false;
        }
        cols << c;
    }
    columns = cols;
    subtotals = totals = QList<Decimal>(columns.size(), Decimal());
    const int eject = getmark ? getmark(55, 3).trimmed().toInt() : 0;
    nejectrow = eject > 0 ? eject : 60;
    // m_row is not reset: the run starts at the row given to the constructor, or where an earlier
    // run stopped.
    ncounter = nsubcounter = nsubno = 0;
    nrow = 1;
    npage = 0;

    msgbox(QStringLiteral("C MS.Excel資料轉檔中,請稍待..........."),
           QStringLiteral("C MS.Excel please wait for data conversion...."));
    excelon(getmark && getmark(77, 1) == u"0" ? QStringLiteral("1") : QStringLiteral("0"));
    for (int c = 1; c <= columns.size(); ++c)
        m_sheet.setColumnWidth(c, columns.at(c - 1).width);

    const bool grouping = !cSubmark.isEmpty() && cSubmark != u"0";
    // A group is a run of neighbouring rows with the same first-column value, so the rows must
    // arrive ordered by it, or one value gives several groups.
    auto groupKey = [this]() {
        return columns.isEmpty() || m_row >= m_rows.rowCount() ? QVariant() : value(columns.first().expr);
    };
    QVariant key = groupKey();
    bool first = true;
    listtitle();
    while (m_row < m_rows.rowCount()) {
        // Tested before the row is counted or written, so the row that meets the condition is left
        // out.
        if (!cEndstatus.trimmed().isEmpty() && isTrue(value(cEndstatus)))
            break;
        ++ncounter;
        ++nsubcounter;
        // Kept in a member so that cPlistprg can rewrite the row string before listdata() uses it.
        csavedata = rowString(first);
        if (!cPlistprg.trimmed().isEmpty())
            runProgram(cPlistprg);
        listdata(int(columns.size()), csavedata, nlinetype);
        if (!cListprg.trimmed().isEmpty())
            runProgram(cListprg);
        for (int c = 0; c < columns.size(); ++c) {
            if (!columns.at(c).summed())
                continue;
            Decimal d;
            if (!toDecimal(value(columns.at(c).expr), &d))
                d = Decimal();
            // Rounded before adding, so a total is the sum of rounded figures: with no decimals,
            // 1.4 and 1.4 add up to 2, not 3.
            d = d.round(columns.at(c).decimals);
            subtotals[c] += d;
            totals[c] += d;
        }
        // Advanced first, because groupKey() must see the next row. A subtotal program therefore
        // evaluates on that next row, while the counters and sums still describe the finished
        // group.
        ++m_row;
        if (grouping) {
            const QVariant next = groupKey();
            // The end test closes the last group even when its key is null like the one past the
            // end.
            if (m_row >= m_rows.rowCount() || next != key) {
                ++nsubno;
                if (cSubtotprg == u"*")
                    eprint_s();
                else if (!cSubtotprg.trimmed().isEmpty())
                    runProgram(cSubtotprg);
                key = next;
                first = true;
                subtotals = QList<Decimal>(columns.size(), Decimal());
                nsubcounter = 0;
            } else {
                first = false;
            }
        }
        if (cexitmark == u"1")
            break;
    }
    const bool ok = exceloff(QStringLiteral("1"));
    // Otherwise the mark would stop the next run after one row.
    cexitmark.clear();
    return ok;
}

} // namespace qevra::output
