#pragma once
// The site scripts payin and payexit of the payroll calculation, over the
// script host. Each is checked once when the run starts: a script that is
// missing or does not pass the syntax check is not run (the checked script
// stands for the compiled form). payexit sees the employee's work record as
// three script cursors named by cTPYalias, cTPAalias and cTPBalias; what it
// changes in them goes back into the record.
//
//   script::ScriptHost host(run().installation().path(u"prg"_s));
//   SitePayScripts scripts(host);
//   PayEngine engine(inputs, settings, runValues, &scripts, &db);
#include "payroll/payengine.h"
#include "runtime/script/scripthost.h"

namespace qevra::payroll {

class SitePayScripts : public PayScripts {
public:
    explicit SitePayScripts(script::ScriptHost &host);
    bool payin(Scopes &values, int runType, QString *error) override;
    bool payexit(Scopes &values, int runType, PayRecord &work, QString *error) override;
    bool hasPayin() const { return m_payin; }
    bool hasPayexit() const { return m_payexit; }
    // Why a present script is not run (its syntax error), empty otherwise.
    const QStringList &refused() const { return m_refused; }

private:
    bool present(const QString &name);
    script::ScriptHost &m_host;
    bool m_payin = false, m_payexit = false;
    QStringList m_refused;
};

} // namespace qevra::payroll
