#pragma once

#include "AwesomeTab.h"
#include "EditedFields.h"
#include "RegisterAndDataViewModel.h"

class Ui_WidgetCurrentValues;

// "Current values": the instantaneous values the collection describes, read
// on demand; hidden when the collection has none.
class WidgetCurrentValues : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetCurrentValues(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetCurrentValues() override;

    RegisterAndDataViewModel* model() { return &m_model; }
    // What the page shows of each value, and reads.
    EditedFields* fields() { return &m_fields; }

public slots:
    void activate() override;

protected:
    void clearContent() override;

private:
    Ui_WidgetCurrentValues* m_ui;
    RegisterAndDataViewModel m_model;
    EditedFields m_fields;
    // The rows as the page shows them, for the export.
    QAbstractItemModel* m_shown = nullptr;
};
