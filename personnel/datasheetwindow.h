#pragma once
// The employee data print psalfmt (員工資料列印視窗) on the print-window frame:
// one sheet a record (layout rpsalfmt), one driver call per employee with F4
// between them, the selection in one query (datasheet.h).
#include "output/reportwindow.h"

#include <memory>

namespace qevra::personnel {

class DataSheetWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit DataSheetWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~DataSheetWindow() override;

protected:
    void initWindowSet(const OpenArgs &args) override;

private:
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerDataSheetWindows();

} // namespace qevra::personnel
