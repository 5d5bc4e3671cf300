#pragma once

#include "DlmsNumbers.h"
#include "Variant.h"

#include <QString>

class DecimalSpinBox;

// A limiter's threshold in a decimal spin box, in the units of the monitored
// value (the number the meter holds times ten to the scaler): the editor and
// the limiters page show and send it alike. A whole number shows every digit,
// a float as a double holds it.
namespace LimiterThreshold {

bool isFloat(quint8 type);
// The number the meter holds, whatever its type.
double rawOf(const DLMS::Variant& threshold);

// Shows the threshold read; call it under the binding's fill(). The box takes
// the whole range the type can hold, in units, and a float shows whole.
// Answers whether the box shows it (EditedFields::showNumber).
bool show(DecimalSpinBox* box, const DLMS::Variant& threshold, int scaler);
// An entry made under one scaler, shown under another: the same number of
// the meter's, so that a scaler that comes later never changes what the
// engineer entered. Call it under the binding's fill().
void rescale(DecimalSpinBox* box, int from, int to);
// Whether the box shows the threshold as it was read, exactly.
bool showsRead(const DecimalSpinBox* box, const DLMS::Variant& threshold, int scaler);
// What the box holds, exactly in the meter's type, or why that type cannot
// hold it: never cut, nor rounded to the meter's step.
DlmsNumbers::Entry entered(const DecimalSpinBox* box, quint8 type, int scaler);

} // namespace LimiterThreshold
