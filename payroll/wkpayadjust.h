#pragma once
// The customisation windows of the allowance document and its reports:
// scr_wkpay (the screen script and the site programs udfwkpay1-3 of
// "自訂計算1"-"3"), scr_pwkpay (the layout by "列印格式" and the settings),
// scr_pdwkpay, scr_pwkpauto and scr_pwkpsig (by "不含禮金"/"含禮金").
#include <QString>

namespace qevra::payroll {

// The layouts of pwkpay's three forms (1 總表, 2 薪資表, 3 轉帳名冊) under
// the settings 7/85 (supplementary premium, "0" off) and 261 (payslip form).
QString pwkpayLayout(int form, const QString &premiumMark, const QString &payslipMark);
// pdwkpay's layout: rpdwkpay, or rpdwkpayH when 7/85 is not "0".
QString pdwkpayLayout(const QString &premiumMark);

void registerWkpayAdjustWindows();

} // namespace qevra::payroll
