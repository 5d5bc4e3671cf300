/*
 * Asks a meter for its physical address with one fixed request. read() sends it over a transport
 * from the factory, and parseReply() takes the address only from a reply that passes the tests of
 * length, first bytes and checksum; a failure gives an error code and an empty address.
 */
#include "PhysicalAddressQuery.h"

namespace PhysicalAddressQuery {

namespace {
const QByteArray magic = QByteArray::fromHex("FAA55FDC");
constexpr int MinimumReplySize = 8;
} // namespace

const QByteArray request = QByteArray::fromHex("FA A5 5F DC 30 81");

Result parseReply(const QByteArray& reply)
{
    if (reply.size() < MinimumReplySize || !reply.startsWith(magic))
        return {DLMS::ResponseTimeout, QByteArray()};
    const int covered = reply.size() - 2;
    const quint16 crc = qChecksum(reply.constData(), static_cast<uint>(covered));
    // The checksum is sent low byte first.
    const quint16 sent = static_cast<quint16>(static_cast<quint8>(reply.at(covered))
                                              | static_cast<quint8>(reply.at(covered + 1)) << 8);
    if (crc != sent)
        return {DLMS::ResponseTimeout, QByteArray()};
    QByteArray address;
    // The address also comes low byte first: 34 12 in bytes 5 and 6 gives 12 34.
    address.append(reply.at(6));
    address.append(reply.at(5));
    return {DLMS::NoError, address};
}

Result read(IO::IOFactory& factory, const IO::IOSettings& settings)
{
    // Released when this returns: a transport only this query held is closed here.
    const QSharedPointer<IO::IIO> io = factory.create(settings);
    if (!io || !io->isOpen())
        return {DLMS::ConnectionNotOpen, QByteArray()};
    return parseReply(io->exchange(request, ReplyTimeoutMs));
}

} // namespace PhysicalAddressQuery
