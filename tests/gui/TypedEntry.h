#pragma once

#include <QString>

class QAbstractButton;
class QAbstractSpinBox;
class QWidget;

// An entry made as the engineer makes it, not set from code: the box takes
// the focus in its window made active, the text is typed key by key over
// what it showed, and a button is pressed with the mouse, which takes the
// focus from the box (QAbstractButton::click() moves none, so a box never
// learns that its editing finished).
namespace TypedEntry {

// Shows the box's window if needed and focuses the box; false when it did
// not get the focus.
bool focus(QAbstractSpinBox* box);
// Focuses the box, selects all it shows and types the text over it (an
// empty text clears it); false when the box did not get the focus.
bool typeInto(QAbstractSpinBox* box, const QString& text);
// Types the text key by key into the widget, any character, as a keyboard
// of the text's language sends it (QTest::keyClicks sends Latin-1 only).
void typeKeys(QWidget* widget, const QString& text);
// A left click on the button; false unless `from` had the focus before and
// lost it to the click.
bool clickTakingFocus(QAbstractButton* button, QWidget* from);
// A left click on the button; false unless the button had taken the focus
// when it was pressed (what the field left did with its entry came first).
bool clickTakingFocus(QAbstractButton* button);

} // namespace TypedEntry
