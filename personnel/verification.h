#pragma once
// The employee's verification code (SALES.password), the password of his
// payslip mail's archive: stored sealed with the installation key, never in
// clear. Only the employee window (with the right at position 8) and the
// payslip mail ask for the clear code; browses, pick lists, logs and
// exchange files never carry it.
//
//   secrets::SecretStore store(secrets::installationKeys(installation));
//   VerificationCodes codes(store);
//   VerificationCodes::Shown s = codes.reveal(row.password);  // Unavailable without the key
//   std::optional<QString> v = codes.forSave(row.password, typedOrNullopt);
//   if (v) row.password = *v;                                  // nullopt: leave it as stored
#include <QString>
#include <optional>

namespace qevra::secrets {
class SecretStore;
}

namespace qevra::personnel {

constexpr int kVerificationCodeBytes = 20; // the clear code, upper case

class VerificationCodes {
public:
    explicit VerificationCodes(secrets::SecretStore &store) : m_store(store) {}

    enum class State { Empty, Available, Unavailable };
    struct Shown {
        State state = State::Empty;
        QString code; // only when Available
    };
    // The clear code of a stored value: sealed ones opened with the key, a
    // clear one (older data, imports) as it stands; Unavailable when the key
    // is missing or wrong.
    Shown reveal(const QString &stored);

    // The value to store. `typed` is the code the clerk typed (nullopt: not
    // changed). A clear stored value is sealed; a value this station cannot
    // open is never overwritten (nullopt: keep the stored value); an empty
    // code clears it. Text too long for the code is cut to its 20 bytes.
    std::optional<QString> forSave(const QString &stored, const std::optional<QString> &typed);

    // Exchange files carry the code blank.
    static QString forExport() { return {}; }

private:
    secrets::SecretStore &m_store;
};

} // namespace qevra::personnel
