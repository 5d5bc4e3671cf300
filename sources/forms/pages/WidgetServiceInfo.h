#pragma once

#include "AwesomeTab.h"
#include "EditedFields.h"
#include "RegisterAndDataViewModel.h"

class QCheckBox;
class QIdentityProxyModel;
class Ui_WidgetServiceInfo;

// "General information": the meter's identity, nominal values and constants
// as a table read on demand. The maker's secret data (the access password of
// older firmware) is masked unless "Show" is ticked, and goes into the
// export only when the engineer says so.
class WidgetServiceInfo : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetServiceInfo(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetServiceInfo() override;

    RegisterAndDataViewModel* model() { return &m_model; }
    // What the page shows of each value, and reads.
    EditedFields* fields() { return &m_fields; }
    static bool isSecret(const DLMS::Obis& name);

public slots:
    void activate() override;

protected:
    void clearContent() override;

private:
    void exportRows();

    Ui_WidgetServiceInfo* m_ui;
    RegisterAndDataViewModel m_model;
    EditedFields m_fields;
    QIdentityProxyModel* m_masked;
    // The rows as the page shows them unmasked, and without the secret ones:
    // what the export writes.
    QAbstractItemModel* m_allRows;
    QAbstractItemModel* m_rowsWithoutSecrets;
    QCheckBox* m_showSecrets;
};
