/*
 * Asks the user which pages to print and turns the answer into numbers, in two separate ways.
 * askPageScope runs a modal dialog around the GetPPage panel and hands back a text ("ALL", a range
 * or "NOPRT"); parsePageScope splits such a text with the help of leadingNumber. getpageno builds
 * a plain window with two number boxes and passes their values through repairPageRange. The answer
 * texts tie together the panel, the dialog's slot and parsePageScope, so a change to one of them
 * must be made in all three.
 */
#include "output/pagerange.h"

#include "output/fonts.h"
#include "runtime/msgbox.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace qevra::output {

// QChar::isDigit also accepts the digits of other scripts, so the test below 128 keeps to ASCII.
// At most nine digits are converted, which always fits an int: "12345678901" gives 123456789.
int leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
        ++i;
    return i == 0 ? 0 : t.left(qMin<qsizetype>(i, 9)).toInt();
}

PageScope parsePageScope(const QString &answer)
{
    PageScope s;
    if (answer.trimmed() == u"NOPRT") {
        s.print = false;
        return s;
    }
    // A text without a dash, "ALL" among them, leaves first and last at 0. Otherwise the first
    // dash splits: "-   20" gives 0 and 20, "1-20-30" gives 1 and 20.
    const qsizetype dash = answer.indexOf(u'-');
    if (dash < 0)
        return s;
    s.first = leadingNumber(answer.left(dash));
    s.last = leadingNumber(answer.mid(dash + 1));
    return s;
}

GetPPage::GetPPage(QWidget *parent) : QWidget(parent)
{
    setFixedSize(240, 180);
    m_all = new QRadioButton(QStringLiteral("全部"), this);
    m_all->setObjectName(QStringLiteral("Optiongroup1_Option1"));
    m_pages = new QRadioButton(QStringLiteral("頁數"), this);
    m_pages->setObjectName(QStringLiteral("Optiongroup1_Option2"));
    auto *group = new QButtonGroup(this);
    group->addButton(m_all, 1);
    group->addButton(m_pages, 2);
    m_all->setChecked(true);
    m_label = new QLabel(QStringLiteral("請輸入頁數範圍   [例: 1-20]"), this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setWordWrap(true);
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("Text1"));
    // Up to five digits on each side of a fixed dash, with a space shown in every unfilled
    // position; the eleven blanks set next leave both sides empty.
    m_text->setInputMask(QStringLiteral("00000-00000; "));
    m_text->setText(QString(11, u' '));
    m_text->setEnabled(false);
    m_ok = new QPushButton(QStringLiteral("確定列印(&G)"), this);
    m_ok->setObjectName(QStringLiteral("Command1"));
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel = new QPushButton(QStringLiteral("取消列印(&C)"), this);
    m_cancel->setObjectName(QStringLiteral("Command2"));

    auto *lay = new QVBoxLayout(this);
    auto *opts = new QHBoxLayout;
    opts->addWidget(m_all);
    opts->addWidget(m_pages);
    lay->addLayout(opts);
    lay->addWidget(m_label);
    lay->addWidget(m_text);
    auto *btns = new QHBoxLayout;
    btns->addWidget(m_ok);
    btns->addWidget(m_cancel);
    lay->addLayout(btns);

    // Each switch to the range option writes the preset again, so a range typed earlier is
    // replaced.
    connect(m_pages, &QRadioButton::toggled, this, [this](bool on) {
        m_text->setEnabled(on);
        if (on)
            m_text->setText(QStringLiteral("    1-100"));
    });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // displayText keeps the blanks inside the mask, as in "1-   20"; leadingNumber skips them
        // later.
        finish(m_all->isChecked() ? QStringLiteral("ALL") : m_text->displayText().trimmed());
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] { finish(QStringLiteral("NOPRT")); });
}

void GetPPage::finish(const QString &answer)
{
    // Stored before the signal goes out: the dialog closes in the slot, and askPageScope reads the
    // stored answer after that.
    m_answer = answer;
    emit answered(answer);
}

PageScopeDialog::PageScopeDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(englishMode() ? QStringLiteral("Print pages to select") : QStringLiteral("列印頁數選擇視窗"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint
                   & ~Qt::WindowContextHelpButtonHint);
    m_panel = new GetPPage(this);
    auto *lay = new QVBoxLayout(this);
    // The panel has the same fixed size as the window, so a margin would leave it too little room.
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_panel);
    setFixedSize(240, 180);
    connect(m_panel, &GetPPage::answered, this, [this](const QString &a) {
        if (a == u"NOPRT")
            reject();
        else
            accept();
    });
}

void PageScopeDialog::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Esc would close the window without an answer; the click goes
        // through finish and leaves "NOPRT".
        m_panel->command2()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString askPageScope(QWidget *parent)
{
    PageScopeDialog dlg(parent);
    dlg.exec();
    return dlg.lcPagescope();
}

bool repairPageRange(int *first, int *last)
{
    if (*last >= *first)
        return false;
    // Both texts are built before the swap, so the smaller number comes first: 20 to 5 is reported
    // as from 5 to 20.
    const QString a = QStringLiteral("%1").arg(*last, 5);
    const QString b = QStringLiteral("%1").arg(*first, 5);
    msgbox(QStringLiteral("S頁數起迄輸入錯誤,電腦自動調整為從") + a + QStringLiteral(" 至 ") + b,
           QStringLiteral("Spage number input error,computer automatically replace from") + a + QStringLiteral(" to ") + b);
    std::swap(*first, *last);
    return true;
}

bool getpageno(int totalPages, int *first, int *last, QWidget *parent)
{
    QDialog dlg(parent);
    const bool en = englishMode();
    dlg.setWindowTitle(en ? QStringLiteral("Print pages to select") : QStringLiteral("列印頁數選擇視窗"));
    FontSpec font;
    font.family = QStringLiteral("新細明體");
    font.size = 12;
    dlg.setFont(toQFont(font));
    auto *from = new QSpinBox(&dlg);
    auto *to = new QSpinBox(&dlg);
    // The ranges come before the values: a new QSpinBox stops at 99 and would cut the preset 100.
    // A total above 9999 is shown as 9999.
    from->setRange(0, 9999);
    to->setRange(0, 9999);
    from->setValue(1);
    to->setValue(totalPages >= 0 ? totalPages : 100);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel((en ? QStringLiteral("Total pages:") : QStringLiteral("總頁數:"))
                                  + (totalPages >= 0 ? QString::number(totalPages) : QString()), &dlg));
    row->addWidget(new QLabel(en ? QStringLiteral("Print page:From") : QStringLiteral("列印頁數:從"), &dlg));
    row->addWidget(from);
    row->addWidget(new QLabel(en ? QStringLiteral(" to") : QStringLiteral(" 至"), &dlg));
    row->addWidget(to);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
    QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    auto *lay = new QVBoxLayout(&dlg);
    lay->addLayout(row);
    lay->addWidget(box);
    dlg.exec();
    *first = from->value();
    *last = to->value();
    repairPageRange(first, last);
    return true;
}

} // namespace qevra::output
