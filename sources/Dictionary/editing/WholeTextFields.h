#pragma once

class QWidget;

namespace Dictionary {

// A line edit cuts its text at 32,767 characters by default, and the editors
// write their fields back into what they edit: every line edit of the dialog
// keeps a text of any length whole, and takes no control or invisible
// format character (OneLineFields).
void keepTextsWhole(QWidget* dialog);

} // namespace Dictionary
