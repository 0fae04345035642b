#pragma once
// The statement prints: ptaxlt (the certificates of the statement the
// statement window stands on), ptaxltyf (the merged certificates of an
// income year and format), pytaxltd (the list of a year's lines), on the
// print-window frame, with their adjust windows. The data are built by
// certificates.h.
#include "tax/certificates.h"

namespace qevra::ui {
class StdForms;
struct OpenRequest;
} // namespace qevra::ui

namespace qevra::output {
struct ReportRun;
}

namespace qevra::tax {

// The runs of a certificate print: one layout run per certificate or pair,
// each over one blank row with the certificate's named values.
QList<output::ReportRun> certificateReportRuns(const CertificateHeader &header, const QList<Certificate> &certificates,
                                               int form);

ui::StdForms *makeStatementPrint(const ui::OpenRequest &request);
ui::StdForms *makeMergedPrint(const ui::OpenRequest &request);
ui::StdForms *makeStatementList(const ui::OpenRequest &request);
void registerStatementPrints();

} // namespace qevra::tax
