#pragma once
// A modal window over rows put in a data session for it: the rows (at their
// first) go in under `alias` and are selected, the window opens modally,
// `read` may look at them as the window left them, then the alias closes and
// the alias selected before is selected again. The result is openModal's.
//
//   ui::openOverRows(*session(), std::move(*rows), u"paylist"_s, u"lookpay"_s, {}, this);
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

class QWidget;

namespace qevra::db {
class Cursor;
class DataSession;
}

namespace qevra::ui {

QString openOverRows(db::DataSession &session, db::Cursor rows, const QString &alias, const QString &window,
                     const QVariantList &args, QWidget *caller, const std::function<void(db::Cursor *)> &read = {});

// The query window `window` opened modally above `caller`, with `variable`
// set to "NOSHOW" first (a window that closes without an answer counts as
// cancelled): the key it left there, or nullopt when cancelled. The
// variable is the answer; what openModal returns is not looked at.
std::optional<QString> askKey(const QString &window, const QString &variable, QWidget *caller);

} // namespace qevra::ui
