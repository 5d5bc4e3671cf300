#include "NumberText.h"

#include <QRegularExpression>

namespace Utils {

QString doubleToString(double value)
{
    static const QRegularExpression trailingZeros(QStringLiteral("[\\.,]?0+$"));
    QString text = QString::number(value, 'f', 10);
    const QRegularExpressionMatch match = trailingZeros.match(text);
    if (match.hasMatch())
        text.truncate(match.capturedStart());
    // A negative value that rounds to zero is still zero.
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

} // namespace Utils
