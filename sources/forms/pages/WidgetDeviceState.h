#pragma once

#include "AwesomeTab.h"

#include <QList>
#include <QString>
#include <QVector>

class DlmsData;
class DlmsDisconnectControl;
class EditedFields;
class EditorAttribute;
class QGroupBox;
class QLabel;
class QLineEdit;
class Ui_WidgetDeviceState;

// "Status of the metering device": the meter's general data, firmware
// configuration, case, terminal cover and magnetic field sensors as read-only
// attribute editors in groups, and the relay with its two locks; one Read
// reads them all, Excel export writes what the page shows.
class WidgetDeviceState : public AwesomeTab
{
    Q_OBJECT
public:
    struct Group {
        QString title;
        QGroupBox* box = nullptr;
        QList<EditorAttribute*> editors;
    };

    explicit WidgetDeviceState(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetDeviceState() override;

    void activate() override;
    void diactivate() override;


    const QVector<Group>& groups() const { return m_groups; }
    QGroupBox* relayBox() const { return m_relayBox; }

    void exportReport();

private:
    enum RelayRow { Status, Mode, FirstLock, SecondLock, Number, RelayRowCount };

    // The box of the group with this title, new at the end if there is none.
    QGroupBox* groupBox(const QString& title);
    void addEditor(const QString& title, EditorAttribute* editor);
    void createRelayGroup(const QString& title);
    void onObjectReadinessChange(bool ready);
    void setIdle(bool idle);
    QVariant reportValue(EditorAttribute* editor) const;
    bool isRelayRowRead(RelayRow row) const;

    Ui_WidgetDeviceState* m_ui;
    int m_busy = 0;
    QVector<Group> m_groups;
    QGroupBox* m_relayBox = nullptr;
    QLabel* m_relayLabels[RelayRowCount] = {};
    QLineEdit* m_relayEdits[RelayRowCount] = {};
    // Each relay row is bound to its attribute, in the registry of its proxy.
    EditedFields* m_relayFields[RelayRowCount] = {};
    quint16 m_relayAttrs[RelayRowCount] = {};
    DlmsDisconnectControl* m_relay;
    DlmsData* m_number;
    DlmsData* m_lock;
    DlmsData* m_secondLock;
};
