#pragma once
// sasig (單尾說明建立系統): the document footers of SASIG, one record at a
// time: the number box 單尾編號 with its picker seeksig and the three lines
// 說 明 1..3 (250 bytes each, with the phrase pick). No checks of its own: a
// footer may be saved with blank lines. Reports read footers through
// admin/footers.h.
#include "ui/maintwindow.h"
#include "ui/selectionwindow.h"

namespace qevra::admin {

class FooterWindow : public ui::MaintenanceWindow {
    Q_OBJECT
public:
    explicit FooterWindow(QWidget *parent = nullptr);
    ui::GetKey *getkey1, *getkey2, *getkey3;
};

ui::SelectionSpec seeksigSpec();

} // namespace qevra::admin
