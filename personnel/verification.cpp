#include "personnel/verification.h"
#include "runtime/cp950.h"
#include "runtime/secrets.h"

namespace qevra::personnel {

VerificationCodes::Shown VerificationCodes::reveal(const QString &stored)
{
    if (stored.trimmed().isEmpty())
        return {};
    if (!secrets::SecretStore::isSealed(stored))
        return {State::Available, stored.trimmed()};
    const std::optional<secrets::SecretBytes> plain = m_store.unseal(stored.trimmed());
    if (!plain)
        return {State::Unavailable, {}};
    return {State::Available, QString::fromUtf8(plain->view())};
}

std::optional<QString> VerificationCodes::forSave(const QString &stored, const std::optional<QString> &typed)
{
    const bool sealed = secrets::SecretStore::isSealed(stored.trimmed());
    // A value this station cannot open stays as it is, whatever was typed.
    if (sealed && !m_store.unseal(stored.trimmed()))
        return std::nullopt;
    QString code;
    if (typed)
        code = cp950::left(typed->trimmed().toUpper(), kVerificationCodeBytes).trimmed();
    else if (!sealed)
        code = stored.trimmed();
    else
        return std::nullopt; // sealed and unchanged
    if (code.isEmpty())
        return QString();
    const QString out = m_store.seal(code.toUtf8());
    if (out.isEmpty())
        return std::nullopt; // no key could be had: nothing is written in clear
    return out;
}

} // namespace qevra::personnel
