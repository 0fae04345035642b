#pragma once
// Every window of the system by name, and the one way to open one.
//
//   WindowRegistry::instance().registerWindow("seeksales", [](const OpenRequest &r) {
//       return new SeekSales(r);   // builds the window, not yet opened
//   });
//   WindowRegistry::instance().open("deptorg", 3, 5);             // from the menu
//   QString key = WindowRegistry::instance().openModal("seeksales", {"A01", 5, 20}, box);
//
// A name without a window (not yet built) shows an information box naming it.
// Each folder registers its windows in one routine `registerWindows()`
// (ui/windows.h, output/windows.h, shell/windows.h ...), which the program
// calls from its one list (app/windows.cpp). A name is registered once: a
// second registration is refused and reported.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>

class QWidget;

namespace qevra::db {
class DataSession;
}

namespace qevra::ui {

class StdForms;

// Shows an open window again above the others and gives it the focus.
void bringToFront(QWidget *window);

struct OpenRequest {
    QString name;
    QVariantList args;          // the parameters of a modal window
    QWidget *caller = nullptr;  // the control or window that opens it
    // The calling window (its data environment is the one a selection,
    // query or browse window runs in); nullptr from the menu.
    StdForms *callerForm() const;
    // That window's data environment; nullptr from the menu.
    db::DataSession *callerSession() const;
};

class WindowRegistry {
public:
    using Factory = std::function<StdForms *(const OpenRequest &request)>;
    using DuplicateHandler = std::function<void(const QString &name)>;

    static WindowRegistry &instance();

    // False when the name is already registered: the first window stays and
    // the duplicate handler hears of it (the program logs it).
    bool registerWindow(const QString &name, Factory factory);
    // Tests: puts a stand-in in the place of a window; gives back the
    // factory it replaced (empty when there was none) for restoring; an
    // empty factory removes the name.
    Factory replaceWindow(const QString &name, Factory factory);
    void unregisterWindow(const QString &name);
    bool contains(const QString &name) const;
    QStringList names() const;
    // Returns the previous handler; an empty handler restores the log line.
    DuplicateHandler setDuplicateHandler(DuplicateHandler handler);

    // The window an adjust button opens for the site script `scriptName`
    // (Scr_<window>): a window of that name, else the standard adjust window
    // scr_stdadj; "" when neither is registered.
    QString adjustWindow(const QString &scriptName) const;

    // The window the function windows belong to (the main window): they stay
    // above it, move and minimise with it. Null: top-level windows (tests).
    void setOwner(QWidget *owner);
    QWidget *owner() const;

    // Opens a window with its rights coordinates (menu pad and row, or a
    // function number and 0); nullptr when the name is unknown or the window
    // closed itself while opening. `args` reach the factory (a settings page
    // chosen in a sub-menu). A window of that name already open is brought
    // to the front instead, and returned: there is never a second copy.
    StdForms *open(const QString &name, int pad, int row, QWidget *parent = nullptr,
                   const QVariantList &args = {});
    // The window open() opened under that name and still open; nullptr when none.
    StdForms *window(const QString &name) const;

    // Opens a window modally with its parameters and waits until it closes;
    // its answer is its pick value (pkeyvalue). "NOSHOW" when unknown.
    QString openModal(const QString &name, const QVariantList &args, QWidget *caller);
    // Opens a window by its name alone, as a command line does: with its
    // parameters and without rights coordinates (so with every right). A
    // window that is modal by its kind (selection, query, browse and
    // customisation windows, or one that makes itself modal) is waited for
    // and its answer given back; any other stays open and "" comes back.
    // "NOSHOW" after the not-available box when the name is unknown.
    QString openByName(const QString &name, const QVariantList &args, QWidget *caller);

    // The information box of a window that is not available.
    static void notAvailable(const QString &name);

private:
    // The window of a registered name, made and not yet opened; nullptr
    // after the not-available box.
    StdForms *create(const QString &name, const QVariantList &args, QWidget *caller) const;
    // A shown modeless window becomes the open one of its name.
    void remember(const QString &name, StdForms *w);
    QWidget *modalOwner(QWidget *caller) const;

    std::map<QString, Factory> m_factories;   // lower-case names
    std::map<QString, QPointer<StdForms>> m_open;   // windows open() opened, by name
    QPointer<QWidget> m_owner;
    DuplicateHandler m_duplicate;
};

} // namespace qevra::ui
