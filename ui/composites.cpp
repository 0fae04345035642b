/*
 * Builds composite widgets from the library's basic controls. The photo panel asks its record
 * function for the current cursor at each use, so it follows the window as records change, and it
 * moves picture bytes between that cursor's field, files and the label. The slider and photo
 * panels ask the surrounding form whether entry is allowed; without a form they act as if it is.
 * The box groups only lay out their parts and expose them as lists addressed by index.
 */
#include "ui/composites.h"

#include "database/cursor.h"
#include "runtime/runenv.h"
#include "ui/stdforms.h"
#include "ui/uitext.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QUrl>
#include <QVBoxLayout>

namespace qevra::ui {

GetPhoto::GetPhoto(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QVBoxLayout(this);
    photokey = new QLabel(this);
    photokey->setObjectName(QStringLiteral("photokey"));
    photokey->setScaledContents(true);
    photokey->setFrameShape(QFrame::Box);
    photokey->setMinimumSize(120, 150);
    Label1 = new QLabel(QStringLiteral("照片處理"), this);
    auto *buttons = new QHBoxLayout;
    addbtn = new SCmdBtn(QStringLiteral("新增"), this);
    editbtn = new SCmdBtn(QStringLiteral("修改"), this);
    zoombtn = new SCmdBtn(QStringLiteral("放大"), this);
    for (SCmdBtn *b : {addbtn, editbtn, zoombtn}) {
        buttons->addWidget(b);
        // The filter sees focus and mouse entry on each button, which is when its enabled state is
        // worked out again.
        b->installEventFilter(this);
    }
    lay->addWidget(photokey, 1);
    lay->addWidget(Label1);
    lay->addLayout(buttons);
    connect(addbtn, &QPushButton::clicked, this, &GetPhoto::addClicked);
    connect(editbtn, &QPushButton::clicked, this, &GetPhoto::editClicked);
}

bool GetPhoto::eventFilter(QObject *watched, QEvent *event)
{
    // The buttons work only while the window adds or edits.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::Enter) {
        const StdForms *f = StdForms::of(this);
        const bool on = !f || f->entryAllowed();
        for (SCmdBtn *b : {addbtn, editbtn, zoombtn})
            b->setEnabled(on);
    }
    // The event is passed on, so the buttons still react to it in the usual way.
    return QWidget::eventFilter(watched, event);
}

void GetPhoto::refresh()
{
    const db::Cursor *c = m_record ? m_record() : nullptr;
    // The pixmap stays empty when there is no record, the cursor is at its end or the bytes are
    // not a readable picture, and setting it then clears the previous photo.
    QPixmap picture;
    if (c && !c->eof())
        picture.loadFromData(c->value(pphofield.toLower()).toByteArray());
    photokey->setPixmap(picture);
}

void GetPhoto::addClicked()
{
    const StdForms *f = StdForms::of(this);
    db::Cursor *c = m_record ? m_record() : nullptr;
    // The entry check is repeated here because the form's mode may have changed since the buttons
    // were last updated, and because this method is public.
    if ((f && !f->entryAllowed()) || !c || c->eof() || !desktopServices().chooseFile)
        return;
    const QString path = desktopServices().chooseFile(this, tx(QStringLiteral("請選一張圖形檔:"), QStringLiteral("Choose a picture:")),
                                                      QStringLiteral("BMP (*.bmp);;* (*)"));
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errorBox(QStringLiteral("檔案無法開啟:") + path, QStringLiteral("The file cannot be opened: ") + path);
        return;
    }
    // The file's bytes go into the field unconverted. The panel is redrawn first, then the whole
    // form, so that other controls on the same record follow.
    c->setValue(pphofield.toLower(), file.readAll());
    refresh();
    if (StdForms *form = StdForms::of(this))
        form->refresh();
}

void GetPhoto::editClicked()
{
    const StdForms *f = StdForms::of(this);
    const db::Cursor *c = m_record ? m_record() : nullptr;
    if ((f && !f->entryAllowed()) || !c || c->eof())
        return;
    const QByteArray bytes = c->value(pphofield.toLower()).toByteArray();
    if (bytes.isEmpty())
        return;
    // The name is fixed, so each call overwrites the picture written by the one before.
    const QString path = QDir(run().tempFolder()).filePath(QStringLiteral("qevra-photo.bmp"));
    QFile out(path);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) {
        // Closing flushes the data to disk; the other program must not open the file before that.
        // A short or failed write opens nothing.
        out.close();
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
    }
}

GetSlider::GetSlider(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    slider = new QSlider(Qt::Horizontal, this);
    getkey = new GetKey(this);
    getkey->setCaption(QStringLiteral("目前刻度"));
    lay->addWidget(slider, 1);
    lay->addWidget(getkey);
    // The link runs one way: typing in the box does not move the slider. When entry is not allowed
    // the slider still moves, but the box keeps its value.
    connect(slider, &QSlider::valueChanged, this, [this](int v) {
        const StdForms *f = StdForms::of(this);
        if (!f || f->entryAllowed())
            getkey->setValue(v);
    });
}

BoxGroup::BoxGroup(Kind kind, QWidget *parent) : QWidget(parent)
{
    auto *lay = new QGridLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    const int n = kind == Kind::Three ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        auto *label = new SLabel(QStringLiteral("說明"), this);
        // Both branches are cast to QLineEdit because the conditional operator needs one common
        // type. labels[i] and boxes[i] belong together on grid row i.
        QLineEdit *box = kind == Kind::TwoKeys ? static_cast<QLineEdit *>(new BGetKey(this))
                                               : static_cast<QLineEdit *>(new STextBox(this));
        lay->addWidget(label, i, 0);
        lay->addWidget(box, i, 1);
        labels << label;
        boxes << box;
    }
}

DateBoxes::DateBoxes(QWidget *parent) : QWidget(parent)
{
    auto *lay = new QGridLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i) {
        auto *b = new SCmdBtn(QString(), this);
        buttons << b;
        lay->addWidget(b, 0, i);
    }
    label = new SLabel(this);
    lay->addWidget(label, 1, 0);
    // Strict date entry: digits and the date separators only.
    auto *dates = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9./ ]*")), this);
    for (int i = 0; i < 7; ++i) {
        auto *box = new STextBox(this);
        // All seven boxes share one validator, owned by this widget. It limits the characters, not
        // the date itself: "99/99" passes, a letter does not.
        box->setValidator(dates);
        boxes << box;
        // Rows 0 and 1 hold the buttons and the label, so boxes start at row 2, four to a row: box
        // 5 lands in row 3, column 1.
        lay->addWidget(box, 2 + i / 4, i % 4);
    }
    // The hidden box stays in the list, so the indexes of the later boxes do not shift.
    boxes[2]->hide();
}

} // namespace qevra::ui
