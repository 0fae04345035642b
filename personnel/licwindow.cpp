/*
 * Puts the certificate windows on screen: the entry of an employee's certificates, the picture
 * viewer for one line, and the selection window of the printed list. The entry window edits the
 * lines in its record set and leaves their checks, the delete and the report query to the
 * functions of licrules. The entry and print windows each keep LICTYPE open in their session under
 * one shared alias, from which the names are looked up. The viewer gets its data only as arguments
 * through the window registry, whose order has to match between showAttachment and the
 * registration at the end.
 */
#include "personnel/licwindow.h"

#include "database/database.h"
#include "database/lookups.h"
#include "database/session.h"
#include "database/tempnames.h"
#include "personnel/codewindows.h"
#include "personnel/datebutton.h"
#include "personnel/licrules.h"
#include "personnel/photo.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/installation.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "ui/fit.h"
#include "ui/keyeditor.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/keylookup.h"
#include "ui/uitext.h"
#include "ui/windowregistry.h"

#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qevra::personnel {

namespace {
// The session alias of LICTYPE. dataOpened and initWindowSet store the table under it, and the
// name lookups of both windows find it there.
const QString kTypes = QStringLiteral("lictype");

// Describes the window to the base class: the employee is the main record and the certificates are
// item table 0, which the methods below fetch with records()->item(0).
ui::MaintenanceSpec saleslicSpec()
{
    ui::MaintenanceSpec s;
    s.name = QStringLiteral("saleslic");
    s.titleZh = QStringLiteral("員工証照建立系統");
    s.width = 112;
    s.height = 28;
    s.records.ptablename = QStringLiteral("sales_v");
    s.records.pmainfield = QStringLiteral("salesno");
    s.records.pitemtable[0] = QStringLiteral("licitem_v");
    s.records.potom = s.records.pviewdbf = true;
    s.keyCaption = QStringLiteral("員工代號");
    s.keyPicker = QStringLiteral("seeksales");
    s.keyTable = QStringLiteral("SALES");
    s.keyOrder = QStringLiteral("salesn");
    s.browseWindow = QStringLiteral("looksalesbrs");
    s.queryWindow = QStringLiteral("salesfmt");
    return s;
}

// The certificate name beside the type of each line, looked up for display.
class TypeNameDelegate : public QStyledItemDelegate {
public:
    // The window is only referred to, not owned. The delegate's parent is the grid control the
    // constructor passes.
    TypeNameDelegate(SalesLicWindow *window, QObject *parent) : QStyledItemDelegate(parent), m_window(window) {}

protected:
    // The name is not taken from this cell but found from the type in column 1 of the same row, so
    // it follows a changed type without being stored. HasDisplay has to be set by hand: the base
    // sets it only when the model supplies text, and the style draws no text without it.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QModelIndex type = index.sibling(index.row(), 1);
        option->text = m_window->typeName(type.data(Qt::EditRole).toString());
        option->features |= QStyleOptionViewItem::HasDisplay;
    }

private:
    SalesLicWindow *m_window;
};

// A "瀏覽" button in every line.
class BrowseButtonDelegate : public QStyledItemDelegate {
public:
    BrowseButtonDelegate(SalesLicWindow *window, QObject *parent) : QStyledItemDelegate(parent), m_window(window) {}

    // The button is only painted; no widget exists in the cell, so the click is caught in
    // editorEvent.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        QStyleOptionButton b;
        b.rect = option.rect.adjusted(2, 2, -2, -2);
        b.text = QStringLiteral("瀏覽");
        b.state = QStyle::State_Enabled | QStyle::State_Raised;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &b, painter);
    }
    bool editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &, const QModelIndex &index) override
    {
        // Acts when the left button is released, and true marks the event as handled.
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            // Model rows count from 0 and showAttachment counts lines from 1: the first row, 0, is
            // passed as 1.
            m_window->showAttachment(index.row() + 1);
            return true;
        }
        return false;
    }

private:
    SalesLicWindow *m_window;
};
} // namespace

SalesLicWindow::SalesLicWindow(QWidget *parent) : MaintenanceWindow(saleslicSpec(), parent)
{
    getkey1 = addField(QStringLiteral("中文姓名"), QStringLiteral("salesname"), 5, 33, 40);
    getkey2 = addField(QStringLiteral("建檔日期"), QStringLiteral("datadate"), 5, 75, 30);
    getkey2->props().penablecalendar = true;
    // The calendar button starts where the field ends: column 75 plus a width of 30 gives 105.
    // Moving or widening the field means changing this number too; the start date below follows
    // the same rule with 1 and 30.
    addCalendarButton(*this, getkey2, 5, 105);
    getkey3 = addField(QStringLiteral("到職日期"), QStringLiteral("startdate"), 7, 1, 30);
    getkey3->props().penablecalendar = true;
    addCalendarButton(*this, getkey3, 7, 31);
    getkey4 = addField(QStringLiteral("身份証號"), QStringLiteral("idno"), 7, 75, 30);
    // textEdited comes only from typing, so the setText here doesn't raise it again. The cursor
    // position is put back because setText moves it to the end, which would disturb typing in the
    // middle of the number.
    connect(getkey4->Text1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (t != t.toUpper()) {
            const int at = getkey4->Text1->cursorPosition();
            getkey4->Text1->setText(t.toUpper());
            getkey4->Text1->setCursorPosition(at);
        }
    });
    // eventFilter treats only the record date itself; the events of the key box go on to the base
    // class.
    fgetkey1->Text1->installEventFilter(this);
    getkey2->Text1->installEventFilter(this);
    sexkey = new ui::OpKey(this);
    sexkey->setObjectName(QStringLiteral("sexkey"));
    sexkey->option(1)->setText(QStringLiteral("男"));
    sexkey->option(2)->setText(QStringLiteral("女"));
    place(sexkey, 7, 36, 20, 1.6);
    // A choice is written to the employee only while entry is allowed and the cursor stands on a
    // record.
    connect(sexkey, &ui::OpKey::valueChanged, this, [this](int v) {
        if (entryAllowed() && records() && records()->main() && !records()->main()->eof())
            records()->main()->setValue(u"sex", QVariant::fromValue(Decimal(v)));
    });
    connect(this, &StdForms::refreshed, this, [this] {
        db::Cursor *m = records() ? records()->main() : nullptr;
        // Signals are blocked while the value is shown. Otherwise setValue would run the handler
        // above and write to the record merely because it was displayed.
        const QSignalBlocker block(sexkey);
        // Without a current record the value 0 is set, so the previous employee's choice doesn't
        // remain.
        sexkey->setValue(m && !m->eof() ? int(Decimal::fromVariant(m->value(u"sex")).toDouble()) : 0);
        sexkey->setEnabled(entryAllowed());
        // With this mark at "1" the date can't be typed, and prepareSave fills it in instead.
        getkey2->setEnabled(get2mark(1, 1) != u"1");
    });
    // The order of this list fixes the column numbers, from 0, used in the rest of the class: 1 is
    // the type, 2 its name and 7 the attachment button. A column inserted in between shifts the
    // delegates, the widths and the tests in the cell handlers.
    addLines({{QStringLiteral("line_no"), QStringLiteral("項次")},
              {QStringLiteral("licno"), QStringLiteral("証照代號")},
              {QStringLiteral("licname"), QStringLiteral("証照名稱")},
              {QStringLiteral("licsnno"), QStringLiteral("証照証號")},
              {QStringLiteral("licdept"), QStringLiteral("核發單位")},
              {QStringLiteral("licdate"), QStringLiteral("核發日期")},
              {QStringLiteral("licpath"), QStringLiteral("附件名稱")},
              {QStringLiteral("licview"), QStringLiteral("附件內容")}},
             QStringLiteral("11011110"), 9.5, 17.5);
    xbrowse1->Grid1->setItemDelegateForColumn(2, new TypeNameDelegate(this, xbrowse1));
    xbrowse1->Grid1->setItemDelegateForColumn(7, new BrowseButtonDelegate(this, xbrowse1));
    // The delete removes the certificate lines, never the employee.
    disconnect(cmdmenu1->delbtn, &QPushButton::clicked, cmdmenu1, nullptr);
    // Both steps are needed: without the disconnect, the menu's own handler would run on the same
    // click beside this one.
    connect(cmdmenu1->delbtn, &QPushButton::clicked, this, &SalesLicWindow::deleteCertificates);
    cmdmenu1->keepOff({cmdmenu1->newbtn, cmdmenu1->prnbtn});
    // A replaceable function, so the file choice can be supplied without a dialog. An empty result
    // means nothing was chosen, and chooseAttachment then leaves the line as it is.
    chooseFile = [](QWidget *parent) {
        QFileDialog dialog(parent, QStringLiteral("請選一張圖形檔:"));
        dialog.setNameFilter(QStringLiteral("JPG (*.jpg *.jpeg *.png *.bmp *.gif)"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setLabelText(QFileDialog::Accept, QStringLiteral("選擇"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                       : QString();
    };
}

bool SalesLicWindow::eventFilter(QObject *watched, QEvent *event)
{
    // An empty record date becomes today's on entering it.
    if (watched == getkey2->Text1 && event->type() == QEvent::FocusIn && entryAllowed()
        && getkey2->value().trimmed().isEmpty() && records() && records()->main() && !records()->main()->eof()) {
        // The date goes into the record and into the box, so that both agree at once. The event is
        // not consumed; the base class still gets it below.
        records()->main()->setValue(u"datadate", run().workDate());
        getkey2->setValue(run().workDate());
    }
    return MaintenanceWindow::eventFilter(watched, event);
}

void SalesLicWindow::dataOpened()
{
    // If the table can't be read nothing is added, and typeName then returns blank names while the
    // window still works.
    if (auto types = session()->database().selectTable(u"LICTYPE", u"lictypen"))
        session()->add(std::move(*types), kTypes, QStringLiteral("LICTYPE"));
    // The employee is made the selected table again once the type table has been added.
    session()->select(records()->mainAlias());
    xbrowse1->setCellEditor(2, ui::keyEditor(QStringLiteral("seeklictype"), QStringLiteral("LICTYPE"), QStringLiteral("licno")));
    setColumnWidths(xbrowse1, {5, 10, 16, 15, 14, 14, 16, 8});
    // Entering the type column numbers a new line: a line_no of 0 is set to the row the signal
    // gives, so row 3 gets 3. A number already there is kept. The tooltip is set on every move, so
    // it disappears on leaving the attachment column.
    connect(xbrowse1, &ui::XBrowse::cellEntered, this, [this](int row, int column) {
        db::Cursor *lines = records()->item(0);
        xbrowse1->Grid1->setToolTip(column == 7 ? QStringLiteral("按滑鼠二下可瀏覽檔案,選擇圖形檔") : QString());
        if (column != 1 || !entryAllowed() || !lines || lines->eof())
            return;
        if (Decimal::fromVariant(lines->value(u"line_no")).isZero()) {
            lines->setValue(u"line_no", QVariant::fromValue(Decimal(row)));
            xbrowse1->refresh();
        }
    });
    connect(xbrowse1, &ui::XBrowse::cellDoubleClicked, this, [this](int row, int column) {
        if (column == 7)
            chooseAttachment(row);
    });
}

// Called by the delegate for each name cell drawn, so it must cope with a closed session, an
// absent type table or a blank type; all three give an empty name.
QString SalesLicWindow::typeName(const QString &licno) const
{
    db::Cursor *types = session() ? session()->cursor(kTypes) : nullptr;
    if (!types || licno.trimmed().isEmpty())
        return {};
    return db::getfldname(*types, licno, u"licno", u"licname").toString().trimmed();
}

void SalesLicWindow::prepareSave()
{
    db::Cursor *m = records()->main();
    // With this mark the record date is set to the work date at every save, also when the record
    // already had one.
    if (get2mark(1, 1) == u"1") {
        m->setValue(u"datadate", run().workDate());
        getkey2->setValue(run().workDate());
    }
    // Runs on each save, so incomplete lines are dropped and the rest carry the employee's number
    // before anything is written.
    if (db::Cursor *lines = records()->item(0))
        prepareLicenceLines(*m, *lines);
}

void SalesLicWindow::deleteCertificates()
{
    db::Cursor *m = records() ? records()->main() : nullptr;
    // Stops before the question when no employee is current or the right is not given, so the user
    // isn't asked about something that can't be done.
    if (!m || m->eof() || !allowed(5))
        return;
    if (askNoFirst(QStringLiteral("是否確定刪除?"), QStringLiteral("Are you sure you deleted?")) != button::Yes)
        return;
    // A failure only shows the message. The steps after it run in both cases, so the grid again
    // shows what the database holds.
    if (!deleteLicences(records()->database(), m->text(u"salesno")))
        msgbox(QStringLiteral("S存檔不成功!請重存!"), QStringLiteral("SSave unsuccessful re-deposit!"));
    records()->requeryItems();
    session()->select(records()->mainAlias());
    refresh();
}

void SalesLicWindow::showAttachment(int line)
{
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    // line counts from 1 and cursor rows from 0, hence the subtraction. goTo also makes this the
    // current line, from which the arguments are read.
    if (!lines || !lines->goTo(line - 1))
        return;
    // The viewer's registration reads type, certificate number and path at positions 1, 2 and 3,
    // after the flag at position 0. A change of order here has to be made there too.
    ui::WindowRegistry::instance().openModal(
        QStringLiteral("licdocft"),
        {pcondflag(), lines->text(u"licno"), lines->text(u"licsnno"), lines->text(u"licpath")}, xbrowse1);
}

void SalesLicWindow::chooseAttachment(int line)
{
    db::Cursor *lines = records() ? records()->item(0) : nullptr;
    // Viewing works at any time, but attaching a file changes the line and so needs entry to be
    // allowed.
    if (!entryAllowed() || !lines || !lines->goTo(line - 1))
        return;
    const QString chosen = chooseFile ? chooseFile(this) : QString();
    if (chosen.isEmpty())
        return;
    // The picture is copied into the installation's jpg folder; the line keeps its name there.
    if (const auto name = PictureFolder(run().installation()).adopt(chosen, 60); name && lines->goTo(line - 1)) {
        // Reached only when the copy succeeded and the cursor went back to the line. It is
        // positioned a second time because the file dialog processes events while it is open, and
        // the current line may have moved meanwhile. When the copy fails the old name stays.
        lines->setValue(u"licpath", *name);
        xbrowse1->refresh();
    }
}

// ------------------------------------------------------------------ licdocft

LicDocWindow::LicDocWindow(const QString &licno, const QString &licsnno, const QString &path, QWidget *parent)
    : StdForms(QStringLiteral("licdocft"), parent)
{
    setWindowTitle(QStringLiteral("附件內容瀏灠"));
    pgetkey.clear();
    ppointer.clear();
    pxytype = 5;
    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    getkey1 = new ui::GetKey(this);
    getkey1->setObjectName(QStringLiteral("getkey1"));
    getkey1->setCaption(QStringLiteral("証照代號"));
    getkey1->setValue(licno);
    getkey2 = new ui::GetKey(this);
    getkey2->setObjectName(QStringLiteral("getkey2"));
    getkey2->setCaption(QStringLiteral("証照証號"));
    getkey2->setValue(licsnno);
    ui::setShownField(getkey1->Text1, u"LICITEM", u"licno");
    ui::setShownField(getkey2->Text1, u"LICITEM", u"licsnno");
    // The viewer only shows these values, so they can be selected and copied but not changed.
    for (ui::GetKey *k : {getkey1, getkey2}) {
        k->Text1->setReadOnly(true);
        top->addWidget(k);
    }
    lay->addLayout(top);
    picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setMinimumSize(cellX(40), cellY(12));
    // With the Ignored policy the label takes its size from the layout and not from the pixmap.
    // Otherwise each scaled picture would push its own size back into the layout and keep the
    // window from shrinking.
    picture->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    lay->addWidget(picture, 1);
    closebtn = new ui::SCmdBtn(ui::tx(QStringLiteral("離 開"), QStringLiteral("Quit")), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(closebtn);
    lay->addLayout(buttons);
    connect(closebtn, &QPushButton::clicked, this, &StdForms::release);
    // A blank path leaves m_image null, and scalePicture then shows an empty area.
    if (!path.trimmed().isEmpty())
        m_image = PictureFolder(run().installation()).load(path.trimmed());
    resize(cellX(80), cellY(26));
    // Called here as well because a window not yet shown gets its resize event only when it is
    // shown.
    scalePicture();
}

void LicDocWindow::resizeEvent(QResizeEvent *event)
{
    // The base class handles the event first; the picture is then fitted to the label again.
    StdForms::resizeEvent(event);
    scalePicture();
}

void LicDocWindow::scalePicture()
{
    if (m_image.isNull()) {
        picture->setPixmap({});
        return;
    }
    const QSize room = picture->size().boundedTo(picture->size().expandedTo(QSize(1, 1)));
    // Scaling starts from the loaded image each time, not from the pixmap on screen, so repeated
    // resizing doesn't blur it. The proportions are kept: an 800 by 600 picture in a 400 by 400
    // area becomes 400 by 300.
    picture->setPixmap(QPixmap::fromImage(m_image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ------------------------------------------------------------------ psallic

SalLicPrintWindow::SalLicPrintWindow(std::unique_ptr<output::ReportDriver> driver, QWidget *parent)
    : ReportWindow(QStringLiteral("psallic"), QStringLiteral("員工證照明細表列印"), driver.get(), parent),
      m_ownDriver(std::move(driver))
{
    using output::ReportInput;
    // The three sort choices stand in the order of LicenceSelection::Order, because the chosen
    // number is converted to that type directly.
    addInputs({ReportInput::keyBox(QStringLiteral("licno"), QStringLiteral("証照代號"), QStringLiteral("LICTYPE"),
                                   QStringLiteral("licno"), QStringLiteral("seeklictype")),
               ReportInput::option(QStringLiteral("order"), QStringLiteral("排序方式"),
                                   {QStringLiteral("依部門"), QStringLiteral("依員工代號"), QStringLiteral("依証照別")}),
               ReportInput::employeeRange(QStringLiteral("sales")),
               ReportInput::departmentRange()});
    auto *nameRow = new QWidget(this);
    auto *nameLay = new QHBoxLayout(nameRow);
    nameLay->setContentsMargins(0, 0, 0, 0);
    nameLay->addWidget(new ui::SLabel(QStringLiteral("名稱"), nameRow));
    typeName = new QLineEdit(nameRow);
    typeName->setObjectName(QStringLiteral("typename"));
    ui::setShownField(typeName, u"LICTYPE", u"licname");
    typeName->setReadOnly(true);
    // The name is only displayed, so the box takes no focus and the Tab key passes over it.
    typeName->setFocusPolicy(Qt::NoFocus);
    nameLay->addWidget(typeName);
    // The cast isn't checked at run time. It relies on the input named licno being the key box
    // added above, so the name and the kind of input must stay together.
    auto *type = static_cast<ui::BGetKey *>(input(QStringLiteral("licno")));
    int row = 0, column = 0, rows = 0, columns = 0;
    // Only the row is taken from the key box, so the name stays on its line if inputs are added
    // before it; the column is fixed at 2.
    inputGrid()->getItemPosition(inputGrid()->indexOf(type), &row, &column, &rows, &columns);
    inputGrid()->addWidget(nameRow, row, 2, Qt::AlignLeft);
    // editingFinished comes when the box is left or Enter is pressed, not at each key, so
    // half-typed types aren't looked up. A blank type clears the name.
    connect(type, &QLineEdit::editingFinished, this, [this, type] {
        db::DataSession *s = session();
        db::Cursor *types = s ? s->cursor(kTypes) : nullptr;
        typeName->setText(types && !type->text().trimmed().isEmpty()
                              ? db::getfldname(*types, type->text(), u"licno", u"licname").toString().trimmed()
                              : QString());
    });
    chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpsallic"); };
    setBuilder([this](const output::ReportSelection &s) {
        // The decimals and the company's tax number for the layout.
        const QHash<QString, QString> vars{{QStringLiteral("cQtydec"), getmark(264, 1)},
                                           {QStringLiteral("cPridec"), getmark(265, 1)},
                                           {QStringLiteral("cAmodec"), getmark(266, 1)},
                                           {QStringLiteral("cDaydec"), getmark(273, 1)},
                                           {QStringLiteral("cIdno"), getmark(253, 8)}};
        // Set before the checks below, so the public values change even when the run ends with a
        // message. The same pairs are handed to the plan further down.
        for (auto it = vars.begin(); it != vars.end(); ++it)
            qevra::run().setPublic(it.key(), it.value());
        LicenceSelection sel;
        sel.licno = s.text(QStringLiteral("licno"));
        // The type is required: without it the run stops here with a message instead of reading
        // the database.
        if (sel.licno.trimmed().isEmpty())
            return output::ReportPlan::none(QStringLiteral("s請輸入証照代號"), QStringLiteral("s請輸入証照代號"));
        db::DataSession *data = session();
        if (!data)
            return output::ReportPlan::none(QStringLiteral("S無資料"), QStringLiteral("SNo data"));
        // Each call fills both ends of one range in sel.
        s.range(QStringLiteral("sales"), sel.salesFrom, sel.salesTo);
        s.range(QStringLiteral("dept"), sel.deptFrom, sel.deptTo);
        // The clamp keeps the number within the three cases the switch in licenceReportRows knows:
        // 0 becomes 1, the department order.
        sel.order = LicenceSelection::Order(std::clamp(s.option(QStringLiteral("order")), 1, 3));
        QVariantHash values;
        for (auto it = vars.begin(); it != vars.end(); ++it)
            values.insert(it.key(), it.value());
        // A failed read arrives as an empty optional and is passed on as it is to workTablePlan.
        return workTablePlan(licenceReportRows(data->database(), sel), QStringLiteral("rpsallic"), values);
    });
}

SalLicPrintWindow::~SalLicPrintWindow() = default;

void SalLicPrintWindow::Load() { qevra::run().Init(2); }

void SalLicPrintWindow::initWindowSet(const OpenArgs &args)
{
    ReportWindow::initWindowSet(args);
    // The table is added only if this alias isn't open in the session yet. If it can't be read,
    // the name beside the type stays blank and the report can still run.
    if (db::DataSession *data = session())
        if (!data->isOpen(kTypes))
            if (auto types = data->database().selectTable(u"LICTYPE", u"lictypen"))
                data->add(std::move(*types), kTypes, QStringLiteral("LICTYPE"));
    // The department range starts without a lower bound.
    if (auto *dept = qobject_cast<output::PChoiceW *>(input(QStringLiteral("dept"))))
        dept->xbeginno->setText(QString());
}

// ------------------------------------------------------------------ registry

void registerLicenceWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("saleslic"), [](const ui::OpenRequest &) { return new SalesLicWindow; });
    reg.registerWindow(QStringLiteral("licdocft"), [](const ui::OpenRequest &r) -> ui::StdForms * {
        // Position 0 holds the caller's flag and is not used here. Absent arguments become empty
        // strings, because value() returns an invalid variant beyond the end of the list.
        return new LicDocWindow(r.args.value(1).toString(), r.args.value(2).toString(), r.args.value(3).toString());
    });
    reg.registerWindow(QStringLiteral("psallic"), [](const ui::OpenRequest &) -> ui::StdForms * {
        return new SalLicPrintWindow(std::make_unique<output::ReportDriver>(output::defaultReportServices()));
    });
    ui::registerAdjust(siteScreenAdjust(QStringLiteral("scr_saleslic")));
    ui::registerAdjust(siteReportAdjust(QStringLiteral("scr_psallic"), QStringLiteral("psallic"), QStringLiteral("rpsallic")));
}

} // namespace qevra::personnel
