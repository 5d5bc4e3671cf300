#pragma once

#include <QByteArray>
#include <QDateTime>

namespace TestSupport {

// Local times are those of the zone named as TZ names it ("Europe/Berlin"),
// whatever the desktop's, for as long as this lives; the zone before comes
// back afterwards.
class DesktopZone
{
public:
    explicit DesktopZone(const QByteArray& id);
    ~DesktopZone();
    DesktopZone(const DesktopZone&) = delete;
    DesktopZone& operator=(const DesktopZone&) = delete;

    // Whether this machine knows the zone: where it does not, local time is
    // UTC whatever TZ names.
    static bool isKnown(const QByteArray& id);

private:
    const QByteArray m_before;
    const bool m_had;
};

// The local times the zone skips first in `year` as its clocks go forward
// (summer time begins): from `begins`, the zone's wall clock then, for
// `seconds`. `begins` holds the date and time as a meter holds them
// (DLMS::MeterTimeSpec). False where the zone skips none that year.
bool skippedTimes(const QByteArray& id, int year, QDateTime* begins, int* seconds);

} // namespace TestSupport
