#include "ui/samplewindow.h"

#include "database/session.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

namespace qevra::ui {

SampleOrgBar::SampleOrgBar(SampleOrgWindow *window) : CmdMenu(window), m_window(window) {}

void SampleOrgBar::newClick()
{
    CmdMenu::newClick();
    // A new organisation starts on today's date.
    if (db::Cursor *m = m_window->records()->main(); m && m_window->pcondflag() == 1) {
        m->setValue(u"datadate", run()._xtoday.isValid() ? run()._xtoday : QDate::currentDate());
        m_window->binder()->load();
    }
}

void SampleOrgBar::saveClick()
{
    if (m_window->prepareSave())
        CmdMenu::saveClick();
}

SampleOrgWindow::SampleOrgWindow(QWidget *parent) : StdForms(QStringLiteral("deptorg"), parent)
{
    setWindowTitle(tx(QStringLiteral("組織架構圖建立"), QStringLiteral("Organisation chart")));
    pxytype = 2;
    resize(cellX(88), cellY(26));

    cmdmenu1 = new SampleOrgBar(this);
    place(cmdmenu1, 0.3, 0.5, 87, 2);
    fpointer1 = new FPointer(this);
    place(fpointer1, 2.5, 0.5, 45, 2);
    fhelp1 = new FHelp(this);
    fhelp1->setObjectName(QStringLiteral("fhelp1"));
    fhelp1->ptopic = QStringLiteral("DEPTORG");
    place(fhelp1, 2.5, 47, 40, 2);

    fgetkey1 = new FGetKey(this);
    fgetkey1->setObjectName(QStringLiteral("fgetkey1"));
    fgetkey1->setCaption(QStringLiteral("組織代號"));
    fgetkey1->props().pmainkey = true;
    fgetkey1->props().pshowform = QStringLiteral("seekdeptorg");
    fgetkey1->props().pshowselect = QStringLiteral("DEPTORG");
    fgetkey1->props().pshowkey = QStringLiteral("orgno");
    fgetkey1->props().pshoworder = QStringLiteral("deptorgn");
    place(fgetkey1, 5, 1, 30, 1.6);

    getkey1 = new GetKey(this);
    getkey1->setObjectName(QStringLiteral("getkey1"));
    getkey1->setCaption(QStringLiteral("組織名稱"));
    getkey1->props().penablephrase = true;
    getkey1->props().pimemode7 = true;
    place(getkey1, 5, 33, 40, 1.6);

    getkey2 = new GetKey(this);
    getkey2->setObjectName(QStringLiteral("getkey2"));
    getkey2->setCaption(QStringLiteral("建立日期"));
    getkey2->props().penablecalendar = true;
    place(getkey2, 7, 1, 30, 1.6);

    getkey3 = new GetKey(this);
    getkey3->setObjectName(QStringLiteral("getkey3"));
    getkey3->setCaption(QStringLiteral("層　　級"));
    place(getkey3, 7, 33, 20, 1.6);

    xbrowse1 = new XBrowse(this);
    xbrowse1->pbrowmark = QStringLiteral("0101");
    place(xbrowse1, 9.5, 1, 86, 15.5);
    for (QLabel *l : {fgetkey1->Label1, getkey1->Label1, getkey2->Label1, getkey3->Label1})
        l->setFixedWidth(cellX(9));
    pfocus_f(8) = QStringLiteral("getkey1");
}

SampleOrgWindow::~SampleOrgWindow() = default;

void SampleOrgWindow::Load()
{
    run().Init(2);
    openPrivateSession();
}

void SampleOrgWindow::openDataEnvironment()
{
    if (!session()) {
        msgbox(QStringLiteral("W檔案無法開啟"), QStringLiteral("WThe data cannot be opened"));
        release();
        return;
    }
    RecordSetSpec spec;
    spec.ptablename = QStringLiteral("deptorg_v");
    spec.pmainfield = QStringLiteral("orgno");
    spec.pitemtable[0] = QStringLiteral("dorgitem_v");
    spec.potom = true;
    spec.pviewdbf = true;
    m_records = std::make_unique<RecordSet>(*session(), spec);
    QString error;
    if (!m_records->open(&error)) {
        msgbox(QStringLiteral("W檔案無法開啟:") + error, QStringLiteral("WThe data cannot be opened: ") + error);
        release();
        return;
    }
    cmdmenu1->setRecords(m_records.get());
    fpointer1->setRecords(m_records.get());
    fpointer1->browse = [this] {
        if (browseStep(*m_records, QStringLiteral("lookdeptorgbrs"), fpointer1))
            refresh();
    };
    m_binder = new FieldBinder(*this, [this] { return m_records ? m_records->main() : nullptr; });
    m_binder->bind(fgetkey1->Text1, QStringLiteral("orgno"));
    m_binder->bind(getkey1->Text1, QStringLiteral("orgname"));
    m_binder->bind(getkey2->Text1, QStringLiteral("datadate"));
    m_binder->bind(getkey3->Text1, QStringLiteral("deptleve"));
    xbrowse1->setSource(session(), QStringLiteral("dorgitem_v"),
                        {{QStringLiteral("line_no"), QStringLiteral("序號")},
                         {QStringLiteral("deptno"), QStringLiteral("部門代號")},
                         {QStringLiteral("deptname"), QStringLiteral("部門名稱")},
                         {QStringLiteral("remark"), QStringLiteral("備註")}});
    CellEditor dept;
    dept.kind = CellEditor::Kind::Key;
    dept.pshowform = QStringLiteral("seekdept");
    dept.pshowselect = QStringLiteral("DEPT");
    dept.pshowkey = QStringLiteral("deptno");
    xbrowse1->setCellEditor(2, dept);
}

bool SampleOrgWindow::prepareSave()
{
    m_binder->store();
    db::Cursor *m = m_records->main();
    db::Cursor *lines = m_records->item(0);
    if (!m || m->eof() || !lines)
        return false;
    const QString key = m->text(u"orgno").trimmed();
    if (key.isEmpty()) {
        msgbox(QStringLiteral("S組織代號不可空白"), QStringLiteral("SThe organisation number may not be blank"));
        fgetkey1->setFocus();
        return false;
    }
    // Blank lines go; the header's key and date go into every line, numbered in order.
    lines->first();
    while (!lines->eof()) {
        if (lines->text(u"deptno").trimmed().isEmpty())
            lines->markDeleted();
        else
            lines->skip(1);
    }
    for (lines->first(); !lines->eof(); lines->skip(1)) {
        lines->setValue(u"orgno", m->value(u"orgno"));
        lines->setValue(u"datadate", m->value(u"datadate"));
    }
    XBrowse::renumber(*lines);
    session()->select(m_records->mainAlias());
    return true;
}

void registerSampleWindows()
{
    WindowRegistry &reg = WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("deptorg_sample"), [](const OpenRequest &) { return new SampleOrgWindow; });
    const SelectionSpec pickers[] = {
        {QStringLiteral("seekdeptorg"), QStringLiteral("組織資料選擇視窗"), QStringLiteral("Organisation selection"),
         QStringLiteral("DEPTORG_SV"),
         {{QStringLiteral("orgno"), QStringLiteral("組織代號")}, {QStringLiteral("orgname"), QStringLiteral("組織名稱")}},
         false},
        {QStringLiteral("seekdept"), QStringLiteral("部門資料選擇視窗"), QStringLiteral("Department selection"),
         QStringLiteral("DEPT_SV"),
         {{QStringLiteral("deptno"), QStringLiteral("部門代號")}, {QStringLiteral("deptname"), QStringLiteral("部門名稱")}},
         false},
    };
    registerSortedBrowse(QStringLiteral("lookdeptorgbrs"),
                         {{QStringLiteral("orgno"), QStringLiteral("組織代號")},
                          {QStringLiteral("orgname"), QStringLiteral("組織名稱")}},
                         {0, 1});
    for (const SelectionSpec &spec : pickers)
        reg.registerWindow(spec.name, [spec](const OpenRequest &r) -> StdForms * {
            const StdForms *caller = r.callerForm();
            return new SelectionWindow(spec, caller ? caller->session() : nullptr);
        });
}

} // namespace qevra::ui
