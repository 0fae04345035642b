/*
 * Shows a finished report page by page and hands it on to printing, conversion, search and mail. A
 * session holds the report, a document that may be opened over it, and the current page, while the
 * window adds the widgets and calls the session from its buttons and keys. Page and zoom changes
 * end in refresh(), which reads the session's state and draws the current page anew. Paging and
 * searching follow the document on view, but printing and conversion stay with the report. The
 * print question, the print function and the file chooser are replaceable function objects, so the
 * same paths run without dialogs.
 */
#include "output/preview.h"

#include "output/docformat.h"
#include "output/pagerange.h"
#include "output/xreport.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPrinter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace qevra::output {
namespace {

QString caption()
{
    return englishMode() ? QStringLiteral("Report Preview V1.0") : QStringLiteral("報表預覽器 V1.0");
}

// Texts of our own controls in the run's language.
QString tr2(const char *chinese, const char *english)
{
    return englishMode() ? QString::fromUtf8(english) : QString::fromUtf8(chinese);
}

// Tests one text item at a time, so a phrase that the layout split over two items does not match.
// An empty text would match the first text item, which is why findPage() turns it away beforehand.
bool pageHolds(const DisplayPage &page, const QString &text)
{
    for (const DrawItem &it : page.items)
        if (it.kind == DrawItem::Text && it.text.contains(text, Qt::CaseInsensitive))
            return true;
    return false;
}

} // namespace

// --- session ----------------------------------------------------------------

PreviewSession::PreviewSession(DisplayList report, QString reportName)
    : m_report(std::move(report)), m_name(std::move(reportName)), m_print(printToReportPrinter),
      m_converter(&m_report)
{
    // A default for a session without a window; KvPreview replaces it so that the question gets
    // that window as its parent. The converter above holds a pointer to m_report, which is
    // declared first and therefore already built when the address is taken.
    m_askScope = [] { return askPreviewPageScope(nullptr); };
}

void PreviewSession::goTo(int page)
{
    // The inner qMax keeps the upper bound at 0 for an empty report, where pageCount() - 1 would
    // be -1. With 5 pages, 9 becomes 4 and -1 becomes 0, so callers may step past either end
    // without checking.
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
}

int PreviewSession::findPage(const QString &text) const
{
    const int n = pageCount();
    if (text.isEmpty() || n == 0)
        return -1;
    // Counting k from 1 to n starts behind the current page and reaches it last, so a text that
    // stands only there is still found. With 5 pages and page 3 current the order is 4, 0, 1, 2,
    // 3.
    for (int k = 1; k <= n; ++k) {
        const int p = (m_page + k) % n;
        if (pageHolds(shown().pages.at(p), text))
            return p;
    }
    return -1;
}

bool PreviewSession::find(const QString &text)
{
    const int p = findPage(text);
    // An empty search text arrives here as -1 too and gets the same message; the current page
    // stays as it was.
    if (p < 0) {
        msgbox(QStringLiteral("S找不到:") + text, QStringLiteral("SNot found:") + text);
        return false;
    }
    m_page = p;
    return true;
}

int PreviewSession::printReport()
{
    // Without a question function the whole report is printed. "NOPRT" is the answer that cancels,
    // and it is tested before the text is read as a range.
    const QString answer = m_askScope ? m_askScope() : QStringLiteral("ALL");
    if (answer == u"NOPRT" || !m_print)
        return -1;
    // No "-": all pages ("ALL", or the window closed without a button).
    const PageSpan span = resolvePageSpan(answer);
    return m_print(m_report, span.first, span.last);
}

bool PreviewSession::openDocument(const QString &file)
{
    // Loading goes into a local list, so a file that fails halfway leaves the view, the page and
    // m_opened untouched.
    DisplayList doc;
    QString error;
    if (!loadDocument(file, &doc, &error)) {
        msgbox(QStringLiteral("W無法開啟報表檔:") + file, QStringLiteral("WCannot open the report file:") + file);
        return false;
    }
    m_document = std::move(doc);
    m_opened = true;
    // The old page number belongs to the former list and could lie beyond the end of the new one.
    m_page = 0;
    return true;
}

bool PreviewSession::mail()
{
    // The current directory belongs to the whole process, so it is put back after the mail call,
    // whether that succeeded or not. Relative paths used later then still resolve as before.
    const QString folder = QDir::currentPath();
    const bool ok = kvmailOrWarn(QString(), QString(), QString(), QString());
    QDir::setCurrent(folder);
    return ok;
}

int printToReportPrinter(const DisplayList &list, int first, int last)
{
    QPrinter printer(QPrinter::HighResolution);
    // With no report printer chosen the name is left alone, and QPrinter keeps the system's
    // default printer.
    const QString current = currentReportPrinter();
    if (!current.isEmpty())
        printer.setPrinterName(current);
    QString error;
    const int done = printList(list, printer, first, last, {}, &error);
    if (done < 0)
        msgbox(QStringLiteral("W印表機無法列印:") + error, QStringLiteral("WThe printer cannot print:") + error);
    return done;
}

QString askPreviewPageScope(QWidget *parent)
{
    PageScopeDialog dlg(parent);
    dlg.setWindowTitle(englishMode() ? QStringLiteral("Print Pages Select window") : QStringLiteral("列印頁數選擇視窗"));
    // The result of exec() is not needed: the answer is read from the dialog itself, however it
    // was closed.
    dlg.exec();
    return dlg.lcPagescope();
}

// --- window -----------------------------------------------------------------

KvPreview::KvPreview(DisplayList report, const QString &reportName, bool convert, QWidget *parent)
    : QDialog(parent), m_session(std::move(report), reportName)
{
    setModal(true);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(caption());
    // These functions capture the window. That holds because the session is a member and does not
    // outlive it.
    m_session.setAskPageScope([this] { return askPreviewPageScope(this); });
    m_session.converter().setAskOptions(
        [this](CusOptions &o, const QString &hint) { askExportOptions(o, hint, this); });
    m_chooseFile = [this] {
        QFileDialog dlg(this, QStringLiteral("Select a report to open"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setOption(QFileDialog::DontUseNativeDialog);   // the texts below are ours
        dlg.setNameFilter(QStringLiteral("QRD (*.qrd *.QRD)"));
        dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Report:"));
        dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                : QString();
    };

    m_toolbar = new QToolBar(caption(), this);
    m_toolbar->setWindowTitle(caption());
    m_toolbar->setIconSize(QSize(24, 24));
    addButton(QStringLiteral("first"), tr2("第一頁", "First page"), {}, QStringLiteral("|<"), [this] { showPage(0); });
    addButton(QStringLiteral("prev"), tr2("上一頁", "Previous page"), {}, QStringLiteral("<"),
              [this] { showPage(m_session.page() - 1); });
    m_pageBox = new QSpinBox(this);
    m_pageBox->setMinimum(1);
    m_toolbar->addWidget(m_pageBox);
    m_pageLabel = new QLabel(this);
    m_toolbar->addWidget(m_pageLabel);
    addButton(QStringLiteral("next"), tr2("下一頁", "Next page"), {}, QStringLiteral(">"),
              [this] { showPage(m_session.page() + 1); });
    addButton(QStringLiteral("last"), tr2("最後頁", "Last page"), {}, QStringLiteral(">|"),
              [this] { showPage(m_session.pageCount() - 1); });
    m_toolbar->addSeparator();
    // The item data carries the zoom value: a positive number is a percentage, 0 and -1 are the
    // two fitting modes that refresh() tells apart. A new entry must keep to this coding.
    m_zoom = new QComboBox(this);
    m_zoom->addItem(tr2("整頁", "Whole page"), 0);
    m_zoom->addItem(tr2("頁寬", "Page width"), -1);
    for (int z : {50, 75, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z);
    // This must agree with the initial value of m_zoomPercent, since setting the index here does
    // not call setZoom().
    m_zoom->setCurrentIndex(m_zoom->findData(100));
    m_toolbar->addWidget(m_zoom);
    m_toolbar->addSeparator();
    m_findBox = new QLineEdit(this);
    m_findBox->setMaximumWidth(160);
    m_toolbar->addWidget(m_findBox);
    addButton(QStringLiteral("find"), QStringLiteral("Seek string data"), {}, tr2("尋找", "Find"),
              [this] { findClicked(); });
    m_toolbar->addSeparator();
    // printing only with the print right of the report's window
    const bool mayPrint = currentOutputRights().print;
    // The right is copied into the action when the window is built, so a later change does not
    // reach this button. The test inside the action also covers a click sent by code, which a
    // hidden button still accepts.
    QToolButton *print = addButton(QStringLiteral("print"), QStringLiteral("列印文件"), QStringLiteral("kvprint.bmp"),
                                   tr2("列印", "Print"), [this, mayPrint] {
                                       if (mayPrint)
                                           m_session.printReport();
                                   });
    // A widget in a QToolBar is shown and hidden through the action that addWidget() made for it;
    // hiding the button itself would not last. Hence the search for the action that belongs to
    // this button.
    if (!mayPrint)
        for (QAction *a : m_toolbar->actions())
            if (m_toolbar->widgetForAction(a) == print)
                a->setVisible(false);
    addButton(QStringLiteral("Command1"), QString(), QStringLiteral("open.bmp"), tr2("開啟", "Open"),
              [this] { openClicked(); });
    if (convert) {
        m_toolbar->addSeparator();
        // Builds a separate action for each target, with its own copy of the code. The converter
        // works on the report, even while an opened document is on view.
        auto conv = [this](const QString &code) { return [this, code] { m_session.converter().convert(code); }; };
        addButton(QStringLiteral("Command5"), QStringLiteral("轉EXCEL"), QStringLiteral("excel.bmp"), QStringLiteral("XLS"),
                  conv(target::XLS));
        addButton(QStringLiteral("Command2"), QStringLiteral("轉WORD"), QStringLiteral("word.bmp"), QStringLiteral("DOC"),
                  conv(target::DOC));
        addButton(QStringLiteral("Command3"), QStringLiteral("轉英文PDF"), QStringLiteral("pdf.bmp"), QStringLiteral("PDF"),
                  conv(target::PDF));
        addButton(QStringLiteral("Command4"), QStringLiteral("轉HTML"), QStringLiteral("html.bmp"), QStringLiteral("HTML"),
                  conv(target::HTML));
        addButton(QStringLiteral("Command6"), QStringLiteral("轉JPG"), QStringLiteral("tif.bmp"), QStringLiteral("JPG"),
                  conv(target::JPG));
        addButton(QStringLiteral("txtbtn"), QStringLiteral("轉文字檔TXT"), QStringLiteral("kvtxt2.bmp"), QStringLiteral("TXT"),
                  conv(target::TXT));
        addButton(QStringLiteral("qrdbtn"), QStringLiteral("轉可攜式報表檔QRD"), QStringLiteral("kvqrd.bmp"),
                  QStringLiteral("QRD"), conv(target::QRD));
    }
    m_toolbar->addSeparator();
    addButton(QStringLiteral("kvmailbtn"), QStringLiteral("E-MAIL電子郵件"), QStringLiteral("kvemail.ico"),
              QStringLiteral("E-MAIL"), [this] { m_session.mail(); });
    m_toolbar->addSeparator();
    addButton(QStringLiteral("quit"), QStringLiteral("結束"), {}, tr2("結束", "Quit"), [this] { accept(); });

    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_view->setBackgroundRole(QPalette::Dark);
    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignCenter);
    // The scroll area takes ownership of the label here. It does not resize its widget by default,
    // so refresh() has to set the label's size with each new image.
    m_scroll->setWidget(m_view);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    lay->addWidget(m_toolbar);
    lay->addWidget(m_scroll, 1);

    // The box counts from 1, the session from 0: entering 3 shows page 2. The comparison saves a
    // second drawing when the box already agrees with the session.
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int v) {
        if (v - 1 != m_session.page())
            showPage(v - 1);
    });
    // The activated signal comes from the user's choice alone, so the setCurrentIndex() call in
    // setZoom() does not lead back here.
    connect(m_zoom, &QComboBox::activated, this, [this](int i) { setZoom(m_zoom->itemData(i).toInt()); });
    connect(m_findBox, &QLineEdit::returnPressed, this, [this] { findClicked(); });

    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    setWindowState(windowState() | Qt::WindowMaximized);
    // Must come after the widgets are built, because refresh() uses the page box, the label, the
    // scroll area and the view without testing them.
    refresh();
}

KvPreview::~KvPreview() = default;

QToolButton *KvPreview::addButton(const QString &member, const QString &tooltip, const QString &picture,
                                  const QString &fallback, std::function<void()> action)
{
    auto *b = new QToolButton(this);
    b->setObjectName(member);
    // Pictures are looked up in the installation's jpg folder. An empty or absent one gives a
    // button with the fallback text, so the toolbar stays usable without the picture files.
    const QString path = picture.isEmpty() ? QString() : run().installation().path(QStringLiteral("jpg/") + picture);
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        b->setIcon(QIcon(path));
        b->setToolButtonStyle(Qt::ToolButtonIconOnly);
    } else {
        b->setText(fallback);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    if (!tooltip.isEmpty())
        b->setToolTip(tooltip);
    connect(b, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    m_toolbar->addWidget(b);
    m_buttons.insert(member, b);
    return b;
}

QToolButton *KvPreview::button(const QString &member) const
{
    // An unknown name gives a null pointer, as do the conversion buttons when the window was built
    // without them.
    return m_buttons.value(member);
}

void KvPreview::setZoom(int percent)
{
    m_zoomPercent = percent;
    // A percentage without an entry, such as 110, is still drawn; the box then keeps the entry it
    // had.
    const int i = m_zoom->findData(percent);
    if (i >= 0)
        m_zoom->setCurrentIndex(i);
    refresh();
}

void KvPreview::showPage(int page)
{
    m_session.goTo(page);
    refresh();
}

void KvPreview::refresh()
{
    const DisplayList &list = m_session.shown();
    const int n = list.pageCount();
    // Signals are held back because setMaximum() may change the value. If the box stands at 8 and
    // a document of 3 pages is opened, it drops to 3, and its handler would show page 2 although
    // the session has just gone to page 0.
    m_pageBox->blockSignals(true);
    // An empty list still gets a maximum of 1; a maximum of 0 would pull the box's minimum down
    // with it.
    m_pageBox->setMaximum(qMax(1, n));
    m_pageBox->setValue(m_session.page() + 1);
    m_pageBox->blockSignals(false);
    m_pageLabel->setText(QStringLiteral(" / %1 ").arg(n));
    if (n == 0) {
        m_view->setPixmap(QPixmap());
        m_view->resize(m_scroll->viewport()->size());
        return;
    }
    // Screen dots for the zoom; the fitting zooms follow the visible area.
    const double screenDpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
    // The 16 pixels leave a margin around a fitted page.
    const QSize area = m_scroll->viewport()->size() - QSize(16, 16);
    const double wMm = list.page.pageWidth(), hMm = list.page.pageHeight();
    double dpi = screenDpi * m_zoomPercent / 100.0;
    // Pixels per millimetre times 25.4 gives dots per inch, and the smaller ratio makes both sides
    // fit. For a page of 210 by 297 mm in an area of 1000 by 800, 800 / 297 is the smaller, which
    // gives about 68 dpi.
    if (m_zoomPercent == 0 && wMm > 0 && hMm > 0)
        dpi = qMin(area.width() / wMm, area.height() / hMm) * 25.4;
    else if (m_zoomPercent < 0 && wMm > 0)
        dpi = area.width() / wMm * 25.4;
    // The lower limit also catches zero or negative results, as from a very small window or a
    // fitting zoom on a page without a size. The upper one bounds the size of the image.
    dpi = qBound(10.0, dpi, 600.0);
    const qreal ratio = devicePixelRatioF();
    // On a dense screen the image is drawn with more pixels and then marked with the ratio, so it
    // looks sharper at the same size. At 96 dpi and ratio 2 it is drawn at 192 dpi, and the label
    // gets half the image's pixel size.
    QImage img = renderPageImage(list, m_session.page(), dpi * ratio);
    img.setDevicePixelRatio(ratio);
    m_view->setPixmap(QPixmap::fromImage(img));
    m_view->resize(img.size() / ratio);
}

void KvPreview::openClicked()
{
    // An empty name means that the choice was cancelled, and the view stays as it is.
    const QString file = m_chooseFile ? m_chooseFile() : QString();
    if (file.isEmpty())
        return;
    if (m_session.openDocument(file))
        refresh();
}

void KvPreview::findClicked()
{
    // The search begins behind the page on view, so pressing the button again goes on to the next
    // page with the text.
    if (m_session.find(m_findBox->text()))
        refresh();
}

void KvPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        showPage(m_session.page() + 1);
        return;
    case Qt::Key_PageUp:
        showPage(m_session.page() - 1);
        return;
    case Qt::Key_Home:
        // Without Ctrl, Home and End leave the switch and go to the base class.
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(0);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            showPage(m_session.pageCount() - 1);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter belongs to the find box; it does not close the window.
        return;
    default:
        break;
    }
    // The base class must get the remaining keys: QDialog closes the window on Escape.
    QDialog::keyPressEvent(event);
}

void KvPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Both fitting modes are 0 or less and depend on the visible area; a fixed percentage gives
    // the same image at any window size.
    if (m_zoomPercent <= 0)
        refresh();
}

void kvpreview(const DisplayList &report, const QString &reportName, bool convert, QWidget *parent)
{
    // The window takes its own copy of the report, so the caller's list is not touched. Without a
    // parent the active window is used, which keeps the modal window in front of it.
    KvPreview w(report, reportName, convert, parent ? parent : QApplication::activeWindow());
    w.exec();
}

} // namespace qevra::output
