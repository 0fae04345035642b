#pragma once
// The standing-items page of the employee window without its widgets: the
// lines of the buffered view saitem_v, what the button "薪資結構" and the code
// cell do to them, and what the grid shows. The window places a grid over the
// same cursor; its undo (the cursor's revert) restores the lines, also after
// a replacement by a structure.
//
//   StandingItemsPage page(saitemCursor, pricer);
//   page.structureButton(mode, pay, chooser, notes);   // modes 1 and 3 only
//   page.codeCellEntered(pay);                          // the current line
#include "personnel/itempricer.h"

#include <functional>
#include <optional>

namespace qevra::db {
class Cursor;
}

namespace qevra::personnel {

class StandingItemsPage {
public:
    StandingItemsPage(db::Cursor &lines, const StandingItemPricer &pricer) : m_lines(lines), m_pricer(pricer) {}

    // The lines of the view, in order.
    QList<ItemLine> lines() const;
    // The button: in adding (1) or editing (3) mode the lines are replaced as
    // replaceByStructure does and written back into the view; any other mode
    // does nothing. `choose` is the structure chooser (nullopt: cancelled).
    void structureButton(int mode, const PayData &pay, const std::function<std::optional<QString>()> &choose,
                         const NoteSink &notes);
    // The cell cursor entered the code column of the current line: a line
    // whose amount is 0 gets the default of a hand-typed line.
    void codeCellEntered(int mode, const PayData &pay);

    // Columns 2 and 3 of the grid: the item's kind and name.
    QString itemType(const QString &sitemno) const { return m_pricer.tables().itemType(sitemno); }
    QString itemName(const QString &sitemno) const { return m_pricer.tables().itemName(sitemno); }
    // Column 4 shows only with the base-pay right (position 7).
    static bool amountColumnVisible(const AmountRights &rights) { return rights.basePay; }

private:
    void write(const QList<ItemLine> &lines);
    db::Cursor &m_lines;
    const StandingItemPricer &m_pricer;
};

} // namespace qevra::personnel
