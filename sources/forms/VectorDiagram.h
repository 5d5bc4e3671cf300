#pragma once

#include "PhasorDiagram.h"

class Ui_VectorDiagram;

// A phasor with its label beside the tip.
class DiagramLineVector : public Diagram::Line
{
public:
    DiagramLineVector(const QColor& color, const QString& label, double length, QGraphicsItem* parent = nullptr);
    // Degrees clockwise from the top.
    void setAngle(double angle) { setLineAngle(90 - angle); }
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QString m_label;
};

class VectorScene : public QGraphicsScene
{
public:
    using QGraphicsScene::QGraphicsScene;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
};

// The voltage and current phasors of the instantaneous values, 0° at the
// top, angles growing clockwise.
class VectorDiagram : public Diagram::PhasorDiagram
{
    Q_OBJECT
public:
    VectorDiagram(DlmsApp::Core* core, const QSharedPointer<DlmsProfileGeneric>& profile, QWidget* parent = nullptr);
    ~VectorDiagram() override;

    static QString title();
    void onUpdateBuffer() override;

private:
    void addParameter(const DLMS::Obis& name, int row);

    Ui_VectorDiagram* ui;
};
