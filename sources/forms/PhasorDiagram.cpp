/*
 * Draws phasor arrows in a circle and lists them beside it, each with a check box and an angle
 * box. A derived diagram calls build() first, then addRow() for each arrow and finishRows() last;
 * the rows are kept by logical name in m_rows. New values are read through Entry and passed to
 * show(), which sets the angle box and the arrow together. Arrows and background take their
 * geometry from the one scene rectangle, so they agree.
 */
#include "PhasorDiagram.h"

#include "EditedFields.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsProfileGeneric.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFontInfo>
#include <QGraphicsView>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace Diagram {

namespace {

constexpr double degreesPerRadian = 57.29577951308232;
constexpr double radiansPerDegree = 0.017453292519943295;
constexpr double thirdOfPi = 1.0471975511965976;

double clampRatio(double ratio)
{
    return std::max(-1.0, std::min(1.0, ratio));
}

} // namespace

// For the 500 by 500 scene rectangle this gives radius 250 - 40 = 210, centre (0, 0) and axis (500
// - 30) / 2 = 235, so the axes stick out 25 beyond the circle.
Layout::Layout(const QRectF& rect)
{
    const double side = std::min(rect.width(), rect.height());
    radius = int(std::trunc(side * 0.5)) - 40;
    centre = QPointF(rect.x() + rect.width() * 0.5, rect.y() + rect.height() * 0.5);
    axis = (int(std::trunc(side)) - 30) / 2;
}

const QRectF& sceneRect()
{
    // Tight around the circle, its axes and their labels: the view scales the
    // whole rectangle, so any margin here would shrink the drawing.
    static const QRectF rect(-250, -250, 500, 500);
    return rect;
}

QFont labelFont(const QPainter* painter, const QString& family, int weight, int pixelSize)
{
    QFont font;
    font.setWeight(weight);
    font.setFamily(family);
    // Never smaller on screen than the page's own texts, however far the view scales the scene down.
    const double scale = std::sqrt(std::fabs(painter->worldTransform().determinant()));
    const int least = QFontInfo(QFont()).pixelSize();
    // A 20 pixel label at scale 0.5 would show 10 pixels high; with a least size of 13 it is set
    // to ceil(13 / 0.5) = 26. A scale of 0 is left alone, as it cannot be divided by.
    if (scale > 0 && pixelSize * scale < least)
        pixelSize = int(std::ceil(least / scale));
    font.setPixelSize(pixelSize);
    return font;
}

QPixmap legendPixmap(const QColor& color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return pixmap;
}

// The angle is in degrees counter-clockwise from 3 o'clock while y grows downwards. At 0 the two
// back corners lie at tip - (8.66, 5) and tip - (8.66, -5), so the head points right. Pen and
// brush are the caller's.
void drawArrowHead(QPainter* painter, const QPointF& tip, double angle)
{
    const double b = angle * radiansPerDegree;
    const QPointF left = tip - 10 * QPointF(std::sin(b + thirdOfPi), std::cos(b + thirdOfPi));
    const QPointF right = tip - 10 * QPointF(std::sin(b + M_PI - thirdOfPi), std::cos(b + M_PI - thirdOfPi));
    painter->drawPolygon(QPolygonF({tip, left, right}), Qt::OddEvenFill);
}

void drawCircleAndAxes(QPainter* painter, const Layout& layout)
{
    const QPointF c = layout.centre;
    const int a = layout.axis;
    painter->setPen(QPen(QColor(169, 169, 169), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(c, layout.radius, layout.radius);
    painter->drawLine(QPointF(c.x() - a, c.y()), QPointF(c.x() + a, c.y()));
    painter->drawLine(QPointF(c.x(), c.y() - a), QPointF(c.x(), c.y() + a));
}

double powerAngle(double p, double q, double s)
{
    // The clamp below would make a ratio that is not a number 1.
    if (!std::isfinite(p) || !std::isfinite(q) || !std::isfinite(s))
        return std::numeric_limits<double>::quiet_NaN();
    if (s == 0)
        return 0;
    // With a positive S, P = 0 and Q = S give atan2(1, 0), 90 degrees; the signs of P and Q pick
    // the quadrant, so P = -S with Q = 0 gives 180.
    return std::atan2(clampRatio(q / s), clampRatio(p / s)) * degreesPerRadian;
}

// Keeps a reference to the profile, not a copy, so an Entry must not outlive it.
Entry::Entry(const DlmsProfileGeneric& profile, const DlmsApp::Core* core) : m_profile(profile), m_core(core) {}

int Entry::column(const DLMS::Obis& name, int attribute) const
{
    const QVector<DLMS::CaptureObject>& columns = m_profile.captureObjects();
    if (m_profile.buffer().isEmpty())
        return -1;
    const DLMS::Variant& entry = m_profile.buffer().first();
    const int elements = entry.isStructure() || entry.isArray() ? entry.count() : 0;
    for (int c = 0; c < columns.size(); ++c) {
        // The first matching column decides: if the entry is too short to hold it, the answer is
        // -1 even if a later column matches too. A negative attribute matches whichever attribute
        // was captured.
        if (columns.at(c).logicalName == name && (attribute < 0 || columns.at(c).attributeIndex == attribute))
            return c < elements ? c : -1;
    }
    return -1;
}

QString Entry::text(int column) const
{
    if (column < 0 || !m_core)
        return QString();
    const DLMS::CaptureObject& object = m_profile.captureObjects().at(column);
    return m_core->dictionaryHelper()->castValue(object.logicalName, quint8(object.attributeIndex),
                                                 m_profile.buffer().first().at(column));
}

// A text that is missing or is no number reads as 0, so a caller that must tell a missing value
// from a real 0 asks has() first.
double Entry::value(const DLMS::Obis& name) const
{
    return text(column(name)).toDouble();
}

Line::Line(const QColor& color, double length, QGraphicsItem* parent)
    : QGraphicsLineItem(parent), m_color(color), m_length(length)
{
}

// The base class's line is only a flag here: two different ends mean drawn, the null line means
// hidden. The real ends come from shaft().
void Line::setLineAngle(double angle)
{
    m_angle = angle;
    setLine(0, 0, 1, 0);
}

bool Line::isDrawn() const
{
    const QLineF l = line();
    return !(qFuzzyCompare(l.x1(), l.x2()) && qFuzzyCompare(l.y1(), l.y2()));
}

QLineF Line::shaft() const
{
    const Layout layout(sceneRect());
    QLineF shaft(layout.centre, layout.centre + QPointF(layout.radius * m_length, 0));
    shaft.setAngle(m_angle);
    return shaft;
}

// The base class would give the box of the flag line, and a repaint would then miss most of the
// arrow and its label.
QRectF Line::boundingRect() const
{
    return sceneRect();
}

void Line::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!isDrawn())
        return;
    painter->setPen(QPen(QBrush(m_color), 3));
    painter->setBrush(QBrush(m_color));
    const QLineF line = shaft();
    painter->drawLine(line);
    drawArrowHead(painter, line.p2(), m_angle);
}

PhasorDiagram::PhasorDiagram(DlmsApp::Core* core, const QSharedPointer<DlmsProfileGeneric>& profile, QWidget* parent)
    : QWidget(parent), m_core(core), m_profile(profile)
{
}

PhasorDiagram::~PhasorDiagram()
{
    // The scene must not delete the rows' lines, which the rows own.
    for (const ParameterRow& row : qAsConst(m_rows))
        m_scene->removeItem(row.line.data());
    // The view given to build() does not own the scene, so it is deleted here, once the lines are
    // out of it.
    delete m_scene;
}

bool PhasorDiagram::onePhase() const
{
    static const QRegularExpression onePhaseModels(QStringLiteral("^Z2\\d.*"));
    return m_core && m_core->modelMatches(onePhaseModels);
}

void PhasorDiagram::build(QGraphicsScene* scene, QGraphicsView* view, QGridLayout* grid, QCheckBox* all)
{
    m_scene = scene;
    m_scene->setSceneRect(sceneRect());
    m_grid = grid;
    m_all = all;
    EditedFields::markPageControl(all);
    view->setScene(scene);
    view->setEnabled(false);
    // The whole diagram in whatever room the page leaves it: scaled, never cut.
    m_view = view;
    // The viewport's own resize: the view's comes before the viewport has its new size.
    view->viewport()->installEventFilter(this);
    fitView();
}

void PhasorDiagram::fitView()
{
    if (m_view && m_scene)
        m_view->fitInView(m_scene->sceneRect(), Qt::KeepAspectRatio);
}

bool PhasorDiagram::eventFilter(QObject* watched, QEvent* event)
{
    if (m_view && watched == m_view->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        fitView();
    return QWidget::eventFilter(watched, event);
}

// build() must have run, since the row goes into its grid and scene. The name is the key show()
// looks up, so each row needs its own. The connection below holds the line as well as m_rows.
void PhasorDiagram::addRow(const DLMS::Obis& name, int row, const QSharedPointer<Line>& line, qreal z)
{
    ParameterRow parameter;
    auto* legend = new QLabel(m_grid->parentWidget());
    legend->setPixmap(legendPixmap(line->color()));
    m_grid->addWidget(legend, row, 0);
    parameter.checkBox =
        new QCheckBox(m_core ? m_core->dictionaryHelper()->objectName(name) : name.toString(), m_grid->parentWidget());
    m_grid->addWidget(parameter.checkBox, row, 1);
    parameter.angle = new QDoubleSpinBox(m_grid->parentWidget());
    parameter.angle->setReadOnly(true);
    parameter.angle->setButtonSymbols(QAbstractSpinBox::NoButtons);
    parameter.angle->setSuffix(QStringLiteral("°"));
    parameter.angle->setDecimals(angleDecimals);
    parameter.angle->setRange(-360, 360);
    EditedFields::showFieldNotRead(parameter.angle);
    // Which arrows to draw is the engineer's choice.
    EditedFields::markPageControl(parameter.checkBox);
    m_grid->addWidget(parameter.angle, row, 2);
    parameter.line = line;
    line->setZValue(z);
    m_scene->addItem(line.data());
    m_rows.insert(name, parameter);

    connect(parameter.checkBox, &QCheckBox::toggled, this, [this, line](bool checked) {
        line->setVisible(checked);
        m_scene->update();
        if (!checked) {
            // setChecked() emits toggled() but not clicked(), so the handler in finishRows() stays
            // quiet and the other rows keep their ticks.
            m_all->setChecked(false);
            return;
        }
        const bool every = std::all_of(m_rows.cbegin(), m_rows.cend(), [](const ParameterRow& r) {
            return r.checkBox->checkState() == Qt::Checked;
        });
        if (every)
            m_all->setChecked(true);
    });
}

void PhasorDiagram::finishRows(int nextRow)
{
    m_grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Expanding), nextRow, 0);
    connect(m_all, &QCheckBox::clicked, this, [this](bool checked) {
        for (const ParameterRow& row : qAsConst(m_rows))
            row.checkBox->setChecked(checked);
    });
    // click() emits clicked(), which runs the handler just connected and passes the box's new
    // state to the rows.
    m_all->click();
}

void PhasorDiagram::showNotRead()
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it)
        show(it.key(), false, 0, 0);
    m_scene->update();
}

QList<QDoubleSpinBox*> PhasorDiagram::angleBoxes() const
{
    QList<QDoubleSpinBox*> boxes;
    for (const ParameterRow& row : m_rows)
        boxes << row.angle;
    return boxes;
}

// The box and the arrow may count from different directions: VectorDiagram passes 120 as shown and
// -30 as angle for one phasor. The tick of the row is separate, so an arrow appears only when it
// is ticked and has a line.
void PhasorDiagram::show(const DLMS::Obis& name, bool drawn, double shown, double angle)
{
    const ParameterRow row = m_rows.value(name);
    if (!row.line)
        return;
    // Hidden first, so the early return below leaves no old arrow standing.
    row.line->hideLine();
    // An angle made of a value that is no number is none.
    if (!drawn || !std::isfinite(shown) || !std::isfinite(angle)) {
        EditedFields::showFieldNotRead(row.angle);
        return;
    }
    row.angle->setValue(shown);
    row.line->setLineAngle(angle);
}

} // namespace Diagram
