/*
 * Keeps a process-wide table of run commands, keyed by trimmed, lower-cased name, so "
 * Paytot_WkPay " finds "paytot_wkpay".
 */
#include "payroll/paytotcommands.h"

#include <QHash>

namespace qevra::payroll {
namespace {
QHash<QString, PayRunCommand> &commands()
{
    // Built on first call, so registration during static initialisation works in whatever order
    // files initialise.
    static QHash<QString, PayRunCommand> c;
    return c;
}
} // namespace

bool PayRunCommands::registerCommand(const QString &name, PayRunCommand command)
{
    const QString key = name.trimmed().toLower();
    if (commands().contains(key))
        return false;
    commands().insert(key, std::move(command));
    return true;
}

PayRunCommand PayRunCommands::replaceCommand(const QString &name, PayRunCommand command)
{
    const QString key = name.trimmed().toLower();
    PayRunCommand old = commands().value(key);
    // An empty command removes the entry, so putting back an empty `old` restores "not
    // registered".
    if (command)
        commands().insert(key, std::move(command));
    else
        commands().remove(key);
    return old;
}

// An unknown name gives an empty function; test it before calling.
PayRunCommand PayRunCommands::find(const QString &name) { return commands().value(name.trimmed().toLower()); }

} // namespace qevra::payroll
