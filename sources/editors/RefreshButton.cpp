/*
 * Turns a push button into an icon-only one with its own style's reload icon.
 */
#include "RefreshButton.h"

#include <QPushButton>
#include <QStyle>

void showAsRefreshButton(QPushButton* button, const QString& toolTip)
{
    button->setText(QString());
    button->setIcon(button->style()->standardIcon(QStyle::SP_BrowserReload));
    button->setToolTip(toolTip);
}
