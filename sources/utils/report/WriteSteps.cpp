#include "WriteSteps.h"

#include <QCoreApplication>

namespace Utils {

QString WriteSteps::report(const QString& headline, const QStringList& written, const QStringList& notWritten,
                           const QString& meterHolds, const QStringList& notConfirmed)
{
    const QString none = QCoreApplication::translate("WriteSteps", "nothing");
    const QString separator = QStringLiteral(", ");
    QString text = headline + QLatin1Char('\n')
                 + QCoreApplication::translate("WriteSteps", "Written: %0")
                       .arg(written.isEmpty() ? none : written.join(separator));
    // A step sent and never answered may have been applied: it is no step
    // not written.
    if (!notConfirmed.isEmpty())
        text += QLatin1Char('\n')
              + QCoreApplication::translate("WriteSteps", "%0: not confirmed: read it again")
                    .arg(notConfirmed.join(separator));
    if (!notWritten.isEmpty() || notConfirmed.isEmpty())
        text += QLatin1Char('\n')
              + QCoreApplication::translate("WriteSteps", "Not written: %0")
                    .arg(notWritten.isEmpty() ? none : notWritten.join(separator));
    if (!meterHolds.isEmpty())
        text += QLatin1Char('\n') + meterHolds;
    return text;
}

QString WriteSteps::Stand::report(End end) const
{
    switch (end) {
    case End::Taken:
        if (notSent.isEmpty())
            return QString();
        return WriteSteps::report(headline, written + QStringList{onLine}, notSent, holdsIfTaken);
    case End::NotTaken:
        return WriteSteps::report(headline, written, QStringList{onLine} + notSent, holdsIfNotTaken);
    case End::Unconfirmed:
        return WriteSteps::report(headline, written, notSent, holdsIfUnconfirmed, {onLine});
    }
    return QString();
}

} // namespace Utils
