#pragma once
// The salary structure window payex (薪資結構管理系統): the table PAYEX
// itself, one structure at a time, on the maintenance base in table mode
// (tag payexn), written unforced. Forty code boxes, each with the item's
// name beside it; numbers from the counter payexseqno with the prefix
// getmark(394,1): in serial numbering (getmark(395,1) "0") drawn at save
// with the key box closed, otherwise proposed and never drawn. Also its
// query window payexfmt, picker seekpayex, browse lookpayexbrs and adjust
// window scr_payex.
#include "ui/keyboxes.h"
#include "ui/maintwindow.h"
#include "ui/selectionwindow.h"

#include <QHash>
#include <QList>

class QLabel;

namespace qevra::payroll {

class PayexWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit PayexWindow(QWidget *parent = nullptr);
    ui::GetKey *struname;
    // noa1..noa20 then nob1..nob20, and their name boxes.
    QList<ui::FGetKey *> codes;
    QList<ui::GetKey *> names;
    ui::FGetKey *code(const QString &field) const;
    ui::GetKey *nameOf(const QString &field) const;
    static bool serialNumbering();

protected:
    void afterAdd() override;
    bool checkSave() override;
    void dataOpened() override;
    void query() override;

private:
    void loadNames();
    void showNames();
    void showName(int i);
    QHash<QString, QString> m_names;   // SITEM code -> name, first row of a code
    QString m_taken;                   // the number drawn by a save that failed
};

ui::SelectionSpec seekpayexSpec();

void registerStructureWindows();

} // namespace qevra::payroll
