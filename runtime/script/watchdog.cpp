#include "runtime/script/watchdog.h"

#include <QJSEngine>

namespace qevra::script {

Watchdog::Watchdog(QJSEngine *engine) : m_engine(engine), m_thread([this] { loop(); }) {}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void Watchdog::arm(int ms)
{
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
        m_armed = true;
        m_fired = false;
    }
    m_cv.notify_all();
}

int Watchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    const bool wasArmed = m_armed;
    m_armed = false;
    if (!wasArmed)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now());
    return int(std::max<long long>(left.count(), 0));
}

bool Watchdog::fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

void Watchdog::loop()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        if (!m_armed) {
            m_cv.wait(lock, [this] { return m_stop || m_armed; });
            continue;
        }
        const auto deadline = m_deadline;
        if (m_cv.wait_until(lock, deadline, [this, deadline] {
                return m_stop || !m_armed || m_deadline != deadline;
            }))
            continue;
        m_armed = false;
        m_fired = true;
        m_engine->setInterrupted(true);
    }
}

} // namespace qevra::script
