#include "talent/windows.h"

#include "talent/adjustwindows.h"
#include "talent/browsers.h"
#include "talent/checkerwindow.h"
#include "talent/checkquery.h"
#include "talent/chkitemwindow.h"
#include "talent/intviewwindow.h"
#include "talent/planquery.h"
#include "talent/planwindow.h"
#include "talent/printwindows.h"
#include "talent/rankingwindow.h"
#include "talent/surveysetup.h"
#include "talent/surveywindow.h"
#include "talent/talentquery.h"
#include "talent/trainingprints.h"
#include "talent/trainingwindows.h"
#include "talent/trkdwindow.h"
#include "talent/viewerwindows.h"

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

    // Browsers and the attachment viewer.
    registerBrowsers();
    registerViewerWindows();
    registerPrintWindows();

    // Training picks, survey numbers, memo viewers and browsers.
    registerTrainingWindows();
    registerTrkdWindows();
    registerPlanWindows();
    registerPlanQueryWindows();
    registerAdjustWindows();

    // Course-evaluation surveys and their item catalogue.
    registerSurveyWindows();
    registerSurveySetupWindows();
    // Training and course-evaluation reports.
    registerTrainingPrintWindows();
}

} // namespace qevra::talent
