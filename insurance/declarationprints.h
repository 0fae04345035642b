#pragma once
// The declaration prints paddhidec (the form, layouts rpaddhidec then
// rpaddhidec2) and pbaddlist (the declared-details list, rpbaddlist) on the
// print-window frame, and the premium reports pdsaddhi (rpdsaddhi),
// pysaddhi (rpysaddhi) and pdciaddbi (rpdciaddbi); their work tables are
// declarationreports.h's.
#include "output/reportwindow.h"

namespace qevra::db {
class Database;
}

namespace qevra::insurance {

enum class DeclarationPrint { Form, List, Lines, Year, Employer };

class DeclarationPrintWindow : public output::ReportWindow {
    Q_OBJECT
public:
    explicit DeclarationPrintWindow(DeclarationPrint kind, QWidget *parent = nullptr);
    // The runs of the inputs as they stand (tests).
    output::ReportPlan plan(const output::ReportSelection &s);
    // Lines per page of the list (the window's xpage_line; 0 means 20).
    int xpage_line = 0;

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    output::ReportPlan premiumPlan(db::Database &db, const output::ReportSelection &s);
    DeclarationPrint m_kind;
};

void registerDeclarationPrints();

} // namespace qevra::insurance
