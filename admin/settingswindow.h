#pragma once
// The settings windows setmark, basemark, advmark and settitle, built from the
// descriptor rows (admin/settingsdesc.h): one page per page of the rows, one
// line per tag, the controls loaded and saved through SettingsForm. Counter
// boxes write through CounterEdit when they are left; the passwords of
// advmark (the default archive password, the mail password) go through the
// secrets store.
#include "admin/settingsform.h"
#include "ui/stdforms.h"

#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qevra::ui {
class StdPage;
}

namespace qevra::admin {

class SettingsWindow : public ui::StdForms {
    Q_OBJECT
public:
    // `page`: the page shown at opening (advmark from the menu), 1-based.
    SettingsWindow(const QString &window, int page = 1, QWidget *parent = nullptr);
    ~SettingsWindow() override;

    SettingsForm &form() { return m_form; }
    // The control of a row (a QLineEdit, OpKey, QCheckBox, Spin or the colour swatch).
    QWidget *control(int row) const { return m_controls.value(row); }
    // The control of the row with this page and tag (the n-th of the tag).
    QWidget *control(int page, const QString &tag, int nth = 0) const;
    ui::StdPage *pages() const { return m_pages; }
    QPushButton *confirmButton() const { return m_confirm; }
    QPushButton *quitButton() const { return m_quit; }
    // The box of the default archive password; of a secret row by its index.
    QLineEdit *secretBox() const;
    QLineEdit *secretBox(int row) const { return m_secrets.value(row).box; }

    // The buttons' work, callable from tests.
    bool save();
    void quit();
    // The colour dialog's answer: an invalid colour is a cancel.
    void colourChosen(const QColor &colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void openDataEnvironment() override;
    void initWindowSet(const OpenArgs &args) override;

private:
    void build();
    void loadControls();
    void takeControls();
    void counterLeft(int row);
    void itemCodeLeft(int row);
    void showSecret();
    QString itemName(const QString &code) const;
    // Whether a salary item has the code (true when SITEM cannot be read).
    bool isItem(const QString &code) const;
    db::Database *database() const;

    QString m_name;
    int m_startPage;
    SettingsForm m_form;
    ui::StdPage *m_pages = nullptr;
    QList<QWidget *> m_controls;
    QList<QString> m_baseline;           // a line edit's text as loaded
    QHash<int, QLineEdit *> m_nameBoxes;
    QHash<int, QLabel *> m_captions;
    QLabel *m_swatch = nullptr;
    // The password boxes: the value never reaches them, a typed one is
    // sealed at save; one sealed with another key cannot be changed here.
    struct Secret {
        QLineEdit *box = nullptr;
        QLabel *caption = nullptr;
        bool available = true;
    };
    QHash<int, Secret> m_secrets;
    QPushButton *m_confirm = nullptr, *m_quit = nullptr;
};

// The help window of partial-month pay (opened from page 2 of setmark).
class SetMkNote : public ui::StdForms {
    Q_OBJECT
public:
    explicit SetMkNote(QWidget *parent = nullptr);
};

void registerSettingsWindows();

} // namespace qevra::admin
