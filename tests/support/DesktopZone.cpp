/*
 * Moves the process to another time zone through TZ, and finds the local times a zone's clocks
 * skip. Constructor and destructor both go through setZone, which changes the variable and then
 * has the C library read it again. Nested objects must be destroyed in reverse order, as each puts
 * back the value it found.
 */
#include "DesktopZone.h"

#include "CosemDateTime.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <time.h>

namespace TestSupport {

namespace {

void setZone(const QByteArray& id, bool set)
{
    if (set)
        qputenv("TZ", id);
    else
        qunsetenv("TZ");
    // What each local conversion of the C library would do first.
    tzset();
}

} // namespace

DesktopZone::DesktopZone(const QByteArray& id)
    : m_before(qgetenv("TZ"))
    , m_had(qEnvironmentVariableIsSet("TZ"))
{
    setZone(id, true);
}

DesktopZone::~DesktopZone()
{
    setZone(m_before, m_had);
}

bool DesktopZone::isKnown(const QByteArray& id)
{
    // Qt's zones and the C library's local time each read their own table.
    const QString folder = qEnvironmentVariableIsSet("TZDIR") ? qEnvironmentVariable("TZDIR")
                                                              : QStringLiteral("/usr/share/zoneinfo");
    return QTimeZone(id).isValid() && QFileInfo(QDir(folder), QString::fromLatin1(id)).isFile();
}

bool skippedTimes(const QByteArray& id, int year, QDateTime* begins, int* seconds)
{
    const QTimeZone zone(id);
    if (!zone.isValid())
        return false;
    QDateTime after(QDate(year, 1, 1), QTime(0, 0), Qt::UTC);
    const QDateTime end(QDate(year + 1, 1, 1), QTime(0, 0), Qt::UTC);
    for (;;) {
        const QTimeZone::OffsetData change = zone.nextTransition(after);
        if (!change.atUtc.isValid() || change.atUtc >= end)
            return false;
        // The offset a second before the change is the old one. For Europe/Berlin 3600 becomes
        // 7200 at 01:00 UTC: the moment handed to meterMoment reads 02:00 and the gap is 3600
        // seconds.
        const int before = zone.offsetFromUtc(change.atUtc.addSecs(-1));
        if (change.offsetFromUtc > before) {
            *begins = DLMS::meterMoment(change.atUtc.addSecs(before));
            *seconds = change.offsetFromUtc - before;
            return true;
        }
        // Clocks going back skip nothing, so the search goes on behind that change.
        after = change.atUtc;
    }
}

} // namespace TestSupport
