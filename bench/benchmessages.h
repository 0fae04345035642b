#pragma once
// The boxes of a benchmark's batch answered with their default buttons and
// none kept, so that a status line a record (the program's status window
// shows one at a time) adds nothing to the work's memory.
//
//   bench::ScopedQuietMessages boxes;   // for the benchmark's lifetime
#include "runtime/msgbox.h"

namespace qevra::bench {

class ScopedQuietMessages final : public MessageBoxes {
public:
    ScopedQuietMessages() : m_previous(messageBoxes()) { setMessageBoxes(this); }
    ~ScopedQuietMessages() override { setMessageBoxes(m_previous); }
    ScopedQuietMessages(const ScopedQuietMessages &) = delete;
    ScopedQuietMessages &operator=(const ScopedQuietMessages &) = delete;
    int show(QChar kind, const QString &, const QString &, int defaultButton) override
    {
        return kind == u'D' || kind == u'C' ? int(button::None) : defaultButton;
    }

private:
    MessageBoxes *m_previous;
};

} // namespace qevra::bench
