#pragma once

#include <QByteArray>
#include <QString>

// One entry of the platform's credential store, read and written
// synchronously with a time-out, so a silent service cannot hang the caller.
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
