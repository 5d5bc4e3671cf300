#pragma once

#include <QMap>
#include <QString>

// Display names of the COSEM access rights, English source texts by access
// mode. Each user translates a name where it shows it, in its own context
// ("AssociationLNAttribute", "AssociationLNMethod" or "Dictionary"); a mode
// missing from a table has no name.
namespace DlmsAccessRights {

extern const QMap<quint8, const char*> attributeAccessNames;
extern const QMap<quint8, const char*> methodAccessNames;

// The translated name in the given context; empty for a mode without a name.
QString attributeAccessName(quint8 mode, const char* context);
QString methodAccessName(quint8 mode, const char* context);

} // namespace DlmsAccessRights
