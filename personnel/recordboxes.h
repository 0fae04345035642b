#pragma once
// The boxes a record window lays on its pages (the employee and talent
// windows): text boxes bound to a field of the main record, the check boxes,
// option groups and lists the binder does not carry, the memo and the line
// grids. The unbound boxes load from the main record and store into it as
// the clerk changes them; a change while they load stores nothing.
#include "ui/gridmodel.h"

#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>

#include <functional>
#include <initializer_list>

class QLabel;
class QLineEdit;

namespace qevra::db {
class DataSession;
} // namespace qevra::db

namespace qevra::ui {
class ChkBox;
class Combo;
class GetKey;
class MaintenanceWindow;
class OpKey;
class StdPage;
class TextGet;
class XBrowse;
} // namespace qevra::ui

namespace qevra::personnel {

class RecordBoxes {
public:
    // `lengthTable`: a table whose character fields limit what the text
    // boxes take (none: no limit).
    explicit RecordBoxes(ui::MaintenanceWindow &window, QString lengthTable = {});
    RecordBoxes(const RecordBoxes &) = delete;
    RecordBoxes &operator=(const RecordBoxes &) = delete;

    // The frame of pages under the key row, named `name`, one page a caption.
    ui::StdPage *pages(const QString &name, const QStringList &captions);
    ui::GetKey *box(QWidget *page, const QString &caption, const QString &field, double top, double left,
                    double width, double labelWidth = 9);
    ui::ChkBox *check(QWidget *page, const QString &caption, const QString &field, double top, double left,
                      double width);
    // A check box placed by the window: loaded and stored, stored only with the rest.
    void track(ui::ChkBox *box, const QString &field);
    ui::OpKey *options(QWidget *page, const QString &caption, const QString &field, const QStringList &texts,
                       double top, double left, double width);
    // A list of codes (no texts: the window fills it) or of texts; an
    // editable list of texts takes other text too.
    ui::Combo *list(QWidget *page, const QString &caption, const QString &field, double top, double left,
                    double width, const QStringList &texts = {}, bool editable = false);
    // A list of codes whose field keeps only the first `width` characters of the code.
    void cutCode(const QString &field, int width);
    ui::TextGet *memo(QWidget *page, const QString &field, double top, double left, double width, double height);
    // The "..." button beside the address box `field`: while the window adds or
    // edits, the address window's answer is joined to the box's text.
    QPushButton *addressButton(QWidget *page, const QString &field, double top,
                               std::function<QString(const QString &shown, const QString &added)> join);
    QLabel *label(QWidget *page, const QString &text, double top, double left, double width);
    // The line, or the text boxes of `fields` on `page`, turn what is typed into capitals.
    static void upperCaseAsTyped(QLineEdit *line);
    static void upperCaseAsTyped(QWidget *page, std::initializer_list<const char *> fields);
    // A grid of a kind of lines; a line still numbered 0 takes its place in the list.
    ui::XBrowse *grid(QWidget *page, const QString &alias, QList<ui::GridColumn> columns, const QString &mask);
    void setGridSources(db::DataSession &session);

    // The unbound boxes and the memo from the main record, and back.
    void load();
    void store();
    // Add and edit: the boxes take input; otherwise they only show.
    void setEntry(bool entry);

private:
    enum class Kind { Check, Option, ComboText, ComboCode };
    struct Unbound {
        QWidget *widget;
        QString field;
        Kind kind;
        int codeWidth = -1;
    };
    struct LineGrid {
        ui::XBrowse *grid;
        QString alias;
        QList<ui::GridColumn> columns;
    };
    void add(QWidget *widget, const QString &field, Kind kind, bool storeOnChange);
    void changed();

    ui::MaintenanceWindow &m_window;
    QString m_lengthTable;
    QList<Unbound> m_unbound;
    QList<LineGrid> m_grids;
    ui::TextGet *m_memo = nullptr;
    QString m_memoField;
    bool m_loading = false;
};

} // namespace qevra::personnel
