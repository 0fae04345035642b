#pragma once
// The run environment: the globals of one run of the program, the engine
// settings the table layer follows, and Init with its four load types.
//
//   RunEnv env(Installation(home));
//   env.Init(1);                      // start; returns EndProgram after the service console
//   ... windows call env.Init(2) as they load ...
//   env.Init(0);                      // shut-down
//
// The process-wide environment is run(); routines that read "the run's"
// settings (getmark, msgbox's language, ...) read it. Tests install their own
// with ScopedRunEnv.
#include "runtime/configstore.h"
#include "runtime/datetext.h"
#include "runtime/installation.h"
#include "runtime/storechanges.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace qevra {

// Settings of the data engine for the run. Modes 1, 2 and 3 give runSettings(),
// mode 0 gives afterShutDown() (keeping the values the shut-down leaves alone).
struct EngineSettings {
    bool hideDeleted = false;        // rows marked as deleted hidden from reads and commands
    bool sharedAccess = false;       // default access of an opened table
    bool exactCompare = false;       // texts equal only over the longer length (else prefix match)
    bool multiLocks = false;         // several record locks at once in one table
    bool engineTalk = true;          // the engine's progress and result messages
    bool statusBar = true;
    bool retryLocksForever = false;  // a refused lock is retried without limit
    bool confirmOverwrite = true;    // ask before a file is overwritten
    int decimals = 2;                // decimals kept and shown by computed numbers
    bool hours24 = false;
    bool fourDigitYears = false;
    datetext::Mode dateMode = datetext::Mode::MonthDayYear;
    bool nullAsEmpty = false;        // null values shown as empty text
    QString helpTable;               // help table of the help key, empty for none

    static EngineSettings engineDefaults();
};

// Rights array: element [pad, row] (1-based) is either a rights text or the
// logical false (std::nullopt: the user has no rights row for the function).
class RightsArray {
public:
    RightsArray() = default;
    RightsArray(int pads, int rows) { reset(pads, rows); }
    void reset(int pads, int rows);
    int pads() const { return m_pads; }
    int rows() const { return m_rows; }
    // nullopt for false and outside the array.
    std::optional<QString> at(int pad, int row) const;
    // False when outside the array.
    bool set(int pad, int row, const QString &rights);
    void clear(int pad, int row);

private:
    int m_pads = 0, m_rows = 0;
    std::vector<std::optional<QString>> m_cells;
};

class RunEnv {
public:
    enum class InitOutcome { Done, EndProgram, Ignored };

    explicit RunEnv(Installation installation = Installation(QString()));

    // loadtype 1 start, 2 a window's private data environment, 3 a service
    // tool's start, 0 shut-down; any other value does nothing (Ignored).
    // EndProgram: the marker sysinit.exe was present, the service console ran
    // and the program must end now.
    InitOutcome Init(int loadtype);

    bool started() const { return m_started; }
    const Installation &installation() const { return m_installation; }

    // --- globals of the run ------------------------------------------------
    // The twenty flag strings.
    QString _xsysmark, _xsysmark2, _xsysmark3, _xsysmark4, _xsysmark5, _xsysmark6,
        _xsysmark7, _xsysmark8, _xsysmark9, _xsysmark0;
    QString _xsysmarka, _xsysmarkb, _xsysmarkc, _xsysmarkd, _xsysmarke, _xsysmarkf,
        _xsysmarkg, _xsysmarkh, _xsysmarki, _xsysmarkj;
    // Snapshots of the first ten, compared by chksysMark.
    QString _ysysmark, _ysysmark2, _ysysmark3, _ysysmark4, _ysysmark5, _ysysmark6,
        _ysysmark7, _ysysmark8, _ysysmark9, _ysysmark0;
    // Company header.
    QString _xtitle, _xaddress, _xtel, _xfax, _xmail, _xip, _xetitle, _xeaddress1, _xeaddress2;
    QString _xtemppath;     // folder of the temporary tables, empty: the program folder
    qint64 _xformrgb = 0;   // window colour, red + 256 green + 65536 blue
    QString _xsyspath;
    QString _xoldverno;
    QString _xverno;        // set by the main program
    QString _xwebboss, _xwebemp, _xwebtran;
    QString _xnowuser;
    RightsArray _xur;       // 60 x 200
    RightsArray _xurt;      // 1 x 1, never filled
    QString _xsysrunid;     // "_" + nine letters and digits
    QDate _xtoday;
    QString _xalias;        // bare name of the last temporary name
    QString _xsethelp;      // help table in use before the start
    double _xtop1 = 0, _xleft1 = 0, _xtop2 = 0, _xleft2 = 0, _xtop3 = 0, _xleft3 = 0,
           _xtop4 = 0, _xleft4 = 0, _xtop5 = 0, _xleft5 = 0;   // character cells
    QString _xprgver;       // "DBF" or "SQL"
    int _xconnectionid = 0; // server connection handle, 0 none
    QString _xnowpwd;       // never stored, never logged
    qint64 _xcpymk = 0;
    int _xdtgmark = 0;
    QString _xdtglist, _xnowdtgno;
    QString _xlog_head;
    QString _xbkdisk, _xbkdir;
    QString _xtouchmode;

    // The flag string of an id: "" (main), "2".."9", "0", "a".."j", either case,
    // blanks around ignored. nullptr for any other id.
    QString *flagString(QStringView id);
    const QString *flagString(QStringView id) const;
    // Its snapshot (ids "", "2".."9", "0"); nullptr otherwise.
    QString *snapshot(QStringView id);
    static const QStringList &flagIds();      // "", "2".."9", "0", "a".."j"

    // Named access to the globals (names as above, case-insensitive), then to
    // the public variables. value() gives an invalid QVariant for an unknown
    // name; setValue() false.
    QVariant value(QStringView name) const;
    bool setValue(QStringView name, const QVariant &v);

    // Public variables of the run beside the globals, by name (any case): the
    // pick results cTradeno, cSalesno, cLogno ... that query and browse
    // windows write for their callers and the site scripts. setPublic
    // declares a missing name; shut-down (Init 0) releases them all.
    void setPublic(const QString &name, const QVariant &v);
    bool hasPublic(QStringView name) const;
    QVariant publicValue(QStringView name) const;   // invalid when not declared
    // The names the configuration store holds, in the order they are written.
    static const QStringList &storedNames();

    // --- engine settings ---------------------------------------------------
    EngineSettings engine = EngineSettings::engineDefaults();
    datetext::Mode dateMode() const { return engine.dateMode; }
    QString dateText(const QDate &d) const { return datetext::format(d, engine.dateMode); }
    bool keyboardLayoutsLoaded() const { return m_keyboardLayouts; }
    // _xtemppath as a folder (backslashes read as separators, relative to the
    // program folder); the program folder when empty.
    QString tempFolder() const;

    // --- configuration store -----------------------------------------------
    enum class StoreState { NotRead, Read, Missing, Unreadable };
    StoreState storeState() const { return m_storeState; }
    const QString &storeError() const { return m_storeError; }
    // Who saves: a settings window (settitle, setmark, basemark, advmark, the
    // service console) or the program itself (version stamp, bonus base).
    enum class Writer { SettingsWindow, Program };
    // Saves every stored value whole. While the store read at start was
    // unreadable only a settings window writes it (the old file is kept as
    // sysinit.ovl.bad); a program save is then skipped and gives false.
    bool saveStore(Writer writer = Writer::SettingsWindow, QString *error = nullptr);
    // The merged write: re-reads the store file, replaces only the changed
    // runs and values, writes it and applies the changes to the run. The
    // caller holds the store lock (database/storelock.h) so that stations
    // write one after the other. A missing file is written whole from the
    // run; an unreadable one is written whole only by a settings window.
    bool saveChanges(const StoreChanges &changes, Writer writer = Writer::SettingsWindow,
                     QString *error = nullptr);
    // True when this start found no store file (a fresh installation).
    bool freshInstallation() const { return m_fresh; }

    // --- hooks filled by other parts of the system ---------------------------
    // A fresh installation (no store file at start, loadtype 1): fills the
    // globals with the installation's defaults and writes the store.
    std::function<void(RunEnv &)> freshStore;
    // Close the data: everything open in every data environment, or only the
    // current one.
    std::function<void(bool everything)> closeData;
    // The service console, run instead of the application when the marker exists.
    std::function<void(RunEnv &)> serviceConsole;
    // The operation-log table check of the start (only when logging is on).
    std::function<void(RunEnv &)> logTableCheck;
    // Load the English and the Chinese keyboard layouts.
    std::function<void()> loadKeyboardLayouts;
    // Run id source; the default draws "_" + nine letters and digits.
    std::function<QString()> newRunId;
    // Today's date; the default is the system clock.
    std::function<QDate()> today;
    // Today by the run's clock; windows ask here, not the system.
    QDate currentDate() const;
    // The working date: the login's date, else today.
    QDate workDate() const { return _xtoday.isValid() ? _xtoday : currentDate(); }

    static QString drawRunId();
    static constexpr qint64 kDefaultFormRgb = 14215660;   // 236, 233, 216
    static constexpr int kPads = 60, kRows = 200;

private:
    void applyRunSettings();
    void declareGlobals(bool full);
    void restoreStore(bool full);
    void completeFlagStrings();
    void createFolders();
    void releaseGlobals();
    QChar flag31() const;

    Installation m_installation;
    bool m_started = false;
    bool m_fresh = false;
    bool m_keyboardLayouts = false;
    StoreState m_storeState = StoreState::NotRead;
    QString m_storeError;
    QList<ConfigStore::Entry> m_unknownStored;   // names of a newer version, kept for the next save
    QList<ConfigStore::Entry> m_heldBack;        // values a reduced start (mode 3) does not take
    QHash<QString, QVariant> m_publics;           // case-folded names
};

// The environment of the process. Never null: a default environment (not
// started) stands in until one is installed.
RunEnv &run();
void setRun(RunEnv *env);   // not owned; nullptr restores the default

// Installs an environment for the lifetime of the object (tests).
class ScopedRunEnv : public RunEnv {
public:
    explicit ScopedRunEnv(Installation inst = Installation(QString()))
        : RunEnv(std::move(inst)), m_previous(&run()) { setRun(this); }
    ~ScopedRunEnv() { setRun(m_previous); }
    ScopedRunEnv(const ScopedRunEnv &) = delete;
    ScopedRunEnv &operator=(const ScopedRunEnv &) = delete;

private:
    RunEnv *m_previous;
};

} // namespace qevra
