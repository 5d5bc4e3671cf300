#include "EscapedText.h"

#include <algorithm>

namespace Utils {

bool isControlCharacter(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

bool hasControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), isControlCharacter);
}

QString escapedText(const QString& text, Backslashes backslashes)
{
    const bool escapeBackslash = backslashes == Backslashes::Escaped;
    const auto needsEscape = [escapeBackslash](QChar c) {
        return isControlCharacter(c) || (escapeBackslash && c == QLatin1Char('\\'));
    };
    if (std::none_of(text.cbegin(), text.cend(), needsEscape))
        return text;

    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!needsEscape(c)) {
            escaped += c;
            continue;
        }
        switch (c.unicode()) {
        case '\n':
            escaped += QLatin1String("\\n");
            break;
        case '\r':
            escaped += QLatin1String("\\r");
            break;
        case '\t':
            escaped += QLatin1String("\\t");
            break;
        case '\\':
            escaped += QLatin1String("\\\\");
            break;
        default: {
            // A fixed number of digits: a digit after the escape stays the text's.
            const bool wide = c.unicode() > 0xFF;
            escaped += wide ? QLatin1String("\\u") : QLatin1String("\\x");
            escaped += QString::number(c.unicode(), 16).toUpper().rightJustified(wide ? 4 : 2, QLatin1Char('0'));
            break;
        }
        }
    }
    return escaped;
}

} // namespace Utils
