#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QVector>

// The heading of the load and billing profiles: one profile editor per
// profile of the list that the installed collection describes, rebuilt at
// every connection.
class WidgetMeasurementProfiles : public AwesomeTab
{
    Q_OBJECT
public:
    static const char* const pageTitle;
    static const QVector<DLMS::Obis> profileNames;

    explicit WidgetMeasurementProfiles(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetMeasurementProfiles() override;

public slots:
    void activate() override;
    void diactivate() override;
};
