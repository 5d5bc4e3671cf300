#pragma once

#include "CosemDateTime.h"

#include <QDateTime>

// A moment the meter holds with parts not specified shows a placeholder;
// keys typed at it type over the moment read, not over the edit's minimum.
// The editors with such moments share these.
namespace MomentStandIn {

// Formed, with one part not specified at least.
bool hasWildcards(const DLMS::DateTime& read);
// The moment the placeholder shows once a key is typed at it.
QDateTime standInFor(const DLMS::DateTime& read);
// The moment read with the parts typed over (`sections`, or changed from
// `standIn`; a last day of a month by `sections` only) taken from `shown`,
// the others as the meter holds them.
DLMS::DateTime typedOverMoment(const DLMS::DateTime& read, const QDateTime& shown, const QDateTime& standIn,
                               int sections);

} // namespace MomentStandIn
