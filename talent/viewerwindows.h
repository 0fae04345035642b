#pragma once
// The attachment viewer intdocft: the kind and summary of an attachment line
// with its picture; editable only while the caller adds or edits.
#include "ui/stdforms.h"

class QLineEdit;

namespace qevra::ui {
class GetImage;
class SCmdBtn;
} // namespace qevra::ui

namespace qevra::talent {

// The kind padded to 20 bytes, then the summary padded to 40 (each cut at a
// character boundary): the 60 characters the attachment lines read back.
QString attachmentAnswer(const QString &kind, const QString &summary);

class AttachmentViewer : public ui::StdForms {
    Q_OBJECT
public:
    // mode: the caller's (1 adding, 3 editing: the boxes take input).
    AttachmentViewer(int mode, const QString &kind, const QString &summary, const QString &path,
                     QWidget *parent = nullptr);
    QLineEdit *kind, *summary;
    ui::GetImage *picture;
    ui::SCmdBtn *closebtn;
};

void registerViewerWindows();

} // namespace qevra::talent
