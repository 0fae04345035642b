/*
 * Lets the user edit a column map in a table and imports employees from a file by that map. The
 * map is the master copy: a typed name goes to it first, and the row is then redrawn from what it
 * holds. The table lays the entries out in two side-by-side blocks, and the same arithmetic turns
 * an entry into a cell and a cell back into an entry. A flag shared by the drawing code and the
 * change handler keeps the program's own writes from being taken for typing.
 */
#include "exchange/mapimportwindow.h"

#include "exchange/windowbits.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/dialogboxes.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>

namespace qevra::exchange {

MapImportWindow::MapImportWindow(QWidget *parent) : StdForms(QStringLiteral("ctmimp"), parent)
{
    setWindowTitle(QStringLiteral("員工基本資料匯入"));
    resize(cellX(100), cellY(29));
    setPcondflag(3);
    addImportFileLine(this, 12, kPathLength, kind, file, browsebtn);
    auto *modeLabel = new QLabel(QStringLiteral("重新更新方式"), this);
    place(modeLabel, 5.4, 2, 14, 1.6);
    mode = new ui::OpKey(this);
    mode->setCaptions({QStringLiteral("忽略"), QStringLiteral("取代")});
    mode->setValue(2);
    place(mode, 5.2, 17, 30, 2);

    entries = new QTableWidget(10, 10, this);
    entries->setObjectName(QStringLiteral("entries"));
    const QStringList heads{QStringLiteral("項次"), QStringLiteral("欄位名稱"), QStringLiteral("型別"), QStringLiteral("長度"),
                            QStringLiteral("小數")};
    entries->setHorizontalHeaderLabels(heads + heads);
    entries->verticalHeader()->hide();
    entries->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    entries->horizontalHeader()->setStretchLastSection(true);
    for (int n = 1; n <= ColumnMap::kEntries; ++n) {
        for (int c = 0; c < 5; ++c) {
            auto *item = new QTableWidgetItem;
            // Only the name can be typed, and not for entry 1, whose name stays fixed; typeName
            // turns that entry away as well.
            if (c != 1 || n == 1)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            entries->setItem((n - 1) % 10, (n - 1) / 10 * 5 + c, item);
        }
        cell(n, 0)->setText(QString::number(n));
        showEntry(n);
    }
    for (int c : {0, 2, 3, 4, 5, 7, 8, 9})
        entries->setColumnWidth(c, cellX(6));
    for (int c : {1, 6})
        entries->setColumnWidth(c, cellX(16));
    place(entries, 7.6, 2, 96, 17);
    // Connected after the table is filled, so building it triggers nothing here. Only the name
    // columns 1 and 6 count: an edit at row 2, column 6 gives 6 / 5 * 10 + 2 + 1, entry 13.
    connect(entries, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (m_filling || item->column() % 5 != 1)
            return;
        typeName(item->column() / 5 * 10 + item->row() + 1, item->text());
    });

    importbtn = new QPushButton(QStringLiteral("匯入"), this);
    importbtn->setObjectName(QStringLiteral("importbtn"));
    closebtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    place(importbtn, 25.5, 34, 12, 2.5);
    place(closebtn, 25.5, 52, 10, 2.5);

    file->setValue(QDir::toNativeSeparators(QDir::tempPath()) + QDir::separator());
    // A replaceable function, so the browse button can be given its path without opening the
    // dialog.
    chooseFile = [this] { return ui::chooseImportFile(this, QDir::tempPath(), QStringLiteral("* (*)")); };
    connect(browsebtn, &QPushButton::clicked, this, [this] {
        file->setValue(QDir::toNativeSeparators(chooseFile ? chooseFile() : QString()));
    });
    connect(importbtn, &QPushButton::clicked, this, &MapImportWindow::importClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

// Entry 13 gives row 12 % 10 = 2 and first column 12 / 10 * 5 = 5, so its name is in column 6. A
// change here must be matched in the itemChanged handler, which does the reverse.
QTableWidgetItem *MapImportWindow::cell(int n, int column) const
{
    return entries->item((n - 1) % 10, (n - 1) / 10 * 5 + column);
}

// setText raises itemChanged at once; without the flag, writing the name would call typeName,
// which calls this again.
void MapImportWindow::showEntry(int n)
{
    const MapEntry &e = map.entry(n);
    m_filling = true;
    cell(n, 1)->setText(e.name);
    cell(n, 2)->setText(e.type);
    cell(n, 3)->setText(QString::number(e.length));
    cell(n, 4)->setText(QString::number(e.decimals));
    m_filling = false;
}

void MapImportWindow::typeName(int n, const QString &name)
{
    if (n < 2 || n > ColumnMap::kEntries)
        return;
    // A refused name stays visible and its cell is reopened for correction. An accepted one
    // redraws the whole entry, since type, length and decimals come from the map.
    if (!map.setName(n, name)) {
        msgbox(QStringLiteral("S員工基本資料沒有「%1」欄位,請重新輸入").arg(name.trimmed()));
        // Needed when typeName is called directly: the cell may not hold the text yet, and an
        // unguarded write would bring the same message again.
        m_filling = true;
        cell(n, 1)->setText(name);
        m_filling = false;
        entries->setCurrentItem(cell(n, 1));
        entries->editItem(cell(n, 1));
        return;
    }
    showEntry(n);
}

void MapImportWindow::importClick()
{
    db::Database *db = database();
    if (!db)
        return;
    MapImport x;
    x.kind = kind->value() == 1 ? MapFileKind::Txt : kind->value() == 2 ? MapFileKind::Csv
                                                   : kind->value() == 3 ? MapFileKind::Xls : MapFileKind::None;
    x.path = QDir::fromNativeSeparators(file->value().trimmed());
    // Anything but the first choice replaces, in line with the preset value 2.
    x.replace = mode->value() != 1;
    x.map = map;
    msgbox(importByMap(*db, x).message);
}

void registerMapImportWindow()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("salesimp"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new MapImportWindow;
    });
}

} // namespace qevra::exchange
