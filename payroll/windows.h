#pragma once
// The payroll windows by name: the salary items with their pickers, the item
// conditions with their query, help and adjust windows, the item reports.
namespace qevra::payroll {
void registerWindows();
}
