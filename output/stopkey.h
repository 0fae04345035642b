#pragma once
// F4 stops a long report: within one render (between pages) and between the
// runs of a window that prints one report per employee or department.
//   StopKey::arm();                       // before the first run
//   for (...) { if (StopKey::check()) break; run(); }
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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static StopKey *instance();
    bool m_requested = false;
    bool m_installed = false;
};

} // namespace qevra::output
