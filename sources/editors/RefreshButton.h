#pragma once

class QPushButton;
class QString;

// The forms' small "read again" buttons carry an arrow glyph that no font
// the program can count on has: they show the style's reload icon instead,
// with the tip saying what they read.
void showAsRefreshButton(QPushButton* button, const QString& toolTip);
