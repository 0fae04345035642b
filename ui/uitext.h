#pragma once
// Captions and messages of the class library in the run's language.
#include "runtime/msgbox.h"

#include <QString>

namespace qevra::db {
enum class FailureCause;
}

namespace qevra::ui {

inline QString tx(const QString &chinese, const QString &english)
{
    return englishMode() ? english : chinese;
}

// An error box titled as the class library's own boxes ("訊息視窗").
void errorBox(const QString &chinese, const QString &english);
// An information box with the same title.
void infoBox(const QString &chinese, const QString &english);
// The box of a save that failed: the window's own words (with their kind
// letter), then its cause on a line of its own when the station can tell it.
void saveFailed(const QString &chinese, const QString &english, db::FailureCause cause);

} // namespace qevra::ui
