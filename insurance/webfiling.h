#pragma once
// Web filing without a browser of our own: an address goes to the desktop's
// browser (runtime/mail.h's DesktopLauncher, replaced in tests), and the
// values the authority's page takes are shown on a copy panel, each in a
// read-only box with a copy button, with a button copying them all. Nothing
// is submitted.
#include "insurance/paymentslips.h"

#include <QWidget>

class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace qevra::insurance {

// Opens a web page in the desktop's browser; empty on success, else the
// message: "S 網址未設定" (blank), an address not http(s), or a browser
// that did not start.
QString openWebPage(const QString &address);

class CopyPanel : public QWidget {
    Q_OBJECT
public:
    explicit CopyPanel(QWidget *parent = nullptr);
    // Replaces the pages shown.
    void setPages(const QList<FillPage> &pages);
    const QList<FillPage> &pages() const { return m_pages; }
    // What "全部複製" puts on the clipboard: per page its title, its address,
    // then a caption, a tab and the value a line; pages apart by a blank line.
    QString allText() const;
    // The value boxes and their copy buttons, in page order (tests).
    QList<QLineEdit *> boxes;
    QList<QPushButton *> copyButtons;
    QPushButton *copyAll;

private:
    QList<FillPage> m_pages;
    QVBoxLayout *m_body;
    QWidget *m_content = nullptr;
};

} // namespace qevra::insurance
