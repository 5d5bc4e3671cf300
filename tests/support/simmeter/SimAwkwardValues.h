#pragma once

#include "Obis.h"
#include "Variant.h"

#include <QList>
#include <QPair>

class SimDlmsServer;

// Values in the forms that break code which assumes the usual ones, set over
// the default meter's objects (and the pages' own, where present): strings
// padded with zero bytes, tagged date-times, lists longer than a page shows,
// bits a page does not show, unsigned values above 2^31 and types other than
// the ones a page expects. Every value stays one a meter may hold.
namespace SimObjects {

void setAwkwardValues(SimDlmsServer& server);

// Values the pages' fields cannot show, set over the default meter's objects
// where present: numbers outside their boxes (the preferred SIM, the daylight
// shift, an RF frequency, power and delay), a time zone no item has, and a
// discrete inputs and outputs mask of 8 bits where the page shows 16. Each
// stays one a meter may hold, and a meter that takes back what it sent.
void setUnshowableValues(SimDlmsServer& server);

// The edges of each value's type, leaf by leaf, the tags and the tree kept:
// Zero: 0, false, empty strings, bit strings and arrays; Maximum: the
// largest number, a float with a fraction, every bit set, bytes that are no
// UTF-8 in a text, octet-strings of 0xFF; Minimum: the negative end of a
// signed type (1 of an unsigned one), a negative fraction, a cut character,
// one byte, one bit, one entry.
enum class Edge { Zero, Maximum, Minimum };
DLMS::Variant edgeOf(const DLMS::Variant& value, Edge edge);
// Over every value stored, but the meter's identity, the associations and
// the profiles' capture objects.
void setEdgeValues(SimDlmsServer& server, Edge edge);

// Another meter behind the same port, for a page left open across
// connections: another serial number and other values (each number one
// further, a flag turned, a text's last letter another), and then either
// nothing more (Values), another maker, the maker's firmware 1.17.0, or each
// value in another type (unsigned ones wider and signed, texts in the other
// text type) with every register described as a data object.
enum class OtherMeter { Values, Maker, OlderFirmware, Types };
void becomeOtherMeter(SimDlmsServer& server, OtherMeter other);

// Each attribute whose whole value is a number of two bytes or more, or an
// unsigned, in the next narrower type (integer for unsigned, unsigned for
// long-unsigned, long for double-long...), the number kept where it fits and
// half the type's top where not; each strict, so that a SET in another type
// is refused. Answers the attributes narrowed.
QList<QPair<DLMS::Obis, quint8>> setNarrowerTypes(SimDlmsServer& server);

// Every register's scaler, its value writable; with a `type`, the value in
// that integer type (the number kept where the type holds it, else 1) and
// strict.
void setRegisterScalers(SimDlmsServer& server, qint8 scaler, quint8 type = 0);

// Empty values wherever the meter may send one: every octet-string, text and
// bit-string empty and every array whose whole value it is empty, the
// current association's secret and its context's cyphering info too.
void setEmptyValues(SimDlmsServer& server);

} // namespace SimObjects
