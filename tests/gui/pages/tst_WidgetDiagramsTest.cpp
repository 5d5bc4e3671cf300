/*
 * Drives the diagrams page against a simulated meter and checks the table's cells, the angle
 * boxes, the drawn arrows and the requests sent. A test fills the meter with readings, connects,
 * sets what the collection says of the profile's columns and then builds the page, which takes its
 * tabs from that description. Read asks for the columns, captures and fetches the buffer; readOnce
 * waits for that exchange by its number of requests. The drawing is checked by pixel, by each
 * arrow's angle against its box, and by its size on screen.
 */
#include "ApparentPowerDiagram.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "ScreenRecorder.h"
#include "SimObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "VectorDiagram.h"
#include "WidgetDiagrams.h"
#include "editors/EditorMeter.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVariant>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The tests see three requests to this profile: GET 3 for its capture objects, ACTION 2 to capture
// a row now and GET 2 for the buffer. A test that refuses one of them names it by the same number.
const DLMS::Obis diagramsProfile(QStringLiteral("1.0.94.7.0.255"));

// A register's OBIS code as Latin-1 text and the whole number it holds. The position in the lists
// below matters, since the tests address table rows by it.
struct Instantaneous {
    const char* name;
    qint32 value;
};

// Balanced phases: 230 V, 5 A lagging 30° (P 996 W, Q 575 var, S 1150 VA).
const QVector<Instantaneous> threePhaseReadings{
    {"1.0.31.7.0.255", 5},    {"1.0.51.7.0.255", 5},    {"1.0.71.7.0.255", 5},    {"1.0.32.7.0.255", 230},
    {"1.0.52.7.0.255", 230},  {"1.0.72.7.0.255", 230},  {"1.0.21.7.0.255", 996},  {"1.0.41.7.0.255", 996},
    {"1.0.61.7.0.255", 996},  {"1.0.23.7.0.255", 575},  {"1.0.43.7.0.255", 575},  {"1.0.63.7.0.255", 575},
    {"1.0.29.7.0.255", 1150}, {"1.0.49.7.0.255", 1150}, {"1.0.69.7.0.255", 1150}, {"1.0.33.7.0.255", 87},
    {"1.0.53.7.0.255", 87},   {"1.0.73.7.0.255", 87},   {"1.0.14.7.0.255", 50},   {"1.0.81.7.10.255", 120},
    {"1.0.81.7.21.255", 120},
};
// All seven get a table row, the last holding 50. The three-phase list has 21 entries but 19 rows:
// row 18 also holds 50, and the two angles after it feed the vector diagram instead.
const QVector<Instantaneous> onePhaseReadings{
    {"1.0.11.7.0.255", 5}, {"1.0.12.7.0.255", 230}, {"1.0.1.7.0.255", 996},  {"1.0.3.7.0.255", 575},
    {"1.0.9.7.0.255", 1150}, {"1.0.13.7.0.255", 87}, {"1.0.14.7.0.255", 50},
};

// Class 3 is the DLMS Register and attribute 2 its value. The order of the values becomes the
// column order, which some tests reverse or thin out to make the collection disagree with the
// meter.
QVector<DLMS::CaptureObject> diagramColumns(const QVector<Instantaneous>& values)
{
    QVector<DLMS::CaptureObject> columns;
    for (const Instantaneous& v : values)
        columns << DLMS::CaptureObject{3, DLMS::Obis(QString::fromLatin1(v.name)), 2};
    return columns;
}

// The profile over the registers; the collection describes its capture
// objects in the given order, the meter in its own.
QSharedPointer<SimObjects::LiveProfile> addInstantaneous(EditorMeter& m, const QVector<Instantaneous>& values)
{
    for (const Instantaneous& v : values)
        SimObjects::addRegister(m.server(), DLMS::Obis(QString::fromLatin1(v.name)), DLMS::Variant(v.value), 0, 27);
    // The meter's own columns follow the values given here, whatever the collection is told later.
    // The handle returned lets a test count the captures.
    return SimObjects::addLiveProfile(m.server(), diagramsProfile, diagramColumns(values), {});
}

// The registers named given other values: a whole number, or a double as a
// float (not a number too).
void changeReadings(EditorMeter& m, const QVariantMap& changed)
{
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        // The type in the map picks the type on the meter: 240 goes as a 32-bit integer, a NaN as
        // a float, since an integer cannot hold one.
        const DLMS::Variant value = it.value().type() == QVariant::Double ? DLMS::Variant(float(it.value().toDouble()))
                                                                            : DLMS::Variant(qint32(it.value().toInt()));
        m.server().setValue(DLMS::Obis(it.key()), 2, value);
    }
}

// Each angle box of the diagram with its arrow (the line of its row's colour):
// the box's angle, or not a number where it shows not read, and the arrow's
// angle as the box gives it (not a number where none is drawn). `clockwise`
// for the vector diagram's angles from the top.
QList<QPair<double, double>> anglesShown(Diagram::PhasorDiagram* diagram, const QList<QColor>& colors, bool clockwise)
{
    // Stands both for a box that shows not read and for a missing arrow. It equals nothing, itself
    // included, so a caller has to test for it with isnan.
    const double none = std::numeric_limits<double>::quiet_NaN();
    const QList<QDoubleSpinBox*> boxes = diagram->findChildren<QDoubleSpinBox*>();
    QList<QPair<double, double>> shown;
    // Boxes and colours are paired by position. The loop ends with the shorter list, so a diagram
    // with too few boxes gives a shorter result, which the caller's size check catches.
    for (int i = 0; i < boxes.size() && i < colors.size(); ++i) {
        double arrow = none;
        for (QGraphicsItem* item : diagram->scene()->items()) {
            const auto* line = dynamic_cast<const Diagram::Line*>(item);
            // The shaft's angle runs anticlockwise from 3 o'clock, so 90 minus it runs clockwise
            // from the top. Adding 720 keeps the sum positive for fmod: an arrow towards 4
            // o'clock, at 330, gives 90 - 330 + 720 = 480, which is 120.
            if (line && line->color() == colors.at(i) && line->isDrawn())
                arrow = std::fmod((clockwise ? 90 - line->shaft().angle() : line->shaft().angle()) + 720, 360);
        }
        // A spin box holds some number even while it shows not read, so its value counts only when
        // it does not.
        shown << qMakePair(EditedFields::showsNotRead(boxes.at(i)) ? none : boxes.at(i)->value(), arrow);
    }
    return shown;
}

// Replaces the collection's list of the profile's columns, which may end up reversed, incomplete
// or empty. Call it before building a page: the number of tabs already depends on this list when
// the page is made.
bool connectDiagrams(EditorMeter& m, const QVector<DLMS::CaptureObject>& described)
{
    if (!m.connect())
        return false;
    m.collection().objects()[diagramsProfile].captureObjects = described;
    return true;
}

// The scene drawn 1:1 into an image, the scene's origin at its centre.
QImage drawnScene(QGraphicsScene* scene)
{
    // Image and scene rectangle are both 900 x 500, so the scene's origin lands on pixel (450,
    // 250). pixelAt relies on that point, so change them together. Where no arrow is drawn, the
    // white fill shows.
    QImage image(900, 500, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(0, 0, 900, 500), QRectF(-450, -250, 900, 500));
    return image;
}

// The colour at a distance (fraction of the radius 210) from the centre in
// a direction given clockwise from the top.
QColor pixelAt(const QImage& image, double clockwise, double fraction)
{
    const double rad = clockwise * M_PI / 180;
    // Image y grows downwards, hence the minus before the cosine. Ua at 0° and 0.5 has d = 105 and
    // pixel (450, 145); Ic at 270° and 0.3 has d = 63 and pixel (387, 250).
    const double d = 210 * fraction;
    return image.pixelColor(int(std::lround(450 + d * std::sin(rad))), int(std::lround(250 - d * std::cos(rad))));
}

} // namespace

// The diagrams page and its two diagrams against the simulated meter.
class WidgetDiagramsTest : public QObject
{
    Q_OBJECT

    QPushButton* readButton(WidgetDiagrams& page) { return page.findChild<QPushButton*>(QStringLiteral("pushButtonRead")); }
    QTableWidget* table(WidgetDiagrams& page) { return page.findChild<QTableWidget*>(QStringLiteral("tableWidget")); }
    QCheckBox* continuously(WidgetDiagrams& page) { return page.findChild<QCheckBox*>(QStringLiteral("checkBox")); }
    // Despite its name, `gets` counts the capture ACTION too: 3 for a first read, 2 once the
    // capture objects are known, 1 when the exchange stops at its first request. The count must
    // match exactly, so an extra request before the page goes idle keeps the wait from ending.
    bool readOnce(EditorMeter& m, WidgetDiagrams& page, int gets)
    {
        m.server().clearLog();
        readButton(page)->click();
        return editorWait([&] {
            return m.log(diagramsProfile, true).size() == gets && !page.isBusy() && readButton(page)->isEnabled();
        });
    }
    // QTableWidget::item gives null for a cell without an item, so ask only for rows the test
    // knows to be there.
    QString cell(WidgetDiagrams& page, int row, int column) { return table(page)->item(row, column)->text(); }

private slots:
    void readCapturesThenReadsTheBuffer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("rows");
        QTest::newRow("three phases") << "Z43M.10-GK" << 19;
        QTest::newRow("one phase") << "Z23M.10-G" << 7;
    }
    void readCapturesThenReadsTheBuffer()
    {
        QFETCH(QString, model);
        QFETCH(int, rows);
        EditorMeter m;
        SimObjects::setModel(m.server(), model);
        // The expected row count also selects the readings: 7 takes the one-phase list, 19 the
        // three-phase one.
        const QVector<Instantaneous>& values = rows == 7 ? onePhaseReadings : threePhaseReadings;
        addInstantaneous(m, values);
        QVERIFY(connectDiagrams(m, diagramColumns(values)));
        WidgetDiagrams page(m.core());
        QVERIFY(!page.isTabHidden());
        // Both tabs are there before the first Read, because the collection already describes the
        // columns they need.
        QCOMPARE(page.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 2);

        QVERIFY(readOnce(m, page, 3));
        QCOMPARE(m.log(diagramsProfile, true), (QStringList{"GET 3", "ACTION 2 00", "GET 2"}));
        QCOMPARE(table(page)->rowCount(), rows);
        QCOMPARE(cell(page, 0, 1), QStringLiteral("5"));
        QCOMPARE(cell(page, rows - 1, 1), QStringLiteral("50"));
        // The first read fetched the capture objects, so the second goes straight to the capture
        // and the buffer.
        QVERIFY(readOnce(m, page, 2));
        QCOMPARE(m.log(diagramsProfile, true), (QStringList{"ACTION 2 00", "GET 2"}));
    }

    // The meter lists its capture objects in another order than the
    // collection: each value still shows under its own name.
    void valuesFollowTheMetersColumns()
    {
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVector<DLMS::CaptureObject> described = diagramColumns(threePhaseReadings);
        std::reverse(described.begin(), described.end());
        QVERIFY(connectDiagrams(m, described));
        m.setObjectName(DLMS::Obis(QStringLiteral("1.0.32.7.0.255")), QStringLiteral("Voltage L1"));
        WidgetDiagrams page(m.core());
        QVERIFY(readOnce(m, page, 3));
        // 1.0.32.7.0.255 stays in row 3 although the collection now lists it at 17. Taking the
        // value by that position would show 87, the meter's column 17, instead of 230.
        QCOMPARE(cell(page, 3, 0), QStringLiteral("Voltage L1"));
        QCOMPARE(cell(page, 3, 1), QStringLiteral("230"));
        QCOMPARE(cell(page, 18, 1), QStringLiteral("50"));
        // Box 1 is Ub. Its angle, 1.0.81.7.10.255, is at index 1 of the reversed list, where the
        // meter has a reading of 5, so 120 shows that the value was matched by name.
        auto* ub = page.vectorDiagram()->findChildren<QDoubleSpinBox*>().at(1);
        QCOMPARE(ub->value(), 120.0);
    }

    void aMissingValueKeepsTheRowsBeforeIt()
    {
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVector<DLMS::CaptureObject> described = diagramColumns(threePhaseReadings);
        described.removeAt(16); // 1.0.53.7.0.255
        QVERIFY(connectDiagrams(m, described));
        WidgetDiagrams page(m.core());
        // With a column missing from the description no diagram is offered. After Read, rows 0 to
        // 15 fill up to the gap; the readings behind it get no row even though they are described.
        QCOMPARE(page.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 0);
        QVERIFY(readOnce(m, page, 3));
        QCOMPARE(table(page)->rowCount(), 16);
    }

    // A refused buffer read or capture: no earlier value stays shown, in the
    // table or in the diagrams.
    void refusedReadOrCaptureShowsNotRead_data()
    {
        QTest::addColumn<bool>("capture");
        QTest::newRow("buffer read") << false;
        QTest::newRow("capture") << true;
    }
    void refusedReadOrCaptureShowsNotRead()
    {
        QFETCH(bool, capture);
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVERIFY(connectDiagrams(m, diagramColumns(threePhaseReadings)));
        WidgetDiagrams page(m.core());
        QVERIFY(EditedFields::showsNotRead(table(page)));
        QVERIFY(readOnce(m, page, 3));
        QVERIFY(!EditedFields::showsNotRead(table(page)));
        auto* ub = page.vectorDiagram()->findChildren<QDoubleSpinBox*>().at(1);
        QCOMPARE(ub->value(), 120.0);
        // Method 2 is the capture and attribute 2 the buffer; either one now fails with result 3.
        // The earlier read left 19 rows and an angle of 120 that must disappear.
        if (capture)
            m.server().setMethod(diagramsProfile, 2, 3);
        else
            m.server().refuseRead(diagramsProfile, 2, 3);
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // The columns are known from the first read, so a refused capture ends the exchange after
        // one request and a refused buffer read after two.
        QVERIFY(readOnce(m, page, capture ? 1 : 2));
        QVERIFY(editorWait([&] { return m.boxes.seen().size() == 1; }));
        QVERIFY(EditedFields::showsNotRead(table(page)));
        QCOMPARE(table(page)->rowCount(), 0);
        QVERIFY(ub->value() != 120.0);
    }

    // The collection lists the profile without its columns: Read builds the
    // rows from the capture objects the meter sends, or says why there are none.
    void rowsFromTheCaptureObjectsRead()
    {
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVERIFY(connectDiagrams(m, {}));
        WidgetDiagrams page(m.core());
        QCOMPARE(page.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 0);
        QVERIFY(readOnce(m, page, 3));
        QCOMPARE(table(page)->rowCount(), 19);
        QCOMPARE(cell(page, 18, 1), QStringLiteral("50"));
        QCOMPARE(page.findChild<QTabWidget*>(QStringLiteral("tabWidget"))->count(), 2);

        // This profile has a single column, one the page has no use for. Read stops after the
        // capture objects, hence one request, and gives its reason in a status line.
        EditorMeter other;
        SimObjects::addLiveProfile(other.server(), diagramsProfile,
                                   {DLMS::CaptureObject{3, DLMS::Obis(QStringLiteral("1.0.99.7.0.255")), 2}}, {});
        QVERIFY(connectDiagrams(other, {}));
        WidgetDiagrams empty(other.core());
        QStringList lines;
        connect(&empty, &AwesomeTab::statusMessage, this, [&lines](const QString& text) { lines << text; });
        QVERIFY(readOnce(other, empty, 1));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().contains(QStringLiteral("captures none of the values")), qPrintable(lines.first()));
        QVERIFY(EditedFields::showsNotRead(table(empty)));
    }

    void continuousModeStopsWhenUncheckedOrRefused()
    {
        EditorMeter m;
        auto profile = addInstantaneous(m, threePhaseReadings);
        QVERIFY(connectDiagrams(m, diagramColumns(threePhaseReadings)));
        WidgetDiagrams page(m.core());
        continuously(page)->setChecked(true);
        readButton(page)->click();
        // A single Read captures once, so three captures show that the page repeats by itself.
        QVERIFY(editorWait([&] { return profile->captures >= 3; }));
        continuously(page)->setChecked(false);
        // An exchange may still be running when the box is unchecked, so the count is taken once
        // the page is idle. No further capture within 200 ms then shows that the repetition has
        // ended.
        QVERIFY(editorWait([&] { return !page.isBusy() && readButton(page)->isEnabled(); }));
        const int captures = profile->captures;
        QTest::qWait(200);
        QCOMPARE(profile->captures, captures);

        // A refused capture ends it and is reported.
        continuously(page)->setChecked(true);
        m.server().setMethod(diagramsProfile, 2, 3);
        m.boxes.expect(TestSupport::ModalAnswerer::clickOk());
        readButton(page)->click();
        QVERIFY(editorWait([&] { return m.boxes.seen().size() == 1; }));
        // The page has to uncheck the box itself, since nothing in the test does so after the
        // refusal.
        QVERIFY(!continuously(page)->isChecked());
        QVERIFY(m.boxes.seen().first().text.contains(QStringLiteral("2")));
    }

    void anEmptyBufferShowsDashes()
    {
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVERIFY(connectDiagrams(m, diagramColumns(threePhaseReadings)));
        // Result 0 reports success without adding a row, so all three requests still go out. The
        // rows then keep their place and show a dash, unlike after a refusal, which empties the
        // table.
        m.server().setMethod(diagramsProfile, 2, 0); // captures nothing
        WidgetDiagrams page(m.core());
        QVERIFY(readOnce(m, page, 3));
        QCOMPARE(table(page)->rowCount(), 19);
        QCOMPARE(cell(page, 0, 1), QStringLiteral("-"));
    }

    // Each phasor's colour lies on its direction.
    void diagramsDrawTrueAngles()
    {
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVERIFY(connectDiagrams(m, diagramColumns(threePhaseReadings)));
        WidgetDiagrams page(m.core());
        QVERIFY(readOnce(m, page, 3));

        // The two angle readings of 120 put Ub at 120 and Uc at 240. Each current lags its voltage
        // by 30, which gives 30, 150 and 270.
        const QImage vector = drawnScene(page.vectorDiagram()->scene());
        QCOMPARE(pixelAt(vector, 0, 0.5), QColor(255, 215, 0));     // Ua up
        QCOMPARE(pixelAt(vector, 120, 0.5), QColor(97, 221, 86));   // Ub towards 4 o'clock
        QCOMPARE(pixelAt(vector, 240, 0.5), QColor(243, 65, 106));  // Uc
        QCOMPARE(pixelAt(vector, 30, 0.3), QColor(255, 179, 0));    // Ia 30° after Ua
        QCOMPARE(pixelAt(vector, 150, 0.3), QColor(13, 159, 0));    // Ib
        QCOMPARE(pixelAt(vector, 270, 0.3), QColor(220, 20, 60));   // Ic

        // Quadrant I (P and Q positive): 60° clockwise from the Q axis.
        const QImage power = drawnScene(page.apparentPowerDiagram()->scene());
        // All four arrows share this direction, so the samples step outwards to find phases 1 to 3
        // and then the total. The last sample looks the opposite way, where nothing may be drawn.
        QCOMPARE(pixelAt(power, 60, 0.3), QColor(255, 215, 0));
        QCOMPARE(pixelAt(power, 60, 0.5), QColor(97, 221, 86));
        QCOMPARE(pixelAt(power, 60, 0.7), QColor(220, 20, 60));
        QCOMPARE(pixelAt(power, 60, 0.9), QColor(65, 105, 225));
        QCOMPARE(pixelAt(power, 240, 0.5), QColor(Qt::white));
    }

    // The angles the meter gave, each box showing its arrow's within one
    // turn; a power or an angle that is not a number shows not read, and no
    // arrow for it.
    void diagramsShowTheAnglesTheMeterGave_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QVariantMap>("changed");
        // In the order of the boxes: Ua, Ub, Uc, Ia, Ib, Ic (U, I of one
        // phase); the phases' apparent powers and the total (the total).
        QTest::addColumn<QList<double>>("vector");
        QTest::addColumn<QList<double>>("power");
        // One value under two names: `nan` goes into a register, while `no` marks a box that must
        // show not read and have no arrow.
        const double no = std::numeric_limits<double>::quiet_NaN();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const QString three = QStringLiteral("Z43M.10-GK");
        // Uc is the sum of both angle readings: 240 + 240 = 480, which is 120 within one turn. The
        // currents add 30 to their voltage: 240 + 30 = 270 and 120 + 30 = 150.
        QTest::newRow("sequence reversed, angles up to 360")
            << three << QVariantMap{{"1.0.81.7.10.255", 240}, {"1.0.81.7.21.255", 240}}
            << QList<double>{0, 240, 120, 30, 270, 150} << QList<double>{30, 30, 30, 30};
        // Phase 3 has atan2(575, -996) = 150, so Ic is 240 + 150 - 360 = 30. The total comes from
        // the sums: P is 996 + 996 - 996 = 996 and Q is 3 * 575 = 1725, which gives 60.
        QTest::newRow("phase 3 feeding back")
            << three << QVariantMap{{"1.0.61.7.0.255", -996}}
            << QList<double>{0, 120, 240, 30, 150, 30} << QList<double>{30, 30, 150, 60};
        // Phase 3 is at exactly 180, the top of the power boxes' range, and Ic at 240 + 180 - 360
        // = 60. The sums are P 842 and Q 1150, which gives 53.79.
        QTest::newRow("phase 3 feeding back, no reactive power")
            << three << QVariantMap{{"1.0.61.7.0.255", -1150}, {"1.0.63.7.0.255", 0}}
            << QList<double>{0, 120, 240, 30, 150, 60} << QList<double>{30, 30, 180, 53.79};
        // Without its active power a phase loses its current's angle and its power angle, and the
        // total goes too, as its sum lacks a part. The voltages and the other phases stay.
        QTest::newRow("phase 1 active power not a number")
            << three << QVariantMap{{"1.0.21.7.0.255", nan}}
            << QList<double>{0, 120, 240, no, 150, 270} << QList<double>{no, 30, 30, no};
        QTest::newRow("phase 2 active power not a number, angles up to 360")
            << three << QVariantMap{{"1.0.41.7.0.255", nan}, {"1.0.81.7.10.255", 240}, {"1.0.81.7.21.255", 240}}
            << QList<double>{0, 240, 120, 30, no, 150} << QList<double>{30, no, 30, no};
        // Phase 3 is counted on from phase 2, so this one reading takes voltage and current away
        // from both. The power angles do not depend on it.
        QTest::newRow("phase angle not a number")
            << three << QVariantMap{{"1.0.81.7.10.255", nan}}
            << QList<double>{0, no, no, 30, no, no} << QList<double>{30, 30, 30, 30};
        QTest::newRow("one phase, active power not a number")
            << QStringLiteral("Z23M.10-G") << QVariantMap{{"1.0.1.7.0.255", nan}}
            << QList<double>{0, no} << QList<double>{no};
    }
    void diagramsShowTheAnglesTheMeterGave()
    {
        QFETCH(QString, model);
        QFETCH(QVariantMap, changed);
        QFETCH(QList<double>, vector);
        QFETCH(QList<double>, power);
        EditorMeter m;
        SimObjects::setModel(m.server(), model);
        const QVector<Instantaneous>& values = power.size() == 1 ? onePhaseReadings : threePhaseReadings;
        addInstantaneous(m, values);
        changeReadings(m, changed);
        QVERIFY(connectDiagrams(m, diagramColumns(values)));
        WidgetDiagrams page(m.core());
        QVERIFY(readOnce(m, page, 3));

        const QList<QColor> vectorColors = power.size() == 1
            ? QList<QColor>{QColor(255, 215, 0), QColor(255, 179, 0)}
            : QList<QColor>{QColor(255, 215, 0), QColor(97, 221, 86), QColor(243, 65, 106),
                            QColor(255, 179, 0), QColor(13, 159, 0),  QColor(220, 20, 60)};
        const QList<QColor> powerColors = power.size() == 1
            ? QList<QColor>{QColor(65, 105, 225)}
            : QList<QColor>{QColor(255, 215, 0), QColor(97, 221, 86), QColor(220, 20, 60), QColor(65, 105, 225)};
        for (const bool isVector : {true, false}) {
            Diagram::PhasorDiagram* diagram = isVector ? static_cast<Diagram::PhasorDiagram*>(page.vectorDiagram())
                                                       : page.apparentPowerDiagram();
            const QList<double>& due = isVector ? vector : power;
            const QList<QPair<double, double>> shown = anglesShown(diagram, isVector ? vectorColors : powerColors, isVector);
            QCOMPARE(shown.size(), due.size());
            for (int i = 0; i < due.size(); ++i) {
                const QString where = QStringLiteral("%1 diagram, box %2: shows %3, arrow at %4, due %5")
                                          .arg(isVector ? "vector" : "apparent power")
                                          .arg(i)
                                          .arg(shown.at(i).first)
                                          .arg(shown.at(i).second)
                                          .arg(due.at(i));
                // Both must be missing: an arrow left beside a box that shows not read fails, and
                // so does a number in the box.
                if (std::isnan(due.at(i))) {
                    QVERIFY2(std::isnan(shown.at(i).first) && std::isnan(shown.at(i).second), qPrintable(where));
                    continue;
                }
                // The box within one turn, as the arrow points, to the box's hundredths.
                const double box = shown.at(i).first;
                // The ranges differ: vector boxes run from 0 to below 360, power boxes from above
                // -180 up to and including 180.
                QVERIFY2(isVector ? box >= 0 && box < 360 : box > -180 && box <= 180, qPrintable(where));
                // Rounding to hundredths takes up to 0.005. The balanced readings give atan2(575,
                // 996) = 29.998, which the box shows as 30.00.
                QVERIFY2(std::fabs(box - due.at(i)) < 0.006, qPrintable(where));
                // The shorter way round the circle is what counts: an arrow at 359.998 and a box
                // at 0 differ by 0.002, and a box at -30 matches an arrow at 330.
                const double apart = std::fmod(std::fabs(shown.at(i).second - box), 360);
                QVERIFY2(std::min(apart, 360 - apart) < 0.006, qPrintable(where));
            }
        }
    }

    // In the room the page has at 1280 x 720, each diagram fills its view and
    // its labels read at least as large as the page's own texts.
    void diagramsUseThePagesRoom()
    {
        EditorMeter m;
        addInstantaneous(m, threePhaseReadings);
        QVERIFY(connectDiagrams(m, diagramColumns(threePhaseReadings)));
        WidgetDiagrams page(m.core());
        page.resize(570, 490);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(readOnce(m, page, 3));
        const int least = QFontInfo(page.font()).pixelSize();
        auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabWidget"));
        for (int tab = 0; tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            // Lets the newly chosen tab be laid out before its view's size is taken.
            QApplication::processEvents();
            auto* view = tabs->currentWidget()->findChild<QGraphicsView*>();
            ScreenRecorder screen(view->viewport()->size());
            QPainter painter(&screen);
            // An empty target rectangle means the whole paint device. As the recorder has the
            // viewport's size, circles and labels are recorded at the scale they have on screen.
            view->render(&painter, QRectF(), view->viewport()->rect());
            painter.end();
            const QString where = tabs->tabText(tab);
            QCOMPARE(screen.circles.size(), 1);
            const int side = std::min(view->viewport()->width(), view->viewport()->height());
            QVERIFY2(screen.circles.first() >= 0.8 * side,
                     qPrintable(QStringLiteral("%1: circle %2 px in a view of %3 px").arg(where).arg(screen.circles.first()).arg(side)));
            QVERIFY(screen.labels.size() >= 4);
            for (const auto& label : qAsConst(screen.labels))
                QVERIFY2(label.second >= least - 0.5, qPrintable(QStringLiteral("%1: \"%2\" at %3 px, the page's at %4 px")
                                                                   .arg(where, label.first).arg(label.second).arg(least)));
        }
    }
};

// The moc output is included after the class because it needs the full definition, which exists in
// this .cpp alone.
KALVIO_TEST(WidgetDiagramsTest)
#include "tst_WidgetDiagramsTest.moc"
