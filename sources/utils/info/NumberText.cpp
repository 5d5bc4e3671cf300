#include "NumberText.h"


namespace Utils {

QString doubleToString(double value)
{
    QString text = QString::number(value, 'f', 10);
    // The fraction without its trailing zeros, the point without a fraction.
    const int point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        int end = text.size();
        while (end > point + 1 && text.at(end - 1) == QLatin1Char('0'))
            --end;
        if (end == point + 1)
            end = point;
        text.truncate(end);
    }
    // A negative value that rounds to zero is still zero.
    if (text == QLatin1String("-0"))
        return QStringLiteral("0");
    return text;
}

} // namespace Utils
