#pragma once

#include <QLayout>
#include <QList>

class QBoxLayout;
class QWidget;

// A row of widgets that wraps onto further lines where the room is too
// narrow for all of them, so that a page's buttons stay in view on a small
// screen instead of widening the page. Widgets before the row's stretch go
// to the left of each line, those after it to the right, as in a box layout.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget* parent = nullptr);
    ~FlowLayout() override;

    // The rest of the row goes to the right.
    void addStretch();
    // Takes the widgets and the stretch of `row` in their order and takes
    // its place in its parent box layout or widget; `row` is deleted. A row
    // of another kind of layout stays: null.
    static FlowLayout* replace(QBoxLayout* row);

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    int arrange(const QRect& rect, bool place) const;
    int spacingAcross() const;
    int spacingDown() const;

    QList<QLayoutItem*> m_items;
    int m_stretchAt = -1;
};

// The top-level box layout of `widget` lays its items side by side where the
// widget is wide enough for them, and one above the other where it is not:
// the widget asks only for the width of its widest item.
void stackWhenNarrow(QWidget* widget);

class QTreeWidget;

// The values in the line edits of `page` show whole: a field set to a value
// while the engineer is not typing in it shows its start rather than its
// end, a read-only number or moment grows to hold all its digits (up to
// twenty), and a value the field still cannot show whole is in its tool tip.
// Fields added later are taken when this is called again.
void keepValuesWhole(QWidget* page);

// Each item's text of `tree` shows whole: the tree wraps words, is as wide
// as its longest word needs, and each row is as high as its wrapped text.
void keepItemTextsWhole(QTreeWidget* tree);

class QTableView;

// The rows of `view` are as high as their text, wrapped at the columns' widths.
void rowsFollowWrappedText(QTableView* view);

// The scroll areas inside `page` are as tall as what they hold: the page
// scrolls down as a whole, with one scroll bar.
void scrollOnlyAsAWhole(QWidget* page);

// `view` is as tall as all its rows: the page around it scrolls instead.
void showAllRows(QTableView* view);

// The column titles of `view` wrap at word boundaries when the columns would
// not fit the view with each title on one line. Replaces the view's
// horizontal header: call it before setting the header's resize modes.
void wrapHeaderTitles(QTableView* view);
