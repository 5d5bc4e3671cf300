#pragma once

#include "CosemDateTime.h"
#include "IDlmsBaseObject.h"

#include <array>

// Proxy of the maker's extension of the image transfer object: the firmware
// records, the last firmware switch, the bootloader version, and the restart,
// save-as-default and unlock methods.
class DlmsImageTransferQuarnExtend : public IDlmsBaseObject
{
    Q_OBJECT
public:
    // The 17 bytes exactly as the meter sends them: type, then size, checksum,
    // a reserved field and the project version, each 32-bit little-endian.
    struct FirmwareVersion {
        std::array<quint8, 17> bytes{{0xFF}};

        quint8 type() const { return bytes[0]; }
        quint32 size() const { return field(1); }
        quint32 checksum() const { return field(5); }
        quint32 reserved() const { return field(9); }
        quint32 projectVersion() const { return field(13); }
        bool isUnset() const { return *this == FirmwareVersion(); }
        bool operator==(const FirmwareVersion& o) const { return bytes == o.bytes; }

    private:
        quint32 field(int at) const
        {
            return quint32(bytes[at]) | quint32(bytes[at + 1]) << 8 | quint32(bytes[at + 2]) << 16
                 | quint32(bytes[at + 3]) << 24;
        }
    };
    struct SwitchStatus {
        quint8 type = 0xFF;
        quint8 status = 0;
        DLMS::DateTime time;
    };

    explicit DlmsImageTransferQuarnExtend(const DlmsObject& object);
    DlmsImageTransferQuarnExtend(const DlmsImageTransferQuarnExtend& other);
    // Copies the firmware records too, so that a new proxy clears a previous
    // meter's.
    DlmsImageTransferQuarnExtend& operator=(const DlmsImageTransferQuarnExtend& other);

    const FirmwareVersion& loadedFirmware() const { return m_loadedFirmware; }
    const FirmwareVersion& currentFirmware() const { return m_currentFirmware; }
    SwitchStatus lastSwitchStatus() const { return m_lastSwitchStatus; }
    const QString& bootloaderVersion() const { return m_bootloaderVersion; }

    bool readLoadedFirmware();
    bool readCurrentFirmware();
    bool readLastSwitchStatus();
    bool readBootloaderVersion();

    // Synchronous reads: ok is the outcome; on failure the member stays as it
    // was and no update is emitted.
    const FirmwareVersion& readLoadedFirmware(bool* ok);
    const FirmwareVersion& readCurrentFirmware(bool* ok);
    SwitchStatus readLastSwitchStatus(bool* ok);
    const QString& readBootloaderVersion(bool* ok);

    bool restart(bool async);
    bool saveAsDefault(bool async);
    // Refused, nothing sent, when the key has a character outside Latin-1.
    bool authenticate(const QString& key, bool async);
    // The authentication opens the maker's methods and changes no attribute.
    QVector<quint16> changedByMethod(quint16 method) const override;

    static bool parseFirmwareVersion(FirmwareVersion& record, const DLMS::Variant& data, bool* ok);
    static bool parseSwitchStatus(SwitchStatus& record, const DLMS::Variant& data, bool* ok);
    // The dotted text of a bootloader version number; false when the reply is
    // not a number that fits 32 bits.
    static bool parseBootloaderVersion(QString& text, const DLMS::Variant& data);

signals:
    void updateLoadedFirmware();
    void updateCurrentFirmware();
    void updateLastSwitchStatus();
    void updateBootloaderVersion();

protected slots:
    void onReadSuccess(ushort attr, DLMS::Variant data) override;

private:
    bool store(ushort attr, const DLMS::Variant& data);
    bool readInto(ushort attr, bool* ok);

    FirmwareVersion m_loadedFirmware;
    FirmwareVersion m_currentFirmware;
    SwitchStatus m_lastSwitchStatus;
    QString m_bootloaderVersion;
};
