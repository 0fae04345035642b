#pragma once
// The sorted record browsers of the talent and appraisal windows over the
// cursor their caller fills (cTfileBrs); a pick goes into cTradeno.
#include <QString>

namespace qevra::talent {

// The browse query of the talent window: every talent with its department
// name and the coded fields as the browser shows them.
QString talentBrowseQuery();

void registerBrowsers();

} // namespace qevra::talent
