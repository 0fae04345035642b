/*
 * Holds the values that the parts of a running program share, and moves them between memory and
 * the configuration store on disk. One table ties each global's name to its member, and access by
 * name, restoring and saving all go through it. Init() starts, refreshes or ends a run; its
 * starting steps have a fixed order, since later ones read flags that earlier ones restore and
 * complete. Entries that a start reads but does not apply are set aside, so that a later save of
 * the whole store can write them back. run() hands out the current environment.
 */
#include "runtime/runenv.h"

#include "runtime/flags.h"
#include "runtime/msgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <variant>

namespace qevra {

// --- engine settings -------------------------------------------------------

EngineSettings EngineSettings::engineDefaults()
{
    return EngineSettings{};
}

// --- rights ----------------------------------------------------------------

void RightsArray::reset(int pads, int rows)
{
    // Negative sizes count as zero, which leaves an array without cells. Rights set before are
    // dropped, even when the size stays the same.
    m_pads = qMax(0, pads);
    m_rows = qMax(0, rows);
    m_cells.assign(size_t(m_pads) * size_t(m_rows), std::nullopt);
}

std::optional<QString> RightsArray::at(int pad, int row) const
{
    // Pads and rows count from 1. A place outside the array reads as unset, just like a cell never
    // written.
    if (pad < 1 || row < 1 || pad > m_pads || row > m_rows)
        return std::nullopt;
    // Cells lie pad by pad: with 3 rows, pad 2 row 1 is at index 1 * 3 + 0 = 3.
    return m_cells[size_t(pad - 1) * size_t(m_rows) + size_t(row - 1)];
}

bool RightsArray::set(int pad, int row, const QString &rights)
{
    // The array does not grow; false tells the caller that nothing was written.
    if (pad < 1 || row < 1 || pad > m_pads || row > m_rows)
        return false;
    m_cells[size_t(pad - 1) * size_t(m_rows) + size_t(row - 1)] = rights;
    return true;
}

void RightsArray::clear(int pad, int row)
{
    // An unset cell differs from one set to an empty string: at() gives nullopt for the first and
    // the empty string for the second.
    if (pad >= 1 && row >= 1 && pad <= m_pads && row <= m_rows)
        m_cells[size_t(pad - 1) * size_t(m_rows) + size_t(row - 1)].reset();
}

// --- named globals -----------------------------------------------------------

namespace {

using Member = std::variant<QString RunEnv::*, qint64 RunEnv::*, int RunEnv::*,
                            double RunEnv::*, QDate RunEnv::*>;
// One row of the table of globals. A stored row must point to a QString or a qint64 member:
// restoring and saving test for qint64 and take the rest as QString, so std::get would throw for
// another type.
struct Global {
    const char *name;
    Member member;
    bool stored;
};

// The table is built once, on first use. Its order is also the order of storedNames() and of the
// entries saveStore() writes, with the unknown ones after them.
const std::vector<Global> &globals()
{
    static const std::vector<Global> list = {
        {"_xsysmark", &RunEnv::_xsysmark, true},   {"_xsysmark2", &RunEnv::_xsysmark2, true},
        {"_xsysmark3", &RunEnv::_xsysmark3, true}, {"_xsysmark4", &RunEnv::_xsysmark4, true},
        {"_xsysmark5", &RunEnv::_xsysmark5, true}, {"_xsysmark6", &RunEnv::_xsysmark6, true},
        {"_xsysmark7", &RunEnv::_xsysmark7, true}, {"_xsysmark8", &RunEnv::_xsysmark8, true},
        {"_xsysmark9", &RunEnv::_xsysmark9, true}, {"_xsysmark0", &RunEnv::_xsysmark0, true},
        {"_xsysmarka", &RunEnv::_xsysmarka, true}, {"_xsysmarkb", &RunEnv::_xsysmarkb, true},
        {"_xsysmarkc", &RunEnv::_xsysmarkc, true}, {"_xsysmarkd", &RunEnv::_xsysmarkd, true},
        {"_xsysmarke", &RunEnv::_xsysmarke, true}, {"_xsysmarkf", &RunEnv::_xsysmarkf, true},
        {"_xsysmarkg", &RunEnv::_xsysmarkg, true}, {"_xsysmarkh", &RunEnv::_xsysmarkh, true},
        {"_xsysmarki", &RunEnv::_xsysmarki, true}, {"_xsysmarkj", &RunEnv::_xsysmarkj, true},
        {"_xtitle", &RunEnv::_xtitle, true},       {"_xaddress", &RunEnv::_xaddress, true},
        {"_xtel", &RunEnv::_xtel, true},           {"_xfax", &RunEnv::_xfax, true},
        {"_xmail", &RunEnv::_xmail, true},         {"_xip", &RunEnv::_xip, true},
        {"_xetitle", &RunEnv::_xetitle, true},     {"_xeaddress1", &RunEnv::_xeaddress1, true},
        {"_xeaddress2", &RunEnv::_xeaddress2, true},
        {"_xtemppath", &RunEnv::_xtemppath, true}, {"_xformrgb", &RunEnv::_xformrgb, true},
        {"_xsyspath", &RunEnv::_xsyspath, true},   {"_xprgver", &RunEnv::_xprgver, true},
        {"_xoldverno", &RunEnv::_xoldverno, true}, {"_xlog_head", &RunEnv::_xlog_head, true},
        {"_xbkdisk", &RunEnv::_xbkdisk, true},     {"_xbkdir", &RunEnv::_xbkdir, true},
        {"_xcpymk", &RunEnv::_xcpymk, true},       {"_xtouchmode", &RunEnv::_xtouchmode, true},
        {"_xwebboss", &RunEnv::_xwebboss, true},   {"_xwebemp", &RunEnv::_xwebemp, true},
        {"_xwebtran", &RunEnv::_xwebtran, true},
        // values of the run, never stored
        {"_ysysmark", &RunEnv::_ysysmark, false},   {"_ysysmark2", &RunEnv::_ysysmark2, false},
        {"_ysysmark3", &RunEnv::_ysysmark3, false}, {"_ysysmark4", &RunEnv::_ysysmark4, false},
        {"_ysysmark5", &RunEnv::_ysysmark5, false}, {"_ysysmark6", &RunEnv::_ysysmark6, false},
        {"_ysysmark7", &RunEnv::_ysysmark7, false}, {"_ysysmark8", &RunEnv::_ysysmark8, false},
        {"_ysysmark9", &RunEnv::_ysysmark9, false}, {"_ysysmark0", &RunEnv::_ysysmark0, false},
        {"_xverno", &RunEnv::_xverno, false},       {"_xnowuser", &RunEnv::_xnowuser, false},
        {"_xsysrunid", &RunEnv::_xsysrunid, false}, {"_xtoday", &RunEnv::_xtoday, false},
        {"_xalias", &RunEnv::_xalias, false},       {"_xsethelp", &RunEnv::_xsethelp, false},
        {"_xtop1", &RunEnv::_xtop1, false},         {"_xleft1", &RunEnv::_xleft1, false},
        {"_xtop2", &RunEnv::_xtop2, false},         {"_xleft2", &RunEnv::_xleft2, false},
        {"_xtop3", &RunEnv::_xtop3, false},         {"_xleft3", &RunEnv::_xleft3, false},
        {"_xtop4", &RunEnv::_xtop4, false},         {"_xleft4", &RunEnv::_xleft4, false},
        {"_xtop5", &RunEnv::_xtop5, false},         {"_xleft5", &RunEnv::_xleft5, false},
        {"_xconnectionid", &RunEnv::_xconnectionid, false},
        {"_xnowpwd", &RunEnv::_xnowpwd, false},     {"_xdtgmark", &RunEnv::_xdtgmark, false},
        {"_xdtglist", &RunEnv::_xdtglist, false},   {"_xnowdtgno", &RunEnv::_xnowdtgno, false},
    };
    return list;
}

// Finds a global whatever the case of the name and the spaces around it. Null means the name is
// not in the table; value() and setValue() then look among the publics.
const Global *findGlobal(QStringView name)
{
    const QString n = name.trimmed().toString();
    for (const Global &g : globals())
        if (n.compare(QLatin1String(g.name), Qt::CaseInsensitive) == 0)
            return &g;
    return nullptr;
}

// Turns a flag string's id into its place in kFlagMembers: empty gives 0, "2" to "9" give 1 to 8,
// "0" gives 9 and "a" to "j" give 10 to 19. "1" gives -1, since the first string goes by the empty
// id.
int flagIndex(QStringView id)
{
    const QStringView t = id.trimmed();
    if (t.isEmpty())
        return 0;
    if (t.size() != 1)
        return -1;
    const char16_t c = t[0].toLower().unicode();
    // The ids start at 2 and the places at 1, so '5' gives 4, the place of _xsysmark5.
    if (c >= u'2' && c <= u'9')
        return c - u'1';        // 1..8
    if (c == u'0')
        return 9;
    if (c >= u'a' && c <= u'j')
        return 10 + (c - u'a'); // 10..19
    return -1;
}

// The order must match flagIndex() and flagIds(), because members are picked by position alone.
QString RunEnv::*const kFlagMembers[20] = {
    &RunEnv::_xsysmark,  &RunEnv::_xsysmark2, &RunEnv::_xsysmark3, &RunEnv::_xsysmark4,
    &RunEnv::_xsysmark5, &RunEnv::_xsysmark6, &RunEnv::_xsysmark7, &RunEnv::_xsysmark8,
    &RunEnv::_xsysmark9, &RunEnv::_xsysmark0, &RunEnv::_xsysmarka, &RunEnv::_xsysmarkb,
    &RunEnv::_xsysmarkc, &RunEnv::_xsysmarkd, &RunEnv::_xsysmarke, &RunEnv::_xsysmarkf,
    &RunEnv::_xsysmarkg, &RunEnv::_xsysmarkh, &RunEnv::_xsysmarki, &RunEnv::_xsysmarkj};
// Only the first ten flag strings have a snapshot, in the same order as kFlagMembers; snapshot()
// refuses higher places for that reason.
QString RunEnv::*const kSnapshotMembers[10] = {
    &RunEnv::_ysysmark,  &RunEnv::_ysysmark2, &RunEnv::_ysysmark3, &RunEnv::_ysysmark4,
    &RunEnv::_ysysmark5, &RunEnv::_ysysmark6, &RunEnv::_ysysmark7, &RunEnv::_ysysmark8,
    &RunEnv::_ysysmark9, &RunEnv::_ysysmark0};

const QString kStoreFile = QStringLiteral("sysinit.ovl");
// When a file of this name exists, a start with Init(1) or Init(3) calls the service console,
// removes the file and asks for the program to end.
const QString kMarkerFile = QStringLiteral("sysinit.exe");
const QString kHelpFile = QStringLiteral("helpkv.dbf");

} // namespace

RunEnv::RunEnv(Installation installation) : m_installation(std::move(installation)) {}

const QStringList &RunEnv::flagIds()
{
    static const QStringList ids = {
        QString(),        QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
        QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
        QStringLiteral("9"), QStringLiteral("0"), QStringLiteral("a"), QStringLiteral("b"),
        QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
        QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i"), QStringLiteral("j")};
    return ids;
}

// The pointer leads to the member itself, so a write through it changes the global at once. An
// unknown id gives null, which the caller has to check.
QString *RunEnv::flagString(QStringView id)
{
    const int i = flagIndex(id);
    return i < 0 ? nullptr : &(this->*kFlagMembers[i]);
}

const QString *RunEnv::flagString(QStringView id) const
{
    const int i = flagIndex(id);
    return i < 0 ? nullptr : &(this->*kFlagMembers[i]);
}

QString *RunEnv::snapshot(QStringView id)
{
    const int i = flagIndex(id);
    // "a" has place 10 and so no snapshot: the result is null, as for an unknown id.
    return i < 0 || i > 9 ? nullptr : &(this->*kSnapshotMembers[i]);
}

const QStringList &RunEnv::storedNames()
{
    static const QStringList names = [] {
        QStringList l;
        for (const Global &g : globals())
            if (g.stored)
                l << QLatin1String(g.name);
        return l;
    }();
    return names;
}

// The key is trimmed and case-folded, and the lookups do the same, so " Abc " and "abc" are one
// name. A public named like a global is hidden from value() and setValue(), which try the table
// first.
void RunEnv::setPublic(const QString &name, const QVariant &v) { m_publics.insert(name.trimmed().toCaseFolded(), v); }

bool RunEnv::hasPublic(QStringView name) const { return m_publics.contains(name.trimmed().toString().toCaseFolded()); }

QVariant RunEnv::publicValue(QStringView name) const
{
    return m_publics.value(name.trimmed().toString().toCaseFolded());
}

// Looks in the table first, then among the publics. A name found in neither gives an invalid
// QVariant.
QVariant RunEnv::value(QStringView name) const
{
    const Global *g = findGlobal(name);
    if (!g)
        return publicValue(name);
    return std::visit([this](auto m) { return QVariant::fromValue(this->*m); }, g->member);
}

bool RunEnv::setValue(QStringView name, const QVariant &v)
{
    const Global *g = findGlobal(name);
    if (!g) {
        // Only a public that setPublic() has made can be changed here, so a mistyped name gives
        // false instead of creating a new value.
        if (!hasPublic(name))
            return false;
        setPublic(name.toString(), v);
        return true;
    }
    // The lambda is compiled once for each member type in the variant, and `if constexpr` keeps
    // only the branch that fits that type.
    return std::visit(
        [this, &v](auto m) {
            using T = std::remove_reference_t<decltype(this->*m)>;
            if constexpr (std::is_same_v<T, QString>) {
                this->*m = v.toString();
                return true;
            } else if constexpr (std::is_same_v<T, QDate>) {
                // A value whose type cannot become a date is refused and the old date stays.
                if (!v.canConvert<QDate>())
                    return false;
                this->*m = v.toDate();
                return true;
            } else {
                bool ok = false;
                T t{};
                // Text is parsed here because canConvert() judges only the type, not the content.
                // For an integer member " 12 " gives 12, while "12.5" or an empty text fails.
                if (v.typeId() == QMetaType::QString) {
                    const QString text = v.toString().trimmed();
                    if constexpr (std::is_same_v<T, double>)
                        t = text.toDouble(&ok);
                    else
                        t = T(text.toLongLong(&ok));
                } else if (v.canConvert<T>()) {
                    t = v.value<T>();
                    ok = true;
                }
                // The number goes through `t` first, so a failed conversion leaves the member as
                // it was.
                if (!ok)
                    return false;
                this->*m = t;
                return true;
            }
        },
        g->member);
}

// --- Init ------------------------------------------------------------------

QChar RunEnv::flag31() const
{
    const QString f = getNmark(*this, u"", 31, 1);
    // Without a flag character a space is used, so that datetext::modeFromFlag() has one to work
    // with.
    return f.isEmpty() ? QChar(u' ') : f[0];
}

QDate RunEnv::currentDate() const
{
    // A caller can set `today` to put a date of its own in place of the system clock.
    return today ? today() : QDate::currentDate();
}

QString RunEnv::drawRunId()
{
    // The id is an underscore and nine characters drawn from these 36, ten in all. The bound in
    // the loop must change together with this alphabet.
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString id(QLatin1Char('_'));
    auto *rng = QRandomGenerator::system();
    for (int i = 0; i < 9; ++i)
        id += QLatin1Char(alphabet[rng->bounded(36)]);
    return id;
}

void RunEnv::applyRunSettings()
{
    engine.hideDeleted = true;
    engine.sharedAccess = true;
    engine.exactCompare = true;
    engine.multiLocks = true;
    engine.engineTalk = false;
    engine.retryLocksForever = true;
    engine.confirmOverwrite = false;
    // Raises the number of decimals to at least 5 and keeps a higher one: 2 becomes 5, 8 stays 8.
    engine.decimals = qMax(engine.decimals, 5);
    engine.hours24 = true;
    // The help table, status bar, years, date mode and null display follow
    // the flags and are set by their own steps.
}

// Puts the globals into their starting state. It has to run before restoreStore(), which writes
// only what the store contains; run afterwards, it would wipe the restored values.
void RunEnv::declareGlobals(bool full)
{
    _xtop1 = _xleft1 = _xtop2 = _xleft2 = _xtop3 = _xleft3 = _xtop4 = _xleft4 = _xtop5 =
        _xleft5 = 0;
    for (QString *s : {&_xsysmark,  &_xsysmark2, &_xsysmark3, &_xsysmark4, &_xsysmark5,
                       &_xsysmark6, &_xsysmark7, &_xsysmark8, &_xsysmark9, &_xsysmark0,
                       &_xsysmarka, &_xsysmarkb, &_xsysmarkc, &_xsysmarkd, &_xsysmarke,
                       &_xsysmarkf, &_xsysmarkg, &_xsysmarkh, &_xsysmarki, &_xsysmarkj,
                       &_xtitle,    &_xaddress,  &_xtel,       &_xfax,      &_xmail,
                       &_xip,       &_xetitle,   &_xeaddress1, &_xeaddress2, &_xtemppath,
                       &_xsyspath,  &_xsysrunid, &_xalias,     &_xsethelp,  &_xnowpwd})
        s->clear();
    _xformrgb = 0;
    // A reduced start leaves these six as they are. They must stay the same six as in
    // notInReducedStart in restoreStore(), or a value would be cleared without being restored.
    if (full) {
        _xtouchmode.clear();
        const QString cwd = QDir::currentPath();
        // In "D:/data" the second character is a colon, so the disk is "D"; a path without a drive
        // letter gives an empty string.
        _xbkdisk = cwd.size() >= 2 && cwd[1] == u':' ? cwd.left(1) : QString();
        _xbkdir = QStringLiteral("KV_BACK");
        _xlog_head.clear();
        _xprgver.clear();
        _xcpymk = 0;
    }
    _xoldverno.clear();
    // Snapshots start as full strings of zeros, whereas the flag strings start empty and are
    // filled up by completeFlagStrings().
    for (QString RunEnv::*m : kSnapshotMembers)
        this->*m = QString(kFlagLength, u'0');
    _xnowuser.clear();
}

void RunEnv::restoreStore(bool full)
{
    // The lists start empty, or a second start would add the same entries to them again.
    m_unknownStored.clear();
    m_heldBack.clear();
    m_storeError.clear();
    const ConfigStore::ReadResult r = ConfigStore::read(m_installation.storeFile());
    // No message here: the globals keep their cleared values, and Init() takes this state on a
    // full start as the sign of a fresh installation.
    if (r.status == ConfigStore::Status::Missing) {
        m_storeState = StoreState::Missing;
        return;
    }
    // The state is remembered so that saveStore() turns away every writer but the settings window
    // while the file is unreadable.
    if (r.status == ConfigStore::Status::Unreadable) {
        m_storeState = StoreState::Unreadable;
        m_storeError = r.error;
        msgbox(QStringLiteral("W系統設定檔 %1 無法讀取(%2),本次以預設值執行;在設定視窗存檔之前不會覆寫此檔。")
                   .arg(QDir::toNativeSeparators(m_installation.storeFile()), r.error),
               QStringLiteral("WThe configuration store %1 cannot be read (%2). The program runs "
                              "with the defaults and leaves the file alone until a settings "
                              "window saves.")
                   .arg(QDir::toNativeSeparators(m_installation.storeFile()), r.error));
        return;
    }
    m_storeState = StoreState::Read;
    static const QStringList notInReducedStart = {
        QStringLiteral("_xtouchmode"), QStringLiteral("_xbkdisk"), QStringLiteral("_xbkdir"),
        QStringLiteral("_xlog_head"),  QStringLiteral("_xprgver"), QStringLiteral("_xcpymk")};
    // Entries are applied in file order, so if a name that is applied occurs twice, the last one
    // counts.
    for (const ConfigStore::Entry &e : r.entries) {
        const Global *g = findGlobal(e.name);
        if (!g || !g->stored) {
            // A newer version's value, or a value of the run that has no place
            // in the store: kept as read for the next save, never applied.
            if (!g)
                m_unknownStored.append(e);
            continue;
        }
        if (!full && notInReducedStart.contains(QLatin1String(g->name), Qt::CaseInsensitive)) {
            // A service tool's start leaves these alone; a save writes them back as read.
            m_heldBack.append(e);
            continue;
        }
        if (std::holds_alternative<qint64 RunEnv::*>(g->member)) {
            // "Not a number" stays 0 and takes the default later.
            bool ok = false;
            // Only the part before the decimal point is read: "12.75" gives 12. An entry of
            // another kind counts as no number.
            const qint64 n = e.kind == ConfigStore::Kind::Number
                                 ? QStringView(e.value).split(u'.').first().toLongLong(&ok)
                                 : 0;
            this->*std::get<qint64 RunEnv::*>(g->member) = ok ? n : 0;
        } else {
            this->*std::get<QString RunEnv::*>(g->member) = e.value;
        }
    }
}

void RunEnv::completeFlagStrings()
{
    // Runs after the store has been read, because it works on the restored strings. The id and the
    // member at one position belong together.
    const QStringList &ids = flagIds();
    for (int i = 0; i < ids.size(); ++i)
        this->*kFlagMembers[i] = completeFlagString(ids[i], this->*kFlagMembers[i]);
}

QString RunEnv::tempFolder() const
{
    QString p = _xtemppath.trimmed();
    // A path with backslashes is brought to Qt's form, so that it is split into folders on other
    // systems too.
    p.replace(u'\\', u'/');
    if (p.isEmpty())
        return m_installation.home();
    // A relative path is taken from the installation's home, not from the working folder: "tmp\a"
    // becomes tmp/a below home. An absolute path stays where it is.
    return QDir::cleanPath(QDir(m_installation.home()).absoluteFilePath(p));
}

void RunEnv::createFolders()
{
    QStringList wanted;
    // With no temporary path set, tempFolder() is the home folder itself, and there is nothing to
    // create.
    if (!_xtemppath.trimmed().isEmpty())
        wanted << tempFolder();
    for (const char *f : {"upd", "bak", "jpg", "prg"})
        wanted << m_installation.path(QLatin1String(f));
    QStringList failed;
    // mkpath() also makes missing parent folders. Failures are collected and shown in one message,
    // and the start goes on without those folders.
    for (const QString &dir : wanted)
        if (!QFileInfo(dir).isDir() && !QDir().mkpath(dir))
            failed << QDir::toNativeSeparators(dir);
    if (!failed.isEmpty())
        msgbox(QStringLiteral("W無法建立資料夾:") + failed.join(QStringLiteral(", ")),
               QStringLiteral("WCannot create the folder: ") + failed.join(QStringLiteral(", ")));
}

void RunEnv::releaseGlobals()
{
    // This has to come first: it sets the backup folder, the disk and the zero-filled snapshots to
    // starting values, which the lines below then empty.
    declareGlobals(true);
    for (QString RunEnv::*m : kSnapshotMembers)
        (this->*m).clear();
    _xbkdir.clear();
    _xbkdisk.clear();
    _xverno.clear();
    _xwebboss.clear();
    _xwebemp.clear();
    _xwebtran.clear();
    _xur = RightsArray();
    _xurt = RightsArray();
    _xtoday = QDate();
    _xconnectionid = 0;
    _xdtgmark = 0;
    _xdtglist.clear();
    _xnowdtgno.clear();
    // Set-aside entries belong to the run that read them, so they go with it.
    m_unknownStored.clear();
    m_heldBack.clear();
    m_publics.clear();
    m_keyboardLayouts = false;
}

// 1 is a full start, 3 a reduced one that leaves six stored values alone, 2 applies the settings
// again within a run, and 0 ends the run. Other numbers change nothing and give Ignored. The
// caller must look at the result, since EndProgram means that the start stopped halfway.
RunEnv::InitOutcome RunEnv::Init(int loadtype)
{
    switch (loadtype) {
    case 1:
    case 3: {
        const bool full = loadtype == 1;
        if (closeData)
            closeData(false);                                   // 1
        applyRunSettings();                                 // 2
        declareGlobals(full);                                   // 3
        restoreStore(full);                                     // 4
        // Drawn only now because declareGlobals() clears the id.
        _xsysrunid = newRunId ? newRunId() : drawRunId();       // 5
        _xur.reset(kPads, kRows);                               // 6
        _xurt.reset(1, 1);
        completeFlagStrings();                                  // 7
        // An unreadable store does not count as fresh, so freshStore never fills in values for an
        // installation that already has a store file.
        m_fresh = full && m_storeState == StoreState::Missing;
        if (m_fresh && freshStore)
            freshStore(*this);
        if (full) {                                             // 8
            // The defaults come after restoring, so they fill only what the store left blank.
            if (_xprgver.trimmed().isEmpty())
                _xprgver = QStringLiteral("DBF");
            if (_xlog_head.trimmed().isEmpty())
                _xlog_head.clear();
        }
        if (_xsyspath.isEmpty())
            _xsyspath = QStringLiteral("rpt,prg,udf;jpg;scx;lib");
        // Keeps the help table that was set before the start; Init(0) puts it back.
        _xsethelp = engine.helpTable;                           // 9
        if (QFileInfo::exists(m_installation.path(kHelpFile)))
            engine.helpTable = QStringLiteral("helpkv");
        // The first flag read in this sequence apart from those callbacks may read, so the flag
        // strings must be complete by now.
        engine.statusBar = getNmark(*this, u"", 38, 1) == u"1"; // 10
        engine.fourDigitYears = true;
        _xtoday = currentDate();
        const QString marker = m_installation.path(kMarkerFile);
        // This return skips the steps below, among them creating folders and setting the default
        // form colour. The marker is removed after the console has run, so that the next start is
        // a normal one.
        if (QFileInfo::exists(marker)) {                        // 11
            if (serviceConsole)
                serviceConsole(*this);
            QFile::remove(marker);
            m_started = true;
            return InitOutcome::EndProgram;
        }
        if (full && getNmark(*this, u"", 104, 1) == u"1" && logTableCheck)
            logTableCheck(*this);                               // 12
        // Reset first, so that a start without the flag does not keep the answer of an earlier
        // start.
        m_keyboardLayouts = false;                              // 13
        if (full && getNmark(*this, u"0", 129, 1) == u"!") {
            if (loadKeyboardLayouts)
                loadKeyboardLayouts();
            m_keyboardLayouts = true;
        }
        _xdtglist = QStringLiteral("DBUSER");                   // 14
        _xnowdtgno = QStringLiteral("DBUSER");
        _xdtgmark = 0;
        engine.dateMode = datetext::modeFromFlag(flag31()); // 15
        engine.nullAsEmpty = getNmark(*this, u"", 62, 1) == u"0";                   // 16
        // The date is read again because the callbacks above may take long: a start that passes
        // midnight ends with the new date.
        _xtoday = currentDate();                                // 17
        m_started = true;
        createFolders();                                        // 18
        // 0 stands for "no colour". A missing entry and one that is not a number both leave 0, so
        // both get the default here.
        if (_xformrgb == 0)                                     // 19
            _xformrgb = kDefaultFormRgb;
        _xnowpwd.clear();                                       // 20
        return InitOutcome::Done;
    }
    // Neither clears globals nor reads the store: it takes the flags as they stand in memory,
    // which lets changed flags take effect during a run.
    case 2:
        applyRunSettings();
        if (QFileInfo::exists(m_installation.path(kHelpFile)))
            engine.helpTable = QStringLiteral("helpkv");
        engine.statusBar = getNmark(*this, u"", 38, 1) == u"1";
        engine.fourDigitYears = true;
        engine.dateMode = datetext::modeFromFlag(flag31());
        _xtoday = currentDate();
        return InitOutcome::Done;
    case 0: {
        // The flag has to be read before releaseGlobals(), which empties the flag strings.
        const bool everything = getNmark(*this, u"", 39, 1) == u"1";
        if (closeData)
            closeData(everything);                              // 1
        // Copied out for the same reason: releaseGlobals() clears _xsethelp as well.
        const QString help = _xsethelp;                         // 2
        releaseGlobals();                                       // 3
        // All engine settings go back to their defaults except the four copied from here and the
        // help table. That one returns to its value from before the start, or stays as it is when
        // none was noted.
        const EngineSettings run = engine;                      // 4
        engine = EngineSettings::engineDefaults();
        engine.multiLocks = run.multiLocks;
        engine.decimals = run.decimals;
        engine.hours24 = run.hours24;
        engine.dateMode = run.dateMode;
        engine.helpTable = help.isEmpty() ? run.helpTable : help;
        m_started = false;
        return InitOutcome::Done;
    }
    default:
        return InitOutcome::Ignored;
    }
}

// --- saving the store --------------------------------------------------------

bool RunEnv::saveStore(Writer writer, QString *error)
{
    const QString path = m_installation.storeFile();
    if (m_storeState == StoreState::Unreadable) {
        // The values in memory are mostly defaults after a failed read, and saving them would
        // replace a file that may still be recoverable.
        if (writer != Writer::SettingsWindow) {
            if (error)
                *error = QStringLiteral("the configuration store could not be read at start "
                                        "and is kept until a settings window saves");
            return false;
        }
        const QString bad = path + QStringLiteral(".bad");
        // QFile::copy() does not overwrite, so an older .bad file has to go first. If the copy
        // fails, the save is given up and the unreadable store stays in place.
        QFile::remove(bad);
        if (QFileInfo::exists(path) && !QFile::copy(path, bad)) {
            if (error)
                *error = QStringLiteral("cannot keep the unreadable store as %1").arg(bad);
            return false;
        }
    }
    QList<ConfigStore::Entry> entries;
    for (const Global &g : globals()) {
        if (!g.stored)
            continue;
        ConfigStore::Entry e;
        e.name = QLatin1String(g.name);
        // For a value that a reduced start held back, the member does not hold what the store
        // said. The entry as read is written instead.
        const auto held = std::find_if(m_heldBack.cbegin(), m_heldBack.cend(), [&](const auto &h) {
            return h.name.compare(e.name, Qt::CaseInsensitive) == 0;
        });
        if (held != m_heldBack.cend()) {
            entries.append(*held);
            continue;
        }
        if (std::holds_alternative<qint64 RunEnv::*>(g.member)) {
            e.kind = ConfigStore::Kind::Number;
            e.value = QString::number(this->*std::get<qint64 RunEnv::*>(g.member));
        } else {
            e.kind = ConfigStore::Kind::Text;
            e.value = this->*std::get<QString RunEnv::*>(g.member);
        }
        entries.append(e);
    }
    // Entries without a global of their own go back unchanged, so a save does not drop them.
    entries += m_unknownStored;
    if (!ConfigStore::write(path, entries, error))
        return false;
    // Memory and file now agree, and later saves are open to any writer again.
    m_storeState = StoreState::Read;
    m_storeError.clear();
    return true;
}

bool RunEnv::saveChanges(const StoreChanges &changes, Writer writer, QString *error)
{
    // The file is read anew and only the changes are put into it, so what others have written to
    // the store since the start is kept.
    const ConfigStore::ReadResult r = ConfigStore::read(m_installation.storeFile());
    if (r.status != ConfigStore::Status::Ok) {
        // Nothing to merge with: the run's values, changed, are the store.
        changes.applyTo(*this);
        return saveStore(writer, error);
    }
    QList<ConfigStore::Entry> entries = r.entries;
    changes.applyTo(entries);
    // The file comes before memory: when the write fails, the run keeps its old values.
    if (!ConfigStore::write(m_installation.storeFile(), entries, error))
        return false;
    changes.applyTo(*this);
    // Values the run does not hold as globals (sealed secrets) are kept for
    // a later whole save as the file now holds them.
    for (const StoreChanges::Value &v : changes.values()) {
        // Stored globals need nothing more, since saveStore() takes them from their members.
        const Global *g = findGlobal(v.name);
        if (g && g->stored)
            continue;
        for (const ConfigStore::Entry &e : entries)
            if (e.name.compare(v.name, Qt::CaseInsensitive) == 0) {
                // A known name is replaced and a new one added, so that the list holds one entry
                // for it and a whole save does not write the old value back.
                auto it = std::find_if(m_unknownStored.begin(), m_unknownStored.end(),
                                       [&](const auto &u) { return u.name.compare(e.name, Qt::CaseInsensitive) == 0; });
                if (it != m_unknownStored.end())
                    *it = e;
                else
                    m_unknownStored.append(e);
            }
    }
    m_storeState = StoreState::Read;
    m_storeError.clear();
    return true;
}

// --- the process environment -------------------------------------------------

namespace {
// Not owned: whoever calls setRun() keeps the object alive as long as it is set.
RunEnv *g_run = nullptr;
RunEnv &defaultRun()
{
    // Created on first use, so run() always has an environment to return, even before setRun() or
    // after setRun(nullptr).
    static RunEnv env;
    return env;
}
} // namespace

RunEnv &run() { return g_run ? *g_run : defaultRun(); }
void setRun(RunEnv *env) { g_run = env; }

} // namespace qevra
