#include "DesktopTimes.h"

#include "ScreenRecorder.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTimeEdit>
#include <QWidget>
#include <QtTest>

#include <algorithm>

QStringList paintedTexts(QWidget* widget)
{
    ScreenRecorder screen(widget->size());
    QPainter painter(&screen);
    widget->render(&painter, QPoint(), QRegion(widget->rect()));
    painter.end();
    QStringList texts;
    for (const auto& label : qAsConst(screen.labels))
        texts << label.first;
    return texts;
}

bool paintsAll(QWidget* widget, const QStringList& texts)
{
    const QStringList painted = paintedTexts(widget);
    return std::all_of(texts.cbegin(), texts.cend(), [&painted](const QString& text) { return painted.contains(text); });
}

void addDesktopTimeRows()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("typed");
    // Their short time formats leave the seconds out: "HH:mm", "h:mm AP".
    QTest::newRow("Russian desktop") << "ru_RU" << QStringList{"06:00:30", "06:00:45"} << "06:00:15";
    QTest::newRow("German desktop") << "de_DE" << QStringList{"06:00:30", "06:00:45"} << "06:00:15";
    QTest::newRow("English desktop") << "en_US" << QStringList{"6:00:30 AM", "6:00:45 AM"} << "6:00:15 AM";
}

static QLocale desktopOfRow()
{
    QFETCH(QString, desktop);
    return QLocale(desktop);
}

DesktopTimeRow::DesktopTimeRow()
    : m_desktop(desktopOfRow())
{
    QFETCH(QStringList, shown);
    QFETCH(QString, typed);
    this->shown = shown;
    this->typed = typed;
}

QString typeOverTimeCell(QAbstractItemView* view, const QModelIndex& cell, const QString& typed)
{
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return QString();
    view->scrollTo(cell);
    const QPoint centre = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    auto* edit = qobject_cast<QTimeEdit*>(view->indexWidget(cell));
    if (!edit)
        return QString();
    const QString opened = edit->text();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    return opened;
}
