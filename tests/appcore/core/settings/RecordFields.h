#pragma once

#include "AppSettings.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

// Every field of the records as "Group/key" -> value, so tests can compare
// whole records and name the field that differs.
namespace RecordFields {

QVariantMap of(const DlmsSettings& s);
QVariantMap of(const HdlcSettings& s);
QVariantMap of(const AccessSettings& s);
QVariantMap of(const SerialPortSettings& s);
QVariantMap of(const TCPSettings& s);
QVariantMap of(const ProfileGenericSettings& s);
QVariantMap of(const InterfaceSettings& s);
QVariantMap of(const MainWindowSettings& s);
QVariantMap of(const PathSettings& s);

QVariantMap of(AppSettings* settings);
QVariantMap defaults();

// A text as the value of the field "Group/key" (a list's items split at '|');
// invalid for a key no record has or a text the field's type cannot take.
QVariant typed(const QString& key, const QString& text);
// Puts the value into the record's field; false for a key no record has.
bool assign(AppSettings* settings, const QString& key, const QVariant& value);
// Saves the group as the program does; false for a group no record has.
bool save(AppSettings* settings, const QString& group);

} // namespace RecordFields
