#pragma once

#include <QString>

class QWidget;

// A question the engineer answers Yes or No, No by default. False also when
// the parent went while the box was open: the caller must not go on then.
bool askYesNo(QWidget* parent, const QString& text);
