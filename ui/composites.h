#pragma once
// The composite classes of the library that windows may place: the photo
// panel getphoto, the slider beside an entry box getslider, and the
// groups of boxes with their labels (dbgetkey, db3getkey, dbfgetkey,
// dbwgetkey), which have no behaviour of their own.
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/keyboxes.h"

#include <QSlider>

#include <functional>

namespace qevra::db {
class Cursor;
}

namespace qevra::ui {

// A photo panel over the picture field pphofield of the current record.
class GetPhoto : public QWidget {
    Q_OBJECT
public:
    explicit GetPhoto(QWidget *parent = nullptr);
    QLabel *photokey;
    QLabel *Label1;
    SCmdBtn *addbtn, *editbtn, *zoombtn;
    QString pphofield = QStringLiteral("gphoto");

    // The record whose picture the panel shows.
    void setRecord(std::function<db::Cursor *()> record) { m_record = std::move(record); }
    void refresh();
    // 新增: a picture file into the field of the current record.
    void addClicked();
    // 修改: the picture in the desktop's picture editor.
    void editClicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<db::Cursor *()> m_record;
};

// A slider beside an entry box captioned "目前刻度": while the window adds or
// edits, moving the slider writes its value into the box.
class GetSlider : public QWidget {
    Q_OBJECT
public:
    explicit GetSlider(QWidget *parent = nullptr);
    QSlider *slider;
    GetKey *getkey;
};

// Boxes with their "說明" labels.
class BoxGroup : public QWidget {
    Q_OBJECT
public:
    enum class Kind { Two, Three, TwoKeys };
    explicit BoxGroup(Kind kind, QWidget *parent = nullptr);
    QList<SLabel *> labels;
    QList<QLineEdit *> boxes;   // STextBox or BGetKey
};

// dbwgetkey: four captionless buttons, a label and seven boxes with strict
// date entry, the third hidden.
class DateBoxes : public QWidget {
    Q_OBJECT
public:
    explicit DateBoxes(QWidget *parent = nullptr);
    QList<SCmdBtn *> buttons;
    SLabel *label;
    QList<STextBox *> boxes;
};

} // namespace qevra::ui
