#pragma once
// Our own report document: a rendered display list saved with QDataStream,
// which the preview window opens again. Extension .qrd.
#include "output/renderer.h"

#include <QDataStream>
#include <QString>

namespace qevra::output {

inline constexpr char kDocumentExtension[] = "QRD";

QDataStream &operator<<(QDataStream &out, const FontSpec &font);
QDataStream &operator>>(QDataStream &in, FontSpec &font);
QDataStream &operator<<(QDataStream &out, const PageSpec &page);
QDataStream &operator>>(QDataStream &in, PageSpec &page);
QDataStream &operator<<(QDataStream &out, const DrawItem &item);
QDataStream &operator>>(QDataStream &in, DrawItem &item);

// Pages first..last (1-based; 0 on either side: all) into the file.
// False with `error` set when it cannot be written.
bool saveDocument(const DisplayList &list, const QString &file, int first = 0, int last = 0,
                  QString *error = nullptr);
// False with `error` set when the file is missing or not a document of ours.
bool loadDocument(const QString &file, DisplayList *list, QString *error = nullptr);

// Same pages, page set-up and items (the name and the render's errors aside).
bool sameDrawItem(const DrawItem &a, const DrawItem &b);
bool sameDisplayList(const DisplayList &a, const DisplayList &b);

} // namespace qevra::output
