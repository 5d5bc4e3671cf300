/*
 * Builds the sub-pages for a meter's communication modules anew on activation, without deleting an
 * old one that is still waiting for an answer. A static table, keyed by page, counts the waits
 * running on it: SubPageWait enters and leaves that table, dropSubPages marks the waiting pages in
 * it, and the last wait to end deletes a marked page. rebootModule shows the pattern: it holds a
 * wait during the exchange, then asks whether the page still counts before it gives a result.
 */
#include "WidgetConfigModules.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsQuarnModemSetup.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetConfigurationNbIoT.h"
#include "WidgetConfigurationRF.h"

#include <QHash>

namespace {

struct SubPageWaitState {
    // Waits can nest on one page: the entry goes when the count is back at 0, not when the first
    // of them ends.
    int depth = 0;
    bool replaced = false;
};

// The sub-pages in a synchronous exchange (GUI thread only).
QHash<const AwesomeTab*, SubPageWaitState>& subPageWaits()
{
    static QHash<const AwesomeTab*, SubPageWaitState> pages;
    return pages;
}

} // namespace

const char* const WidgetConfigModules::modulesTitle = QT_TRANSLATE_NOOP("WidgetConfigModules",
                                                                        "Configuring communication modules");
const DLMS::Obis WidgetConfigModules::rfSettingName(QStringLiteral("0.0.170.0.0.255"));
const DLMS::Obis WidgetConfigModules::rfNetworkSettingName(QStringLiteral("0.0.172.0.0.255"));

WidgetConfigModules::WidgetConfigModules(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/modules.png")), tr(modulesTitle), parent)
{
    setEnabled(false);
    setTabHidden(true);
    // A heading: its sub-pages are what the engineer selects.
    setTabAvailable(false);
}

WidgetConfigModules::~WidgetConfigModules() = default;

WidgetConfigModules::SubPageWait::SubPageWait(AwesomeTab* page)
    : m_page(page)
{
    ++subPageWaits()[page].depth;
}

WidgetConfigModules::SubPageWait::~SubPageWait()
{
    const auto it = subPageWaits().find(m_page.data());
    if (!m_page || it == subPageWaits().end() || --it->depth > 0)
        return;
    // Copied first, since erase invalidates the iterator.
    const bool replaced = it->replaced;
    subPageWaits().erase(it);
    if (replaced)
        m_page->deleteLater();
}

bool WidgetConfigModules::SubPageWait::replaced() const
{
    // A page already destroyed counts as replaced; value() gives a default entry for a page not in
    // the table, which counts as not replaced.
    return !m_page || subPageWaits().value(m_page.data()).replaced;
}

WidgetConfigModules::RebootEnd WidgetConfigModules::rebootModule(AwesomeTab* page, DlmsQuarnModemSetup* setup)
{
    const QPointer<AwesomeTab> alive(page);
    const SubPageWait wait(page);
    // The module may have rebooted under a link it carried: a request left
    // without an answer is no refusal.
    bool unanswered = false;
    const QMetaObject::Connection cut =
        connect(setup, &IDlmsBaseObject::executeException, page,
                [&unanswered](ushort, DLMS::Error error) { unanswered = unanswered || error == DLMS::HdlcNotOpen; });
    // Nor is one that never left the queue: the meter did not hear it.
    bool cancelled = false;
    const QMetaObject::Connection unsent =
        connect(setup, &IDlmsBaseObject::executeCancel, page, [&cancelled] { cancelled = true; });
    const bool started = setup->resetModem(true);
    // Both lambdas hold references to locals of this method, so the connections must go before any
    // return.
    disconnect(cut);
    disconnect(unsent);
    // Tested first: a page that went or was marked must not act on the outcome, whatever it was.
    if (!alive || wait.replaced())
        return RebootEnd::Replaced;
    if (started)
        return RebootEnd::Started;
    return unanswered ? RebootEnd::Unanswered : cancelled ? RebootEnd::Cancelled : RebootEnd::Refused;
}

void WidgetConfigModules::activate()
{
    if (!core()->isMakerDevice() || !core()->firmwareAtLeast(QStringLiteral("2.0.0"))) {
        setTabHidden(true);
        return;
    }
    dropSubPages();
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    if (helper->findObject(rfSettingName) || helper->findObject(rfNetworkSettingName)) {
        subTabs() << new WidgetConfigurationRF(core(), rfSettingName, rfNetworkSettingName, this);
        subTabs() << new WidgetConfigurationGSM(core(), this);
        subTabs() << new WidgetConfigurationNbIoT(core(), this);
    }
    emit changeSubTab();
    setTabHidden(subTabs().isEmpty());
}

void WidgetConfigModules::diactivate()
{
    AwesomeTab::diactivate();
    setTabHidden(true);
}

void WidgetConfigModules::dropSubPages()
{
    QVector<AwesomeTab*>& pages = subTabs();
    // The list is emptied before any page is handed to deleteLater, so subTabs() holds none that
    // is about to go.
    const QVector<AwesomeTab*> old = pages;
    pages.clear();
    for (AwesomeTab* page : old) {
        // A page waiting in its own event loop goes when the wait ends.
        const auto waiting = subPageWaits().find(page);
        if (waiting != subPageWaits().end())
            waiting->replaced = true;
        else
            page->deleteLater();
    }
}
