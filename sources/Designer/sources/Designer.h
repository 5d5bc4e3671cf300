#pragma once

#include <QPalette>
#include <QPixmap>
#include <QString>

class QColor;
class QDomElement;
class QSize;

// Colour skins, the common style sheet and icons that follow the skin.
namespace Designer {

// Makes the palette file at the path the application palette. On any failure
// the palette stays exactly as it was.
bool loadTheme(QString path);
// Puts the roles of one group element into the palette; false when a colour
// cannot be read.
bool loadColorPalette(const QDomElement& group, QPalette::ColorGroup colorGroup, QPalette& palette);
bool parseColor(const QDomElement& element, QColor& color);

// Applies ":skins/style"; true when the sheet is not empty.
bool loadStyleSheet();

// The image at the path; an image whose complete suffix is "svg" becomes a
// silhouette in the palette's highlighted-text colour of this moment.
QPixmap themedPixmap(const QString& path);
// Every image repainted as above, then scaled to the size keeping its aspect
// ratio, without smoothing.
QPixmap themedPixmap(const QString& path, const QSize& size);

} // namespace Designer
