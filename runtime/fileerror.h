#pragma once
// What failed with a file, in this system's own words: the operating
// system's texts ("No such file or directory") are English whatever the
// run's language, so they never reach a message.
//
//   QFile f(path);
//   if (!f.open(QIODevice::WriteOnly))
//       msgbox(u"W檔案無法寫入:"_s + path + u" ("_s + fileFailure(f, true).text() + u')');
#include <QFileDevice>
#include <QString>

namespace qevra {

struct FileFailure {
    QString chinese, english;
    // In the run's language.
    QString text() const;
};

// Why `file` failed: its error, looked at against the file and its folder
// (a missing folder, no permission, a full disk ...). `writing`: the file
// was opened or used for writing.
FileFailure fileFailure(const QFileDevice &file, bool writing);
// The same for a path that could not be opened (or replaced) for writing or
// reading, without a device at hand.
FileFailure pathFailure(const QString &path, bool writing);

} // namespace qevra
