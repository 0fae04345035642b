#pragma once
// F4 stops a long report: within one render (between pages) and between the
// runs of a window that prints one report per employee or department.
//   StopKey::Batch batch;                 // a window printing many reports
//   for (...) { if (StopKey::check()) break; run(); }
// A single report needs nothing: the driver arms the key when no batch runs.
#include <QObject>

namespace qevra::output {

class StopKey : public QObject {
    Q_OBJECT
public:
    // Starts watching F4 (clears an earlier request).
    static void arm();
    // Delivers pending input, then tells whether F4 was pressed since arm().
    static bool check();
    // Marks a stop as requested (the F4 handler, tests).
    static void request();
    static void disarm();
    // Arms unless a batch runs (the driver's call at the start of a report).
    static void armForReport();

    // The outermost batch under way, a number no earlier batch had; 0 when
    // none runs. What a batch finds once (its layouts) holds while it runs.
    static quint64 batchRun();

    // Arms the key for a window's series of reports; F4 then stops the render
    // under way and stays requested until the batch ends.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // While a hold lives, check() answers false (a render goes on to its
    // end); a request made meanwhile is answered once the hold ends.
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
    };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static StopKey *instance();
    bool m_requested = false;
    bool m_installed = false;
    int m_batches = 0;
    int m_holds = 0;
    quint64 m_run = 0;
};

} // namespace qevra::output
