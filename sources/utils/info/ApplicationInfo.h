#pragma once

#include <QString>

// What the program says about itself: captions, version, maker.
namespace Utils {

QString applicationTitle();
QString productName();
QString version();
QString softwareVersion();
QString buildDate();
QString companyName();
QString legalNotice();
const QString& websiteUrl();
// Below the program's own folder; begins with a slash.
const QString& userManualPath();

// USER, or USERNAME when USER is unset or empty.
QString userName();
// "<title> - <version> [<user>]", the title in the interface language.
QString windowTitle();

} // namespace Utils
