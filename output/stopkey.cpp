/*
 * Watches the whole application for F4 through one event filter and keeps the request as a flag
 * that long loops poll with check(). Batches and holds are counted so that they can nest.
 */
#include "output/stopkey.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace qevra::output {

StopKey *StopKey::instance()
{
    static StopKey *k = new StopKey;
    return k;
}

void StopKey::arm()
{
    StopKey *k = instance();
    k->m_requested = false;
    // Without an application object only the flag is cleared; a later arm() installs the filter.
    if (!k->m_installed && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(k);
        k->m_installed = true;
    }
}

void StopKey::disarm()
{
    StopKey *k = instance();
    if (k->m_installed && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(k);
    k->m_installed = false;
    k->m_requested = false;
}

bool StopKey::check()
{
    // The loop that polls is blocking the event loop, so a key press reaches the filter only if
    // events are delivered here, for at most 5 ms.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return instance()->m_requested && instance()->m_holds == 0;
}

void StopKey::armForReport()
{
    // Arming inside a batch would clear the request that is meant to stop its remaining reports.
    if (instance()->m_batches == 0)
        arm();
}

quint64 StopKey::batchRun() { return instance()->m_batches ? instance()->m_run : 0; }

StopKey::Batch::Batch()
{
    arm();
    // Only the outermost batch takes a new number; nested ones share it.
    if (instance()->m_batches++ == 0)
        ++instance()->m_run;
}

StopKey::Batch::~Batch()
{
    if (--instance()->m_batches == 0)
        instance()->m_requested = false;
}

StopKey::Hold::Hold() { ++instance()->m_holds; }

StopKey::Hold::~Hold() { --instance()->m_holds; }

void StopKey::request() { instance()->m_requested = true; }

bool StopKey::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F4) {
        m_requested = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qevra::output
