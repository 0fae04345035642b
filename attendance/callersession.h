#pragma once
// The registry factory of a window that works in its caller's data session.
#include "ui/stdforms.h"
#include "ui/windowregistry.h"

namespace qevra::attendance {

template <typename W>
ui::WindowRegistry::Factory inCallerSession()
{
    return [](const ui::OpenRequest &r) -> ui::StdForms * {
        auto *w = new W;
        if (const ui::StdForms *caller = r.callerForm())
            w->setSession(caller->session());
        return w;
    };
}

} // namespace qevra::attendance
