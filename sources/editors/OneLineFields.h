#pragma once

class QLineEdit;
class QValidator;

// No line edit of the program takes a control character (a line break, a
// tab, an escape: Utils::isControlCharacter) or an invisible format character
// (a zero-width space, a direction mark: Utils::isInvisibleFormat). Keys
// cannot type one, but the clipboard, a drop and an input method's commit
// can (a text copied from a web page often holds one), and a line edit shows
// it as a blank or not at all: the text would go to the meter, or into a
// file, other than it looks. The rule stands over whatever validator the
// field has, set before or after; a visible form a field has for such a
// character (hex digits, an escape) stays the way to enter one. A pasted
// text that ends in one line break (a copied spreadsheet cell) goes in
// without it, and a masked field marks an entry it did not take.
namespace OneLineFields {

// Once per application; every window with fields calls it.
void install();
// The validator the field was given, without the rule over it.
const QValidator* ownValidator(const QLineEdit* edit);

} // namespace OneLineFields
