/*
 * Builds one profile editor under a heading tab for each listed profile that the connected
 * device's dictionary describes. Activation drops the old editors, builds new ones in list order
 * and shows the heading only if at least one was made; deactivation hides it. WidgetProfiles reads
 * the same list to keep these names out of its group of others.
 */
#include "WidgetMeasurementProfiles.h"

#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorProfileGeneric.h"

const char* const WidgetMeasurementProfiles::pageTitle = QT_TRANSLATE_NOOP("WidgetMeasurementProfiles",
                                                                           "Measurement profiles");
const QVector<DLMS::Obis> WidgetMeasurementProfiles::profileNames = {
    DLMS::Obis(QStringLiteral("1.0.99.1.0.255")),   DLMS::Obis(QStringLiteral("1.0.99.2.0.255")),
    DLMS::Obis(QStringLiteral("1.0.98.2.0.255")),   DLMS::Obis(QStringLiteral("1.0.98.1.0.255")),
    DLMS::Obis(QStringLiteral("0.0.99.98.14.255")),
};

WidgetMeasurementProfiles::WidgetMeasurementProfiles(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/powerSlice.png")), tr(pageTitle), parent)
{
    // A heading: its profiles are what the engineer selects.
    setTabAvailable(false);
    startLife();
}

WidgetMeasurementProfiles::~WidgetMeasurementProfiles() = default;

void WidgetMeasurementProfiles::activate()
{
    // The loop below only appends, so the editors of the previous activation have to go first.
    dropSubTabs();
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    for (const DLMS::Obis& name : profileNames) {
        if (helper->findObject(name))
            subTabs() << new EditorProfileGeneric(core(), name, this);
    }
    setActive(!subTabs().isEmpty());
    setTabHidden(subTabs().isEmpty());
    emit changeSubTab();
}

void WidgetMeasurementProfiles::diactivate()
{
    AwesomeTab::diactivate();
    setTabHidden(true);
}
