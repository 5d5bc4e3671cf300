/*
 * Shows a modal warning with an OK button, returning once closed.
 */
#include "ModelWarning.h"

#include "ApplicationInfo.h"

#include <QMessageBox>

void showModelWarning(const QString& text)
{
    QMessageBox::warning(nullptr, Utils::applicationTitle(), text, QMessageBox::Ok);
}
