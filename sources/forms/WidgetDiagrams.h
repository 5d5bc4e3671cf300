#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QPointer>
#include <QSharedPointer>
#include <QVector>

class ApparentPowerDiagram;
class DlmsProfileGeneric;
class EditedFields;
class Ui_WidgetDiagrams;
class VectorDiagram;

// The instantaneous values of the maker's meter from its profile
// 1.0.94.7.0.255: a table of the first entry and the two diagrams.
class WidgetDiagrams : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetDiagrams(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetDiagrams() override;

    ApparentPowerDiagram* apparentPowerDiagram() const;
    VectorDiagram* vectorDiagram() const;

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void read();
    void onCaptureObjects();
    // The page's values in order, up to the first the columns lack; the
    // diagrams when none is lacking.
    void buildRows(const QVector<DLMS::CaptureObject>& columns);
    // What was shown is no longer the meter's (a read or a capture refused).
    void forgetValues();
    void afterCapture();
    void onUpdateBuffer();
    void stopContinuous();
    void deleteDiagrams();

    Ui_WidgetDiagrams* ui;
    QSharedPointer<DlmsProfileGeneric> m_profile;
    // The table's rows: each value's capture object in the description.
    QVector<DLMS::CaptureObject> m_rows;
    bool captureObjectsRequested = false;
    QPointer<ApparentPowerDiagram> m_apparentPower;
    QPointer<VectorDiagram> m_vector;
    // The table and the diagrams show the buffer (attribute 2).
    EditedFields* m_fields;
};
