/*
 * Runs one background thread that sleeps until an armed limit is near, then interrupts the engine.
 * The calling side arms, pauses, resumes and disarms by changing fields under m_mutex, and arm()
 * and resume() wake the thread through m_cv. Firing clears m_armed, so each arming interrupts at
 * most once, and fired() and reason() keep the outcome until the next arm().
 */
#include "runtime/script/watchdog.h"

#include "runtime/process.h"

#include <QJSEngine>

namespace qevra::script {

namespace {
// How often the memory is looked at while a limit is set.
constexpr std::chrono::milliseconds kMemoryTick{5};
} // namespace

// The thread starts in the last initializer; m_thread is declared last in the class so that loop()
// finds the other fields already built.
Watchdog::Watchdog(QJSEngine *engine, std::function<qint64()> memory)
    : m_engine(engine), m_memory(memory ? std::move(memory) : std::function<qint64()>(&process::residentBytes)),
      m_thread([this] { loop(); })
{
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

void Watchdog::arm(int ms, qint64 memoryBytes)
{
    // Read before taking the lock. The memory callback runs on both the caller's thread and the
    // watchdog's, so it must bear concurrent calls.
    const qint64 now = memoryBytes > 0 ? m_memory() : 0;
    {
        std::lock_guard lock(m_mutex);
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(ms, 0));
        // A negative reading means the memory is unknown, which turns the memory limit off for
        // this run and leaves the time limit.
        m_memoryLimit = now >= 0 ? memoryBytes : 0;
        m_baseline = now;
        m_grown = 0;
        m_pausedLeft = -1;
        m_armed = true;
        m_fired = false;
        m_reason = Reason::None;
    }
    m_cv.notify_all();
}

int Watchdog::disarm()
{
    std::lock_guard lock(m_mutex);
    const bool wasArmed = m_armed;
    m_armed = false;
    m_pausedLeft = -1;
    if (!wasArmed)
        return -1;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now());
    return int(std::max<long long>(left.count(), 0));
}

void Watchdog::pause()
{
    const qint64 now = m_memory();
    std::lock_guard lock(m_mutex);
    if (!m_armed)
        return;
    m_armed = false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        m_deadline - std::chrono::steady_clock::now());
    m_pausedLeft = int(std::max<long long>(left.count(), 0));
    // With a baseline of 100 MB and 130 MB now, 30 MB are kept as grown. If resume() then reads
    // 180 MB, the baseline becomes 150 MB and the 50 MB in between are not counted.
    if (m_memoryLimit > 0 && now >= 0)
        m_grown = now - m_baseline;
}

void Watchdog::resume()
{
    const qint64 now = m_memory();
    {
        std::lock_guard lock(m_mutex);
        // Without a pause of an armed clock there is nothing to go on with; disarm() also clears
        // the pause.
        if (m_pausedLeft < 0)
            return;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_pausedLeft);
        m_pausedLeft = -1;
        // what the caller's work added is not the script's
        if (m_memoryLimit > 0 && now >= 0)
            m_baseline = now - m_grown;
        m_armed = true;
    }
    m_cv.notify_all();
}

bool Watchdog::fired() const
{
    std::lock_guard lock(m_mutex);
    return m_fired;
}

Watchdog::Reason Watchdog::reason() const
{
    std::lock_guard lock(m_mutex);
    return m_reason;
}

// Called by loop() with m_mutex held, so the memory callback must not call back into this object.
bool Watchdog::overMemory() const
{
    if (m_memoryLimit <= 0)
        return false;
    const qint64 now = m_memory();
    return now >= 0 && now - m_baseline > m_memoryLimit;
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
        const auto wake = m_memoryLimit > 0 ? std::min(deadline, std::chrono::steady_clock::now() + kMemoryTick)
                                            : deadline;
        // True means the state changed during the sleep, so everything is read afresh. Comparing
        // deadlines also catches a disarm and new arm that both happened before this thread woke.
        if (m_cv.wait_until(lock, wake, [this, deadline] {
                return m_stop || !m_armed || m_deadline != deadline;
            }))
            continue;
        Reason why = Reason::None;
        if (std::chrono::steady_clock::now() >= deadline)
            why = Reason::Time;
        else if (overMemory())
            why = Reason::Memory;
        // Just a memory tick with both limits kept.
        if (why == Reason::None)
            continue;
        m_armed = false;
        m_fired = true;
        m_reason = why;
        // Still under the lock, so once disarm() has returned, no late interrupt from that run can
        // follow.
        m_engine->setInterrupted(true);
    }
}

} // namespace qevra::script
