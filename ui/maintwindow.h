#pragma once
// The maintenance-window base: everything a master/detail or single-record
// maintenance window shares, set up from one spec. It loads the run's
// settings (Init 2), opens a private data environment with the record set,
// makes the command bar cmdmenu1, the navigator fpointer1 with its browse
// step, the help strip fhelp1 and the main key box fgetkey1 bound to the
// key field, binds the boxes the window adds to the main view's fields and
// shows the first item view in the lines grid xbrowse1. With a document
// counter it proposes the next number at add (getbotno "0", nothing taken)
// and takes it at save (getbotno "1").
//
// A window gives its spec, its boxes and the calls into its rules, which
// live in a UI-free class (samplerules.h); sampleslip.cpp is the model:
//
//   SampleSlipWindow::SampleSlipWindow() : MaintenanceWindow(slipSpec()) {
//       salesno = addCode(u"員工編號"_qs, u"salesno"_qs, u"seeksales"_qs, u"SALES"_qs, 7, 1, 30);
//       addLines({{u"famname"_qs, u"眷屬姓名"_qs}, ...}, u"0111"_qs, 9.5, 15.5);
//   }
//   bool SampleSlipWindow::checkSave() { return InsuranceSlipRules::check(*records()->main()); }
//   void SampleSlipWindow::prepareSave() { InsuranceSlipRules::prepare(*records()->main(), *records()->item(0)); }
#include "ui/binding.h"
#include "ui/cmdmenu.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/fpointer.h"
#include "ui/keyboxes.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <QHash>

#include <functional>
#include <memory>
#include <optional>

namespace qevra::db {
class Database;
}

namespace qevra::ui {

// A window's document counter: one field of a counter table (SEQNO ...),
// a one-character prefix and the digits after it.
struct DocumentCounter {
    QString table = QStringLiteral("SEQNO");
    QString field;        // payseqno, hltseqno ...
    QString prefix;
    int length = 5;       // 5: getbotno, otherwise getbotno2
    // True when the window's numbering setting makes the numbers run on
    // without gaps: the key box is then closed while adding.
    std::function<bool()> gapless;
    // True when the window's setting has the clerk type the numbers: the
    // number shown at add is a proposal, and the save stores the key as typed.
    std::function<bool()> typed;
    // Numbers never at or below the highest of the same form already in
    // this table's field (getbotnoFloor); empty: the counter alone decides.
    QString floorTable, floorField;

    bool used() const { return !field.isEmpty(); }
    // The next number, shown and not taken (mode "0"); nullopt when none.
    std::optional<QString> propose(db::Database &db) const;
    // The number taken for a save (mode "1"); nullopt when none.
    std::optional<QString> take(db::Database &db) const;
};

struct MaintenanceSpec {
    QString name;                      // window set name: deptorg, hlt
    QString titleZh, titleEn;
    double width = 88, height = 26;    // character cells
    RecordSetSpec records;             // main view, key field, item views
    // The main key box fgetkey1: its caption and its picker (seek<x>) over
    // the table and tag where the key is checked.
    QString keyCaption;
    QString keyPicker, keyTable, keyOrder;
    QString browseWindow;              // look<x>brs of the navigator's browse
    QString queryWindow;               // <x>fmt of the query button (empty: none)
    QString printWindow;               // p<x> of the print button, with the key (empty: none)
    QString helpTopic;
    DocumentCounter counter;           // document numbers (empty field: none)
    double labelWidth = 9;             // caption width of the boxes, in cells
};

class MaintenanceWindow;

// The command bar of the base: add, save, query and print run the class
// operation together with the window's steps.
class MaintenanceBar : public CmdMenu {
    Q_OBJECT
public:
    explicit MaintenanceBar(MaintenanceWindow *window);
    void newClick() override;
    void saveClick() override;
    void delClick() override;
    void seekprg() override;
    void printprg() override;

protected:
    bool mayAdd() override;

private:
    MaintenanceWindow *m_window;
};

class MaintenanceWindow : public StdForms {
    Q_OBJECT
public:
    explicit MaintenanceWindow(MaintenanceSpec spec, QWidget *parent = nullptr);
    ~MaintenanceWindow() override;

    MaintenanceBar *cmdmenu1;
    FPointer *fpointer1;
    FGetKey *fgetkey1;
    FHelp *fhelp1;
    XBrowse *xbrowse1 = nullptr;       // made by addLines

    const MaintenanceSpec &spec() const { return m_spec; }
    RecordSet *records() const { return m_records.get(); }
    FieldBinder *binder() const { return m_binder; }
    // The number proposed at the last add (empty: none).
    const QString &proposedNumber() const { return m_proposed; }

    // The caption a field of the main or an item view shows under: the
    // caption noted for it, the caption of its box, its grid column's
    // heading; empty when it has none.
    QString fieldCaption(const db::Cursor &view, const QString &field) const;
    // The caption of a box of the main view that is not bound through the
    // binder (check boxes, option groups, lists).
    void noteCaption(const QString &field, const QString &caption) { m_captions.insert(field.toLower(), caption); }

    // The save's steps: the boxes into the row, the window's checks, the
    // document number, the window's preparation. False (with a message)
    // when the record cannot be saved as it is.
    bool readyToSave();

protected:
    // Boxes bound to fields of the main view, placed in character cells; they
    // are named getkey1, getkey2 ... and fgetkey2, fgetkey3 ... in order.
    GetKey *addField(const QString &caption, const QString &field, double top, double left, double width);
    // A code box with its picker (seek<x>) and its check in `table`.
    FGetKey *addCode(const QString &caption, const QString &field, const QString &picker, const QString &table,
                     double top, double left, double width);
    void fitLabel(QWidget *label, const QString &caption);
    // The lines grid over the first item view, across the window below `top`.
    XBrowse *addLines(QList<GridColumn> columns, const QString &mask, double top, double height);

    // The window's steps. mayAdd may refuse the add; afterAdd runs after the class add and the proposed
    // number (defaults such as today's date); checkSave refuses with a
    // message; prepareSave readies the lines once the number is in the key.
    virtual void afterAdd() {}
    // Before the class add: false (after its message) keeps the window in
    // its mode, nothing added.
    virtual bool mayAdd() { return true; }
    virtual bool checkSave() { return true; }
    virtual void prepareSave() {}
    // After the data environment is open (reference tables, cell editors).
    virtual void dataOpened() {}
    // The save and delete buttons: by default the class's steps (readyToSave,
    // then the record set's save; the record set's delete).
    virtual void save();
    virtual void remove();
    // The query and print buttons: by default they open the query and print
    // windows the MaintenanceSpec names.
    virtual void query();
    virtual void print();
    // The main view read again and the record `key` shown (a blank or
    // "NOSHOW" answer of a query window: the first record).
    void moveTo(const QString &key);
    // The box gets the work date when the clerk enters it empty while adding
    // or editing (not when the window itself regains the focus).
    void fillTodayOnEntry(GetKey *box);
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void fitControls() override;

    void Load() override;
    void openDataEnvironment() override;

private:
    friend class MaintenanceBar;
    // The command, navigator and help bars at least as wide as their
    // buttons ask (cells count Latin characters, the captions are Chinese),
    // the help bar after the navigator, and the window wide enough for them.
    void fitBars();
    void added();
    bool takeNumber();

    MaintenanceSpec m_spec;
    std::unique_ptr<RecordSet> m_records;
    FieldBinder *m_binder = nullptr;
    QList<GridColumn> m_lineColumns;
    int m_fields = 0, m_codes = 1;
    QString m_proposed, m_taken;
    QList<GetKey *> m_todayOnEntry;
    QHash<QString, QString> m_captions;
};

} // namespace qevra::ui
