#pragma once
// Interrupts a script engine that runs past its time limit or makes the
// process grow past its memory limit.
#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class QJSEngine;

namespace qevra::script {

class Watchdog {
public:
    enum class Reason { None, Time, Memory };

    // `memory`: the process's resident bytes (process::residentBytes by default).
    explicit Watchdog(QJSEngine *engine, std::function<qint64()> memory = {});
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Interrupts the engine once `ms` milliseconds have passed, or once the
    // process holds `memoryBytes` more than now (0: no memory limit), unless
    // disarmed first.
    void arm(int ms, qint64 memoryBytes = 0);
    // Stops the clock; returns the milliseconds that were left, -1 when it was
    // not running (or had fired).
    int disarm();
    // A pause for the caller's own work (a routine, a message box): the clock
    // and the memory count stop until resume(), which goes on with what was left.
    void pause();
    void resume();
    bool fired() const;
    Reason reason() const;

private:
    void loop();
    bool overMemory() const;

    QJSEngine *m_engine;
    std::function<qint64()> m_memory;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::chrono::steady_clock::time_point m_deadline;
    qint64 m_memoryLimit = 0, m_baseline = 0, m_grown = 0;
    int m_pausedLeft = -1;
    bool m_armed = false;
    bool m_fired = false;
    bool m_stop = false;
    Reason m_reason = Reason::None;
    std::thread m_thread;
};

} // namespace qevra::script
