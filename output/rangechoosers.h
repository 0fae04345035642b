#pragma once
// Range choosers of the report and batch windows: pchoice_x (two plain
// boxes), pchoice_w (two key boxes with lookup and check) and the
// output-mode panel pchoice_p.
#include "output/rows.h"
#include "runtime/datetext.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>
#include <functional>

namespace qevra::output {

// Smallest (max false) or largest value of a field over all rows; null when
// there are no rows. Dates, numbers and texts (CP950 order) compare by kind.
QVariant columnExtreme(const RowSource &rows, const QString &field, bool max);

// A label whose right-click runs an action (the copy of "from" into "to").
class RangeLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
signals:
    void rightClicked();
protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

// The "to" box: a right-click copies instead of the edit menu.
class RangeEndBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;
signals:
    void rightClicked();
protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};

class PChoiceX : public QWidget {
    Q_OBJECT
public:
    explicit PChoiceX(QWidget *parent = nullptr);
    RangeLabel *Slabel1, *Slabel2;
    QLineEdit *xbeginno;
    RangeEndBox *xendno;

    // Initial values; they also give the boxes their type (date, number, text).
    void setValues(const QVariant &begin, const QVariant &end);
    // pdispvalue of each box (0 keep, 1 minimum, 2 maximum) over pdispkey of the rows.
    void fill(const RowSource &pdispselect, const QString &pdispkey, int beginDisp, int endDisp);
    // The values typed, in the type of the initial values (an invalid QDate for a blank date).
    QVariant beginValue() const;
    QVariant endValue() const;
    void copyBeginToEnd();

    // Date text of the boxes; the run's date mode unless set.
    void setDateMode(datetext::Mode mode) { m_dateMode = mode; }

private:
    QMetaType m_type;
    datetext::Mode m_dateMode;
    QString show(const QVariant &v) const;
    QVariant read(const QString &text) const;
};

class PChoiceW : public QWidget {
    Q_OBJECT
public:
    explicit PChoiceW(QWidget *parent = nullptr);
    RangeLabel *Slabel1, *Slabel2;
    QLineEdit *xbeginno;
    RangeEndBox *xendno;

    // The key table (pshowselect) in its index order and its key field (pshowkey);
    // `aggregate` is setting 61 == "1" (minimum/maximum by value instead of
    // the first/last row in order). An empty table fills one blank.
    void fill(const RowSource &table, const QString &key, int beginDisp, int endDisp, bool aggregate);
    // Lookup window of F2 / double-click: returns the picked key or "NOSHOW".
    void setLookup(std::function<QString(const QString &current)> lookup) { m_lookup = std::move(lookup); }
    // Key check on leaving a box: true when the key is in the table.
    void setExists(std::function<bool(const QString &key)> exists) { m_exists = std::move(exists); }
    // pexitcond: a missing key is accepted when it holds.
    void setExitCondition(std::function<bool()> cond) { m_exitcond = std::move(cond); }
    // Checks a box's key as leaving it does; false (with the message) when refused.
    bool validate(QLineEdit *box);
    void lookupFor(QLineEdit *box);
    void copyBeginToEnd();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<QString(const QString &)> m_lookup;
    std::function<bool(const QString &)> m_exists;
    std::function<bool()> m_exitcond;
};

class PChoiceP : public QWidget {
    Q_OBJECT
public:
    explicit PChoiceP(QWidget *parent = nullptr);
    QLabel *Label1;
    QRadioButton *printer, *screen, *file;
    QPushButton *goprnbtn, *prnsetbtn, *exitbtn;
    // 1 printer, 2 screen, 3 file.
    int devset() const;
    void setGetmark(std::function<QString(int, int)> getmark) { m_getmark = std::move(getmark); }

private:
    std::function<QString(int, int)> m_getmark;
};

} // namespace qevra::output
