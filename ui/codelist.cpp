/*
 * Fills combo boxes from code rows and selects entries by the code kept as item data, not by the
 * visible text.
 */
#include "ui/codelist.h"

#include "database/cursor.h"

#include <QComboBox>

namespace qevra::ui {

void fillCodeList(QComboBox &list, db::Cursor &rows, QStringView codeField, QStringView nameField)
{
    list.clear();
    list.addItem(QString(), QString());
    for (rows.first(); !rows.eof(); rows.skip()) {
        const QString k = rows.text(codeField).trimmed();
        list.addItem(k + QStringLiteral("  ") + rows.text(nameField).trimmed(), k);
    }
    rows.first();
}

void showCode(QComboBox &list, const QString &code)
{
    const QString v = code.trimmed();
    int i = list.findData(v);
    if (i < 0 && !v.isEmpty()) {
        list.addItem(v, v);
        i = list.count() - 1;
    }
    // An empty code that finds no entry gives -1, which max turns into 0, the blank entry.
    list.setCurrentIndex(std::max(i, 0));
}

} // namespace qevra::ui
