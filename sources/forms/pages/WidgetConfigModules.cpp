#include "WidgetConfigModules.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "WidgetConfigurationRF.h"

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

void WidgetConfigModules::activate()
{
    if (!core()->isMakerDevice() || !core()->firmwareAtLeast(QStringLiteral("2.0.0"))) {
        setTabHidden(true);
        return;
    }
    dropSubTabs();
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    if (helper->findObject(rfSettingName) || helper->findObject(rfNetworkSettingName))
        subTabs() << new WidgetConfigurationRF(core(), rfSettingName, rfNetworkSettingName, this);
    emit changeSubTab();
    setTabHidden(subTabs().isEmpty());
}

void WidgetConfigModules::diactivate()
{
    AwesomeTab::diactivate();
    setTabHidden(true);
}
