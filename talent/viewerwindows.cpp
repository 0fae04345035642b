/*
 * Shows one attachment with its kind, summary and picture, and hands the two texts back as one
 * fixed-width string in pkeyvalue. The constructor does all the work: it fills and limits the
 * boxes, loads the picture and wires the close button, which collects the answer.
 */
#include "talent/viewerwindows.h"

#include "personnel/photo.h"
#include "runtime/cp950.h"
#include "runtime/runenv.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/fit.h"
#include "ui/getimage.h"
#include "ui/windowregistry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPixmap>

namespace qevra::talent {

namespace {
// A box that takes no more than `bytes` CP950 bytes.
void limitBytes(QLineEdit *box, int bytes)
{
    // textEdited fires for typing but not for setText, so cutting the text here does not call the
    // handler again. The limit counts bytes: 20 bytes hold ten Chinese characters.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, bytes](const QString &text) {
        if (cp950::byteLength(text) > bytes)
            box->setText(cp950::left(text, bytes));
    });
}
} // namespace

QString attachmentAnswer(const QString &kind, const QString &summary)
{
    // The fixed widths let a reader split at byte 20: a kind of two Chinese characters takes 4
    // bytes and gets 16 blanks before the summary starts.
    return cp950::padRight(kind, 20) + cp950::padRight(summary, 40);
}

AttachmentViewer::AttachmentViewer(int mode, const QString &k, const QString &s, const QString &path,
                                   QWidget *parent)
    : StdForms(QStringLiteral("intdocft"), parent)
{
    setWindowTitle(QStringLiteral("附件內容瀏灠"));
    pxytype = 5;
    setPcondflag(mode);
    resize(cellX(70), cellY(26));
    const bool entry = mode == 1 || mode == 3;
    auto *kl = new QLabel(QStringLiteral("資料類別"), this);
    place(kl, 1, 2, 10, 1.4);
    kind = new QLineEdit(this);
    kind->setObjectName(QStringLiteral("kind"));
    place(kind, 1, 12, 24, 1.4);
    auto *sl = new QLabel(QStringLiteral("附件摘要"), this);
    place(sl, 3, 2, 10, 1.4);
    summary = new QLineEdit(this);
    summary->setObjectName(QStringLiteral("summary"));
    place(summary, 3, 12, 46, 1.4);
    for (auto [box, text, bytes] : {std::tuple{kind, k, 20}, std::tuple{summary, s, 40}}) {
        // Trailing padding is trimmed, otherwise the blanks would use up the byte limit while
        // typing.
        box->setText(cp950::trimRight(cp950::left(text, bytes)));
        box->setReadOnly(!entry);
        limitBytes(box, bytes);
        ui::setShownField(box, ui::shownText(bytes));
    }
    picture = new ui::GetImage(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setKeepProportion(true);
    picture->setBrowseHidden(true);
    picture->Getkey1->setValue(path);
    place(picture, 5, 2, 66, 17);
    const QImage img = path.trimmed().isEmpty()
                           ? QImage()
                           : personnel::PictureFolder(run().installation()).load(path.trimmed());
    // A blank path and a picture that yields no image both end here with the placeholder text.
    if (img.isNull()) {
        picture->Image1->setText(QStringLiteral("(無圖形)"));
    } else {
        // At least 1 by 1, since scaling to an empty size would give a null pixmap.
        const QSize room = picture->Image1->contentsRect().size().expandedTo(QSize(1, 1));
        picture->Image1->setPixmap(
            QPixmap::fromImage(img).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    closebtn = new ui::SCmdBtn(QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    closebtn->setIcon(QIcon::fromTheme(QStringLiteral("window-close")));
    place(closebtn, 23, 60, 8, 2);
    // Set beforehand, so that leaving by another way than the close button still answers with the
    // texts passed in.
    pkeyvalue = attachmentAnswer(k, s);
    connect(closebtn, &QPushButton::clicked, this, [this] {
        pkeyvalue = attachmentAnswer(kind->text(), summary->text());
        release();
    });
}

void registerViewerWindows()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("intdocft"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // Arguments left out read as mode 0 and empty texts, which opens the boxes read-only.
        return new AttachmentViewer(r.args.value(0).toInt(), r.args.value(1).toString(), r.args.value(2).toString(),
                                    r.args.value(3).toString());
    });
}

} // namespace qevra::talent
