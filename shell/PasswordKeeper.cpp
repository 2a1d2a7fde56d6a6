#include "shell/PasswordKeeper.h"

#ifdef Q_OS_WIN
#include <windows.h>
#include <wincred.h>
#else
#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>
#endif

namespace armscore {

namespace {

const QString Service = QStringLiteral("armscore");

#ifdef Q_OS_WIN
// The Windows credential store: one generic credential per key, kept for this
// user on this computer only, its secret the password's UTF-16 text.
std::wstring target(const QString &key)
{
    return (Service + QLatin1Char('/') + key).toStdWString();
}
#else
// Runs a key store job to its end; the desktop may ask the user meanwhile.
bool finish(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // A key store that never answers does not hold the program for long.
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    return job.error() == QKeychain::NoError;
}
#endif

} // namespace

#ifdef Q_OS_WIN
std::optional<QString> PasswordKeeper::read(const QString &key)
{
    PCREDENTIALW found = nullptr;
    if (!::CredReadW(target(key).c_str(), CRED_TYPE_GENERIC, 0, &found))
        return std::nullopt;
    QString password = QString::fromWCharArray(reinterpret_cast<const wchar_t *>(found->CredentialBlob),
                                               int(found->CredentialBlobSize / sizeof(wchar_t)));
    ::SecureZeroMemory(found->CredentialBlob, found->CredentialBlobSize);
    ::CredFree(found);
    if (password.isEmpty())
        return std::nullopt;
    return password;
}

bool PasswordKeeper::keep(const QString &key, const QString &password)
{
    std::wstring name = target(key);
    std::wstring secret = password.toStdWString();
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = name.data();
    credential.CredentialBlobSize = DWORD(secret.size() * sizeof(wchar_t));
    credential.CredentialBlob = reinterpret_cast<LPBYTE>(secret.data());
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    const bool kept = ::CredWriteW(&credential, 0);
    ::SecureZeroMemory(secret.data(), secret.size() * sizeof(wchar_t));
    return kept;
}

void PasswordKeeper::forget(const QString &key)
{
    ::CredDeleteW(target(key).c_str(), CRED_TYPE_GENERIC, 0);
}
#else
std::optional<QString> PasswordKeeper::read(const QString &key)
{
    QKeychain::ReadPasswordJob job(Service);
    job.setKey(key);
    if (!finish(job) || job.textData().isEmpty())
        return std::nullopt;
    return job.textData();
}

bool PasswordKeeper::keep(const QString &key, const QString &password)
{
    QKeychain::WritePasswordJob job(Service);
    job.setKey(key);
    job.setTextData(password);
    return finish(job);
}

void PasswordKeeper::forget(const QString &key)
{
    QKeychain::DeletePasswordJob job(Service);
    job.setKey(key);
    finish(job);
}

#endif

} // namespace armscore
