/*
 * Checks that the photo panel and the slider take input only once their form is in an entry mode,
 * and which parts the box groups start with. The first two tests build a UiEnv, then a StdForms
 * parent, and act twice: before setPcondflag, when nothing may be stored, and after it.
 */
#include "database/cursor.h"
#include "ui/composites.h"
#include "ui/tests/uifixture.h"

#include <QBuffer>
#include <QFile>
#include <QImage>

using namespace qevra;
using namespace qevra::ui;
using qevra::ui::test::UiEnv;

namespace {

TEST(Composites, PhotoPanelLoadsAPictureOnlyWhileEditing)
{
    UiEnv ui;
    const QString path = qevra::test::freshDir(QStringLiteral("photo")) + QStringLiteral("/p.bmp");
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path, "BMP"));
    // The hook refers to the local path and is shared by the process, so it is reset at the end of
    // the test.
    desktopServices().chooseFile = [&](QWidget *, const QString &, const QString &) { return path; };

    db::Column photo;
    photo.name = QStringLiteral("gphoto");
    photo.type = db::FieldType::General;
    db::Cursor record({photo});
    record.buffering = db::Buffering::Table;
    record.appendBlank();

    StdForms w(QStringLiteral("photos"));
    auto *panel = new GetPhoto(&w);
    panel->setRecord([&] { return &record; });
    panel->addClicked();   // viewing: nothing
    EXPECT_TRUE(record.value(u"gphoto").toByteArray().isEmpty());
    w.setPcondflag(3);
    panel->addClicked();
    // Comparing raw bytes shows that the field stores the picture file unchanged, not a re-encoded
    // image.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(record.value(u"gphoto").toByteArray(), f.readAll());
    EXPECT_EQ(panel->photokey->pixmap().size(), QSize(4, 3));
    desktopServices() = {};
}

TEST(Composites, SliderWritesIntoItsBoxWhileEditing)
{
    UiEnv ui;
    StdForms w(QStringLiteral("slider"));
    auto *s = new GetSlider(&w);
    EXPECT_EQ(s->getkey->Label1->text(), QStringLiteral("目前刻度"));
    s->slider->setValue(7);
    EXPECT_EQ(s->getkey->value(), QString());
    w.setPcondflag(1);
    s->slider->setValue(9);
    EXPECT_EQ(s->getkey->value(), QStringLiteral("9"));

    BoxGroup keys(BoxGroup::Kind::TwoKeys);
    EXPECT_EQ(keys.boxes.size(), 2);
    EXPECT_TRUE(qobject_cast<BGetKey *>(keys.boxes[0]));
    EXPECT_EQ(keys.labels[1]->text(), QStringLiteral("說明"));
    EXPECT_EQ(BoxGroup(BoxGroup::Kind::Three).boxes.size(), 3);
    DateBoxes dates;
    EXPECT_EQ(dates.boxes.size(), 7);
    // isHidden() is used because the group is never shown, so isVisible() would be false for its
    // boxes anyway.
    EXPECT_TRUE(dates.boxes[2]->isHidden());
}

} // namespace
