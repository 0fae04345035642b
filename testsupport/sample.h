#pragma once
// The sample programs' throw-away home: the run environment of the pictures
// (era dates, a light blue window colour), an SQLite store with the tables and
// views named, and a window saved as a picture once it is drawn. Header only:
// each sample links its own folder's library alone.
#include "database/catalogue.h"
#include "database/database.h"
#include "database/viewdef.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/dialogboxes.h"
#include "ui/stdforms.h"
#include "ui/windowservices.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <initializer_list>
#include <memory>

namespace qevra::test {

class SampleHome {
public:
    // `dialogs`: messages come as real dialogs (a sample left on screen).
    SampleHome(std::initializer_list<const char *> tables, std::initializer_list<const char *> views, bool dialogs)
    {
        env.engine.dateMode = datetext::Mode::TaiwanEra;
        env._xformrgb = 200 + 256 * 230 + 65536 * 250;
        if (dialogs)
            setMessageBoxes(&m_boxes);
        QString error;
        db = db::Database::open(db::ConnectionSettings::sqlite(home.filePath(QStringLiteral("zq.db"))), &error);
        if (!db) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return;
        }
        for (const char *t : tables)
            db->createTable(*db::findTable(QString::fromLatin1(t)));
        for (const char *v : views)
            db->createView(*db::findView(QString::fromLatin1(v)));
        ui::windowServices().database = [this] { return db.get(); };
    }
    SampleHome(const SampleHome &) = delete;
    SampleHome &operator=(const SampleHome &) = delete;

    QTemporaryDir home;
    ScopedRunEnv env{Installation(home.path())};
    std::unique_ptr<db::Database> db;   // null when it could not be opened (said on stderr)

private:
    ui::DialogMessageBoxes m_boxes;
};

// The picture named on the command line (the last argument ending in .png), else `fallback`.
inline QString samplePicture(const QStringList &args, QString fallback)
{
    for (const QString &a : args.mid(1))
        if (a.endsWith(QLatin1String(".png")))
            fallback = a;
    return fallback;
}

// Saves what `w` shows as `file` and says so on stdout.
inline bool savePicture(QWidget *w, const QString &file)
{
    const bool saved = w && w->grab().save(file);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(file));
    return saved;
}

// Runs the program until `w` is drawn, saves it as `picture`, closes it and
// ends: the exit status is 0 when the picture was saved.
inline int savePictureAndQuit(ui::StdForms *w, const QString &picture)
{
    QTimer::singleShot(300, [w, picture] {
        const bool saved = savePicture(w, picture);
        w->release();
        QCoreApplication::exit(saved ? 0 : 1);
    });
    return QApplication::exec();
}

} // namespace qevra::test
