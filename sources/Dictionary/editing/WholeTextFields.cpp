/*
 * Lifts the length limit of the line edits a dialog already has, then installs OneLineFields.
 */
#include "WholeTextFields.h"

#include "OneLineFields.h"

#include <QLineEdit>
#include <QWidget>

#include <limits>

namespace Dictionary {

void keepTextsWhole(QWidget* dialog)
{
    for (QLineEdit* edit : dialog->findChildren<QLineEdit*>())
        edit->setMaxLength(std::numeric_limits<int>::max());
    OneLineFields::install();
}

} // namespace Dictionary
