/*
 * Turns a fixed table of class ids into the lookup behind DictionaryClasses. The rows are plain C
 * strings; the first call to classItems() converts them into one shared map, and the constructor
 * puts that map into m_items, which both lookups read. The two texts of a row are treated
 * differently: the key is returned as stored, while the description is kept in its source language
 * and translated at the moment it is asked for.
 */
#include "DictionaryClasses.h"

#include <QCoreApplication>
#include <QObject>

namespace Dictionary {

namespace {

// Has to equal the context written in each QT_TRANSLATE_NOOP below. The macro only marks the text
// for extraction and leaves it unchanged, so a lookup under another context would find no
// translation and give the source text back.
const char* const Context = "Dictionary::DictionaryClasses";

// Holds only an int and pointers to literals, so the table needs no constructor to run and is
// ready before any dynamic initialisation that may ask for it.
struct Row
{
    int id;
    const char* key;
    const char* description;
};

// 5240 and 8192..8195 are the maker's own classes.
const Row rows[] = {
    {1, "Data", QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Data. Data storage")},
    {3, "Register", QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Register. Data storage")},
    {4, "ExtendedRegister",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Extended register. Data storage")},
    {5, "DemandRegister",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Demand register. Data storage")},
    {6, "RegisterActivation",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Register activation. Data storage")},
    {7, "ProfileGeneric",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Profile generic. Data storage")},
    {8, "Clock",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses",
                       "Clock. Tariffing and recording of events")},
    {9, "ScriptTable",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses",
                       "Script table. Tariffing and recording of events")},
    {10, "Schedule",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses",
                       "Schedule. Tariffing and recording of events")},
    {11, "SpecialDaysTable",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses",
                       "Special days table. Tariffing and recording of events")},
    {12, "AssociationSN",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Association SN. Data access control")},
    {15, "AssociationLN",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Association LN. Data access control")},
    {17, "SapAssignment",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "SAP Assignment. Data access control")},
    {18, "ImageTransfer",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Image transfer. Firmware update")},
    {19, "LocalPortSetup",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Local port setup. Interface")},
    {20, "ActivityCalendar",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Activity calendar. Tariffication")},
    {21, "RegisterMonitor",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Register monitor. Control")},
    {22, "SingleActionSchedule",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses",
                       "Single action schedule. Recording events")},
    {23, "HDLCSetup", QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "HDLC setup. Interface")},
    {40, "PushSetup", QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Push setup. Interface")},
    {41, "TcpUdpSetup",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "TCP-UDP setup. Interface")},
    {45, "GPRSModemSetup",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "GPRS modem setup. Interface")},
    {47, "GSMDiagnostic",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "GSM diagnostic. Interface")},
    {64, "SecuritySetup",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Security setup. Access control")},
    {70, "DisconnectControl",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses",
                       "Disconnect control. Disconnecting a subscriber")},
    {71, "Limiter",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Limiter. Disconnecting a subscriber")},
    {0x1478, "ExtendedGSMSettings",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Extended GSM settings. Interface")},
    {0x2000, "Calibration",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Calibration factors")},
    {0x2001, "LCDSettings", QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "LCD settings")},
    {0x2002, "QuarnIPv4Setup", QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "IPv4 setup")},
    // The trailing blank of the key is the stored name.
    {0x2003, "QuarnModemSetup ",
     QT_TRANSLATE_NOOP("Dictionary::DictionaryClasses", "Quarn Modem Setup")},
};

// The id becomes the map key, so it must be unique in the table: of two rows with one id, the
// later would replace the earlier without a message.
DictionaryItems buildItems()
{
    DictionaryItems items;
    for (const Row& row : rows)
        items.insert(row.id,
                     qMakePair(QString::fromUtf8(row.key), QString::fromUtf8(row.description)));
    return items;
}

// Built on first use, so a table made during static initialisation elsewhere
// still finds its rows.
const DictionaryItems& classItems()
{
    // The language runs this initialisation once, even when several threads arrive together; later
    // calls return the same map.
    static const DictionaryItems items = buildItems();
    return items;
}

} // namespace

DictionaryClasses::DictionaryClasses()
{
    m_items = classItems();
}

// An id without a row still gets a usable label: 2 is not in the table, so it gives "Class 2",
// with the word "Class" open to translation. A known id gives the key untranslated and untrimmed,
// so 0x2003 keeps its trailing blank and a comparison with the name must include it.
QString DictionaryClasses::itemName(int id) const
{
    const auto it = m_items.constFind(id);
    if (it == m_items.constEnd())
        return QObject::tr("Class %0").arg(id);
    return it->first;
}

// Translating here rather than in buildItems() lets a translator installed later take effect at
// the next call, although the map is built only once.
QString DictionaryClasses::itemDescription(int id) const
{
    // For an unknown id value() gives a default pair, whose empty description ends the call below
    // before the translator is asked. Unlike itemName(), no substitute text is made.
    const QString stored = m_items.value(id).second;
    if (stored.isEmpty())
        return QString();
    return QCoreApplication::translate(Context, stored.toUtf8().constData());
}

} // namespace Dictionary
