#include "platform/cddb/ISecretStore.h"

#include "base/Log.h"
#include "platform/ui/NestedWait.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace alv {

namespace {

const QString kService = QStringLiteral("Albumvault");
constexpr int kKeyringWaitMs = 5000;

struct JobState {
    bool done = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a keyring job and waits for it at most a few seconds, so a keyring that
// never answers cannot hang the program. A job still running when the wait ends
// deletes itself when it finishes.
std::shared_ptr<JobState> RunJob(QKeychain::Job* job)
{
    auto state = std::make_shared<JobState>();
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    QObject::connect(job, &QKeychain::Job::finished, job, [state, waiting](QKeychain::Job* finished) {
        state->done = true;
        state->error = finished->error();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
            state->text = read->textData();
        if (waiting)
            waiting->quit();
    });
    job->setAutoDelete(true);
    job->start();
    QTimer::singleShot(kKeyringWaitMs, &loop, &QEventLoop::quit);
    if (!state->done) {
        const NestedWait wait;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return state;
}

// Whether the keyring answered the job (a missing entry is an answer). When it
// did not, logs it and sets keyringFailed, so the keyring is asked no more this run.
bool KeyringAnswered(const JobState& state, bool& keyringFailed)
{
    if (state.done && (state.error == QKeychain::NoError || state.error == QKeychain::EntryNotFound))
        return true;
    qCInfo(lcAlv) << "keyring not available; secrets are kept for this session only";
    keyringFailed = true;
    return false;
}

} // namespace

std::optional<QString> MemorySecretStore::Read(const QString& key)
{
    const auto found = mValues.constFind(key);
    if (found == mValues.constEnd())
        return std::nullopt;
    return *found;
}

void MemorySecretStore::Write(const QString& key, const QString& value)
{
    if (value.isEmpty())
        mValues.remove(key);
    else
        mValues.insert(key, value);
}

bool KeychainSecretStore::KeyringReachable()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

std::optional<QString> KeychainSecretStore::Read(const QString& key)
{
    if (const std::optional<QString> known = mMemory.Read(key))
        return known;
    if (mMissing.contains(key) || mKeyringFailed || !KeyringReachable())
        return std::nullopt;
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const std::shared_ptr<JobState> state = RunJob(job);
    if (!KeyringAnswered(*state, mKeyringFailed))
        return std::nullopt;
    if (state->error == QKeychain::EntryNotFound) {
        mMissing.insert(key);
        return std::nullopt;
    }
    mMemory.Write(key, state->text);
    return state->text;
}

void KeychainSecretStore::Write(const QString& key, const QString& value)
{
    mMemory.Write(key, value);
    mMissing.remove(key);
    if (mKeyringFailed || !KeyringReachable())
        return;
    QKeychain::Job* job = nullptr;
    if (value.isEmpty()) {
        auto* remove = new QKeychain::DeletePasswordJob(kService);
        remove->setKey(key);
        job = remove;
    } else {
        auto* write = new QKeychain::WritePasswordJob(kService);
        write->setKey(key);
        write->setTextData(value);
        job = write;
    }
    KeyringAnswered(*RunJob(job), mKeyringFailed);
}

} // namespace alv
