/*
 * Tells whether a zip package is complete, starting from its end. The end record leads to the
 * central directory, and each entry there to a local header and its packed data. That data is
 * inflated piece by piece into a PartCheck, which then compares length and CRC with the
 * directory's and, for XML, matches the root's start and end tags. The first mismatch refuses the
 * package.
 */
#include "XlsxPackage.h"

#include <QString>
#include <QXmlStreamReader>
#include <QtEndian>

#include <cstring>
#include <zlib.h>

namespace Utils {

namespace {

// One part, fed piece by piece as it inflates. Of an XML part only its start
// and its end are kept: the root's name is in the one, its end tag in the other.
class PartCheck
{
public:
    explicit PartCheck(bool xml)
        : m_xml(xml)
    {
    }

    void add(const char* data, int length)
    {
        m_crc = crc32(m_crc, reinterpret_cast<const Bytef*>(data), uInt(length));
        m_size += length;
        if (!m_xml)
            return;
        if (m_head.size() < HeadSize)
            m_head.append(data, qMin(length, HeadSize - m_head.size()));
        if (length >= TailSize) {
            m_tail = QByteArray(data + length - TailSize, TailSize);
        } else {
            // The tail spans pieces: 200 bytes kept and a new piece of 100 make 300, so the first
            // 44 go and 256 stay.
            m_tail.append(data, length);
            m_tail.remove(0, qMax(0, m_tail.size() - TailSize));
        }
    }

    bool isWhole(qint64 size, quint32 crc) const
    {
        if (m_size != size || m_crc != crc)
            return false;
        if (!m_xml)
            return true;
        // The head may break off in mid-document; reading stops at the first start element, before
        // the cut matters.
        QXmlStreamReader reader(m_head);
        while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::StartElement) {
        }
        if (!reader.isStartElement())
            return false;
        // Blanks may follow the root's end tag; anything else there, even a comment, fails the
        // part.
        return m_tail.trimmed().endsWith("</" + reader.qualifiedName().toUtf8() + '>');
    }

private:
    // The library's root start tags are far shorter.
    static constexpr int HeadSize = 4096;
    static constexpr int TailSize = 256;
    uLong m_crc = crc32(0, nullptr, 0);
    qint64 m_size = 0;
    bool m_xml;
    QByteArray m_head;
    QByteArray m_tail;
};

// False when the data does not inflate to its end, exactly.
bool inflateInto(PartCheck& check, const char* data, qint64 packedSize, int method)
{
    constexpr int Stored = 0;
    constexpr int Deflated = 8;
    if (method == Stored) {
        check.add(data, int(packedSize));
        return true;
    }
    if (method != Deflated)
        return false;
    z_stream stream = {};
    // Negative window bits mean raw deflate: a zip part carries no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return false;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    stream.avail_in = uInt(packedSize);
    constexpr int PieceSize = 64 * 1024;
    QByteArray piece(PieceSize, Qt::Uninitialized);
    int status = Z_OK;
    // Data that breaks off cannot spin here: with no input left and nothing more to put out,
    // inflate returns Z_BUF_ERROR.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(piece.data());
        stream.avail_out = PieceSize;
        status = inflate(&stream, Z_NO_FLUSH);
        if (status == Z_OK || status == Z_STREAM_END)
            check.add(piece.constData(), PieceSize - int(stream.avail_out));
    }
    // Input left over after the stream's end contradicts the packed size, so it fails too.
    const bool ended = status == Z_STREAM_END && stream.avail_in == 0;
    inflateEnd(&stream);
    return ended;
}

} // namespace

bool isWholeXlsx(const QByteArray& package)
{
    const char* const bytes = package.constData();
    const auto number16 = [bytes](qint64 at) { return int(qFromLittleEndian<quint16>(bytes + at)); };
    // Widened to 64 bits, so sums of offsets read from the file cannot overflow before they are
    // compared.
    const auto number32 = [bytes](qint64 at) { return qint64(qFromLittleEndian<quint32>(bytes + at)); };
    constexpr qint64 EndRecordSize = 22;
    constexpr qint64 DirectoryEntrySize = 46;
    constexpr qint64 LocalHeaderSize = 30;
    // The library writes no comment: the end record closes the file.
    const qint64 end = package.size() - EndRecordSize;
    if (end < 0 || number32(end) != 0x06054b50 || number16(end + 20) != 0)
        return false;
    const int entries = number16(end + 10);
    const qint64 directory = number32(end + 16);
    // The directory must run right up to the end record: at offset 1000 with 200 bytes, the record
    // has to start at 1200.
    if (entries == 0 || number16(end + 8) != entries || directory + number32(end + 12) != end)
        return false;
    qint64 at = directory;
    for (int entry = 0; entry < entries; ++entry) {
        if (at + DirectoryEntrySize > end || number32(at) != 0x02014b50)
            return false;
        const int nameLength = number16(at + 28);
        const char* const name = bytes + at + DirectoryEntrySize;
        const qint64 next = at + DirectoryEntrySize + nameLength + number16(at + 30) + number16(at + 32);
        const qint64 local = number32(at + 42);
        // The bounds come first, so the chain stops before number32 or memcmp could read outside
        // the package.
        if (next > end || local + LocalHeaderSize + nameLength > directory || number32(local) != 0x04034b50
            || number16(local + 26) != nameLength
            || std::memcmp(bytes + local + LocalHeaderSize, name, size_t(nameLength)) != 0)
            return false;
        // The local header's extra field may differ in length from the directory's, so the data's
        // start is reckoned from the local one.
        const qint64 data = local + LocalHeaderSize + nameLength + number16(local + 28);
        const qint64 packedSize = number32(at + 20);
        if (data + packedSize > directory)
            return false;
        const QLatin1String partName(name, nameLength);
        PartCheck check(partName.endsWith(QLatin1String(".xml")) || partName.endsWith(QLatin1String(".rels")));
        if (!inflateInto(check, bytes + data, packedSize, number16(at + 10))
            || !check.isWhole(number32(at + 24), quint32(number32(at + 16))))
            return false;
        at = next;
    }
    // Bytes between the last counted entry and the end record fail the package.
    return at == end;
}

} // namespace Utils
