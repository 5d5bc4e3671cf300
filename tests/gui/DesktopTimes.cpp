#include "DesktopTimes.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QAbstractItemView>
#include <QTimeEdit>
#include <QWidget>
#include <QtTest>

#include <algorithm>

namespace {

// A screen that keeps the texts drawn on it and nothing else.
class TextScreen : public QPaintDevice, public QPaintEngine
{
public:
    explicit TextScreen(const QSize& size)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_size(size)
    {
    }
    QPaintEngine* paintEngine() const override { return const_cast<TextScreen*>(this); }
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return User; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    using QPaintEngine::drawPolygon;
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF&, const QTextItem& text) override { texts << text.text(); }

    QStringList texts;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        default: return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
};

} // namespace

QStringList paintedTexts(QWidget* widget)
{
    TextScreen screen(widget->size());
    QPainter painter(&screen);
    widget->render(&painter, QPoint(), QRegion(widget->rect()));
    painter.end();
    return screen.texts;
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

QTimeEdit* openTimeCell(QAbstractItemView* view, const QModelIndex& cell)
{
    view->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(view->window()))
        return nullptr;
    view->scrollTo(cell);
    const QPoint centre = view->visualRect(cell).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, centre);
    return qobject_cast<QTimeEdit*>(view->indexWidget(cell));
}

bool paintsAll(QWidget* widget, const QStringList& texts)
{
    const QStringList painted = paintedTexts(widget);
    return std::all_of(texts.cbegin(), texts.cend(), [&painted](const QString& text) { return painted.contains(text); });
}
