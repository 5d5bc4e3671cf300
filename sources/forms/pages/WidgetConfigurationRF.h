#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QHash>
#include <QStringList>
#include <QVector>

class DlmsData;
class EditedFields;
class DlmsQuarnIPv4Setup;
class DlmsQuarnModemSetup;
class QSpinBox;
class Ui_WidgetConfigurationRF;

// The RF module: its base settings and retranslation records and the
// RS-485 to RF route bit of the maker's modem (or IPv4) setup.
class WidgetConfigurationRF : public AwesomeTab
{
    Q_OBJECT
public:
    static const QStringList rfChannelNames;
    static const DLMS::Obis rfModemSetupName;

    WidgetConfigurationRF(DlmsApp::Core* core, const DLMS::Obis& settingRFName, const DLMS::Obis& settingRFNetworkName,
                          QWidget* parent = nullptr);
    ~WidgetConfigurationRF() override;

    quint8 percentToPower(int percent) const;
    int powerToPercent(quint8 power) const;
    static QByteArray writeU24(quint32 value);
    static quint32 readU24(const char*& cursor, const QByteArray& bytes);

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    enum Group { Base, Network, Route };

    void onReadSettingRF();
    void onReadSettingRFNetwork();
    void onReadRouteDirection();
    void setPowerValue(QSpinBox* spinBox, quint8 power);
    // Shows a value read; one outside the field's range shows not read, red,
    // and goes back as read until the engineer enters one.
    void showBounded(QSpinBox* spinBox, int value);
    // Each queues its group's SET once the group was read; what it holds
    // back it adds to the reasons. True when a request was queued.
    bool sendSettingRF(QStringList& heldBack);
    bool sendSettingRFNetwork(QStringList& heldBack);
    bool sendRouteDirection(QStringList& heldBack);
    // The status line of a Write that queued what `sent` says.
    void endWrite(bool sent, const QStringList& heldBack);
    // Whether a Write of the group may go on: read, or else, when edited,
    // named among what was held back.
    bool readForWrite(const EditedFields* fields, quint16 attr, const QString& group, QStringList& heldBack) const;
    void readAll();
    bool routeWritable() const;
    quint16 routeAttr() const { return routeIsModemSetup ? 10 : 12; }
    IDlmsBaseObject* routeObject() const;
    // The route word as read: the page changes only its own bit of it.
    quint16 routeRead() const;
    // The route flag bound to the setup the collection describes.
    void bindRoute();
    void enableWrite(Group group);
    // The values the record's fields show, in the order of the record.
    QVector<int> baseShown() const;
    QVector<int> networkShown() const;
    // A record the page cannot read: its Write held, and its leftovers of
    // an earlier read dropped.
    void forgetGroup(Group group);
    void refuseRecord(Group group, const DLMS::Obis& name, const QString& reason);

    Ui_WidgetConfigurationRF* ui;
    DLMS::Obis settingRFName;
    DLMS::Obis settingRFNetworkName;
    DlmsData* settingRF;
    DlmsData* settingRFNetwork;
    DlmsQuarnModemSetup* modemSetup;
    DlmsQuarnIPv4Setup* ipv4Setup;
    QHash<int, quint8> powerTable;
    bool routeIsModemSetup = false;
    bool writeAllShown = false;
    // What the fields showed of each record when it was read: a part still
    // shown so goes back as its bytes read.
    QVector<int> m_baseShown;
    QVector<int> m_networkShown;
    // One registry per proxy; the route's follows the setup in use.
    EditedFields* m_baseFields;
    EditedFields* m_networkFields;
    EditedFields* m_routeFields = nullptr;
    bool m_routeBoundToModem = false;
};
