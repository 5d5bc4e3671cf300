#pragma once

#include <QChar>
#include <QString>

namespace Utils {

// A character that can end a line or steer a viewer: a C0 control, DEL, a C1
// control (U+0080 to U+009F) or the line or paragraph separator, which some
// viewers take for a line break.
bool isControlCharacter(QChar c);
// A character a field draws as nothing though it is no control character: a
// format character (a zero-width space, a byte order mark, a soft hyphen, a
// direction mark, embedding, override or isolate, a word joiner, an invisible
// operator), the combining grapheme joiner and the like. Not the joiners
// U+200C and U+200D, which shape a script's letters and an emoji's sequence,
// the signs drawn over the digits after them (U+0600), the variation
// selectors, which choose the look of the character before them, nor the
// fillers a field shows as a blank, as it shows a space.
bool isInvisibleFormat(char32_t code);
// Whether the text holds a character a field shows as a blank or not at all:
// a control character or an invisible format character. The tags after a
// black flag name the flag drawn.
bool hasInvisibleCharacter(const QString& text);

enum class Backslashes { Escaped, Kept };

// A text from the meter as the daily log, the error history and the serial
// monitor show it, so that it can never make a line of its own: line feed,
// carriage return and tab as "\n", "\r", "\t", any other control character
// up to U+00FF as "\x1B" (two upper-case digits), the separators as "\u2028"
// and "\u2029". A backslash of the text becomes "\\", so that the text cannot
// pass off an escape of its own as one of these; Kept leaves backslashes to a
// text whose own escapes already double them (a JSON text). Letters of any
// script stay as they are; a text with nothing to escape is returned as it is.
QString escapedText(const QString& text, Backslashes backslashes = Backslashes::Escaped);

} // namespace Utils
