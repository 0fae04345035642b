#pragma once
// pwkdoc (員工在職證明書列印) and pleftdoc (員工離職證明書列印): one report
// run per certificate over the employee's row, the data in named values
// (certificates.h). Layouts rpwkdoc and rpleftdoc in personnel/rpt/.
#include "output/reportwindow.h"
#include "personnel/certificates.h"

#include <QPlainTextEdit>
#include <memory>

namespace qevra::personnel {

class CertificateWindow : public output::ReportWindow {
    Q_OBJECT
public:
    CertificateWindow(bool leaving, std::unique_ptr<output::ReportDriver> driver, QWidget *parent = nullptr);
    ~CertificateWindow() override;
    QPlainTextEdit *remark = nullptr;

protected:
    void Load() override;

private:
    output::ReportPlan plan(const output::ReportSelection &s);
    bool m_leaving;
    std::unique_ptr<output::ReportDriver> m_ownDriver;
};

void registerCertificateWindows();

} // namespace qevra::personnel
