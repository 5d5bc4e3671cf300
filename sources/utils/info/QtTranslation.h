#pragma once

#include <QString>

class QTranslator;

namespace Utils {

// Loads Qt's own catalogue for `language` (a locale name such as "ru_RU"):
// the buttons of a question, the file dialog. False when Qt has none for it;
// those texts then stay English.
bool loadQtTranslation(QTranslator& translator, const QString& language);

} // namespace Utils
