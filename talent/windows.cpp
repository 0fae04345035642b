#include "talent/windows.h"

#include "talent/checkerwindow.h"
#include "talent/checkquery.h"
#include "talent/chkitemwindow.h"
#include "talent/intviewwindow.h"
#include "talent/rankingwindow.h"
#include "talent/talentquery.h"

namespace qevra::talent {

void registerWindows()
{
    // The talent pool, its number window and picker.
    registerTalentWindows();
    registerTalentQueryWindows();

    // Appraisals.
    registerChkItemWindows();
    registerCheckerWindows();
    registerCheckQueryWindows();
    registerRankingWindows();
}

} // namespace qevra::talent
