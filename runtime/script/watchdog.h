#pragma once
// Interrupts a script engine that runs past its time limit.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

class QJSEngine;

namespace qevra::script {

class Watchdog {
public:
    explicit Watchdog(QJSEngine *engine);
    ~Watchdog();
    Watchdog(const Watchdog &) = delete;
    Watchdog &operator=(const Watchdog &) = delete;

    // Interrupts the engine once `ms` milliseconds have passed, unless disarmed first.
    void arm(int ms);
    // Stops the clock; returns the milliseconds that were left, -1 when it was
    // not running (or had fired).
    int disarm();
    bool fired() const;

private:
    void loop();

    QJSEngine *m_engine;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_fired = false;
    bool m_stop = false;
    std::thread m_thread;
};

} // namespace qevra::script
