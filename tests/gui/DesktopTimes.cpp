/*
 * Supplies GUI tests with rows of data for different desktops and with helpers that read what a
 * widget paints or type into its cells. An add...Rows function declares the columns and rows while
 * Qt Test collects the data. In the test itself, constructing the matching row object fetches the
 * current row and switches the default locale, and for skipped hours the zone too, through members
 * that live as long as the object does. QFETCH finds columns by name, so a column renamed in one
 * half must be renamed in the other.
 */
#include "DesktopTimes.h"

#include "CosemDateTime.h"
#include "ScreenRecorder.h"

#include <QAbstractItemView>
#include <QPainter>
#include <QTimeEdit>
#include <QWidget>
#include <QtTest>

#include <algorithm>

// The recorder stands in for a pixmap as the paint device, so the texts come from the paint calls
// themselves and not from the widget's properties. render() draws child widgets too by default, so
// their texts are in the list as well.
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
    // Each text must equal one whole painted label. Order and repeats don't count, and an empty
    // list of texts gives true.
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

// A function of its own because QFETCH declares a local variable, which a member initializer
// cannot do.
static QLocale desktopOfRow()
{
    QFETCH(QString, desktop);
    return QLocale(desktop);
}

DesktopTimeRow::DesktopTimeRow()
    : m_desktop(desktopOfRow())
{
    // The fetched locals hide the members of the same names, hence the assignments through this.
    QFETCH(QStringList, shown);
    QFETCH(QString, typed);
    this->shown = shown;
    this->typed = typed;
}

QString typeOverTimeCell(QAbstractItemView* view, const QModelIndex& cell, const QString& typed)
{
    // Typed keys need an active window. If it does not become active in time, the caller gets the
    // null string, as it does where no time editor opened.
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return QString();
    // Scrolled first, so that the centre of the cell lies inside the viewport that gets the
    // clicks.
    view->scrollTo(cell);
    const QPoint centre = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    auto* edit = qobject_cast<QTimeEdit*>(view->indexWidget(cell));
    if (!edit)
        return QString();
    const QString opened = edit->text();
    edit->selectAll();
    // Nothing here finishes the edit: the editor is left open with the typed text for the caller
    // to commit or leave.
    QTest::keyClicks(edit, typed);
    return opened;
}

void addDesktopYearRows()
{
    QTest::addColumn<QString>("desktop");
    QTest::addColumn<QByteArray>("held");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QByteArray>("stored");
    // Sunday 28 March 1999 and Saturday 28 March 2026, 02:00:30; the year is
    // the third section on both desktops.
    const QByteArray in1999("07CF031C0702001E008000FF");
    // The two values differ in the year, 07CF against 07EA, and in the day of the week, 07 against
    // 06, so a changed year has to bring its new weekday with it.
    const QByteArray in2026("07EA031C0602001E008000FF");
    // The two tabs pass the first two sections, so the digits land in the third, the year.
    QTest::newRow("German desktop, 2026 over 1999")
        << "de_DE" << in1999 << "28.03.1999 02:00:30" << "\t\t2026" << "28.03.2026 02:00:30" << in2026;
    QTest::newRow("German desktop, 1999 over 2026")
        << "de_DE" << in2026 << "28.03.2026 02:00:30" << "\t\t1999" << "28.03.1999 02:00:30" << in1999;
    // Two digits are the year 26, which the field does not take: it shows
    // the year held again, and that goes, never a year of another century.
    QTest::newRow("German desktop, 26 over 1999")
        << "de_DE" << in1999 << "28.03.1999 02:00:30" << "\t\t26" << "28.03.1999 02:00:30" << in1999;
    QTest::newRow("US desktop, 2026 over 1999")
        << "en_US" << in1999 << "3/28/1999 2:00:30 AM" << "\t\t2026" << "3/28/2026 2:00:30 AM" << in2026;
    QTest::newRow("US desktop, 1999 over 2026")
        << "en_US" << in2026 << "3/28/2026 2:00:30 AM" << "\t\t1999" << "3/28/1999 2:00:30 AM" << in1999;
    QTest::newRow("US desktop, 26 over 1999")
        << "en_US" << in1999 << "3/28/1999 2:00:30 AM" << "\t\t26" << "3/28/1999 2:00:30 AM" << in1999;
}

DesktopYearRow::DesktopYearRow()
    : m_desktop(desktopOfRow())
{
    QFETCH(QByteArray, held);
    QFETCH(QString, shown);
    QFETCH(QString, keys);
    QFETCH(QString, after);
    QFETCH(QByteArray, stored);
    this->held = QByteArray::fromHex(held);
    this->shown = shown;
    this->keys = keys;
    this->after = after;
    this->stored = stored;
}

void addSkippedHourRows()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::newRow("Central Europe") << QByteArray("Europe/Berlin");
    QTest::newRow("US east") << QByteArray("America/New_York");
    QTest::newRow("Newfoundland, half an hour off") << QByteArray("America/St_Johns");
    QTest::newRow("Lord Howe, half an hour skipped") << QByteArray("Australia/Lord_Howe");
    QTest::newRow("Chatham, 45 minutes off") << QByteArray("Pacific/Chatham");
}

static QByteArray zoneOfRow()
{
    QFETCH(QByteArray, zone);
    return zone;
}

SkippedHourRow::SkippedHourRow()
    : m_zone(zoneOfRow())
    , m_desktop(QLocale(QLocale::German, QLocale::Germany))
{
    const QByteArray zone = zoneOfRow();
    const int year = QDate::currentDate().year();
    // The skipped times are asked for only where the zone is known. Either failure leaves its
    // reason in unusable, so a test looks there before it uses begins and seconds.
    if (!TestSupport::DesktopZone::isKnown(zone))
        unusable = QStringLiteral("this machine does not know the zone %1").arg(QString::fromLatin1(zone));
    else if (!TestSupport::skippedTimes(zone, year, &begins, &seconds))
        unusable = QStringLiteral("%1 skips no time in %2").arg(QString::fromLatin1(zone)).arg(year);
}

QByteArray meterDateTime(const QDateTime& moment, qint16 deviation, quint8 status)
{
    DLMS::DateTime value(moment);
    // A moment may carry milliseconds; clearing the hundredths keeps them out of the bytes a test
    // compares.
    value.time.hundredths = 0;
    value.deviation = deviation;
    value.clockStatus = status;
    QByteArray bytes;
    return DLMS::writeDateTime(bytes, value);
}
