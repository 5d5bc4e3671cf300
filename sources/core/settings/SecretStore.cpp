#include "SecretStore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt5keychain/keychain.h>

namespace {

struct JobResult
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

JobResult runJob(QKeychain::Job* job, int timeoutMs)
{
    JobResult result;
    QEventLoop loop;
    // The job may outlive a time-out; the connection dies with this context.
    QObject context;
    QObject::connect(job, &QKeychain::Job::finished, &context, [&](QKeychain::Job* done) {
        result.finished = true;
        result.error = done->error();
        result.errorText = done->errorString();
        if (auto* reader = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            result.data = reader->binaryData();
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    // The backends answer through the event loop; user input waits meanwhile.
    if (!result.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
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
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(m_key);
    const JobResult result = runJob(job, m_timeoutMs);
    const Outcome outcome = outcomeOf(result, error);
    if (outcome == Outcome::Done && data)
        *data = result.data;
    return outcome;
}

SecretStore::Outcome SecretStore::write(const QByteArray& data, QString* error)
{
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(m_key);
    job->setBinaryData(data);
    const JobResult result = runJob(job, m_timeoutMs);
    const Outcome outcome = outcomeOf(result, error);
    return outcome == Outcome::NotFound ? Outcome::NoAnswer : outcome;
}
