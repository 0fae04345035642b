#include "ui/fit.h"

#include "database/catalogue.h"
#include "database/tabledef.h"
#include "database/viewdef.h"
#include "runtime/runenv.h"
#include "ui/binding.h"
#include "ui/entryboxes.h"
#include "ui/gridmodel.h"
#include "ui/keyboxes.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QStyleOptionFrame>
#include <QTableView>

#include <algorithm>

namespace qevra::ui {

namespace {
const char *const kWidestProperty = "qevraWidestTexts";
const char *const kColumnWidestProperty = "qevraColumnWidestTexts";
const char *const kHeadsProperty = "qevraHeads";
const char *const kShownFieldProperty = "qevraShownField";

// What the line edit keeps beside its contents rectangle: a margin on each
// side and the cursor.
constexpr int kLineEditMargin = 2;

// The grid model behind a view (through sort and filter proxies) and the
// column of the view in it.
const db::CursorModel *cursorModel(const QAbstractItemView *grid, int *column)
{
    const QAbstractItemModel *m = grid->model();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(m)) {
        const QModelIndex at = proxy->mapToSource(proxy->index(0, *column));
        if (at.isValid())
            *column = at.column();
        m = proxy->sourceModel();
    }
    return qobject_cast<const db::CursorModel *>(m);
}

void fitCaption(QLabel *label)
{
    if (label->isHidden() || label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
        return;
    const int needed = captionPixels(label, label->text()) + label->contentsMargins().left()
        + label->contentsMargins().right() + 2 * label->margin() + std::max(0, label->indent());
    if (label->width() >= needed)
        return;
    if (label->minimumWidth() == label->maximumWidth())
        label->setFixedWidth(needed);
    else
        label->resize(needed, label->height());
}

// A captioned box: the caption as wide as its text, the box as wide as its
// widest value when that is known (else as it was); the pair grows to the
// right when both need more room than it has.
void fitCaptioned(QWidget *pair, QLabel *label, QLineEdit *box)
{
    QLayout *lay = pair->layout();
    if (lay)
        lay->activate();
    int boxNeeded = box->width();
    fitCaption(label);
    const QStringList widest = widestTexts(box);
    if (!widest.isEmpty()) {
        boxNeeded = box->width() - textRoom(box) + widestPixels(box, widest);
        box->setMinimumWidth(std::max(box->minimumWidth(), boxNeeded));
    }
    int captionWidth = 0;
    if (!label->isHidden())
        captionWidth = label->minimumWidth() == label->maximumWidth() ? label->maximumWidth()
                                                                      : label->sizeHint().width();
    const int spacing = label->isHidden() || !lay ? 0 : lay->spacing();
    const int needed = captionWidth + spacing + boxNeeded;
    if (needed > pair->width()) {
        if (pair->minimumWidth() > 0 && pair->minimumWidth() == pair->maximumWidth())
            pair->setFixedWidth(needed);
        else
            pair->resize(needed, pair->height());
    }
    if (lay)
        lay->activate();
}

void fitBox(QLineEdit *box)
{
    const QStringList widest = widestTexts(box);
    if (widest.isEmpty())
        return;
    const int needed = box->width() - textRoom(box) + widestPixels(box, widest);
    if (box->width() < needed)
        box->resize(needed, box->height());
    box->setMinimumWidth(std::max(box->minimumWidth(), needed));
}

// The width the columns of a grid have in sight (its viewport's, counted from
// its own width: a grid on a page not shown yet has no viewport size yet),
// leaving room for a vertical scroll bar.
int columnRoom(const QTableView *grid)
{
    const QHeaderView *rows = grid->verticalHeader();
    int room = grid->width() - 2 * grid->frameWidth();
    if (!rows->isHidden())
        room -= rows->minimumWidth() == rows->maximumWidth() ? rows->maximumWidth() : rows->sizeHint().width();
    if (grid->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        room -= grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    return room;
}

namespace {

// What a column needs: its own width (stretched or sized to its contents),
// else as wide as its heading and its widest value (value 0: none known).
struct ColumnNeed {
    bool own = false;
    int needed = 0, value = 0;
};

ColumnNeed columnNeed(const QTableView *grid, int c)
{
    const QHeaderView::ResizeMode mode = grid->horizontalHeader()->sectionResizeMode(c);
    if (mode == QHeaderView::Stretch || mode == QHeaderView::ResizeToContents)
        return {true, 0, 0};
    const int value = valueWidth(grid, c);
    return {false, std::max(headingWidth(grid, c), value), value};
}

// The least a column can take: what it needs once its values are known,
// else its width as it is.
int leastWidth(const QTableView *grid, int c, const ColumnNeed &n)
{
    return n.own || n.value == 0 ? grid->horizontalHeader()->sectionSize(c) : n.needed;
}

} // namespace

// A grid's columns as wide as their headings and values; where they all fit
// beside each other, columns wider than that give room until they do. The
// pixels the grid still lacks to show them all.
int fitGrid(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    if (!grid->model() || header->isHidden())
        return 0;
    bool stretches = header->stretchLastSection();
    int total = 0, least = 0;   // as they are; at the least
    QHash<int, int> spare;   // columns that may give room, by how much
    for (int c = 0; c < grid->model()->columnCount(); ++c) {
        if (grid->isColumnHidden(c))
            continue;
        const ColumnNeed n = columnNeed(grid, c);
        if (n.own) {
            stretches = stretches || header->sectionResizeMode(c) == QHeaderView::Stretch;
        } else if (header->sectionSize(c) < n.needed
                   || (n.value > 0 && header->sectionSize(c) == header->defaultSectionSize())) {
            // A column the window left at the default width takes what it
            // shows when its values are known; any other grows to it.
            header->resizeSection(c, n.needed);
        }
        total += header->sectionSize(c);
        least += leastWidth(grid, c, n);
        if (!n.own && n.value > 0 && header->sectionSize(c) > n.needed)
            spare.insert(c, header->sectionSize(c) - n.needed);
    }
    const int room = columnRoom(grid);
    if (stretches || total <= room)
        return 0;
    if (least > room)
        return least - room;
    int excess = total - room, given = 0;
    for (int s : spare)
        given += s;
    for (auto it = spare.cbegin(); it != spare.cend() && excess > 0; ++it) {
        const int take = std::min(it.value(), (excess * it.value() + given - 1) / std::max(1, given));
        header->resizeSection(it.key(), header->sectionSize(it.key()) - take);
    }
    return 0;
}


// What a box bound to no field shows at its widest: a key box the key of
// its lookup's table, a range box the field of its range, a date box a
// date, else what it takes itself (its validator's bytes, its mask, its length).
void learnWidth(QLineEdit *box)
{
    if (!widestTexts(box).isEmpty())
        return;
    std::optional<db::Column> column;
    if (auto *key = qobject_cast<KeyLine *>(box); key && !key->props.pshowselect.trimmed().isEmpty())
        column = catalogueColumn(key->props.pshowselect, key->props.pshowkey);
    if (auto *range = qobject_cast<STextBox *>(box); !column && range && !range->pdispselect.trimmed().isEmpty())
        column = catalogueColumn(range->pdispselect, range->pdispkey);
    if (auto *entry = qobject_cast<EntryLine *>(box); !column && entry && entry->props.penablecalendar)
        column = shownDate();
    if (column) {
        setWidestTexts(box, widestTexts(*column));
    } else if (const auto *bytes = dynamic_cast<const Cp950Validator *>(box->validator())) {
        setWidestTexts(box, widestTexts(shownText(bytes->bytes())));
    } else if (const auto *whole = qobject_cast<const QIntValidator *>(box->validator())) {
        const qsizetype digits = std::max(QString::number(whole->top()).size(), QString::number(whole->bottom()).size());
        setWidestTexts(box, {QString(digits, u'9')});
    } else if (!box->inputMask().isEmpty()) {
        setWidestTexts(box, {QString(box->displayText().size(), u'9')});
    } else if (box->maxLength() < 32767) {
        setWidestTexts(box, widestTexts(shownText(box->maxLength())));
    }
}

} // namespace

int buttonPixels(const QAbstractButton *b)
{
    if (qobject_cast<const QCheckBox *>(b) || qobject_cast<const QRadioButton *>(b))
        return b->sizeHint().width();
    const QString text = b->text();
    int contents = text.isEmpty() ? 0 : captionPixels(b, text);
    if (!b->icon().isNull())
        contents += b->iconSize().width() + (text.isEmpty() ? 0 : 4);
    const int margin = b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
    const int frame = b->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, b);
    return contents + margin + 2 * frame;
}

namespace {
// Grows a control placed by cells (its parent has no layout) to `needed`
// pixels: to the right, or to the left when its text stands at its right.
void grow(QWidget *w, int needed, bool towardsLeft = false)
{
    if (w->width() >= needed)
        return;
    if (w->minimumWidth() == w->maximumWidth() && w->maximumWidth() < QWIDGETSIZE_MAX)
        w->setFixedWidth(needed);
    const int extra = needed - w->width();
    w->setGeometry(towardsLeft ? w->x() - extra : w->x(), w->y(), needed, w->height());
}

bool placedByCells(const QWidget *w)
{
    return w->parentWidget() && !w->parentWidget()->layout() && !w->isWindow();
}

// Captions, buttons and bars at least as wide as their texts: in a layout by
// their minimum, placed by cells by their geometry.
void fitTexts(QWidget *window)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>()) {
        if (b->text().isEmpty())
            continue;
        const int needed = buttonPixels(b);
        if (placedByCells(b))
            grow(b, needed);
        else if (b->minimumWidth() < needed && !qobject_cast<QCheckBox *>(b) && !qobject_cast<QRadioButton *>(b))
            b->setMinimumWidth(needed);
    }
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (!placedByCells(l) || qobject_cast<GetKey *>(l->parentWidget()) || qobject_cast<FGetKey *>(l->parentWidget()))
            continue;
        if (l->text().trimmed().isEmpty() || l->wordWrap() || l->textFormat() == Qt::RichText)
            continue;
        const int needed = captionPixels(l, l->text()) + l->contentsMargins().left() + l->contentsMargins().right()
            + 2 * l->margin();
        grow(l, needed, l->alignment() & Qt::AlignRight);
    }
    // Bars and option groups placed by cells hold their buttons.
    QList<QWidget *> all = window->findChildren<QWidget *>();
    std::reverse(all.begin(), all.end());   // inner ones first
    for (QWidget *w : all) {
        if (!w->layout() || !placedByCells(w) || qobject_cast<GetKey *>(w) || qobject_cast<FGetKey *>(w))
            continue;
        w->layout()->activate();
        grow(w, w->layout()->minimumSize().width());
    }
}

using Geometries = QHash<const QWidget *, QRect>;

// Controls placed by cells that a widened neighbour now covers move right,
// keeping the gap they had; those that stood on each other by design stay.
void reflow(QWidget *container, const Geometries &before)
{
    QList<QWidget *> kids;
    for (QObject *o : container->children())
        if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !w->isHidden() && !isBackdrop(w))
            kids << w;
    for (int round = 0; round < 64; ++round) {
        bool moved = false;
        std::sort(kids.begin(), kids.end(), [](const QWidget *a, const QWidget *b) { return a->x() < b->x(); });
        for (QWidget *a : kids)
            for (QWidget *b : kids) {
                const QRect ra = a->geometry(), rb = b->geometry();
                const QRect oa = before.value(a, ra), ob = before.value(b, rb);
                if (a == b || oa.left() >= ob.left() || !ra.intersects(rb) || oa.intersects(ob))
                    continue;
                const int gap = std::max(0, ob.left() - oa.right() - 1);
                b->move(ra.right() + 1 + gap, rb.y());
                moved = true;
            }
        if (!moved)
            break;
    }
}

// Containers (frames, pages, composites) hold what stands on them, by their
// layout's minimum or the controls placed on them; a page grows its page frame.
void holdChildren(QWidget *container)
{
    QSize need;
    if (QLayout *lay = container->layout()) {
        lay->activate();
        need = lay->minimumSize();
    } else {
        QRect used;
        for (QObject *o : container->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isWindow() && !w->isHidden())
                used |= w->geometry();
        need = QSize(used.right() + 1, used.bottom() + 1);
    }
    const int right = need.width() - container->width(), bottom = need.height() - container->height();
    if (right <= 0 && bottom <= 0)
        return;
    QWidget *grown = container;
    QWidget *stack = container->parentWidget();
    if (stack && qobject_cast<QTabWidget *>(stack->parentWidget()))
        grown = stack->parentWidget();
    if (!grown->parentWidget() || grown->parentWidget()->layout() || grown->isWindow())
        return;
    grown->resize(grown->width() + std::max(0, right), grown->height() + std::max(0, bottom));
    if (grown->minimumWidth() == grown->maximumWidth() && grown->maximumWidth() < QWIDGETSIZE_MAX)
        grown->setFixedWidth(grown->width());
}

// The area a child takes, in its window's coordinates.
QRect inWindow(const QWidget *child, const QWidget *window)
{
    return QRect(child->mapTo(window, QPoint(0, 0)), child->size());
}
} // namespace

QStringList widestTexts(const db::Column &column, int decimals)
{
    switch (column.type) {
    case db::FieldType::Character: {
        const int bytes = std::min(column.width, kWidestShownBytes);
        if (bytes <= 0)
            return {};
        return {QString(bytes, u'9'), QString(bytes / 2, QChar(0x570B)) + QString(bytes % 2, u'9')};
    }
    case db::FieldType::Numeric:
    case db::FieldType::Integer: {
        int width = std::max(1, column.width);
        // A picture with more places than the field shows them too.
        if (decimals > column.decimals)
            width += decimals - column.decimals + (column.decimals == 0 ? 1 : 0);
        return {QString(width, u'9')};
    }
    case db::FieldType::Date: return {run().dateText(QDate(2088, 8, 28))};
    case db::FieldType::Logical: return {QStringLiteral("T")};
    default: return {};
    }
}

void setWidestTexts(QLineEdit *box, const QStringList &texts) { box->setProperty(kWidestProperty, texts); }

void setShownField(QLineEdit *box, const db::Column &column)
{
    box->setProperty(kShownFieldProperty, QVariantList{column.name, int(column.type), column.width, column.decimals});
    setWidestTexts(box, widestTexts(column));
}

std::optional<db::Column> catalogueColumn(QStringView table, QStringView field)
{
    const QString name = field.trimmed().toString().toLower();
    if (const db::ViewSpec *v = db::findView(table.trimmed())) {
        for (const db::ViewFieldSpec &f : v->fields)
            if (name == QLatin1String(f.name)) {
                db::Column c;
                c.name = name;
                c.type = f.type;
                c.width = f.width;
                c.decimals = f.decimals;
                return c;
            }
        return std::nullopt;
    }
    const db::TableSpec *t = db::findTable(table.trimmed().toString());
    const db::FieldSpec *f = t ? db::findField(*t, name) : nullptr;
    return f ? std::optional(db::Column::fromField(*f)) : std::nullopt;
}

namespace {
QStringList &unknownFields()
{
    static QStringList names;
    return names;
}
} // namespace

QStringList unknownShownFields() { return unknownFields(); }

std::optional<db::Column> shownColumn(QStringView table, QStringView field)
{
    std::optional<db::Column> c = catalogueColumn(table, field);
    if (!c) {
        const QString name = table.trimmed().toString() + u'.' + field.trimmed().toString();
        qWarning("qevra: a window shows %s, no field of the catalogue", qPrintable(name));
        if (!unknownFields().contains(name))
            unknownFields() << name;
        return c;
    }
    c->name = table.trimmed().toString() + u'.' + c->name;
    return c;
}

void setShownField(QLineEdit *box, QStringView table, QStringView field)
{
    if (const std::optional<db::Column> c = shownColumn(table, field))
        setShownField(box, *c);
}

db::Column shownDate()
{
    db::Column c;
    c.type = db::FieldType::Date;
    return c;
}

db::Column shownText(int bytes)
{
    db::Column c;
    c.type = db::FieldType::Character;
    c.width = bytes;
    return c;
}

db::Column shownNumber(int width, int decimals)
{
    db::Column c;
    c.type = db::FieldType::Numeric;
    c.width = width;
    c.decimals = decimals;
    return c;
}

std::optional<db::Column> shownField(const QLineEdit *box)
{
    const QVariantList v = box->property(kShownFieldProperty).toList();
    if (v.size() != 4)
        return std::nullopt;
    db::Column c;
    c.name = v[0].toString();
    c.type = db::FieldType(v[1].toInt());
    c.width = v[2].toInt();
    c.decimals = v[3].toInt();
    return c;
}

QStringList widestTexts(const QLineEdit *box) { return box->property(kWidestProperty).toStringList(); }

void setColumnWidestTexts(QAbstractItemView *grid, int column, const QStringList &texts)
{
    QVariantHash declared = grid->property(kColumnWidestProperty).toHash();
    declared.insert(QString::number(column), texts);
    grid->setProperty(kColumnWidestProperty, declared);
}

void setHeading(QWidget *caption, QWidget *control) { caption->setProperty(kHeadsProperty, QVariant::fromValue<QObject *>(control)); }

int widestPixels(const QWidget *w, const QStringList &texts)
{
    const QFontMetrics fm = w->fontMetrics();
    int most = 0;
    for (const QString &t : texts)
        most = std::max(most, fm.horizontalAdvance(t));
    return most;
}

int textRoom(const QLineEdit *box)
{
    QStyleOptionFrame opt;
    opt.initFrom(box);
    opt.rect = box->rect();
    opt.lineWidth = box->hasFrame() ? box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    opt.features = QStyleOptionFrame::None;
    QRect r = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    r = r.marginsRemoved(box->textMargins());
    // The cursor stands after the last character.
    return r.width() - 2 * kLineEditMargin - 1;
}

int captionPixels(const QWidget *w, const QString &text)
{
    QString plain = text;
    // An access key's ampersand takes no room ("&&" shows one).
    plain.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    plain.remove(u'&');
    plain.replace(u'\x01', u'&');
    const QFontMetrics fm = w->fontMetrics();
    int most = 0;
    for (const QString &line : plain.split(u'\n'))
        most = std::max(most, fm.horizontalAdvance(line));
    return most;
}

int headingWidth(const QAbstractItemView *grid, int column)
{
    const auto *table = qobject_cast<const QTableView *>(grid);
    if (!table || !grid->model())
        return 0;
    const QHeaderView *header = table->horizontalHeader();
    const QString text = grid->model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    if (text.trimmed().isEmpty())
        return 0;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int sort = 0;
    if (header->isSortIndicatorShown())
        sort = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
    return captionPixels(header, text) + 2 * margin + sort + 2;
}

namespace {

// The cell's margins and the grid line.
int cellMargins(const QAbstractItemView *grid)
{
    return 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 1;
}

int fieldValueWidth(const QAbstractItemView *grid, int column)
{
    int source = column;
    const db::CursorModel *cm = cursorModel(grid, &source);
    if (!cm || !cm->cursor())
        return 0;
    // A grid model shows the fields it names; a bare cursor model its own.
    const auto *m = qobject_cast<const GridModel *>(cm);
    const int f = m ? m->fieldIndex(source) : source;
    if (f < 0 || f >= cm->cursor()->fieldCount())
        return 0;
    const db::Column &col = cm->cursor()->columns()[f];
    QStringList widest = widestTexts(col, m ? m->decimals(source) : -1);
    if (col.type == db::FieldType::Logical && m && m->tickBoxes())
        return grid->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, grid) + 8;
    if (widest.isEmpty())
        return 0;
    return widestPixels(grid, widest) + cellMargins(grid);
}

} // namespace

int valueWidth(const QAbstractItemView *grid, int column)
{
    const int field = fieldValueWidth(grid, column);
    const QStringList shown = grid->property(kColumnWidestProperty).toHash().value(QString::number(column)).toStringList();
    return shown.isEmpty() ? field : std::max(field, widestPixels(grid, shown) + cellMargins(grid));
}

bool isLeafControl(const QWidget *w)
{
    if (qobject_cast<const QScrollArea *>(w))
        return false;
    return qobject_cast<const QAbstractScrollArea *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QLineEdit *>(w)
        || qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QTabBar *>(w);
}

bool isBackdrop(const QWidget *w)
{
    if (qobject_cast<const QGroupBox *>(w))
        return true;
    // A caption without text, picture or frame draws nothing.
    if (const auto *l = qobject_cast<const QLabel *>(w))
        return l->text().trimmed().isEmpty() && l->pixmap().isNull() && l->frameShape() == QFrame::NoFrame;
    return w->metaObject() == &QFrame::staticMetaObject;
}

int columnsWidth(const QTableView *grid)
{
    int total = 0;
    for (int c = 0; grid->model() && c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c))
            total += leastWidth(grid, c, columnNeed(grid, c));
    return total;
}

void fitWindow(QWidget *window, int widest)
{
    Geometries before;
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (const QWidget *w : all)
        before.insert(w, w->geometry());
    for (QLineEdit *box : window->findChildren<QLineEdit *>())
        learnWidth(box);
    fitTexts(window);
    for (GetKey *g : window->findChildren<GetKey *>())
        fitCaptioned(g, g->Label1, g->Text1);
    for (FGetKey *g : window->findChildren<FGetKey *>())
        fitCaptioned(g, g->Label1, g->Text1);
    for (QLineEdit *box : window->findChildren<QLineEdit *>()) {
        QWidget *p = box->parentWidget();
        if (!qobject_cast<GetKey *>(p) && !qobject_cast<FGetKey *>(p))
            fitBox(box);
    }
    int lacking = 0;
    const QList<QTableView *> grids = window->findChildren<QTableView *>();
    for (QTableView *grid : grids)
        if (!grid->isHidden())
            lacking = std::max(lacking, fitGrid(grid));
    // Neighbours move aside, innermost containers first, which then grow.
    QList<QWidget *> containers{window};
    for (QWidget *w : all)
        if (!isLeafControl(w) && !w->children().isEmpty() && !qobject_cast<GetKey *>(w) && !qobject_cast<FGetKey *>(w))
            containers << w;
    std::reverse(containers.begin(), containers.end());
    for (QWidget *c : containers) {
        if (!c->layout())
            reflow(c, before);
        if (c != window)
            holdChildren(c);
    }
    for (QWidget *w : all)
        if (const auto *control = qobject_cast<const QWidget *>(w->property(kHeadsProperty).value<QObject *>()))
            w->move(control->x(), w->y());
    // The window holds its controls.
    QRect used;
    for (QWidget *child : window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && !child->isWindow())
            used |= inWindow(child, window);
    const int margin = QFontMetrics(window->font()).averageCharWidth() / 2;
    const QSize size(std::max(window->width(), used.right() + 1 + margin),
                     std::max(window->height(), used.bottom() + 1 + margin));
    if (size != window->size() && !window->layout())
        window->resize(size);
    // A window laid out by its layout widens for the columns of its grid, as
    // far as its screen allows.
    if (lacking > 0 && window->layout() && window->isWindow()) {
        const int most = widest > 0 ? widest : window->width() + lacking;
        window->resize(std::max(window->width(), std::min(window->width() + lacking, most)), window->height());
        window->layout()->activate();
        for (QTableView *grid : grids)
            if (!grid->isHidden())
                fitGrid(grid);
    }
}

} // namespace qevra::ui
