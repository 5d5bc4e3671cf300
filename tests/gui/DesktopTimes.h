#pragma once

#include "DefaultLocale.h"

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
