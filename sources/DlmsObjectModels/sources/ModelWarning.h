#pragma once

#include <QString>

// A refusal of the calendar tables: a box without parent, titled as the
// program, so the engineer sees it whichever page holds the table.
void showModelWarning(const QString& text);
