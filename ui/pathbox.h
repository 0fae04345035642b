#pragma once
// Boxes that take a folder or file path (limits in runtime/pathlimit.h). A
// path is never cut: typing, pasting or dropping past the box's limit is
// refused whole with the message, and the box goes back to what it held
// before the clerk began typing in it; a path the program sets that does not
// fit is refused the same way, the box keeping its text.
#include "runtime/pathlimit.h"

#include <QValidator>

class QLineEdit;

namespace qevra::ui {

class PathValidator : public QValidator {
public:
    PathValidator(PathLimit limit, QObject *parent) : QValidator(parent), m_limit(limit) {}
    State validate(QString &input, int &pos) const override;
    PathLimit limit() const { return m_limit; }

private:
    PathLimit m_limit;
};

// Makes `box` a path box: no maximum length of its own, the limit checked.
void makePathBox(QLineEdit *box, PathLimit limit = {});
// The validator of a path box; nullptr for any other box.
const PathValidator *pathValidatorOf(const QLineEdit *box);
// Sets a path box's text; a path that does not fit is refused with the
// message and the box keeps its text (false).
bool setPath(QLineEdit *box, const QString &path);

} // namespace qevra::ui
