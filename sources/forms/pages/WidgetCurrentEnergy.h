#pragma once

#include "AwesomeTab.h"
#include "CurrentEnergyModel.h"

#include <QSet>

class QTableView;
class Ui_WidgetCurrentEnergy;

// "Accumulated energy": the energy registers now and at the end of the last
// billing period, by tariff and direction; one Read fills both tables.
class WidgetCurrentEnergy : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetCurrentEnergy(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetCurrentEnergy() override;

    CurrentEnergyModel* currentModel() { return &m_current; }
    CurrentEnergyModel* billingModel() { return &m_billing; }

public slots:
    void activate() override;

private:
    void bind(CurrentEnergyModel* model, QTableView* view);
    void onReadinessChange(CurrentEnergyModel* model, bool ready);
    void exportTables();

    Ui_WidgetCurrentEnergy* m_ui;
    CurrentEnergyModel m_current;
    CurrentEnergyModel m_billing;
    // The tables whose read has started and not yet ended. A table whose
    // registers send nothing never enters, so it never holds the buttons.
    QSet<const CurrentEnergyModel*> m_reading;
};
