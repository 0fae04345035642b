/*
 * Builds a row of five buttons and turns clicks on the first four into record moves. Each click
 * passes through a virtual handler to go, which runs one Navigator step on the window's record set
 * and uses the number returned to enable buttons and redraw the form. Until setRecords supplies a
 * record set, those four clicks do nothing.
 */
#include "ui/fpointer.h"

#include "database/session.h"
#include "runtime/flags.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include "ui/controls.h"

#include <QHBoxLayout>

namespace qevra::ui {

FPointer::FPointer(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fpointer1"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    auto make = [&](const char *name, const QString &zh, const QString &en, QChar key, const QString &tipZh,
                    const QString &tipEn, const char *picture) {
        return addBarButton(this, name, tx(zh, en) + u'&' + key, tx(tipZh, tipEn), QLatin1String(picture));
    };
    topbtn = make("topbtn", QStringLiteral("首筆"), QStringLiteral(" Top"), u'I', QStringLiteral("最前一筆"),
                  QStringLiteral("Top data"), "kvtop.bmp");
    backbtn = make("backbtn", QStringLiteral("上筆"), QStringLiteral("Back"), u'J', QStringLiteral("上筆"),
                   QStringLiteral("Back data"), "kvback.bmp");
    nextbtn = make("nextbtn", QStringLiteral("下筆"), QStringLiteral("Next"), u'K', QStringLiteral("下筆"),
                   QStringLiteral("Next data"), "kvnext.bmp");
    endbtn = make("endbtn", QStringLiteral("尾筆"), QStringLiteral(" End"), u'L', QStringLiteral("最後一筆"),
                  QStringLiteral(" End data"), "kvend.bmp");
    browbtn = make("browbtn", QStringLiteral("瀏灠"), QStringLiteral("Brow"), u'M', QStringLiteral("瀏灠"),
                   QStringLiteral("Brower data"), "kvbrowse.bmp");
    if (getmark(29, 1) == u"!")
        browbtn->hide();
    // The lambdas make virtual calls, so a subclass's override runs without reconnecting.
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
    // Mode 1 disables topbtn and backbtn, mode 2 nextbtn and endbtn; browbtn is left alone.
    topbtn->setEnabled(mode != 1);
    backbtn->setEnabled(mode != 1);
    nextbtn->setEnabled(mode != 2);
    endbtn->setEnabled(mode != 2);
}

void FPointer::go(int (Navigator::*step)())
{
    if (!m_records)
        return;
    Navigator nav(*m_records);
    // The Navigator lives for one click, so the key queries are set anew each time, before the
    // step runs.
    if (keyQueries)
        nav.setKeyQueries(*keyQueries);
    const int state = (nav.*step)();
    StdForms *f = StdForms::of(this);
    // Copied before the zero test, so a step returning 0 can still update the form's key.
    if (f && keyQueries && !nav.pdispkey().isEmpty())
        f->pdispkey = nav.pdispkey();
    if (state == 0)
        return;
    onoffbtn(state);
    // Selected before the refresh, so the redraw starts from the main alias.
    m_records->session().select(m_records->mainAlias());
    if (f)
        f->refresh();
}

void FPointer::topClick() { go(&Navigator::first); }
void FPointer::backClick() { go(&Navigator::previous); }
void FPointer::nextClick() { go(&Navigator::next); }
void FPointer::endClick() { go(&Navigator::last); }

} // namespace qevra::ui
