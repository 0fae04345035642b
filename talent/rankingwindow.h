#pragma once
// The period appraisal ranking checkde (期間考核明細) on the report-window
// frame: the rows of rankedAppraisals (ranking.h) printed with rpchecker.
#include "output/reportwindow.h"

#include <memory>

namespace qevra::talent {

class RankingWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit RankingWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~RankingWindow() override;

protected:
    void Load() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerRankingWindows();
// Makes the built-in layout rpchecker known (the window does it itself).
void loadRankingLayout();

} // namespace qevra::talent
