#pragma once
// The pickers, lists and browses of the change orders (salesmv) and the
// leaving records (saleft), with their adjust windows.
namespace qevra::personnel {

void registerChangePickers();

} // namespace qevra::personnel
