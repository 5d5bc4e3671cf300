#pragma once

#include "DlmsError.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

namespace HDLC {

class Core;

// One state of the link. The defaults refuse every operation.
class IState
{
public:
    IState(Core* core, const QString& name) : m_core(core), m_name(name) {}
    virtual ~IState() = default;

    virtual void setState();
    virtual void receivingData(QSharedPointer<QByteArray> data);
    virtual DLMS::Error open();
    virtual DLMS::Error close();
    virtual DLMS::Error cancel();
    virtual DLMS::Error send(QSharedPointer<QByteArray> apdu);

    QString name() const { return m_name; }

protected:
    // A replaced state lives on until the event loop runs; its timers must
    // not act for the link any more.
    bool isCurrent() const;

    Core* m_core;
    QString m_name;
};

} // namespace HDLC
