/*
 * Builds, saves, converts and imports the address tree of table ADDR without touching any window.
 * Pick answers travel as one fixed-width text, which AddressComposer splits again to extend the
 * address and to remember the serial that leads to the next level. Saving and importing each run
 * in one transaction, with a lambda that rolls back and fills the returned result. A postal list
 * becomes tree entries in three passes, counties first, because districts and roads look up their
 * father among the serials of the pass before. Text is measured and ordered in CP950 bytes, not in
 * QChars.
 */
#include "admin/addrrules.h"

#include "database/database.h"
#include "database/locks.h"
#include "runtime/cp950.h"

#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace qevra::admin {

namespace {
// Values may carry padding on the right, so they are stripped before being compared or used as
// hash keys; a padded serial must equal its bare form.
QString key(const QString &s) { return cp950::trimRight(s); }
bool noShow(const QString &a) { return a.left(6).compare(QLatin1String("NOSHOW"), Qt::CaseInsensitive) == 0; }
bool byteLess(const QString &a, const QString &b) { return cp950::compare(key(a), key(b)) < 0; }

AddressEntry entryOf(const db::Cursor &c)
{
    return {c.text(u"serno"), c.text(u"fatherno"), c.text(u"name"), c.text(u"areano"), c.text(u"type"),
            c.text(u"scoop"), {}};
}

// The running number of a serial of level `digit`, -1 when it is not one.
int runningNumber(const QString &serno, QChar digit)
{
    const QString s = key(serno);
    // Another level or length gives -1, which cannot raise the maximum kept in saveAddressRows:
    // for digit 2, "200037" gives 37 and "100037" gives -1.
    if (s.size() != 6 || s[0] != digit)
        return -1;
    bool ok = false;
    const int n = s.mid(1).toInt(&ok);
    return ok ? n : -1;
}
} // namespace

QString addressPick(const AddressEntry &e)
{
    // In CP950 a Chinese character takes two bytes: a name of three fills 6 bytes and gets 10
    // blanks, so the serial starts at byte 17, where splitAddressPick expects it.
    return cp950::padRight(e.name, 16) + cp950::padRight(e.serno, 6) + cp950::padRight(e.areano, 5);
}

AddressEntry splitAddressPick(const QString &answer)
{
    AddressEntry e;
    e.name = cp950::mid(answer, 1, 16).trimmed();
    e.serno = cp950::mid(answer, 17, 6);
    e.areano = cp950::mid(answer, 23, 5);
    return e;
}

void AddressComposer::append(const QString &s) { text = text.trimmed() + s; }

void AddressComposer::pickLevel(const QString &answer, QString &serial)
{
    if (noShow(answer))
        return;
    // Besides extending the text, a pick replaces the remembered serial, which parentOf hands out
    // as the parent for the next level's list.
    const AddressEntry e = splitAddressPick(answer);
    append(e.name);
    serial = e.serno;
}

void AddressComposer::pickCounty(const QString &answer) { pickLevel(answer, countySerial); }

void AddressComposer::pickDistrict(const QString &answer) { pickLevel(answer, districtSerial); }

void AddressComposer::pickRoad(const QString &answer)
{
    if (noShow(answer))
        return;
    // No serial is kept, since no level button lists anything below a road. Code 12345, text A and
    // name B give 12345AB.
    const AddressEntry e = splitAddressPick(answer);
    text = e.areano + text.trimmed() + e.name;
}

QString AddressComposer::parentOf(int level) const
{
    // With no county picked yet, level 2 yields a blank serial, which childrenOf strips to an
    // empty parent, so the top level is listed.
    switch (level) {
    case 2: return cp950::padRight(countySerial, 6);
    case 3: return cp950::padRight(districtSerial, 6);
    default: return QString();
    }
}

QStringList addressKeypad()
{
    QStringList keys;
    for (const char16_t *group : {u"縣市鄉鎮區村里街路段巷弄號樓室", u"一二三四五六七八九十佰仟", u"0123456789", u"之零拾萬"})
        for (QChar c : QString::fromUtf16(group))
            keys << QString(c);
    return keys;
}

std::optional<QList<AddressEntry>> childrenOf(db::Database &db, const QString &parent, QString *error)
{
    // A failed read gives nullopt, a parent without children an empty list; loadLevel shows a
    // different message for each.
    auto c = db.selectTable(u"ADDR", {}, {{QStringLiteral("fatherno"), QStringLiteral("="), key(parent)}});
    if (!c) {
        if (error)
            *error = db.lastError();
        return std::nullopt;
    }
    QList<AddressEntry> out;
    for (c->first(); !c->eof(); c->skip())
        out << entryOf(*c);
    std::stable_sort(out.begin(), out.end(), [](const AddressEntry &a, const AddressEntry &b) { return byteLess(a.serno, b.serno); });
    return out;
}

QString workingParent(const QString &countySerial, const QString &districtSerial)
{
    if (!key(districtSerial).isEmpty())
        return districtSerial;
    if (!key(countySerial).isEmpty())
        return countySerial;
    return QString();
}

AddressSaveResult saveAddressRows(db::Database &db, const QString &parent, const QList<AddressRow> &rows)
{
    AddressSaveResult r;
    const QString failed = QStringLiteral("S存檔不成功,請重存!");
    if (!db.transaction()) {
        r.message = failed;
        return r;
    }
    // Each failure after the transaction has begun leaves through here. The count is reset because
    // the rollback also undoes the rows already counted.
    auto fail = [&](const QString &message) {
        db.rollback();
        r.message = message;
        r.written = 0;
        return r;
    };
    auto all = db.selectTable(u"ADDR");
    if (!all)
        return fail(failed);
    const QString parentKey = key(parent);
    // The level digit: one below the parent's level (a county or city when no parent).
    QChar digit = u'1';
    // Parent 100003 gives digit 2, parent 200015 gives digit 3. A parent that does not start with
    // 1 to 8 falls back to 3.
    if (!parentKey.isEmpty())
        digit = parentKey[0] >= u'1' && parentKey[0] <= u'8' ? QChar(parentKey[0].unicode() + 1) : QChar(u'3');
    QHash<QString, qint64> bySerial;
    QString levelLast, levelType;
    int top = 0;
    // One pass gathers three things: the record number of each serial, the highest running number
    // at this digit under whatever parent, and the type of the highest serial under this parent.
    // Without such an entry the type stays empty.
    for (all->first(); !all->eof(); all->skip()) {
        const QString s = key(all->text(u"serno"));
        bySerial.insert(s, all->recno());
        top = std::max(top, runningNumber(s, digit));
        if (key(all->text(u"fatherno")) == parentKey && (levelLast.isNull() || byteLess(levelLast, s))) {
            levelLast = s;
            levelType = all->text(u"type");
        }
    }
    for (const AddressRow &row : rows) {
        if (!row.marked)
            continue;
        const QVariantMap values{{QStringLiteral("name"), row.entry.name},
                                 {QStringLiteral("areano"), row.entry.areano},
                                 {QStringLiteral("scoop"), row.entry.scoop}};
        // A marked row with a blank or unknown serial counts as new, and the serial it carries is
        // not used. An update leaves fatherno and type alone.
        const auto found = bySerial.constFind(key(row.entry.serno));
        if (!key(row.entry.serno).isEmpty() && found != bySerial.constEnd()) {
            if (!db.updateRow(u"ADDR", *found, values))
                return fail(failed);
        } else {
            // Tested before the increment, so 99999 can still be given out but no sixth digit
            // arises.
            if (top >= 99999)
                return fail(QStringLiteral("W此層級的地址序號已到99999,無法再新增"));
            // The digit is joined outside arg(), which pads only the number: digit 2 and top 37
            // give 200038.
            const QString serno = QString(digit) + QStringLiteral("%1").arg(++top, 5, 10, QLatin1Char('0'));
            QVariantMap added = values;
            added.insert(QStringLiteral("serno"), serno);
            added.insert(QStringLiteral("fatherno"), parentKey);
            added.insert(QStringLiteral("type"), levelType);
            const qint64 recno = db.insertRow(u"ADDR", added);
            if (!recno)
                return fail(failed);
            bySerial.insert(serno, recno);
        }
        ++r.written;
    }
    if (!db.commit())
        return fail(failed);
    r.saved = true;
    return r;
}

QList<db::TableFileField> oaddrFields()
{
    using db::FieldType;
    // convertPostalFile fills its rows in this column order, and the widths match the cuts in
    // convertPostalList; change them together.
    return {{QStringLiteral("serno"), FieldType::Character, 6, 0},   {QStringLiteral("fatherno"), FieldType::Character, 6, 0},
            {QStringLiteral("name"), FieldType::Character, 16, 0},   {QStringLiteral("areano"), FieldType::Character, 5, 0},
            {QStringLiteral("type"), FieldType::Character, 4, 0},    {QStringLiteral("scoop"), FieldType::Character, 100, 0},
            {QStringLiteral("city"), FieldType::Character, 6, 0}};
}

ConversionResult convertPostalList(const QList<PostalRow> &rows)
{
    ConversionResult out;
    // What the file keeps of a value: cut to the field's width.
    auto cut = [](const QString &s, int width) { return key(cp950::left(key(s), width)); };

    QList<int> cities, districts;   // row indexes: first of each city, of each city and district
    QHash<QString, int> seenCity, seenPair;
    for (int i = 0; i < rows.size(); ++i) {
        // The zero character keeps apart pairs whose joined text would be equal, such as AB with C
        // and A with BC.
        const QString c = key(rows[i].city), pair = c + QChar(0) + key(rows[i].area);
        if (!seenCity.contains(c)) {
            seenCity.insert(c, i);
            cities << i;
        }
        if (!seenPair.contains(pair)) {
            seenPair.insert(pair, i);
            districts << i;
        }
    }
    // Two stable sorts make one order: by zipcode, then by city name where zipcodes are equal. The
    // zipcode is the one in the city's first row.
    std::stable_sort(cities.begin(), cities.end(), [&](int a, int b) { return byteLess(rows[a].city, rows[b].city); });
    std::stable_sort(cities.begin(), cities.end(), [&](int a, int b) { return byteLess(rows[a].zipcode, rows[b].zipcode); });
    std::stable_sort(districts.begin(), districts.end(), [&](int a, int b) {
        const int c = cp950::compare(key(rows[a].city), key(rows[b].city));
        return c != 0 ? c < 0 : byteLess(rows[a].area, rows[b].area);
    });
    // The bounds follow from six-digit serials: counties end at 199999, districts at 299999, and
    // roads run from 300001 to 999999.
    if (cities.size() > 99999 || districts.size() > 99999 || rows.size() > 699999) {
        out.message = QStringLiteral("W地址資料筆數超過序號範圍,無法轉檔");
        return out;
    }
    QHash<QString, QString> citySerial;        // stored name -> serno
    QHash<QString, QString> districtSerial;    // stored city + stored name -> serno
    int n = 0;
    for (int i : cities) {
        const PostalRow &r = rows[i];
        AddressEntry e{QString::number(100000 + ++n), {}, cut(r.city, 16), cut(r.zip3a, 5), QStringLiteral("0"), {},
                       cut(r.city, 6)};
        // Stored under the cut name, while the lookup below uses the full one: a city name over 16
        // bytes finds no father and the conversion ends as an orphan.
        citySerial.insert(e.name, e.serno);
        out.entries << e;
    }
    n = 0;
    for (int i : districts) {
        const PostalRow &r = rows[i];
        const auto father = citySerial.constFind(key(r.city));
        if (father == citySerial.constEnd()) {
            out.orphan = true;
            out.entries.clear();
            return out;
        }
        AddressEntry e{QString::number(200000 + ++n), *father, cut(r.area, 16), cut(r.zip3a, 5), QStringLiteral("0"), {},
                       cut(r.city, 6)};
        districtSerial.insert(e.city + QChar(0) + e.name, e.serno);
        out.entries << e;
    }
    n = 0;
    for (const PostalRow &r : rows) {
        const auto father = districtSerial.constFind(key(r.city) + QChar(0) + key(r.area));
        if (father == districtSerial.constEnd()) {
            out.orphan = true;
            out.entries.clear();
            return out;
        }
        // Ideographic spaces go first, then blanks at both ends, and only then is the remark cut,
        // so that padding does not use up the 100 bytes.
        QString scoop = r.scoop;
        scoop.remove(QChar(0x3000));
        out.entries << AddressEntry{QString::number(300000 + ++n), *father, cut(r.road, 16), cut(r.zipcode, 5),
                                    QStringLiteral("1"), cut(scoop.trimmed(), 100), cut(r.city, 6)};
    }
    out.ok = true;
    return out;
}

ConversionResult convertPostalFile(const QString &inputPath, const QString &outputPath)
{
    ConversionResult out;
    db::TableFileContents in;
    db::TableFileError err;
    if (!db::readTableFile(inputPath, &in, &err)) {
        out.message = QStringLiteral("W") + err.text();
        return out;
    }
    // The index here is also the position in PostalRow: v(0) to v(5) below fill its members in
    // this order.
    const char *names[] = {"zipcode", "zip3a", "city", "area", "road", "scoop"};
    int at[6];
    for (int i = 0; i < 6; ++i) {
        at[i] = db::findTableFileField(in.fields, QString::fromLatin1(names[i]));
        if (at[i] < 0) {
            out.message = QStringLiteral("W所選擇的轉檔檔案缺少欄位 ") + QString::fromLatin1(names[i]);
            return out;
        }
    }
    QList<PostalRow> rows;
    for (const db::TableFileRow &r : in.rows) {
        if (r.deleted)
            continue;
        auto v = [&](int i) { return r.values.value(at[i]).toString(); };
        rows << PostalRow{v(0), v(1), v(2), v(3), v(4), v(5)};
    }
    out = convertPostalList(rows);
    if (!out.ok)
        return out;
    QList<db::TableFileRow> written;
    for (const AddressEntry &e : out.entries)
        written << db::TableFileRow{false, {e.serno, e.fatherno, e.name, e.areano, e.type, e.scoop, e.city}};
    if (!db::writeTableFile(outputPath, oaddrFields(), written, &err)) {
        out.ok = false;
        out.message = QStringLiteral("W") + err.text();
    }
    return out;
}

ImportResult importAddressFile(db::Database &db, const QString &path)
{
    ImportResult r;
    const QString file = db::tableFilePath(path);
    if (!QFileInfo::exists(file) && !QFileInfo::exists(path)) {
        r.outcome = ImportOutcome::NoFile;
        r.message = QStringLiteral("W找不到檔案");
        return r;
    }
    db::TableFileContents in;
    db::TableFileError err;
    const char *names[] = {"serno", "fatherno", "name", "areano", "type", "scoop"};
    int at[6];
    // The path as given wins over the one from tableFilePath. The array `at` is complete only
    // while ok stays true.
    bool ok = db::readTableFile(QFileInfo::exists(path) ? path : file, &in, &err);
    for (int i = 0; ok && i < 6; ++i) {
        at[i] = db::findTableFileField(in.fields, QString::fromLatin1(names[i]));
        ok = at[i] >= 0 && in.fields[at[i]].type == db::FieldType::Character;
    }
    if (!ok) {
        r.outcome = ImportOutcome::WrongFormat;
        r.message = QStringLiteral("W所選擇的匯入檔格式不正確，請確認");
        return r;
    }
    // Every opened ADDR holds a shared open: the exclusive one fails while
    // any window of any station has it.
    if (db.locks().sharedOpens(QStringLiteral("ADDR")) > 0 || !db.locks().openExclusive(QStringLiteral("ADDR"))) {
        r.outcome = ImportOutcome::InUse;
        r.message = QStringLiteral("W檔案使用中(ADDR)");
        return r;
    }
    // Called only once the exclusive open is held: the rollback brings the deleted rows back, and
    // closeTable ends the exclusive open that would keep others out.
    auto failed = [&] {
        db.rollback();
        db.locks().closeTable(QStringLiteral("ADDR"));
        r.outcome = ImportOutcome::Failed;
        r.message = QStringLiteral("S匯入資料不成功,地址資料未變更。") + db.lastError();
        r.rows = 0;
        return r;
    };
    if (!db.transaction() || !db.exec(QStringLiteral("DELETE FROM %1").arg(db::Database::quote(u"ADDR"))))
        return failed();
    for (const db::TableFileRow &row : in.rows) {
        if (row.deleted)
            continue;
        // Serials and fathers are taken over as they stand, not renumbered. The city column that
        // convertPostalFile writes is not imported.
        QVariantMap values;
        for (int i = 0; i < 6; ++i)
            values.insert(QString::fromLatin1(names[i]), row.values.value(at[i]).toString());
        if (!db.insertRow(u"ADDR", values))
            return failed();
        ++r.rows;
    }
    if (!db.commit())
        return failed();
    db.locks().closeTable(QStringLiteral("ADDR"));
    r.outcome = ImportOutcome::Imported;
    r.message = QStringLiteral("S 匯入資料成功。");
    return r;
}

} // namespace qevra::admin
