#pragma once
// The grade-table windows labor, health and retlab: one buffered view shown
// whole in a grid under the single-table command bar. Edit, change, save:
// the save drops the rows without an amount, stamps the head's date and
// rates into every row (labor, health), sorts stably by the amount and
// renumbers, then the bar writes the whole view in one transaction.
#include "insurance/gradetablerules.h"
#include "ui/cmdmenu2.h"
#include "ui/controls.h"
#include "ui/entryboxes.h"
#include "ui/stdforms.h"
#include "ui/xbrowse.h"

#include <functional>

namespace qevra::insurance {

class GradeTableWindow;

class GradeBar : public ui::CmdMenu2 {
    Q_OBJECT
public:
    explicit GradeBar(GradeTableWindow *window);
    void saveClick() override;
    void abortClick() override;
    void prnClick() override;

private:
    GradeTableWindow *m_window;
};

class GradeTableWindow : public ui::StdForms {
    Q_OBJECT
public:
    GradeTableWindow(const QString &name, const QString &caption, const QString &view, const QString &printWindow,
                     QWidget *parent = nullptr);
    GradeBar *cmdmenu1;
    ui::FHelp *fhelp1;
    ui::XBrowse *xbrowse1;
    db::Cursor *view() const;

    // The rows are made ready for the bar's save.
    virtual void prepareSave() {}
    // The head boxes again from the first row (opening, undo, save).
    virtual void loadHead() {}
    QString printWindow() const { return m_print; }

protected:
    void Load() override;
    void openDataEnvironment() override;
    virtual QList<ui::GridColumn> columns() const = 0;
    // A labelled box of the head at a cell position, showing the table's `field`.
    ui::GetKey *headBox(const QString &caption, const QString &field, double top, double left, double width,
                        double labelWidth);
    static Decimal boxNumber(const ui::GetKey *box);
    static QDate boxDate(const ui::GetKey *box);
    void setBox(ui::GetKey *box, const QVariant &value);
    // The date box "建檔日期" with its calendar button; empty on entry, it takes today.
    void dateHead(ui::GetKey *&box, ui::SCmdBtn *&button);
    // Entering the grade column of a row without a line number numbers it.
    void numberNewLines();
    // Every row through compute, in edit mode; the row in hand stays.
    void computeAll(const std::function<void(db::Cursor &)> &compute);
    double gridTop = 9;

private:
    QString m_view, m_print;
};

class LaborWindow : public GradeTableWindow {
    Q_OBJECT
public:
    explicit LaborWindow(QWidget *parent = nullptr);
    ui::GetKey *datadate, *lrate, *sefrate, *bossrate, *govrate, *jbrate, *pyrate, *wrate;
    ui::SLabel *rateNote;   // the two rates no table presets
    ui::SCmdBtn *calcbtn;
    ui::SCmdBtn *calendarbtn;
    void calculate();   // "計算": every row, in edit mode
    void prepareSave() override;
    void loadHead() override;

protected:
    QList<ui::GridColumn> columns() const override;

private:
    LaborRates rates() const;
    void openDataEnvironment() override;
};

class HealthWindow : public GradeTableWindow {
    Q_OBJECT
public:
    explicit HealthWindow(QWidget *parent = nullptr);
    ui::GetKey *datadate, *hrate, *sefrate, *bossrate, *govrate, *hfamrate;
    ui::SCmdBtn *calcbtn;
    ui::SCmdBtn *calendarbtn;
    void calculate();   // "整批計算": every row, in edit mode
    void prepareSave() override;
    void loadHead() override;

protected:
    QList<ui::GridColumn> columns() const override;

private:
    HealthRates rates() const;
    void openDataEnvironment() override;
};

class RetlabWindow : public GradeTableWindow {
    Q_OBJECT
public:
    explicit RetlabWindow(QWidget *parent = nullptr);
    ui::SLabel *basis;
    void prepareSave() override;

protected:
    QList<ui::GridColumn> columns() const override;

private:
    void openDataEnvironment() override;
};

} // namespace qevra::insurance
