#pragma once
// The windows inmanout (income earners) and saleslist (income details): the
// employee, department and job-grade ranges, the record-date range, the
// folder and the file name; OK writes the file (premiumexports.h) and leaves
// the window open for another run. Captions and messages in Chinese only.
#include "insurance/premiumexports.h"
#include "ui/stdforms.h"

namespace qevra::output {
class PChoiceW;
}
namespace qevra::ui {
class GetKey;
class PChoiceX;
class SCmdBtn;
} // namespace qevra::ui

namespace qevra::insurance {

class PremiumExportWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit PremiumExportWindow(PremiumExport kind, QWidget *parent = nullptr);
    output::PChoiceW *pchoice_w1, *pchoice_w2, *pchoice_w3;
    ui::PChoiceX *pchoice_x1;
    ui::GetKey *folder, *name;
    ui::SCmdBtn *okbtn, *closebtn;
    void okClick();
    // The outcome of the last run.
    PremiumExportResult last;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    PremiumExport m_kind;
};

void registerPremiumExportWindows();

} // namespace qevra::insurance
