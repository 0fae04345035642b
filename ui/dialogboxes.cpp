/*
 * Shows the program's messages and adapts Qt's own dialogs. DialogMessageBoxes sorts messages by
 * kind letter: D and C appear in one reused status label, while the other known letters open a
 * modal QMessageBox whose buttons map to result codes. The label relies on NextInput, an
 * application-wide event filter that runs a stored handler at the next key press or click. A
 * second application filter adjusts each file dialog at its first show. Both filters need an
 * existing QApplication when they are installed.
 */
#include "ui/dialogboxes.h"

#include "runtime/runenv.h"
#include "ui/stdforms.h"
#include "ui/textdelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTranslator>
#include <QTreeView>

#include <functional>

namespace qevra::ui {

namespace {

// Watches the application for the next key press or click. While `consume`
// is set (a D line waits) that press does not reach its target, nor does
// the release of a consumed click, nor a shortcut of the key.
class NextInput : public QObject {
public:
    std::function<void()> onInput;
    bool consume = false;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            if (onInput && consume) {
                e->accept();   // no shortcut: the key press itself ends the wait
                return true;
            }
            break;
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (onInput) {
                const bool swallow = consume;
                auto f = onInput;   // the handler may replace itself
                f();
                if (swallow) {
                    // A swallowed click leaves its release still to come; without this mark the
                    // widget under the mouse would get a release with no press.
                    m_swallowRelease = e->type() != QEvent::KeyPress;
                    return true;
                }
            }
            break;
        case QEvent::MouseButtonRelease:
            if (m_swallowRelease) {
                m_swallowRelease = false;
                return true;
            }
            break;
        default: break;
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool m_swallowRelease = false;
};

QString lineBreaks(QString text)
{
    // CR LF pairs go first; the other order would turn each pair into two line breaks.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

struct BoxKind {
    QMessageBox::Icon icon;
    QList<QPair<QMessageBox::StandardButton, int>> buttons;   // first is the default
    int escape;                                                // result when closed otherwise
};

// An unknown letter gives no buttons, and showBox then shows nothing and answers None. For the
// known letters the escape code is that of one of the kind's own buttons, such as No for Y.
BoxKind boxKind(QChar kind)
{
    using B = QMessageBox;
    switch (kind.unicode()) {
    case u'S': return {B::Information, {{B::Ok, button::Ok}}, button::Ok};
    case u'W': return {B::Critical, {{B::Ok, button::Ok}}, button::Ok};
    case u'X': return {B::Critical, {{B::Ok, button::Ok}, {B::Cancel, button::Cancel}}, button::Cancel};
    case u'Y': return {B::Question, {{B::Yes, button::Yes}, {B::No, button::No}}, button::No};
    case u'Z':
        return {B::Question,
                {{B::Yes, button::Yes}, {B::No, button::No}, {B::Cancel, button::Cancel}},
                button::Cancel};
    case u'R': return {B::Question, {{B::Retry, button::Retry}, {B::Cancel, button::Cancel}}, button::Cancel};
    case u'I':
        return {B::Question,
                {{B::Abort, button::Abort}, {B::Retry, button::Retry}, {B::Ignore, button::Ignore}},
                button::Abort};
    default: return {B::NoIcon, {}, button::None};
    }
}

// The & marks the letter used with Alt. A button not listed gets an empty caption, so a new button
// in boxKind needs its text here too.
QString chineseCaption(QMessageBox::StandardButton b)
{
    switch (b) {
    case QMessageBox::Ok: return QStringLiteral("確定");
    case QMessageBox::Cancel: return QStringLiteral("取消");
    case QMessageBox::Yes: return QStringLiteral("是(&Y)");
    case QMessageBox::No: return QStringLiteral("否(&N)");
    case QMessageBox::Retry: return QStringLiteral("重試(&R)");
    case QMessageBox::Abort: return QStringLiteral("中止(&A)");
    case QMessageBox::Ignore: return QStringLiteral("略過(&I)");
    default: return {};
    }
}

} // namespace

// The guarded pointers turn null when the main window or the label is destroyed elsewhere; the
// watcher is owned here.
struct DialogMessageBoxes::State {
    QPointer<QWidget> main;
    QPointer<QLabel> status;
    std::unique_ptr<NextInput> watcher;
};

DialogMessageBoxes::DialogMessageBoxes() : d(std::make_unique<State>()) {}

DialogMessageBoxes::~DialogMessageBoxes()
{
    if (d->watcher && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(d->watcher.get());
    delete d->status.data();
}

void DialogMessageBoxes::setMainWindow(QWidget *w) { d->main = w; }

QWidget *DialogMessageBoxes::statusLine() const
{
    return d->status && d->status->isVisible() ? d->status.data() : nullptr;
}

int DialogMessageBoxes::show(QChar kind, const QString &title, const QString &message, int defaultButton)
{
    // These kinds have no buttons: title and defaultButton go unused and the answer is None.
    if (kind == u'D' || kind == u'C') {
        showStatus(kind, message);
        return button::None;
    }
    return showBox(kind, title, message, defaultButton);
}

int DialogMessageBoxes::showBox(QChar kind, const QString &title, const QString &message, int defaultButton)
{
    const BoxKind k = boxKind(kind);
    if (k.buttons.isEmpty())
        return button::None;
    QMessageBox box(k.icon, title, lineBreaks(message), QMessageBox::NoButton,
                    QApplication::activeWindow());
    QMap<QAbstractButton *, int> results;
    const bool chinese = !englishMode();
    // The first button is preselected unless defaultButton matches another one's code: kind Y
    // starts on Yes, but with button::No it starts on No.
    QMessageBox::StandardButton preselected = k.buttons.first().first;
    for (const auto &[standard, result] : k.buttons) {
        QAbstractButton *b = box.addButton(standard);
        if (chinese)
            b->setText(chineseCaption(standard));
        results.insert(b, result);
        if (result == defaultButton)
            preselected = standard;
    }
    box.setDefaultButton(preselected);
    // A short message makes a box narrower than its title, which the title
    // bar then cuts to dots: the box keeps room for the title and the bar's
    // buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        // With a title 200 pixels wide and a font 16 high this is 200 + 64 + 96 = 360. The spacer
        // has no height and spans a new bottom row, so it forces the width without moving the
        // content.
        const int room = box.fontMetrics().horizontalAdvance(title) + 4 * box.fontMetrics().height() + 96;
        grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    box.exec();
    return results.value(box.clickedButton(), k.escape);
}

void DialogMessageBoxes::showStatus(QChar kind, const QString &message)
{
    QPointer<QLabel> &m_status = d->status;
    // Made at the first status message and reused after that, or made anew if the label was
    // deleted meanwhile. Its flags leave the keyboard focus where it was.
    if (!m_status) {
        m_status = new QLabel;
        m_status->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        m_status->setAttribute(Qt::WA_ShowWithoutActivating);
        m_status->setFrameStyle(QFrame::Box | QFrame::Plain);
        m_status->setMargin(6);
        m_status->setObjectName(QStringLiteral("msgbox_status"));
    }
    if (!d->watcher) {
        d->watcher = std::make_unique<NextInput>();
        qApp->installEventFilter(d->watcher.get());
    }
    NextInput *watcher = d->watcher.get();
    // Disarmed first, so a handler left by an earlier message cannot run against this one.
    watcher->onInput = nullptr;
    watcher->consume = kind == u'D';

    m_status->setText(lineBreaks(message));
    m_status->adjustSize();
    QWidget *main = d->main ? d->main.data() : QApplication::activeWindow();
    if (main == m_status)
        main = nullptr;
    const QFontMetrics fm(main ? main->font() : QApplication::font());
    // 30 average characters across and 12 lines down: a font 8 wide and 16 high gives an offset of
    // 240, 192.
    const QPoint cell(fm.averageCharWidth() * 30, fm.height() * 12);
    m_status->move(main ? main->mapToGlobal(cell) : cell);
    m_status->show();
    m_status->raise();

    QPointer<QLabel> label = m_status;
    if (kind == u'C') {
        // Runs once, since it clears itself before acting. NextInput calls a copy, so the captures
        // stay alive while onInput is emptied.
        watcher->onInput = [label, watcher] {
            watcher->onInput = nullptr;
            if (label)
                label->hide();
        };
        return;
    }
    // A D message waits here in an event loop of its own, so events are still handled meanwhile.
    // The handler removes itself before quitting, so no reference to loop is left after the
    // return. The label stays on the screen.
    QEventLoop loop;
    watcher->onInput = [&loop, watcher] {
        watcher->onInput = nullptr;
        loop.quit();
    };
    loop.exec();
}


bool installQtTranslations(bool english)
{
    static QTranslator *qt = nullptr;
    // The old translator goes first in each case, so a failed load leaves Qt's texts untranslated
    // rather than in the previous language.
    if (qt) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    if (english)
        return true;
    auto *t = new QTranslator;
    if (!t->load(QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), QStringLiteral("qt"),
                 QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    qt = t;
    return true;
}

namespace {

// Qt's own file dialogs, as each is first shown: over the window that asks,
// in the main window's area below its menu bar, and the modification dates
// of their list in the run's date form (Qt writes them in the system's
// language: "28 Dec" in a Chinese run).
class FileDialogs : public QObject {
public:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // before the dialog's own show, which keeps it whole on the screen, over the menu bar
        if (e->type() == QEvent::Show)
            if (auto *d = qobject_cast<QFileDialog *>(o); d && !d->property(kDone).toBool()) {
                // The mark limits this to the first show, so a dialog the user has moved is not
                // moved back when shown again.
                d->setProperty(kDone, true);
                adapt(d);
            }
        return false;
    }

private:
    static constexpr const char *kDone = "qevraFileDialog";
    static constexpr int kDateColumn = 3;

    static QString shown(const QDateTime &at) { return run().dateText(at.date()) + u' ' + at.toString(u"HH:mm"); }

    static void adapt(QFileDialog *d)
    {
        auto *list = d->findChild<QTreeView *>(QStringLiteral("treeView"));
        if (!list)
            return;   // the system's own dialog
        // Dates as the program's boxes write them (Qt's own short form of
        // the Taiwan locale prints its day period as a bare "B").
        list->setItemDelegateForColumn(kDateColumn, new TextDelegate(list, [](const QModelIndex &i) {
            // A model of another type gives no date, and the cell stays blank.
            const auto *files = qobject_cast<const QFileSystemModel *>(i.model());
            const QDateTime at = files ? files->lastModified(i) : QDateTime();
            return at.isValid() ? shown(at) : QString();
        }));
        QHeaderView *header = list->header();
        // Wide enough for a sample date and time plus 16 pixels, and a wider column is kept. If
        // the sample measures 130, a column of 100 grows to 146 and one of 180 stays.
        header->resizeSection(kDateColumn, std::max(header->sectionSize(kDateColumn),
                                                    list->fontMetrics().horizontalAdvance(shown(QDateTime(QDate(2088, 12, 28), QTime(18, 58)))) + 16));

        QWidget *asker = d->parentWidget() ? d->parentWidget()->window() : QApplication::activeWindow();
        const WorkArea work = workArea(d);
        if (work.rect.isEmpty())
            return;
        // move places the window's frame, so the frame is added before centring. Around a centre
        // of 600, 400 a framed size of 500 by 300 gives 350, 250 as the corner passed to
        // work.keep.
        const QSize framed = d->size().grownBy(work.frame);
        const QPoint centre = asker && asker != d ? asker->frameGeometry().center() : work.rect.center();
        d->move(work.keep(centre - QPoint(framed.width() / 2, framed.height() / 2), framed));
    }
};

} // namespace

void installFileDialogs()
{
    static FileDialogs *dialogs = nullptr;
    if (dialogs)
        return;
    dialogs = new FileDialogs;
    qApp->installEventFilter(dialogs);
}

void BeepPlayer::play(const QString &path)
{
    // The file's sound is not played: its existence as a regular file only decides whether the
    // system beep sounds. The cast rules out a run without a GUI application.
    if (QFileInfo(path).isFile() && qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
}

QString chooseImportFile(QWidget *parent, const QString &folder, const QString &filter)
{
    QFileDialog d(parent, QStringLiteral("請選擇欲匯入之資料檔"), folder, filter);
    d.setLabelText(QFileDialog::Accept, QStringLiteral("開啟"));
    d.setFileMode(QFileDialog::ExistingFile);
    // Cancelling gives an empty string, as does an accepted dialog with nothing selected.
    return d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty() ? d.selectedFiles().first() : QString();
}

} // namespace qevra::ui
