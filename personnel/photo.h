#pragma once
// Pictures named by a record (the employee's photograph, attachment lines,
// certificates): a chosen file is copied into the installation's jpg folder
// under a name that fits the field, and the record keeps that bare name, which
// layouts and windows find in the folder. Pictures are only ever decoded with
// QImageReader: never run, never handed to another program.
//
//   PictureFolder jpg(run().installation());
//   if (auto name = jpg.adopt(chosenFile, 30))     // photopath C(30)
//       row.setValue(u"photopath", *name);
//   QImage picture = jpg.load(row.text(u"photopath"));
#include <QImage>
#include <QString>

#include <optional>

namespace qevra {
class Installation;
}

namespace qevra::personnel {

class PictureFolder {
public:
    explicit PictureFolder(const Installation &installation);   // home/jpg
    explicit PictureFolder(QString folder);
    const QString &folder() const { return m_folder; }

    // Copies `source` into the folder (made when missing) and gives the name
    // to store: at most `width` CP950 bytes, its suffix the picture's real
    // format. A file already in the folder whose name fits keeps its name; an
    // identical copy already there is reused; a different file of the same
    // name leaves it alone and takes a numbered name. A file that is not a
    // picture, cannot be read or copied: a message, nullopt.
    std::optional<QString> adopt(const QString &source, int width) const;

    // The file a stored name refers to: the bare name in the folder (any case
    // of its letters); an absolute path of older data as it stands; the file
    // name of any other path in the folder. Empty when there is no such file.
    QString resolve(const QString &stored) const;

    // The picture a stored name refers to; a null image when there is none or
    // it does not decode.
    QImage load(const QString &stored) const { return decode(resolve(stored)); }

    static QImage decode(const QString &file);
    // The format QImageReader finds in the file's content ("jpeg", "png" …),
    // empty when it is not a picture.
    static QString pictureFormat(const QString &file);

private:
    QString m_folder;
};

} // namespace qevra::personnel
