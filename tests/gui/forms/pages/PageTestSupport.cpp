/*
 * Reads the simulated meter's request log and drives a page's buttons, so that a test can wait on
 * what the meter received as well as on what the page shows.
 */
#include "PageTestSupport.h"

#include "AwesomeTab.h"

#include <QAbstractButton>
#include <QtTest>

namespace PageTest {

QStringList gets(const SimDlmsServer& server)
{
    QStringList result;
    for (const SimDlmsServer::Request& request : server.requests()) {
        if (request.service == SimDlmsServer::Service::Get)
            result << QStringLiteral("%1/%2").arg(request.logicalName.toString()).arg(request.index);
    }
    return result;
}

bool clickAndWait(EditorMeter& meter, QWidget* page, QAbstractButton* button, int requests)
{
    // Counted before the click, so that requests the click sends at once belong to the awaited
    // number.
    const int before = meter.server().requests().size();
    button->click();
    auto* tab = qobject_cast<AwesomeTab*>(page);
    return editorWait([&] {
        return meter.server().requests().size() >= before + requests && (!tab || !tab->isBusy());
    });
}

bool reReadRefused(EditorMeter& meter, const DLMS::Obis& name, quint8 attr, const std::function<bool()>& readAll)
{
    if (!readAll())
        return false;
    // Refused only after a good read, so that the second read has a value to lose.
    meter.server().refuseRead(name, attr, 3);
    meter.boxes.expect(TestSupport::ModalAnswerer::clickOk());
    return readAll() && QTest::qWaitFor([&meter] { return meter.boxes.pending() == 0; });
}

} // namespace PageTest
