#pragma once
// The standard controls of the class library: labels, buttons, combo boxes,
// check boxes, option groups, spinners, page frames and the help strip.
// Input controls follow the conventions of ui/conventions.h.
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QWidget>

#include <functional>

class QCalendarWidget;
class QLineEdit;

namespace qevra::ui {

// A button of a command bar: its caption (with the access key already
// marked), object name and tooltip, added at the end of the bar's layout.
QPushButton *addBarButton(QWidget *bar, const char *name, const QString &caption, const QString &tip = {},
                          const QString &picture = {});

class SLabel : public QLabel {
    Q_OBJECT
public:
    explicit SLabel(QWidget *parent = nullptr);
    SLabel(const QString &caption, QWidget *parent);
};

class SCmdBtn : public QPushButton {
    Q_OBJECT
public:
    explicit SCmdBtn(QWidget *parent = nullptr);
    SCmdBtn(const QString &caption, QWidget *parent);
};

class Combo : public QComboBox {
    Q_OBJECT
public:
    explicit Combo(QWidget *parent = nullptr);
    // True once the list has been dropped down.
    bool pdropdown = false;
    void showPopup() override;
};

class ChkBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ChkBox(QWidget *parent = nullptr);
};

// An option group: Option1 (value 1) and Option2, more by addOption.
class OpKey : public QWidget {
    Q_OBJECT
public:
    explicit OpKey(QWidget *parent = nullptr, Qt::Orientation orientation = Qt::Horizontal);
    QRadioButton *addOption(const QString &caption);
    // The options' captions in order: the first ones renamed, the rest added.
    void setCaptions(const QStringList &captions);
    QRadioButton *option(int n) const;   // 1-based
    int count() const { return int(m_options.size()); }
    int value() const;                   // 1-based; 0 none
    void setValue(int n);
signals:
    void valueChanged(int value);

private:
    QList<QRadioButton *> m_options;
};

class Spin : public QSpinBox {
    Q_OBJECT
public:
    explicit Spin(QWidget *parent = nullptr);
};

// A page frame: Page1 and Page2 in the user's window colour; activating one
// of the first two pages refreshes it (windows that add pages connect
// pageActivated themselves).
class StdPage : public QTabWidget {
    Q_OBJECT
public:
    explicit StdPage(QWidget *parent = nullptr);
    QWidget *addPage(const QString &caption);
    QWidget *page(int n) const { return widget(n - 1); }   // 1-based
signals:
    void pageRefreshed(int page);   // 1-based
    void pageActivated(int page);
};

// The month calendar window "萬年曆": returns the chosen date, or a null
// date when it is closed without one.
class CalendarDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalendarDialog(const QDate &start, QWidget *caller = nullptr);
    QCalendarWidget *calendar() const { return m_calendar; }
    QDate chosen() const { return m_chosen; }
    static QDate pick(const QDate &start, QWidget *caller);

private:
    QCalendarWidget *m_calendar;
    QDate m_chosen;
};

// A small calculator: an expression line and its result.
class CalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CalculatorDialog(QWidget *parent = nullptr);
    QLineEdit *expression() const { return m_expr; }
    QLabel *result() const { return m_result; }
    // The value of an arithmetic expression, empty text when it has none.
    static QString evaluate(const QString &expression);

private:
    QLineEdit *m_expr;
    QLabel *m_result;
};

// The help strip: calculator, help topic, calendar.
class FHelp : public QWidget {
    Q_OBJECT
public:
    explicit FHelp(QWidget *parent = nullptr);
    QString ptopic;
    QPushButton *cacul, *kvhelp, *cale;
    QLabel *Image1, *Image2, *Image3;

    // The calculator program of the workstation; empty: the built-in one.
    static QString &calculatorProgram();
    // Shows a help topic of the run's help table.
    static std::function<void(const QString &topic, QWidget *caller)> &showTopic();

    void calculatorClicked();
    void helpClicked();
    void calendarClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace qevra::ui
