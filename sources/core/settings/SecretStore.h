#pragma once

#include <QByteArray>
#include <QString>

// One entry of the platform's credential store, read and written
// synchronously with a time-out, so a silent service cannot hang the caller.
// The jobs run in a thread of this class's own: every use of the credential
// store goes through here, since its client library does not mix threads.
class SecretStore
{
public:
    enum class Outcome { Done, NotFound, NoAnswer };

    SecretStore(const QString& service, const QString& key, int timeoutMs);

    Outcome read(QByteArray* data, QString* error);
    Outcome write(const QByteArray& data, QString* error);

private:
    QString m_service;
    QString m_key;
    int m_timeoutMs;
};
