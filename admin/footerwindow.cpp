/*
 * Configures a record window for the SASIG table and the picker that goes with it. footerSpec()
 * gives the base class its table, key and order, and the constructor adds the three text boxes and
 * adjusts the buttons.
 */
#include "admin/footerwindow.h"

namespace qevra::admin {

namespace {
ui::MaintenanceSpec footerSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("sasig");
    s.titleZh = QStringLiteral("單尾說明建立系統");
    s.width = 100;
    s.height = 14;
    s.records.ptablename = QStringLiteral("sasig");
    s.records.pmainfield = QStringLiteral("signo");
    s.records.porder = QStringLiteral("sign");
    s.keyCaption = QStringLiteral("單尾編號");
    // Must equal the name in seeksigSpec(), which describes this picker.
    s.keyPicker = QStringLiteral("seeksig");
    s.keyTable = QStringLiteral("SASIG");
    s.keyOrder = QStringLiteral("sign");
    return s;
}
} // namespace

FooterWindow::FooterWindow(QWidget *parent) : MaintenanceWindow(footerSpec(), parent)
{
    // Holds the addresses of the members, so the loop can assign each one as it creates its box.
    ui::GetKey **boxes[] = {&getkey1, &getkey2, &getkey3};
    for (int i = 0; i < 3; ++i) {
        // i = 0, 1, 2 gives the fields line_1 to line_3 at 7, 9 and 11.
        ui::GetKey *box = addField(QStringLiteral("說 明 %1").arg(i + 1), QStringLiteral("line_%1").arg(i + 1),
                                   7 + 2 * i, 1, 98);
        box->props().penablephrase = true;
        *boxes[i] = box;
    }
    cmdmenu1->keepOff({cmdmenu1->seabtn, cmdmenu1->prnbtn, fpointer1->browbtn});
    pfocus_f(7) = QStringLiteral("getkey1");
}

ui::SelectionSpec seeksigSpec()
{
    return {QStringLiteral("seeksig"),
            QStringLiteral("單尾選擇視窗"),
            QStringLiteral("Footer selection"),
            QStringLiteral("SASIG_SV"),
            {{QStringLiteral("signo"), QStringLiteral("單尾編號")}, {QStringLiteral("line_1"), QStringLiteral("說       明")}},
            false};
}

} // namespace qevra::admin
