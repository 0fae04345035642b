#pragma once
// The entry boxes: getkey (a label and a text box), stextbox (a text box)
// and textget (a multi-line box). They can be entered only while the window
// adds or edits, select an empty value on entry, switch the keyboard layout
// for Chinese input, open the edit menu on a right click and offer
// double-click actions: a phrase appended to the value, a date from the
// calendar, a photo file and a spreadsheet file.
#include "ui/controls.h"
#include "ui/stdforms.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace qevra::ui {

// The double-click and layout settings shared by the three boxes.
struct EntryProps {
    bool penablephrase = false;
    bool penablecalendar = false;
    bool penablephoto = false;   // getkey only
    bool penableexcel = false;   // getkey only
    QString pshowform = QStringLiteral("seekphra");
    QString plookform = QStringLiteral("lookphrase");
    QString pcalenform = QStringLiteral("kvcalendar");
    QString pphotoform = QStringLiteral("showphoto");
    int pphotostype = 1;
    int pshowrow = 5, pshowcol = 20;
    bool psqlquery = false;
    QString pphrasetable;
    QString prefdata = QStringLiteral("NOT_USE");
    bool pimemode7 = false;
};

// What the boxes ask of the desktop; tests replace these.
struct DesktopServices {
    // The open-file dialog: a path, or empty when cancelled.
    std::function<QString(QWidget *parent, const QString &caption, const QString &filter)> chooseFile;
    // The file in the spreadsheet application.
    std::function<void(const QString &file)> excelopen;
};
DesktopServices &desktopServices();

// Whether a box's text is an empty value: blanks, a number equal to zero, or
// a date text without digits.
bool isEmptyValue(const QString &text);

// The text box of getkey and the stextbox class.
class EntryLine : public QLineEdit {
    Q_OBJECT
public:
    explicit EntryLine(QWidget *parent = nullptr);
    EntryProps props;
    // getkey's actions (photo and spreadsheet) on top of phrase and calendar.
    bool withFileActions = false;
    // Double-click: the first enabled action.
    void doubleClickAction();
    void pickPhrase();
    void pickDate();
    void pickPhoto();
    void pickSpreadsheet();

    // The value shown, from a text, number or date (dates in the run's date mode).
    void setValue(const QVariant &v);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    QString m_unfocusedText;   // the text before the box was entered
};

class GetKey : public QWidget {
    Q_OBJECT
public:
    explicit GetKey(QWidget *parent = nullptr);
    SLabel *Label1;
    EntryLine *Text1;
    EntryProps &props() { return Text1->props; }
    QString value() const { return Text1->text(); }
    void setValue(const QVariant &v) { Text1->setValue(v); }
    void setCaption(const QString &c) { Label1->setText(c); }
    // Label width in pixels (the rest is the box).
    void setLabelWidth(int pixels);
};

class STextBox : public EntryLine {
    Q_OBJECT
public:
    explicit STextBox(QWidget *parent = nullptr);
    QString pselectcap = QStringLiteral("共用片語");
    // Range default of pchoice_x: 0 none, 1 smallest, 2 largest of pdispkey in pdispselect.
    int pdispvalue = 0;
    QString pdispkey = QStringLiteral("datadate");
    QString pdispselect;
};

class TextGet : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextGet(QWidget *parent = nullptr);
    EntryProps props;
    QString pphrasefilter = QStringLiteral("備註片語");
    QString value() const { return toPlainText(); }
    void setValue(const QString &v) { setPlainText(v); }
    void pickPhrase();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// The phrase picker's answer for a box (the window of setting 106), or
// "NOSHOW".
QString askPhrase(QWidget *box, const EntryProps &props, const QString &typed);

} // namespace qevra::ui
