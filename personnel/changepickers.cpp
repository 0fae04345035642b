#include "personnel/changepickers.h"

#include "database/session.h"
#include "personnel/codewindows.h"
#include "ui/families.h"
#include "ui/selectionwindow.h"
#include "ui/showgrid.h"
#include "ui/windowregistry.h"

#include <QPushButton>

namespace qevra::personnel {

namespace {
ui::GridColumn column(const char *field, const char *heading)
{
    return {QString::fromLatin1(field), QString::fromUtf8(heading)};
}

const QString kResult = QStringLiteral("cTradeno");

void picker(const QString &name, const char *caption, const char *view, QList<ui::GridColumn> columns)
{
    const QString title = QString::fromUtf8(caption), source = QString::fromLatin1(view);
    ui::WindowRegistry::instance().registerWindow(name, [=](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        return new ui::SelectionWindow({name, title, title, source, columns, false, 70, 20, true},
                                       caller ? caller->session() : nullptr);
    });
}

// A list of the caller's cursor (the alias passed, else its current one).
void list(const QString &name, const char *caption, QList<ui::GridColumn> columns)
{
    const QString title = QString::fromUtf8(caption);
    ui::WindowRegistry::instance().registerWindow(name, [=](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        db::DataSession *s = caller ? caller->session() : nullptr;
        db::Cursor *c = s ? s->cursor(r.args.value(0).toString()) : nullptr;
        if (!c && s)
            c = s->current();
        auto *w = new ui::BrowseWindow(name, c, columns);
        w->setSession(s);
        w->setWindowTitle(title);
        w->presultvar = kResult;
        return w;
    });
}

void sortedBrowse(const QString &name, const char *caption, QList<ui::GridColumn> columns, QList<int> sortable)
{
    const QString title = QString::fromUtf8(caption);
    ui::WindowRegistry::instance().registerWindow(name, [=](const ui::OpenRequest &r) -> ui::StdForms * {
        const ui::StdForms *caller = r.callerForm();
        db::DataSession *s = caller ? caller->session() : nullptr;
        db::Cursor *c = s ? s->cursor(r.args.value(0).toString()) : nullptr;
        auto *w = new ui::SortedBrowseWindow(name, c, columns, sortable);
        w->setSession(s);
        w->setWindowTitle(title);
        w->presultvar = kResult;
        return w;
    });
}
} // namespace

void registerChangePickers()
{
    picker(QStringLiteral("seeksalmv"), "員工人事調整資料選擇視窗", "SALESMV_SV",
           {column("tradeno", "序        號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
            column("tradedate", "異動日期")});
    picker(QStringLiteral("seekleft"), "員工離職調整資料選擇視窗", "SALEFT_SV",
           {column("tradeno", "序    號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
            column("tradedate", "離職日期")});
    list(QStringLiteral("looksalmv"), "員工人事調整資料瀏覽",
         {column("tradeno", "序    號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
          column("tradedate", "異動日期")});
    list(QStringLiteral("lookleft"), "員工離職調整資料瀏覽",
         {column("tradeno", "序    號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
          column("tradedate", "離職日期")});
    sortedBrowse(QStringLiteral("looksmvbrs"), "員工人事調整資料瀏覽",
                 {column("tradeno", "序號"), column("salesno", "員工代號"), column("salesname", "員工名稱"),
                  column("tradedate", "異動日期"), column("odtname", "調整前部門"), column("oepos", "調整前英文職稱"),
                  column("owktype", "調整前班別"), column("opos", "調整前職稱"), column("ojobno", "調整前職等代號"),
                  column("ndtname", "調整後部門"), column("nepos", "調整後英文職稱"), column("njobno", "調整後職等代號"),
                  column("nwktype", "調整後班別"), column("npos", "調整後職稱")},
                 {0, 1, 2, 3});
    sortedBrowse(QStringLiteral("looksaleftbrs"), "員工離職調整資料瀏覽",
                 {column("tradeno", "序     號"), column("tradedate", "離職日期"), column("salesno", "員工代號"),
                  column("salesname", "中文姓名")},
                 {0, 1, 2, 3});
    for (const char *name : {"scr_salesmv", "scr_saleft"}) {
        const QString n = QString::fromLatin1(name);
        ui::WindowRegistry::instance().registerWindow(n, [n](const ui::OpenRequest &) { return screenAdjustWindow(n); });
    }
}

} // namespace qevra::personnel
