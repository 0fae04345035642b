#pragma once
// The preview-and-convert window kvpreview: a rendered report shown page by
// page with zoom and find, printed with a page range, converted into seven
// kinds of files, a saved document of ours opened in its place, a new mail.
#include "output/export.h"
#include "output/renderer.h"

#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace qevra::output {

// What the window does, without the window.
class PreviewSession {
public:
    PreviewSession(DisplayList report, QString reportName);
    PreviewSession(const PreviewSession &) = delete;   // the converter points into it
    PreviewSession &operator=(const PreviewSession &) = delete;

    const QString &preportname() const { return m_name; }
    // The report, or the document opened in its place.
    const DisplayList &shown() const { return m_opened ? m_document : m_report; }
    // Printing and the conversions always work on the report.
    const DisplayList &report() const { return m_report; }
    bool showsDocument() const { return m_opened; }

    int page() const { return m_page; }          // 0-based
    int pageCount() const { return shown().pageCount(); }
    void goTo(int page);                         // clamped

    // The first page from the one after the current (wrapping round) whose
    // texts hold `text`, without regard to case; -1 when none does.
    int findPage(const QString &text) const;
    // Goes to that page; false (after a message) when the text is nowhere.
    bool find(const QString &text);

    // The print button: asks the page range ("NOPRT", "ALL", a range or
    // empty) and prints. Returns the pages printed, -1 when nothing was.
    using AskPageScope = std::function<QString()>;
    using Print = std::function<int(const DisplayList &, int first, int last)>;
    void setAskPageScope(AskPageScope ask) { m_askScope = std::move(ask); }
    void setPrint(Print print) { m_print = std::move(print); }
    int printReport();

    // The open button: shows the file in place of the report; false (after a
    // message) when it is not a document of ours.
    bool openDocument(const QString &file);

    // The mail button: a new empty mail; false after the mail-service message.
    bool mail();

    ReportConverter &converter() { return m_converter; }

private:
    DisplayList m_report;
    DisplayList m_document;
    bool m_opened = false;
    QString m_name;
    int m_page = 0;
    AskPageScope m_askScope;
    Print m_print;
    ReportConverter m_converter;
};

// Prints pages first..last (0: all) to the current report printer; pages or -1.
int printToReportPrinter(const DisplayList &list, int first, int last);
// The page-range window of the preview's print button; returns lcPagescope.
QString askPreviewPageScope(QWidget *parent);

class KvPreview : public QDialog {
    Q_OBJECT
public:
    // `convert`: the conversion buttons are there (the convert right allows them).
    KvPreview(DisplayList report, const QString &reportName, bool convert = true, QWidget *parent = nullptr);
    ~KvPreview() override;

    PreviewSession &session() { return m_session; }
    QToolBar *tbrpreviewer() const { return m_toolbar; }
    QToolButton *button(const QString &member) const;   // "print", "Command1".."Command6", "txtbtn", "qrdbtn", "kvmailbtn", "find", "quit"
    QLineEdit *findBox() const { return m_findBox; }
    QComboBox *zoomBox() const { return m_zoom; }
    QLabel *pageLabel() const { return m_pageLabel; }
    QLabel *pageView() const { return m_view; }

    // Zoom in percent; 0 fits the whole page, -1 the page width.
    void setZoom(int percent);
    int zoom() const { return m_zoomPercent; }
    void showPage(int page);

    // The file chosen by the open button; replaced in tests.
    using ChooseFile = std::function<QString()>;
    void setChooseFile(ChooseFile choose) { m_chooseFile = std::move(choose); }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    PreviewSession m_session;
    QToolBar *m_toolbar = nullptr;
    QHash<QString, QToolButton *> m_buttons;
    QLineEdit *m_findBox = nullptr;
    QComboBox *m_zoom = nullptr;
    QLabel *m_pageLabel = nullptr;
    QSpinBox *m_pageBox = nullptr;
    QScrollArea *m_scroll = nullptr;
    QLabel *m_view = nullptr;
    int m_zoomPercent = 100;
    ChooseFile m_chooseFile;

    QToolButton *addButton(const QString &member, const QString &tooltip, const QString &picture,
                           const QString &fallback, std::function<void()> action);
    void refresh();
    void openClicked();
    void findClicked();
};

// The window as the report driver opens it in convert mode: modal and
// maximised; returns when it is closed.
void kvpreview(const DisplayList &report, const QString &reportName, bool convert = true,
               QWidget *parent = nullptr);

} // namespace qevra::output
