#pragma once

#include "editors/EditorMeter.h"

#include <QString>

#include <memory>

class QWidget;

// The default simulated meter (every object of the meter pages) with the given
// identity, connected: identified, its object list installed, the core ready.
// Null when the meter could not be reached.
std::unique_ptr<EditorMeter> connectedPageMeter(const QString& manufacturer = QString::fromLatin1(EditorMeter::maker),
                                                const QString& firmware = QStringLiteral("2.2.0"),
                                                const QString& model = QStringLiteral("Z43M.10-GK"));

// The default meter with that identity, not connected yet.
std::unique_ptr<EditorMeter> pageMeter(const QString& manufacturer = QString::fromLatin1(EditorMeter::maker),
                                       const QString& firmware = QStringLiteral("2.2.0"),
                                       const QString& model = QStringLiteral("Z43M.10-GK"));

// Replaces the connected meter's collection by the hand-written one of the
// simulated meter (names, units, scalers, types) and activates the pages again.
bool installFixtureCollection(EditorMeter& meter);

// The GETs the meter received, in order, as "logical name/attribute".
QStringList pageGets(EditorMeter& meter);

template <class T>
T* pageChild(const QWidget* page, const char* name)
{
    return page->findChild<T*>(QString::fromLatin1(name));
}
