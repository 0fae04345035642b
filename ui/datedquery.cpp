#include "ui/datedquery.h"

#include "database/database.h"
#include "database/session.h"
#include "runtime/cp950.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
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

void datedConditions(db::Database &db, const db::Column &date, const db::Column &salesno, const QDate &from,
                     const QDate &to, const QString &number, QStringList *where, QVariantList *params)
{
    auto bound = [&](const QString &cond, const db::Column &c, const QVariant &v) {
        QVariant b;
        db.bindValue(c, db::normalizeValue(c, v), &b);
        *where << cond;
        *params << b;
    };
    if (from.isValid())
        bound(QStringLiteral("a.%1 >= ?").arg(date.name), date, from);
    if (to.isValid())
        bound(QStringLiteral("a.%1 <= ?").arg(date.name), date, to);
    if (!number.trimmed().isEmpty())
        bound(QStringLiteral("a.%1 = ?").arg(salesno.name), salesno, number);
}

DatedQueryWindow::DatedQueryWindow(DatedQuerySpec spec, db::DataSession *callerSession)
    : QueryWindow(spec.windowSet, 10), m_spec(std::move(spec))
{
    using Part = DatedQuerySpec::Part;
    const bool plain = m_spec.form == DatedQuerySpec::Form::Plain;
    if (callerSession)
        setSession(callerSession);
    if (!m_spec.objectName.isEmpty())
        setObjectName(m_spec.objectName);
    setWindowTitle(m_spec.title);
    pgetkey.clear();
    ppointer.clear();
    presultvar = kResult;
    number = lookupBox(this, QStringLiteral("fgetkey1"), m_spec.numberCaption, m_spec.numberPicker, m_spec.numberTable,
                       QStringLiteral("tradeno"), m_spec.numberTag);
    employee = lookupBox(this, QStringLiteral("fgetkey2"), QStringLiteral("員工代號"), QStringLiteral("seeksales"),
                         QStringLiteral("SALES"), QStringLiteral("salesno"), QStringLiteral("salesn"));
    QWidget *fromWidget = nullptr, *toWidget = nullptr;
    QGridLayout *grid = plain ? new QGridLayout(this) : nullptr;
    QVBoxLayout *column = plain ? nullptr : new QVBoxLayout(this);
    int row = 0;
    auto whole = [&](QWidget *w) {
        if (grid)
            grid->addWidget(w, row++, 0, 1, 4);
        else
            column->addWidget(w);
    };
    for (Part p : m_spec.parts) {
        switch (p) {
        case Part::Number:
            whole(number);
            break;
        case Part::Employee:
            whole(employee);
            break;
        case Part::Name:
            if (grid) {
                grid->addWidget(new SLabel(QStringLiteral("員工名稱"), this), row, 0);
                auto *b = plainBox(this, QStringLiteral("stextbox3"));
                b->setEnabled(m_spec.nameEnabled);
                grid->addWidget(b, row++, 1, 1, 3);
                nameBox = b;
            } else {
                auto *b = captionedBox(this, QStringLiteral("getkey1"), QStringLiteral("員工名稱"));
                b->setEnabled(m_spec.nameEnabled);
                column->addWidget(b);
                nameBox = b->Text1;
            }
            break;
        case Part::Range:
            if (grid) {
                if (m_spec.rangeCaptionBeside) {
                    grid->addWidget(new SLabel(m_spec.rangeCaption, this), row, 0);
                } else {
                    whole(new SLabel(m_spec.rangeCaption, this));
                    grid->addWidget(new SLabel(QStringLiteral("從:"), this), row, 0);
                }
                auto *from = plainBox(this, QStringLiteral("stextbox1"));
                auto *to = plainBox(this, QStringLiteral("stextbox2"));
                grid->addWidget(from, row, 1);
                grid->addWidget(new SLabel(QStringLiteral("至:"), this), row, 2);
                grid->addWidget(to, row++, 3);
                fromWidget = fromBox = from;
                toWidget = toBox = to;
            } else {
                column->addWidget(new SLabel(m_spec.rangeCaption, this));
                auto *dates = new QHBoxLayout;
                auto *from = captionedBox(this, QStringLiteral("stextbox1"), QStringLiteral("從:"));
                auto *to = captionedBox(this, QStringLiteral("stextbox2"), QStringLiteral("至:"));
                dates->addWidget(from);
                dates->addWidget(to);
                column->addLayout(dates);
                fromWidget = from;
                toWidget = to;
                fromBox = from->Text1;
                toBox = to->Text1;
            }
            break;
        }
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(okbtn);
    buttons->addWidget(cancelbtn);
    if (grid) {
        okbtn->setObjectName(QStringLiteral("scmdbtn1"));
        cancelbtn->setObjectName(QStringLiteral("scmdbtn2"));
        grid->addLayout(buttons, row, 0, 1, 4);
        fromBox->setValue(run().workDate());
        toBox->setValue(run().workDate());
    } else {
        column->addLayout(buttons);
    }
    m_criteria = {employee, fromWidget, toWidget};

    if (m_spec.tellsUnknownNumber)
        number->props().pexitcond = [] {
            errorBox(QStringLiteral("此資料不在檔內"), QStringLiteral("Numbers are not file"));
            return true;
        };
    if (m_spec.reopensOnEntry)
        number->Text1->installEventFilter(this);
    connect(number->Text1, &QLineEdit::editingFinished, this, [this] { numberLeft(); });
    if (nameBox) {
        connect(employee->Text1, &QLineEdit::textChanged, this, [this] { employeeTyped(); });
        connect(employee->Text1, &QLineEdit::editingFinished, this, [this] { employeeTyped(); });
    }
    typedKey = [this] { return cp950::left(number->value(), keyWidth).trimmed(); };
    criteria = [this] { return list(); };
    if (!m_spec.cells.isEmpty())
        resize(cellX(m_spec.cells.width()), cellY(m_spec.cells.height()));
}

void DatedQueryWindow::numberLeft() {}

void DatedQueryWindow::initWindowSet(const OpenArgs &args)
{
    QueryWindow::initWindowSet(args);
    if (m_spec.form == DatedQuerySpec::Form::Captioned) {
        fromBox->setValue(run().workDate());
        toBox->setValue(run().workDate());
    }
}

bool DatedQueryWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == number->Text1 && event->type() == QEvent::FocusIn)
        setCriteriaEnabled(true);
    return QueryWindow::eventFilter(watched, event);
}

void DatedQueryWindow::setCriteriaEnabled(bool on)
{
    for (QWidget *w : m_criteria)
        if (w)
            w->setEnabled(on);
}

QString DatedQueryWindow::employeeName(const QString &salesno) const
{
    if (!session())
        return {};
    const auto e = session()->database().selectTable(u"SALES", {}, {{QStringLiteral("salesno"), QStringLiteral("="), salesno}});
    return e && e->rowCount() ? e->text(u"salesname").trimmed() : QString();
}

void DatedQueryWindow::employeeTyped()
{
    const QString no = cp950::left(employee->value(), 10).trimmed();
    if (!no.isEmpty())
        if (const QString name = employeeName(no); !name.isEmpty())
            nameBox->setText(name);
}

// The rows of the criteria in the look window; its pick, or blanks.
QString DatedQueryWindow::list()
{
    const QString blank(keyWidth, u' ');
    run().setPublic(kResult, blank);
    if (!session() || !m_spec.rows)
        return blank;
    db::Database &db = session()->database();
    DatedCriteria c;
    c.from = datetext::parse(fromBox->text().trimmed(), run().dateMode());
    c.to = datetext::parse(toBox->text().trimmed(), run().dateMode());
    c.salesno = employee->value();
    if (nameBox)
        c.name = nameBox->text();
    auto rows = m_spec.rows(db, c);
    if (!rows) {
        reportReadFailure(db.lastError());
        return blank;
    }
    openOverRows(*session(), std::move(*rows), m_spec.rowsAlias, m_spec.lookWindow, {run().value(kResult)}, this);
    return run().value(kResult).toString();
}

} // namespace qevra::ui
