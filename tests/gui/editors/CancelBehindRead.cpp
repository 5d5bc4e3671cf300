/*
 * Hooks the simulated server's reader for one attribute, so that the first read of it presses
 * "Cancel all" in the middle of being answered; m_waiting, no longer negative, keeps later reads
 * from pressing again.
 */
#include "CancelBehindRead.h"

#include "CommandModel.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"
#include "DlmsData.h"
#include "EditorMeter.h"
#include "WidgetQueComands.h"

#include <QPushButton>

namespace {

// Read by no page: the identification's firmware version.
const DLMS::Obis& otherName()
{
    return SimDlmsServer::firmwareName;
}

} // namespace

CancelBehindRead::CancelBehindRead(EditorMeter& meter)
    : m_meter(meter)
    , m_queue(std::make_unique<WidgetQueComands>(meter.core()))
    , m_other(std::make_unique<DlmsData>(
          DlmsObject(meter.collection().objects().value(otherName()), meter.core())))
{
    // Taken before the reader is installed, so the read still answers with the plain value.
    m_value = meter.server().value(otherName(), 2);
    meter.server().setReader(otherName(), 2, [this] {
        if (m_waiting < 0) {
            // Counted before the click, which takes the waiting requests out.
            m_waiting = m_meter.core()->dlms()->commandModel()->rowCount();
            m_queue->findChild<QPushButton*>(QStringLiteral("pushButtonCancelAll"))->click();
        }
        return m_value;
    });
}

CancelBehindRead::~CancelBehindRead()
{
    // The plain value again, without the reader that knows this object.
    m_meter.server().setValue(otherName(), 2, m_value);
}

bool CancelBehindRead::readAhead()
{
    return m_other->readValue();
}
