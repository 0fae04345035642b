#pragma once
// A dated query window <x>fmt: a document number, or a date range with an
// employee (and a part of the name). OK with a number hands it back; else
// the rows of the criteria open in a look window and its pick is the answer.
#include "database/cursor.h"
#include "ui/families.h"

#include <QDate>
#include <QSize>

#include <functional>
#include <optional>

class QLineEdit;

namespace qevra::db {
class DataSession;
class Database;
}

namespace qevra::ui {

class FGetKey;

// The criteria besides the number.
struct DatedCriteria {
    QDate from, to;      // invalid: open
    QString salesno;     // as typed
    QString name;        // a part of the employee's name, as typed
    QString extra;       // the extra box, as typed
};

// The conditions of the criteria on the table aliased `alias`: its `date`
// within [from, to] (an empty end is open) and its `salesno` equal to
// `number` when that is not blank, each value bound as its column stores it.
void datedConditions(db::Database &db, const QString &alias, const db::Column &date, const db::Column &salesno,
                     const QDate &from, const QDate &to, const QString &number, QStringList *where,
                     QVariantList *params);
// " WHERE " and the conditions joined by AND; empty for none.
QString whereClause(const QStringList &conditions);

struct DatedQuerySpec {
    // Plain: captions beside plain boxes in a grid (stextbox1 ...). Captioned:
    // captioned boxes one under the other.
    enum class Form { Plain, Captioned };
    // Number: the document number (fgetkey1). Range: the dates under, or
    // beside, their caption. Employee: its number (fgetkey2). Name: a part of
    // the name (the name of the employee typed shows in it). EmployeeAndName:
    // the employee with its name read-only on the same row. Extra: the box
    // `extra` names.
    enum class Part { Number, Range, Employee, Name, EmployeeAndName, Extra };
    struct Box {
        QString name, caption;
        std::optional<db::Column> shown;   // what an extra box shows
    };
    QString windowSet;
    QString objectName;   // none when empty
    QString title;
    Form form = Form::Captioned;
    QList<Part> parts;    // top to bottom
    int keyWidth = 10;
    // The number box: the key tradeno picked through `numberPicker` from
    // `numberTable` in its index `numberTag`.
    QString numberCaption, numberPicker, numberTable, numberTag;
    QString rangeCaption;
    bool rangeCaptionBeside = false;   // the caption on the dates' row
    Box from{QStringLiteral("stextbox1"), QStringLiteral("從:")}, to{QStringLiteral("stextbox2"), QStringLiteral("至:")};
    Box extra;
    bool nameEnabled = true;
    bool tellsUnknownNumber = false;   // an unknown number is told, and still handed back
    bool reopensOnEntry = false;       // entering the number box opens the criteria again
    QString cancelAnswer;              // what cancel answers; empty: the base's
    QSize cells;          // the window's size in cells; none when empty
    // The rows of the criteria; nullopt on a failed read.
    std::function<std::optional<db::Cursor>(db::Database &, const DatedCriteria &)> rows;
    bool tellsNothingFound = false;    // no rows: said, and no answer
    bool takesSingleRow = false;       // one row: its key, without the look window
    QString rowsAlias;    // their cursor's name in the session
    QString lookWindow;   // the window that lists them
};

class DatedQueryWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit DatedQueryWindow(DatedQuerySpec spec, db::DataSession *callerSession = nullptr);
    // The boxes of the parts the window was described with; nullptr for the others.
    FGetKey *number = nullptr, *employee = nullptr;
    QLineEdit *nameBox = nullptr;
    EntryLine *fromBox = nullptr, *toBox = nullptr, *extraBox = nullptr;
    // Leaving the number box: what the window fills from the document.
    virtual void numberLeft();

protected:
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setCriteriaEnabled(bool on);
    // The employee's name, trimmed; empty when unknown.
    QString employeeName(const QString &salesno) const;

private:
    void showEmployeeName();
    QString list();
    DatedQuerySpec m_spec;
    QList<QWidget *> m_criteria;
};

} // namespace qevra::ui
