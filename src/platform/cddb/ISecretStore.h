#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <optional>

namespace alv {

// Keeps secrets (the proxy password) out of the settings file.
class ISecretStore {
public:
    virtual ~ISecretStore() = default;
    virtual std::optional<QString> Read(const QString& key) = 0;
    // An empty value removes the secret.
    virtual void Write(const QString& key, const QString& value) = 0;
};

// For this run only.
class MemorySecretStore : public ISecretStore {
public:
    std::optional<QString> Read(const QString& key) override;
    void Write(const QString& key, const QString& value) override;

private:
    QHash<QString, QString> mValues;
};

// The system keyring through QtKeychain, with a copy in memory. When no
// keyring is reachable (no D-Bus session, no answer within a few seconds) the
// secret lives in memory for this run only; it is never written in the clear.
class KeychainSecretStore : public ISecretStore {
public:
    std::optional<QString> Read(const QString& key) override;
    void Write(const QString& key, const QString& value) override;

    // Whether a keyring may be asked at all.
    static bool KeyringReachable();

private:
    MemorySecretStore mMemory;
    QSet<QString> mMissing; // keys the keyring has no entry for, until written
    bool mKeyringFailed = false;
};

} // namespace alv
