#pragma once
// Payroll report tests: a store served to the payroll windows, the two
// departments most cases file people under, and a report driver that keeps
// what it prints.
#include "output/renderer.h"
#include "output/xreport.h"
#include "payroll/windows.h"
#include "testsupport/uifixture.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

namespace qevra::payroll::test {

class ReportStoreTest : public ui::test::StoreTest {
protected:
    // The tables, the payroll windows registered, this store their database.
    void openStore(std::initializer_list<const char *> names)
    {
        tables(names);
        if (!ui::WindowRegistry::instance().contains(QStringLiteral("sitem")))
            payroll::registerWindows();
        ui::windowServices().database = [this] { return db; };
    }
    void twoDepartments()
    {
        insert("DEPT", {{"deptno", "D1"}, {"deptname", "行政部"}});
        insert("DEPT", {{"deptno", "D2"}, {"deptname", "業務部"}});
    }
};

// A report driver whose prints land in `printed`.
struct PrintCapture {
    QList<output::DisplayList> printed;
    output::ReportDriver driver{services()};

private:
    output::ReportServices services()
    {
        output::ReportServices rs;
        rs.getmark = [](int, int len) { return QString(len, u'0'); };
        rs.print = [this](const output::DisplayList &l, int, int) {
            printed << l;
            return l.pageCount();
        };
        return rs;
    }
};

// The texts of a list's first page, joined by '|'.
inline QString firstPageText(const output::DisplayList &l)
{
    QStringList texts;
    for (const output::DrawItem &it : l.pages.at(0).items)
        if (it.kind == output::DrawItem::Text)
            texts << it.text;
    return texts.join(u'|');
}

} // namespace qevra::payroll::test
