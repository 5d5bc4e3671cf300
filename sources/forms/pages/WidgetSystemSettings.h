#pragma once

#include "AwesomeTab.h"
#include "BusyProxies.h"
#include "DlmsData.h"
#include "DlmsSingleActionSchedule.h"
#include "Obis.h"

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>


class EditedFields;
class EditorAttribute;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class Ui_WidgetSystemSettings;

// The service settings of a meter: firmware switch, service commands and
// the settings rows, grouped in sections.
class WidgetSystemSettings : public AwesomeTab
{
    Q_OBJECT
public:
    struct Section {
        QGroupBox* box = nullptr;
        QList<EditorAttribute*> rows;
    };

    // A row built by the page itself: caption, value widgets, Write, Read.
    struct ValueRow {
        QWidget* row = nullptr;
        QLabel* label = nullptr;
        QList<QWidget*> editors;
        QPushButton* writeButton = nullptr;
        QPushButton* readButton = nullptr;
        bool visible = false;
        bool writable = false;

        void setAccess(bool visible, bool writable);
    };

    explicit WidgetSystemSettings(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetSystemSettings() override;

    void activate() override;
    void diactivate() override;

    void switchFirmware();
    void restartDevice();
    void resetFactoryParameters();
    void factoryInit();
    void resetEnergy();
    void resetEventCounters();
    void showFirmwareState();
    void onObjectReadiness(bool ready);

    void bindCommandObject(const DLMS::Obis& logicalName, DlmsData* object, QWidget* button);
    void releaseCommandObject(DlmsData* object, QWidget* button);
    void resetControls();

    void addRow(const QString& sectionTitle, EditorAttribute* row);
    void applyRatioRowVisibility(EditorAttribute* row);

    void addBillingPeriodRow(const QString& sectionTitle);
    void addAccountingFlagRows(const QString& sectionTitle);
    QWidget* createTransformationRatiosRow();
    QWidget* createDirectionsRow();
    void showBillingPeriod();
    // A value whose re-read brought none is shown as not read and written
    // from nothing shown before.
    void forgetFirmwareState();
    void forgetBillingPeriod();
    void forgetFlags();
    void writeBillingPeriod();

    // The sections by translated title, for the tests.
    const QMap<QString, Section>& sections() const { return m_sections; }

protected:
    void clearContent() override;

private:
    QWidget* buildValueRow(ValueRow& row, QLayout* values);
    QGroupBox* sectionBox(const QString& title);
    void placeInSection(const QString& title, QWidget* widget);
    void clearValueRow(ValueRow& row);
    void updateBillingWrite();

    void showFlags();
    // The row's caption names what a Write held back.
    void writeFlags(const char* caption);
    // Bit of the flags as read.
    bool flagBit(int bit) const;
    // A command that asks first; sync waits for the meter and, when it
    // took the command, closes the link.
    void runCommand(DlmsData* object, const QString& question, bool sync);
    // Submits the write; one the core did not take is reported.
    bool submit(DlmsData* object, const DLMS::Variant& value, bool sync);
    void announceRestart();
    void offerSwitch();
    QList<QPushButton*> commandButtons() const;
    QList<IDlmsBaseObject*> proxies();

    Ui_WidgetSystemSettings* m_ui;
    DlmsData m_restart;
    DlmsData m_firmwareSwitch;
    DlmsData m_factoryParameters;
    DlmsData m_factoryInit;
    DlmsData m_energyReset;
    DlmsData m_eventCountersReset;
    QSharedPointer<DlmsSingleActionSchedule> m_billingSchedule;
    QSharedPointer<DlmsData> m_accountingFlags;
    QMap<QString, Section> m_sections;
    ValueRow m_billingRow;
    // The billing period's day and time, bound to the schedule's attribute 4.
    EditedFields* m_billingFields = nullptr;
    ValueRow m_ratiosRow;
    ValueRow m_directionsRow;
    // Both flag rows, bound to the flags' attribute 2.
    EditedFields* m_flagFields = nullptr;
    // The firmware state, bound to the switch's attribute 2: the switch
    // toggles the state shown, so it waits for one.
    EditedFields* m_firmwareFields = nullptr;

    // Proxies with requests outstanding: the sections are greyed meanwhile.
    BusyProxies m_busy;
    // Counts activations and deactivations: a wait that returns into
    // another one does nothing more.
    quint64 m_generation = 0;
    bool m_commandRunning = false;
};
