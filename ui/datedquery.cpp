/*
 * Builds a query window from a DatedQuerySpec and turns its boxes into an answer. The constructor
 * lays out the parts, then gives the base window two callbacks: typedKey, which returns the typed
 * number, and criteria, which runs list. list reads the boxes into a DatedCriteria, calls the
 * spec's rows function and opens the look window over the result. The pick comes back through the
 * public variable named by kResult. datedConditions and whereClause build the SQL conditions for
 * such a search.
 */
#include "ui/datedquery.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"
#include "ui/lookupbox.h"
#include "ui/modalrows.h"
#include "ui/recordset.h"
#include "ui/uitext.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qevra::ui {

namespace {

// Serves both as the window's presultvar and as the variable from which list reads the pick.
const QString kResult = QStringLiteral("cTradeno");

STextBox *plainBox(QWidget *parent, const QString &name)
{
    auto *b = new STextBox(parent);
    b->setObjectName(name);
    return b;
}

GetKey *captionedBox(QWidget *parent, const QString &name, const QString &caption)
{
    auto *b = new GetKey(parent);
    b->setObjectName(name);
    b->setCaption(caption);
    return b;
}

} // namespace

// Appends to where and params in step, one value for each ? and in the same order; callers adding
// conditions of their own must keep that pairing. With alias a, a date column d and only from
// valid, it adds "a.d >= ?" and one value. Both ends are inclusive.
void datedConditions(db::Database &db, const QString &alias, const db::Column &date, const db::Column &salesno,
                     const QDate &from, const QDate &to, const QString &number, QStringList *where,
                     QVariantList *params)
{
    const QString prefix = alias.isEmpty() ? QString() : alias + u'.';
    auto bound = [&](const QString &cond, const db::Column &c, const QVariant &v) {
        QVariant b;
        db.bindValue(c, db::normalizeValue(c, v), &b);
        *where << prefix + cond.arg(c.name);
        *params << b;
    };
    if (from.isValid())
        bound(QStringLiteral("%1 >= ?"), date, from);
    if (to.isValid())
        bound(QStringLiteral("%1 <= ?"), date, to);
    if (!number.trimmed().isEmpty())
        bound(QStringLiteral("%1 = ?"), salesno, number.trimmed());
}

QString whereClause(const QStringList &conditions)
{
    // The leading space lets the result follow a table name directly: "x = ?" and "y = ?" give "
    // WHERE x = ? AND y = ?".
    return conditions.isEmpty() ? QString() : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
}

// The base reads the window set and key width before spec is moved into m_spec, since bases are
// initialised before members. From then on the body must use m_spec.
DatedQueryWindow::DatedQueryWindow(DatedQuerySpec spec, db::DataSession *callerSession)
    : QueryWindow(spec.windowSet, spec.keyWidth), m_spec(std::move(spec))
{
    using Part = DatedQuerySpec::Part;
    if (callerSession)
        setSession(callerSession);
    if (!m_spec.objectName.isEmpty())
        setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.title);
    pgetkey.clear();
    ppointer.clear();
    presultvar = kResult;
    // The boxes are made in the order of the parts: that is their tab order.
    QGridLayout *grid = m_spec.form == DatedQuerySpec::Form::Plain ? new QGridLayout(this) : nullptr;
    // Exactly one of grid and column exists, and the helpers below choose by grid; row is the next
    // free grid row.
    QVBoxLayout *column = grid ? nullptr : new QVBoxLayout(this);
    int row = 0;
    auto whole = [&](QWidget *w) {
        if (grid)
            grid->addWidget(w, row++, 0, 1, 4);
        else
            column->addWidget(w);
    };
    auto wholeRow = [&](QLayout *l) {
        if (grid)
            grid->addLayout(l, row++, 0, 1, 4);
        else
            column->addLayout(l);
    };
    // A caption and its box: beside it in the grid, or a captioned box.
    auto declared = [](EntryLine *t, const DatedQuerySpec::Box &b) {
        if (b.shown)
            setShownField(t, *b.shown);
        return t;
    };
    // In the grid the caption takes column 0 and the box columns 1 to 3. In the other form the
    // result is the Text1 inside the captioned box, so the caller gets an entry line either way.
    auto box = [&](const DatedQuerySpec::Box &b) -> EntryLine * {
        if (grid) {
            grid->addWidget(new SLabel(b.caption, this), row, 0);
            auto *t = plainBox(this, b.name);
            grid->addWidget(t, row++, 1, 1, 3);
            return declared(t, b);
        }
        auto *t = captionedBox(this, b.name, b.caption);
        column->addWidget(t);
        return declared(t->Text1, b);
    };
    auto employeeBox = [&] {
        employee = lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                             QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
        m_criteria << employee;
    };
    for (Part p : m_spec.parts) {
        switch (p) {
        case Part::Number:
            number = lookupBox(this, QStringLiteral("fgetkey1"), m_spec.numberCaption, m_spec.numberPicker,
                               m_spec.numberTable, QStringLiteral("tradeno"), m_spec.numberTag);
            whole(number);
            break;
        case Part::Employee:
            employeeBox();
            whole(employee);
            break;
        case Part::Name: {
            const DatedQuerySpec::Box name{grid ? QStringLiteral("stextbox3") : QStringLiteral("getkey1"),
                                           QStringLiteral("員工名稱")};
            if (grid) {
                nameBox = box(name);
                nameBox->setEnabled(m_spec.nameEnabled);
            } else {
                auto *b = captionedBox(this, name.name, name.caption);
                b->setEnabled(m_spec.nameEnabled);
                column->addWidget(b);
                nameBox = b->Text1;
            }
            setShownField(nameBox, u"SALES", u"salesname");
            break;
        }
        case Part::EmployeeAndName: {
            employeeBox();
            auto *line = new QHBoxLayout;
            line->addWidget(employee);
            line->addWidget(new SLabel(QStringLiteral("員工名稱"), this));
            auto *name = new QLineEdit(this);
            name->setObjectName(QStringLiteral("salesname"));
            setShownField(name, u"SALES", u"salesname");
            // Being read-only also matters to showEmployeeName, which clears such a box when the
            // number is unknown.
            name->setReadOnly(true);
            name->setFocusPolicy(Qt::NoFocus);
            line->addWidget(name);
            nameBox = name;
            wholeRow(line);
            break;
        }
        case Part::Extra:
            extraBox = box(m_spec.extra);
            break;
        case Part::Range: {
            QWidget *from = nullptr, *to = nullptr;
            if (grid) {
                // Beside: the range caption takes column 0, in place of the from caption.
                // Otherwise it gets a row of its own and the from caption stands in column 0.
                if (m_spec.rangeCaptionBeside) {
                    grid->addWidget(new SLabel(m_spec.rangeCaption, this), row, 0);
                } else {
                    whole(new SLabel(m_spec.rangeCaption, this));
                    grid->addWidget(new SLabel(m_spec.from.caption, this), row, 0);
                }
                from = fromBox = plainBox(this, m_spec.from.name);
                to = toBox = plainBox(this, m_spec.to.name);
                grid->addWidget(from, row, 1);
                grid->addWidget(new SLabel(m_spec.to.caption, this), row, 2);
                grid->addWidget(to, row++, 3);
            } else {
                auto *dates = new QHBoxLayout;
                if (m_spec.rangeCaptionBeside)
                    dates->addWidget(new SLabel(m_spec.rangeCaption, this));
                else
                    column->addWidget(new SLabel(m_spec.rangeCaption, this));
                auto *f = captionedBox(this, m_spec.from.name, m_spec.from.caption);
                auto *t = captionedBox(this, m_spec.to.name, m_spec.to.caption);
                dates->addWidget(f);
                dates->addWidget(t);
                column->addLayout(dates);
                from = f;
                to = t;
                fromBox = f->Text1;
                toBox = t->Text1;
            }
            for (QLineEdit *date : {fromBox, toBox})
                setShownField(date, shownDate());
            // In the captioned form these are the outer boxes, not their Text1, so
            // setCriteriaEnabled switches caption and entry line together.
            m_criteria << from << to;
            break;
        }
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    if (grid) {
        okbtn->setObjectName(QStringLiteral("scmdbtn1"));
        cancelbtn->setObjectName(QStringLiteral("scmdbtn2"));
    }
    wholeRow(buttons);

    if (number) {
        if (m_spec.tellsUnknownNumber)
            number->props().pexitcond = [] {
                errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
                return true;
            };
        // eventFilter enables the criteria again when this line gets the focus.
        if (m_spec.reopensOnEntry)
            number->Text1->installEventFilter(this);
        // The lambda calls the virtual when the signal comes, so an override in a derived window
        // runs.
        connect(number->Text1, &QLineEdit::editingFinished, this, [this] { numberLeft(); });
    }
    // showEmployeeName uses both boxes without testing them, so it is connected only when both
    // exist.
    if (employee && nameBox) {
        // The name while the number is typed (in capitals or not), picked or
        // filled in, and when the box is left.
        connect(employee->Text1, &QLineEdit::textChanged, this, [this] { showEmployeeName(); });
        connect(employee->Text1, &QLineEdit::editingFinished, this, [this] { showEmployeeName(); });
    }
    if (!m_spec.cancelAnswer.isEmpty()) {
        // Connections from the click to this window are removed first, so that the answer below is
        // not joined by another handler.
        disconnect(cancelbtn, &QPushButton::clicked, this, nullptr);
        connect(cancelbtn, &QPushButton::clicked, this, [this] {
            pkeyvalue = m_spec.cancelAnswer;
            writeResultVariable(presultvar, pkeyvalue);
            release();
        });
    }
    typedKey = [this] { return number ? cp950::left(number->value(), keyWidth).trimmed() : QString(); };
    criteria = [this] { return list(); };
    if (!m_spec.cells.isEmpty())
        resize(cellX(m_spec.cells.width()), cellY(m_spec.cells.height()));
}

// An empty hook, called at each editingFinished of the number box.
void DatedQueryWindow::numberLeft() {}

void DatedQueryWindow::initWindowSet(const OpenArgs &args)
{
    // The dates are set after the base's own setup. Both ends get the work date, so an untouched
    // range covers that one day.
    QueryWindow::initWindowSet(args);
    for (EntryLine *d : {fromBox, toBox})
        if (d)
            d->setValue(run().workDate());
}

bool DatedQueryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (number && watched == number->Text1 && event->type() == QEvent::FocusIn)
        setCriteriaEnabled(true);
    return QueryWindow::eventFilter(watched, event);
}

void DatedQueryWindow::setCriteriaEnabled(bool on)
{
    // Covers the employee and date boxes; the number, name and extra boxes are not in m_criteria.
    for (QWidget *w : m_criteria)
        w->setEnabled(on);
}

QString DatedQueryWindow::employeeName(const QString &salesno) const
{
    if (!session())
        return {};
    const auto e = session()->database().selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
    // A failed read and an unknown number both give an empty name.
    return e && e->rowCount() ? e->text(u"salesname").trimmed() : QString();
}

// A known employee's name shows; an unknown number clears the name unless
// the clerk may type a part of a name there. A key typed in lower case while
// the box turns letters into capitals is read once, in capitals.
void DatedQueryWindow::showEmployeeName()
{
    const QString no = cp950::left(employee->value(), 10).trimmed();
    if (getmark(80, 1) == u"1" && no != no.toUpper())
        return;
    const QString name = no.isEmpty() ? QString() : employeeName(no);
    if (!name.isEmpty() || nameBox->isReadOnly() || !nameBox->isEnabled())
        nameBox->setText(name);
}

// The rows of the criteria in the look window; its pick, or blanks.
QString DatedQueryWindow::list()
{
    const QString blank(keyWidth, u' ');
    // Cleared first, so a pick left from an earlier search cannot come back when the look window
    // closes without one.
    run().setPublic(kResult, blank);
    if (!session() || !m_spec.rows)
        return blank;
    db::Database &db = session()->database();
    DatedCriteria c;
    if (fromBox)
        c.from = datetext::parse(fromBox->text().trimmed(), run().dateMode());
    if (toBox)
        c.to = datetext::parse(toBox->text().trimmed(), run().dateMode());
    if (employee)
        c.salesno = employee->value();
    if (nameBox)
        c.name = nameBox->text();
    if (extraBox)
        c.extra = extraBox->text();
    auto rows = m_spec.rows(db, c);
    // No value means the read failed, which is reported; an empty cursor is a valid result and
    // goes on to the tests below.
    if (!rows) {
        reportReadFailure(db.lastError());
        return blank;
    }
    if (m_spec.tellsNothingFound && rows->rowCount() == 0) {
        msgbox(QStringLiteral("S 查無資料"), QStringLiteral("S Nothing found"));
        return blank;
    }
    // value(0) is taken as the key, so a rows function used with takesSingleRow has to deliver the
    // key there. The public variable keeps its blanks in this case.
    if (m_spec.takesSingleRow && rows->rowCount() == 1)
        return rows->value(0).toString().trimmed();
    // rows is moved into the call and must not be used after it. The pick is then read from
    // kResult, where blanks mean that none was made.
    openOverRows(*session(), std::move(*rows), m_spec.rowsAlias, m_spec.lookWindow, {run().value(kResult)}, this);
    return run().value(kResult).toString();
}

} // namespace qevra::ui
