#pragma once

#include <QString>
#include <QVariant>

namespace Utils {

// Fixed notation with at most 10 decimals and no trailing zeros: 100.0 -> "100".
QString doubleToString(double value);

// A number for a workbook cell, given as its exact decimal text (the meter's
// integer with its scaler applied, or a float's shortest digits): the double
// when it is that number (a whole number exactly, a fraction as the shortest
// digits that read back as the double) and the workbook keeps it (16
// significant digits); else the text itself, so that no number becomes
// another. A number with more decimals than the ten the program shows stays
// text too.
QVariant numberCell(const QString& digits);
// A whole number: a double when the file keeps it, else its digits.
QVariant numberCell(qlonglong value);
QVariant numberCell(qulonglong value);

} // namespace Utils
