#pragma once
// Code 39 bar patterns.
#include <QList>
#include <QString>

namespace qevra::output {

// Widths of the elements (bar, space, bar, ...) in narrow units for the text
// wrapped in the start/stop character "*", with one narrow gap between
// characters; wide elements are 3 units. Lower case is taken as upper case.
// Empty when the text holds a character Code 39 lacks.
QList<int> code39Pattern(const QString &text);

} // namespace qevra::output
