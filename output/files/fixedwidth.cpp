/*
 * Writes and reads files of records whose positions are counted in code page 950 bytes. The fw
 * functions describe fields, RecordLayout places them one after another and gathers faults of the
 * definition, and a builder formats the records into lines while it counts and totals them. The
 * builder either collects the lines in memory or streams them to a device, where a header with
 * counts needs special handling. Reading cuts a line at the same offsets and decodes the pieces.
 * In both directions a bad value is noted as a problem and the work goes on, so one run reports
 * many.
 */
#include "output/files/fixedwidth.h"
#include "output/files/lines.h"
#include "runtime/fileerror.h"

#include "output/files/values.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"

#include <QFile>
#include <QStringDecoder>

namespace qevra::files {

namespace fw {
namespace {
FixedField make(const QString &name, int width, FieldKind kind, int start)
{
    FixedField f;
    f.name = name;
    f.width = width;
    f.kind = kind;
    // A stated start is 1-based and is compared by RecordLayout with the position reached, not
    // used to place the field; 0 states none.
    f.start = start;
    return f;
}
} // namespace

FixedField text(const QString &name, int width, int start) { return make(name, width, FieldKind::Text, start); }
FixedField fullWidth(const QString &name, int width, int start) { return make(name, width, FieldKind::FullWidth, start); }
FixedField literal(const QString &text, int start)
{
    // The width is counted in bytes, not characters: a constant of two Chinese characters is 4
    // wide.
    FixedField f = make(text, cp950::byteLength(text), FieldKind::Constant, start);
    f.constant = text;
    return f;
}
FixedField blanks(int width, int start) { return literal(QString(width, u' '), start); }
FixedField zeros(int width, int start) { return literal(QString(width, u'0'), start); }
FixedField whole(const QString &name, int width, int start) { return make(name, width, FieldKind::Whole, start); }
FixedField cents(const QString &name, int width, int start) { return make(name, width, FieldKind::Cents, start); }
FixedField point(const QString &name, int width, int decimals, char fill, int start)
{
    FixedField f = make(name, width, FieldKind::Point, start);
    f.decimals = decimals;
    f.fill = fill;
    return f;
}
FixedField date8(const QString &name, int start) { return make(name, 8, FieldKind::Date8, start); }
FixedField eraDate7(const QString &name, int start) { return make(name, 7, FieldKind::EraDate7, start); }
FixedField eraDate6(const QString &name, int start) { return make(name, 6, FieldKind::EraDate6, start); }
FixedField count(int width, int start) { return make(QStringLiteral("count"), width, FieldKind::Count, start); }
FixedField total(const QString &detailField, FieldKind kind, int width, int start, int decimals, char fill)
{
    FixedField f = make(QStringLiteral("total ") + detailField, width, kind, start);
    // The key under which the sums are kept; it has to name a detail field with sum set, which the
    // builder checks.
    f.totalOf = detailField;
    f.decimals = decimals;
    f.fill = fill;
    return f;
}
} // namespace fw

RecordLayout::RecordLayout(QString name, int width, QList<FixedField> fields)
    : m_name(std::move(name)), m_width(width), m_fields(std::move(fields))
{
    int pos = 0;
    QStringList faults;
    for (int i = 0; i < m_fields.size(); ++i) {
        const FixedField &f = m_fields.at(i);
        // Offsets are 0-based and follow from the widths alone. After a field of 10 bytes the next
        // has offset 10, which a stated start gives as 11.
        m_offsets.append(pos);
        // With repeated names the first field is the one found by name; constants cannot be looked
        // up.
        if (!f.name.isEmpty() && f.kind != FieldKind::Constant && !m_index.contains(f.name))
            m_index.insert(f.name, i);
        if (f.start && f.start != pos + 1)
            faults << QStringLiteral("%1: field %2 (%3) starts at %4, not at the stated %5")
                          .arg(m_name).arg(i + 1).arg(f.name).arg(pos + 1).arg(f.start);
        if (f.width <= 0)
            faults << QStringLiteral("%1: field %2 (%3) has no width").arg(m_name).arg(i + 1).arg(f.name);
        if (f.kind == FieldKind::Constant && cp950::byteLength(f.constant) != f.width)
            faults << QStringLiteral("%1: constant %2 is not %3 bytes").arg(m_name, f.constant).arg(f.width);
        // Room is needed for one digit, the point and the decimals: two decimals take at least 4
        // positions, as in 0.00.
        if (f.kind == FieldKind::Point && f.decimals > 0 && f.width < f.decimals + 2)
            faults << QStringLiteral("%1: field %2 is too narrow for %3 decimals").arg(m_name, f.name).arg(f.decimals);
        pos += f.width;
    }
    if (pos != m_width)
        faults << QStringLiteral("%1: the fields take %2 bytes, the record %3").arg(m_name).arg(pos).arg(m_width);
    // The constructor does not fail on a bad layout. The faults stay here as text, and the builder
    // refuses to work when it is not empty.
    m_fault = faults.join(u'\n');
}

namespace {

const Reason kNegative{QStringLiteral("不可為負數"), QStringLiteral("a negative number cannot be written")};
const Reason kNotNumber{QStringLiteral("不是數值"), QStringLiteral("not a number")};
const Reason kRequired{QStringLiteral("不可空白"), QStringLiteral("must not be blank")};
const Reason kNoEra{QStringLiteral("日期無法以民國年表示"), QStringLiteral("the date has no Taiwan-era year of this form")};

Reason tooWide(int width)
{
    return {QStringLiteral("數值超過欄位寬度 %1 位").arg(width),
            QStringLiteral("the number does not fit its %1 positions").arg(width)};
}

Reason tooLong(int width)
{
    return {QStringLiteral("超過欄位寬度 %1 位元組").arg(width), QStringLiteral("longer than its %1 bytes").arg(width)};
}

QString trimBlanks(const QString &s)
{
    // Only the plain blank is removed; tabs and full-width blanks stay, unlike with
    // QString::trimmed().
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

int decimalsOf(const FixedField &f)
{
    switch (f.kind) {
    case FieldKind::Cents: return 2;
    case FieldKind::Point: return f.decimals;
    default: return 0;
    }
}

bool isNumberKind(FieldKind k)
{
    return k == FieldKind::Whole || k == FieldKind::Cents || k == FieldKind::Point || k == FieldKind::Count;
}

// The digits of a non-negative rounded number in the field's form.
bool formatNumber(const FixedField &f, const Decimal &rounded, QByteArray *out, Reason *why)
{
    // A minus is possible only in a blank-filled Point field. With zeros as the fill it would land
    // behind them, as in 00-5.00.
    const bool sign = rounded.isNegative() && f.allowSign && f.kind == FieldKind::Point && f.fill == ' ';
    if (rounded.isNegative() && !sign) {
        *why = kNegative;
        return false;
    }
    QByteArray digits;
    // Cents are written without a point: 12.5 in 6 positions becomes 1250 and then 001250. The
    // value was rounded to two decimals before, so the product is whole.
    if (f.kind == FieldKind::Cents)
        digits = (rounded * Decimal(100)).toString(0).toLatin1();
    else
        digits = rounded.toString(decimalsOf(f)).toLatin1();
    // A number is refused rather than cut, since lost digits would change its value. Nothing has
    // been appended yet at this point.
    if (digits.size() > f.width) {
        *why = tooWide(f.width);
        return false;
    }
    const char fill = f.kind == FieldKind::Point ? f.fill : '0';
    out->append(QByteArray(f.width - digits.size(), fill));
    out->append(digits);
    return true;
}

bool formatText(const FixedField &f, const QVariant &value, QByteArray *out, Reason *why)
{
    QString s = valueText(value);
    if (f.trim || f.kind == FieldKind::FullWidth)
        s = trimBlanks(s);
    if (f.squeeze)
        s.remove(u' ');
    // Blanks are ignored for this test even when the field keeps them, so a text of blanks does
    // not count as filled.
    if (f.require && trimBlanks(s).isEmpty()) {
        *why = kRequired;
        return false;
    }
    // The conversion has to come before the measuring, because it changes the byte count: AB goes
    // from 2 bytes to 4.
    if (f.kind == FieldKind::FullWidth)
        s = cp950::toFullWidth(s);
    if (!cp950::canEncode(s)) {
        *why = unencodableReason(s);
        return false;
    }
    int bytes = cp950::byteLength(s);
    if (bytes > f.width) {
        if (f.refuseLonger) {
            *why = tooLong(f.width);
            return false;
        }
        // A right-aligned text loses whole characters from its front. Two Chinese characters in 3
        // positions are 4 bytes; the first is dropped, 2 bytes stay, and the padding below fills
        // the third.
        if (f.kind == FieldKind::Text && f.align == Align::Right) {
            while (bytes > f.width) {   // keep the right end
                // Both halves of a surrogate pair have to go together, or a broken half would
                // remain.
                const qsizetype n = s.at(0).isHighSurrogate() && s.size() > 1 ? 2 : 1;
                bytes -= cp950::charBytes(s, 0);
                s.remove(0, n);
            }
        } else {
            s = cp950::left(s, f.width);
        }
        bytes = cp950::byteLength(s);
    }
    const QByteArray encoded = cp950::encode(s);
    const int pad = f.width - int(encoded.size());
    if (f.kind == FieldKind::FullWidth) {
        out->append(encoded);
        // Padding goes in two-byte blanks with a single blank for an odd remainder: a pad of 5
        // gives two of them and one plain blank.
        for (int i = 0; i + 1 < pad; i += 2)
            out->append("\xA1\x40", 2);
        if (pad % 2)
            out->append(' ');
    } else if (f.align == Align::Right) {
        // Lets a zero-filled field stay blank when there is no text, instead of showing a row of
        // zeros.
        const char fill = (f.blankWhenEmpty && s.isEmpty()) ? ' ' : f.fill;
        out->append(QByteArray(pad, fill));
        out->append(encoded);
    } else {
        out->append(encoded);
        out->append(QByteArray(pad, f.fill));
    }
    return true;
}

bool formatDate(const FixedField &f, const QVariant &value, QByteArray *out, Reason *why)
{
    bool ok = true;
    const QDate d = valueDate(value, &ok);
    if (!ok) {
        *why = {QStringLiteral("不是日期"), QStringLiteral("not a date")};
        return false;
    }
    // An empty date is no error; it fills the field with zeros or blanks, and decodeField() reads
    // either form back as an empty date.
    if (!d.isValid()) {
        out->append(QByteArray(f.width, f.zeroDate ? '0' : ' '));
        return true;
    }
    // Month and day have two digits each in the three forms: March 5 is 0305.
    const QByteArray md = QByteArray::number(d.month()).rightJustified(2, '0')
        + QByteArray::number(d.day()).rightJustified(2, '0');
    const int era = datetext::eraYear(d.year());
    switch (f.kind) {
    case FieldKind::Date8:
        // QDate also holds years outside this range, which would not fit the four positions.
        if (d.year() < 1 || d.year() > 9999) {
            *why = {QStringLiteral("年份超出範圍"), QStringLiteral("the year is out of range")};
            return false;
        }
        out->append(QByteArray::number(d.year()).rightJustified(4, '0') + md);
        return true;
    case FieldKind::EraDate7:
        if (era < 1 || era > 999) {
            *why = kNoEra;
            return false;
        }
        // Era year 113 with March 5 gives 1130305.
        out->append(QByteArray::number(era).rightJustified(3, '0') + md);
        return true;
    default:
        if (era < 1) {
            *why = kNoEra;
            return false;
        }
        // Just the last two digits of the era year are kept, so 113 is written as 13;
        // decodeField() adds the 100 again.
        out->append(QByteArray::number(era % 100).rightJustified(2, '0') + md);
        return true;
    }
}

// Number value of a field rounded to its form, or false.
bool roundedNumber(const FixedField &f, const QVariant &value, Decimal *rounded, Reason *why)
{
    // Rounding comes before both the formatting and the summing, so a total equals the sum of the
    // numbers printed. Two whole-number fields of 1.4 print 1 and 1 and total 2, not 3.
    bool ok = true;
    const Decimal d = valueNumber(value, &ok);
    if (!ok) {
        *why = kNotNumber;
        return false;
    }
    *rounded = d.round(decimalsOf(f));
    return true;
}

} // namespace

bool formatField(const FixedField &f, const QVariant &value, QByteArray *out, Reason *why)
{
    // The check sees the value as given, before it is trimmed or rounded; an empty reason lets it
    // pass.
    if (f.check) {
        const Reason r = f.check(value);
        if (!r.isEmpty()) {
            *why = r;
            return false;
        }
    }
    switch (f.kind) {
    case FieldKind::Constant:
        // The value is ignored here; the layout has already compared the constant's length with
        // the width.
        out->append(cp950::encode(f.constant));
        return true;
    case FieldKind::Text:
    case FieldKind::FullWidth:
        return formatText(f, value, out, why);
    case FieldKind::Whole:
    case FieldKind::Cents:
    case FieldKind::Point:
    case FieldKind::Count: {
        Decimal r;
        return roundedNumber(f, value, &r, why) && formatNumber(f, r, out, why);
    }
    case FieldKind::Date8:
    case FieldKind::EraDate7:
    case FieldKind::EraDate6:
        return formatDate(f, value, out, why);
    }
    return false;
}

namespace {

// Formats one line for a header, a detail or a trailer. It holds references and a pointer, so the
// file description, the context and the result have to outlive it.
struct Builder {
    const FixedFile &file;
    const Values &context;
    WriteResult *result;

    QVariant lookup(const FixedRecord *rec, const QString &name) const
    {
        // A value of the record goes before one of the same name in the context. The header and
        // trailer have no record and read the context alone.
        if (rec) {
            const auto it = rec->values.constFind(name);
            if (it != rec->values.constEnd())
                return it.value();
        }
        return context.value(name);
    }

    // One line of a layout; the problems go to the result under `row`.
    bool line(const RecordLayout &layout, const FixedRecord *rec, int row, QByteArray *out,
              QHash<QString, Decimal> *sums)
    {
        const qsizetype begin = out->size();
        bool ok = true;
        for (const FixedField &f : layout.fields()) {
            QVariant v;
            // Counts and totals come from the result as it stands now, so a line that holds them
            // is right only after the last record was added.
            if (f.kind == FieldKind::Count)
                v = result->details;
            else if (!f.totalOf.isEmpty())
                v = QVariant::fromValue(result->totals.value(f.totalOf));
            else if (f.kind != FieldKind::Constant)
                v = lookup(rec, f.name);
            Reason why;
            // Summed fields do not go through formatField() because the rounded number itself is
            // needed for the sum.
            if (sums && f.sum) {
                Decimal r;
                // The order matters: the field's own check speaks first, then the conversion, then
                // the width, and the first to fail supplies the reason.
                if ((f.check && !(why = f.check(v)).isEmpty()) || !roundedNumber(f, v, &r, &why)
                    || !formatNumber(f, r, out, &why)) {
                    addProblem(row, rec, f, v, why);
                    // The loop goes on after a bad field, so the other fields of the line are
                    // checked too.
                    ok = false;
                    continue;
                }
                (*sums)[f.name] += r;
                continue;
            }
            if (!formatField(f, v, out, &why)) {
                addProblem(row, rec, f, v, why);
                ok = false;
            }
        }
        // Removes what the good fields had appended; out again ends where the previous line ended.
        if (!ok)
            out->truncate(begin);
        return ok;
    }

    void addProblem(int row, const FixedRecord *rec, const FixedField &f, const QVariant &v, const Reason &why)
    {
        // A problem with a total is reported under the detail field it sums.
        result->problems.add(row, f.totalOf.isEmpty() ? f.name : f.totalOf, valueText(v), why,
                             rec ? rec->key : QString());
    }
};

} // namespace

// What the builder keeps between calls. The body holds lines not yet handed out: the whole file
// when building in memory, otherwise at most those waiting for the header. After a layout fault
// refused is set, and add and finish do nothing.
struct FixedWidthBuilder::State {
    const FixedFile &file;
    WriteResult *result;
    RecordCheck check;
    Builder b;
    QByteArray body, blankLine;
    int row = 0;
    bool refused = false;
    // Written as it comes: the device (null: only checked), the header already written.
    bool streaming = false;
    QFileDevice *out = nullptr;
    bool headWritten = false;
    qint64 headAt = -1;   // a header with counts: its place kept at the start, written over at the end

    // The bytes out; false (result->error) when the device refused them.
    bool put(const QByteArray &bytes)
    {
        // With no device this is a dry run that succeeds. After a failed write nothing more goes
        // out, and the first error stays.
        if (!out || !result->error.isEmpty())
            return result->error.isEmpty();
        // A short write counts as a failure as well.
        if (out->write(bytes) != bytes.size()) {
            const FileFailure why = fileFailure(*out, true);
            result->error = {why.chinese, why.english};
            return false;
        }
        return true;
    }

    // The header (unless written already) and the trailer, each with its line
    // end; false, the details and totals cleared, when the file has problems.
    bool ends(QByteArray *head, QByteArray *tail)
    {
        // Both lines are formatted even when a detail was refused, so their problems are reported
        // in the same run.
        if (file.header && !headWritten && b.line(*file.header, nullptr, 0, head, nullptr))
            head->append("\r\n", 2);
        if (file.trailer && b.line(*file.trailer, nullptr, 0, tail, nullptr))
            tail->append("\r\n", 2);
        // One problem, whether from a detail, a record check or these two lines, refuses the file.
        if (!result->problems.isEmpty()) {
            result->details = 0;
            result->totals.clear();
            return false;
        }
        return true;
    }
};

namespace {
// A header without a count or a total can be written before the details.
bool headerFirst(const FixedFile &file)
{
    if (!file.header)
        return true;
    // A total or a count is known after the last detail, so one such field is enough to delay the
    // header.
    for (const FixedField &f : file.header->fields())
        if (f.kind == FieldKind::Count || !f.totalOf.isEmpty())
            return false;
    return true;
}
} // namespace

FixedWidthBuilder::FixedWidthBuilder(const FixedFile &file, const Values &context, WriteResult *result, QFileDevice *out,
                                     const RecordCheck &check)
    : FixedWidthBuilder(file, context, result, check)
{
    // The delegated constructor has already cleared the result and checked the layouts, so refused
    // is valid here.
    m->streaming = true;
    m->out = out;
    if (m->refused || !file.header)
        return;
    if (!headerFirst(file)) {
        // Its width in blanks now, so the details need not wait for it.
        if (out && !out->isSequential()) {
            const qint64 at = out->pos();
            // The place kept includes the line end, so a header of 100 bytes reserves 102.
            if (m->put(QByteArray(file.header->width(), ' ') + "\r\n"))
                m->headAt = at;
        }
        return;
    }
    QByteArray head;
    // A header that fails here leaves its problem in the result, and that stops add() from writing
    // the details.
    if (m->b.line(*file.header, nullptr, 0, &head, nullptr)) {
        head.append("\r\n", 2);
        m->headWritten = m->put(head);
    }
}

FixedWidthBuilder::FixedWidthBuilder(const FixedFile &file, const Values &context, WriteResult *result,
                                     const RecordCheck &check)
    : m(new State{file, result, check, Builder{file, context, result}, {}, {}, 0, false})
{
    *result = WriteResult();
    // The definition is checked before a record is accepted; the header and trailer are optional
    // and give null here.
    for (const RecordLayout *l : {&file.detail, file.header ? &*file.header : nullptr,
                                  file.trailer ? &*file.trailer : nullptr}) {
        if (!l)
            continue;
        if (!l->fault().isEmpty())
            result->problems.add(0, l->name(), QString(), {QStringLiteral("檔案格式定義有誤:") + l->fault(),
                                                            QStringLiteral("the record layout is wrong: ") + l->fault()});
        for (const FixedField &f : l->fields())
            if (!f.totalOf.isEmpty()) {
                // Without this test a misspelled total would print as zero, since an unknown key
                // in the totals yields an empty number.
                const int i = file.detail.indexOf(f.totalOf);
                if (i < 0 || !file.detail.fields().at(i).sum)
                    result->problems.add(0, f.name, QString(),
                                         {QStringLiteral("合計欄位沒有對應的明細欄位"),
                                          QStringLiteral("the total has no summed detail field")});
            }
    }
    m->refused = !result->problems.isEmpty();
    // Compared by add() with a formatted detail line, which has this same width.
    m->blankLine = QByteArray(file.detail.width(), ' ');
}

// Defined where State is complete, as its deletion requires.
FixedWidthBuilder::~FixedWidthBuilder() = default;

void FixedWidthBuilder::add(const FixedRecord &rec)
{
    if (m->refused)
        return;
    // Refused and dropped records are numbered too, so the row in a problem is the 1-based place
    // in the caller's sequence.
    const int i = m->row++;
    // A record check may add problems although the line itself can be written; the file is then
    // refused at the end.
    if (m->check)
        m->check(i + 1, rec, &m->result->problems);
    QHash<QString, Decimal> sums;
    // The body may hold earlier lines, so this line is compared and removed from its own
    // beginning.
    const qsizetype begin = m->body.size();
    if (!m->b.line(m->file.detail, &rec, i + 1, &m->body, &sums))
        return;
    // A dropped line is neither counted nor totalled, which is why both happen below.
    if (m->file.dropBlankLines && QByteArrayView(m->body).sliced(begin) == m->blankLine) {
        m->body.truncate(begin);
        return;
    }
    m->body.append("\r\n", 2);
    ++m->result->details;
    // The sums of one line are kept apart until the line is accepted, so a refused record leaves
    // the totals untouched.
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        m->result->totals[it.key()] += it.value();
    // Streaming: out once the file is known good so far, and the header is out.
    if (m->streaming) {
        // Held only behind a header still to be written.
        const bool holding = m->out && m->file.header && !m->headWritten && m->headAt < 0 && m->result->problems.isEmpty();
        // Once there is a problem, later lines are formatted just for their checks and then
        // discarded, so the body does not grow.
        if (!holding) {
            if (m->result->problems.isEmpty())
                m->put(m->body);
            // Unlike clear(), this keeps the buffer for the next line.
            m->body.resize(0);
        }
    }
}

bool FixedWidthBuilder::finish(QByteArray *bytes)
{
    bytes->clear();
    if (m->refused)
        return false;
    const FixedFile &file = m->file;
    WriteResult *result = m->result;
    QByteArray head, tail;
    // On a problem bytes stays empty, although the good lines are still in the body.
    if (!m->ends(&head, &tail))
        return false;
    *bytes = head + m->body + tail;
    m->body.clear();
    result->lines = result->details + (file.header ? 1 : 0) + (file.trailer ? 1 : 0);
    return true;
}

bool FixedWidthBuilder::finish()
{
    // For the streaming constructor only; a builder that collects in memory has to use the other
    // finish.
    if (!m->streaming || m->refused)
        return false;
    const FixedFile &file = m->file;
    WriteResult *result = m->result;
    QByteArray head, tail;
    // Details may already be on the device when this returns false, so the caller has to discard
    // that output.
    if (!m->ends(&head, &tail))
        return false;
    // A header that carries counts: written now, in its place or before the details held.
    if (!m->headWritten && !head.isEmpty()) {
        if (m->headAt >= 0) {
            const qint64 end = m->out->pos();
            // The header must have exactly the length of the blanks it replaces, or it would run
            // into the first detail or leave a gap. The position then returns to the end for the
            // trailer.
            if (head.size() != m->file.header->width() + 2 || !m->out->seek(m->headAt) || !m->put(head)
                || !m->out->seek(end)) {
                // put() stores its own reason; a failed seek has stored none yet.
                if (result->error.isEmpty()) {
                    const FileFailure why = fileFailure(*m->out, true);
                    result->error = {why.chinese, why.english};
                }
            }
        } else {
            // No place was kept, so the details are still in the body and follow the header here.
            m->put(head);
        }
    }
    m->put(m->body);
    m->body.clear();
    // put() also returns false for an error stored earlier, so a failure in the steps above ends
    // here.
    if (!m->put(tail) || !result->error.isEmpty()) {
        result->details = 0;
        return false;
    }
    result->lines = result->details + (file.header ? 1 : 0) + (file.trailer ? 1 : 0);
    return true;
}

bool buildFixedWidth(const FixedFile &file, const Values &context, const QList<FixedRecord> &details,
                     QByteArray *bytes, WriteResult *result, const RecordCheck &check)
{
    FixedWidthBuilder b(file, context, result, check);
    for (const FixedRecord &rec : details)
        b.add(rec);
    return b.finish(bytes);
}

bool writeFixedWidth(const QString &path, const FixedFile &file, const Values &context,
                     const QList<FixedRecord> &details, WriteResult *result, const RecordCheck &check)
{
    QByteArray bytes;
    // The file is built completely before the path is touched; a refused value leaves an earlier
    // file as it was.
    if (!buildFixedWidth(file, context, details, &bytes, result, check))
        return false;
    if (!writeBytesBeside(path, bytes, &result->error)) {
        // The counts were set by the build and would otherwise claim lines that were not stored.
        result->lines = result->details = 0;
        return false;
    }
    return true;
}

// ---- reading

QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    // The views point into the caller's bytes, which have to stay alive and unchanged while the
    // lines are used.
    QList<QByteArrayView> lines;
    if (!bytes.isEmpty() && bytes.back() == '\x1A')
        bytes.chop(1);
    qsizetype pos = 0;
    // A line feed at the very end starts no further line: A, LF, B, LF gives two lines, while an
    // empty line between others is kept as an empty view.
    while (pos < bytes.size()) {
        qsizetype nl = bytes.indexOf('\n', pos);
        const qsizetype end = nl < 0 ? bytes.size() : nl;
        QByteArrayView line = bytes.sliced(pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        pos = nl < 0 ? bytes.size() : nl + 1;
    }
    return lines;
}

namespace {

const Reason kSplit{QStringLiteral("欄位界線切斷了中文字"), QStringLiteral("the field boundary splits a double-byte character")};

inline bool isLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }

// Blanks, an optional sign, digits and an optional point: the common case, read
// without making text. False for anything else (left to Decimal::fromString).
bool plainNumber(QByteArrayView raw, Decimal *out)
{
    qsizetype i = 0, n = raw.size();
    while (i < n && raw[i] == ' ')
        ++i;
    while (n > i && raw[n - 1] == ' ')
        --n;
    // A blank field reads as zero and is not a problem.
    if (i == n) {
        *out = Decimal();
        return true;
    }
    bool negative = false;
    if (raw[i] == '-' || raw[i] == '+') {
        negative = raw[i] == '-';
        ++i;
    }
    __int128 units = 0;
    // A scale of -1 means no point seen yet; after the point it counts the decimals. For -12.50
    // the units reach 1250 with scale 2, and the sign is applied at the end.
    int scale = -1, digits = 0;
    for (; i < n; ++i) {
        const char c = raw[i];
        // A second point is not taken here and falls through to the refusal.
        if (c == '.' && scale < 0) {
            scale = 0;
        } else if (c >= '0' && c <= '9') {
            // Thirty digits, leading zeros included, fit a 128-bit integer, so the product below
            // cannot overflow.
            if (++digits > 30)
                return false;
            units = units * 10 + (c - '0');
            if (scale >= 0)
                ++scale;
        } else {
            return false;
        }
    }
    // A lone sign or point has no digits and is left to the slower conversion.
    if (!digits || scale > Decimal::kMaxScale)
        return false;
    *out = Decimal::fromUnits(negative ? -units : units, scale < 0 ? 0 : scale);
    return true;
}

QVariant decodeField(const FixedField &f, QByteArrayView raw, bool *bad)
{
    *bad = false;
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Constant: {
        QString s = cp950::decode(raw);
        // Right-aligned text may be padded in front, so both ends are trimmed. Otherwise leading
        // blanks belong to the value and just the trailing ones go.
        if (f.align == Align::Right) {
            s = trimBlanks(s);
        } else {
            qsizetype e = s.size();
            while (e > 0 && s.at(e - 1) == u' ')
                --e;
            s.truncate(e);
        }
        return s;
    }
    case FieldKind::FullWidth: {
        QString s = cp950::decode(raw);
        qsizetype e = s.size();
        // The padding may be a mix of full-width blanks and one plain blank, so both are removed.
        while (e > 0 && (s.at(e - 1) == u' ' || s.at(e - 1) == QChar(0x3000)))
            --e;
        s.truncate(e);
        return s;
    }
    case FieldKind::Whole:
    case FieldKind::Cents:
    case FieldKind::Point:
    case FieldKind::Count: {
        Decimal d;
        if (!plainNumber(raw, &d)) {
            bool ok = false;
            d = Decimal::fromString(QString::fromLatin1(raw).trimmed(), &ok);
            // An unreadable number becomes zero and sets the flag, so the row keeps a value for
            // the field.
            if (!ok) {
                *bad = true;
                d = Decimal();
            }
        }
        // The reverse of the writing: 001250 is read as 1250 and becomes 12.50.
        if (f.kind == FieldKind::Cents)
            d = d * Decimal::fromUnits(1, 2);
        // Rounds only when there are more decimals than wanted; a negative readScale leaves the
        // number as read.
        if (f.readScale >= 0 && d.scale() > f.readScale)
            d = d.round(f.readScale);
        return QVariant::fromValue(d);
    }
    case FieldKind::Date8:
    case FieldKind::EraDate7:
    case FieldKind::EraDate6: {
        const QByteArray t = raw.trimmed().toByteArray();
        if (t.isEmpty() || t.count('0') == t.size())
            return QDate();
        // A date must fill its field with digits. A shorter one is refused instead of guessing
        // which part is absent.
        bool digits = t.size() == f.width;
        for (char c : t)
            digits = digits && c >= '0' && c <= '9';
        QDate d;
        if (digits) {
            const int n = int(t.size());
            // The last four digits are month and day, and the rest is the year: 1130305 splits
            // into 113, 03 and 05.
            const int y = t.left(n - 4).toInt();
            const int year = f.kind == FieldKind::Date8 ? y
                : f.kind == FieldKind::EraDate7 ? datetext::gregorianYear(y) : datetext::gregorianYear(100 + y);
            d = QDate(year, t.mid(n - 4, 2).toInt(), t.right(2).toInt());
        }
        // This catches the wrong forms from above and impossible days such as February 30.
        if (!d.isValid())
            *bad = true;
        return d;
    }
    }
    return {};
}

} // namespace

QVariantList decodeRecord(QByteArrayView line, const RecordLayout &layout, int lineNo, ProblemList *problems)
{
    // Where double-byte characters sit, counted from the start of the line.
    const qsizetype n = qMin<qsizetype>(line.size(), layout.width());
    // One entry more than the bytes read, so that the end of the record can also be tested for a
    // split character.
    QVarLengthArray<bool, 512> trail(n + 1);
    std::fill(trail.begin(), trail.end(), false);
    // The scan must run from the start of the line, because a second byte may have the same value
    // as a first byte or an ASCII character and cannot be recognised alone.
    for (qsizetype i = 0; i < n; ++i)
        if (isLead(uchar(line[i])) && i + 1 < line.size()) {
            if (i + 1 <= n)
                trail[i + 1] = true;
            ++i;
        }
    QVariantList values;
    values.reserve(layout.fields().size());
    for (int k = 0; k < layout.fields().size(); ++k) {
        const FixedField &f = layout.fields().at(k);
        qsizetype b = qMin<qsizetype>(layout.offset(k), n);
        qsizetype e = qMin<qsizetype>(layout.offset(k) + f.width, n);
        bool split = false;
        if (b < e && trail[b])
            ++b;    // the second byte of a character the previous field cut
        // With a field of 2 bytes, a letter in byte 0 and a double-byte character in bytes 1 and
        // 2, the boundary at 2 falls on a second byte. The field keeps the letter and reports the
        // split, and the next field starts at 3.
        if (e > b && e < line.size() && e <= n && trail[e]) {
            --e;    // the first byte of a character the boundary cuts
            split = true;
        }
        bool bad = false;
        values.append(decodeField(f, line.sliced(b, e - b), &bad));
        if (problems && (split || bad)) {
            // The problem shows the field's full range of bytes, not the one shortened around a
            // split character.
            const QString raw = cp950::decode(line.sliced(qMin<qsizetype>(layout.offset(k), n),
                                                          qMin<qsizetype>(layout.offset(k) + f.width, n)
                                                              - qMin<qsizetype>(layout.offset(k), n)));
            problems->add(lineNo, f.name, raw,
                          split ? kSplit
                          : isNumberKind(f.kind)
                              ? kNotNumber
                              : Reason{QStringLiteral("日期不正確"), QStringLiteral("not a valid date")});
        }
    }
    return values;
}

void readFixedWidth(QByteArrayView bytes, const RecordLayout &layout, FixedReadResult *result, bool skipBlankLines)
{
    const QList<QByteArrayView> lines = splitLines(bytes);
    result->rows.reserve(result->rows.size() + lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArrayView line = lines.at(i);
        if (skipBlankLines && line.trimmed().isEmpty())
            continue;
        // Skipped blank lines still count, so the number is the line's place in the file.
        result->rows.append(FixedRow{i + 1, decodeRecord(line, layout, i + 1, &result->problems)});
    }
}

// The line reader works on the file, so the file is declared first and destroyed last.
struct FixedWidthReader::File {
    QFile file;
    std::unique_ptr<LineReader> lines;
};

FixedWidthReader::FixedWidthReader(const RecordLayout &layout, bool skipBlankLines)
    : m_layout(layout), m_skipBlank(skipBlankLines)
{
}

FixedWidthReader::~FixedWidthReader() = default;

bool FixedWidthReader::open(const QString &path, Reason *error)
{
    m_file = std::make_unique<File>();
    m_file->file.setFileName(path);
    if (!m_file->file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {QStringLiteral("檔案無法開啟:%1 (%2)").arg(path, fileFailure(m_file->file, false).chinese),
                      QStringLiteral("The file cannot be opened: %1 (%2)").arg(path, fileFailure(m_file->file, false).english)};
        m_file.reset();
        return false;
    }
    // The record, the byte after it (to tell a character it splits) and CR LF.
    m_file->lines = std::make_unique<LineReader>(&m_file->file, m_layout.width() + 3);
    return true;
}

bool FixedWidthReader::next(FixedRow *row, ProblemList *problems)
{
    // Also the result when open() failed or was not called.
    if (!m_file)
        return false;
    LineReader &in = *m_file->lines;
    while (in.next()) {
        QByteArrayView line = in.line();
        // The last line (no line feed after it): an end-of-file mark dropped.
        if (!line.endsWith('\n') && !in.cut() && line.endsWith('\x1A')) {
            line.chop(1);
            // A mark alone after the last line feed is not a record.
            if (line.isEmpty())
                return false;
        }
        line = LineReader::chopped(line);
        if (m_skipBlank && line.trimmed().isEmpty())
            continue;
        // The number comes from the line reader and not from the rows returned, so skipped lines
        // do not shift it.
        row->line = in.number();
        row->values = decodeRecord(line, m_layout, in.number(), problems);
        return true;
    }
    return false;
}

// next() returns false for the end and for a read error alike, so this has to be asked after the
// last record.
bool FixedWidthReader::failed() const { return m_file && m_file->lines->failed(); }

bool readFixedWidthFile(const QString &path, const RecordLayout &layout, FixedReadResult *result, bool skipBlankLines)
{
    *result = FixedReadResult();
    FixedWidthReader in(layout, skipBlankLines);
    if (!in.open(path, &result->error))
        return false;
    FixedRow row;
    while (in.next(&row, &result->problems))
        result->rows.append(row);
    // Rows read before the error are thrown away, so a partial file is not taken for a complete
    // one.
    if (in.failed()) {
        *result = FixedReadResult();
        result->error = unreadable(path);
        return false;
    }
    return true;
}

} // namespace qevra::files
