#include "shell/gates.h"

#include "runtime/flags.h"
#include "runtime/runenv.h"

namespace qevra::shell {

bool gatePasses(const RunEnv &env, Gate gate)
{
    switch (gate) {
    case Gate::None:
        return true;
    case Gate::JobTable:
        return getNmark(env, u"2", 121, 1) == u"1";
    case Gate::SerialHealthNumbers:
        return getNmark(env, u"2", 83, 1) == u"0";
    case Gate::SerialPayNumbers:
        return getNmark(env, u"", 363, 1) == u"0";
    }
    return false;
}

QString gateMessage(Gate gate)
{
    switch (gate) {
    case Gate::None:
        return {};
    case Gate::JobTable:
        return QStringLiteral("S 此功能不支援");
    case Gate::SerialHealthNumbers:
        return QStringLiteral("s勞健保及勞退費用管理系統單號之參數設定為流水碼才可使用本功能");
    case Gate::SerialPayNumbers:
        return QStringLiteral("s發薪單號之參數設定為流水碼才可使用本功能");
    }
    return {};
}

QString rightsMessage() { return QStringLiteral("S 使用權限不足,不可使用此功能"); }

bool rightsRefused(const RunEnv &env, int pad, int row)
{
    // the rights check is on with the login setting "1" only, as everywhere
    if (getNmark(env, u"", 40, 1) != u"1")
        return false;
    return !rightsElement(env, pad, row).startsWith(u'1');
}

} // namespace qevra::shell
