/*
 * Shows the apparent power of a meter as lines at their angle in the P-Q plane. The scene paints
 * the fixed background, the constructor makes one row for each S object, and onUpdateBuffer()
 * turns P, Q and S of the profile's entry into an angle for each row. Both sides work from the
 * same power tables and find a row by the OBIS name of its S object, so a name passed to show()
 * has to be one that addParameter() was given before.
 */
#include "ApparentPowerDiagram.h"

#include "DlmsProfileGeneric.h"
#include "FitLayouts.h"
#include "ui_ApparentPowerDiagram.h"

#include <QPainter>

#include <cmath>

namespace {

using DLMS::Obis;


// s names the row, while p and q only feed its angle. The length is a constant of the row and not
// a measured value: a line tells the direction of the power, not its size, and the different
// lengths keep lines of equal angle apart.
struct PowerRow {
    Obis s, p, q;
    QColor color;
    double length;
};

const PowerRow totalPower{Obis(QStringLiteral("1.0.9.7.0.255")), Obis(QStringLiteral("1.0.1.7.0.255")),
                       Obis(QStringLiteral("1.0.3.7.0.255")), QColor(65, 105, 225), 1.0};

const QVector<PowerRow>& phasePowers()
{
    static const QVector<PowerRow> powers{
        {Obis(QStringLiteral("1.0.29.7.0.255")), Obis(QStringLiteral("1.0.21.7.0.255")),
         Obis(QStringLiteral("1.0.23.7.0.255")), QColor(255, 215, 0), 0.4},
        {Obis(QStringLiteral("1.0.49.7.0.255")), Obis(QStringLiteral("1.0.41.7.0.255")),
         Obis(QStringLiteral("1.0.43.7.0.255")), QColor(97, 221, 86), 0.6},
        {Obis(QStringLiteral("1.0.69.7.0.255")), Obis(QStringLiteral("1.0.61.7.0.255")),
         Obis(QStringLiteral("1.0.63.7.0.255")), QColor(220, 20, 60), 0.8},
    };
    return powers;
}


} // namespace

void ApparentPowerScene::drawBackground(QPainter* painter, const QRectF&)
{
    const Diagram::Layout layout(Diagram::sceneRect());
    const QPointF c = layout.centre;
    const int a = layout.axis;
    const int r = layout.radius;
    Diagram::drawCircleAndAxes(painter, layout);
    const QString calibri = QStringLiteral("Calibri");
    painter->setFont(Diagram::labelFont(painter, calibri, 75, 20));
    painter->drawText(QPointF(c.x() - 25, c.y() - a + 15), QStringLiteral("Q"));
    painter->drawText(QPointF(c.x() + a - 15, c.y() + 25), QStringLiteral("P"));
    painter->setFont(Diagram::labelFont(painter, calibri, 75, 15));
    painter->drawText(QPointF(c.x() + a - 15, c.y() - 10), QStringLiteral("0°"));
    // For a radius below 4 the division gives 0, which is no valid font size, hence the lower
    // bound of 1.
    painter->setFont(Diagram::labelFont(painter, QStringLiteral("Times New Roman"), 50, std::max(1, r / 4)));
    const int h = r / 2;
    const int e = r / 8;
    const int t = r / 16;
    painter->drawText(QPointF(c.x() + h - e, c.y() - h + e), QStringLiteral("I"));
    painter->drawText(QPointF(c.x() - h, c.y() - h + e), QStringLiteral("II"));
    painter->drawText(QPointF(c.x() - h - t, c.y() + h), QStringLiteral("III"));
    painter->drawText(QPointF(c.x() + h - e - t, c.y() + h), QStringLiteral("IV"));
}

ApparentPowerDiagram::ApparentPowerDiagram(DlmsApp::Core* core, const QSharedPointer<DlmsProfileGeneric>& profile,
                                           QWidget* parent)
    : PhasorDiagram(core, profile, parent), ui(new Ui_ApparentPowerDiagram)
{
    ui->setupUi(this);
    // The diagram goes below its parameters where the page is narrow.
    stackWhenNarrow(this);
    build(new ApparentPowerScene, ui->graphicsView, ui->gridLayout, ui->checkBoxAll);
    // A three-phase meter fills rows 1 to 3 with its phases and row 4 with the total, so
    // finishRows() gets 5; a one-phase meter has the total in row 1 and passes 2.
    int row = 1;
    if (!onePhase()) {
        for (const PowerRow& power : phasePowers())
            addParameter(power.s, row++);
    }
    addParameter(totalPower.s, row++);
    finishRows(row);
}

ApparentPowerDiagram::~ApparentPowerDiagram()
{
    delete ui;
}

QString ApparentPowerDiagram::title()
{
    return tr("Apparent power diagram");
}

// Looks up the colour and length by the S name; a name in neither table adds no row.
void ApparentPowerDiagram::addParameter(const DLMS::Obis& name, int row)
{
    for (const PowerRow& power : phasePowers() + QVector<PowerRow>{totalPower}) {
        if (power.s == name) {
            // The first row lies on top.
            addRow(name, row, QSharedPointer<Diagram::Line>(new DiagramLineAPower(power.color, power.length)), -row);
            return;
        }
    }
}

void ApparentPowerDiagram::onUpdateBuffer()
{
    const Diagram::Entry entry(*m_profile, m_core);
    // Sums P, Q and S over the rows in `summed` and shows the result under the name of `row`.
    const auto rowOf = [&](const PowerRow& row, const QVector<PowerRow>& summed) {
        double p = 0, q = 0, s = 0;
        for (const PowerRow& power : summed) {
            // A phase that lacks one of its three values is left out whole: adding only its P,
            // say, would turn the angle of the total.
            if (!entry.has(power.p) || !entry.has(power.q) || !entry.has(power.s))
                continue;
            p += entry.value(power.p);
            q += entry.value(power.q);
            s += entry.value(power.s);
        }
        const double angle = Diagram::powerAngle(p, q, s);
        // With S at zero, or no complete phase in the entry, there is no direction to draw, so the
        // flag passed on is false.
        show(row.s, std::fabs(s) > 1e-12, angle, angle);
    };
    if (onePhase()) {
        rowOf(totalPower, {totalPower});
    } else {
        for (const PowerRow& power : phasePowers())
            rowOf(power, {power});
        // The total of a three-phase meter is the sum of its phases.
        rowOf(totalPower, phasePowers());
    }
    scene()->update();
}
