/*
 * Keeps a picture in step with the file path held in a box. A change of the box's text and, once
 * windowOpening has run, a refresh of the window lead to showPicture, which loads the file into
 * m_picture; scalePicture then draws a scaled copy in the label. Resizing and the proportion
 * switch start from the loaded m_picture, so they neither read the file again nor lose quality
 * step by step. The browse button follows the window's entry state and writes its choice into the
 * same box.
 */
#include "ui/getimage.h"

#include "ui/buttonpictures.h"
#include "ui/uitext.h"

#include <QFileInfo>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace qevra::ui {

GetImage::GetImage(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("getimage"));
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Image1->setMinimumSize(60, 60);
    // Ignored keeps the pixmap's size out of the layout; otherwise each scaled pixmap would raise
    // the label's size hint and could push the panel larger.
    Image1->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    Image1->setAttribute(Qt::WA_TransparentForMouseEvents);   // takes no clicks of its own
    lay->addWidget(Image1, 1);
    auto *row = new QHBoxLayout;
    Getkey1 = new GetKey(this);
    Getkey1->setObjectName(QStringLiteral("Getkey1"));
    Getkey1->setCaption(tx(QStringLiteral("照片檔名"), QStringLiteral("ImagePath")));
    // Forty blanks count as no path, because path() trims them.
    Getkey1->setValue(QString(40, u' '));
    Scmdbtn1 = new SCmdBtn(this);
    Scmdbtn1->setObjectName(QStringLiteral("Scmdbtn1"));
    Scmdbtn1->setText(QString());
    Scmdbtn1->setIcon(buttonPicture(QStringLiteral("kvbrowse.bmp")));
    Scmdbtn1->setToolTip(tx(QStringLiteral("選擇照片檔"), QStringLiteral("Choose a picture file")));
    row->addWidget(Getkey1, 1);
    row->addWidget(Scmdbtn1);
    lay->addLayout(row);
    connect(Scmdbtn1, &QPushButton::clicked, this, &GetImage::browse);
    connect(Getkey1->Text1, &QLineEdit::textChanged, this, &GetImage::showPicture);
    updateBrowseButton();
    showPicture();
}

void GetImage::setKeepProportion(bool on)
{
    m_keep = on;
    scalePicture();
}

void GetImage::setBrowseHidden(bool hidden)
{
    Scmdbtn1->setVisible(!hidden);
    Getkey1->setVisible(!hidden);
}

void GetImage::showPicture()
{
    const QString p = path();
    // A folder or a missing file gives a null pixmap, and so does a file Qt cannot decode;
    // hasPicture() is then false.
    m_picture = p.isEmpty() || !QFileInfo(p).isFile() ? QPixmap() : QPixmap(p);
    scalePicture();
}

void GetImage::scalePicture()
{
    if (m_picture.isNull()) {
        Image1->clear();
        return;
    }
    // The frame is left out of the box, and the size is held to at least 1 x 1 because scaling to
    // an empty size yields a null pixmap.
    const QSize box = Image1->contentsRect().size().expandedTo(QSize(1, 1));
    Image1->setPixmap(m_picture.scaled(box, m_keep ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                       Qt::SmoothTransformation));
}

void GetImage::browse()
{
    const StdForms *f = StdForms::of(this);
    if ((f && !f->entryAllowed()) || !desktopServices().chooseFile)
        return;
    const QString chosen = desktopServices().chooseFile(this, tx(QStringLiteral("請選一張圖形檔:"), QStringLiteral("Choose a picture:")),
                                                        QStringLiteral("JPG (*.jpg *.jpeg);;* (*)"));
    if (chosen.isEmpty())
        return;
    // A text set by code does not emit editingFinished, so the signal is sent by hand on the next
    // line.
    Getkey1->Text1->setText(QFileInfo(chosen).absoluteFilePath());
    emit Getkey1->Text1->editingFinished();   // the bound field takes it
    // Choosing the path already in the box emits no textChanged; this call still loads the file
    // anew.
    showPicture();
    if (StdForms *form = StdForms::of(this))
        form->refresh();
}

void GetImage::windowOpening(StdForms &form)
{
    connect(&form, &StdForms::refreshed, this, &GetImage::showPicture);
    connect(&form, &StdForms::modeChanged, this, &GetImage::updateBrowseButton);
    Getkey1->setCaption(tx(QStringLiteral("照片檔名"), QStringLiteral("ImagePath")));
    updateBrowseButton();
    showPicture();
}

void GetImage::updateBrowseButton()
{
    const StdForms *f = StdForms::of(this);
    Scmdbtn1->setEnabled(!f || f->entryAllowed());
}

void GetImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    scalePicture();
}

// Double clicks on the picture arrive here too, since the label lets mouse events through to the
// panel.
void GetImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    emit doubleClicked();
    QWidget::mouseDoubleClickEvent(event);
}

} // namespace qevra::ui
