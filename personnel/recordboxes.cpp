/*
 * Builds the controls of a maintenance window and moves values between them and the window's main
 * record. Key boxes are bound through the window's binder, while check boxes, options and lists
 * are kept in a list of their own that load and store walk through. The memo writes itself back as
 * its text changes. While load fills the controls a flag holds back the change handlers, which
 * would otherwise write half-loaded values into the record. Writing also requires that the window
 * allows entry.
 */
#include "personnel/recordboxes.h"

#include "database/catalogue.h"
#include "database/cursor.h"
#include "runtime/decimal.h"
#include "ui/codelist.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/maintwindow.h"
#include "ui/recordset.h"
#include "ui/windowregistry.h"
#include "ui/xbrowse.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qevra::personnel {

namespace {

// Accepts logical and numeric columns alike: true or any number other than zero is set. Without a
// current record the answer is false.
bool flag(const db::Cursor *c, QStringView field)
{
    if (!c || c->eof())
        return false;
    const QVariant v = c->value(field);
    return v.typeId() == QMetaType::Bool ? v.toBool() : !Decimal::fromVariant(v).isZero();
}

} // namespace

// The signal handlers made below capture this object, so it must live as long as the window's
// controls can still emit.
RecordBoxes::RecordBoxes(ui::MaintenanceWindow &window, QString lengthTable)
    : m_window(window), m_lengthTable(std::move(lengthTable))
{
}

// Needs at least two captions, since the first two are read without a check.
ui::StdPage *RecordBoxes::pages(const QString &name, const QStringList &captions)
{
    auto *pages = new ui::StdPage(&m_window);
    pages->setObjectName(name);
    m_window.place(pages, 7.2, 0.5, 111, 30.5);
    // The frame comes with its first two pages.
    pages->setTabText(0, captions[0]);
    pages->setTabText(1, captions[1]);
    for (qsizetype i = 2; i < captions.size(); ++i)
        pages->addPage(captions[i]);
    return pages;
}

ui::GetKey *RecordBoxes::box(QWidget *page, const QString &caption, const QString &field, double top, double left,
                             double width, double labelWidth)
{
    auto *b = new ui::GetKey(page);
    // The field name doubles as object name; addressButton and upperCaseAsTyped find the box by
    // it.
    b->setObjectName(field);
    b->setCaption(caption);
    b->Label1->setFixedWidth(m_window.cellX(labelWidth));
    m_window.place(b, top, left, width, 1.6);
    m_window.binder()->bind(b->Text1, field);
    // The length limit comes from the catalogue and applies to character fields only. With no
    // length table, or a field unknown to it, the box keeps its default limit.
    if (const db::TableSpec *t = m_lengthTable.isEmpty() ? nullptr : db::findTable(m_lengthTable))
        if (const db::FieldSpec *f = db::findField(*t, field); f && f->type == db::FieldType::Character)
            b->Text1->setMaxLength(f->width);
    return b;
}

void RecordBoxes::add(QWidget *widget, const QString &field, Kind kind, bool storeOnChange)
{
    m_unbound.append({widget, field, kind});
    if (!storeOnChange)
        return;
    // toggled also fires when load sets a box, which is why changed looks at the loading flag. A
    // list's activated signal answers to the user's choice, not to setCurrentIndex.
    if (auto *c = qobject_cast<QCheckBox *>(widget))
        QObject::connect(c, &QCheckBox::toggled, &m_window, [this] { changed(); });
    else if (auto *o = qobject_cast<ui::OpKey *>(widget))
        QObject::connect(o, &ui::OpKey::valueChanged, &m_window, [this] { changed(); });
    else if (auto *l = qobject_cast<QComboBox *>(widget))
        QObject::connect(l, &QComboBox::activated, &m_window, [this] { changed(); });
}

void RecordBoxes::changed()
{
    if (!m_loading)
        store();
}

ui::ChkBox *RecordBoxes::check(QWidget *page, const QString &caption, const QString &field, double top,
                               double left, double width)
{
    auto *c = new ui::ChkBox(page);
    c->setObjectName(field);
    c->setText(caption);
    m_window.noteCaption(field, caption);
    m_window.place(c, top, left, width, 1.6);
    add(c, field, Kind::Check, true);
    return c;
}

// For a box created elsewhere: load fills it, but ticking it stores nothing by itself. Its value
// reaches the record with the next store, whatever triggers that.
void RecordBoxes::track(ui::ChkBox *box, const QString &field) { add(box, field, Kind::Check, false); }

ui::OpKey *RecordBoxes::options(QWidget *page, const QString &caption, const QString &field,
                                const QStringList &texts, double top, double left, double width)
{
    label(page, caption, top, left, 9);
    m_window.noteCaption(field, caption);
    auto *o = new ui::OpKey(page);
    o->setObjectName(field);
    // OpKey comes with Option1 and Option2; the rest are added.
    for (int i = 0; i < texts.size(); ++i) {
        // option counts from one. With three texts, the first two rename Option1 and Option2 and
        // the third adds a button.
        QRadioButton *b = i < o->count() ? o->option(i + 1) : o->addOption(texts[i]);
        b->setText(texts[i]);
    }
    m_window.place(o, top, left + 9, width, 1.6);
    add(o, field, Kind::Option, true);
    return o;
}

ui::Combo *RecordBoxes::list(QWidget *page, const QString &caption, const QString &field, double top, double left,
                             double width, const QStringList &texts, bool editable)
{
    label(page, caption, top, left, 9);
    m_window.noteCaption(field, caption);
    auto *c = new ui::Combo(page);
    c->setObjectName(field);
    m_window.place(c, top, left + 9, width - 9, 1.6);
    // Without texts the list holds codes: its items must be filled in elsewhere, with the code as
    // item data, and `editable` has no effect. With texts, the blank first entry lets the user
    // empty the field.
    if (!texts.isEmpty()) {
        if (editable)
            c->setEditable(true);
        c->addItem(QString());
        c->addItems(texts);
        // Text typed by hand is stored when editing finishes, not at every keystroke.
        if (editable)
            QObject::connect(c->lineEdit(), &QLineEdit::editingFinished, &m_window, [this] { changed(); });
    }
    add(c, field, texts.isEmpty() ? Kind::ComboCode : Kind::ComboText, true);
    return c;
}

// Call this after the list has been made, since it searches the controls registered so far. A
// width of 2 stores "AB" for the code "ABC"; store applies it to code lists only.
void RecordBoxes::cutCode(const QString &field, int width)
{
    for (Unbound &u : m_unbound)
        if (u.field == field)
            u.codeWidth = width;
}

// One memo per object: a second call would take over the pointer and field name that load and
// setEntry use.
ui::TextGet *RecordBoxes::memo(QWidget *page, const QString &field, double top, double left, double width,
                               double height)
{
    m_memo = new ui::TextGet(page);
    m_memo->setObjectName(field);
    m_memo->props.penablephrase = true;
    m_memoField = field;
    m_window.place(m_memo, top, left, width, height);
    QObject::connect(m_memo, &QPlainTextEdit::textChanged, &m_window, [this] {
        // load also changes the text, and that must not be written back.
        if (m_loading || !m_window.entryAllowed())
            return;
        if (db::Cursor *m = m_window.records() ? m_window.records()->main() : nullptr; m && !m->eof())
            if (m->text(m_memoField) != m_memo->value())
                m->setValue(m_memoField, m_memo->value());
    });
    return m_memo;
}

QPushButton *RecordBoxes::addressButton(QWidget *page, const QString &field, double top,
                                        std::function<QString(const QString &shown, const QString &added)> join)
{
    auto *b = new QPushButton(QStringLiteral("..."), page);
    b->setObjectName(field + QStringLiteral("btn"));
    b->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
    m_window.place(b, top, 67.5, 3, 1.6);
    QObject::connect(b, &QPushButton::clicked, &m_window, [this, field, join = std::move(join)] {
        if (!m_window.entryAllowed())
            return;
        const QString added = ui::WindowRegistry::instance().openModal(QStringLiteral("getaddr"), {}, &m_window);
        // Nothing is joined when the address window could not be shown or returned blank.
        if (ui::isNoShow(added) || added.trimmed().isEmpty())
            return;
        // The box for `field` must exist by the time the button is clicked, as the result is used
        // unchecked.
        auto *target = m_window.findChild<ui::GetKey *>(field);
        target->setValue(join(target->value(), added.trimmed()));
        // The text was set by code, so it is stored explicitly here.
        m_window.binder()->store();
        target->Text1->setFocus();
        target->Text1->end(false);
    });
    return b;
}

QLabel *RecordBoxes::label(QWidget *page, const QString &text, double top, double left, double width)
{
    auto *l = new ui::SLabel(text, page);
    m_window.place(l, top, left, width, 1.6);
    return l;
}

void RecordBoxes::upperCaseAsTyped(QLineEdit *line)
{
    // textEdited fires for the user's input and not for setText, so the handler does not call
    // itself.
    QObject::connect(line, &QLineEdit::textEdited, line, [line](const QString &s) {
        if (s != s.toUpper())
            line->setText(s.toUpper());
    });
}

void RecordBoxes::upperCaseAsTyped(QWidget *page, std::initializer_list<const char *> fields)
{
    // Names without a key box on this page are passed over silently.
    for (const char *f : fields)
        if (auto *b = page->findChild<ui::GetKey *>(QString::fromLatin1(f)))
            upperCaseAsTyped(b->Text1);
}

ui::XBrowse *RecordBoxes::grid(QWidget *page, const QString &alias, QList<ui::GridColumn> columns,
                               const QString &mask)
{
    auto *g = new ui::XBrowse(page);
    g->setObjectName(alias);
    g->pbrowmark = mask;
    m_window.place(g, 0.5, 1, 106, 27);
    g->numberLinesOnEntry([this] { return m_window.entryAllowed(); });
    // The source is attached later, because the data session is not known here.
    m_grids.append({g, alias, std::move(columns)});
    return g;
}

// Call this once the grids have been created; a grid added afterwards has no source until the next
// call.
void RecordBoxes::setGridSources(db::DataSession &session)
{
    for (const LineGrid &g : std::as_const(m_grids))
        g.grid->setSource(&session, g.alias, g.columns);
}

void RecordBoxes::load()
{
    // Stays set until the last control is filled, the memo included.
    m_loading = true;
    const db::Cursor *m = m_window.records() ? m_window.records()->main() : nullptr;
    // With no current record the controls are cleared: unchecked, option 0, blank text.
    const bool row = m && !m->eof();
    const auto text = [m, row](const QString &f) { return row ? m->text(f).trimmed() : QString(); };
    for (const Unbound &u : std::as_const(m_unbound)) {
        switch (u.kind) {
        case Kind::Check:
            static_cast<QCheckBox *>(u.widget)->setChecked(flag(m, u.field));
            break;
        case Kind::Option:
            static_cast<ui::OpKey *>(u.widget)->setValue(
                row ? int(Decimal::fromVariant(m->value(u.field)).toLongLong()) : 0);
            break;
        case Kind::ComboText: {
            auto *c = static_cast<QComboBox *>(u.widget);
            const QString v = text(u.field);
            int i = c->findText(v);
            if (c->isEditable()) {
                if (i >= 0)
                    c->setCurrentIndex(i);
                else
                    c->setEditText(v);
                break;
            }
            // A stored value missing from the list is appended, so it is shown and a later store
            // keeps it. With entries blank, A and B, the value "X" becomes index 3. It remains in
            // the list for the following records.
            if (i < 0 && !v.isEmpty()) {
                c->addItem(v);
                i = c->count() - 1;
            }
            c->setCurrentIndex(std::max(i, 0));
            break;
        }
        case Kind::ComboCode:
            ui::showCode(*static_cast<QComboBox *>(u.widget), text(u.field));
            break;
        }
    }
    // Unlike the other texts the memo is not trimmed, so leading spaces and trailing lines
    // survive.
    if (m_memo)
        m_memo->setValue(row ? m->text(m_memoField) : QString());
    m_loading = false;
}

void RecordBoxes::store()
{
    db::Cursor *m = m_window.records() ? m_window.records()->main() : nullptr;
    if (!m || m->eof() || !m_window.entryAllowed())
        return;
    // One changed control writes back all registered ones, tracked boxes included.
    for (const Unbound &u : std::as_const(m_unbound)) {
        const int col = m->columnIndex(u.field);
        // A field that the cursor lacks is skipped, so a control may exist without its column.
        if (col < 0)
            continue;
        const db::FieldType type = m->columns()[col].type;
        QVariant v;
        switch (u.kind) {
        case Kind::Check: {
            const bool on = static_cast<QCheckBox *>(u.widget)->isChecked();
            // The value takes the column's type: a ticked box becomes true, integer 1 or decimal
            // 1.
            v = type == db::FieldType::Logical ? QVariant(on)
                : type == db::FieldType::Integer ? QVariant(on ? 1 : 0)
                                                 : QVariant::fromValue(Decimal(on ? 1 : 0));
            break;
        }
        case Kind::Option: {
            const int n = static_cast<ui::OpKey *>(u.widget)->value();
            v = type == db::FieldType::Integer ? QVariant(n) : QVariant::fromValue(Decimal(n));
            break;
        }
        case Kind::ComboText:
            v = static_cast<QComboBox *>(u.widget)->currentText();
            break;
        case Kind::ComboCode:
            // The code is the item's data, not the text on display. With nothing selected it is an
            // empty string.
            v = static_cast<QComboBox *>(u.widget)->currentData().toString();
            if (u.codeWidth >= 0)
                v = v.toString().left(u.codeWidth);
            break;
        }
        // The new value is first brought into the column's own form. Comparing it raw could report
        // a difference where none exists and write to an untouched record.
        if (!db::sameValue(m->columns()[col], db::normalizeValue(m->columns()[col], v), m->value(col)))
            m->setValue(col, v);
    }
}

// Covers the controls registered here and the memo, not the bound key boxes. The memo turns
// read-only instead of disabled, so its text can still be scrolled and copied.
void RecordBoxes::setEntry(bool entry)
{
    for (const Unbound &u : std::as_const(m_unbound))
        u.widget->setEnabled(entry);
    if (m_memo)
        m_memo->setReadOnly(!entry);
}

} // namespace qevra::personnel
