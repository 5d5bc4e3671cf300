#pragma once

#include "DlmsIState.h"

#include <QObject>

class QTimer;

namespace DLMS {

// Association open and idle: starts the next waiting command and, while idle,
// keeps the association alive with a read of the association object.
class StateOpen : public IState, public QObject
{
public:
    StateOpen(Core* core, QObject* parent);

    void init() override;
    Error query() override;
    bool isOpen() const override { return true; }

    void onRowsInserted();
    void onKeepAliveTimeout();

private:
    QTimer* m_keepAliveTimer;
};

} // namespace DLMS
