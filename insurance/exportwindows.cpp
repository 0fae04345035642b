/*
 * Shows one window for two exports, collects the ranges, dates, folder and file name, and passes
 * them to exportPremiumFile. The kind given at construction decides the window name, the title and
 * what is exported; everything else is common to both. Load opens a private session,
 * openDataEnvironment fills the defaults and closes the window if there is no session, and okClick
 * reads the inputs anew on each press.
 */
#include "insurance/exportwindows.h"

#include "database/session.h"
#include "insurance/selectwindow.h"
#include "output/files/values.h"
#include "output/rangechoosers.h"
#include "runtime/datetext.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/adjust.h"
#include "ui/buttonpictures.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/families.h"
#include "ui/keylookup.h"
#include "ui/pathbox.h"
#include "ui/pchoice.h"
#include "ui/windowregistry.h"

namespace qevra::insurance {

using namespace Qt::StringLiterals;

PremiumExportWindow::PremiumExportWindow(PremiumExport kind, QWidget *parent)
    : StdForms(kind == PremiumExport::Earners ? u"inmanout"_s : u"saleslist"_s, parent), m_kind(kind)
{
    setWindowTitle(kind == PremiumExport::Earners ? u"所得人資料匯出"_s : u"員工明細資料匯出"_s);
    pgetkey.clear();
    ppointer.clear();
    pcmdmenu.clear();
    setPcondflag(3);
    resize(cellX(66), cellY(17));
    // The controls are placed on every second row, 1 to 11, so a new one needs the later rows
    // moved down.
    pchoice_w1 = rangeChooser(this, CodeRange::Employee, 1);
    pchoice_w2 = rangeChooser(this, CodeRange::Department, 3);
    pchoice_w3 = rangeChooser(this, CodeRange::JobGrade, 5);
    pchoice_x1 = new ui::PChoiceX(this);
    pchoice_x1->Slabel1->setText(u"建檔日期 從"_s);
    pchoice_x1->xbeginno->props.penablecalendar = true;
    pchoice_x1->xendno->props.penablecalendar = true;
    place(pchoice_x1, 7, 1, 60, 1.6);
    // Both entry boxes come from here with the same left edge and label width, so their text
    // fields line up.
    auto box = [this](const char *objectName, const QString &caption, double top, double width) {
        auto *b = new ui::GetKey(this);
        b->setObjectName(QString::fromLatin1(objectName));
        b->setCaption(caption);
        b->Label1->setFixedWidth(cellX(9));
        place(b, top, 1, width, 1.6);
        return b;
    };
    // The folder takes a whole path (the 20 characters of old would not
    // hold most); the name keeps its 25. Neither is ever cut.
    folder = box("folder", u"檔案路徑"_s, 9, 60);
    name = box("name", u"檔案名稱"_s, 11, 38);
    ui::makePathBox(folder->Text1);
    ui::makePathBox(name->Text1, {25});
    auto *hint = new ui::SLabel(u"(EX:abc.csv)"_s, this);
    place(hint, 11, 40, 16, 1.6);
    okbtn = new ui::SCmdBtn(this);
    okbtn->setObjectName(u"okbtn"_s);
    okbtn->setIcon(ui::buttonPicture(u"kvsure.bmp"_s));
    okbtn->setToolTip(u"確定"_s);
    closebtn = new ui::SCmdBtn(this);
    closebtn->setObjectName(u"closebtn"_s);
    closebtn->setIcon(ui::buttonPicture(u"kvquit.bmp"_s));
    closebtn->setToolTip(u"取消"_s);
    closebtn->setProperty("qevraSkipsCheck", true);
    // The buttons show only their pictures; the tooltips set above carry the wording.
    for (ui::SCmdBtn *b : {okbtn, closebtn}) {
        b->setText(QString());
        b->setIconSize(QSize(cellX(4), cellY(1.6)));
    }
    place(okbtn, 13.6, 22, 8, 2.5);
    place(closebtn, 13.6, 34, 8, 2.5);
    connect(okbtn, &QPushButton::clicked, this, &PremiumExportWindow::okClick);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
}

void PremiumExportWindow::Load()
{
    run().Init(2);
    // The session is opened here because openDataEnvironment and okClick both work on session().
    openPrivateSession();
}

void PremiumExportWindow::openDataEnvironment()
{
    // Returning after release() keeps the defaults from being filled in a window that is closing.
    if (!session()) {
        msgbox(u"W檔案無法開啟"_s);
        release();
        return;
    }
    // Without a key lookup the three code ranges keep the contents they have.
    if (ui::KeyLookup *k = keyLookup()) {
        fillExtremes(*k, pchoice_w1, CodeRange::Employee);
        fillExtremes(*k, pchoice_w2, CodeRange::Department);
        fillExtremes(*k, pchoice_w3, CodeRange::JobGrade);
    }
    // A blank start date sets no lower date in the request; the end is preset to the work date.
    pchoice_x1->xbeginno->setValue(QDate());
    pchoice_x1->xendno->setValue(run().workDate());
    folder->setValue(files::defaultFileFolder());
}

void PremiumExportWindow::okClick()
{
    db::DataSession *s = session();
    if (!s)
        return;
    // The request is new on every press, so nothing carries over from an earlier run.
    PremiumExportRequest r;
    r.salesFrom = pchoice_w1->xbeginno->text();
    r.salesTo = pchoice_w1->xendno->text();
    r.deptFrom = pchoice_w2->xbeginno->text();
    r.deptTo = pchoice_w2->xendno->text();
    r.jobFrom = pchoice_w3->xbeginno->text();
    r.jobTo = pchoice_w3->xendno->text();
    // Both dates take the same path. A blank one leaves its request field at the default; the
    // first one that cannot be parsed stops the export before any file work and gets the focus.
    for (auto [box, date] : {std::pair{pchoice_x1->xbeginno, &r.dateFrom}, std::pair{pchoice_x1->xendno, &r.dateTo}}) {
        if (ui::isEmptyValue(box->text()))
            continue;
        *date = datetext::parse(box->text().trimmed(), run().dateMode());
        if (!date->isValid()) {
            msgbox(u"S建檔日期輸入錯誤"_s);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    r.folder = folder->value();
    r.name = name->value();
    // The result is kept in last and its message is shown whatever the outcome.
    last = exportPremiumFile(s->database(), m_kind, PremiumExportSettings::fromRun(), r);
    msgbox(last.message);
    // The focus goes to the name only when the export failed and the name is blank; other failures
    // leave it where it was.
    if (last.outcome == PremiumExportResult::Outcome::Failed && r.name.trimmed().isEmpty())
        name->Text1->setFocus(Qt::OtherFocusReason);
}

void registerPremiumExportWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    for (PremiumExport kind : {PremiumExport::Earners, PremiumExport::Details}) {
        const QString name = kind == PremiumExport::Earners ? u"inmanout"_s : u"saleslist"_s;
        // The kind is captured by value, since the callback is used long after the loop variable
        // is gone.
        reg.registerWindow(name, [kind](const ui::OpenRequest &) { return new PremiumExportWindow(kind); });
        // The window's own site script, Scr_<name>.
        ui::registerAdjust({.name = u"scr_"_s + name, .script = u"Scr_"_s + name});
    }
}

} // namespace qevra::insurance
