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

class QWidget;

namespace qevra::db {
class Cursor;
class DataSession;
}

namespace qevra::ui {

QString openOverRows(db::DataSession &session, db::Cursor rows, const QString &alias, const QString &window,
                     const QVariantList &args, QWidget *caller, const std::function<void(db::Cursor *)> &read = {});

} // namespace qevra::ui
