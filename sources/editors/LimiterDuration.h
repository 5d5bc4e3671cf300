#pragma once

#include "DlmsNumbers.h"
#include "Variant.h"

class WideSpinBox;

// A limiter's minimum over or under threshold duration in a wide spin box:
// the editor and the limiters page show and take it alike, in the type the
// meter sent it in. The class has double-long-unsigned; a meter may send
// long-unsigned, or double-long, whose negative numbers a proxy keeps as bits.
namespace LimiterDuration {

// The range of a duration never read: the class's own type.
void setUp(WideSpinBox* box);
// The type of a duration read: the box spans what it holds, and an edit goes
// back in it. Call it under the binding's fill().
void takeType(WideSpinBox* box, const DLMS::Variant& read);
// The type an entry goes in: the one read, or the class's own.
quint8 typeOf(const WideSpinBox* box);
// The 32 bits a proxy keeps, shown as the number of the type read. Call it
// under the binding's fill().
void show(WideSpinBox* box, quint32 bits);

} // namespace LimiterDuration
