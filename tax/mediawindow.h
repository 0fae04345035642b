#pragma once
// The media-file window taxltcopy: the year's withholding statements written
// as the fixed-width file for the tax authority (mediafile.h holds the rules).
#include "ui/stdforms.h"

class QPushButton;

namespace qevra::ui {
class ChkBox;
class FGetKey;
class GetKey;
class OpKey;
} // namespace qevra::ui

namespace qevra::tax {

class MediaCopyWindow : public ui::StdForms {
    Q_OBJECT
public:
    explicit MediaCopyWindow(QWidget *parent = nullptr);
    ui::GetKey *destination, *year, *start;
    ui::FGetKey *unit, *agent;
    ui::ChkBox *summary;
    ui::OpKey *medium, *format;
    QPushButton *okbtn, *closebtn;
    void okClick();
    // The file written by the last run (empty when none).
    QString written;

protected:
    void Load() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qevra::tax
