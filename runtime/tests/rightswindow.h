#pragma once
// A window with the rights string and key value as the window base has them.
#include <QString>
#include <QWidget>

namespace qevra::test {

class RightsWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString puserright MEMBER puserright)
    Q_PROPERTY(QString pkeyvalue MEMBER pkeyvalue)
public:
    QString puserright = QStringLiteral("0000000000");
    QString pkeyvalue;
};

} // namespace qevra::test
