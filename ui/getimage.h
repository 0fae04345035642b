#pragma once
// getimage: a picture panel over a path field. The path box Getkey1
// ("照片檔名") is bound by the window to its field (sales_v.photopath); the
// picture Image1 shows the file it names whenever the box changes or the
// window refreshes (every record move); the browse button Scmdbtn1 works
// only while the window adds or edits and puts the chosen file's full path
// into the box (and so into the field).
//
//   auto *photo = new GetImage(page);
//   binder->bind(photo->Getkey1->Text1, "photopath");
//   photo->setKeepProportion(true);       // getphoto, the attachment windows
//   photo->setBrowseHidden(true);         // the attachment windows fill the box themselves
#include "ui/controls.h"
#include "ui/entryboxes.h"

#include <QLabel>

namespace qevra::ui {

class GetImage : public QWidget, public OpenAware {
    Q_OBJECT
public:
    explicit GetImage(QWidget *parent = nullptr);
    QLabel *Image1;
    SCmdBtn *Scmdbtn1;
    GetKey *Getkey1;

    // The picture in its proportions inside the frame (else stretched to fill it).
    void setKeepProportion(bool on);
    bool keepProportion() const { return m_keep; }
    // Browse button and path box hidden.
    void setBrowseHidden(bool hidden);
    // The trimmed path of the box.
    QString path() const { return Getkey1->value().trimmed(); }
    // Whether a picture is shown.
    bool hasPicture() const { return !m_picture.isNull(); }
    // Shows the picture the box names (none for a blank or missing file).
    void showPicture();
    // The browse button's click: the file dialog, then box and picture.
    void browse();

    void windowOpening(StdForms &form) override;

signals:
    void doubleClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void scalePicture();
    void updateBrowseButton();
    QPixmap m_picture;
    bool m_keep = false;
};

} // namespace qevra::ui
