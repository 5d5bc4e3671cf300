/*
 * Acts as paint device and paint engine in one, so a QPainter opened on it sends its drawing back
 * to the same object. State updates keep the current transform, and the ellipse and text calls use
 * it to store sizes in device pixels. Nothing clears the lists: a second painting appends to them.
 */
#pragma once

#include <QFontInfo>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPair>
#include <QSize>
#include <QString>
#include <QTransform>

#include <cmath>

// What a widget puts on screen: the circles' size, each label's text and
// pixel size.
class ScreenRecorder : public QPaintDevice, public QPaintEngine
{
public:
    ScreenRecorder(const QSize& size) : QPaintEngine(QPaintEngine::AllFeatures), m_size(size) {}
    // The const_cast is needed because Qt asks for a writable engine from a const method.
    QPaintEngine* paintEngine() const override { return const_cast<ScreenRecorder*>(this); }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    // Paths are swallowed, so a circle drawn as a path is not counted.
    void drawPath(const QPainterPath&) override {}
    // The engine claims all features, so shapes arrive unscaled: a 10 wide circle under a scale of
    // 2 is noted as 20.
    void drawEllipse(const QRectF& rect) override { circles << m_transform.mapRect(rect).width(); }
    void drawTextItem(const QPointF&, const QTextItem& text) override
    {
        // The determinant is the area factor, its root the length factor: at scale 2 it is 4, and
        // a 12 pixel font counts as 24. Rotation changes nothing.
        labels << qMakePair(text.text(), QFontInfo(text.font()).pixelSize() * std::sqrt(std::fabs(m_transform.determinant())));
    }

    QList<double> circles;
    QList<QPair<QString, double>> labels;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Fixed resolution and pixel ratio keep the results independent of the screen.
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    QTransform m_transform;
};
