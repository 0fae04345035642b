#pragma once
// Captions and messages of the class library in the run's language.
#include "runtime/msgbox.h"

#include <QString>

namespace qevra::ui {

inline QString tx(const QString &chinese, const QString &english)
{
    return englishMode() ? english : chinese;
}

// An error box titled as the class library's own boxes ("訊息視窗").
void errorBox(const QString &chinese, const QString &english);
// An information box with the same title.
void infoBox(const QString &chinese, const QString &english);

} // namespace qevra::ui
