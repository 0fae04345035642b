#pragma once
// What a site script may never change, in one place for every route a script
// has to the caller (assignments, the new names handed back when it ends, the
// properties of the window's controls) and for commands that act for a script.
//
//   if (script::protectedName(name)) ...      // puserright, _xur, _xurt, _xnowuser
//   script::markRightsHidden(button);           // the window hid it for the user's rights
//   if (!script::scriptMayWrite(control, "visible")) ...
#include <QByteArrayView>
#include <QStringView>

class QObject;

namespace qevra::script {

// The window's rights, the run's rights arrays and the logged-in user:
// scripts read them, never write them (any case).
bool protectedName(QStringView name);

// A control hidden because the user lacks the right to it stays hidden and
// disabled whatever a script sets.
void markRightsHidden(QObject *control);
bool rightsHidden(const QObject *control);

// Whether a script may write `property` of `control`: never a protected name,
// nothing of a rights-hidden control or of a control inside one.
bool scriptMayWrite(const QObject *control, QByteArrayView property);

} // namespace qevra::script
