#pragma once

#include "AssociationSettings.h"
#include "DlmsError.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QString>

namespace DLMS {

class Core;

// One state of the association. The defaults refuse every operation; each
// state sets the flags of what it accepts.
class IState
{
public:
    IState(Core* core, const QString& name);
    virtual ~IState();

    virtual void init();
    virtual void receivingData(QSharedPointer<QByteArray> apdu);
    virtual Error open();
    virtual Error close();
    virtual Error cancel();
    virtual Error query();
    virtual bool isOpen() const;
    // The answer to the outstanding request will not come (an exception-
    // response, a reply that cannot be the answer, no answer in time); a
    // state that waits for one ends its wait here.
    virtual void endWait(Error error);
    virtual bool availableOpen() const { return m_availableOpen; }
    virtual bool availableClose() const { return m_availableClose; }
    virtual bool availableCancel() const { return m_availableCancel; }
    virtual bool availableQuery() const { return m_availableQuery; }

    bool transfer(QSharedPointer<QByteArray> apdu);
    AssociationSettings& settingsInForce();
    Core* core() const { return m_core; }
    QString name() const { return m_name; }

protected:
    // A replaced state lives on until the event loop runs; its handlers must
    // not act for the core any more.
    bool isCurrent() const;

    Core* m_core;
    QString m_name;
    bool m_availableOpen = false;
    bool m_availableClose = false;
    bool m_availableCancel = false;
    bool m_availableQuery = false;
};

} // namespace DLMS
