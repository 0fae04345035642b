#pragma once
// The program's windows: every folder's registerWindows(), in folder order.
// A folder that joins the build adds its call here.
#include <QStringList>

namespace qevra::app {

void registerWindows();

// Windows the program host opens itself instead of the registry (main.cpp
// gives each its opener).
QStringList hostWindows();

} // namespace qevra::app
