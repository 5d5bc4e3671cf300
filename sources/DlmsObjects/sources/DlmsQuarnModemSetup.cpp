/*
 * Turns replies into typed members and edited values into requests for the modem setup. The read
 * methods go through readAttribute, and its callback and onReadSuccess both end in store, the one
 * switch that ties an attribute number to its member, test and update signal. A stored reply also
 * leaves its type in m_readTypes, which writeTyped consults later, so a read made before a write
 * decides the form in which the value goes out. The attribute numbers in the read methods, the
 * write methods and store have to agree.
 */
#include "DlmsQuarnModemSetup.h"

#include "DlmsModemValues.h"
#include "DlmsNumbers.h"

#include <QDebug>

using DLMS::Variant;

DlmsQuarnModemSetup::DlmsQuarnModemSetup(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// The base is built afresh from the other proxy's object, since a QObject cannot be copied; signal
// connections therefore do not come along. m_readTypes is copied with the values, so that the copy
// writes in the types the meter used. A new member has to be added here and in operator=.
DlmsQuarnModemSetup::DlmsQuarnModemSetup(const DlmsQuarnModemSetup& other)
    : IDlmsBaseObject(*other.object())
    , m_readTypes(other.m_readTypes)
    , m_mode(other.m_mode)
    , m_ipAddress(other.m_ipAddress)
    , m_port(other.m_port)
    , m_welcomeMessageEnable(other.m_welcomeMessageEnable)
    , m_welcomeMessageTimeout(other.m_welcomeMessageTimeout)
    , m_multiconnection(other.m_multiconnection)
    , m_pingMessageTimeout(other.m_pingMessageTimeout)
    , m_imei(other.m_imei)
    , m_redirectSettings(other.m_redirectSettings)
    , m_rssi(other.m_rssi)
    , m_status(other.m_status)
    , m_actualIpAddress(other.m_actualIpAddress)
    , m_actualPort(other.m_actualPort)
    , m_templId(other.m_templId)
    , m_actualNetworkType(other.m_actualNetworkType)
    , m_iccid(other.m_iccid)
    , m_smsHandlingEnable(other.m_smsHandlingEnable)
    , m_smsUseWhiteList(other.m_smsUseWhiteList)
    , m_smsPhoneWhiteList(other.m_smsPhoneWhiteList)
    , m_smsPhoneWhiteListValue(other.m_smsPhoneWhiteListValue)
    , m_smsPassword(other.m_smsPassword)
    , m_modemResetPeriod(other.m_modemResetPeriod)
    , m_modemVersionSoftware(other.m_modemVersionSoftware)
{
}

// Assigns the contents of the other object, not the pointer, so each proxy keeps its own object.
// No update signal is emitted: a view of this proxy has to be refreshed by whoever assigns.
DlmsQuarnModemSetup& DlmsQuarnModemSetup::operator=(const DlmsQuarnModemSetup& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_mode = other.m_mode;
        m_ipAddress = other.m_ipAddress;
        m_port = other.m_port;
        m_welcomeMessageEnable = other.m_welcomeMessageEnable;
        m_welcomeMessageTimeout = other.m_welcomeMessageTimeout;
        m_multiconnection = other.m_multiconnection;
        m_pingMessageTimeout = other.m_pingMessageTimeout;
        m_imei = other.m_imei;
        m_redirectSettings = other.m_redirectSettings;
        m_rssi = other.m_rssi;
        m_status = other.m_status;
        m_actualIpAddress = other.m_actualIpAddress;
        m_actualPort = other.m_actualPort;
        m_templId = other.m_templId;
        m_actualNetworkType = other.m_actualNetworkType;
        m_iccid = other.m_iccid;
        m_smsHandlingEnable = other.m_smsHandlingEnable;
        m_smsUseWhiteList = other.m_smsUseWhiteList;
        m_smsPhoneWhiteList = other.m_smsPhoneWhiteList;
        m_smsPhoneWhiteListValue = other.m_smsPhoneWhiteListValue;
        m_readTypes = other.m_readTypes;
        m_smsPassword = other.m_smsPassword;
        m_modemResetPeriod = other.m_modemResetPeriod;
        m_modemVersionSoftware = other.m_modemVersionSoftware;
    }
    return *this;
}

// Fills m_multiconnection directly and reports whether the reply was taken. Only a wrong element
// count gets its own warning here; store then logs its general warning for that fault as for the
// others, so a wrong count leaves two lines in the log.
bool DlmsQuarnModemSetup::parseMulticonnection(const DLMS::Variant& value)
{
    const DlmsModemValues::ListFault fault = DlmsModemValues::toMulticonnection(value, &m_multiconnection);
    if (fault == DlmsModemValues::ListFault::ElementCount)
        qWarning() << tr("The number of elements does not meet expectations. We expect %0.").arg(2);
    return fault == DlmsModemValues::ListFault::None;
}

DLMS::Variant DlmsQuarnModemSetup::encodeMulticonnection(const QList<Multiconnection>& list)
{
    return DlmsModemValues::fromMulticonnection(list);
}

DlmsQuarnModemSetup::Outcome DlmsQuarnModemSetup::store(ushort attr, const DLMS::Variant& data)
{
    using Update = void (DlmsQuarnModemSetup::*)();
    // Common end of the cases below. The conversion is an argument of the call, so it has already
    // written the member when this runs, and slots of the update signal see the new value.
    const auto taken = [this, attr, &data](bool ok, Update update, const QString& warning) {
        if (!ok) {
            qWarning() << warning;
            return Outcome::Refused;
        }
        // Remembered before the signal, so that a slot which asks typeRead or writes at once works
        // with the type of this reply and not of the one before.
        m_readTypes.remember(attr, data);
        emit (this->*update)();
        return Outcome::Stored;
    };
    const auto number = [&](auto* member, Update update) {
        return taken(DlmsNumbers::toNumber(data, member), update, tr("expected number type"));
    };
    // Used for attributes 2 and 16, which must arrive as enums; the other quint8 attributes, such
    // as 6 and 11, go through number.
    const auto enumerated = [&](quint8* member, Update update) {
        return taken(DlmsNumbers::toEnum(data, member), update, tr("expected enum type"));
    };
    const auto flag = [&](bool* member, Update update) {
        return taken(DlmsModemValues::toFlag(data, member), update, tr("expected boolean type"));
    };
    const auto text = [&](QString* member, Update update) {
        return taken(DlmsModemValues::toText(data, member), update, tr("expected string type"));
    };

    // Attribute 23 has no case and falls to the default, so the numbers jump from 22 to 24.
    switch (attr) {
    case 2:
        return enumerated(&m_mode, &DlmsQuarnModemSetup::updateMode);
    case 3:
        return number(&m_ipAddress, &DlmsQuarnModemSetup::updateIpAddress);
    case 4:
        return number(&m_port, &DlmsQuarnModemSetup::updatePort);
    case 5:
        return flag(&m_welcomeMessageEnable, &DlmsQuarnModemSetup::updateWelcomeMessageEnable);
    case 6:
        return number(&m_welcomeMessageTimeout, &DlmsQuarnModemSetup::updateWelcomeMessageTimeout);
    case 7:
        return taken(parseMulticonnection(data), &DlmsQuarnModemSetup::updateMulticonnection,
                     tr("expected structure type"));
    case 8:
        return number(&m_pingMessageTimeout, &DlmsQuarnModemSetup::updatePingMessageTimeout);
    case 9:
        return text(&m_imei, &DlmsQuarnModemSetup::updateIMEI);
    case 10:
        return number(&m_redirectSettings, &DlmsQuarnModemSetup::updateRedirectSettings);
    case 11:
        return number(&m_rssi, &DlmsQuarnModemSetup::updateRSSI);
    case 12:
        return number(&m_status, &DlmsQuarnModemSetup::updateStatus);
    case 13:
        return number(&m_actualIpAddress, &DlmsQuarnModemSetup::updateActualIpAddress);
    case 14:
        return number(&m_actualPort, &DlmsQuarnModemSetup::updateActualPort);
    case 15:
        return text(&m_templId, &DlmsQuarnModemSetup::updateTemplId);
    case 16:
        return enumerated(&m_actualNetworkType, &DlmsQuarnModemSetup::updateActualNetworkType);
    case 17:
        return text(&m_iccid, &DlmsQuarnModemSetup::updateICCID);
    case 18:
        return flag(&m_smsHandlingEnable, &DlmsQuarnModemSetup::updateSmsHandlingEnable);
    case 19:
        return flag(&m_smsUseWhiteList, &DlmsQuarnModemSetup::updateSmsUseWhiteList);
    case 20: {
        // The null update pointer is harmless only because taken returns before using it when ok
        // is false. A call with true must pass a real signal.
        if (!data.isArray())
            return taken(false, nullptr, tr("expected array type"));
        // Collected in a local list first: if the third of five elements is not text, the two
        // already converted are dropped and both members keep the previous list.
        QStringList list;
        for (const Variant& element : data.elements()) {
            QString number;
            if (!DlmsModemValues::toText(element, &number))
                return taken(false, nullptr, tr("expected string type"));
            list << number;
        }
        // The texts and the raw value are set from the same reply and must stay a pair: one is for
        // display and editing, the other for sending the list back unchanged.
        m_smsPhoneWhiteList = list;
        m_smsPhoneWhiteListValue = data;
        return taken(true, &DlmsQuarnModemSetup::updateSmsPhoneWhiteList, QString());
    }
    case 21:
        return text(&m_smsPassword, &DlmsQuarnModemSetup::updateSmsPassword);
    case 22:
        return number(&m_modemResetPeriod, &DlmsQuarnModemSetup::updateModemResetPeriod);
    case 24:
        return text(&m_modemVersionSoftware, &DlmsQuarnModemSetup::updateModemVersionSoftware);
    default:
        // Nothing is stored or remembered and no warning is logged here; the caller decides what
        // an unknown attribute means.
        return Outcome::NoMember;
    }
}

// A refused reply ends in refuse and never reaches the base handler. An attribute without a member
// is only warned about and still passed on, as a stored one is.
void DlmsQuarnModemSetup::onReadSuccess(ushort attr, DLMS::Variant data)
{
    switch (store(attr, data)) {
    case Outcome::Refused:
        refuse(attr);
        return;
    case Outcome::NoMember:
        qWarning() << tr("unexpected attribute %1").arg(attr);
        break;
    case Outcome::Stored:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

// The callback counts NoMember as failure just like Refused, so a reply is reported as taken only
// when a member was really set.
bool DlmsQuarnModemSetup::readAttribute(ushort attr, bool sync)
{
    return readEither(attr, sync,
                      [this, attr](const DLMS::Variant& value) { return store(attr, value) == Outcome::Stored; });
}

bool DlmsQuarnModemSetup::readMode(bool sync) { return readAttribute(2, sync); }
bool DlmsQuarnModemSetup::readIpAddress(bool sync) { return readAttribute(3, sync); }
bool DlmsQuarnModemSetup::readPort(bool sync) { return readAttribute(4, sync); }
bool DlmsQuarnModemSetup::readWelcomeMessageEnable(bool sync) { return readAttribute(5, sync); }
bool DlmsQuarnModemSetup::readWelcomeMessageTimeout(bool sync) { return readAttribute(6, sync); }
bool DlmsQuarnModemSetup::readMulticonnection(bool sync) { return readAttribute(7, sync); }
bool DlmsQuarnModemSetup::readPingMessageTimeout(bool sync) { return readAttribute(8, sync); }
bool DlmsQuarnModemSetup::readIMEI(bool sync) { return readAttribute(9, sync); }
bool DlmsQuarnModemSetup::readRedirectSettings(bool sync) { return readAttribute(10, sync); }
bool DlmsQuarnModemSetup::readRSSI(bool sync) { return readAttribute(11, sync); }
bool DlmsQuarnModemSetup::readStatus(bool sync) { return readAttribute(12, sync); }
bool DlmsQuarnModemSetup::readActualIpAddress(bool sync) { return readAttribute(13, sync); }
bool DlmsQuarnModemSetup::readActualPort(bool sync) { return readAttribute(14, sync); }
bool DlmsQuarnModemSetup::readTemplId(bool sync) { return readAttribute(15, sync); }
bool DlmsQuarnModemSetup::readActualNetworkType(bool sync) { return readAttribute(16, sync); }
bool DlmsQuarnModemSetup::readICCID(bool sync) { return readAttribute(17, sync); }
bool DlmsQuarnModemSetup::readSmsHandlingEnable(bool sync) { return readAttribute(18, sync); }
bool DlmsQuarnModemSetup::readSmsUseWhiteList(bool sync) { return readAttribute(19, sync); }
bool DlmsQuarnModemSetup::readSmsPhoneWhiteList(bool sync) { return readAttribute(20, sync); }
bool DlmsQuarnModemSetup::readSmsPassword(bool sync) { return readAttribute(21, sync); }
bool DlmsQuarnModemSetup::readModemResetPeriod(bool sync) { return readAttribute(22, sync); }
bool DlmsQuarnModemSetup::readModemVersionSoftware(bool sync) { return readAttribute(24, sync); }

// The second argument of Variant marks the value as an enum. It is passed for attributes 2 and 16,
// the same two that store tests as enums; a plain quint8 such as attribute 6 goes without it.
bool DlmsQuarnModemSetup::writeMode(quint8 value, bool sync) { return writeTyped(2, Variant(value, true), sync); }
bool DlmsQuarnModemSetup::writeIpAddress(quint32 value, bool sync) { return writeTyped(3, Variant(value), sync); }
bool DlmsQuarnModemSetup::writePort(quint16 value, bool sync) { return writeTyped(4, Variant(value), sync); }

// If the last reply was a boolean, the value goes out through flagAsRead, which keeps the byte
// read when the flag is unchanged. If the meter sent another scalar type, the value is converted
// to that type instead.
bool DlmsQuarnModemSetup::writeWelcomeMessageEnable(bool value, bool sync)
{
    return writeTyped(5, Variant(value), sync);
}

bool DlmsQuarnModemSetup::writeWelcomeMessageTimeout(quint8 value, bool sync)
{
    return writeTyped(6, Variant(value), sync);
}

// A structure passes through writeTyped unchanged, so the form built by encodeMulticonnection is
// the one sent.
bool DlmsQuarnModemSetup::writeMulticonnection(const QList<Multiconnection>& value, bool sync)
{
    return writeTyped(7, encodeMulticonnection(value), sync);
}

bool DlmsQuarnModemSetup::writePingMessageTimeout(quint8 value, bool sync)
{
    return writeTyped(8, Variant(value), sync);
}

bool DlmsQuarnModemSetup::writeRedirectSettings(quint16 value, bool sync)
{
    return writeTyped(10, Variant(value), sync);
}

bool DlmsQuarnModemSetup::writeRSSI(quint8 value, bool sync) { return writeTyped(11, Variant(value), sync); }
bool DlmsQuarnModemSetup::writeStatus(quint8 value, bool sync) { return writeTyped(12, Variant(value), sync); }

bool DlmsQuarnModemSetup::writeActualIpAddress(quint32 value, bool sync)
{
    return writeTyped(13, Variant(value), sync);
}

bool DlmsQuarnModemSetup::writeActualPort(quint16 value, bool sync) { return writeTyped(14, Variant(value), sync); }
bool DlmsQuarnModemSetup::writeTemplId(const QString& value, bool sync) { return writeTyped(15, Variant(value), sync); }

bool DlmsQuarnModemSetup::writeActualNetworkType(quint8 value, bool sync)
{
    return writeTyped(16, Variant(value, true), sync);
}

bool DlmsQuarnModemSetup::writeICCID(const QString& value, bool sync) { return writeTyped(17, Variant(value), sync); }

bool DlmsQuarnModemSetup::writeSmsHandlingEnable(bool value, bool sync)
{
    return writeTyped(18, Variant(value), sync);
}

bool DlmsQuarnModemSetup::writeSmsUseWhiteList(bool value, bool sync)
{
    return writeTyped(19, Variant(value), sync);
}

// Builds the elements anew from the texts, so the element types the meter used are not carried
// over. For a list that was not edited, use writeSmsPhoneWhiteListValue.
bool DlmsQuarnModemSetup::writeSmsPhoneWhiteList(const QStringList& value, bool sync)
{
    return writeTyped(20, DlmsModemValues::fromTexts(value), sync);
}

// Meant for the value kept in m_smsPhoneWhiteListValue. No type is remembered for arrays and
// writeTyped leaves them as they are, so the elements go back in the types and bytes in which they
// were read.
bool DlmsQuarnModemSetup::writeSmsPhoneWhiteListValue(const DLMS::Variant& value, bool sync)
{
    return writeTyped(20, value, sync);
}

bool DlmsQuarnModemSetup::writeSmsPassword(const QString& value, bool sync)
{
    return writeTyped(21, Variant(value), sync);
}

bool DlmsQuarnModemSetup::writeModemResetPeriod(quint16 value, bool sync)
{
    return writeTyped(22, Variant(value), sync);
}

// Every write method ends here. Before the attribute has been read, the value goes in the type the
// caller built. After that it is fitted to the type read: if attribute 4 came as an 8-bit
// unsigned, port 80 is sent in 8 bits, while port 300 does not fit.
bool DlmsQuarnModemSetup::writeTyped(quint16 attr, const DLMS::Variant& value, bool sync)
{
    const DLMS::Variant typed = m_readTypes.as(attr, value);
    // A null result from a value that was not null means it did not fit: the method returns false
    // and no request is made. A value that was null from the start is let through.
    return (!typed.isNull() || value.isNull()) && writeEither(attr, typed, sync);
}

// These numbers are method numbers, separate from the attribute numbers above. The last argument
// of execute has the opposite sense of sync, hence the negation.
bool DlmsQuarnModemSetup::executeUpdateIMEI(bool sync) { return execute(1, Variant(), !sync); }
bool DlmsQuarnModemSetup::resetModem(bool sync) { return execute(2, Variant(), !sync); }
