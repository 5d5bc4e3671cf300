#pragma once

#include <QLocale>
#include <QStringList>

class QAbstractItemView;
class QModelIndex;
class QTimeEdit;
class QWidget;

// The texts a widget puts on screen, in the order it paints them: what the
// engineer reads, as the widget's delegates and style write it.
QStringList paintedTexts(QWidget* widget);
// Whether the widget paints every one of `texts`.
bool paintsAll(QWidget* widget, const QStringList& texts);

// The desktop's locale (QLocale's default, which widgets made meanwhile take)
// for as long as this lives; the one before comes back after.
class DesktopLocale
{
public:
    explicit DesktopLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DesktopLocale() { QLocale::setDefault(m_previous); }
    DesktopLocale(const DesktopLocale&) = delete;
    DesktopLocale& operator=(const DesktopLocale&) = delete;

private:
    QLocale m_previous;
};

// The rows of a test of switching times shown on a desktop: "desktop", its
// locale's name; "shown", how 06:00:30 and 06:00:45 read there; "typed",
// 06:00:15 as typed there.
void addDesktopTimeRows();

// The time cell opened with the mouse (a click, then a double click): its
// editor, or null where none opens.
QTimeEdit* openTimeCell(QAbstractItemView* view, const QModelIndex& cell);
