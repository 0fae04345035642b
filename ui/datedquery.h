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
};

// The conditions of the criteria on the table aliased "a": its `date` within
// [from, to] (an empty end is open) and its `salesno` equal to `number` when
// that is not blank, each value bound as its column stores it.
void datedConditions(db::Database &db, const db::Column &date, const db::Column &salesno, const QDate &from,
                     const QDate &to, const QString &number, QStringList *where, QVariantList *params);

struct DatedQuerySpec {
    // Plain: captions beside plain boxes in a grid (stextbox1 ...). Captioned:
    // captioned boxes one under the other.
    enum class Form { Plain, Captioned };
    enum class Part { Number, Range, Employee, Name };
    QString windowSet;
    QString objectName;   // none when empty
    QString title;
    Form form = Form::Captioned;
    QList<Part> parts;    // top to bottom
    // The number box: the key tradeno picked through `numberPicker` from
    // `numberTable` in its index `numberTag`.
    QString numberCaption, numberPicker, numberTable, numberTag;
    QString rangeCaption;
    bool rangeCaptionBeside = false;   // plain form: the caption on the dates' row
    bool nameEnabled = true;
    bool tellsUnknownNumber = false;   // an unknown number is told, and still handed back
    bool reopensOnEntry = false;       // entering the number box opens the criteria again
    QSize cells;          // the window's size in cells; none when empty
    // The rows of the criteria; nullopt on a failed read.
    std::function<std::optional<db::Cursor>(db::Database &, const DatedCriteria &)> rows;
    QString rowsAlias;    // their cursor's name in the session
    QString lookWindow;   // the window that lists them
};

class DatedQueryWindow : public QueryWindow {
    Q_OBJECT
public:
    explicit DatedQueryWindow(DatedQuerySpec spec, db::DataSession *callerSession = nullptr);
    FGetKey *number, *employee;
    EntryLine *nameBox = nullptr, *fromBox, *toBox;
    // Leaving the number box: what the window fills from the document.
    virtual void numberLeft();

protected:
    void initWindowSet(const OpenArgs &args) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setCriteriaEnabled(bool on);
    // The employee's name, trimmed; empty when unknown.
    QString employeeName(const QString &salesno) const;

private:
    void employeeTyped();
    QString list();
    DatedQuerySpec m_spec;
    QList<QWidget *> m_criteria;
};

} // namespace qevra::ui
