#include "SecretStore.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSemaphore>
#include <QThread>
#include <qt5keychain/keychain.h>

#include <functional>
#include <memory>

namespace {

struct JobResult
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

// The jobs run in one thread of their own, kept for the whole session (the
// store's client keeps state bound to the thread that first used it). A local
// event loop in the caller's thread would deliver the caller's queued events
// meanwhile, and a handler reaching the settings while they were being built
// re-entered their construction.
QThread* keychainThread = nullptr;
QObject* keychainContext = nullptr;
QBasicMutex keychainMutex;

void stopKeychainThread()
{
    QMutexLocker lock(&keychainMutex);
    if (!keychainThread)
        return;
    QMetaObject::invokeMethod(keychainContext, [] { delete keychainContext; }, Qt::QueuedConnection);
    keychainThread->quit();
    // A store that hangs in a call is left behind rather than waited for.
    if (keychainThread->wait(2000))
        delete keychainThread;
    keychainThread = nullptr;
    keychainContext = nullptr;
}

QObject* keychainWorker()
{
    QMutexLocker lock(&keychainMutex);
    if (!keychainThread) {
        keychainThread = new QThread;
        keychainThread->setObjectName(QStringLiteral("credential store"));
        keychainContext = new QObject;
        keychainContext->moveToThread(keychainThread);
        keychainThread->start();
        qAddPostRoutine(&stopKeychainThread);
    }
    return keychainContext;
}

JobResult runJob(const std::function<QKeychain::Job*()>& makeJob, int timeoutMs)
{
    struct Shared
    {
        QSemaphore done;
        JobResult result;
    };
    auto shared = std::make_shared<Shared>();
    QMetaObject::invokeMethod(
        keychainWorker(),
        [shared, makeJob] {
            QKeychain::Job* job = makeJob();
            QObject::connect(job, &QKeychain::Job::finished, [shared](QKeychain::Job* finished) {
                shared->result.finished = true;
                shared->result.error = finished->error();
                shared->result.errorText = finished->errorString();
                if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(finished))
                    shared->result.data = reader->binaryData();
                shared->done.release();
            });
            job->start();
        },
        Qt::QueuedConnection);
    // An answer after the time-out fills a result nobody reads any more.
    if (!shared->done.tryAcquire(1, timeoutMs))
        return JobResult();
    return shared->result;
}

SecretStore::Outcome outcomeOf(const JobResult& result, QString* error)
{
    if (!result.finished) {
        if (error)
            *error = QStringLiteral("the credential store did not answer in time");
        return SecretStore::Outcome::NoAnswer;
    }
    if (result.error == QKeychain::NoError)
        return SecretStore::Outcome::Done;
    if (result.error == QKeychain::EntryNotFound)
        return SecretStore::Outcome::NotFound;
    if (error)
        *error = result.errorText;
    return SecretStore::Outcome::NoAnswer;
}

} // namespace

SecretStore::SecretStore(const QString& service, const QString& key, int timeoutMs)
    : m_service(service), m_key(key), m_timeoutMs(timeoutMs)
{
}

SecretStore::Outcome SecretStore::read(QByteArray* data, QString* error)
{
    const QString service = m_service;
    const QString key = m_key;
    const JobResult result = runJob(
        [service, key] {
            auto* job = new QKeychain::ReadPasswordJob(service);
            job->setKey(key);
            return job;
        },
        m_timeoutMs);
    const Outcome outcome = outcomeOf(result, error);
    if (outcome == Outcome::Done && data)
        *data = result.data;
    return outcome;
}

SecretStore::Outcome SecretStore::write(const QByteArray& data, QString* error)
{
    const QString service = m_service;
    const QString key = m_key;
    const JobResult result = runJob(
        [service, key, data] {
            auto* job = new QKeychain::WritePasswordJob(service);
            job->setKey(key);
            job->setBinaryData(data);
            return job;
        },
        m_timeoutMs);
    const Outcome outcome = outcomeOf(result, error);
    return outcome == Outcome::NotFound ? Outcome::NoAnswer : outcome;
}
