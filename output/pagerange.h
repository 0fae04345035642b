#pragma once
// Page-range dialogs: the panel getppage (print bar right-click, preview
// print button) and the older window getpageno.
#include <QDialog>
#include <QString>
#include <QWidget>

class QRadioButton;
class QLineEdit;
class QPushButton;
class QLabel;

namespace qevra::output {

// What a getppage answer asks for: nothing ("NOPRT"), all pages (first and
// last 0) or a range, read as the print bar reads it: the numeric value of
// each side of the first "-"; a side that is empty or not a number gives 0.
struct PageScope {
    bool print = true;
    int first = 0;
    int last = 0;
};
PageScope parsePageScope(const QString &answer);
// Numeric value of the leading digits of a text (blanks skipped), 0 when none.
int leadingNumber(const QString &text);

// The panel getppage: option 全部 / 頁數, the range box and the two buttons.
class GetPPage : public QWidget {
    Q_OBJECT
public:
    explicit GetPPage(QWidget *parent = nullptr);
    // The answer: "ALL", the trimmed range, "NOPRT", or empty before a button was pressed.
    QString answer() const { return m_answer; }

    QRadioButton *option1() const { return m_all; }
    QRadioButton *option2() const { return m_pages; }
    QLineEdit *text1() const { return m_text; }
    QPushButton *command1() const { return m_ok; }
    QPushButton *command2() const { return m_cancel; }

signals:
    void answered(const QString &answer);

private:
    QRadioButton *m_all, *m_pages;
    QLabel *m_label;
    QLineEdit *m_text;
    QPushButton *m_ok, *m_cancel;
    QString m_answer;
    void finish(const QString &answer);
};

// The plain modal window that holds a GetPPage (caption "列印頁數選擇視窗").
class PageScopeDialog : public QDialog {
    Q_OBJECT
public:
    explicit PageScopeDialog(QWidget *parent = nullptr);
    GetPPage *panel() const { return m_panel; }
    QString lcPagescope() const { return m_panel->answer(); }

protected:
    // Esc presses the cancel button (answer "NOPRT"); the close box leaves no answer.
    void keyPressEvent(QKeyEvent *event) override;

private:
    GetPPage *m_panel;
};

// Shows the dialog and returns lcPagescope (empty when closed by its close box).
QString askPageScope(QWidget *parent = nullptr);

// getpageno: a reversed range is repaired with the message of the window;
// returns true when it swapped.
bool repairPageRange(int *first, int *last);
// The getpageno window: preset 1 to nTotpage (100 when the total is not a
// number, pass -1); true when confirmed, with the repaired range.
bool getpageno(int totalPages, int *first, int *last, QWidget *parent = nullptr);

} // namespace qevra::output
