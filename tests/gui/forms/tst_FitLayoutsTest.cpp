/*
 * Checks with real widgets that the layouts keep a page usable when its width shrinks. Blocks of
 * fixed size go into a layout, a width is imposed, and the resulting positions, heights or
 * direction are compared with numbers worked out by hand. The flow layout is tested alone and as
 * the replacement for a row in a column; the stacking helper is tested on a shown window. Each
 * test builds its own host, so no state passes between them.
 */
#include "FitLayouts.h"
#include "TestMain.h"

#include <QBoxLayout>
#include <QtTest>

namespace {

// The fixed size keeps the expected positions independent of fonts and style; the parent owns the
// block.
QWidget* block(QWidget* parent, int width, int height)
{
    auto* widget = new QWidget(parent);
    widget->setFixedSize(width, height);
    return widget;
}

} // namespace

// The layouts that let a page fit a narrow screen.
class FitLayoutsTest : public QObject
{
    Q_OBJECT

private slots:
    void flowWraps_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("middleShown");
        QTest::addColumn<QList<QPoint>>("places");
        QTest::addColumn<int>("height");
        // One widget on the left of the stretch, two on its right; 100 x 20 each, 6 apart.
        QTest::newRow("one line") << 400 << true << QList<QPoint>{{0, 0}, {194, 0}, {300, 0}} << 20;
        // The first two blocks need 206, but a third would need 312, so it wraps to y = 20 + 6.
        // The stretch still pushes both later blocks right: 230 - 100 = 130.
        QTest::newRow("two lines") << 230 << true << QList<QPoint>{{0, 0}, {130, 0}, {130, 26}} << 46;
        QTest::newRow("a line each") << 100 << true << QList<QPoint>{{0, 0}, {0, 26}, {0, 52}} << 72;
        // The empty point only fills the hidden block's slot; the test skips it.
        QTest::newRow("a hidden one takes no room") << 230 << false << QList<QPoint>{{0, 0}, {}, {130, 0}} << 20;
    }

    void flowWraps()
    {
        QFETCH(int, width);
        QFETCH(bool, middleShown);
        QFETCH(QList<QPoint>, places);
        QFETCH(int, height);
        QWidget host;
        auto* flow = new FlowLayout(&host);
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(6);
        const QList<QWidget*> blocks = {block(&host, 100, 20), block(&host, 100, 20), block(&host, 100, 20)};
        flow->addWidget(blocks[0]);
        flow->addStretch();
        flow->addWidget(blocks[1]);
        flow->addWidget(blocks[2]);
        blocks[1]->setVisible(middleShown);
        // The widest block sets the minimum, not the 312 of a full line; otherwise the page could
        // not get narrow enough to wrap.
        QCOMPARE(flow->minimumSize().width(), 100);
        QCOMPARE(flow->heightForWidth(width), height);
        // The host is never shown here, so the geometry is applied by hand.
        flow->setGeometry(QRect(0, 0, width, height));
        for (int i = 0; i < blocks.size(); ++i) {
            if (i == 1 && !middleShown)
                continue;
            QCOMPARE(blocks[i]->pos(), places[i]);
        }
    }

    // A row of a box layout is replaced in its place, its stretch kept.
    void flowTakesTheRowsPlace()
    {
        QWidget host;
        auto* column = new QVBoxLayout(&host);
        auto* top = block(&host, 50, 20);
        column->addWidget(top);
        auto* row = new QHBoxLayout;
        column->addLayout(row);
        auto* left = block(&host, 100, 20);
        auto* right = block(&host, 100, 20);
        row->addWidget(left);
        row->addStretch();
        row->addWidget(right);
        column->addWidget(block(&host, 50, 20));
        FlowLayout* flow = FlowLayout::replace(row);
        QVERIFY(flow);
        // Index 1 lies between the two 50-wide blocks, so appending the flow at the end would
        // fail.
        QCOMPARE(column->indexOf(flow), 1);
        // The stretch is not counted as an item; the right block's position below shows that it
        // survived.
        QCOMPARE(flow->count(), 2);
        host.resize(400, 200);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QCOMPARE(left->x(), column->contentsRect().left());
        QCOMPARE(right->geometry().right(), column->contentsRect().right());
    }

    void stackWhenNarrow_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("wide") << 500 << true;
        // Exact fit: 200 + 6 + 200 = 406.
        QTest::newRow("just wide enough") << 406 << true;
        QTest::newRow("narrow") << 300 << false;
    }

    void stackWhenNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        QWidget host;
        auto* box = new QHBoxLayout(&host);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(6);
        box->addWidget(block(&host, 200, 50));
        box->addWidget(block(&host, 200, 50));
        ::stackWhenNarrow(&host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // It asks only for its widest part.
        QCOMPARE(host.minimumWidth(), 200);
        // A minimum of 406 would stop this resize from reaching 300.
        host.resize(width, 200);
        // Polls, since the direction may change only once events are processed.
        QTRY_COMPARE(box->direction(), sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    }
};

KALVIO_TEST(FitLayoutsTest)
#include "tst_FitLayoutsTest.moc"
