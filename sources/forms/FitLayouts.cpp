#include "FitLayouts.h"

#include <QBoxLayout>
#include <QEvent>
#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addStretch()
{
    m_stretchAt = m_items.size();
}

FlowLayout* FlowLayout::replace(QBoxLayout* row)
{
    QWidget* owner = row->parentWidget();
    auto* outer = qobject_cast<QBoxLayout*>(row->parent());
    // Only a row of a box layout, or a widget's own, has a place to take.
    if (!outer && qobject_cast<QLayout*>(row->parent()))
        return nullptr;
    const int at = outer ? outer->indexOf(row) : -1;
    auto* flow = new FlowLayout;
    flow->setContentsMargins(row->contentsMargins());
    flow->setSpacing(row->spacing());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget())
            flow->addWidget(widget);
        else if (item->spacerItem() && item->expandingDirections() & Qt::Horizontal && flow->m_stretchAt < 0)
            flow->addStretch();
        delete item;
    }
    if (outer) {
        outer->removeItem(row);
        delete row;
        outer->insertLayout(at, flow);
    } else {
        delete row;
        if (owner)
            owner->setLayout(flow);
    }
    return flow;
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    if (index < m_stretchAt)
        --m_stretchAt;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // One widget a line at the narrowest.
    QSize least;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            least = least.expandedTo(item->minimumSize());
    }
    const QMargins margins = contentsMargins();
    return least + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // All on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;
        width += item->sizeHint().width();
        height = qMax(height, item->sizeHint().height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    return QSize(width + qMax(0, shown - 1) * spacingAcross() + margins.left() + margins.right(),
                 height + margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::spacingAcross() const
{
    if (spacing() >= 0)
        return spacing();
    QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, owner) : 6;
}

int FlowLayout::spacingDown() const
{
    if (spacing() >= 0)
        return spacing();
    QWidget* owner = parentWidget();
    return owner ? owner->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, owner) : 6;
}

// Lines filled in order; on each, the widgets before the stretch from the
// left edge, those after it against the right edge. Returns the height used.
int FlowLayout::arrange(const QRect& rect, bool place) const
{
    const QMargins margins = contentsMargins();
    const QRect area = rect.marginsRemoved(margins);
    const int across = spacingAcross();
    const int down = spacingDown();
    struct Line {
        QList<int> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines;
    Line line;
    for (int index = 0; index < m_items.size(); ++index) {
        QLayoutItem* item = m_items.at(index);
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        const int needed = line.items.isEmpty() ? size.width() : line.width + across + size.width();
        if (!line.items.isEmpty() && needed > area.width()) {
            lines << line;
            line = Line();
        }
        line.width = line.items.isEmpty() ? size.width() : line.width + across + size.width();
        line.height = qMax(line.height, size.height());
        line.items << index;
    }
    if (!line.items.isEmpty())
        lines << line;

    int y = area.top();
    for (const Line& each : qAsConst(lines)) {
        if (place) {
            int left = area.left();
            int right = area.right() + 1;
            QList<int> rightItems;
            for (int index : each.items) {
                if (m_stretchAt >= 0 && index >= m_stretchAt)
                    rightItems.prepend(index);
                else {
                    const int width = qMin(m_items.at(index)->sizeHint().width(), area.width());
                    m_items.at(index)->setGeometry(QRect(left, y, width, each.height));
                    left += width + across;
                }
            }
            for (int index : qAsConst(rightItems)) {
                const int width = qMin(m_items.at(index)->sizeHint().width(), area.width());
                right -= width;
                m_items.at(index)->setGeometry(QRect(right, y, width, each.height));
                right -= across;
            }
        }
        y += each.height + down;
    }
    const int used = lines.isEmpty() ? 0 : y - down - area.top();
    return used + margins.top() + margins.bottom();
}

namespace {

class StackWhenNarrow : public QObject
{
public:
    StackWhenNarrow(QWidget* widget, QBoxLayout* box)
        : QObject(widget)
        , m_widget(widget)
        , m_box(box)
    {
        widget->installEventFilter(this);
        follow();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_widget
            && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest
                || event->type() == QEvent::Show))
            follow();
        return QObject::eventFilter(watched, event);
    }

private:
    void follow()
    {
        const QMargins margins = m_box->contentsMargins();
        int widest = 0;
        int sideBySide = 0;
        int shown = 0;
        for (int index = 0; index < m_box->count(); ++index) {
            QLayoutItem* item = m_box->itemAt(index);
            if (item->isEmpty())
                continue;
            widest = qMax(widest, item->minimumSize().width());
            sideBySide += item->minimumSize().width();
            ++shown;
        }
        const int frame = margins.left() + margins.right();
        const int spacing = m_box->spacing() >= 0
            ? m_box->spacing()
            : m_widget->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, m_widget);
        sideBySide += frame + qMax(0, shown - 1) * qMax(0, spacing);
        if (m_widget->minimumWidth() != widest + frame)
            m_widget->setMinimumWidth(widest + frame);
        const QBoxLayout::Direction wanted =
            m_widget->width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (m_box->direction() != wanted)
            m_box->setDirection(wanted);
    }

    QWidget* m_widget;
    QBoxLayout* m_box;
};

} // namespace

void stackWhenNarrow(QWidget* widget)
{
    if (auto* box = qobject_cast<QBoxLayout*>(widget->layout()))
        new StackWhenNarrow(widget, box);
}
