#pragma once

#include "AwesomeTab.h"
#include "CurrentEnergyModel.h"
#include "EditedFields.h"

#include <QSet>

#include <functional>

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
    // What the page shows of each register, and reads: one key per cell.
    EditedFields* fields() { return &m_fields; }

public slots:
    void activate() override;

protected:
    void clearContent() override;

private:
    // The table as the page shows it, through the binding.
    QAbstractItemModel* bind(CurrentEnergyModel* model, QTableView* view);
    // Each register of both tables, with the key of its cell (-1: none).
    void forEachRegister(const std::function<void(DlmsRegister*, int)>& visit) const;
    void readTables();
    // The key of a cell of either table; -1 for none.
    static int cellKey(const CurrentEnergyModel* model, const QModelIndex& cell);
    void onReadinessChange(CurrentEnergyModel* model, bool ready);
    void exportTables();

    Ui_WidgetCurrentEnergy* m_ui;
    CurrentEnergyModel m_current;
    CurrentEnergyModel m_billing;
    EditedFields m_fields;
    // The tables as the page shows them, for the export.
    QAbstractItemModel* m_currentShown = nullptr;
    QAbstractItemModel* m_billingShown = nullptr;
    // The tables whose read has started and not yet ended. A table whose
    // registers send nothing never enters, so it never holds the buttons.
    QSet<const CurrentEnergyModel*> m_reading;
};
