// Robustness rows of the maker's modem proxies: modem setup, IPv4 setup and
// extended GSM settings.

#include "DlmsExtendedGSMSettings.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "ProxyRobustness.h"
#include "ProxyTestSupport.h"

using namespace ProxyRobustness;
using DLMS::Variant;

namespace ProxyRowsModem {

// The trailing true makes a structure here and an enum in men(); mar() leaves it out and gets an
// array.
Variant mst(const QVector<Variant>& e) { return Variant(e, true); }
Variant mar(const QVector<Variant>& e) { return Variant(e); }
Variant men(quint8 v) { return Variant(v, true); }

// Gives attributes 1 to lastAttribute the same access value, 3. The rows below pass 24, 12 and 8,
// each the highest attribute that row tests.
Dictionary::Object modemReadable(quint16 classId, int lastAttribute)
{
    QMap<quint16, quint8> attributes;
    for (int i = 1; i <= lastAttribute; ++i)
        attributes.insert(quint16(i), 3);
    return ProxyTest::describe(classId, DLMS::Obis(QStringLiteral("0.0.128.10.0.255")), attributes);
}

// A template, so it takes any list whose entries have ipAddress and port. Entries keep their list
// order, so a lost, added or moved one changes the text; an empty list gives an empty string.
template <typename List>
QString connectionsText(const List& list)
{
    QStringList entries;
    for (const auto& entry : list)
        entries << QStringLiteral("%1:%2").arg(entry.ipAddress).arg(entry.port);
    return entries.join(QLatin1Char(' '));
}

// A member left out here could be changed by a refused reply without the comparison seeing it, so
// a new member of the proxy needs a place in this list.
QString modemSnapshot(IDlmsBaseObject* p)
{
    // The cast is unchecked: p must come from the make function registered in the same row as this
    // snapshot.
    auto* m = static_cast<DlmsQuarnModemSetup*>(p);
    return QStringList({QString::number(m->mode()), QString::number(m->ipAddress()), QString::number(m->port()),
                        QString::number(m->welcomeMessageEnable()), QString::number(m->welcomeMessageTimeout()),
                        connectionsText(m->multiconnection()), QString::number(m->pingMessageTimeout()), m->imei(),
                        QString::number(m->redirectSettings()), QString::number(m->rssi()),
                        QString::number(m->status()), QString::number(m->actualIpAddress()),
                        QString::number(m->actualPort()), m->templId(), QString::number(m->actualNetworkType()),
                        m->iccid(), QString::number(m->smsHandlingEnable()), QString::number(m->smsUseWhiteList()),
                        m->smsPhoneWhiteList().join(QLatin1Char(',')), m->smsPassword(),
                        QString::number(m->modemResetPeriod()), m->modemVersionSoftware()})
        .join(QLatin1Char('|'));
}

// The separators keep a place for an empty text, so a value that moves from one member to another
// still shows.
QString ipv4Snapshot(IDlmsBaseObject* p)
{
    auto* m = static_cast<DlmsQuarnIPv4Setup*>(p);
    return QStringList({QString::number(m->mode()), QString::number(m->ipAddress()), QString::number(m->port()),
                        m->tcpLogin(), m->tcpPassword(), QString::number(m->welcomeMessageEnable()),
                        QString::number(m->welcomeMessageTimeout()), connectionsText(m->multiconnection()),
                        QString::number(m->pingRequestTimeout()), m->imei(), QString::number(m->forwardingSetting())})
        .join(QLatin1Char('|'));
}

QString gsmSnapshot(IDlmsBaseObject* p)
{
    auto* m = static_cast<DlmsExtendedGSMSettings*>(p);
    return QStringList({m->login(), m->password(), QString::number(m->prefferedNetworkType()),
                        QString::number(m->prefferedSim()), QString::number(m->simSwitchingTimeout()),
                        QString::number(m->connectionCheckTimeout()), QString::number(m->connectionBreakTimeout())})
        .join(QLatin1Char('|'));
}

// The outer container is a structure, not an array. This constant and the tables below belong in
// the same file as the add() calls that copy them: initialisation order across files is not fixed,
// so a row could copy a value that is not built yet.
const Variant goodConnections = mst({mst({Variant(quint32(0xB90C2238)), Variant(quint16(4059))})});
// In the third case the first pair is valid and only the second fails, which catches a parser that
// stores entries as it reads them.
const Values badConnections = {
    {"array", mar({mst({Variant(quint32(1)), Variant(quint16(1))})})},
    {"element of 3", mst({mst({Variant(quint32(1)), Variant(quint16(1)), Variant(quint16(1))})})},
    {"good then port 70000",
     mst({mst({Variant(quint32(1)), Variant(quint16(1))}), mst({Variant(quint32(1)), Variant(quint32(70000))})})},
    {"address visible-string", mst({mst({Variant(QStringLiteral("10.0.0.1")), Variant(quint16(1))})})},
    {"element boolean", mst({Variant(true)})}};
// The octet-string holds plain digits, so only its type is wrong.
const Values badText = {{"octet-string", Variant(QByteArray("860"))}, {"unsigned", Variant(quint8(8))}};
// A 1 of another type must not pass for true.
const Values badFlag = {{"unsigned 1", Variant(quint8(1))}, {"enum 1", men(1)}};
const Values badEnum = {{"unsigned 1", Variant(quint8(1))}, {"boolean", Variant(true)}};
// Cut to eight bits, 256 would read as 0 and -1 as 255. The enum's number fits, but its type is
// wrong.
const Values badByte = {{"256", Variant(quint16(256))}, {"long -1", Variant(qint16(-1))}, {"enum", men(1)}};
// Cut to 16 bits, 70000 would become the plausible 4464 (70000 - 65536), and -1 would become
// 65535.
const Values badWord = {{"70000", Variant(quint32(70000))}, {"double-long -1", Variant(qint32(-1))}, {"enum", men(1)}};
// 2^32 is the first value past 32 bits and would be cut to 0. The shift starts from a quint64
// because shifting a 32-bit int that far is undefined.
const Values badLong = {{"2^32", Variant(quint64(1) << 32)}, {"enum", men(1)}};

// The constant exists so that its initialiser runs add(). Attribute 20 has its own bad replies:
// the phone number in a structure instead of an array, and a list with a valid first entry and an
// octet-string second, so a half-stored list would show.
[[maybe_unused]] const int modem = add(
    {"DlmsQuarnModemSetup", modemReadable(8195, 24), [](const DlmsObject& o) { return new DlmsQuarnModemSetup(o); },
     modemSnapshot,
     {{2, men(1), badEnum},
      {3, Variant(quint32(0xB90C2238)), badLong},
      {4, Variant(quint16(4059)), badWord},
      {5, Variant(true), badFlag},
      {6, Variant(quint8(5)), badByte},
      {7, goodConnections, badConnections},
      {8, Variant(quint8(10)), badByte},
      {9, Variant(QStringLiteral("860123456789012")), badText},
      {10, Variant(quint16(0x30)), badWord},
      {11, Variant(quint8(21)), badByte},
      {12, Variant(quint8(3)), badByte},
      {13, Variant(quint32(0x0A400017)), badLong},
      {14, Variant(quint16(4059)), badWord},
      {15, Variant(QStringLiteral("T-01")), badText},
      {16, men(2), badEnum},
      {17, Variant(QStringLiteral("89701012345678901234")), badText},
      {18, Variant(true), badFlag},
      {19, Variant(true), badFlag},
      {20, mar({Variant(QStringLiteral("+79001234567"))}),
       {{"structure", mst({Variant(QStringLiteral("+79001234567"))})},
        {"second octet-string", mar({Variant(QStringLiteral("+1")), Variant(QByteArray("+2"))})}}},
      {21, Variant(QStringLiteral("sms")), badText},
      {22, Variant(quint16(1440)), badWord},
      {24, Variant(QStringLiteral("M66FAR02A12")), badText}}});

// Shares its bad tables with the modem row, but the numbering differs: the connection list is
// attribute 9 here and 7 there.
[[maybe_unused]] const int ipv4 = add(
    {"DlmsQuarnIPv4Setup", modemReadable(8194, 12), [](const DlmsObject& o) { return new DlmsQuarnIPv4Setup(o); },
     ipv4Snapshot,
     {{2, men(1), badEnum},
      {3, Variant(quint32(0xB90C2238)), badLong},
      {4, Variant(quint16(4059)), badWord},
      {5, Variant(QStringLiteral("login")), badText},
      {6, Variant(QStringLiteral("password")), badText},
      {7, Variant(true), badFlag},
      {8, Variant(quint8(5)), badByte},
      {9, goodConnections, badConnections},
      {10, Variant(quint8(10)), badByte},
      {11, Variant(QStringLiteral("860123456789012")), badText},
      {12, Variant(quint16(0x34)), badWord}}});

// Attribute 5 is tested as a byte and 6 to 8 as 16-bit words; the good 300 of attribute 6 would be
// out of range for attribute 5.
[[maybe_unused]] const int gsm = add(
    {"DlmsExtendedGSMSettings", modemReadable(5240, 8),
     [](const DlmsObject& o) { return new DlmsExtendedGSMSettings(o); }, gsmSnapshot,
     {{2, Variant(QStringLiteral("internet")), badText},
      {3, Variant(QStringLiteral("apn")), badText},
      {4, men(2), badEnum},
      {5, Variant(quint8(1)), badByte},
      {6, Variant(quint16(300)), badWord},
      {7, Variant(quint16(60)), badWord},
      {8, Variant(quint16(600)), badWord}}});

} // namespace ProxyRowsModem
