#include "NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace Utils {

namespace {

// Every whole number up to 2^53 is a double, and has at most 16 digits.
constexpr qulonglong wholeInDouble = qulonglong(1) << 53;
// The decimals the program shows of a number (doubleToString).
constexpr int shownDecimals = 10;
// The significant digits a workbook keeps of a double.
constexpr int workbookDigits = 16;

// A decimal as its sign, its significant digits and the power of ten of the
// last of them, so that "-12.50", "-1.25e+1" and "-012.5" read alike. More
// digits than a 64-bit number or a double's shortest form have are not read.
struct Decimal {
    static constexpr int capacity = 40;
    bool negative = false;
    char digits[capacity]; // without leading or trailing zeros
    int count = 0;         // 0 for zero
    int exponent = 0;
    bool operator==(const Decimal& other) const
    {
        return negative == other.negative && count == other.count && exponent == other.exponent
            && std::equal(digits, digits + count, other.digits);
    }
};

inline int codeOf(char c)
{
    return uchar(c);
}
inline int codeOf(QChar c)
{
    return c.unicode();
}

// [-]digits[.digits][e[+|-]digits]; false for anything else.
template <typename Char>
bool readDecimal(const Char* text, int size, Decimal* out)
{
    int i = 0;
    out->negative = size > 0 && codeOf(text[0]) == '-';
    if (out->negative)
        ++i;
    bool anyDigit = false;
    bool point = false;
    int decimals = 0;
    // Zeros after the last other digit, kept back until another digit comes.
    int zeros = 0;
    for (; i < size; ++i) {
        const int c = codeOf(text[i]);
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (point)
                ++decimals;
            if (c == '0') {
                zeros += out->count > 0 ? 1 : 0;
                continue;
            }
            if (out->count + zeros + 1 > Decimal::capacity)
                return false;
            for (; zeros > 0; --zeros)
                out->digits[out->count++] = '0';
            out->digits[out->count++] = char(c);
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit)
        return false;
    int power = 0;
    if (i < size) {
        const int e = codeOf(text[i]);
        if (e != 'e' && e != 'E')
            return false;
        ++i;
        const bool below = i < size && codeOf(text[i]) == '-';
        if (i < size && (codeOf(text[i]) == '-' || codeOf(text[i]) == '+'))
            ++i;
        if (i == size || size - i > 4)
            return false;
        for (; i < size; ++i) {
            const int c = codeOf(text[i]);
            if (c < '0' || c > '9')
                return false;
            power = power * 10 + (c - '0');
        }
        if (below)
            power = -power;
    }
    out->exponent = power - decimals + zeros;
    if (out->count == 0) {
        out->negative = false;
        out->exponent = 0;
    }
    return true;
}

} // namespace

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

QVariant numberCell(const QString& digits)
{
    Decimal given;
    if (!readDecimal(digits.constData(), digits.size(), &given) || given.exponent < -shownDecimals)
        return digits;
    bool converted = false;
    const double number = digits.toDouble(&converted);
    if (!converted || !std::isfinite(number))
        return digits;
    // The double's own digits: the shortest that read back as it, and for a
    // whole double every digit of it. Others than those given: another number.
    char buffer[512];
    std::to_chars_result end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
    Decimal held;
    if (end.ec != std::errc() || !readDecimal(buffer, int(end.ptr - buffer), &held) || !(held == given))
        return digits;
    // A double that needs all of its 17 digits would come back from the
    // workbook as its neighbour.
    end = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::general, workbookDigits);
    double kept = 0;
    std::from_chars(buffer, end.ptr, kept);
    if (kept != number)
        return digits;
    return number;
}

QVariant numberCell(qlonglong value)
{
    if (value >= -qlonglong(wholeInDouble) && value <= qlonglong(wholeInDouble))
        return double(value);
    return numberCell(QString::number(value));
}

QVariant numberCell(qulonglong value)
{
    if (value <= wholeInDouble)
        return double(value);
    return numberCell(QString::number(value));
}

} // namespace Utils
