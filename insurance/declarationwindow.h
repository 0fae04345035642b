#pragma once
// The window addhvat: the supplementary-premium declaration media file of a
// business id over a range of payment months (declaration.h holds the rules).
#include "ui/stdforms.h"

class QPushButton;

namespace qevra::ui {
class GetKey;
}

namespace qevra::insurance {

class DeclarationWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit DeclarationWindow(QWidget *parent = nullptr);
    ui::GetKey *begin, *end, *date, *idno, *title, *address, *obligor, *email, *contact, *phone, *folder, *name,
        *headIdno;
    QPushButton *okbtn, *closebtn;
    void okClick();
    // The file written by the last run (empty when none).
    QString written;

protected:
    void Load() override;
};

} // namespace qevra::insurance
