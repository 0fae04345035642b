#pragma once
// The filing units and agents (TAXWK): the window taxwk on the maintenance
// base, its query twkfmt with looktwk, the picker seektwk, the browse
// looktwkbrs and the adjust window scr_taxwk. The code is drawn from the
// counter twkseqno unless the setting says it is typed.
#include "ui/families.h"
#include "ui/maintwindow.h"

namespace qevra::ui {
class ChkBox;
}

namespace qevra::tax {

class FilingUnitWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit FilingUnitWindow(QWidget *parent = nullptr);
    ui::GetKey *idno, *twkname, *twkadd, *contact, *tel, *email;
    ui::ChkBox *mark1, *mark2, *mark3;

protected:
    void afterAdd() override;
    bool checkSave() override;
    void query() override;

private:
    void loadMarks();
    void storeMarks();
    void moveTo(const QString &code);
    QString m_taken;
};

// The filing-unit rules without widgets.
struct FilingUnitRules {
    // Drawn codes: get2mark(18,1) "0" (or a fresh blank).
    static bool drawnCodes();
    static QString prefix();
    // The rows whose unified number is not less than `idno` (trimmed), in code order.
    static std::optional<db::Cursor> byNumber(db::Database &db, const QString &idno);
};

void registerFilingUnitWindows();

} // namespace qevra::tax
