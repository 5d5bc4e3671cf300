#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

// The heading of the communication module pages: on the maker's meters of
// firmware 2.0.0 and later with an RF object it builds its sub-pages anew
// at every connection.
class WidgetConfigModules : public AwesomeTab
{
    Q_OBJECT
public:
    static const char* const modulesTitle;
    static const DLMS::Obis rfSettingName;
    static const DLMS::Obis rfNetworkSettingName;

    explicit WidgetConfigModules(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetConfigModules() override;

public slots:
    void activate() override;
    void diactivate() override;
};
