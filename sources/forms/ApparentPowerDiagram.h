#pragma once

#include "PhasorDiagram.h"

class Ui_ApparentPowerDiagram;

class DiagramLineAPower : public Diagram::Line
{
public:
    using Diagram::Line::Line;
    // Degrees counter-clockwise from the positive P axis.
    void setAngle(double angle) { setLineAngle(angle); }
};

class ApparentPowerScene : public QGraphicsScene
{
public:
    using QGraphicsScene::QGraphicsScene;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;
};

// The apparent power of each phase and in total in the P-Q plane.
class ApparentPowerDiagram : public Diagram::PhasorDiagram
{
    Q_OBJECT
public:
    ApparentPowerDiagram(DlmsApp::Core* core, const QSharedPointer<DlmsProfileGeneric>& profile,
                         QWidget* parent = nullptr);
    ~ApparentPowerDiagram() override;

    static QString title();
    void onUpdateBuffer() override;

private:
    void addParameter(const DLMS::Obis& name, int row);

    Ui_ApparentPowerDiagram* ui;
};
