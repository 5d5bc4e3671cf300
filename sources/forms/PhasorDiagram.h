#pragma once

#include "Obis.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QMap>
#include <QSharedPointer>
#include <QWidget>

class DlmsProfileGeneric;
class QCheckBox;
class QDoubleSpinBox;
class QGraphicsView;
class QGridLayout;

namespace DlmsApp {
class Core;
}

namespace Diagram {

// Geometry of a diagram in its scene rectangle.
struct Layout {
    explicit Layout(const QRectF& rect);
    int radius;
    QPointF centre;
    int axis; // half-length of the axes
};

// The scene rectangle every diagram lays itself out in: fixed, so that a
// partial repaint never moves or shrinks the drawing.
const QRectF& sceneRect();
QPixmap legendPixmap(const QColor& color);
// A label's font at its size in the scene, or larger where the view shrinks it below the page's font.
QFont labelFont(const QPainter* painter, const QString& family, int weight, int pixelSize);
void drawArrowHead(QPainter* painter, const QPointF& tip, double angle);
// The circle and the two axes of both diagrams, in their grey.
void drawCircleAndAxes(QPainter* painter, const Layout& layout);
// The angle of S from P and Q in degrees, in (-180, 180]; 0 without S; not
// a number where a power is none (not a number or infinite).
double powerAngle(double p, double q, double s);
// The decimals an angle box shows.
constexpr int angleDecimals = 2;

// The values of the profile's first buffer entry by logical name, each in
// its column of the capture objects in force.
class Entry
{
public:
    Entry(const DlmsProfileGeneric& profile, const DlmsApp::Core* core);
    bool has(const DLMS::Obis& name) const { return column(name) >= 0; }
    double value(const DLMS::Obis& name) const;
    // The column of the capture object, -1 when the entry does not reach it.
    int column(const DLMS::Obis& name, int attribute = -1) const;
    QString text(int column) const;

private:
    const DlmsProfileGeneric& m_profile;
    const DlmsApp::Core* m_core;
};

// An arrow from the centre at an angle (degrees counter-clockwise from 3
// o'clock), a fraction of the radius long; the null line hides it.
class Line : public QGraphicsLineItem
{
public:
    Line(const QColor& color, double length, QGraphicsItem* parent = nullptr);
    void setLineAngle(double angle);
    void hideLine() { setLine(QLineF()); }
    bool isDrawn() const;
    QLineF shaft() const;
    QColor color() const { return m_color; }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;
    QRectF boundingRect() const override;

private:
    QColor m_color;
    double m_length;
    double m_angle = 0;
};

// The side panel and the arrows shared by the two diagrams.
class PhasorDiagram : public QWidget
{
    Q_OBJECT
public:
    PhasorDiagram(DlmsApp::Core* core, const QSharedPointer<DlmsProfileGeneric>& profile, QWidget* parent);
    ~PhasorDiagram() override;

    virtual void onUpdateBuffer() = 0;
    // Every angle blank and every arrow hidden: no value of the meter's.
    void showNotRead();
    // The boxes that show each arrow's angle read.
    QList<QDoubleSpinBox*> angleBoxes() const;
    QGraphicsScene* scene() const { return m_scene; }

protected:
    struct ParameterRow {
        QCheckBox* checkBox = nullptr;
        QDoubleSpinBox* angle = nullptr;
        QSharedPointer<Line> line;
    };
    void build(QGraphicsScene* scene, QGraphicsView* view, QGridLayout* grid, QCheckBox* all);
    void addRow(const DLMS::Obis& name, int row, const QSharedPointer<Line>& line, qreal z);
    void finishRows(int nextRow);
    // Shows the angle and draws the arrow, or blanks and hides both (also
    // for an angle that is not a number).
    void show(const DLMS::Obis& name, bool drawn, double shown, double angle);
    bool onePhase() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    DlmsApp::Core* m_core;
    QSharedPointer<DlmsProfileGeneric> m_profile;
    QMap<DLMS::Obis, ParameterRow> m_rows;

private:
    void fitView();

    QGraphicsScene* m_scene = nullptr;
    QGraphicsView* m_view = nullptr;
    QGridLayout* m_grid = nullptr;
    QCheckBox* m_all = nullptr;
};

} // namespace Diagram
