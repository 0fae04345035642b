/*
 * Hands a checked address to the desktop's browser and shows, beside it, the values a person
 * copies into the page by hand. openWebPage() reports its outcome as a message text, empty on
 * success. CopyPanel keeps the pages from setPages() and builds its widgets from them; single
 * copies read the value box, while the full copy is put together from the kept pages.
 */
#include "insurance/webfiling.h"

#include "runtime/mail.h"
#include "ui/controls.h"

#include <QApplication>
#include <QClipboard>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace qevra::insurance {

QString openWebPage(const QString &address)
{
    const QString a = address.trimmed();
    switch (checkWebAddress(a)) {
    case WebAddress::Blank: return u"S 網址未設定"_s;
    case WebAddress::NotWeb: return notWebMessage(a);
    case WebAddress::Good: break;
    }
    // The same trimmed text is checked and opened. StrictMode makes a malformed address an invalid
    // URL instead of having Qt repair it into a different one.
    if (!desktopLauncher()->openUrl(QUrl(a, QUrl::StrictMode)))
        return u"S 無法開啟網頁瀏覽器: "_s + a;
    return {};
}

namespace {
QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *l = new ui::SLabel(parent);
    l->setTextFormat(Qt::PlainText);   // the values are the settlement's, never markup
    l->setText(text);
    return l;
}
} // namespace

CopyPanel::CopyPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"copypanel"_s);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(plainLabel(u"網頁填寫資料(已開啟網頁,請複製後貼上):"_s, this), 1);
    copyAll = new QPushButton(u"全部複製"_s, this);
    copyAll->setObjectName(u"copyall"_s);
    head->addWidget(copyAll);
    lay->addLayout(head);
    m_body = new QVBoxLayout;
    lay->addLayout(m_body);
    connect(copyAll, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(allText()); });
}

void CopyPanel::setPages(const QList<FillPage> &pages)
{
    m_pages = pages;
    // The lists hold plain pointers to children of m_content, so they are emptied before it is
    // deleted. On the first call m_content is null and the delete does nothing.
    boxes.clear();
    copyButtons.clear();
    delete m_content;
    m_content = new QWidget(this);
    auto *cols = new QHBoxLayout(m_content);
    cols->setContentsMargins(0, 0, 0, 0);
    for (const FillPage &p : pages) {
        auto *group = new QGroupBox(p.title, m_content);
        auto *grid = new QGridLayout(group);
        QLabel *address = plainLabel(p.address, group);
        address->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(address, 0, 0, 1, 3);
        // Row 0 is taken by the address, which spans all three columns.
        int row = 1;
        for (const FillValue &v : p.values) {
            grid->addWidget(plainLabel(v.caption, group), row, 0);
            auto *box = new QLineEdit(group);
            box->setReadOnly(true);
            box->setText(v.value);
            box->setToolTip(v.element);
            grid->addWidget(box, row, 1);
            auto *copy = new QPushButton(u"複製"_s, group);
            // In a dialog an auto-default button could be pressed by the Enter key and replace the
            // clipboard unasked.
            copy->setAutoDefault(false);
            connect(copy, &QPushButton::clicked, box, [box] { QApplication::clipboard()->setText(box->text()); });
            grid->addWidget(copy, row, 2);
            boxes << box;
            copyButtons << copy;
            ++row;
        }
        grid->setColumnStretch(1, 1);
        cols->addWidget(group, 1);
    }
    m_body->addWidget(m_content);
}

// Without pages the result is an empty string.
QString CopyPanel::allText() const
{
    QStringList pages;
    for (const FillPage &p : m_pages) {
        QStringList lines{p.title, p.address};
        for (const FillValue &v : p.values)
            lines << v.caption + u'\t' + v.value;
        pages << lines.join(u'\n');
    }
    return pages.join(u"\n\n"_s);
}

} // namespace qevra::insurance
