#pragma once
// The model maintenance window: an organisation header (DEPTORG) with its
// department lines (DORGITEM), built from the class library the way every
// master/detail window is: a private data environment with the main view and
// its item view, the command bar, the navigator, the main key box, entry
// boxes bound to the header, the detail-lines grid and the help strip.
// The window's own save prepares the lines before the class save.
#include "ui/binding.h"
#include "ui/cmdmenu.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/fpointer.h"
#include "ui/keyboxes.h"
#include "ui/recordset.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <memory>

namespace qevra::ui {

class SampleOrgWindow;

class SampleOrgBar : public CmdMenu {
    Q_OBJECT
public:
    SampleOrgBar(SampleOrgWindow *window);
    void newClick() override;
    void saveClick() override;

private:
    SampleOrgWindow *m_window;
};

class SampleOrgWindow : public StdForms {
    Q_OBJECT
public:
    explicit SampleOrgWindow(QWidget *parent = nullptr);
    ~SampleOrgWindow() override;

    SampleOrgBar *cmdmenu1;
    FPointer *fpointer1;
    FGetKey *fgetkey1;
    GetKey *getkey1, *getkey2, *getkey3;
    XBrowse *xbrowse1;
    FHelp *fhelp1;

    RecordSet *records() const { return m_records.get(); }
    FieldBinder *binder() const { return m_binder; }
    // The window's checks and the preparation of the lines; false (with a
    // message) when the record cannot be saved as it is.
    bool prepareSave();

protected:
    void Load() override;
    void openDataEnvironment() override;

private:
    std::unique_ptr<RecordSet> m_records;
    FieldBinder *m_binder = nullptr;
};

// Registers the sample window (deptorg_sample) and the two pickers it uses
// (seekdeptorg, seekdept).
void registerSampleWindows();

} // namespace qevra::ui
