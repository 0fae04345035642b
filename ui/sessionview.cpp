/*
 * Opens a catalogue view as a named cursor in a window's own session. Each failure ends in
 * refuseUnopened, which shows the message and releases the window, so a caller must leave off at
 * once on false or null.
 */
#include "ui/sessionview.h"

#include "database/database.h"
#include "database/session.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "ui/stdforms.h"

namespace qevra::ui {

namespace {
void refuseUnopened(StdForms &form)
{
    msgbox(QStringLiteral("W檔案無法開啟"), QStringLiteral("WThe data cannot be opened"));
    form.release();
}
} // namespace

bool sessionOrRelease(StdForms &form)
{
    if (form.session())
        return true;
    refuseUnopened(form);
    return false;
}

db::Cursor *openViewOrRelease(StdForms &form, QStringView view, const QString &alias)
{
    db::Cursor *v = nullptr;
    // A missing session, an unknown view and a failed open all leave v null. The cursor is moved
    // into the session, so the caller must not delete the result.
    if (db::DataSession *s = form.session()) {
        if (const db::ViewSpec *spec = db::findView(view))
            if (auto c = s->database().openView(*spec))
                v = s->add(std::move(*c), alias);
    }
    if (!v)
        refuseUnopened(form);
    return v;
}

} // namespace qevra::ui
