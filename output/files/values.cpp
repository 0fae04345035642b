/*
 * Turns variants into text, numbers and dates, and writes finished bytes to disk. valueText(),
 * valueNumber() and valueDate() only convert, the last two telling failure through `ok`;
 * readNumber() and readDate() call them and turn a failure into a problem entry, so an import can
 * go on past a bad field. A missing value is empty text, 0 or the empty date, not an error.
 */
#include "output/files/values.h"
#include "runtime/fileerror.h"

#include "output/export.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <optional>

namespace qevra::files {

bool isNumberValue(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
        return true;
    default:
        // Decimal gets its type id at run time, so it cannot be a case label above.
        return v.metaType() == QMetaType::fromType<Decimal>();
    }
}

QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>().toString();
    if (v.metaType().id() == QMetaType::QDate) {
        const QDate d = v.toDate();
        return d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString();
    }
    // Goes through Decimal because QVariant's own text of a double may use an exponent.
    if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
        return Decimal::fromDouble(v.toDouble()).normalized().toString();
    return v.toString();
}

Decimal valueNumber(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    if (!v.isValid() || v.isNull())
        return Decimal();
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (isNumberValue(v)) {
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
            return Decimal::fromDouble(v.toDouble());
        return Decimal(v.toLongLong());
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty())
        return Decimal();
    bool good = false;
    const Decimal d = Decimal::fromString(t, &good);
    if (ok)
        *ok = good;
    return good ? d : Decimal();
}

QDate valueDate(const QVariant &v, bool *ok)
{
    if (ok)
        *ok = true;
    if (!v.isValid() || v.isNull())
        return QDate();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString t = v.toString().trimmed();
    // Zeros alone, such as 00000000, are an empty date and leave `ok` true.
    if (t.isEmpty() || t.count(u'0') == t.size())
        return QDate();
    QDate d;
    if (t.size() == 8)
        d = QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    else if (t.size() == 10 && t.at(4) == u'-')
        d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
    else if (t.size() == 10 && t.at(4) == u'/')
        d = QDate::fromString(t, QStringLiteral("yyyy/MM/dd"));
    // Reached with an invalid date both for a text of another shape and for an impossible day such
    // as 20240230.
    if (!d.isValid() && ok)
        *ok = false;
    return d;
}

Decimal readNumber(const QVariant &v, int row, const QString &field, ProblemList *problems, int scale)
{
    bool ok = true;
    const Decimal d = valueNumber(v, &ok);
    if (!ok) {
        problems->add(row, field, valueText(v), {QStringLiteral("不是數值"), QStringLiteral("not a number")});
        return Decimal();
    }
    // Only surplus decimals are rounded: at scale 2, 1.255 is rounded but 1.5 keeps its single
    // decimal.
    return scale >= 0 && d.scale() > scale ? d.round(scale) : d;
}

QDate readDate(const QVariant &v, int row, const QString &field, ProblemList *problems)
{
    bool ok = true;
    const QDate d = valueDate(v, &ok);
    if (!ok)
        problems->add(row, field, valueText(v), {QStringLiteral("日期不正確"), QStringLiteral("not a valid date")});
    return d;
}

Reason unencodableReason(QStringView text)
{
    const QString bad = cp950::unencodable(text);
    return {QStringLiteral("含有 Big5 無法表示的字:%1").arg(bad),
            QStringLiteral("holds characters code page 950 cannot encode: %1").arg(bad)};
}

QString defaultFileFolder()
{
    const QString temp = run()._xtemppath.trimmed().isEmpty() ? QDir::tempPath() : run().tempFolder();
    return QDir::toNativeSeparators(QDir(temp).absolutePath() + u'/');
}

QString joinFolder(const QString &folder, const QString &name)
{
    const QString f = folder.trimmed(), n = name.trimmed();
    // A separator after a blank folder would turn a bare name into a path from the root.
    if (f.isEmpty() || f.endsWith(u'/') || f.endsWith(u'\\'))
        return f + n;
    return f + u'/' + n;
}

Reason cannotWriteReason(const QString &path, const FileFailure &why)
{
    // One arg() call fills both places, so a %1 or %2 inside the path stays as it is.
    return {QStringLiteral("檔案無法寫入:%1 (%2)").arg(path, why.chinese),
            QStringLiteral("The file cannot be written: %1 (%2)").arg(path, why.english)};
}

// The function passed to writeBeside() writes the part file and leaves the cause of a failure in
// `failed`. If the failure lies outside that function, `failed` is empty and the cause is sought
// from the path instead. `error` must not be null, as it is written through on failure.
bool writeBytesBeside(const QString &path, const QByteArray &bytes, Reason *error)
{
    std::optional<FileFailure> failed;
    QString why;
    const bool ok = output::writeBeside(path, [&](const QString &part, QString *) {
        QFile f(part);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.flush()) {
            // Named after the file asked for, not the part written beside it.
            failed = f.error() == QFileDevice::OpenError ? pathFailure(path, true) : fileFailure(f, true);
            return false;
        }
        // Closing can fail after a good flush, so the error is looked at once more.
        f.close();
        if (f.error() != QFileDevice::NoError) {
            failed = fileFailure(f, true);
            return false;
        }
        return true;
    }, &why);
    if (!ok)
        *error = cannotWriteReason(path, failed.value_or(pathFailure(path, true)));
    return ok;
}

} // namespace qevra::files
