/*
 * Shows the voltages and currents of a meter as labelled arrows on a dial. The constructor picks
 * the one-phase or three-phase phasor table and adds a row for each entry. onUpdateBuffer() walks
 * the table again, works out each angle from the profile's first entry and hands it to show().
 * VectorScene paints the dial as the background beneath the arrows.
 */
#include "VectorDiagram.h"

#include "DlmsProfileGeneric.h"
#include "ui_VectorDiagram.h"

#include <QPainter>

#include <cmath>

namespace {

using DLMS::Obis;

const Obis angleB(QStringLiteral("1.0.81.7.10.255")); // Ub from Ua
const Obis angleC(QStringLiteral("1.0.81.7.21.255")); // Uc from Ub
const QColor backgroundColor(169, 169, 169);

// name is the object whose value decides whether the arrow shows; the arrow's length is fixed, not
// measured. 1.0 reaches the circle, 0.6 stops short of it.
struct Phasor {
    Obis name;
    QString label;
    QColor color;
    double length;
    // The phase's powers for a current; null names for a voltage.
    Obis p, q, s;
    // The phase angles the phasor turns by.
    bool byB, byC;
};

const QVector<Phasor>& onePhasePhasors()
{
    static const QVector<Phasor> phasors{
        {Obis(QStringLiteral("1.0.12.7.0.255")), QStringLiteral("U"), QColor(255, 215, 0), 1.0, {}, {}, {}, false, false},
        {Obis(QStringLiteral("1.0.11.7.0.255")), QStringLiteral("I"), QColor(255, 179, 0), 0.6,
         Obis(QStringLiteral("1.0.1.7.0.255")), Obis(QStringLiteral("1.0.3.7.0.255")),
         Obis(QStringLiteral("1.0.9.7.0.255")), false, false},
    };
    return phasors;
}

// The order here is also the order of the rows and of drawing: later phasors lie over earlier
// ones.
const QVector<Phasor>& threePhasePhasors()
{
    static const QVector<Phasor> phasors{
        {Obis(QStringLiteral("1.0.32.7.0.255")), QStringLiteral("Ua"), QColor(255, 215, 0), 1.0, {}, {}, {}, false, false},
        {Obis(QStringLiteral("1.0.52.7.0.255")), QStringLiteral("Ub"), QColor(97, 221, 86), 1.0, {}, {}, {}, true, false},
        {Obis(QStringLiteral("1.0.72.7.0.255")), QStringLiteral("Uc"), QColor(243, 65, 106), 1.0, {}, {}, {}, true, true},
        {Obis(QStringLiteral("1.0.31.7.0.255")), QStringLiteral("Ia"), QColor(255, 179, 0), 0.6,
         Obis(QStringLiteral("1.0.21.7.0.255")), Obis(QStringLiteral("1.0.23.7.0.255")),
         Obis(QStringLiteral("1.0.29.7.0.255")), false, false},
        {Obis(QStringLiteral("1.0.51.7.0.255")), QStringLiteral("Ib"), QColor(13, 159, 0), 0.6,
         Obis(QStringLiteral("1.0.41.7.0.255")), Obis(QStringLiteral("1.0.43.7.0.255")),
         Obis(QStringLiteral("1.0.49.7.0.255")), true, false},
        {Obis(QStringLiteral("1.0.71.7.0.255")), QStringLiteral("Ic"), QColor(220, 20, 60), 0.6,
         Obis(QStringLiteral("1.0.61.7.0.255")), Obis(QStringLiteral("1.0.63.7.0.255")),
         Obis(QStringLiteral("1.0.69.7.0.255")), true, true},
    };
    return phasors;
}

// The angle in [0, 360) as a box shows it: a meter may give its phase angles
// from 0 to 360, and the sums pass a full turn; 359.999 shows as 0.00.
double withinTurn(double angle)
{
    // What the box would round up to a full turn is the top.
    static const double top = 360 - 0.5 * std::pow(10.0, -Diagram::angleDecimals);
    // -30 becomes -30 - 360 * (-1) = 330, and 725 becomes 5.
    const double turn = angle - 360 * std::floor(angle / 360);
    // The top is 359.995 for two decimals, so 359.997 gives 0. A value that is not a number fails
    // the comparison and passes through, and show() blanks it.
    return turn >= top ? 0 : turn;
}

QFont diagramFont(const QPainter* painter, int pixelSize)
{
    return Diagram::labelFont(painter, QStringLiteral("Calibri"), 75, pixelSize);
}

} // namespace

DiagramLineVector::DiagramLineVector(const QColor& color, const QString& label, double length, QGraphicsItem* parent)
    : Diagram::Line(color, length, parent), m_label(label)
{
}

void DiagramLineVector::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget)
{
    Diagram::Line::paint(painter, option, widget);
    if (!isDrawn())
        return;
    painter->setFont(diagramFont(painter, 20));
    const QPointF tip = shaft().p2();
    QPointF at;
    // y grows downwards from the centre (0, 0), so a negative y is the upper half. The text is
    // pulled back towards the centre: a tip at (105, -182) puts it at (75, -147).
    if (tip.y() < 0)
        at = tip.x() <= 0 ? QPointF(tip.x() - 10, tip.y() + 35) : QPointF(tip.x() - 30, tip.y() + 35);
    else
        at = tip.x() <= 0 ? QPointF(tip.x() + 5, tip.y() - 20) : QPointF(tip.x() - 20, tip.y() - 20);
    painter->drawText(QPointF(std::trunc(at.x()), std::trunc(at.y())), m_label);
}

void VectorScene::drawBackground(QPainter* painter, const QRectF&)
{
    const Diagram::Layout layout(Diagram::sceneRect());
    const QPointF c = layout.centre;
    const int a = layout.axis;
    const int r = layout.radius;
    // This leaves no brush set, so the heads below need their own; its pen stays in use for the
    // heads, the ticks and the texts.
    Diagram::drawCircleAndAxes(painter, layout);
    painter->setBrush(QBrush(backgroundColor));
    Diagram::drawArrowHead(painter, QPointF(c.x() + a, c.y()), 0);
    Diagram::drawArrowHead(painter, QPointF(c.x(), c.y() - a), 90);

    // Draws a mark across the circle and returns its outer end. With radius 210, length 26 runs
    // from 223 in to 197, and length 4 from 212 to 208.
    const auto tick = [&](double angle, int length) {
        QLineF line(c, c + QPointF(r + length / 2, 0));
        line.setAngle(angle);
        QLineF inner(c, c + QPointF(r + length / 2 - length, 0));
        inner.setAngle(angle);
        painter->drawLine(line.p2(), inner.p2());
        return line.p2();
    };
    // Line angles run counter-clockwise from 3 o'clock, so 330 is 120° on the dial and 210 is
    // 240°.
    const QPointF p = tick(330, 26);
    const QPointF q = tick(210, 26);
    for (int i = 0; i < 360; i += 10) {
        tick(i, 8);
        tick(i + 5, 4);
    }
    painter->setFont(diagramFont(painter, 15));
    painter->drawText(QPointF(c.x() + 10, c.y() - a + 15), QStringLiteral("0°"));
    painter->drawText(QPointF(c.x() - 30, c.y() + a - 5), QStringLiteral("180°"));
    painter->drawText(QPointF(c.x() + a - 15, c.y() + 20), QStringLiteral("90°"));
    painter->drawText(QPointF(c.x() - a - 5, c.y() - 10), QStringLiteral("270°"));
    painter->drawText(QPointF(p.x() + 5, p.y() + 15), QStringLiteral("120°"));
    painter->drawText(QPointF(q.x() - 25, q.y() + 15), QStringLiteral("240°"));
}

VectorDiagram::VectorDiagram(DlmsApp::Core* core, const QSharedPointer<DlmsProfileGeneric>& profile, QWidget* parent)
    : PhasorDiagram(core, profile, parent), ui(new Ui_VectorDiagram)
{
    ui->setupUi(this);
    build(new VectorScene, ui->graphicsView, ui->gridLayout, ui->checkBoxAll);
    const QVector<Phasor>& phasors = onePhase() ? onePhasePhasors() : threePhasePhasors();
    for (int i = 0; i < phasors.size(); ++i)
        addParameter(phasors.at(i).name, i + 1);
    finishRows(phasors.size() + 1);
}

VectorDiagram::~VectorDiagram()
{
    delete ui;
}

QString VectorDiagram::title()
{
    return tr("Vector diagram");
}

// Looks in both tables, whose names do not overlap; a name in neither adds no row.
void VectorDiagram::addParameter(const DLMS::Obis& name, int row)
{
    for (const Phasor& phasor : onePhasePhasors() + threePhasePhasors()) {
        if (phasor.name == name) {
            addRow(name, row, QSharedPointer<Diagram::Line>(new DiagramLineVector(phasor.color, phasor.label, phasor.length)),
                   row);
            return;
        }
    }
}

void VectorDiagram::onUpdateBuffer()
{
    const Diagram::Entry entry(*m_profile, m_core);
    const bool hasB = entry.has(angleB);
    for (const Phasor& phasor : onePhase() ? onePhasePhasors() : threePhasePhasors()) {
        // With 120 from Ua to Ub and 120 from Ub to Uc, Uc turns by 240. A current adds the angle
        // of its powers: 30 more puts Ic at 270. A missing phase angle counts as 0.
        double angle = 0;
        if (phasor.byC)
            angle = entry.value(angleC);
        else if (phasor.byB)
            angle = entry.value(angleB);
        // All three powers must be in the entry, or the current is drawn in line with its voltage.
        if (!phasor.s.isNull() && entry.has(phasor.p) && entry.has(phasor.q) && entry.has(phasor.s))
            angle += Diagram::powerAngle(entry.value(phasor.p), entry.value(phasor.q), entry.value(phasor.s));
        if (phasor.byC && hasB)
            angle += entry.value(angleB);
        // A value of 0, or one that is not a number, hides the arrow, since its angle would mean
        // nothing.
        const bool drawn = entry.has(phasor.name) && std::fabs(entry.value(phasor.name)) > 1e-12;
        const double turn = withinTurn(angle);
        // The arrow counts the other way, from 3 o'clock: 120 on the dial is 90 - 120 = -30.
        show(phasor.name, drawn, turn, 90 - turn);
    }
    scene()->update();
}
