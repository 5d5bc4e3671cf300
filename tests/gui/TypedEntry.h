#pragma once

#include <QPair>
#include <QString>
#include <QVector>

class QAbstractButton;
class QAbstractSpinBox;
class QLineEdit;
class QWidget;

// An entry made as the engineer makes it, not set from code: the box takes
// the focus in its window made active, the text is typed key by key over
// what it showed, and a button is pressed with the mouse, which takes the
// focus from the box (QAbstractButton::click() moves none, so a box never
// learns that its editing finished).
namespace TypedEntry {

// Shows the box's window if needed and focuses the box, as a click does
// or, with Qt::TabFocusReason, as Tab does (a date's first section taken);
// false when it did not get the focus.
bool focus(QAbstractSpinBox* box, Qt::FocusReason reason = Qt::MouseFocusReason);
// Focuses the box, selects all it shows and types the text over it (an
// empty text clears it); false when the box did not get the focus.
bool typeInto(QAbstractSpinBox* box, const QString& text);
// Enters the box with Tab and types the keys from its first section on, a
// Tab as the key that moves to the next section; false when the box did not
// get the focus or lost it.
bool typeSections(QAbstractSpinBox* box, const QString& keys);
// Types the text key by key into the widget, any character, as a keyboard
// of the text's language sends it (QTest::keyClicks sends Latin-1 only).
void typeKeys(QWidget* widget, const QString& text);
// A left click on the button; false unless `from` had the focus before and
// lost it to the click.
bool clickTakingFocus(QAbstractButton* button, QWidget* from);
// A left click on the button; false unless the button had taken the focus
// when it was pressed (what the field left did with its entry came first).
bool clickTakingFocus(QAbstractButton* button);

// The ways a text gets into a line edit that no key types: pasted with
// Ctrl+V from the clipboard, dragged from another program and dropped after
// the field's last character, or committed by an input method (a compose
// key, an on-screen keyboard) at the cursor.
enum class Way { Paste, Drop, InputMethod };
void enter(QLineEdit* edit, const QString& text, Way way);
// Short texts that hold a character no key types, by name, which no way
// enters: two line breaks at the end, one in the middle, a carriage return,
// a tab, NUL and ESC.
QVector<QPair<const char*, QString>> controlTexts();
// Short texts that hold a character a field draws as nothing, as a text
// copied from a web page brings one: a zero-width space, a byte order mark,
// a soft hyphen and a right-to-left override.
QVector<QPair<const char*, QString>> formatTexts();
// The ways, by name, for the rows of a table.
QVector<QPair<const char*, Way>> ways();

} // namespace TypedEntry
