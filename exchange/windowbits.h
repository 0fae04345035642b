#pragma once
// Small pieces the exchange windows share.
#include <QList>
#include <QPushButton>
#include <QStyle>
#include <QVariant>

class QLineEdit;

namespace qevra::db {
class Database;
}
namespace qevra::ui {
class GetKey;
class StdForms;
}

namespace qevra::exchange {

constexpr int kPathLength = 1024;   // longest folder or file typed

db::Database *database();

// The program's folder followed by DATA and a separator.
QString dataFolderText();

QPushButton *pictureButton(QWidget *parent, QStyle::StandardPixmap icon, const char *name, const QString &tip = {});

// The smallest or largest non-blank value of a catalogued field.
QVariant extreme(db::Database &db, const char *table, const char *field, bool max);

// The export folder box and `count` read-only file-name boxes below it; the form watches their focus.
struct ExportTargets {
    ui::GetKey *folder;
    QList<QLineEdit *> names;
};
ExportTargets addExportTargets(ui::StdForms *form, int count);

} // namespace qevra::exchange
