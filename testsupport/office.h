#pragma once
// LibreOffice run from tests: headless, with a private profile in the test's
// folder, in a process group of its own that is killed when it overruns its
// time, so a hanging office never holds up the suite.
#include <QString>
#include <QStringList>

namespace qevra::test {

// The soffice program, empty when LibreOffice is not installed.
QString officeProgram();
// Runs soffice --headless with `arguments` in `dir` (profile in dir/lo-profile).
// False when it failed or ran past `timeoutMs`; `log` holds its output. Keep
// a test's runs together well inside the suite's time limit of a test, which
// does not reach the office's own process group.
bool runOffice(const QString &dir, const QStringList &arguments, QString *log, int timeoutMs = 120000);

} // namespace qevra::test
