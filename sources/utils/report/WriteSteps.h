#pragma once

#include <QString>
#include <QStringList>

namespace Utils {

// A Write that goes to the meter in steps, one SET after the other: when a
// step fails, what the meter now holds is the steps taken before it, and
// the engineer is told so, step by step.
class WriteSteps
{
public:
    // The headline, then "Written: ...", the steps sent whose answer never
    // came, "Not written: ...", then what the meter now holds when that needs
    // saying.
    static QString report(const QString& headline, const QStringList& written, const QStringList& notWritten,
                          const QString& meterHolds = QString(), const QStringList& notConfirmed = {});
};

} // namespace Utils
