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

    // How the step with the meter ended: taken, refused or never sent, or
    // sent with no answer.
    enum class End { Taken, NotTaken, Unconfirmed };

    // Where a Write stands while one of its steps is with the meter, and what
    // the meter holds after each end of that step.
    struct Stand {
        QString headline;
        QStringList written;
        QString onLine;
        QStringList notSent;
        // Said once the meter took the step and others were left unsent.
        QString holdsIfTaken;
        QString holdsIfNotTaken;
        QString holdsIfUnconfirmed;

        // The report once the step ended so; empty when it was the last one
        // and the meter took it.
        QString report(End end) const;
    };
};

} // namespace Utils
