/*
 * Answers whether a script may write a name or control property, using a fixed list of names and a
 * mark kept as a dynamic property on the control.
 */
#include "runtime/script/scriptrights.h"

#include <QObject>
#include <QString>
#include <QVariant>

namespace qevra::script {

namespace {
constexpr const char *kHiddenProperty = "qevraRightsHidden";
}

bool protectedName(QStringView name)
{
    // Blanks and case are ignored, so " _XUR " matches _xur.
    const QStringView n = name.trimmed();
    for (const char16_t *p : {u"puserright", u"_xur", u"_xurt", u"_xnowuser"})
        if (n.compare(QStringView(p), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void markRightsHidden(QObject *control)
{
    if (control)
        control->setProperty(kHiddenProperty, true);
}

bool rightsHidden(const QObject *control)
{
    // The walk includes the control itself, so marking a panel covers everything nested in it.
    for (const QObject *o = control; o; o = o->parent())
        if (o->property(kHiddenProperty).toBool())
            return true;
    return false;
}

bool scriptMayWrite(const QObject *control, QByteArrayView property)
{
    if (!control || protectedName(QString::fromLatin1(property)))
        return false;
    return !rightsHidden(control);
}

} // namespace qevra::script
