#pragma once

#include "DlmsError.h"
#include "HdlcCounter.h"
#include "HdlcParameters.h"

#include <QByteArray>
#include <QList>
#include <QSharedPointer>

namespace HDLC {

// One HDLC frame of format type 3 (IEC 62056-46) with its addresses still
// encoded as on the wire.
class Frame
{
public:
    // The control field with N(S), N(R) and P/F cleared.
    enum Type : quint8 {
        I = 0x00,
        RR = 0x01,
        RNR = 0x05,
        REJ = 0x09,
        SREJ = 0x0D,
        UI = 0x03,
        SIM = 0x07,
        DM = 0x0F,
        UP = 0x23,
        SABM = 0x2F,
        DISC = 0x43,
        SARME = 0x4F,
        UA = 0x63,
        SABME = 0x6F,
        SNRM = 0x83,
        FRMR = 0x87,
        RSET = 0x8F,
        XID = 0xAF,
        SNRME = 0xCF,
        TEST = 0xE3,
        NoType = 0xFF,
    };

    enum Kind : quint8 { KindI = 0, KindS = 1, KindU = 3 };

    static constexpr quint8 Flag = 0x7E;
    static constexpr quint8 MaxClientAddress = 127;
    static constexpr quint16 MaxServerAddress = 16383;
    // The frame length field has 11 bits.
    static constexpr int MaxFrameLength = 0x7FF;

    Frame() = default;
    explicit Frame(quint8 type);
    Frame(quint8 type, quint8 client, quint16 serverUpper, quint16 serverLower);
    Frame(quint8 type, quint8 client, quint16 serverUpper, quint16 serverLower,
          const QByteArray& info);

    bool setAddress(quint8 client, quint16 serverUpper, quint16 serverLower);

    quint8 type() const { return m_type; }
    void setType(quint8 type) { m_type = type; }
    bool pollFinal() const { return m_pollFinal; }
    bool setPollFinal(bool pollFinal);
    bool isLastSegment() const { return m_lastSegment; }

    QByteArray& info() { return m_info; }
    const QByteArray& info() const { return m_info; }
    void clearInfo() { m_info.clear(); }

    quint16 serverLowerAddress() const;
    quint16 serverUpperAddress() const;
    // The encoded first byte, end bit included; 0 when the field is empty.
    quint8 clientAddress() const;
    const QByteArray& clientAddressField() const { return m_client; }
    const QByteArray& serverAddressField() const { return m_server; }

    // The control byte this frame goes out with.
    quint8 control() const;

    bool merge(const Frame& next);
    QSharedPointer<QByteArray> serialize(bool fromServer) const;

    static DLMS::Error parse(Frame& frame, const QByteArray& data, bool fromServer);

    // What the front of a receive buffer holds. Frames are found by their
    // opening flag and the length in their frame format, never by pauses.
    struct Cut
    {
        enum Kind {
            Whole,   // one frame, closing flag included: length bytes
            Partial, // may still become a frame: wait for more bytes
            Junk,    // length bytes that begin no frame
            Fill,    // a spare flag between frames (length 1)
        };
        Kind kind = Partial;
        int length = 0;
        // Whole: the closing flag also opens what follows (the next frame's
        // format byte, or bytes still to come), so it stays for the next cut.
        bool sharedFlag = false;
        // How far the next cut starts.
        int next() const { return sharedFlag ? length - 1 : length; }
    };
    static Cut cut(const QByteArray& data, int offset = 0);
    // The first byte of a frame's format field.
    static bool isFormatByte(quint8 byte);
    // Received bytes named for a log line by their header (flag to HCS),
    // when its check sequence holds, and their size: never a byte of an
    // information field, which may hold a secret. Bytes taken for a frame by
    // mistake (the rest of a cut one that holds a flag, say) are named by
    // their size alone.
    static QByteArray outline(const QByteArray& data);
    // The test a transport gets from the link: the length of the whole frame
    // at the front of data (spare flags before it included), 0 while data
    // may still become one, -1 when it begins none.
    static int wholeFrameLength(const QByteArray& data);
    // An empty list when no byte of information fits into a frame.
    static QList<Frame> split(const Frame& frame, const Parameters& parameters);
    static quint8 kindOf(quint8 control);
    static quint8 typeOf(quint8 control);
    static bool isKnownType(quint8 type);
    // The longest information field that a frame with these address sizes can
    // carry without overflowing its length field.
    static int maxInfoLength(int clientBytes, int serverBytes);

    Counter ns;
    Counter nr;

private:
    QByteArray m_client;
    QByteArray m_server;
    bool m_pollFinal = true;
    bool m_lastSegment = true;
    quint8 m_type = NoType;
    QByteArray m_info;
};

} // namespace HDLC
