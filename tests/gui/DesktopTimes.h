#pragma once

#include "DefaultLocale.h"
#include "DesktopZone.h"

#include <QDateTime>
#include <QStringList>

class QAbstractItemView;
class QModelIndex;
class QWidget;

// The texts a widget puts on screen, in the order it paints them: what the
// engineer reads, as the widget's delegates and style write it.
QStringList paintedTexts(QWidget* widget);
// Whether the widget paints every one of `texts`.
bool paintsAll(QWidget* widget, const QStringList& texts);

// The rows of a test of switching times shown on a desktop: "desktop", its
// locale's name; "shown", how 06:00:30 and 06:00:45 read there; "typed",
// 06:00:15 as typed there.
void addDesktopTimeRows();

// The current row of addDesktopTimeRows, its desktop's locale QLocale's
// default (which widgets made meanwhile take) for as long as this lives; the
// one before comes back after.
class DesktopTimeRow
{
public:
    DesktopTimeRow();

    QStringList shown;
    QString typed;

private:
    TestSupport::DefaultLocale m_desktop;
};

// The time cell opened with the mouse (a click, then a double click) and
// `typed` typed over its whole text key by key: the text its editor opened
// with, or a null string where none opened.
QString typeOverTimeCell(QAbstractItemView* view, const QModelIndex& cell, const QString& typed);

// The rows of a test of a year typed into a date-time field on a desktop
// whose short format writes two digits of it and no seconds ("dd.MM.yy
// HH:mm", "M/d/yy h:mm AP"): "desktop", its locale's name; "held", the 12
// bytes the meter holds; "shown", how the field shows them; "keys", typed
// from its first section on (TypedEntry::typeSections); "after",
// what the field shows once Write took the focus from it; "stored", the 12
// bytes the meter holds after the Write.
void addDesktopYearRows();

// The current row of addDesktopYearRows, its desktop's locale QLocale's
// default for as long as this lives.
class DesktopYearRow
{
public:
    DesktopYearRow();

    QByteArray held;
    QString shown;
    QString keys;
    QString after;
    QByteArray stored;

private:
    TestSupport::DefaultLocale m_desktop;
};

// The rows of a test on a desktop whose zone skips local times as its summer
// time begins, the very moment a meter's daylight saving begin names there:
// "zone", as TZ names it. Central Europe, the US east and Newfoundland skip
// 02:00 to 03:00, Lord Howe 02:00 to 02:30, Chatham 02:45 to 03:45.
void addSkippedHourRows();

// The current row of addSkippedHourRows: its zone the desktop's for as long
// as this lives, and the times it skips in the year the test runs. The
// desktop writes dates as a German one does ("29.03.2026 02:00:00"), day
// first, its year in four digits.
class SkippedHourRow
{
public:
    SkippedHourRow();

    // Why the row checks nothing here (the machine does not know the zone,
    // or it skips no time this year); empty where it runs.
    QString unusable;
    // The first time skipped, as a meter holds it (DLMS::MeterTimeSpec).
    QDateTime begins;
    int seconds = 0;

private:
    TestSupport::DesktopZone m_zone;
    TestSupport::DefaultLocale m_desktop;
};

// The 12 bytes of a date-time the meter holds: the moment's date, its day
// of the week and time (hundredths 0), the deviation and the status.
QByteArray meterDateTime(const QDateTime& moment, qint16 deviation, quint8 status);
