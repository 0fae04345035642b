/*
 * Converts an older payroll's files from a small window that takes a path and one of three kinds
 * of data. The confirm button passes both, with the open database, to the matching converter of
 * legacy.h and shows the message that comes back, so success and failure end in the same box. The
 * employee kind also needs the standing item template, which is looked up along the report search
 * path at the moment of the click.
 */
#include "exchange/legacywindow.h"

#include "exchange/legacy.h"
#include "exchange/windowbits.h"
#include "output/xreport.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/pathbox.h"
#include "ui/windowregistry.h"
#include "ui/windowservices.h"

#include <QDir>
#include <QLabel>

namespace qevra::exchange {

// Folders are tried in the order of the search path and the first match wins. The comparison
// ignores case, so SAITEMP.DBF is also found on a file system that tells cases apart.
QString findStandingItemTemplate()
{
    for (const QString &folder : output::defaultReportServices().searchPath) {
        const QDir dir(folder);
        for (const QFileInfo &fi : dir.entryInfoList(QDir::Files))
            if (fi.fileName().compare(QLatin1String("saitemp.dbf"), Qt::CaseInsensitive) == 0)
                return fi.absoluteFilePath();
    }
    return {};
}

LegacyWindow::LegacyWindow(QWidget *parent) : StdForms(QStringLiteral("tranemp"), parent)
{
    setWindowTitle(QStringLiteral("資料轉換"));
    setWindowModality(Qt::ApplicationModal);
    resize(cellX(70), cellY(10));
    setPcondflag(3);
    file = new ui::GetKey(this);
    file->setCaption(QStringLiteral("新資料檔名"));
    file->Label1->setFixedWidth(cellX(10));
    ui::makePathBox(file->Text1, {kPathLength});
    place(file, 1, 2, 64, 1.6);
    auto *kindLabel = new QLabel(QStringLiteral("資料類別"), this);
    place(kindLabel, 3.4, 2, 10, 1.6);
    kind = new ui::OpKey(this);
    kind->setCaptions({QStringLiteral("員工資料"), QStringLiteral("每月薪資"), QStringLiteral("年終獎金")});
    kind->setValue(1);
    place(kind, 3.2, 12, 50, 2);
    okbtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QString(), this);
    okbtn->setObjectName(QStringLiteral("okbtn"));
    closebtn = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QString(), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    place(okbtn, 6.2, 20, 10, 2.5);
    place(closebtn, 6.2, 36, 10, 2.5);
    connect(okbtn, &QPushButton::clicked, this, &LegacyWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &ui::StdForms::release);
}

// A blank path is answered with a message before the database is looked at; with no database the
// click ends silently.
void LegacyWindow::okClick()
{
    db::Database *db = ui::windowServices().database ? ui::windowServices().database() : nullptr;
    const QString path = file->value().trimmed();
    if (path.isEmpty()) {
        msgbox(QStringLiteral("s請輸入新資料檔名"));
        return;
    }
    if (!db)
        return;
    LegacyResult r;
    switch (kind->value()) {
    // The mark is read at each click: "0" asks for month keys in the Taiwan era, anything else
    // passes false.
    case 2: r = convertLegacyPay(*db, path, getmark(31, 1) == u"0"); break;
    case 3: r = convertLegacyBonus(*db, path); break;
    // Every value other than 2 and 3 lands here, so the employee conversion is also the fallback.
    default: r = convertLegacyEmployees(*db, path, findStandingItemTemplate(), run().currentDate()); break;
    }
    msgbox(r.message);
}

void registerLegacyWindow()
{
    ui::WindowRegistry::instance().registerWindow(QStringLiteral("tranemp"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new LegacyWindow;
    });
}

} // namespace qevra::exchange
