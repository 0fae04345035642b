/*
 * Prepares, imports and replaces the rows of the tax table, reloads whole statutory tables from
 * table files, and converts between a tax and its rate. An import runs from readTaxImport, which
 * yields a complete list of bands or a refusal, through bandCursor, where the bands can be
 * corrected, to replaceTaxRows, which changes the view's rows. prepareTaxSave later puts those
 * rows in order for storing. reloadTable works on the database itself, so it checks the file and
 * asks before it starts its transaction.
 */
#include "tax/taxrules.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "database/tablefile.h"
#include "database/tablefile_transfer.h"
#include "output/files/csv.h"
#include "output/files/values.h"
#include "output/files/xls.h"
#include "runtime/msgbox.h"

#include <QFileInfo>
#include <algorithm>

namespace qevra::tax {

namespace {

// The widths of the band fields: bounds N(9,0), taxes N(6,0).
int bandWidth(int column) { return column < 2 ? 9 : 6; }

QString zhOnly(const QString &zh) { return zh; }

} // namespace

// The position in this list is the column number that bandWidth, readTaxImport and bandCursor work
// with: 0 and 1 are the bounds, 2 to 13 the taxes. Another order would put the file's columns into
// other fields.
const QStringList &bandFields()
{
    static const QStringList names = [] {
        QStringList n{QStringLiteral("taxdown"), QStringLiteral("taxup"), QStringLiteral("tcost")};
        for (int i = 1; i <= 11; ++i)
            n << QStringLiteral("tcost%1").arg(i);
        return n;
    }();
    return names;
}

// Pads to four digits but does not cut: 12 gives "0012", while 10000 would give five digits.
QString lineNumber(int n) { return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0')); }

void prepareTaxSave(db::Cursor &rows)
{
    const int fields = rows.fieldCount();
    const int down = rows.columnIndex(u"taxdown"), up = rows.columnIndex(u"taxup"), line = rows.columnIndex(u"line_no");
    // (0, 0) rows out.
    rows.first();
    // No skip follows markDeleted: the loop counts on the next row taking the deleted one's place.
    // With a skip, the second of two adjacent (0, 0) rows would be stepped over and stay.
    while (!rows.eof()) {
        if (Decimal::fromVariant(rows.value(down)).isZero() && Decimal::fromVariant(rows.value(up)).isZero())
            rows.markDeleted();
        else
            rows.skip(1);
    }
    // The values of the remaining rows, sorted stably by their lower bound,
    // written back in place: a row changes only where its values do.
    QList<QList<QVariant>> values;
    for (rows.first(); !rows.eof(); rows.skip(1)) {
        QList<QVariant> v;
        for (int c = 0; c < fields; ++c)
            v << rows.value(c);
        values << v;
    }
    std::stable_sort(values.begin(), values.end(), [down](const QList<QVariant> &a, const QList<QVariant> &b) {
        return Decimal::fromVariant(a.at(down)) < Decimal::fromVariant(b.at(down));
    });
    // Positions count from 0, line numbers from 1. line_no is left out of the copying because it
    // belongs to the place and not to the band: a band that moves from third to first place
    // becomes "0001".
    for (int r = 0; r < values.size(); ++r) {
        rows.goTo(r);
        for (int c = 0; c < fields; ++c) {
            if (c == line)
                continue;
            if (rows.value(c) != values[r][c])
                rows.setValue(c, values[r][c]);
        }
        if (rows.text(u"line_no").trimmed() != lineNumber(r + 1))
            rows.setValue(line, lineNumber(r + 1));
    }
    rows.first();
}

// Looks at the name only; whether the content can be read shows in readTaxImport.
bool pathMatchesKind(const QString &path, TaxImportKind kind)
{
    return path.toUpper().contains(kind == TaxImportKind::Csv ? u".CSV" : u".XLS");
}

// Failures leave through refuse, which drops the bands gathered so far, so the caller does not see
// part of a file. A file without bands is not a failure: ok() is then true with empty rows, and
// the caller has to test for that.
TaxImportFile readTaxImport(const QString &path, TaxImportKind kind)
{
    TaxImportFile out;
    auto refuse = [&](const QString &zh) {
        out.rows.clear();
        out.message = zh;
        return out;
    };
    if (!QFileInfo(path).isFile())
        return refuse(QStringLiteral("W匯入檔案不存在或無法讀取:") + path);
    auto take = [&](int line, int column, const Decimal &value, std::array<Decimal, kBandFields> &band) {
        // Rounding comes before the width test: 999999999.6 becomes 1000000000, which no longer
        // fits the nine digits of a bound. The message quotes the value as it was before rounding.
        const Decimal v = value.round(0);
        if (!v.fitsNumeric(bandWidth(column), 0)) {
            out.message = QStringLiteral("W匯入檔案第 %1 行第 %2 欄數值過大:%3").arg(line).arg(column + 1).arg(value.toString());
            return false;
        }
        band[size_t(column)] = v;
        return true;
    };
    // The line numbers have four digits: a file of more bands is refused.
    const QString tooMany = QStringLiteral("W匯入檔案超過 %1 列").arg(kMaxBands);
    if (kind == TaxImportKind::Csv) {
        // A line at a time; one more value than a band tells a line too long.
        files::CsvReadOptions options;
        options.keepValues = kBandFields + 1;
        files::CsvReader in(options);
        files::Reason error;
        if (!in.open(path, &error))
            return refuse(QStringLiteral("W匯入檔案無法讀取:") + path + u'\n' + error.chinese);
        while (in.next()) {
            const int line = in.line();
            if (!in.over().isEmpty())
                return refuse(QStringLiteral("W匯入檔案有誤:") + path + u'\n' + files::overProblem(line, in.over()).text(false));
            if (in.valueCount() != kBandFields)
                return refuse(QStringLiteral("W匯入檔案第 %1 行應有 14 欄,現有 %2 欄").arg(line).arg(in.valueCount()));
            // Tested before the band is added, so the 9999th passes and the 10000th is refused.
            if (out.rows.size() >= kMaxBands)
                return refuse(tooMany);
            std::array<Decimal, kBandFields> band{};
            for (int c = 0; c < kBandFields; ++c) {
                const QString text = in.values().at(c).trimmed();
                bool ok = true;
                // An empty cell counts as 0; only text that is there and is no number refuses the
                // file.
                const Decimal v = text.isEmpty() ? Decimal() : files::valueNumber(text, &ok);
                if (!ok)
                    return refuse(QStringLiteral("W匯入檔案第 %1 行第 %2 欄不是數字:%3").arg(line).arg(c + 1).arg(text));
                if (!take(line, c, v, band))
                    return refuse(out.message);
            }
            out.rows << band;
        }
        // next() returning false does not prove that the whole file was read, so both early
        // endings are ruled out before the bands are handed over.
        if (in.unclosed())
            return refuse(QStringLiteral("W匯入檔案有誤:") + path + u'\n'
                          + files::unclosedProblem(in.lastLine()).text(false));
        if (in.failed())
            return refuse(QStringLiteral("W匯入檔案無法讀取:") + path);
        return out;
    }
    files::XlsSheet sheet;
    files::Reason error;
    if (!files::readXlsFile(path, &sheet, &error))
        return refuse(QStringLiteral("W匯入檔案無法讀取:") + path + u'\n' + error.chinese);
    for (int r = 0; r < sheet.rowCount(); ++r) {
        const int line = sheet.rows[r].number + 1;
        if (r >= kMaxBands)
            return refuse(tooMany);
        // The column count is that of the sheet, not of the single row, and columns after the
        // fourteenth are ignored.
        if (sheet.columnCount < kBandFields)
            return refuse(QStringLiteral("W匯入檔案第 %1 列應有 14 欄,現有 %2 欄").arg(line).arg(sheet.columnCount));
        std::array<Decimal, kBandFields> band{};
        for (int c = 0; c < kBandFields; ++c) {
            bool ok = true;
            const Decimal v = sheet.cell(r, c).number(&ok);
            if (!take(line, c, ok ? v : Decimal(), band))
                return refuse(out.message);
        }
        out.rows << band;
    }
    return out;
}

// The cursor carries no line_no; the numbers are given when replaceTaxRows copies the bands into
// the tax view.
db::Cursor bandCursor(const QList<std::array<Decimal, kBandFields>> &rows)
{
    QList<db::Column> columns;
    for (int c = 0; c < kBandFields; ++c) {
        db::Column col;
        col.name = bandFields().at(c);
        col.type = db::FieldType::Numeric;
        col.width = bandWidth(c);
        col.updatable = true;
        columns << col;
    }
    db::Cursor cursor(columns);
    cursor.buffering = db::Buffering::Table;
    for (const auto &band : rows) {
        cursor.appendBlank();
        for (int c = 0; c < kBandFields; ++c)
            cursor.setValue(c, QVariant::fromValue(band[size_t(c)]));
    }
    cursor.first();
    return cursor;
}

int replaceTaxRows(db::Cursor &taxView, const db::Cursor &bandsIn)
{
    // Walking the rows moves the cursor's position, so a copy is walked and the caller's const
    // cursor stays where it is.
    db::Cursor bands = bandsIn;
    taxView.first();
    while (!taxView.eof())
        taxView.markDeleted();
    int n = 0;
    for (bands.first(); !bands.eof(); bands.skip(1)) {
        taxView.appendBlank();
        for (const QString &f : bandFields()) {
            // Rounded once more, since the bands may have been edited in the work table after
            // readTaxImport rounded them.
            const Decimal v = Decimal::fromVariant(bands.value(f)).round(0);
            taxView.setValue(f, QVariant::fromValue(v));
        }
        taxView.setValue(u"line_no", lineNumber(++n));
    }
    taxView.first();
    return n;
}

const QList<ReloadTarget> &reloadTargets()
{
    // TaxReloadWindow picks an entry by the number of the chosen option, so the order here and the
    // order of the options there have to change together.
    static const QList<ReloadTarget> targets{
        {QStringLiteral("HEALTH"), QStringLiteral("健保表"), {QStringLiteral("healinsu")}},
        {QStringLiteral("LABOR"), QStringLiteral("勞保表"), {QStringLiteral("laboinsu")}},
        {QStringLiteral("RETLAB"), QStringLiteral("勞退提撥表"), {QStringLiteral("paydown"), QStringLiteral("payup")}},
        {QStringLiteral("TAX"), QStringLiteral("所得稅表"), {QStringLiteral("taxdown"), QStringLiteral("taxup")}},
    };
    return targets;
}

ReloadOutcome reloadTable(db::DataSession &session, const QString &table, const QString &path,
                          const std::function<bool(qint64 rows)> &confirm)
{
    ReloadOutcome out;
    auto tell = [&](ReloadOutcome::Status status, const QString &zh) {
        out.status = status;
        out.message = zh;
        msgbox(zh, zhOnly(zh));
        return out;
    };
    // The name is matched without regard to case; from here on the list's own spelling is used, in
    // the DELETE too.
    const auto target = std::find_if(reloadTargets().begin(), reloadTargets().end(),
                                     [&](const ReloadTarget &t) { return t.table.compare(table, Qt::CaseInsensitive) == 0; });
    if (target == reloadTargets().end())
        return tell(ReloadOutcome::Status::Refused, QStringLiteral("W不能更新的資料表:") + table);
    if (path.trimmed().isEmpty())
        return tell(ReloadOutcome::Status::Refused, QStringLiteral("s請輸入匯入資料檔名"));

    // The file first: readable, with rows, with the table's key fields;
    // its rows counted as they are read, none held.
    db::TableFileReader file;
    const auto unreadable = [&] {
        return tell(ReloadOutcome::Status::Refused,
                    QStringLiteral("W匯入檔案無法讀取:") + path.trimmed() + u'\n' + file.error().chinese);
    };
    if (!file.open(db::tableFilePath(path.trimmed())))
        return unreadable();
    QStringList missing;
    for (const QString &key : target->keyFields)
        if (file.fieldIndex(key) < 0)
            missing << key;
    if (!missing.isEmpty())
        return tell(ReloadOutcome::Status::Refused,
                    QStringLiteral("W匯入檔案缺少欄位(%1),與%2不符,不予更新").arg(missing.join(u','), target->caption));
    qint64 live = 0;
    // Rows marked deleted are read but not counted: ten rows with three deleted make the question
    // speak of 7.
    for (db::TableFileRow r; file.next(&r);)
        live += r.deleted ? 0 : 1;
    // The loop also ends on a read error, so the error is tested before the count is believed.
    if (!file.error().isEmpty())
        return unreadable();
    file.close();
    if (live == 0)
        return tell(ReloadOutcome::Status::Refused, QStringLiteral("W匯入檔案沒有資料,%1未更新").arg(target->caption));
    // An empty confirm goes ahead without a question. The question comes before openonly, so the
    // table is not held while the user decides.
    if (confirm && !confirm(live)) {
        out.status = ReloadOutcome::Status::Declined;
        return out;
    }

    // Exclusive use of the table for the time of the reload.
    if (!db::openonly(session, target->table)) {
        out.status = ReloadOutcome::Status::InUse;   // openonly has said so
        return out;
    }
    db::Database &db = session.database();
    const QString alias = db::aliasFor(target->table);
    // Each step runs only if the ones before it succeeded, so the commit is reached only after
    // both the delete and the append.
    bool ok = db.transaction();
    ok = ok && db.exec(QStringLiteral("DELETE FROM %1").arg(db::Database::quote(target->table)));
    db::TransferResult appended;
    if (ok) {
        appended = db::appendFromTableFile(db, target->table, db::tableFilePath(path.trimmed()));
        ok = appended.ok();
    }
    if (ok)
        ok = db.commit();
    if (!ok) {
        // The reason is taken before the rollback, which could replace the database's last error.
        const QString why = !appended.ok() ? appended.error.chinese : db.lastError();
        // If the transaction could not be started, there is nothing to roll back.
        if (db.inTransaction())
            db.rollback();
        session.close(alias);
        return tell(ReloadOutcome::Status::Failed, QStringLiteral("W資料更新失敗,%1保持原有資料\n").arg(target->caption) + why);
    }
    session.close(alias);
    out.rows = appended.rows;
    return tell(ReloadOutcome::Status::Done, QStringLiteral("S資料已更新完成"));
}

Decimal taxAtRate(const Decimal &amount, const Decimal &rate, int decimals)
{
    if (rate.isZero())
        return Decimal().withScale(decimals);
    // 1234 at 5.5 percent is 67.87, which gives 68 with no decimals and 67.9 with one. withScale
    // fixes the number of decimals, as in the zero case above.
    return (amount * rate / Decimal(100)).round(decimals).withScale(decimals);
}

Decimal rateOf(const Decimal &tax, const Decimal &amount)
{
    if (amount.isZero())
        return {};
    // The quotient is not rounded: 60 on 995 gives about 6.0302, and taxAtRate turns that back
    // into 60.
    return tax * Decimal(100) / amount;
}

} // namespace qevra::tax
