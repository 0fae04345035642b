#pragma once
// Small pieces the exchange windows share.
#include "runtime/pathlimit.h"
#include "ui/stdforms.h"

#include <QList>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

#include <functional>

class QLineEdit;

namespace qevra::db {
class Database;
}
namespace qevra::ui {
class GetKey;
class OpKey;
class PChoiceX;
}

namespace qevra::exchange {

constexpr int kPathLength = kLongestPath;   // longest folder or file typed

db::Database *database();

// The program's folder followed by DATA and a separator.
QString dataFolderText();

QPushButton *pictureButton(QWidget *parent, QStyle::StandardPixmap icon, const char *name, const QString &tip = {});
// The picture buttons OK ("okbtn") and close ("closebtn") on row top, OK at
// left and close 16 cells to its right.
void addOkClose(ui::StdForms *form, double top, double left, QPushButton *&ok, QPushButton *&close);
// A notice in dark red on form at top, left.
void addNotice(ui::StdForms *form, const QString &text, double top, double left, double width);

// The smallest or largest non-blank value of a catalogued field.
QVariant extreme(db::Database &db, const char *table, const char *field, bool max);
// A range's boxes set to the field's smallest and largest value.
void fillExtremes(ui::PChoiceX *range, db::Database &db, const char *table, const char *field);

// An export window: its own range boxes, then the export folder box
// ("匯出路徑") with `count` read-only file-name boxes below it (the window
// watches their focus), OK and close. On opening the folder is the data
// folder, the ranges are filled and the names shown.
class ExportWindow : public ui::StdForms {
public:
    ui::GetKey *folder = nullptr;
    QList<QLineEdit *> names;
    QPushButton *okbtn = nullptr, *closebtn = nullptr;
    // The file names the boxes show.
    virtual void showNames() = 0;
    virtual void okClick() = 0;

protected:
    ExportWindow(const QString &windowSet, const QString &title, int rows, QWidget *parent);
    void addTargets(int count);
    // OK and close at row `top`.
    void addButtons(double top);
    void initWindowSet(const OpenArgs &args) override;
    virtual void fillRanges(db::Database &db) = 0;
};

// "標準型態" and its options TXT, CSV and XLS (TXT chosen) on the first row.
ui::OpKey *addFileKinds(ui::StdForms *form);
// The file kinds, and below them the box "匯入檔案名稱" (its caption
// labelWidth cells wide; maxLength, when given, bounds it) with its browse
// button "瀏覽".
void addImportFileLine(ui::StdForms *form, int labelWidth, int maxLength, ui::OpKey *&kind, ui::GetKey *&file,
                       QPushButton *&browse);

// An import window: the file line ("匯入檔案路徑及名稱" with its browse
// button, the data folder on opening) and OK and close below. `chooseFile`
// (tests replace it) is the file-open dialog for DBF files; the browse button
// writes what it answers into the box, OK imports the file named, close
// releases the window.
class ImportWindow : public ui::StdForms {
public:
    ImportWindow(const QString &windowSet, const QString &title, QWidget *parent);
    ui::GetKey *file;
    QPushButton *browsebtn, *okbtn, *closebtn;
    std::function<QString()> chooseFile;
    void okClick();

protected:
    void initWindowSet(const OpenArgs &args) override;
    // The import of the file (trimmed); its message, empty for none.
    virtual QString importFile(db::Database &db, const QString &path) = 0;
};

} // namespace qevra::exchange
