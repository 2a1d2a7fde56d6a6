#include "shell/PasswordKeeper.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QTimer>

namespace armscore {

namespace {

const QString Service = QStringLiteral("armscore");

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

} // namespace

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

} // namespace armscore
