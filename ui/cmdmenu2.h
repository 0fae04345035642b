#pragma once
// cmdmenu2, the command group of the single-table grid windows: save, undo,
// print, close, edit, query and adjust over one buffered view shown whole in
// a detail-lines grid. Save drops the rows pdelkey marks (a blank key),
// writes every row in one transaction and re-reads the view.
#include <QPushButton>
#include <QWidget>

#include <functional>
#include <initializer_list>

namespace qevra::db {
class Cursor;
class DataSession;
} // namespace qevra::db

namespace qevra::ui {

class StdForms;

class CmdMenu2 : public QWidget {
    Q_OBJECT
public:
    explicit CmdMenu2(QWidget *parent = nullptr);
    QPushButton *savebtn, *abortbtn, *prnbtn, *closebtn, *editbtn, *seabtn, *showbtn;

    // The view edited in the grid, in the window's data environment.
    void setView(db::DataSession *session, const QString &ptablename);
    db::Cursor *view() const;
    QString ptablename;
    // The rows save removes; every window gives its own (a blank code).
    std::function<bool(const db::Cursor &row)> pdelkey;
    bool pviewdbf = true;
    bool psqlview = false;

    // Removal condition: the field is blank.
    static std::function<bool(const db::Cursor &)> blankField(const QString &field);

    void viewingSet();
    void editingSet();
    // Buttons the window does not offer (its print, its search): hidden,
    // and off in both sets.
    void keepOff(std::initializer_list<QPushButton *> buttons);

    virtual void saveClick();
    virtual void abortClick();
    virtual void prnClick();
    virtual void closeClick();
    virtual void editClick();
    virtual void seaClick();
    virtual void showClick();

protected:
    StdForms *form() const;
    void backToViewing();

private:
    db::DataSession *m_session = nullptr;
    QList<QPushButton *> m_keptOff;
};

} // namespace qevra::ui
