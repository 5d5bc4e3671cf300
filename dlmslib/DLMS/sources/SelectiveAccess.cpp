/*
 * Packs the arguments of a selective read into nested variants that a GET can encode as its access
 * parameter. The order of the elements is their order on the wire, so it must not change.
 */
#include "SelectiveAccess.h"

namespace DLMS {

Variant entryDescriptor(quint32 fromEntry, quint32 toEntry, quint16 fromSelectedValue,
                        quint16 toSelectedValue)
{
    const QVector<Variant> elements{Variant(fromEntry), Variant(toEntry),
                                    Variant(fromSelectedValue), Variant(toSelectedValue)};
    return Variant(elements, true);
}

Variant rangeDescriptor(const Variant& from, const Variant& to, const CaptureObject& restricting)
{
    // The attribute index travels as a signed byte: indices above 127 turn negative.
    const QVector<Variant> restrictingObject{
        Variant(restricting.classId), Variant(restricting.logicalName),
        Variant(static_cast<qint8>(restricting.attributeIndex & 0xFF)), Variant(quint16(0))};
    // Index 200 (0xC8), for example, has become -56 here. The empty list at the end names no
    // columns, so all are returned.
    const QVector<Variant> elements{Variant(restrictingObject, true), from, to,
                                    Variant(QVector<Variant>())};
    return Variant(elements, true);
}

} // namespace DLMS
