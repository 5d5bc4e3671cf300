#pragma once

class SimDlmsServer;

// Values in the forms that break code which assumes the usual ones, set over
// the default meter's objects (and the pages' own, where present): strings
// padded with zero bytes, tagged date-times, lists longer than a page shows,
// bits a page does not show, unsigned values above 2^31 and types other than
// the ones a page expects. Every value stays one a meter may hold.
namespace SimObjects {

void setAwkwardValues(SimDlmsServer& server);

} // namespace SimObjects
