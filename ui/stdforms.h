#pragma once
// StdForms: the window base. Every window of the system is one StdForms (its
// form and window set in one object). It holds the window's mode, rights
// string and pick value, finds its members by name, paints itself in the
// user's colour, runs the window's site script, writes the entry line of the
// operation log, takes its position slot and hides the buttons the rights
// forbid.
//
// Opening a window (WindowRegistry::open does this):
//   auto *w = new MyWindow;          // builds its controls
//   w->openWindow(OpenArgs::pair(3, 5));
// openWindow runs, in order: Load(), openDataEnvironment(), the controls'
// windowOpening(), initForm() (colour, script, log, placement),
// initWindowSet() (rights, refresh), show() and the rights on the buttons.
//
// A window is closed by release() (its own buttons call it) or by close()
// from code, which releases it alike; the title-bar close box does nothing.
// A released window deletes itself.
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QMenu;

class QAbstractButton;

namespace qevra::db {
class DataSession;
class Database;
} // namespace qevra::db

namespace qevra::ui {

class StdForms;
class KeyLookup;

// A control that takes part in the window's opening (after the data
// environment is open, before the form initialises).
class OpenAware {
public:
    virtual ~OpenAware() = default;
    virtual void windowOpening(StdForms &form) = 0;
};

// One line of the operation log, as the window base and the command bars write it.
struct LogLine {
    QString sysname;    // caption of the form
    QString tradeno;    // key or text
    QString cmdname;
    QString mark, transnote, table;
    QString backend;    // "SQL" or "DBF"
};

struct ScriptResult {
    enum class Status { Missing, Ok, Failed };
    Status status = Status::Missing;
    QString path;       // prg\Scr_name.js as shown to the user
};

// What the window base needs from the rest of the system. The program fills
// these at start; tests replace them.
struct WindowServices {
    // Runs the site script `name` with ooKey = form.
    std::function<ScriptResult(const QString &name, StdForms &form)> runScript;
    // Runs a command of the script interpreter (right-click menu entries).
    std::function<void(const QString &command, StdForms &form)> runCommand;
    // Whether the local operation-log table exists (table back end).
    std::function<bool(StdForms &form)> logTableExists;
    // Writes one operation-log line.
    std::function<void(const LogLine &line, StdForms &form)> insertlog;
    // The station's database, for windows that open a private data environment.
    std::function<db::Database *()> database;
};
WindowServices &windowServices();

// "W調整程式" + path + "有誤,請修正": a site script that failed.
void reportScriptFailure(const QString &path);

class StdForms : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int pcondflag READ pcondflag WRITE setPcondflag)
    Q_PROPERTY(QString puserright MEMBER puserright)
    Q_PROPERTY(QString pkeyvalue MEMBER pkeyvalue)
    Q_PROPERTY(QString pmenucol MEMBER pmenucol)
    Q_PROPERTY(QString pmenurow MEMBER pmenurow)

public:
    // How the window was opened: with a menu pad and a row, a function
    // number and 0, or other parameters (the selection windows' start value,
    // row and column).
    struct OpenArgs {
        enum class Form { Pair, Other };
        Form form = Form::Other;
        int col = 0, row = 0;
        QVariantList values;
        static OpenArgs pair(int col, int row) { return {Form::Pair, col, row, {}}; }
        static OpenArgs other(QVariantList values = {}) { return {Form::Other, 0, 0, std::move(values)}; }
    };

    // `windowSetName`: the name the window's definition gives it (sales,
    // deptorg, seeksales ...), also its site script's name after "Scr_".
    explicit StdForms(const QString &windowSetName, QWidget *parent = nullptr);
    ~StdForms() override;

    // The window holding a widget, or nullptr.
    static StdForms *of(const QObject *widget);

    QString windowSetName() const { return m_windowSetName; }
    // The window set's caption (the form's title).
    QString caption() const { return windowTitle(); }
    // Whether the window answers its caller (a picker, a query, a browse, a
    // customisation): opened by name, it runs modal above the caller.
    virtual bool answersCaller() const { return false; }

    // --- mode and working state ---------------------------------------------
    int pcondflag() const { return m_pcondflag; }
    void setPcondflag(int mode);
    bool entryAllowed() const { return m_pcondflag == 1 || m_pcondflag == 3; }
    bool pnewflag = false;
    bool pupdmode = false;
    int pnowpos = 0;
    QString pkeyvalue;
    bool pshowmark = false;
    int pshowfind = 0;
    QString pdispkey, pdisp2key, pdisp3key;
    QVariant pfuture1, pfuture2;
    int pqtydec = 0, ppridec = 0, ptotdec = 0, ptotdec2 = 0;

    // --- rights ----------------------------------------------------------------
    QString pmenucol, pmenurow;
    QString puserright = QString(10, u' ');
    // getmark(40,1) == "1".
    static bool rightsCheckOn();
    // False when the rights check is on and position `pos` (1-10) of the
    // rights string is "0"; a blank position is allowed.
    bool allowed(int pos) const;
    // The rights step: pad and row, function number and 0, or no parameters.
    void Init(int lnColpos, int lnRowpos);
    void Init();

    // --- members ---------------------------------------------------------------
    QString pgetkey = QStringLiteral("fgetkey1.text1");
    QString ppointer = QStringLiteral("fpointer1");
    QString pcmdmenu = QStringLiteral("cmdmenu1");
    // pfocus_f5 .. pfocus_f12 at index 0..7.
    std::array<QString, 8> pfocus{QStringLiteral("fgetkey1"), QStringLiteral("xbrowse1.grid1"),
                                  QStringLiteral("getkey1"), {}, {}, {}, {}, {}};
    QString &pfocus_f(int key) { return pfocus[size_t(key - 5)]; }
    // The member at a path of object names from the form ("cmdmenu1.savebtn"),
    // without regard to case; nullptr when any step is missing.
    QWidget *member(const QString &path) const;

    // --- opening, appearance, menu ------------------------------------------
    int psetbackcolor = 1;
    int pxytype = 0;
    QString pscrprg;
    std::array<QString, 5> pshortcut;
    QString peoffile = QStringLiteral("@");
    // Scrolling bulletin line of the home window.
    int pscroget = 1, pscroorder = 1, pscroloop = 1, pscrotime = 0;
    QString pscromsg;
    // Database-server mode.
    bool psqlquery = false;
    QString psqlmainfield = QStringLiteral("tradeno");
    QString psqlmaindbf, psqlmaintable, psqlwhere;
    bool pcsview = false;

    // The site script's name: pscrprg, or Scr_ + the window set's name.
    QString scriptName() const;

    // --- data environment -------------------------------------------------------
    // The window's data environment: its own (maintenance windows) or its
    // caller's (selection, query and browse windows). May be null.
    db::DataSession *session() const { return m_session; }
    void setSession(db::DataSession *session) { m_session = session; }
    // Opens a private data environment on the station's database
    // (windowServices().database); false when there is none.
    bool openPrivateSession();
    // Key checks of the lookup boxes; by default over the data environment.
    KeyLookup *keyLookup() const;
    void setKeyLookup(KeyLookup *lookup) { m_lookup = lookup; }

    // --- the opening ------------------------------------------------------------
    void openWindow(const OpenArgs &args);
    // A window first shown is made at the size its layout asks.
    void setVisible(bool visible) override;
    bool isReleased() const { return m_released; }
    // Closes the window (the only way a window closes); it then deletes itself.
    void release();
    // The button by which the clerk leaves the window (離開, 結束 and the
    // like), while it is shown and enabled; null while there is none to
    // press (an exit button disabled during an edit counts as none).
    QAbstractButton *exitButton() const;

    // --- placement in character cells of the form's font ----------------------
    int cellX(double columns) const;
    int cellY(double rows) const;
    // Places a control at top/left with width/height, all in character cells.
    void place(QWidget *w, double top, double left, double width, double height) const;

    // --- keys and menu ------------------------------------------------------------
    // F3/F4 press save/undo of the command bar, F5..F12 focus their member.
    // True when the key did something.
    bool functionKey(int qtKey);
    // The right-click menu of the form (the caller owns it).
    QMenu *createContextMenu();
    // Applies the rights to the buttons of the command bar and the print bars.
    void applyRightsToButtons();
    // Redraws the window's controls from their data.
    void refresh();

signals:
    void released();
    void modeChanged(int mode);
    void refreshed();

protected:
    // The steps a window supplies.
    virtual void Load() {}
    virtual void openDataEnvironment() {}
    virtual void initForm();
    virtual void initWindowSet(const OpenArgs &args);
    // Widens what is too narrow for its text (ui/fit.h) when the window is
    // first shown, before it is placed.
    virtual void fitControls();

    void closeEvent(QCloseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool event(QEvent *event) override;

private:
    void runSiteScript();
    void writeEntryLog();
    void placeForm();

    QString m_windowSetName;
    int m_pcondflag = 2;
    bool m_released = false;
    bool m_closing = false;
    bool m_fitted = false;
    std::optional<QPoint> m_designedPos;
    QPoint m_placedAt;
    db::DataSession *m_session = nullptr;
    std::unique_ptr<db::DataSession> m_ownSession;
    KeyLookup *m_lookup = nullptr;
    mutable std::unique_ptr<KeyLookup> m_defaultLookup;
};

// The edit commands of a box, for menus: cut, copy, paste, select all.
void addEditActions(QMenu *menu, QWidget *target);

// The area windows open in and the frame a window gets there.
struct WorkArea {
    QRect rect;
    QMargins frame;
    // Where a window of frame size `framed` wanted at `at` goes: whole on the
    // area where it fits, its corner on the area where it does not.
    QPoint keep(QPoint at, QSize framed) const;
};
// The main window's area below its menu bar, else the screen's, for `w`.
WorkArea workArea(const QWidget *w);

} // namespace qevra::ui
