#pragma once
// The program button (udfbtn) on the sales screen: a touch runs the site
// script named after the button, <name>_click, through the host's script
// host (no file, process or network access of its own). A missing or
// failing script gives "W程式檔" + name + "未建立,請先建立!", the real error
// logged.
//
//   auto *b = new ui::UdfBtn(screen);
//   b->setObjectName(u"discount"_qs);       // runs prg/discount_click
//   attachProgramButton(*b, host);
#include "touch/host.h"
#include "ui/smallclasses.h"

namespace qevra::touch {

ui::ScriptResult runProgram(SalesHost &host, const QString &name);
void attachProgramButton(ui::UdfBtn &button, SalesHost &host);

} // namespace qevra::touch
