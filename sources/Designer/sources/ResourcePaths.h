/*
 * Gathers the Qt resource paths of icons and skins as named strings, so that code refers to a
 * constant instead of repeating a path. The constants are inline, which gives the whole program
 * one object for each although the header may be included in many files. QStringLiteral builds the
 * text at compile time, so copying one of them shares that data rather than allocating.
 */
#pragma once

#include <QString>

// Resource paths of the page icons and the skins. The empty path means no icon.
namespace ResourcePaths {

// The suffix decides the look: Designer::themedPixmap(path) repaints a file whose complete suffix
// is svg in the skin's colour and leaves a png as drawn. Turning a png into an svg therefore
// changes how it is shown.
inline const QString iconObject = QStringLiteral(":icons/object.svg");
inline const QString iconClass = QStringLiteral(":icons/class.svg");
inline const QString iconCalendar = QStringLiteral(":icons/calendar.png");
inline const QString iconMaintenance = QStringLiteral(":icons/maintenance.png");
inline const QString iconClock = QStringLiteral(":icons/clock.png");
inline const QString iconClear = QStringLiteral(":icons/clear.svg");
inline const QString iconFolder = QStringLiteral(":icons/folder.png");
inline const QString iconBook = QStringLiteral(":icons/book.png");
inline const QString iconFence = QStringLiteral(":icons/fence.png");
inline const QString iconHoliday = QStringLiteral(":icons/holiday.png");
inline const QString iconEnergy = QStringLiteral(":icons/energy.png");
inline const QString iconUsbCable = QStringLiteral(":icons/usb-cable.png");
inline const QString iconSwitches = QStringLiteral(":icons/switches.png");
inline const QString iconSetting = QStringLiteral(":icons/setting.png");
inline const QString iconSensor = QStringLiteral(":icons/sensor.png");
inline const QString iconComputing = QStringLiteral(":icons/computing.png");
inline const QString iconNetwork = QStringLiteral(":icons/network.png");
inline const QString iconHdlc = QStringLiteral(":icons/hdlc.png");
inline const QString iconDlms = QStringLiteral(":icons/dlms.png");
inline const QString iconArtist = QStringLiteral(":icons/artist.png");
inline const QString iconSoftware = QStringLiteral(":icons/software.png");
inline const QString iconConnection = QStringLiteral(":icons/connection.svg");
inline const QString iconLcd = QStringLiteral(":icons/lcd.png");
inline const QString iconAccess = QStringLiteral(":icons/access.png");
inline const QString iconSearch = QStringLiteral(":icons/search.svg");
inline const QString iconElectricalPanel = QStringLiteral(":icons/electrical-panel.png");
inline const QString iconDiagram = QStringLiteral(":icons/diagram.png");
inline const QString iconGprsModemSetup = QStringLiteral(":icons/gprsModemSetup.png");
inline const QString iconPowerSlice = QStringLiteral(":icons/powerSlice.png");
inline const QString iconModules = QStringLiteral(":icons/modules.png");
inline const QString iconControls = QStringLiteral(":icons/controls.png");
inline const QString iconProfileGeneric = QString();

// The skins lie under the same prefix as the style sheet ":skins/style" and carry no suffix
// either.
inline const QString skinDark = QStringLiteral(":skins/dark");
inline const QString skinLight = QStringLiteral(":skins/light");
inline const QString skinPink = QStringLiteral(":skins/pink");

} // namespace ResourcePaths
