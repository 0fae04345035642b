/*
 * Holds the editable values of one settings window between reading them and saving them. Reading
 * turns each row's stored run into the text its control shows, and saving turns that text back
 * into a run of fixed width. Shown, loaded and stored texts sit in lists that share the row's
 * index, so a row is known everywhere by its number. The save rules alter shown texts and
 * therefore have to run before the checks and before the changes are collected. Nothing here
 * writes to the store: the result is a set of changes for the caller.
 */
#include "admin/settingsform.h"

#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/smtp.h"

#include <QUrl>

namespace qevra::admin {

using K = SettingKind;

SettingsForm::SettingsForm(const QString &window, RunEnv &env)
    : m_window(window.toLower()), m_env(env), m_rows(rowsOf(window))
{
    load();
}

// nth counts matches from 0, for a tag that occurs more than once on a page. It is decremented
// only when page and tag both match, because && stops earlier on other rows; nth = 1 thus skips
// one match and returns the second. The result is -1 when there are too few.
int SettingsForm::indexOf(int page, const QString &tag, int nth) const
{
    for (int i = 0; i < count(); ++i)
        if (m_rows[i]->page == page && m_rows[i]->tag == tag && nth-- == 0)
            return i;
    return -1;
}

int SettingsForm::indexOfPosition(const QString &store, int pos) const
{
    for (int i = 0; i < count(); ++i)
        if (m_rows[i]->store == store && m_rows[i]->pos == pos && m_rows[i]->kind != K::Counter)
            return i;
    return -1;
}

// Counters and secrets yield an empty text, so their content never reaches the shown or loaded
// lists.
QString SettingsForm::readRun(const SettingRow &row) const
{
    if (row.kind == K::Counter || row.kind == K::Secret)
        return {};
    if (row.isFlag()) {
        QString run = getNmark(m_env, row.store, row.pos, row.len);
        // The first run is padded to its full length so that the second starts at a fixed byte:
        // with len 4, "AB" becomes "AB" and two blanks before the second run is joined on.
        if (row.pos2)
            run = cp950::padRight(run, row.len) + getNmark(m_env, row.store, row.pos2, row.len2);
        return run;
    }
    // A value the run holds no global for (the mail account) as the store holds it.
    const QVariant v = m_env.value(row.store);
    return v.isValid() ? v.toString() : readStoredValue(m_env.installation().storeFile(), row.store).toString();
}

QString SettingsForm::shownFor(const SettingRow &row, const QString &run)
{
    switch (row.kind) {
    case K::Options: {
        // The shown text is the position in values, not the value itself. The search is made in
        // capitals, so an entry of values has to be in capitals to be found; an unknown or empty
        // run selects the first option.
        if (!row.values.isEmpty()) {
            const qsizetype at = row.values.indexOf(run.trimmed().toUpper());
            return QString::number(at < 0 ? 0 : at);
        }
        const QChar c = run.isEmpty() ? QChar(u' ') : run[0];
        const int d = c.isDigit() ? c.digitValue() : 0;
        // A digit without a button falls back to the first one: with three choices, "5" shows as
        // 0.
        return QString::number(d < row.choices.size() ? d : 0);
    }
    case K::Check:
        return run == u"1" ? QStringLiteral("1") : QStringLiteral("0");
    case K::Spinner: {
        const QChar c = run.isEmpty() ? QChar(u'0') : run[0];
        const int d = c.isDigit() ? c.digitValue() : 0;
        // A digit outside the range is moved to the nearest end, so "0" in a range of 2 to 9 shows
        // as 2.
        return QString::number(qBound(row.low, d, row.high));
    }
    case K::Folder:   // the whole path, whatever the box's width
        return cp950::trimRight(run);
    case K::WebAddress:
        return run.trimmed();
    case K::Colour:
        return run;
    case K::Counter:
    case K::Secret:
        return {};
    case K::Mask:
        return run;
    default:
        // Trailing blanks are no part of a box's text: the save pads it again.
        if (!row.trim)   // settitle: cut to the width
            return cp950::trimRight(cp950::left(run, row.len));
        return cp950::trimRight(run);
    }
}

void SettingsForm::load()
{
    m_shown.clear();
    m_loaded.clear();
    m_loadedStored.clear();
    for (const SettingRow *r : m_rows) {
        const QString run = readRun(*r);
        // A stored value never written shows its default (the mail port).
        const bool fresh = !r->isFlag() && run.trimmed().isEmpty() && !r->defaultValue.isEmpty();
        m_shown << shownFor(*r, fresh ? r->defaultValue : run);
        // The comparison base is the shown text, not the run. A spinner whose "0" was raised to 2
        // for display, or a default shown for an empty value, does not count as changed by the
        // user.
        m_loaded << m_shown.last();
        m_loadedStored << run;
    }
}

void SettingsForm::setShown(int i, const QString &value)
{
    if (i >= 0 && i < m_shown.size())
        m_shown[i] = value;
}

namespace {

// Gives exactly len CP950 bytes. Cutting comes first and may end a byte short at a double-byte
// character, which the padding then fills: "中文" at len 3 becomes "中" and one blank.
QString fit(const QString &text, int len) { return cp950::padRight(cp950::left(text, len), len); }

} // namespace

// The reverse of shownFor(): builds the text to be written from the shown one. Both check() and
// changes() use it, so what is checked is what would be written.
QString SettingsForm::stored(int i) const
{
    const SettingRow &r = *m_rows[i];
    const QString v = m_shown.value(i);
    if (r.hidden)   // written back as loaded, left-aligned in its run
        return fit(m_loadedStored.value(i).trimmed(), r.len);
    switch (r.kind) {
    case K::Options:
        if (!r.values.isEmpty())
            return r.values.value(v.toInt(), r.values.first());
        [[fallthrough]];
    case K::Check:
    case K::Spinner:
        return v.left(1).isEmpty() ? QStringLiteral("0") : v.left(1);
    case K::Colour:
        return v.trimmed();
    case K::Folder: {
        QString p = v.trimmed();
        // An empty folder stays empty (the program folder), never the root "\".
        if (!p.isEmpty() && !p.endsWith(u'\\'))
            p += u'\\';
        return p;
    }
    case K::WebAddress:
        return v.trimmed();
    // Not trimmed, since a leading blank holds a place in the mask and trimming would shift the
    // characters after it.
    case K::Mask:
    case K::Date:
        return fit(v, r.len);
    case K::Counter:
    case K::Secret:
        return {};
    default:
        break;
    }
    QString t = r.trim ? v.trimmed() : v;
    if (r.upper)
        t = t.toUpper();
    if (m_window == u"advmark" && r.page == 3 && r.tag == u"[07]") {
        // Seconds: the last two characters with "00" put in front.
        const QString s = QStringLiteral("00") + t;
        // "5" becomes "005" and then "05", "30" stays "30", and an empty box gives "00".
        t = s.right(2);
    }
    // Both runs are returned as one text; changes() divides it.
    if (r.pos2)
        return fit(t, r.len + r.len2);
    return fit(t, r.len);
}

// Stops at the first row that fails and returns false, so later rows are not looked at until that
// one is corrected.
bool SettingsForm::check(const std::function<bool(const QString &code)> &isItem) const
{
    for (int i = 0; i < count(); ++i) {
        const SettingRow &r = *m_rows[i];
        // Only what is written is checked: a row left as loaded stays as it is.
        if (r.hidden || m_shown[i] == m_loaded[i])
            continue;
        const QString v = stored(i).trimmed();
        const QString name = r.caption.trimmed();
        auto refuse = [&](const QString &zh, const QString &en) {
            msgbox(QStringLiteral("W") + name + QStringLiteral(":") + zh,
                   QStringLiteral("W") + name + QStringLiteral(": ") + en);
            return false;
        };
        // Measures the shown text, because stored() cuts a text row to its length and an overlong
        // path would then seem to fit.
        if (r.isPath() && !checkPathFits(m_shown[i].trimmed(), r.pathLimit()))
            return false;
        if (!cp950::canEncode(v))
            return refuse(QStringLiteral("含有無法儲存的字元:") + cp950::unencodable(v),
                          QStringLiteral("contains characters that cannot be stored: ") + cp950::unencodable(v));
        switch (r.check) {
        case SettingCheck::None:
            break;
        case SettingCheck::Number:
        case SettingCheck::NonZero: {
            bool ok = false;
            const double d = v.toDouble(&ok);
            // An empty box fails here too, as an empty text does not convert to a number; the
            // date, port, host and item checks let it pass.
            if (!ok)
                return refuse(QStringLiteral("請輸入數字"), QStringLiteral("enter a number"));
            if (r.check == SettingCheck::NonZero && d == 0)
                return refuse(QStringLiteral("請輸入不為0的數字"), QStringLiteral("enter a number other than 0"));
            break;
        }
        case SettingCheck::WholeNumber: {
            bool ok = !v.isEmpty();
            // Compares with '0' to '9' directly, which refuses signs, decimal points and
            // full-width digits.
            for (QChar c : v)
                ok = ok && c >= u'0' && c <= u'9';
            if (!ok)
                return refuse(QStringLiteral("請輸入整數"), QStringLiteral("enter a whole number"));
            break;
        }
        case SettingCheck::Date: {
            if (v.isEmpty())
                break;
            bool ok = false;
            datetext::parse(v, m_env.dateMode(), &ok);
            if (!ok)
                return refuse(QStringLiteral("日期不正確"), QStringLiteral("the date is not valid"));
            break;
        }
        case SettingCheck::Port: {
            if (v.isEmpty())
                break;
            bool ok = false;
            const int port = v.toInt(&ok);
            if (!ok || port < 1 || port > 65535)
                return refuse(QStringLiteral("請輸入1至65535的連接埠"), QStringLiteral("enter a port from 1 to 65535"));
            break;
        }
        case SettingCheck::Host:
            if (!v.isEmpty() && !isMailHostName(v))
                return refuse(QStringLiteral("請輸入伺服器名稱或位址(例:「mail.example.com」)"),
                              QStringLiteral("enter a server name or address (such as mail.example.com)"));
            break;
        case SettingCheck::Item:
            // Without an isItem function the code is accepted unchecked.
            if (!v.isEmpty() && isItem && !isItem(v))
                return refuse(QStringLiteral("科目代號") + v + QStringLiteral("不在薪資項目檔內"),
                              QStringLiteral("item ") + v + QStringLiteral(" is not a salary item"));
            break;
        }
        if (r.kind == K::WebAddress && !v.isEmpty()) {
            const QUrl url(v, QUrl::StrictMode);
            const QString scheme = url.scheme().toLower();
            if (!url.isValid() || (scheme != u"http" && scheme != u"https") || url.host().isEmpty())
                return refuse(QStringLiteral("網址須以 http:// 或 https:// 開頭"),
                              QStringLiteral("the address must begin with http:// or https://"));
        }
    }
    // A connection without TLS carries the password in the clear: only to
    // a relay on this machine.
    if (m_window == u"advmark") {
        const int server = indexOf(3, QStringLiteral("[10]")), security = indexOf(3, QStringLiteral("[12]"));
        // Looks at the pair as soon as either half was changed, since a new server can break the
        // rule under an old security choice. A pair left as loaded does not hold up the saving of
        // other rows.
        if (server >= 0 && security >= 0 && (m_shown[server] != m_loaded[server] || m_shown[security] != m_loaded[security])
            && stored(security) == u"NONE" && !isLocalMailServer(stored(server))) {
            msgbox(QStringLiteral("W[12]加密連線:不加密只能用於本機的郵件轉寄程式(localhost)"),
                   QStringLiteral("W[12] security: a connection without encryption goes only to a relay on this machine "
                                  "(localhost)"));
            return false;
        }
    }
    return true;
}

// Changes the shown text itself, so the row switched on here counts as touched in changes() just
// as if the user had ticked it.
void SettingsForm::applySaveRules()
{
    if (m_window == u"setmark") {
        // [24] "代入年度" needs [23] on.
        const int y24 = indexOf(1, QStringLiteral("[24]")), y23 = indexOf(1, QStringLiteral("[23]"));
        if (y24 >= 0 && y23 >= 0 && m_shown[y24] == u"1")
            m_shown[y23] = QStringLiteral("1");
    }
}

StoreChanges SettingsForm::changes() const
{
    StoreChanges c;
    for (int i = 0; i < count(); ++i) {
        const SettingRow &r = *m_rows[i];
        // stored() gives an empty text for counters and secrets, which must not be written over
        // their real content.
        if (r.kind == K::Counter || r.kind == K::Secret || r.hidden)
            continue;
        const QString s = stored(i);
        // A row is written when its control was changed; settitle also
        // writes a value that its width pads or cuts.
        const bool touched = m_shown[i] != m_loaded[i] || (!r.trim && s != m_loadedStored[i]);
        if (!touched)
            continue;
        if (r.isFlag()) {
            if (r.pos2) {
                // A double-byte character across the split goes whole into the second run.
                const QString first = cp950::left(s, r.len);
                c.setFlag(r.store, r.pos, fit(first, r.len));
                // The rest starts after the characters really taken, not at r.len, which counts
                // bytes. With len 5, "ABCD中E" puts "ABCD" and a blank in the first run and "中E" in
                // the second.
                c.setFlag(r.store, r.pos2, fit(s.mid(first.size()), r.len2));
            } else {
                c.setFlag(r.store, r.pos, s);
            }
        } else if (r.kind == K::Colour) {
            // A colour is written as a number, not as text.
            c.setValue(r.store, s.toLongLong());
        } else {
            c.setValue(r.store, s);
        }
    }
    return c;
}

} // namespace qevra::admin
