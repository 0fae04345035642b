#include "ui/fpointer.h"

#include "database/session.h"
#include "runtime/flags.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include <QHBoxLayout>

namespace qevra::ui {

FPointer::FPointer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fpointer1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    auto make = [&](const char *name, const QString &zh, const QString &en, QChar key, const QString &tipZh,
                    const QString &tipEn) {
        auto *b = new QPushButton(tx(zh, en) + u'&' + key, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tx(tipZh, tipEn));
        lay->addWidget(b);
        return b;
    };
    topbtn = make("topbtn", QStringLiteral("首筆"), QStringLiteral(" Top"), u'I', QStringLiteral("最前一筆"),
                  QStringLiteral("Top data"));
    backbtn = make("backbtn", QStringLiteral("上筆"), QStringLiteral("Back"), u'J', QStringLiteral("上筆"),
                   QStringLiteral("Back data"));
    nextbtn = make("nextbtn", QStringLiteral("下筆"), QStringLiteral("Next"), u'K', QStringLiteral("下筆"),
                   QStringLiteral("Next data"));
    endbtn = make("endbtn", QStringLiteral("尾筆"), QStringLiteral(" End"), u'L', QStringLiteral("最後一筆"),
                  QStringLiteral(" End data"));
    browbtn = make("browbtn", QStringLiteral("瀏灠"), QStringLiteral("Brow"), u'M', QStringLiteral("瀏灠"),
                   QStringLiteral("Brower data"));
    if (getmark(29, 1) == u"!")
        browbtn->hide();
    connect(topbtn, &QPushButton::clicked, this, [this] { topClick(); });
    connect(backbtn, &QPushButton::clicked, this, [this] { backClick(); });
    connect(nextbtn, &QPushButton::clicked, this, [this] { nextClick(); });
    connect(endbtn, &QPushButton::clicked, this, [this] { endClick(); });
    connect(browbtn, &QPushButton::clicked, this, [this] { browClick(); });
}

void FPointer::onoffbtn(int mode)
{
    if (mode < 1 || mode > 3)
        return;
    topbtn->setEnabled(mode != 1);
    backbtn->setEnabled(mode != 1);
    nextbtn->setEnabled(mode != 2);
    endbtn->setEnabled(mode != 2);
}

void FPointer::moved(int state)
{
    if (state == 0)
        return;
    onoffbtn(state);
    if (m_records)
        m_records->session().select(m_records->mainAlias());
    if (StdForms *f = StdForms::of(this))
        f->refresh();
}

void FPointer::topClick()
{
    if (m_records)
        moved(Navigator(*m_records).first());
}

void FPointer::backClick()
{
    if (m_records)
        moved(Navigator(*m_records).previous());
}

void FPointer::nextClick()
{
    if (m_records)
        moved(Navigator(*m_records).next());
}

void FPointer::endClick()
{
    if (m_records)
        moved(Navigator(*m_records).last());
}

} // namespace qevra::ui
