#include "EscapedText.h"

#include <algorithm>

namespace Utils {

bool isControlCharacter(QChar c)
{
    const ushort code = c.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

bool isInvisibleFormat(char32_t code)
{
    // Below the Arabic block only the soft hyphen and the grapheme joiner (a
    // mark that combines into nothing drawn): Latin, Greek and Cyrillic text
    // needs no look-up.
    if (code < 0x0600)
        return code == 0x00AD || code == 0x034F;
    switch (code) {
    case 0x200C:
    case 0x200D:
        return false;
    // Combine into nothing drawn too: the Khmer inherent vowels.
    case 0x17B4:
    case 0x17B5:
        return true;
    // Signs drawn over the number after them.
    case 0x06DD:
    case 0x070F:
    case 0x0890:
    case 0x0891:
    case 0x08E2:
    case 0x110BD:
    case 0x110CD:
        return false;
    default:
        break;
    }
    if (code >= 0x0600 && code <= 0x0605)
        return false;
    // Kept for format characters to come: a line edit draws them as nothing
    // already, as it does those assigned. The variation selectors there
    // choose the look of the character before them.
    if (code == 0x2065 || (code >= 0xFFF0 && code <= 0xFFF8)
        || (code >= 0xE0000 && code <= 0xE0FFF && !(code >= 0xE0100 && code <= 0xE01EF)))
        return true;
    return QChar::category(uint(code)) == QChar::Other_Format;
}

bool hasInvisibleCharacter(const QString& text)
{
    bool flagTags = false;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        char32_t code = it->unicode();
        if (it->isHighSurrogate() && it + 1 != text.cend() && (it + 1)->isLowSurrogate()) {
            code = QChar::surrogateToUcs4(*it, *(it + 1));
            ++it;
        }
        // A black flag's tags, up to the cancel tag, name the flag drawn.
        if (flagTags && code >= 0xE0020 && code <= 0xE007F) {
            flagTags = code != 0xE007F;
            continue;
        }
        flagTags = code == 0x1F3F4;
        if ((code <= 0xFFFF && isControlCharacter(QChar(ushort(code)))) || isInvisibleFormat(code))
            return true;
    }
    return false;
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
