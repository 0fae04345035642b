// The quick search box of every sorted browse the program registers shows a
// value of the column the browse sorts by: it is sized by that column's field
// in the table the rows come from, for each entry of the sort list, before
// any row is read and whatever the cursor's columns say (rows a window read
// itself carry texts of no width).
#include "admin/defaultstore.h"
#include "app/tests/programwindows.h"
#include "runtime/runenv.h"
#include "testsupport/uifixture.h"
#include "ui/families.h"
#include "ui/fit.h"
#include "ui/keyboxes.h"

#include <QApplication>
#include <QPointer>
#include <gtest/gtest.h>

using namespace qevra;
using namespace Qt::StringLiterals;

namespace {

class SortedBrowses : public app::test::FullStoreTest {
protected:
    ui::test::UiEnv ui;
    app::test::ProgramWindows program;
};

TEST_P(SortedBrowses, SizeTheQuickSearchByEachSortColumn)
{
    admin::fillDefaultStore(ui.env);
    ui.env.Init(2);
    ui::windowServices().database = [this] { return db; };
    ui::StdForms caller(u"caller"_s);
    caller.openPrivateSession();
    app::test::ModalCloser closer;

    int browses = 0;
    QStringList faults;
    for (const QString &name : program.reg.names()) {
        QPointer<ui::StdForms> form = program.reg.open(name, 0, 0, &caller);
        QApplication::processEvents();
        auto *w = qobject_cast<ui::SortedBrowseWindow *>(form.data());
        if (w && w->isVisible()) {
            ++browses;
            for (int entry = 0; entry < w->sortlist->count(); ++entry) {
                w->sortlist->setCurrentIndex(entry);
                const std::optional<db::Column> field = ui::shownField(w->quick->Text1);
                if (!field || ui::widestTexts(w->quick->Text1).isEmpty())
                    faults << name + u": "_s + w->sortlist->itemText(entry) + u" ("_s +
                                  (field ? field->name : u"no field"_s) + u')';
            }
        }
        if (form)
            form->release();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_GT(browses, 25);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " sort columns size no quick search:\n"
                                  << faults.join(u'\n').toStdString();
}

QEVRA_UI_BOTH_BACKENDS(SortedBrowses);

} // namespace
