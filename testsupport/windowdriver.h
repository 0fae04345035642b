#pragma once
// Driving modal windows in offscreen tests. A modal window blocks the call
// that opens it, so what the clerk does in it is queued first:
//
//   whenModal<SortedBrowseWindow>([](SortedBrowseWindow *b) {
//       b->quickSearch(u"O2"_s);
//       b->Showgrid1->Command1->click();      // closes it
//   });
//   w->fpointer1->browbtn->click();           // opens it; returns when it closes
#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qevra::test {

namespace detail {
template <class W>
struct ModalWait {
    std::function<void(W *)> action;
    QDeadlineTimer deadline;
};
template <class W>
void tryModal(const std::shared_ptr<ModalWait<W>> &wait)
{
    if (W *w = dynamic_cast<W *>(QApplication::activeModalWidget())) {
        wait->action(w);
        return;
    }
    if (wait->deadline.hasExpired()) {
        ADD_FAILURE() << "no modal window of the expected type opened";
        return;
    }
    QTimer::singleShot(10, [wait] { tryModal(wait); });
}
} // namespace detail

// Runs `action` on the next modal window of type W once it is up; a test
// failure when none shows within `timeoutMs`.
template <class W>
void whenModal(std::function<void(W *)> action, int timeoutMs = 5000)
{
    auto wait = std::make_shared<detail::ModalWait<W>>(detail::ModalWait<W>{std::move(action), QDeadlineTimer(timeoutMs)});
    QTimer::singleShot(0, [wait] { detail::tryModal(wait); });
}

} // namespace qevra::test
