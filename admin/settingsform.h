#pragma once
// The data of one settings window without widgets: every row's value as its
// control shows it, loaded from the run by the representation rules, checked
// and turned back into the store's runs at save. Only what differs from what
// was loaded is written (a merged write: another station's settings of the
// same window stay).
//
//   SettingsForm form(u"basemark", env);
//   form.setShown(i, u"5");                   // what the control holds
//   if (!form.check()) return;               // a message named the row
//   StoreChanges c = form.changes();
//   { db::StoreLock lock(db); env.saveChanges(c); }
#include "admin/settingsdesc.h"
#include "runtime/storechanges.h"

#include <QList>
#include <QString>
#include <functional>

namespace qevra {
class RunEnv;
}

namespace qevra::admin {

class SettingsForm {
public:
    SettingsForm(const QString &window, RunEnv &env);

    const QString &window() const { return m_window; }
    const QList<const SettingRow *> &rows() const { return m_rows; }
    int count() const { return int(m_rows.size()); }
    const SettingRow &row(int i) const { return *m_rows[i]; }
    // The index of a row by page and tag (and the n-th row of that tag), -1 when none.
    int indexOf(int page, const QString &tag, int nth = 0) const;
    int indexOfPosition(const QString &store, int pos) const;

    // Shown values: an option group's 0-based button as a digit, a check box
    // "1" or "0", a spinner's number, a text as the box holds it, the colour
    // as a number. Counter and secret rows hold nothing here.
    QString shown(int i) const { return m_shown.value(i); }
    QString loaded(int i) const { return m_loaded.value(i); }
    void setShown(int i, const QString &value);
    // Reloads every row from the run.
    void load();

    // The value a row stores (its run of the flag string, or the stored
    // value), from what is shown.
    QString stored(int i) const;
    // Checks the changed rates, multiples, divisors, dates, web addresses and
    // (by `isItem`, when given) item codes; the first wrong row is named in an
    // error box and false returned.
    bool check(const std::function<bool(const QString &code)> &isItem = {}) const;
    // The rules of the save that hang on tags ([24] -> [23] of setmark).
    void applySaveRules();
    // The changed runs and values (after applySaveRules).
    StoreChanges changes() const;

    // The value shown for a stored run, by the representation rules.
    static QString shownFor(const SettingRow &row, const QString &storedRun);

private:
    QString readRun(const SettingRow &row) const;

    QString m_window;
    RunEnv &m_env;
    QList<const SettingRow *> m_rows;
    QStringList m_shown, m_loaded, m_loadedStored;
};

} // namespace qevra::admin
