/*
 * Keeps pages readable when there is little room: rows of widgets wrap or stack, fields and tree
 * items show their text, tables and scroll areas take their full height, and table headers wrap
 * their titles. FlowLayout is a layout of its own; most free functions attach a helper object or a
 * timer owned by the widget, which measures again on events and signals. Measures are written only
 * where they differ, so that a refit does not keep setting off the next one. The table helpers
 * connect to the header in place when they are called, so wrapHeaderTitles has to come before
 * rowsFollowWrappedText and showAllRows.
 */
#include "FitLayouts.h"

#include <QAbstractSpinBox>
#include <algorithm>
#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent)
    : QLayout(parent)
{
}

FlowLayout::~FlowLayout()
{
    // Deleting a widget's item leaves the widget itself alone; that belongs to its parent.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::addStretch()
{
    // An index into the items, not an item: whatever is added from now on stands at or after it
    // and goes to the right edge. A value below 0 means no stretch.
    m_stretchAt = m_items.size();
}

// Moves the widgets of a row into a new flow layout that takes the row's place. The row is deleted
// on success, so the caller's pointer to it is dead then; on a null result the row is untouched.
FlowLayout* FlowLayout::replace(QBoxLayout* row)
{
    QWidget* owner = row->parentWidget();
    auto* outer = qobject_cast<QBoxLayout*>(row->parent());
    // Only a row of a box layout, or a widget's own, has a place to take.
    if (!outer && qobject_cast<QLayout*>(row->parent()))
        return nullptr;
    // The place is looked up while the row still holds it, to put the flow back between the same
    // neighbours.
    const int at = outer ? outer->indexOf(row) : -1;
    auto* flow = new FlowLayout;
    flow->setContentsMargins(row->contentsMargins());
    flow->setSpacing(row->spacing());
    // Only the first spacer that expands sideways becomes the stretch; other spacers are dropped.
    // Widgets A and B, a spacer and C give a stretch at 2, so C goes to the right edge.
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* widget = item->widget())
            flow->addWidget(widget);
        else if (item->spacerItem() && item->expandingDirections() & Qt::Horizontal && flow->m_stretchAt < 0)
            flow->addStretch();
        delete item;
    }
    if (outer) {
        // removeItem only takes the row out of the outer layout and does not delete it, hence the
        // delete that follows.
        outer->removeItem(row);
        delete row;
        outer->insertLayout(at, flow);
    } else {
        // A widget accepts no new layout while it has one, so the row must be gone before
        // setLayout.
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
    // An index out of range gives null, which is how code walking a QLayout finds its end.
    return m_items.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Keeps the stretch in front of the same widget. With the stretch at 2, taking item 0 moves it
    // to 1, while taking item 3 leaves it at 2.
    if (index < m_stretchAt)
        --m_stretchAt;
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    // The layout asks for no share of spare room in either direction.
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    // A dry run of the code that also places the widgets, so the height promised and the lines
    // drawn cannot disagree.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // One widget a line at the narrowest.
    QSize least;
    // Hidden widgets count as empty and take no room, here as in the other measurements.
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
        // Three widgets of 80, 60 and 40 with a spacing of 6 ask for 180 + 12 = 192, plus the
        // margins.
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
    // A negative spacing means none was set: the style of the owning widget decides, or 6 while
    // the layout has no owner.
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
        // An item wider than the area is cut to the area's width, so it gets a line to itself
        // instead of running over the edge.
        QSize size = item->sizeHint().boundedTo(QSize(area.width(), QWIDGETSIZE_MAX));
        if (item->hasHeightForWidth())
            size.setHeight(item->heightForWidth(size.width()));
        const int needed = line.items.isEmpty() ? size.width() : line.width + across + size.width();
        // With 200 to fill, a spacing of 6 and widgets of 90, 80 and 70, the second brings the
        // line to 176 and stays; the third would make it 252 and starts the next line. The test
        // for an empty line keeps empty lines out of the list.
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
            // QRect::right() is the last pixel inside, so one more gives the edge itself.
            int right = area.right() + 1;
            QList<int> rightItems;
            for (int index : each.items) {
                // Prepended because this group is placed from the right edge inwards: of C and D,
                // D is placed first at the edge and C to its left, which keeps their order on
                // screen.
                if (m_stretchAt >= 0 && index >= m_stretchAt)
                    rightItems.prepend(index);
                else {
                    // The same limit as in the measuring pass; without it a line could come out
                    // wider than it was counted.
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
    // After the last line y has gone one gap too far. Lines of 20 and 30 with a gap of 6 take y
    // from 0 to 26 to 62, and 56 are used.
    const int used = lines.isEmpty() ? 0 : y - down - area.top();
    return used + margins.top() + margins.bottom();
}

namespace {

// Turns a box layout into a column while its items do not fit side by side, and back into a row
// when they do. It lives as long as the widget, which must keep this same layout.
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
        // A layout request reports a child that was shown, hidden or changed its size. The event
        // is passed on in every case, as the widget still needs it.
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
            // Both sums rest on minimum widths, which do not depend on the present direction, so
            // the outcome does not swing back and forth.
            widest = qMax(widest, item->minimumSize().width());
            sideBySide += item->minimumSize().width();
            ++shown;
        }
        const int frame = margins.left() + margins.right();
        const int spacing = m_box->spacing() >= 0
            ? m_box->spacing()
            : m_widget->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, m_widget);
        sideBySide += frame + qMax(0, shown - 1) * qMax(0, spacing);
        // A row would otherwise hold the widget at the sum of its items' widths, and it could
        // never get narrow enough to stack. An explicit minimum overrides that of the layout:
        // items of 120 and 100 with a spacing of 6 stack below 226, and the widget can shrink to
        // 120.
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
    // The layout must be set before this call; a widget with no layout or with another kind is
    // left as it is.
    if (auto* box = qobject_cast<QBoxLayout*>(widget->layout()))
        new StackWhenNarrow(widget, box);
}

namespace {

// Keeps the text of one line edit readable: a read-only value without letters widens its field,
// anything else that does not fit goes into the tool tip.
class ValueWhole : public QObject
{
public:
    // Marks a line edit that already has its helper; keepValuesWhole looks for it.
    static inline const QString name = QStringLiteral("valueWhole");

    explicit ValueWhole(QLineEdit* edit)
        : QObject(edit)
        , m_edit(edit)
        , m_least(edit->minimumWidth())
    {
        setObjectName(name);
        connect(edit, &QLineEdit::textChanged, this, &ValueWhole::fit);
        edit->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Only the tool tip is renewed here; the minimum width is set by fit() when the text
        // changes.
        if (watched == m_edit
            && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange
                || event->type() == QEvent::StyleChange))
            showWhole();
        return QObject::eventFilter(watched, event);
    }

private:
    // What the field's frame, padding and margins take of its width.
    int chrome() const
    {
        QStyleOptionFrame option;
        option.initFrom(m_edit);
        // A trial width: whatever the style leaves of the 1000 for the text, the rest is its own.
        // Contents of 994 and no text margins give 6 + 4 + 2 = 12.
        option.rect = QRect(0, 0, 1000, m_edit->height());
        option.lineWidth =
            m_edit->hasFrame() ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit) : 0;
        option.state |= QStyle::State_Sunken;
        if (m_edit->isReadOnly())
            option.state |= QStyle::State_ReadOnly;
        const QRect contents = m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_edit);
        const QMargins margins = m_edit->textMargins();
        // The line edit keeps 2 px each side, and a pixel each for the text's end and the cursor.
        return 1000 - contents.width() + margins.left() + margins.right() + 4 + 2;
    }

    int needed() const { return m_edit->fontMetrics().horizontalAdvance(m_edit->text()) + chrome(); }

    void fit()
    {
        // What the engineer types moves nothing.
        if (m_edit->hasFocus())
            return;
        // Setting a text leaves the cursor at its end, and a long one would then show its tail
        // instead of its beginning.
        m_edit->setCursorPosition(0);
        // A field to type in, or one showing words, keeps its width: its tool
        // tip holds the rest. A number or a moment grows to show all its digits.
        const QString text = m_edit->text();
        // One letter is enough: a value with its unit counts as words, a date written in digits
        // does not.
        const bool words = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
        if (!m_edit->isReadOnly() || words) {
            showWhole();
            return;
        }
        // At most as wide as twenty digits (an ICCID, the widest number a
        // meter sends): a longer text keeps to it, its tool tip shows the rest.
        const int widest = m_edit->fontMetrics().horizontalAdvance(QStringLiteral("00000000000000000000")) + chrome();
        // With a least width of 80, digits of 8 and 12 for the frame, 15 digits get 132, while 30
        // digits stop at the limit of 172. A short or empty value brings the field back to its
        // least width.
        const int wanted = qMax(m_least, qMin(needed(), widest));
        if (m_edit->minimumWidth() != wanted)
            m_edit->setMinimumWidth(wanted);
        showWhole();
    }

    void showWhole()
    {
        // A tool tip of the page's own stays.
        if (!m_edit->toolTip().isEmpty() && m_edit->toolTip() != m_tip)
            return;
        // Remembered so that the next call can tell this tool tip from one the page set. It is
        // empty when the text fits, which removes the tip.
        m_tip = needed() > m_edit->width() ? m_edit->text() : QString();
        m_edit->setToolTip(m_tip);
    }

    QLineEdit* m_edit;
    // The minimum width from before the first fit, the floor to which the field returns.
    const int m_least;
    QString m_tip;
};

} // namespace

void keepValuesWhole(QWidget* page)
{
    for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
        QWidget* owner = edit->parentWidget();
        // The fields inside spin boxes and combo boxes are sized by their owners, and a tool tip
        // on a password field would show its text openly. The marker lets a page be passed again
        // after fields were added, without a second helper on the old ones.
        if (edit->echoMode() != QLineEdit::Normal || qobject_cast<QAbstractSpinBox*>(owner)
            || qobject_cast<QComboBox*>(owner)
            || edit->findChild<QObject*>(ValueWhole::name, Qt::FindDirectChildrenOnly))
            continue;
        new ValueWhole(edit);
    }
}

void keepItemTextsWhole(QTreeWidget* tree)
{
    tree->setWordWrap(true);
    // The width the tree was given before any text asked for more.
    static const char* const given = "widthBeforeTexts";
    // Stored once, on the tree itself, so that a repeated call starts from this width and the tree
    // can narrow again when its texts got shorter.
    if (!tree->property(given).isValid())
        tree->setProperty(given, tree->minimumWidth());
    const QFontMetrics metrics = tree->fontMetrics();
    const int margin = tree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 1;
    const int frame = 2 * tree->frameWidth() + tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    // What an item's row keeps beside its text.
    const auto beside = [&](QTreeWidgetItem* item) {
        int depth = 0;
        for (QTreeWidgetItem* parent = item->parent(); parent; parent = parent->parent())
            ++depth;
        // With an indentation of 20 and a decorated root, an item one level down is indented by
        // 40.
        const int indent = tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
        // Room for an icon on every top row (a page not built yet shows none
        // there); the rows below show none.
        const int icon = depth == 0 ? tree->iconSize().width() + 2 * margin : 0;
        return frame + indent + icon + 4 * margin;
    };
    // Wide enough for each item's longest word.
    int least = tree->property(given).toInt();
    // Collapsed items are visited too, so opening a branch later needs no more width.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        for (const QString& word : (*it)->text(0).split(QLatin1Char(' '), Qt::SkipEmptyParts))
            least = qMax(least, beside(*it) + metrics.horizontalAdvance(word));
    }
    // A maximum width set on the tree wins over the longest word.
    least = qMin(least, tree->maximumWidth());
    if (least != tree->minimumWidth())
        tree->setMinimumWidth(least);
    // Each row as high as its text wrapped at that width.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        const QRect text = metrics.boundingRect(QRect(0, 0, qMax(1, least - beside(*it)), 10000),
                                                Qt::TextWordWrap, (*it)->text(0));
        const int height = qMax(qMax(40, tree->iconSize().height()), text.height() + 2 * margin + 4);
        const QSize size = (*it)->sizeHint(0);
        // An item without a size hint reports -1, so it gets one on the first call. Unchanged
        // heights are not written again, as each write is reported as a change of the item.
        if (size.height() != height)
            (*it)->setSizeHint(0, QSize(qMax(size.width(), 40), height));
    }
}

void rowsFollowWrappedText(QTableView* view)
{
    view->setWordWrap(true);
    view->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The rows measure their text at the columns' widths: again when these change.
    auto* timer = new QTimer(view);
    // Starting a waiting timer again only restarts it, so the many signals of one dragged column
    // end in a single pass once control is back in the event loop.
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, view, &QTableView::resizeRowsToContents);
    QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, timer, qOverload<>(&QTimer::start));
    QObject::connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, timer, qOverload<>(&QTimer::start));
    // The model must be set before this call: the signals of a model set later are not connected.
    if (QAbstractItemModel* model = view->model()) {
        QObject::connect(model, &QAbstractItemModel::dataChanged, timer, qOverload<>(&QTimer::start));
        QObject::connect(model, &QAbstractItemModel::layoutChanged, timer, qOverload<>(&QTimer::start));
        QObject::connect(model, &QAbstractItemModel::rowsInserted, timer, qOverload<>(&QTimer::start));
        QObject::connect(model, &QAbstractItemModel::modelReset, timer, qOverload<>(&QTimer::start));
    }
}

namespace {

// Keeps a scroll area as tall as what it holds, so that only the page around
// it scrolls down.
class WholeHeight : public QObject
{
public:
    static constexpr const char* name = "wholeHeight";

    explicit WholeHeight(QScrollArea* area)
        : QObject(area)
        , m_area(area)
    {
        setObjectName(QLatin1String(name));
        // The area is made tall enough for its contents, so a bar of its own would have nothing to
        // scroll.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->installEventFilter(this);
        // The contents hear of changes among their children, the area of a new width; either can
        // change the height needed.
        area->widget()->installEventFilter(this);
        fit();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        // Put off until the event has been handled, when the sizes read by fit() are up to date.
        // With this object as context, a pending call lapses if the object is destroyed.
        if (type == QEvent::LayoutRequest || type == QEvent::Resize || type == QEvent::Show)
            QTimer::singleShot(0, this, &WholeHeight::fit);
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QWidget* contents = m_area->widget();
        if (!contents)
            return;
        int height = contents->minimumSizeHint().height();
        // Wrapped contents get taller as they get narrower, so their height is asked for at the
        // present width of the viewport.
        if (contents->hasHeightForWidth())
            height = std::max(height, contents->heightForWidth(m_area->viewport()->width()));
        height += 2 * m_area->frameWidth();
        // A visible horizontal bar takes its height from the contents and has to be added.
        if (m_area->horizontalScrollBar()->isVisible())
            height += m_area->horizontalScrollBar()->sizeHint().height();
        if (m_area->minimumHeight() != height)
            m_area->setMinimumHeight(height);
    }

    QScrollArea* m_area;
};

} // namespace

void scrollOnlyAsAWhole(QWidget* page)
{
    for (QScrollArea* area : page->findChildren<QScrollArea*>()) {
        // The helper watches the area's widget from its constructor on, so there must be one.
        // Areas that do not resize their widget are left out, and the marker prevents a second
        // helper.
        if (area->widget() && area->widgetResizable()
            && !area->findChild<QObject*>(QLatin1String(WholeHeight::name), Qt::FindDirectChildrenOnly))
            new WholeHeight(area);
    }
}

void showAllRows(QTableView* view)
{
    auto* timer = new QTimer(view);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, view, [view] {
        // A frame of 1, ten rows of 30 and a header of 25 give 2 + 300 + 25 = 327.
        int height = 2 * view->frameWidth() + view->verticalHeader()->length();
        // isHidden() rather than isVisible(): before the page is first shown nothing is visible,
        // yet the header will need its room.
        if (!view->horizontalHeader()->isHidden())
            height += view->horizontalHeader()->sizeHint().height();
        if (view->horizontalScrollBar()->isVisible())
            height += view->horizontalScrollBar()->sizeHint().height();
        if (view->minimumHeight() != height)
            view->setMinimumHeight(height);
    });
    QObject::connect(view->verticalHeader(), &QHeaderView::sectionResized, timer, qOverload<>(&QTimer::start));
    QObject::connect(view->verticalHeader(), &QHeaderView::sectionCountChanged, timer, qOverload<>(&QTimer::start));
    QObject::connect(view->horizontalHeader(), &QHeaderView::geometriesChanged, timer, qOverload<>(&QTimer::start));
    QObject::connect(view->horizontalScrollBar(), &QScrollBar::rangeChanged, timer, qOverload<>(&QTimer::start));
    // The first pass, for rows that are there already and send no signal.
    timer->start();
}

namespace {

// A horizontal header that wraps its titles at word boundaries when the
// columns, each as wide as its one-line title, would not fit the view: the
// widest columns then narrow to a common width that fits, never below their
// longest word or their cells, and the header grows as tall as its wrapped
// titles.
class WrappingHeader : public QHeaderView
{
public:
    explicit WrappingHeader(QTableView* view)
        : QHeaderView(Qt::Horizontal, view)
        , m_view(view)
    {
        setDefaultAlignment(Qt::Alignment(int(Qt::AlignCenter) | int(Qt::TextWordWrap)));
        // A title is wrapped, never cut short with an ellipsis.
        setTextElideMode(Qt::ElideNone);
        m_timer.setSingleShot(true);
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { refit(); });
        // The header's own width does not tell what the columns may use; the view's viewport does.
        view->viewport()->installEventFilter(this);
    }

    void setModel(QAbstractItemModel* model) override
    {
        QHeaderView::setModel(model);
        if (!model)
            return;
        // Each change only starts the timer, so a model that reports many changes in a row is
        // measured once.
        const auto later = [this] { m_timer.start(); };
        QObject::connect(model, &QAbstractItemModel::dataChanged, this, later);
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, this, later);
        QObject::connect(model, &QAbstractItemModel::layoutChanged, this, later);
        QObject::connect(model, &QAbstractItemModel::modelReset, this, later);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, this, later);
        QObject::connect(model, &QAbstractItemModel::columnsInserted, this, later);
        m_timer.start();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view->viewport() && event->type() == QEvent::Resize)
            m_timer.start();
        return QHeaderView::eventFilter(watched, event);
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QHeaderView::changeEvent(event);
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_timer.start();
    }

    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        const QSize natural = QHeaderView::sectionSizeFromContents(logicalIndex);
        // Without a cap the titles fit on one line and the usual size holds.
        if (m_cap <= 0 || !model())
            return natural;
        const Title title = measure(logicalIndex);
        if (title.text.isEmpty())
            return natural;
        // With a cap of 90, a column of natural width 140 and least 60 becomes 90, one of natural
        // 70 stays at 70, and one whose least is 110 stays at 110.
        const int width = qMax(title.least, qMin(title.natural, m_cap));
        // Taller than the title on its own lines by the lines wrapping adds.
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        // Only the difference counts, since the natural height already covers line breaks written
        // in the title: one line of 15 wrapped into three adds 30.
        const int wrapped = title.metrics.boundingRect(QRect(0, 0, qMax(1, width - title.across), 100000), flags,
                                                       title.text).height();
        const int unwrapped = title.metrics.boundingRect(QRect(0, 0, 100000, 100000), flags, title.text).height();
        return QSize(width, natural.height() + qMax(0, wrapped - unwrapped));
    }

private:
    struct Title {
        QString text;
        QFontMetrics metrics;
        int natural; // the column with its title on one line
        int least; // the column with its title wrapped at its longest word
        int across; // what a section keeps beside its text
    };

    Title measure(int logicalIndex) const
    {
        QFont titleFont = font();
        const QVariant asked = model()->headerData(logicalIndex, orientation(), Qt::FontRole);
        // The model may give a title its own font; what that font leaves open is filled in from
        // the header's.
        if (asked.canConvert<QFont>())
            titleFont = qvariant_cast<QFont>(asked).resolve(titleFont);
        Title title{model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString(),
                    QFontMetrics(titleFont), 0, 0, 0};
        const QSize section = QHeaderView::sectionSizeFromContents(logicalIndex);
        // The header measures its titles in bold, as a highlighted one is
        // drawn; what it keeps beside the text follows from that.
        QFont bold = titleFont;
        bold.setBold(true);
        const QSize line = QFontMetrics(bold).size(0, title.text);
        // A section of 96 around a bold title of 80 keeps 16 beside the text.
        title.across = section.width() - line.width();
        int widestWord = 0;
        for (const QString& word : title.text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            widestWord = qMax(widestWord, title.metrics.horizontalAdvance(word));
        // The cells keep the column at least as wide as they need, and the
        // header no section narrower than its minimum.
        const int cells = qMax(static_cast<const QAbstractItemView*>(m_view)->sizeHintForColumn(logicalIndex),
                               minimumSectionSize());
        title.natural = qMax(section.width(), cells);
        title.least = qMax(widestWord + title.across, cells);
        return title;
    }

    void refit()
    {
        if (!model())
            return;
        QVector<Title> titles;
        int natural = 0;
        for (int section = 0; section < count(); ++section) {
            if (isSectionHidden(section))
                continue;
            titles << measure(section);
            natural += titles.last().natural;
        }
        const int room = m_view->viewport()->width();
        int cap = 0;
        if (natural > room) {
            // The widest common width at which the columns fit, found by halving.
            const auto total = [&titles](int width) {
                // This sum never falls as the width grows, which is what makes the search by
                // halving valid. Columns of 100, 200 and 300 with a least width of 50 in a room of
                // 400 get a cap of 150: 100 + 150 + 150.
                int sum = 0;
                for (const Title& title : qAsConst(titles))
                    sum += qMax(title.least, qMin(title.natural, width));
                return sum;
            };
            int low = 1;
            int high = room;
            while (low < high) {
                // Rounded up so that the search ends: between 4 and 5, rounding down would try 4
                // again and again. If not even the least widths fit, it ends at 1 and each column
                // keeps its least width.
                const int middle = (low + high + 1) / 2;
                if (total(middle) <= room)
                    low = middle;
                else
                    high = middle - 1;
            }
            cap = low;
        }
        if (cap == m_cap)
            return;
        // Set before the calls below, because they ask sectionSizeFromContents() for sizes, and
        // that reads the cap.
        m_cap = cap;
        headerDataChanged(orientation(), 0, qMax(0, count() - 1));
        resizeSections();
        // Lets the view make room for the new header height, and starts the timers that other
        // helpers connected to this signal.
        emit geometriesChanged();
    }

    QTableView* m_view;
    QTimer m_timer;
    // The width the widest columns narrow to while the titles wrap; 0 while
    // they fit on one line.
    int m_cap = 0;
};

} // namespace

void wrapHeaderTitles(QTableView* view)
{
    // The settings are read first, because setHorizontalHeader deletes the header it replaces.
    // Resize modes are not among those copied, so they have to be set after this call.
    QHeaderView* old = view->horizontalHeader();
    auto* header = new WrappingHeader(view);
    header->setStretchLastSection(old->stretchLastSection());
    header->setHighlightSections(old->highlightSections());
    header->setSectionsClickable(old->sectionsClickable());
    header->setMinimumSectionSize(old->minimumSectionSize());
    header->setVisible(!old->isHidden());
    view->setHorizontalHeader(header);
}
