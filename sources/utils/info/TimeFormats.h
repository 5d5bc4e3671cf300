#pragma once

#include <QString>

// The program's one spelling of time stamps (log lines, serial monitor,
// meter times shown) and of plain times of day (calendar files).
inline const QString DATE_TIME_FORMAT = QStringLiteral("yyyy.MM.dd hh:mm:ss");
inline const QString TIME_FORMAT = QStringLiteral("hh:mm:ss");
