/*
 * Numeric access modes become translated texts through two tables, one for attributes and one for
 * methods, and a shared lookup. The tables hold English source texts; translation happens at each
 * call, in the context the caller names. The same number differs between them: 1 is "Read only"
 * for an attribute but "Have access" for a method, so the caller must pick the function that fits
 * the mode.
 */
#include "DlmsAccessRights.h"

#include <QCoreApplication>

namespace DlmsAccessRights {

// A text changed here must change in translatedTexts too, under each context that uses it, or its
// translation is no longer found.
const QMap<quint8, const char*> attributeAccessNames = {
    {0, "No access"},
    {1, "Read only"},
    {2, "Write only"},
    {3, "Read and write"},
    {4, "Authenticated read"},
    {5, "Authenticated write"},
    {6, "Authenticated read and write"},
};

const QMap<quint8, const char*> methodAccessNames = {
    {0, "No access"},
    {1, "Have access"},
    {2, "Authenticated access"},
    {3, "Secret access"},
};

namespace {

// The texts in the contexts of their users, for the translation tools.
[[maybe_unused]] const char* const translatedTexts[] = {
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "No access"),
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "Read only"),
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "Write only"),
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "Read and write"),
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "Authenticated read"),
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "Authenticated write"),
    QT_TRANSLATE_NOOP("AssociationLNAttribute", "Authenticated read and write"),
    QT_TRANSLATE_NOOP("AssociationLNMethod", "No access"),
    QT_TRANSLATE_NOOP("AssociationLNMethod", "Have access"),
    QT_TRANSLATE_NOOP("AssociationLNMethod", "Authenticated access"),
    QT_TRANSLATE_NOOP("AssociationLNMethod", "Secret access"),
    QT_TRANSLATE_NOOP("Dictionary", "No access"),
    QT_TRANSLATE_NOOP("Dictionary", "Read only"),
    QT_TRANSLATE_NOOP("Dictionary", "Write only"),
    QT_TRANSLATE_NOOP("Dictionary", "Read and write"),
    QT_TRANSLATE_NOOP("Dictionary", "Authenticated read"),
    QT_TRANSLATE_NOOP("Dictionary", "Authenticated write"),
    QT_TRANSLATE_NOOP("Dictionary", "Authenticated read and write"),
    QT_TRANSLATE_NOOP("Dictionary", "Have access"),
    QT_TRANSLATE_NOOP("Dictionary", "Authenticated access"),
    QT_TRANSLATE_NOOP("Dictionary", "Secret access"),
};

// The null default tells an unlisted mode from a listed one: attribute mode 7 gives a null
// QString, while mode 0 gives "No access". A context without a translation for the text yields the
// English.
QString translated(const QMap<quint8, const char*>& names, quint8 mode, const char* context)
{
    const char* text = names.value(mode, nullptr);
    return text ? QCoreApplication::translate(context, text) : QString();
}

} // namespace

QString attributeAccessName(quint8 mode, const char* context)
{
    return translated(attributeAccessNames, mode, context);
}

QString methodAccessName(quint8 mode, const char* context)
{
    return translated(methodAccessNames, mode, context);
}

} // namespace DlmsAccessRights
