/*
 * Builds two windows that print withholding certificates on a chosen form and one that lists the
 * withheld items of a year. Both certificate builders collect a header and certificates, then hand
 * them to certificateReportRuns, which makes one report run for each set of values. The first
 * takes its data from the open cursors of the form that called it, while the other two query the
 * database by year. The layout choice and the runs both find the form through formAt, so they
 * agree on the same option number. The income format list stands outside the frame's inputs, so
 * builders read it from the combo box directly.
 */
#include "tax/statementprints.h"

#include "database/cursor.h"
#include "database/database.h"
#include "database/session.h"
#include "output/reportwindow.h"
#include "output/rows.h"
#include "runtime/cp950.h"
#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "tax/statements.h"
#include "tax/taxwindows.h"
#include "ui/adjust.h"
#include "ui/controls.h"
#include "ui/families.h"
#include "ui/keyboxes.h"
#include "ui/windowregistry.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>

namespace qevra::tax {

namespace {

// The captions keep the order of certificateForms(), which formAt relies on to turn a chosen
// position back into a form.
QStringList formCaptions()
{
    QStringList c;
    for (const CertificateForm &f : certificateForms())
        c << f.caption;
    return c;
}

// Turns the option, counted from 1, into an index from 0. Out-of-range values go to the nearest
// form: with three forms, 0 gives index 0 and 5 gives index 2. At least one form must exist.
const CertificateForm &formAt(int option)
{
    const auto &forms = certificateForms();
    return forms.at(qBound(1, option, int(forms.size())) - 1);
}

QDate todayDate()
{
    return run().workDate();
}

// A format list (code and name) beside an input of the frame.
QComboBox *formatList(output::ReportWindow *w, const QString &caption, const QList<IncomeFormat> &formats, bool blank)
{
    // The window is the parent and deletes the box, so the builders kept by that window may hold a
    // plain pointer to it.
    auto *box = new QComboBox(w);
    box->setObjectName(QStringLiteral("fmtlist"));
    if (blank)
        box->addItem(QString(), QString());
    // The code is stored as item data, so the builders get it without taking the shown text apart.
    for (const IncomeFormat &f : formats)
        box->addItem(f.code + u' ' + f.name, f.code);
    // With a blank entry the list starts on it, meaning no filter. Without one nothing is
    // selected, so the user has to make a choice.
    box->setCurrentIndex(blank ? 0 : -1);
    // Taken once, before anything is added, because adding the label makes the grid grow and the
    // box would land one row lower. It is the row below the inputs so far, so the order of calls
    // in a factory sets the place on screen.
    const int row = w->inputGrid()->rowCount();
    w->inputGrid()->addWidget(new ui::SLabel(caption, w), row, 0);
    w->inputGrid()->addWidget(box, row, 1);
    return box;
}

// A year box: four characters, the current era year when entered empty (or
// filled at once).
ui::STextBox *yearBox(output::ReportWindow *w, const QString &name, bool fillNow)
{
    auto *box = static_cast<ui::STextBox *>(w->input(name));
    box->setMaxLength(4);
    if (fillNow)
        box->setText(eraYear4(todayDate().year()));
    return box;
}

// Fills the box only when it gets the focus while blank; a year already typed stays.
class YearFiller : public QObject {
public:
    // The box is also the parent, so the filler is deleted with it and the caller need not keep
    // the pointer.
    YearFiller(QLineEdit *box) : QObject(box), m_box(box) { box->installEventFilter(this); }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (o == m_box && e->type() == QEvent::FocusIn && m_box->text().trimmed().isEmpty())
            m_box->setText(eraYear4(todayDate().year()));
        // False lets the event go on to the box, which still has to take the focus in its normal
        // way.
        return false;
    }

private:
    QLineEdit *m_box;
};

} // namespace

// Splits the certificates by the form's perRun through certificateRuns and keeps the order it
// returns. No certificates are checked for here; the callers turn away an empty list first.
QList<output::ReportRun> certificateReportRuns(const CertificateHeader &header, const QList<Certificate> &certificates,
                                               int form)
{
    const CertificateForm &f = formAt(form);
    QList<output::ReportRun> runs;
    for (const QVariantHash &values : certificateRuns(header, certificates, f.perRun, run().dateMode())) {
        output::ReportRun r;
        r.layout = f.layout;
        auto rows = std::make_shared<output::RowList>(QStringList{QStringLiteral("line")});
        // Everything to print travels in values. The list only supplies a single record, so each
        // run has exactly one row.
        rows->append({1});
        r.rows = rows;
        r.values = values;
        r.values.insert(QStringLiteral("nTotpage"), 0);
        runs << r;
    }
    return runs;
}

ui::StdForms *makeStatementPrint(const ui::OpenRequest &request)
{
    // A guarded pointer, because the builder runs later and the calling form may be gone by then;
    // it also becomes null when the request has no caller.
    QPointer<ui::StdForms> caller = const_cast<ui::StdForms *>(request.callerForm());
    auto *w = newTaxPrint<output::ReportWindow>(QStringLiteral("ptaxlt"), QStringLiteral("員工薪資扣繳憑單列印"));
    if (caller)
        w->setOpener(caller);
    // Blocks input to the other windows while this one is open, including the form whose cursors
    // the builder reads.
    w->setWindowModality(Qt::ApplicationModal);
    w->addInputs({output::ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                                QStringLiteral("salesno"), QStringLiteral("seeksales")),
                  output::ReportInput::option(QStringLiteral("form"), QStringLiteral("報表格式"), formCaptions())});
    w->chooseLayout = [](const output::ReportSelection &s) { return formAt(s.option(QStringLiteral("form"))).layout; };
    w->setBuilder([caller](const output::ReportSelection &s) {
        // Looked up on every build, so the report shows the cursors as they are then. A closed
        // caller, a missing session or a missing cursor each lead to a null and so to the message
        // below.
        db::DataSession *data = caller ? caller->session() : nullptr;
        db::Cursor *header = data ? data->cursor(u"taxlt_v") : nullptr;
        db::Cursor *lines = data ? data->cursor(u"taxitem_v") : nullptr;
        if (!header || !lines || header->eof())
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
        QString error;
        auto certs = statementCertificates(data->database(), *lines, s.text(QStringLiteral("emp_from")),
                                           s.text(QStringLiteral("emp_to")), &error);
        // A failed query and a range without employees give the same message.
        if (!certs || certs->isEmpty())
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
        // The header fields come from the current record of taxlt_v; only the company number comes
        // from a mark.
        CertificateHeader h;
        h.companyNo = getmark(253, 8);
        h.tradeno = header->text(u"tradeno");
        h.tradedate = header->value(u"tradedate").toDate();
        h.gov = header->text(u"gov");
        h.fmt = header->text(u"fmt");
        h.bossname = header->text(u"bossname");
        h.bdate = header->value(u"bdate").toDate();
        h.edate = header->value(u"edate").toDate();
        h.tyear = header->text(u"tyear");
        return output::ReportPlan::of(certificateReportRuns(h, *certs, s.option(QStringLiteral("form"))),
                                      QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
    });
    return w;
}

ui::StdForms *makeMergedPrint(const ui::OpenRequest &)
{
    auto *w = newTaxPrint<output::ReportWindow>(QStringLiteral("ptaxltyf"), QStringLiteral("扣繳憑單合併年度列印"));
    w->addInputs({output::ReportInput::keyRange(QStringLiteral("emp"), QStringLiteral("員工代號 從"), QStringLiteral("SALES"),
                                                QStringLiteral("salesno"), QStringLiteral("seeksales")),
                  output::ReportInput::text(QStringLiteral("year"), QStringLiteral("所得年度"))});
    // Filled at once because the builder refuses a blank year.
    yearBox(w, QStringLiteral("year"), true);
    // Called between two addInputs calls so that the format stands below the year and above the
    // form.
    QComboBox *formats = formatList(w, QStringLiteral("所得格式"), incomeFormats(), false);
    w->addInputs({output::ReportInput::option(QStringLiteral("form"), QStringLiteral("報表格式"), formCaptions())});
    w->chooseLayout = [](const output::ReportSelection &s) { return formAt(s.option(QStringLiteral("form"))).layout; };
    QPointer<output::ReportWindow> self(w);
    w->setBuilder([self, formats](const output::ReportSelection &s) {
        // An index of -1 means nothing was picked yet and becomes an empty code, which is refused
        // next.
        const QString fmt = formats->currentIndex() >= 0 ? formats->currentData().toString() : QString();
        if (fmt.isEmpty())
            return output::ReportPlan::none(QStringLiteral("s請輸入所得格式"), QStringLiteral("s請輸入所得格式"));
        const QString year = s.text(QStringLiteral("year"));
        // Trimming serves this test only; the query gets the year as it was typed.
        if (year.trimmed().isEmpty())
            return output::ReportPlan::none(QStringLiteral("s請輸入所得年度"), QStringLiteral("s請輸入所得年度"));
        db::Database *db = ui::windowServices().database ? ui::windowServices().database() : nullptr;
        // The window's own session takes precedence over the database of the window services.
        if (self && self->session())
            db = &self->session()->database();
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
        CertificateHeader h;
        QString error;
        // The header is filled by this call through the pointer. The company number is set
        // afterwards, so nothing written here can replace it.
        auto certs = mergedCertificates(*db, year, fmt, s.text(QStringLiteral("emp_from")), s.text(QStringLiteral("emp_to")),
                                        &h, &error);
        if (!certs || certs->isEmpty())
            return output::ReportPlan::none(QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
        h.companyNo = getmark(253, 8);
        return output::ReportPlan::of(certificateReportRuns(h, *certs, s.option(QStringLiteral("form"))),
                                      QStringLiteral("S無此資料"), QStringLiteral("S無此資料"));
    });
    return w;
}

ui::StdForms *makeStatementList(const ui::OpenRequest &)
{
    auto *w = newTaxPrint<output::ReportWindow>(QStringLiteral("pytaxltd"), QStringLiteral("員工所得扣繳明細列印"));
    w->addInputs({output::ReportInput::text(QStringLiteral("year"), QStringLiteral("所得年度"))});
    // The filler belongs to the box, so the pointer is not kept. The year starts blank and appears
    // on entering the box.
    new YearFiller(yearBox(w, QStringLiteral("year"), false));
    QComboBox *formats = formatList(w, QStringLiteral("格        式"), listFormats(), true);
    w->addInputs({output::ReportInput::keyBox(QStringLiteral("dept"), QStringLiteral("部門代號"), QStringLiteral("DEPT"),
                                              QStringLiteral("deptno"), QStringLiteral("seekdept"))});
    w->chooseLayout = [](const output::ReportSelection &) { return QStringLiteral("rpytaxld"); };
    QPointer<output::ReportWindow> self(w);
    w->setBuilder([self, formats](const output::ReportSelection &s) {
        db::Database *db = self && self->session() ? &self->session()->database() : nullptr;
        if (!db && ui::windowServices().database)
            db = ui::windowServices().database();
        if (!db)
            return output::ReportPlan::none(QStringLiteral("S 查無資料"), QStringLiteral("S 查無資料"));
        const QString fmt = formats->currentData().toString();
        // Each clause added to where has its parameter added in the same step, as the placeholders
        // are matched by position. Year 113, format 50 and department A1 give three placeholders
        // and the list 113, 50, A1.
        QVariantList params{cp950::trimRight(s.text(QStringLiteral("year")))};
        QString where = QStringLiteral("rtrim(h.tyear) = ?");
        if (!fmt.isEmpty()) {
            where += QStringLiteral(" AND rtrim(h.fmt) = ?");
            params << fmt;
        }
        const QString dept = s.text(QStringLiteral("dept")).trimmed();
        // The department comes from the left-joined SALES, so choosing one also drops items whose
        // employee has no SALES record; with a blank box those items stay, with an empty name.
        if (!dept.isEmpty()) {
            where += QStringLiteral(" AND rtrim(s.deptno) = ?");
            params << dept;
        }
        // Only the quoted table names and the fixed clauses go into the text; what the user typed
        // is bound as parameters. An item without a TAXLT header is dropped by the inner join.
        auto rows = db->query(QStringLiteral("SELECT i.tradeno, i.tradedate, i.salesno, i.amounta, i.tax, i.trate, i.tamount, "
                                             "i.fmtmark, i.taxidno, i.retlabor, h.tyear, h.fmt, s.salesname, s.deptno "
                                             "FROM %1 i JOIN %2 h ON h.tradeno = i.tradeno LEFT JOIN %3 s ON s.salesno = i.salesno "
                                             "WHERE %4 ORDER BY i.salesno, i.tradeno")
                                  .arg(db::Database::quote(u"TAXITEM"), db::Database::quote(u"TAXLT"),
                                       db::Database::quote(u"SALES"), where),
                              params);
        if (!rows || rows->rowCount() == 0)
            return output::ReportPlan::none(QStringLiteral("S 查無資料"), QStringLiteral("S 查無資料"));
        QStringList fields;
        // The field names come from the result, so a column added to the SELECT reaches the row
        // list without a change here.
        for (const db::Column &c : rows->columns())
            fields << c.name;
        auto list = std::make_shared<output::RowList>(fields);
        for (rows->first(); !rows->eof(); rows->skip()) {
            QVariantList v;
            for (int i = 0; i < fields.size(); ++i)
                v << rows->value(i);
            list->append(v);
        }
        output::ReportRun r;
        r.layout = QStringLiteral("rpytaxld");
        r.rows = list;
        // The year as typed, whereas the query used it without trailing blanks.
        r.values.insert(QStringLiteral("lcTyear"), s.text(QStringLiteral("year")));
        r.values.insert(QStringLiteral("nTotpage"), -1);
        return output::ReportPlan::of({r});
    });
    return w;
}

void registerStatementPrints()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("ptaxlt"), makeStatementPrint);
    reg.registerWindow(QStringLiteral("ptaxltyf"), makeMergedPrint);
    reg.registerWindow(QStringLiteral("pytaxltd"), makeStatementList);
    for (const char *n : {"ptaxlt", "ptaxltyf", "pytaxltd"}) {
        const QString report = QString::fromLatin1(n);
        // The tune step runs when the adjust window opens, long after this loop, so it captures
        // the report name by value.
        ui::registerAdjust({.name = QStringLiteral("scr_") + report,
                            .script = QStringLiteral("scr_") + report,
                            .report = report,
                            .tune = [report](ui::CustomisationWindow &w, const ui::OpenRequest &r) {
                                // The layout the print window chose, else the first form.
                                QString layout = r.args.value(0).toString().trimmed();
                                // A call without arguments gives an empty text here, which counts
                                // as no choice just like any name that does not begin with rp.
                                if (!layout.startsWith(u"rp"))
                                    layout = report == u"pytaxltd" ? QStringLiteral("rpytaxld") : QStringLiteral("rptaxlt11");
                                w.chooseLayout = [layout](const ui::CustomisationWindow &) { return layout; };
                            }});
    }
}

} // namespace qevra::tax
