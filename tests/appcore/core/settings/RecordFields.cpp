#include "RecordFields.h"

namespace RecordFields {

QVariantMap of(const DlmsSettings& s)
{
    return {{"DlmsSettings/maximumApduSize", s.maximumApduSize},
            {"DlmsSettings/keepAliveEnabled", s.keepAliveEnabled},
            {"DlmsSettings/keepAliveTimeout", s.keepAliveTimeout}};
}

QVariantMap of(const HdlcSettings& s)
{
    return {{"HdlcSettings/payloadSizeTx", s.payloadSizeTx},
            {"HdlcSettings/payloadSizeRx", s.payloadSizeRx},
            {"HdlcSettings/windowsSizeTx", s.windowsSizeTx},
            {"HdlcSettings/windowsSizeRx", s.windowsSizeRx},
            {"HdlcSettings/readNotReadyTimeout", s.readNotReadyTimeout},
            {"HdlcSettings/repeatCount", s.repeatCount}};
}

QVariantMap of(const AccessSettings& s)
{
    return {{"AccessSettings/lastInterface", int(s.lastInterface)},
            {"AccessSettings/passwordHistoryLL", s.passwordHistoryLL},
            {"AccessSettings/passwordHistoryHL", s.passwordHistoryHL},
            {"AccessSettings/passwordHistoryHLDev", s.passwordHistoryHLDev}};
}

QVariantMap of(const SerialPortSettings& s)
{
    return {{"SerialPortSettings/COMPort", s.COMPort},
            {"SerialPortSettings/readTimeOut", s.readTimeOut},
            {"SerialPortSettings/stopBits", s.stopBits},
            {"SerialPortSettings/parity", s.parity},
            {"SerialPortSettings/baudRate", s.baudRate},
            {"SerialPortSettings/dataBits", s.dataBits}};
}

QVariantMap of(const TCPSettings& s)
{
    return {{"TCPSettings/ipAddressesHistory", s.ipAddressesHistory},
            {"TCPSettings/ipPortsHistory", s.ipPortsHistory},
            {"TCPSettings/readTimeOut", s.readTimeOut},
            {"TCPSettings/useProxy", s.useProxy}};
}

QVariantMap of(const ProfileGenericSettings& s)
{
    return {{"ProfileGeneric/captureObjectRead", s.captureObjectRead},
            {"ProfileGeneric/depthRead", s.depthRead},
            {"ProfileGeneric/countRead", s.countRead},
            {"ProfileGeneric/blockRead", s.blockRead},
            {"ProfileGeneric/blockSize", s.blockSize}};
}

QVariantMap of(const InterfaceSettings& s)
{
    return {{"InterfaceSettings/theme", s.theme},
            {"InterfaceSettings/language", s.language},
            {"InterfaceSettings/displayObis", s.displayObis},
            {"InterfaceSettings/displaySerialNumberName", s.displaySerialNumberName},
            {"InterfaceSettings/limitBlocks", s.limitBlocks}};
}

QVariantMap of(const MainWindowSettings& s)
{
    return {{"MainWindow/x", s.x},
            {"MainWindow/y", s.y},
            {"MainWindow/width", s.width},
            {"MainWindow/height", s.height},
            {"MainWindow/fullscreen", s.fullscreen},
            {"MainWindow/splitter1", s.splitter1},
            {"MainWindow/splitter2", s.splitter2},
            {"MainWindow/splitter3", s.splitter3}};
}

QVariantMap of(const PathSettings& s)
{
    return {{"PathSettings/lastEmbeddedSoftware", s.lastEmbeddedSoftware}};
}

namespace {
void merge(QVariantMap& into, const QVariantMap& from)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        into.insert(it.key(), it.value());
}
} // namespace

QVariantMap of(AppSettings* settings)
{
    QVariantMap all;
    merge(all, of(*settings->dlmsSettings()));
    merge(all, of(*settings->hdlcSettings()));
    merge(all, of(*settings->accessSettings()));
    merge(all, of(*settings->serialPortSettings()));
    merge(all, of(*settings->tcpSettings()));
    merge(all, of(*settings->profileGenericSettings()));
    merge(all, of(*settings->interfaceSettings()));
    merge(all, of(*settings->mainWindowSettings()));
    merge(all, of(*settings->pathSettings()));
    return all;
}

QVariantMap defaults()
{
    QVariantMap all;
    merge(all, of(AppSettings::defaultDlmsSettings()));
    merge(all, of(AppSettings::defaultHdlcSettings()));
    merge(all, of(AppSettings::defaultAccessSettings()));
    merge(all, of(AppSettings::defaultSerialPortSettings()));
    merge(all, of(AppSettings::defaultTcpSettings()));
    merge(all, of(AppSettings::defaultProfileGenericSettings()));
    merge(all, of(AppSettings::defaultInterfaceSettings()));
    merge(all, of(AppSettings::defaultMainWindowSettings()));
    merge(all, of(AppSettings::defaultPathSettings()));
    return all;
}

} // namespace RecordFields
