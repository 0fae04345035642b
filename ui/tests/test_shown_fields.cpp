// The field a box says it shows measures it; a name the catalogue lacks is a
// fault of the window, noted by its name.
#include "database/viewdef.h"
#include "ui/fit.h"
#include "ui/tests/uifixture.h"

#include <QLineEdit>
#include <gtest/gtest.h>

using namespace qevra;

TEST(ShownFields, ATableOrViewFieldMeasuresTheBoxAndAnUnknownNameIsNoted)
{
    ui::test::UiEnv env;
    QLineEdit box;

    ui::setShownField(&box, u"SALES", u"SALESNAME");
    ASSERT_TRUE(ui::shownField(&box));
    EXPECT_EQ(ui::shownField(&box)->name, QStringLiteral("SALES.salesname"));
    EXPECT_FALSE(ui::widestTexts(&box).isEmpty());

    // A view's own column, as a pick list shows it.
    const db::ViewSpec *view = db::findView(u"SALES_V");
    ASSERT_TRUE(view && !view->fields.empty());
    const db::ViewFieldSpec &f = view->fields.front();
    QLineEdit viewBox;
    ui::setShownField(&viewBox, u"SALES_V", QString::fromLatin1(f.name));
    ASSERT_TRUE(ui::shownField(&viewBox)) << f.name;
    EXPECT_EQ(ui::shownField(&viewBox)->width, f.width);

    for (const auto &[table, field] : {std::pair{u"SALES", u"birthfrom"}, {u"NOSUCH", u"salesname"}}) {
        QLineEdit unknown;
        ui::setShownField(&unknown, table, field);
        EXPECT_FALSE(ui::shownField(&unknown));
        EXPECT_TRUE(ui::widestTexts(&unknown).isEmpty());
        const QString name = QString::fromUtf16(table) + u'.' + QString::fromUtf16(field);
        EXPECT_TRUE(ui::unknownShownFields().contains(name)) << name.toStdString();
    }
}
