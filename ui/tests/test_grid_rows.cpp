// A detail-lines grid over rows made on demand (GridRows) in a window driven
// offscreen: what it draws, typing in each mode, the current line, the blank
// line below the last, and a refresh that keeps the view.
#include "database/catalogue.h"
#include "database/tabledef.h"
#include "runtime/decimal.h"
#include "testsupport/uifixture.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace qevra;
using namespace qevra::ui;
using namespace Qt::StringLiterals;
using qevra::ui::test::UiEnv;

namespace {

// A code of four characters and an amount of two places, row n's id 100 + n.
class ListRows : public GridRows {
public:
    explicit ListRows(const QStringList &codes)
    {
        m_columns << db::Column::fromField({"code", db::FieldType::Character, 4, 0})
                  << db::Column::fromField({"amount", db::FieldType::Numeric, 9, 2});
        for (int i = 0; i < codes.size(); ++i)
            rows.push_back({codes[i], QVariant::fromValue(Decimal::fromString(u"12.5") * Decimal(i + 1))});
    }
    const QList<db::Column> &columns() const override { return m_columns; }
    int rowCount() const override { return int(rows.size()); }
    QVariant value(int row, int field) const override { return rows[size_t(row)][field]; }
    bool setValue(int row, int field, const QVariant &value) override
    {
        bool ok = true;
        const QVariant v = db::normalizeValue(m_columns[field], value, &ok);
        if (ok) {
            rows[size_t(row)][field] = v;
            ++sets;
        }
        return ok;
    }
    void appendBlank() override { rows.push_back({db::emptyValue(m_columns[0]), db::emptyValue(m_columns[1])}); }
    qint64 recno(int row) const override { return 100 + row; }

    std::vector<QList<QVariant>> rows;
    int sets = 0;

private:
    QList<db::Column> m_columns;
};

struct RowsWindow {
    RowsWindow() : w(QStringLiteral("rowsgrid"))
    {
        other = new QLineEdit(&w);
        w.place(other, 0.5, 1, 20, 1.6);
        grid = new XBrowse(&w);
        w.place(grid, 2.5, 1, 60, 12);
        grid->model()->setColumns({{u"code"_s, u"代號"_s}, {u"amount"_s, u"金額"_s}});
        grid->model()->setDecimals(1, 2);
        w.openWindow(StdForms::OpenArgs::other());
        w.show();
        QApplication::setActiveWindow(&w);
    }
    ~RowsWindow() { w.release(); }
    // Into the grid from the box above it, as Tab enters it.
    void enter()
    {
        other->setFocus(Qt::OtherFocusReason);
        grid->Grid1->setFocus(Qt::TabFocusReason);
    }
    QString shown(int row, int column) const { return grid->model()->index(row, column).data().toString(); }

    StdForms w;
    QLineEdit *other;
    XBrowse *grid;
};

} // namespace

TEST(GridRows, DrawsTheRowsAndTakesTypingOnlyWhileEditing)
{
    UiEnv ui;
    ListRows rows({u"A"_s, u"B"_s, u"C"_s});
    RowsWindow r;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r.w));
    r.grid->setRows(&rows);
    QTableView *g = r.grid->Grid1;
    EXPECT_EQ(g->model()->rowCount(), 3);
    EXPECT_EQ(r.shown(1, 0), u"B");
    EXPECT_EQ(r.shown(1, 1), u"25.00") << "the column's picture";
    EXPECT_EQ(r.grid->cursor(), nullptr);

    // Viewing: a key opens no cell.
    r.enter();
    g->setCurrentIndex(g->model()->index(1, 0));
    QTest::keyClick(g, 'X');
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(rows.sets, 0);
    EXPECT_EQ(rows.position(), 1) << "the current line follows the grid";
    EXPECT_EQ(r.grid->pnowrecno, 101);

    // Editing: the typed code is cut to its four characters, taken once, and
    // the focus stays on the line.
    r.w.setPcondflag(3);
    r.enter();
    g->setCurrentIndex(g->model()->index(1, 0));
    QTest::keyClick(g, 'W');
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_TRUE(editor && g->isAncestorOf(editor)) << "the first key opens the cell";
    QTest::keyClicks(editor, u"XYZ9"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(rows.sets, 1);
    EXPECT_EQ(rows.rows[1][0].toString(), u"WXYZ");
    EXPECT_EQ(r.shown(1, 0), u"WXYZ");
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentIndex().row(), 1);
    EXPECT_EQ(r.w.pcondflag(), 3);

    // Down below the last line adds a blank one and moves onto it.
    g->setCurrentIndex(g->model()->index(2, 1));
    QTest::keyClick(g, Qt::Key_Down);
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(g->model()->rowCount(), 4);
    EXPECT_EQ(g->currentIndex().row(), 3);
    EXPECT_EQ(rows.position(), 3);
    EXPECT_EQ(r.shown(3, 0), QString());

    // A refresh over the same rows redraws the values in place: the grid
    // keeps its line and its scrolling.
    QSignalSpy resets(g->model(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(g->model(), &QAbstractItemModel::dataChanged);
    rows.rows[0][0] = u"NEW"_s;
    r.grid->refresh();
    EXPECT_EQ(resets.count(), 0);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(r.shown(0, 0), u"NEW");
    EXPECT_EQ(g->currentIndex().row(), 3);
    // Other rows: drawn anew from their first line.
    ListRows two({u"P"_s, u"Q"_s});
    r.grid->setRows(&two);
    EXPECT_EQ(g->model()->rowCount(), 2);
    EXPECT_EQ(r.shown(1, 0), u"Q");
    EXPECT_EQ(g->currentIndex().row(), 0);
}

TEST(GridRows, EnteringAnEmptyListWhileEditingAddsTheFirstLine)
{
    UiEnv ui;
    ListRows rows{QStringList{}};
    RowsWindow r;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&r.w));
    r.grid->setRows(&rows);
    r.enter();
    EXPECT_EQ(r.grid->Grid1->model()->rowCount(), 0) << "viewing adds nothing";
    r.w.setPcondflag(1);
    r.enter();
    ASSERT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(r.grid->Grid1->model()->rowCount(), 1);
    EXPECT_EQ(r.grid->Grid1->currentIndex().row(), 0);
}
