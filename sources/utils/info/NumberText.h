#pragma once

#include <QString>

namespace Utils {

// Fixed notation with at most 10 decimals and no trailing zeros: 100.0 -> "100".
QString doubleToString(double value);

} // namespace Utils
