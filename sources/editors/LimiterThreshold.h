#pragma once

#include "DlmsNumbers.h"
#include "Variant.h"

#include <QString>

class QDoubleSpinBox;

// A limiter's threshold in a double spin box, in the units of the monitored
// value (the number the meter holds times ten to the scaler): the editor and
// the limiters page show and send it alike.
namespace LimiterThreshold {

bool isFloat(quint8 type);
// The number the meter holds, whatever its type.
double rawOf(const DLMS::Variant& threshold);

// Shows the threshold read; call it under the binding's fill(). The box takes
// the whole range the type can hold, in units, and a float shows whole.
// Answers whether the box shows it (EditedFields::showNumber).
bool show(QDoubleSpinBox* box, const DLMS::Variant& threshold, int scaler);
// An entry made under one scaler, shown under another: the same number of
// the meter's, so that a scaler that comes later never changes what the
// engineer entered. Call it under the binding's fill().
void rescale(QDoubleSpinBox* box, int from, int to);
// Whether the box shows the threshold as it was read.
bool showsRead(const QDoubleSpinBox* box, const DLMS::Variant& threshold, int scaler);
// What the box holds, exactly in the meter's type, or why that type cannot
// hold it: never cut, nor rounded to the meter's step.
DlmsNumbers::Entry entered(const QDoubleSpinBox* box, quint8 type, int scaler);

} // namespace LimiterThreshold
