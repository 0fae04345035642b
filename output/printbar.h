#pragma once
// prtseter, the print bar at the foot of every report window. The window
// gives it a run function (the hidden run button's Click) that builds the
// work table and calls xReport2 with the arguments the bar passes.
#include "output/printersetup.h"

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QWidget>
#include <functional>

namespace qevra::db {
class Database;
}

namespace qevra::output {

// Which buttons stay visible, from the rights string and the settings.
struct PrintBarRules {
    QString rights;               // the window's 10-character rights string
    bool rightsCheck = false;     // getmark(40,1) == "1"
    bool hideExport = false;      // getmark(108,1) == "!"
    bool hideAdjust = false;      // getmark(111,1) == "1"
    // Rights position of a button, 0 for none.
    static int rightPosition(const QString &button);
    bool visible(const QString &button) const;
};

class PrintBar : public QWidget {
    Q_OBJECT
public:
    using RunFunction = std::function<void(int lnPrint, int lnBpageno, int lnEpageno, const QString &lcXr2exp_prg)>;

    // `windowSetName`: the report window set's name (export script ex_<name>, adjust window Scr_<name>).
    PrintBar(const QString &windowSetName, QWidget *parent = nullptr);

    void setRunFunction(RunFunction run) { m_run = std::move(run); }
    // Settings accessor getmark(position, length); default the run's getmark.
    // The export and adjust settings apply again with it.
    void setGetmark(std::function<QString(int, int)> getmark)
    {
        m_getmark = std::move(getmark);
        applySettings();
    }
    // Opens the adjust window by name with the report window's name as its argument.
    void setAdjustOpener(std::function<void(const QString &window, const QString &argument)> open)
    {
        m_openAdjust = std::move(open);
    }
    // Writes the operation-log line of the close button (text 離開列印, command exitbtn);
    // by default the window base's log services write it.
    void setLogger(std::function<void(const QString &text, const QString &command)> log) { m_log = std::move(log); }
    // Logs through the operation log of the database (SYSKVLOG, or the server log).
    void setLogDatabase(db::Database *database);
    // The page-range question of the print button's right-click; default the getppage dialog.
    void setPageScopeAsker(std::function<QString()> ask) { m_askScope = std::move(ask); }
    // The adjust window's name; blank: the window base's pscrprg, else Scr_<window set>.
    void setScrPrg(const QString &name) { m_pscrprg = name; }

    // Applies the export and adjust settings, then the rights. Every action
    // checks its right again when it runs.
    void applyRights(const QString &rights);

    // Button actions, also what the clicks call.
    void printClicked();
    void printRightClicked();
    void previewClicked();
    void convertClicked();
    void exportClicked();
    void printerSetupClicked();
    void printerPickRightClicked();
    void adjustClicked();
    void exitClicked();

    QPushButton *button(const QString &name) const;
    const DeviceSettings &csResult() const { return m_csResult; }
    // Whether the rights and settings allow the button's action now: the
    // window's rights string (else the one last applied).
    bool allows(const QString &button) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_window, m_pscrprg;
    RunFunction m_run;
    std::function<QString(int, int)> m_getmark;
    std::function<void(const QString &, const QString &)> m_openAdjust;
    std::function<void(const QString &, const QString &)> m_log;
    std::function<QString()> m_askScope;
    QList<QPushButton *> m_buttons;
    QLabel *m_runboy, *m_pmark;
    DeviceSettings m_csResult;

    QString m_rights;

    QString mark(int position) const;
    PrintBarRules rules() const;
    // Settings 108 and 111: the export and adjust buttons hidden from the start.
    void applySettings();
    void writeLeaveLog(const QString &text);
    void run(int mode, int first, int last, const QString &script);
};

} // namespace qevra::output
