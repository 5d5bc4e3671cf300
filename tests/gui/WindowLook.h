#pragma once

#include <QStringList>
#include <QTranslator>

class QTableView;
class QWidget;

// What a person would see as broken in a window: texts cut by the room their
// widget has, characters the widget's font cannot draw.
namespace WindowLook {

// Every visible text of the window's widgets (labels, buttons, group titles,
// tabs, combo boxes, lists, table headers, the values in fields and the
// cells of item views in view) that needs more room than it has,
// as "object name "text" (needed > room)".
QStringList cutTexts(QWidget* top);

// The width `view` needs to show every column, its cells whole and each
// column title wrapped at its longest word.
int leastTableWidth(QTableView* view);

// Every character of a visible button's or label's text that the font it is
// drawn with does not have.
QStringList missingGlyphs(QWidget* top);

// The whole of `widget` lies inside the viewport of the scroll area around
// it, as it is scrolled now.
bool inView(QWidget* widget);
// The same across only: reached without sideways scrolling.
bool inViewAcross(QWidget* widget);

// Every visible text of the window (labels, buttons, group titles, tabs,
// combo boxes, table headers) that the program's catalogue translates but
// that shows untranslated, as "object name "text"". Empty while no
// translation is installed.
QStringList untranslatedTexts(QWidget* top);

// Runs the application's events, round after round and without a clock,
// until several rounds in a row leave the layout of every top-level window
// as it was: layouts, polish, resizes and 0 ms timers post one another, and
// a busy machine runs fewer rounds in a given time, never other ones. False
// when the layout never comes to rest.
bool settle();

// The "language" column: English, and Russian by its translation file.
void addLanguageRows();

// The window as a first start shows it: the language of the row installed,
// with Qt's own catalogue beside it (removed again on destruction), the light
// skin, not full screen.
class FirstStart
{
public:
    explicit FirstStart(const QString& language);
    ~FirstStart();
    FirstStart(const FirstStart&) = delete;
    FirstStart& operator=(const FirstStart&) = delete;
    bool isValid() const { return m_valid; }

private:
    QTranslator m_translator;
    QTranslator m_qtTranslator;
    bool m_installed = false;
    bool m_qtInstalled = false;
    bool m_valid = true;
};

} // namespace WindowLook
