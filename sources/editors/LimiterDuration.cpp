/*
 * Keeps the type read as a dynamic property on the box itself, so typeOf() answers with
 * double-long-unsigned until takeType() has stored a number's type there.
 */
#include "LimiterDuration.h"

#include "WideSpinBox.h"

#include <QVariant>

#include <limits>

namespace LimiterDuration {

namespace {
const char* const typeProperty = "durationType";
} // namespace

void setUp(WideSpinBox* box)
{
    box->setRange(0, std::numeric_limits<quint32>::max());
}

void takeType(WideSpinBox* box, const DLMS::Variant& read)
{
    // Anything but a number leaves the range and the type stored earlier as they were.
    if (!read.isNumber())
        return;
    box->setProperty(typeProperty, int(read.type()));
    if (DlmsNumbers::isWholeNumber(read.type()))
        box->setTypeRange(read.type());
    else
        setUp(box);
}

quint8 typeOf(const WideSpinBox* box)
{
    const QVariant type = box->property(typeProperty);
    return type.isValid() ? quint8(type.toInt()) : quint8(DLMS::DoubleLongUnsigned);
}

void show(WideSpinBox* box, quint32 bits)
{
    box->setBits(bits);
}

} // namespace LimiterDuration
