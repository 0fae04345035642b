#pragma once
// showgrid, the pick grid of the selection and browse windows: a grid with
// an OK and a cancel button. Picking a row hands the key of its first column
// back through the window's pkeyvalue (pshowmark true); cancelling hands
// back "NOSHOW" (pshowmark false). Either ends the pick window.
#include <QPushButton>
#include <QTableView>
#include <QWidget>

class QAbstractItemModel;

namespace qevra::ui {

class ShowGrid : public QWidget {
    Q_OBJECT
public:
    explicit ShowGrid(QWidget *parent = nullptr);
    QTableView *Grid1;
    QPushButton *Command1, *Command2;

    void setModel(QAbstractItemModel *model);
    // Row and header height (25; some windows 28).
    void setRowHeight(int pixels);
    // Whether the active row is painted light cyan (browse windows turn it off).
    void setHighlight(bool on);

    void pick();
    void cancel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qevra::ui
