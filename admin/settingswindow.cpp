/*
 * Turns descriptor rows into widgets and carries values between those widgets and the
 * SettingsForm. The row index ties the parts together: m_controls and m_baseline have one entry
 * per row, while captions, name boxes and secrets are hashes keyed by it. The constructor builds
 * the widgets, openDataEnvironment fills them, and save reads them back, has the form check them,
 * adds newly typed passwords and writes the changes. Counter boxes stay outside that path and
 * write as soon as they are left. The end holds a fixed help text and the registration of the
 * window names.
 */
#include "admin/settingswindow.h"

#include "admin/counters.h"
#include "database/cursor.h"
#include "database/database.h"
#include "database/lookups.h"
#include "database/storelock.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/secrets.h"
#include "ui/binding.h"
#include "ui/buttonpictures.h"
#include "ui/controls.h"
#include "ui/fit.h"
#include "ui/pathbox.h"
#include "ui/windowregistry.h"

#include <QAbstractSpinBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QEvent>
#include <QRadioButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace qevra::admin {

using K = SettingKind;

namespace {

// Expects any case, since it lowers the name itself. A name that matches none of the three tests
// gets the last caption, which is how settitle gets its own.
QString captionOf(const QString &window)
{
    const QString w = window.toLower();
    if (w == u"setmark")
        return QStringLiteral("系統參數設定處理");
    if (w == u"basemark")
        return QStringLiteral("基本計薪設定");
    if (w == u"advmark")
        return QStringLiteral("精靈參數設定系統");
    return QStringLiteral("公司抬頭設定");
}

// Red is the low byte, then green, then blue: 255 is pure red and 65280 (255 * 256) pure green.
// rgbOf is the exact inverse, so (255, 192, 192) becomes 255 + 49152 + 12582912 = 12632319.
QColor colourOf(qint64 rgb) { return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)); }
qint64 rgbOf(const QColor &c) { return c.red() + 256 * qint64(c.green()) + 65536 * qint64(c.blue()); }

// The style sheet is only for the eye; the "rgb" property is what takeControls reads back at save.
// Both must be set together, or the colour seen and the colour stored would differ.
void paintSwatch(QLabel *swatch, const QColor &c)
{
    swatch->setStyleSheet(QStringLiteral("QLabel { background: %1; border: 1px solid gray; }").arg(c.name()));
    swatch->setProperty("rgb", rgbOf(c));
}

bool logOn() { return getmark(104, 1) == u"1"; }

} // namespace

// m_name is lower case because the comparisons in this class are case-sensitive. The body runs
// after m_form exists, and build() needs that, as it walks the form's rows. No values are loaded
// yet; openDataEnvironment does that.
SettingsWindow::SettingsWindow(const QString &window, int page, QWidget *parent)
    : StdForms(window.toLower(), parent), m_name(window.toLower()), m_startPage(page), m_form(window, run())
{
    setObjectName(m_name);
    setWindowTitle(captionOf(m_name));
    setPcondflag(3);
    build();
}

SettingsWindow::~SettingsWindow() = default;

// Null when no database service is installed, or when the service returns none. Callers test for
// it and go on with less: no item names, counter boxes disabled, a save without a store lock.
db::Database *SettingsWindow::database() const
{
    return ui::windowServices().database ? ui::windowServices().database() : nullptr;
}

// Null when no row matches, and also while build() has not yet reached the row, since value()
// gives null past the end of the list. Callers may pass the result straight to qobject_cast and
// skip the null.
QWidget *SettingsWindow::control(int page, const QString &tag, int nth) const
{
    const int i = m_form.indexOf(page, tag, nth);
    return i < 0 ? nullptr : m_controls.value(i);
}

// Works in a fixed order: the pages with one grid each, the rows, the button bar, then the
// connections between rows. Those connections come last because they look up finished controls by
// page and tag.
void SettingsWindow::build()
{
    auto *outer = new QVBoxLayout(this);
    m_pages = new ui::StdPage(this);
    m_pages->setObjectName(QStringLiteral("stdpage1"));
    const QStringList captions = pageCaptions(m_name);
    m_pages->setTabText(0, captions.value(0));
    m_pages->setTabText(1, captions.value(1));
    // Two tabs are already there and were captioned above, so pages are added from the third
    // caption on: four captions add two pages.
    for (int p = 2; p < captions.size(); ++p)
        m_pages->addPage(captions[p]);
    // A window with one caption has no use for the second tab, and with a single page left the tab
    // bar has nothing to switch.
    if (captions.size() == 1) {
        m_pages->removeTab(1);
        m_pages->tabBar()->hide();
    }
    outer->addWidget(m_pages, 1);

    // grids[p] belongs to page p counted from 0, while a row's page counts from 1; hence the
    // r.page - 1 below.
    QList<QGridLayout *> grids;
    for (int p = 0; p < m_pages->count(); ++p) {
        QWidget *page = m_pages->widget(p);
        auto *pl = new QVBoxLayout(page);
        pl->setContentsMargins(0, 0, 0, 0);
        auto *scroll = new QScrollArea(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto *inner = new QWidget;
        inner->setAutoFillBackground(false);
        auto *grid = new QGridLayout(inner);
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(3);
        grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        // The grid is already installed on inner at this point; a layout given to the widget only
        // after setWidget could leave its contents unseen.
        scroll->setWidget(inner);
        scroll->viewport()->setAutoFillBackground(false);
        pl->addWidget(scroll);
        grids << grid;
    }

    // The width of one digit is the unit for the box widths below, so they follow the window's
    // font.
    const int em = fontMetrics().horizontalAdvance(u'0');
    auto markSwatch = [](int mark, QWidget *parent) {
        auto *l = new QLabel(parent);
        l->setFixedSize(14, 14);
        l->setStyleSheet(mark == kFixedItem ? QStringLiteral("background: rgb(255,192,192); border: 1px solid gray;")
                                            : QStringLiteral("background: rgb(176,216,255); border: 1px solid gray;"));
        return l;
    };
    // The legend takes grid row 0 of page 2, so the rows of that page have to start at 1.
    if (m_name == u"basemark") {
        // The legend of the item rows' marks.
        QWidget *page = m_pages->widget(1);
        auto *legend = new QHBoxLayout;
        legend->addWidget(markSwatch(kFixedItem, page));
        legend->addWidget(new ui::SLabel(QStringLiteral("表示科目位置勿隨意更動"), page));
        legend->addSpacing(24);
        legend->addWidget(markSwatch(kAttendanceReport, page));
        legend->addWidget(new ui::SLabel(QStringLiteral("表示影響期間考勤記錄表"), page));
        legend->addStretch(1);
        grids[1]->addLayout(legend, 0, 0, 1, 2);
    }
    // The next free grid row of each page; headings and lines both advance it.
    QList<int> gridRow(grids.size(), 0);
    if (m_name == u"basemark")
        gridRow[1] = 1;   // below the legend
    QString lastKey;
    QHBoxLayout *line = nullptr;
    QList<QHBoxLayout *> lines;
    int onLine = 0;
    // Only neighbouring rows can share a line, so the descriptor's order decides the layout: rows
    // of one tag must follow each other.
    for (int i = 0; i < m_form.count(); ++i) {
        const SettingRow &r = m_form.row(i);
        QWidget *page = m_pages->widget(r.page - 1);
        QGridLayout *grid = grids.value(r.page - 1);
        // Page and tag together, such as "1[03]", so that the same tag on the next page does not
        // continue the old line.
        const QString key = QString::number(r.page) + r.tag;
        const int perLine = r.nameBox && r.len == 6 ? 2 : 4;
        // A row without a tag always stands on a line of its own. Otherwise a line is full after
        // four controls, or after two when they are six long with a name box: six plain rows of
        // one tag give a line of four and a line of two.
        const bool newLine = key != lastKey || r.tag.isEmpty() || onLine >= perLine;
        QLabel *caption = nullptr;
        if (!r.heading.isEmpty()) {
            grid->addWidget(new ui::SLabel(r.heading, page), gridRow[r.page - 1], 0, 1, 2);
            ++gridRow[r.page - 1];
        }
        // The first row of a line puts its caption in column 0 and the controls in column 1. A
        // later row's caption goes into the line itself, and without one the row gets no entry in
        // m_captions, so readers of that hash must test for it.
        if (newLine) {
            line = new QHBoxLayout;
            line->setSpacing(6);
            lines << line;
            caption = new ui::SLabel(r.caption, page);
            grid->addWidget(caption, gridRow[r.page - 1], 0);
            grid->addLayout(line, gridRow[r.page - 1], 1);
            ++gridRow[r.page - 1];
            onLine = 0;
        } else if (!r.caption.isEmpty()) {
            caption = new ui::SLabel(r.caption, page);
            line->addWidget(caption);
        }
        if (caption)
            m_captions.insert(i, caption);
        lastKey = key;
        ++onLine;

        QWidget *c = nullptr;
        switch (r.kind) {
        case K::Options: {
            // Buttons count from 1 and choices from 0, so choice k sits on button k + 1. The group
            // starts with two buttons: a single choice hides the second, and further choices are
            // added. More than five choices are stacked vertically.
            auto *op = new ui::OpKey(page, r.choices.size() > 5 ? Qt::Vertical : Qt::Horizontal);
            op->option(1)->setText(r.choices.value(0));
            if (r.choices.size() > 1)
                op->option(2)->setText(r.choices.value(1));
            else
                op->option(2)->hide();
            for (int k = 2; k < r.choices.size(); ++k)
                op->addOption(r.choices[k]);
            c = op;
            break;
        }
        case K::Check:
            c = new ui::ChkBox(page);
            break;
        case K::Spinner: {
            auto *s = new ui::Spin(page);
            s->setRange(r.low, r.high);
            s->setFixedWidth(em * 6);
            c = s;
            break;
        }
        case K::Colour: {
            auto *box = new QWidget(page);
            auto *h = new QHBoxLayout(box);
            h->setContentsMargins(0, 0, 0, 0);
            m_swatch = new QLabel(QStringLiteral(" 背 景  "), box);
            m_swatch->setObjectName(QStringLiteral("swatch"));
            auto *change = new ui::SCmdBtn(QStringLiteral("更改顏色"), box);
            change->setObjectName(QStringLiteral("changecolour"));
            h->addWidget(m_swatch);
            h->addWidget(change);
            // The dialog opens on the run's colour, even when another one has been picked in this
            // window but not saved.
            connect(change, &QPushButton::clicked, this, [this] {
                colourChosen(QColorDialog::getColor(colourOf(run()._xformrgb), this));
            });
            c = box;
            break;
        }
        case K::Secret: {
            auto *box = new QLineEdit(page);
            box->setObjectName(r.isFlag() ? QStringLiteral("secret") : sealedValueOf(r));
            box->setEchoMode(QLineEdit::Password);
            box->setMaxLength(r.len);
            box->setFixedWidth(em * (qMin(r.len, 40) + 4));
            // The caption may be null when the box continues a line. The flag stays true only
            // until loadControls has tried the stored value against the key.
            m_secrets.insert(i, {box, caption, true});
            c = box;
            break;
        }
        default: {
            auto *e = new QLineEdit(page);
            // A value kept in two pieces is edited in one box, so both lengths count: pieces of 3
            // and 4 make a width of 7. The box on screen stops growing at 56, though more can be
            // typed.
            const int width = r.kind == K::Counter ? 10 : (r.pos2 ? r.len + r.len2 : r.len);
            // The width counts code-page-950 bytes (a Chinese character takes two).
            if (r.kind == K::WebAddress)
                e->setMaxLength(200);
            else if (r.isPath())
                ui::makePathBox(e, r.pathLimit());
            else if (r.kind != K::Mask)
                e->setValidator(new ui::Cp950Validator(width, e));
            e->setFixedWidth(em * (qMin(width, 56) + 3));
            if (r.kind == K::Mask)
                e->setInputMask(r.mask);
            // An empty or unreadable flag converts to 0 and shows the first form; a digit above 3
            // falls back to that same form.
            if (r.kind == K::Date)   // the run's date form, checked at save (a Taiwan-era year has 2 or 3 digits)
                e->setPlaceholderText(QStringList{QStringLiteral("yyy.mm.dd"), QStringLiteral("mm/dd/yyyy"),
                                                  QStringLiteral("yyyy/mm/dd"), QStringLiteral("dd/mm/yyyy")}
                                          .value(getmark(31, 1).toInt(), QStringLiteral("yyy.mm.dd")));
            if (r.upper)
                connect(e, &QLineEdit::textEdited, e, [e](const QString &t) {
                    // textEdited reports typing only, so the setText below does not call this
                    // handler again. setText would leave the cursor at the end, which is why its
                    // place is kept and put back.
                    const int pos = e->cursorPosition();
                    e->setText(t.toUpper());
                    e->setCursorPosition(pos);
                });
            // editingFinished comes on Return and again when the box loses focus, so counterLeft
            // has to cope with a second call for the same text.
            if (r.kind == K::Counter)
                connect(e, &QLineEdit::editingFinished, this, [this, i] { counterLeft(i); });
            if (r.kind == K::ItemCode)
                connect(e, &QLineEdit::editingFinished, this, [this, i] { itemCodeLeft(i); });
            c = e;
            break;
        }
        }
        // A name given in the switch stays, as with the secret boxes; an unnamed control is named
        // by its index, row0 being the first.
        c->setObjectName(c->objectName().isEmpty() ? QStringLiteral("row%1").arg(i) : c->objectName());
        // The marks are bits, so a row can carry both squares; they stand before the control.
        for (int mark : {kFixedItem, kAttendanceReport})
            if (r.marks & mark)
                line->addWidget(markSwatch(mark, page));
        line->addWidget(c);
        // Exactly one control is added per row, hidden rows included; skipping one would shift the
        // index of all the rows after it.
        m_controls << c;
        if (r.nameBox) {
            auto *name = new QLineEdit(page);
            name->setReadOnly(true);
            name->setFocusPolicy(Qt::NoFocus);
            name->setFixedWidth(em * 14);
            ui::setShownField(name, u"SITEM", u"itemname");
            line->addWidget(name);
            m_nameBoxes.insert(i, name);
        }
        if (!r.note.isEmpty())
            line->addWidget(new ui::SLabel(r.note, page));
        if (m_name == u"setmark" && r.page == 2 && r.tag == u"[25]") {
            auto *help = new ui::SCmdBtn(QStringLiteral("說明"), page);
            help->setObjectName(QStringLiteral("notebtn"));
            help->setToolTip(QStringLiteral("按此鈕顯示不足月薪資自動計算說明"));
            connect(help, &QPushButton::clicked, this,
                    [this] { ui::WindowRegistry::instance().openModal(QStringLiteral("setmknote"), {}, this); });
            line->addWidget(help);
        }
        // A hidden row still has its control, so the indexes stay aligned and takeControls hands
        // its loaded value back unchanged in the usual way.
        if (r.hidden) {
            c->hide();
            c->setEnabled(false);
            if (caption)
                caption->hide();
        }
    }
    // Done only after the last row, because a stretch added earlier would push the later controls
    // of the same line to the right.
    for (QHBoxLayout *l : lines)
        l->addStretch(1);
    if (m_name == u"advmark" && grids.size() >= 5) {
        // Settled overtime reaches the pay only through its allowance documents.
        auto *note = new ui::SLabel(QStringLiteral("※採用此加班補休功能時員工檔薪資項目設定不可設定加班費項目"),
                                    m_pages->widget(4));
        note->setObjectName(QStringLiteral("overtimenote"));
        grids[4]->addWidget(note, gridRow[4], 0, 1, 2);
    }
    // The wheel scrolls the page: a spin box under the pointer takes it only
    // once entered, so that a setting does not change on the way down.
    for (QScrollArea *area : m_pages->findChildren<QScrollArea *>())
        for (QAbstractSpinBox *s : area->widget()->findChildren<QAbstractSpinBox *>()) {
            // StrongFocus leaves out focus by wheel. With it, the first turn could focus the box
            // and the next would pass eventFilter and change the value.
            s->setFocusPolicy(Qt::StrongFocus);
            s->installEventFilter(this);
        }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    if (m_name == u"advmark") {
        m_confirm = new ui::SCmdBtn(QStringLiteral("存檔(&S)"), this);
        m_confirm->setIcon(ui::buttonPicture(QStringLiteral("kvsave1.bmp")));
        m_quit = new ui::SCmdBtn(QStringLiteral("放棄(&A)"), this);
        m_quit->setIcon(ui::buttonPicture(QStringLiteral("kvno.bmp")));
    } else if (m_name == u"settitle") {
        m_confirm = new ui::SCmdBtn(QStringLiteral("確  定"), this);
        m_confirm->setIcon(ui::buttonPicture(QStringLiteral("kvyes.bmp")));
        m_quit = new ui::SCmdBtn(QStringLiteral("放  棄"), this);
        m_quit->setIcon(ui::buttonPicture(QStringLiteral("kvno.bmp")));
    } else {
        m_confirm = new ui::SCmdBtn(QString(), this);
        m_confirm->setIcon(ui::buttonPicture(QStringLiteral("kvsure.bmp")));
        m_confirm->setIconSize(QSize(32, 32));
        m_confirm->setToolTip(QStringLiteral("確定"));
        m_quit = new ui::SCmdBtn(QString(), this);
        m_quit->setIcon(ui::buttonPicture(QStringLiteral("kvquit.bmp")));
        m_quit->setIconSize(QSize(32, 32));
        m_quit->setToolTip(QStringLiteral("放棄"));
    }
    m_confirm->setObjectName(QStringLiteral("confirm"));
    m_quit->setObjectName(QStringLiteral("quit"));
    buttons->addWidget(m_confirm);
    buttons->addWidget(m_quit);
    outer->addLayout(buttons);
    connect(m_confirm, &QPushButton::clicked, this, [this] { save(); });
    connect(m_quit, &QPushButton::clicked, this, [this] { quit(); });

    // advmark: the default password shows while [08] packs into an archive.
    if (m_name == u"advmark")
        if (auto *op = qobject_cast<ui::OpKey *>(control(3, QStringLiteral("[08]"))))
            connect(op, &ui::OpKey::valueChanged, this, [this] { showSecret(); });
    // setmark page 4: the allowed special-leave days follow "是" of its row.
    if (m_name == u"setmark")
        if (auto *op = qobject_cast<ui::OpKey *>(control(4, QStringLiteral("[03]"))))
            connect(op, &ui::OpKey::valueChanged, this, [this](int v) {
                // The signal carries the button, counted from 1, so 2 here is the same choice as
                // the shown value "1" tested in loadControls.
                if (QWidget *s = control(4, QStringLiteral("[03]"), 1))
                    s->setEnabled(v == 2);
            });
    // setmark page 7: leaving either long-form layout reminds of the item order.
    if (m_name == u"setmark")
        if (auto *op = qobject_cast<ui::OpKey *>(control(7, QStringLiteral("[01]"))))
            for (int n : {7, 8})
                if (QRadioButton *b = op->option(n))
                    b->installEventFilter(this);
    resize(m_name == u"settitle" ? QSize(760, 420) : QSize(1000, 700));
}

// Serves two kinds of watched widget: the spin boxes on the pages and two layout buttons of
// setmark. The wheel over a spin box without focus goes to the scroll bar of the nearest scroll
// area and ends here, so the box never sees it. A box with focus keeps its wheel.
bool SettingsWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(watched); spin && event->type() == QEvent::Wheel && !spin->hasFocus()) {
        for (QWidget *p = spin->parentWidget(); p; p = p->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(p)) {
                QCoreApplication::sendEvent(area->verticalScrollBar(), event);
                break;
            }
        return true;
    }
    // Any loss of focus brings the message, whether or not the button is the chosen one. The event
    // is not consumed and still goes to the base class.
    if (event->type() == QEvent::FocusOut && qobject_cast<QRadioButton *>(watched))
        msgbox(QStringLiteral("s請選擇薪資項目列印順序"));
    return StdForms::eventFilter(watched, event);
}

void SettingsWindow::openDataEnvironment()
{
    // The session is opened before loadControls, which reads the counters and item names from the
    // database.
    openPrivateSession();
    loadControls();
}

void SettingsWindow::initWindowSet(const OpenArgs &args)
{
    StdForms::initWindowSet(args);
    int page = m_startPage;
    // A first value that is missing, not a number or not positive leaves the page given to the
    // constructor.
    if (!args.values.isEmpty() && args.values.first().toInt() > 0)
        page = args.values.first().toInt();
    // Pages count from 1 and tabs from 0, and a page out of range goes to the nearest end: with 7
    // tabs, page 3 gives index 2 and page 9 gives index 6.
    m_pages->setCurrentIndex(qBound(0, page - 1, m_pages->count() - 1));
}

// Empty when there is no database, no SITEM table or no code to look up. loadControls shows that
// empty text, while itemCodeLeft keeps the name it had.
QString SettingsWindow::itemName(const QString &code) const
{
    db::Database *db = database();
    if (!db || code.trimmed().isEmpty())
        return {};
    std::optional<db::Cursor> sitem = db->selectTable(u"SITEM");
    if (!sitem)
        return {};
    return db::getname(*sitem, code.trimmed(), u"sitemno", u"itemname").trimmed();
}

bool SettingsWindow::isItem(const QString &code) const
{
    db::Database *db = database();
    if (!db)
        return true;   // nothing to look in: nothing refused
    // Only a count of 0 refuses a code; a query that fails lets it pass. Trailing blanks are
    // ignored on both sides, but a leading blank counts, unlike in itemName, which trims both
    // ends.
    const auto c = db->query(QStringLiteral("SELECT COUNT(*) FROM \"SITEM\" WHERE rtrim(sitemno) = ?"),
                             {cp950::trimRight(code)});
    return !c || c->rowCount() == 0 || c->value(0).toInt() > 0;
}

// The form is loaded first, as the controls are set from its shown values. Most branches go by
// widget class; the counter and secret tests must stand before the last one, since those boxes are
// line edits too and would be filled as plain text.
void SettingsWindow::loadControls()
{
    m_form.load();
    m_baseline.clear();
    db::Database *db = database();
    for (int i = 0; i < m_form.count(); ++i) {
        const SettingRow &r = m_form.row(i);
        QWidget *c = m_controls[i];
        const QString v = m_form.shown(i);
        QString baseline;
        if (auto *op = qobject_cast<ui::OpKey *>(c)) {
            // Shown values count from 0 and buttons from 1: "2" selects the third button, and an
            // empty text converts to 0 and selects the first.
            op->setValue(v.toInt() + 1);
        } else if (auto *chk = qobject_cast<QCheckBox *>(c)) {
            chk->setChecked(v == u"1");
        } else if (auto *s = qobject_cast<QSpinBox *>(c)) {
            // The spin box pulls a number outside the row's range to the nearer end, and that is
            // what takeControls will read.
            s->setValue(v.toInt());
        } else if (r.kind == K::Colour) {
            paintSwatch(m_swatch, colourOf(run()._xformrgb));
        } else if (r.kind == K::Counter) {
            auto *e = static_cast<QLineEdit *>(c);
            // Without the counter's table the box is empty and disabled, so there is nothing to
            // leave and counterLeft does not write.
            const bool there = db && db->selectTable(r.store).has_value();
            e->setEnabled(there);
            e->setText(there ? CounterEdit(*db, r.store, r.counterField()).current() : QString());
            baseline = e->text();
        } else if (r.kind == K::Secret) {
            Secret &secret = m_secrets[i];
            const QVariant sealed = readStoredValue(run().installation().storeFile(), sealedValueOf(r));
            secrets::SecretStore store(secrets::installationKeys(run().installation()));
            const QString s = sealed.toString();
            // The stored value is opened only to learn whether this installation's key fits.
            // Nothing stored counts as available, so a first password can be typed; a value that
            // cannot be opened disables the box, and save() skips it.
            secret.available = s.isEmpty() || store.unseal(s).has_value();
            secret.box->clear();
            // The value itself never reaches the box: masks stand for it.
            secret.box->setPlaceholderText(s.isEmpty() ? QString()
                                           : secret.available ? QStringLiteral("●●●●●●")
                                                              : QStringLiteral("(無法取得)"));
            secret.box->setEnabled(secret.available);
        } else if (auto *e = qobject_cast<QLineEdit *>(c)) {
            e->setText(r.pos2 ? v : v);
            // Read back from the box instead of copied from v, since a mask or length limit may
            // have changed the text. takeControls compares against exactly this.
            baseline = e->text();
        }
        // Added for each row, empty where no text applies, so that the list keeps the row index.
        m_baseline << baseline;
        if (r.nameBox)
            m_nameBoxes[i]->setText(itemName(v));
    }
    if (m_name == u"setmark") {
        // Page 4: the late and early rows carry their items' names, the other
        // classes the names of page 1.
        for (int k = 0; k < 2; ++k) {
            // When the item has no name, the caption from the descriptor stays.
            const int i = m_form.indexOf(4, k == 0 ? QStringLiteral("[01]") : QStringLiteral("[02]"));
            const QString name = cp950::left(itemName(getmark(k == 0 ? 314 : 317, 3)), 10).trimmed();
            if (i >= 0 && m_captions.contains(i) && !name.isEmpty())
                m_captions[i]->setText(name);
        }
        for (int k = 0; k < 2; ++k) {
            const int i = m_form.indexOf(4, k == 0 ? QStringLiteral("[12]") : QStringLiteral("[13]"));
            // The two names lie next to each other, six long each, from 275 and from 281. A blank
            // one gets a numbered default, so this caption is never without a name.
            QString name = getmark(k == 0 ? 275 : 281, 6).trimmed();
            if (name.isEmpty())
                name = k == 0 ? QStringLiteral("其他1") : QStringLiteral("其他2");
            if (i >= 0 && m_captions.contains(i))
                m_captions[i]->setText(name + QStringLiteral("      是否影響全勤"));
        }
        // Set here as well as in the signal handler, because loading a value the group already had
        // need not raise a signal.
        if (QWidget *s = control(4, QStringLiteral("[03]"), 1))
            s->setEnabled(m_form.shown(m_form.indexOf(4, QStringLiteral("[03]"))) == u"1");
    }
    showSecret();
}

// Returns the secret kept under a flag row; others are reached by row index. Null when the window
// has none.
QLineEdit *SettingsWindow::secretBox() const
{
    for (auto it = m_secrets.cbegin(); it != m_secrets.cend(); ++it)
        if (m_form.row(it.key()).isFlag())
            return it->box;
    return nullptr;
}

void SettingsWindow::showSecret()
{
    // The default archive password shows while [08] packs into an archive.
    auto *op = qobject_cast<ui::OpKey *>(control(3, QStringLiteral("[08]")));
    // Without such a row the pointer is null and the box stays hidden. Hiding does not clear it:
    // text typed before still reaches save().
    const bool on = op && op->value() == 2;
    for (auto it = m_secrets.cbegin(); it != m_secrets.cend(); ++it)
        if (m_form.row(it.key()).isFlag()) {
            it->box->setVisible(on);
            if (it->caption)
                it->caption->setVisible(on);
        }
}

// Copies the controls into the form without checking them; check() does that next. Counters are
// skipped because they were written when left, and secrets because save() takes them straight from
// their boxes.
void SettingsWindow::takeControls()
{
    for (int i = 0; i < m_form.count(); ++i) {
        const SettingRow &r = m_form.row(i);
        QWidget *c = m_controls[i];
        if (r.kind == K::Counter || r.kind == K::Secret)
            continue;
        if (auto *op = qobject_cast<ui::OpKey *>(c)) {
            // A group with no button chosen counts as the first: 0 is raised to 1 and stored as
            // "0", while button 3 gives "2".
            m_form.setShown(i, QString::number(qMax(1, op->value()) - 1));
        } else if (auto *chk = qobject_cast<QCheckBox *>(c)) {
            m_form.setShown(i, chk->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (auto *s = qobject_cast<QSpinBox *>(c)) {
            m_form.setShown(i, QString::number(s->value()));
        } else if (r.kind == K::Colour) {
            m_form.setShown(i, QString::number(m_swatch->property("rgb").toLongLong()));
        } else if (auto *e = qobject_cast<QLineEdit *>(c)) {
            // A box left as it was loaded keeps the loaded value (a mask may
            // show it otherwise).
            if (e->text() == m_baseline.value(i))
                m_form.setShown(i, m_form.loaded(i));
            else
                m_form.setShown(i, e->text());
        }
    }
}

void SettingsWindow::colourChosen(const QColor &colour)
{
    // A cancel returns the swatch to the run's colour, not the one chosen before.
    paintSwatch(m_swatch, colour.isValid() ? colour : colourOf(run()._xformrgb));
}

// Writes at once, apart from save(), so quitting the window does not take a new number back. Text
// equal to the baseline is not written.
void SettingsWindow::counterLeft(int row)
{
    db::Database *db = database();
    const SettingRow &r = m_form.row(row);
    auto *e = static_cast<QLineEdit *>(m_controls[row]);
    if (!db || e->text() == m_baseline.value(row))
        return;
    const int digits = r.counterField() == u"salesseqno" ? CounterEdit::employeeDigits() : 5;
    CounterEdit edit(*db, r.store, r.counterField(), digits);
    const CounterEdit::Result res = edit.write(e->text());
    // These three results mean the number was not taken, so the box returns to the current one.
    // Otherwise the typed text stays, trimmed and in capitals.
    if (res == CounterEdit::Result::Refused || res == CounterEdit::Result::Declined
        || res == CounterEdit::Result::Failed)
        e->setText(edit.current());
    else
        e->setText(e->text().trimmed().toUpper());
    // Moving the baseline on makes the second editingFinished, after Return, find nothing to
    // write.
    m_baseline[row] = e->text();
}

void SettingsWindow::itemCodeLeft(int row)
{
    if (!m_nameBoxes.contains(row))
        return;
    auto *e = static_cast<QLineEdit *>(m_controls[row]);
    const QString name = itemName(e->text());
    // A code without a name leaves the earlier name in place; whether the code exists is decided
    // at save, through isItem.
    if (!name.isEmpty())
        m_nameBoxes[row]->setText(name);
}

// Returns false with the window still open when a check, a password or the write fails, so the
// typed values can be corrected. The controls must be taken first, because the check, the save
// rules and the changes all work on the form's values.
bool SettingsWindow::save()
{
    takeControls();
    if (!m_form.check([this](const QString &code) { return isItem(code); }))
        return false;
    // Must run before changes(), so that values altered by the rules are written too.
    m_form.applySaveRules();
    StoreChanges changes = m_form.changes();
    // A box left empty keeps the password stored: the value never showed in it.
    for (auto it = m_secrets.cbegin(); it != m_secrets.cend(); ++it) {
        const SettingRow &r = m_form.row(it.key());
        QLineEdit *box = it->box;
        if (!it->available || box->text().isEmpty())
            continue;
        // The message names the row by its caption after the tag: "[12]ABC" gives "ABC". Without a
        // bracket indexOf gives -1, and the whole caption is used.
        const QString name = r.isFlag() ? QStringLiteral("預設密碼") : r.caption.mid(r.caption.indexOf(u']') + 1);
        // Blanks at the ends do not count towards the minimum length, but the text is sealed as
        // typed, blanks included. Other passwords have no minimum here.
        if (r.isFlag() && box->text().trimmed().size() < secrets::kMinFixedPasswordLength) {
            msgbox(QStringLiteral("W預設密碼至少需%1個字元").arg(secrets::kMinFixedPasswordLength));
            box->setFocus();
            return false;
        }
        secrets::SecretStore store(secrets::installationKeys(run().installation()));
        const QString sealed = store.seal(box->text().toUtf8());
        if (sealed.isEmpty()) {
            msgbox(QStringLiteral("W無法取得安裝金鑰,%1未存入").arg(name),
                   QStringLiteral("WThe installation key is not available; the password was not stored"));
            // Nothing from this save has been written yet, so returning here drops the other
            // changes as well.
            return false;
        }
        // The sealed password joins the same set of changes and is written together with the
        // flags.
        changes.setValue(sealedValueOf(r), sealed);
    }
    ui::WindowServices &s = ui::windowServices();
    // Writes a line only for advmark, and only with logging switched on and a log service
    // installed. The START and END lines come even when nothing changed, and END also follows a
    // failed write.
    auto log = [&](const char *mark) {
        if (m_name != u"advmark" || !logOn() || !s.insertlog)
            return;
        ui::LogLine line;
        line.sysname = windowTitle();
        line.cmdname = QStringLiteral("進階參數設定");
        line.mark = QString::fromLatin1(mark);
        s.insertlog(line, *this);
    };
    log("START");
    QString error;
    bool ok = true;
    if (!changes.isEmpty()) {
        db::Database *db = database();
        if (db) {
            // The lock covers just the write: it ends with this block, before any message box
            // waits for the user.
            db::StoreLock lock(*db);
            ok = run().saveChanges(changes, RunEnv::Writer::SettingsWindow, &error);
        } else {
            ok = run().saveChanges(changes, RunEnv::Writer::SettingsWindow, &error);
        }
    }
    log("END");
    if (!ok) {
        msgbox(QStringLiteral("W系統設定檔無法存檔:") + error,
               QStringLiteral("WThe settings could not be saved: ") + error);
        return false;
    }
    // What was saved is what is loaded now.
    m_form.load();
    if (m_name == u"setmark") {
        // The settings are already stored at this point; false only keeps the window open so that
        // the days can be entered. A blank field converts to 0 and is treated like a zero.
        if (get2mark(81, 1) == u"1" && getmark(396, 3).trimmed().toInt() == 0) {
            msgbox(QStringLiteral("W****請輸入年資換算1年天數,\r否則無法自動判斷員工年資未滿一年\r"));
            return false;
        }
        if (get2mark(64, 1) == u"1")
            msgbox(QStringLiteral("S加班應稅/免稅分開計算注意事項:\r"
                                  "1.在[設定處理][薪資項目建立]中須建立各項加班基本科目\r"
                                  "   並皆分為(1)應稅加班(2)免稅加班\r"
                                  "   例:A05為第一類加班;A05_1為應稅第一類加班\r"
                                  "2.在[設定處理][項目條件設定]中如為免稅加班性質的科目\r"
                                  "   須在(28)排除計算年度扣繳金額打勾\r"));
        msgbox(QStringLiteral("S系統參數更新完成,請關閉本系統,重新進入"));
    } else if (m_name == u"basemark") {
        msgbox(QStringLiteral("S基本計薪設定完成"));
    } else if (m_name == u"advmark") {
        msgbox(QStringLiteral("S進階參數更新完成,請關閉本系統,重新進入"));
    } else {
        msgbox(QStringLiteral("S更新完成"));
    }
    release();
    return true;
}

// Drops what was typed without asking. Counters already left keep their new numbers.
void SettingsWindow::quit() { release(); }

// ------------------------------------------------------------------ setmknote

SetMkNote::SetMkNote(QWidget *parent) : StdForms(QStringLiteral("stdforms"), parent)
{
    setObjectName(QStringLiteral("setmknote"));
    setWindowTitle(QStringLiteral("不足月員工自動計算說明 "));
    setPcondflag(3);
    auto *lay = new QVBoxLayout(this);
    auto *text = new QTextBrowser(this);
    // The text is fixed and does not read the settings, so when the rows [25], [29] or [30] it
    // cites are renumbered, it has to be changed by hand.
    text->setPlainText(QStringLiteral(
        "一.不足月薪資自動計算:請將系統參數[25]不足月薪資發放設定為「自動計算」。\n\n"
        "二.每月計算薪資前,請先列印不足月員工報表,確認不足月員工資料。\n\n"
        "三.離職日期為最後工作日:例如 113.05.20 離職,五月份工作天數為 113.05.01 至 113.05.20,共20天。\n\n"
        "四.留職停薪復職員工:當月薪資計算完成前請保留留職停薪註記,且當月起始日期及截止日期須與計薪期間相同,"
        "例如 113.05.01 至 113.05.31。\n\n"
        "五.不足月金額 = 項目金額 × 當月實際工作天數 ÷ 當月工作天數。\n\n"
        "六.項目條件設定[29]不足月不發放與[30]不足月全額發放不可同時勾選:[29]金額為零,[30]發放全月金額。"));
    lay->addWidget(text, 1);
    auto *close = new ui::SCmdBtn(QString(), this);
    close->setObjectName(QStringLiteral("closebtn"));
    close->setIcon(ui::buttonPicture(QStringLiteral("kvclose2.bmp")));
    close->setIconSize(QSize(28, 28));
    auto *h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(close);
    lay->addLayout(h);
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    resize(640, 420);
}

// Has to run before one of these windows is opened by name, including the help window that build()
// opens from setmark.
void registerSettingsWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    // The lambda keeps only the pointer; that is enough because string literals live as long as
    // the program.
    for (const char *name : {"setmark", "basemark", "settitle"})
        reg.registerWindow(QString::fromLatin1(name), [name](const ui::OpenRequest &) {
            return new SettingsWindow(QString::fromLatin1(name));
        });
    reg.registerWindow(QStringLiteral("advmark"), [](const ui::OpenRequest &r) {
        // A missing argument gives page 1, and so does one that is not a number, as it converts to
        // 0 and is raised to 1. initWindowSet can still choose another page.
        return new SettingsWindow(QStringLiteral("advmark"), r.args.isEmpty() ? 1 : qMax(1, r.args.first().toInt()));
    });
    reg.registerWindow(QStringLiteral("setmknote"), [](const ui::OpenRequest &) { return new SetMkNote; });
}

} // namespace qevra::admin
