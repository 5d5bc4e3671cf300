#pragma once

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

} // namespace SimObjects
