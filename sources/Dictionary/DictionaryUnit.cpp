/*
 * Holds the table of unit codes and gives the translated symbol for a code. The constant rows are
 * turned once into a shared item map, which each DictionaryUnit copies when it is built. The map
 * keeps the untranslated source text, and translation happens on each lookup, so a translator
 * installed later takes effect without rebuilding the table.
 */
#include "DictionaryUnit.h"

#include <QCoreApplication>

namespace Dictionary {

namespace {

// Must stay equal to the context in the QT_TRANSLATE_NOOP marks below. The marks only register the
// text for extraction, and the lookup finds a translation only under the same context.
const char* const Context = "Dictionary::DictionaryUnit";

struct Row
{
    // Codes have gaps, such as 15 to 24, so rows are found by this number and not by their
    // position.
    int id;
    const char* key;
    // Source text for the translation, or an empty string for a unit without a symbol. Changing it
    // also breaks the link to existing translations.
    const char* symbol;
};

// Codes 1..56, 254 and 255 are the COSEM unit codes; 0 and 70..73 are our own.
// The symbols of 8, 9 and 56 are the same in every language. Code 9 is the
// degree sign with a Cyrillic Es; 45 uses a bullet operator, the others a middle dot.
const Row rows[] = {
    {0, "NONE", ""},
    {1, "YEAR", ""},
    {2, "MONTH", ""},
    {3, "WEEK", ""},
    {4, "DAY", ""},
    {5, "HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "h")},
    {6, "MINUTE", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "min")},
    {7, "SECOND", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "s")},
    {8, "DEGREE_ANGLE", "°"},
    {9, "DEGREE_TEMP", "°С"},
    {10, "CURRENCY", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "Rub")},
    {11, "METER", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "m")},
    {12, "METER_PER_SECOND", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "m/s")},
    {13, "CUBIC_METER", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "m³")},
    {14, "CUBIC_METER_CORR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "m³")},
    {25, "JOULE", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "J")},
    {26, "JOULE_PER_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "J/h")},
    {27, "WATT", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "W")},
    {28, "VOLT_AMPER", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "VA")},
    {29, "VAR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "Var")},
    {30, "WATT_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "W·h")},
    {31, "VOLT_AMPER_HOUR", ""},
    {32, "VAR_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "Var·h")},
    {33, "AMPER", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "A")},
    {35, "VOLT", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "V")},
    {41, "TESLA", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "T")},
    {44, "HERTZ", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "Hz")},
    {45, "PULSE_PER_WATTH", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "1/W∙h")},
    {46, "PULSE_PER_VARH", ""},
    {47, "PULSE_PER_VAH", ""},
    {48, "SQUARE_VOLT_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "V²·h")},
    {49, "SQUARE_AMPER_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "A²·h")},
    {56, "PERCENT", "%"},
    {70, "K_WATT", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "kW")},
    {71, "K_WATT_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "kW·h")},
    {72, "K_VAR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "kVar")},
    {73, "K_VAR_HOUR", QT_TRANSLATE_NOOP("Dictionary::DictionaryUnit", "kVar·h")},
    {254, "OTHER", ""},
    {255, "COUNTER", ""},
};

DictionaryItems buildItems()
{
    DictionaryItems items;
    // The symbols hold characters outside ASCII, such as "³" and "·", so they are decoded
    // explicitly as UTF-8.
    for (const Row& row : rows)
        items.insert(row.id, qMakePair(QString::fromUtf8(row.key), QString::fromUtf8(row.symbol)));
    return items;
}

// Built on first use, so a table made during static initialisation elsewhere
// still finds its rows.
const DictionaryItems& unitItems()
{
    // A function-local static is initialised once, even when several threads arrive together. The
    // rows hold only numbers and pointers to literals, so they are ready before any dynamic
    // initialisation runs.
    static const DictionaryItems items = buildItems();
    return items;
}

} // namespace

DictionaryUnit::DictionaryUnit()
{
    m_items = unitItems();
}

QString DictionaryUnit::itemDescription(int id) const
{
    const QString stored = m_items.value(id).second;
    // An unknown code yields a default pair, so it ends here just like a known unit without a
    // symbol, for example 255.
    if (stored.isEmpty())
        return QString();
    // The text goes back to UTF-8 to match the marked source string. Without a translation the
    // source comes back unchanged, so code 30 gives "W·h", and unmarked symbols such as "%" pass
    // through.
    return QCoreApplication::translate(Context, stored.toUtf8().constData());
}

} // namespace Dictionary
