#include "payroll/wkpayadjust.h"

#include "runtime/flags.h"
#include "runtime/msgbox.h"
#include "runtime/runenv.h"
#include "runtime/script/scripthost.h"
#include "ui/families.h"
#include "ui/windowregistry.h"

#include <QLayout>

namespace qevra::payroll {

QString pwkpayLayout(int form, const QString &premiumMark, const QString &payslipMark)
{
    const bool plain = premiumMark == u"0";
    switch (form) {
    case 1:
        return plain ? QStringLiteral("rpwkpay") : QStringLiteral("rpwkpayh");
    case 2:
        if (payslipMark == u"4")
            return QStringLiteral("rpwkpay2");
        if (payslipMark == u"5")
            return plain ? QStringLiteral("rpwkpayA5") : QStringLiteral("rpwkpayA5H");
        return plain ? QStringLiteral("rpwkpay1") : QStringLiteral("rpwkpay1H");
    default:
        return QStringLiteral("rptotbk");
    }
}

QString pdwkpayLayout(const QString &premiumMark)
{
    return premiumMark == u"0" ? QStringLiteral("rpdwkpay") : QStringLiteral("rpdwkpayH");
}

namespace {

// Edits a site program of prg; a missing one is named, nothing created.
void editProgram(QWidget *parent, const QString &name)
{
    script::ScriptHost host(run().installation().path(QStringLiteral("prg")));
    const QString path = host.locate(name);
    if (path.isEmpty()) {
        const QString shown = host.displayPath(name);
        msgbox(QStringLiteral("S假日扣休調整檔(") + shown + QStringLiteral("),不存在"),
               QStringLiteral("SProgram file (") + shown + QStringLiteral(") does not exist"));
        return;
    }
    if (ui::CustomisationWindow::editFile())
        ui::CustomisationWindow::editFile()(path, parent);
    msgbox(QStringLiteral("S請按確定鈕開始編譯程式!"), QStringLiteral("SPress OK to compile the program!"));
    host.compileAndReport(name);
}

ui::StdForms *scrWkpay()
{
    auto *w = new ui::CustomisationWindow(QStringLiteral("scr_wkpay"));
    w->options->setCaptions({QStringLiteral("欄位名稱調整(Screen)"), QStringLiteral("自訂計算一程式調整"),
                             QStringLiteral("自訂計算二程式調整"), QStringLiteral("自訂計算三程式調整")});
    for (int i = 1; i <= w->options->count(); ++i)
        w->options->option(i)->show();
    w->options->setValue(1);
    QObject::disconnect(w->okbtn, &QPushButton::clicked, w, nullptr);
    QObject::connect(w->okbtn, &QPushButton::clicked, w, [w] {
        const int choice = w->options->value();
        if (choice <= 1)
            w->okClick();
        else
            editProgram(w, QStringLiteral("udfwkpay%1").arg(choice - 1));
    });
    return w;
}

// A report variant whose layout comes from a second option group.
ui::StdForms *reportVariant(const QString &name, const QString &report, const QString &groupCaption,
                            const QStringList &forms, std::function<QString(int form)> layout)
{
    auto *w = new ui::CustomisationWindow(name, report);
    if (!forms.isEmpty()) {
        auto *label = new ui::SLabel(groupCaption, w);
        auto *group = new ui::OpKey(w, Qt::Vertical);
        group->setObjectName(QStringLiteral("options2"));
        group->setCaptions(forms);
        group->setValue(1);
        if (QLayout *lay = w->layout()) {
            if (auto *box = qobject_cast<QBoxLayout *>(lay)) {
                box->insertWidget(2, label);
                box->insertWidget(3, group);
            }
        }
        w->chooseLayout = [group, layout](const ui::CustomisationWindow &) { return layout(group->value()); };
    } else {
        w->chooseLayout = [layout](const ui::CustomisationWindow &) { return layout(1); };
    }
    return w;
}

} // namespace

void registerWkpayAdjustWindows()
{
    ui::WindowRegistry &reg = ui::WindowRegistry::instance();
    reg.registerWindow(QStringLiteral("scr_wkpay"), [](const ui::OpenRequest &) { return scrWkpay(); });
    reg.registerWindow(QStringLiteral("scr_pwkpay"), [](const ui::OpenRequest &) {
        return reportVariant(QStringLiteral("scr_pwkpay"), QStringLiteral("pwkpay"), QStringLiteral("列印格式"),
                             {QStringLiteral("總表"), QStringLiteral("薪資表"), QStringLiteral("轉帳名冊")},
                             [](int form) { return pwkpayLayout(form, getNmark(u"7", 85, 1), getmark(261, 1)); });
    });
    reg.registerWindow(QStringLiteral("scr_pdwkpay"), [](const ui::OpenRequest &) {
        return reportVariant(QStringLiteral("scr_pdwkpay"), QStringLiteral("pdwkpay"), {}, {},
                             [](int) { return pdwkpayLayout(getNmark(u"7", 85, 1)); });
    });
    reg.registerWindow(QStringLiteral("scr_pwkpauto"), [](const ui::OpenRequest &) {
        return reportVariant(QStringLiteral("scr_pwkpauto"), QStringLiteral("pwkpauto"), {}, {},
                             [](int) { return QStringLiteral("rpwkpauto"); });
    });
    reg.registerWindow(QStringLiteral("scr_pwkpsig"), [](const ui::OpenRequest &) {
        return reportVariant(QStringLiteral("scr_pwkpsig"), QStringLiteral("pwkpsig"), QStringLiteral("禮金"),
                             {QStringLiteral("不含禮金"), QStringLiteral("含禮金")},
                             [](int form) { return form == 2 ? QStringLiteral("rpwkpsig1") : QStringLiteral("rpwkpsig"); });
    });
}

} // namespace qevra::payroll
