/*
 * Chooses the layouts of the allowance reports from the form and the settings, and registers the
 * customisation windows that work on them. The two layout functions are pure: they take the
 * setting marks as arguments, and the registration lambdas read the settings and pass them in.
 * reportVariant wraps such a function in an adjust specification, with or without a second option
 * group.
 */
#include "payroll/wkpayadjust.h"

#include "runtime/flags.h"
#include "ui/adjust.h"
#include "ui/families.h"

namespace qevra::payroll {

// Just the exact mark "0" selects the plain layouts. Form 2 with premium mark "1" and payslip mark
// "5" gives rpwkpayA5H; with payslip mark "4" it gives rpwkpay2 whatever the premium mark. Form 3,
// like any number besides 1 and 2, gives rptotbk.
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

ui::AdjustSpec wkpayAdjust()
{
    ui::AdjustSpec s{.name = QStringLiteral("scr_wkpay"),
                     .screens = 2,
                     .captions = {QStringLiteral("欄位名稱調整(Screen)"), QStringLiteral("自訂計算一程式調整"),
                                  QStringLiteral("自訂計算二程式調整"), QStringLiteral("自訂計算三程式調整")}};
    // Option 1 is the screen entry, so program i sits at option i + 1: i = 2 gives udfwkpay2 at
    // option 3, the third caption.
    for (int i = 1; i <= 3; ++i)
        s.programs << ui::AdjustProgram{.option = i + 1,
                                        .name = QStringLiteral("udfwkpay%1").arg(i),
                                        .fileZh = QStringLiteral("假日扣休調整檔"),
                                        .fileEn = QStringLiteral("Program file")};
    return s;
}

// A report variant whose layout the report window's settings choose, from
// a second option group when it has `forms`.
ui::AdjustSpec reportVariant(const QString &report, const QString &groupCaption, const QStringList &forms,
                             std::function<QString(int form)> layout)
{
    // tune runs when a window is opened, after this function has returned, so it captures its
    // arguments by copy. Without forms there is no group to ask and the layout function is called
    // with form 1.
    return {.name = QStringLiteral("scr_") + report,
            .report = report,
            .tune = [=](ui::CustomisationWindow &w, const ui::OpenRequest &) {
                if (!forms.isEmpty())
                    ui::addLayoutChoice(w, QStringLiteral("options2"), forms, layout, groupCaption, Qt::Vertical);
                else
                    w.chooseLayout = [layout](const ui::CustomisationWindow &) { return layout(1); };
            }};
}

} // namespace

void registerWkpayAdjustWindows()
{
    ui::registerAdjust(wkpayAdjust());
    // The marks are read inside the lambda, so each layout choice sees the settings of that moment
    // and not those at registration.
    ui::registerAdjust(reportVariant(QStringLiteral("pwkpay"), QStringLiteral("列印格式"),
                                     {QStringLiteral("總表"), QStringLiteral("薪資表"), QStringLiteral("轉帳名冊")},
                                     [](int form) { return pwkpayLayout(form, getNmark(u"7", 85, 1), getmark(261, 1)); }));
    ui::registerAdjust(reportVariant(QStringLiteral("pdwkpay"), {}, {}, [](int) { return pdwkpayLayout(getNmark(u"7", 85, 1)); }));
    ui::registerAdjust(reportVariant(QStringLiteral("pwkpauto"), {}, {}, [](int) { return QStringLiteral("rpwkpauto"); }));
    ui::registerAdjust(reportVariant(QStringLiteral("pwkpsig"), QStringLiteral("禮金"),
                                     {QStringLiteral("不含禮金"), QStringLiteral("含禮金")},
                                     [](int form) { return form == 2 ? QStringLiteral("rpwkpsig1") : QStringLiteral("rpwkpsig"); }));
}

} // namespace qevra::payroll
