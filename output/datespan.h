#pragma once
// A report's period choice set from the data itself.
//
//   void ChangePeriodWindow::openDataEnvironment()
//   {
//       ReportWindow::openDataEnvironment();
//       output::fillDateSpan(*this, QStringLiteral("trade"), QStringLiteral("SALESMV"));
//   }

#include <QString>

namespace qevra::output {

class ReportWindow;

// Sets the period input `input` (a ui::PChoiceX) of `w` from the earliest to the
// latest non-blank `field` of `table`, in the user's date mode. Without a
// session, such an input or any dated row it leaves the boxes as they are and
// answers false.
bool fillDateSpan(ReportWindow &w, const QString &input, const QString &table,
                  const QString &field = QStringLiteral("tradedate"));

} // namespace qevra::output
