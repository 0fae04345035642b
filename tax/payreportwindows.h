#pragma once
// The report windows ptax, pmtpay and pytax over payreports.h, on the
// print-window frame, with their adjust windows.
namespace qevra::tax {
void registerPayReportWindows();
}
