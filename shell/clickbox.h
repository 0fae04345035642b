#pragma once
// A captioned box on a chart that is repainted as the mouse enters and
// leaves it and calls onClick on a left click inside it. The chart's own
// box paints itself; the caption is its tooltip.
#include <QString>
#include <QWidget>

#include <functional>

namespace qevra::shell {

class ClickBox : public QWidget {
public:
    ClickBox(const QString &objectName, QString caption, QWidget *parent);
    std::function<void()> onClick;

protected:
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    const QString &caption() const { return m_caption; }

private:
    QString m_caption;
};

} // namespace qevra::shell
