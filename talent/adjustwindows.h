#pragma once
// The customisation windows scr_<window> of the training and appraisal
// windows that have none of their own: screen rows (the site script),
// report rows (layout, site script, export script) and scr_ptrck (layout
// or site script, two forms, no export).
#include "output/reportkit.h"

namespace qevra::talent {

const QList<output::kit::AdjustWindowRow> &talentAdjustRows();

void registerAdjustWindows();

} // namespace qevra::talent
