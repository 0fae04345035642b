#pragma once
// The query windows <x>sfmt of the insurance records: a document number, a
// date range below it, what a window asks besides, OK and cancel.
#include <QString>

class QVBoxLayout;

namespace qevra::ui {
class FGetKey;
class GetKey;
class QueryWindow;
}

namespace qevra::insurance {

struct QueryTop {
    QVBoxLayout *column;
    ui::FGetKey *number;      // fgetkey1: the key tradeno, picked through `picker` in `table`'s tag
    ui::GetKey *from, *to;    // getkey1, getkey2, today in both
};
// The window's title and answer variable cTradeno, the number box and the
// dates beside their caption.
QueryTop addQueryTop(ui::QueryWindow *w, const QString &title, const QString &numberCaption, const QString &picker,
                     const QString &table, const QString &tag, const QString &rangeCaption);
// OK and cancel at the foot of the column.
void addQueryButtons(ui::QueryWindow *w, QVBoxLayout *column);

} // namespace qevra::insurance
