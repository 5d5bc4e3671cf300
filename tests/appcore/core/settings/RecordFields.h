#pragma once

#include "AppSettings.h"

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

} // namespace RecordFields
