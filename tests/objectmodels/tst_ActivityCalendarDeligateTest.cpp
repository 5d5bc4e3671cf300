/*
 * Checks the delegate that edits a cell of the schedule table: which editor a column gets, and how
 * a value travels from the model into the editor and back. Each test starts from a fresh proxy and
 * a model filled with the standard schedule (00:00 tariff 2, 07:00 tariff 1, 23:00 tariff 2), so
 * the expected numbers follow from those three rows. The parent widget and the delegate are shared
 * by the tests.
 */
#include "ActivityCalendarDeligate.h"
#include "ActivityCalendarModel.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QSpinBox>
#include <QTimeEdit>
#include <QWidget>
#include <QtTest>

#include <memory>

class ActivityCalendarDeligateTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DlmsActivityCalendar> m_proxy;
    std::unique_ptr<ActivityCalendarModel> m_model;
    QWidget m_parent;
    ActivityCalendarDeligate m_delegate;

    QWidget* editorFor(int row, int column)
    {
        return m_delegate.createEditor(&m_parent, QStyleOptionViewItem(), m_model->index(row, column));
    }

private slots:
    void init()
    {
        m_proxy.reset(new DlmsActivityCalendar(DlmsObject(ModelTest::object(20, "0.0.13.0.0.255"), nullptr)));
        m_model.reset(new ActivityCalendarModel(*m_proxy));
        m_model->setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
    }
    void cleanup()
    {
        // Editors a test did not delete itself still hang on the shared parent. Only direct
        // children are taken: a spin box owns its inner line edit, and a recursive search would
        // list both and delete the inner one twice.
        qDeleteAll(m_parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        m_model.reset();
        m_proxy.reset();
    }

    void editorPerColumn()
    {
        // Column 0 holds the row number and column 6 lies past the last one, so neither gets an
        // editor.
        QVERIFY(!editorFor(0, 0));
        QVERIFY(!editorFor(0, 6));
        QWidget* time = editorFor(0, 1);
        QVERIFY(qobject_cast<QTimeEdit*>(time));
        QCOMPARE(time->parentWidget(), &m_parent);
        for (int column = 2; column <= 5; ++column) {
            auto* spin = qobject_cast<QSpinBox*>(editorFor(0, column));
            QVERIFY(spin);
            QCOMPARE(spin->minimum(), 0);
            QCOMPARE(spin->maximum(), 8);
            // Nothing above 8 can be entered.
            spin->setValue(9);
            QCOMPARE(spin->value(), 8);
        }
    }

    void tariffRoundTrip()
    {
        std::unique_ptr<QWidget> editor(editorFor(1, 3));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        m_delegate.setEditorData(spin, m_model->index(1, 3));
        QCOMPARE(spin->value(), 1);
        spin->setValue(6);
        m_delegate.setModelData(spin, m_model.get(), m_model->index(1, 3));
        QCOMPARE(m_model->data(m_model->index(1, 3)), QVariant(6));

        // 0 empties the cell, and an empty cell opens at 0.
        spin->setValue(0);
        m_delegate.setModelData(spin, m_model.get(), m_model->index(1, 3));
        QCOMPARE(m_model->data(m_model->index(1, 3)).toString(), QStringLiteral("-"));
        QVERIFY(!m_model->isValid());
        // A 5 is put in first, so that the 0 read below must come from the empty cell and not from
        // the previous step.
        spin->setValue(5);
        m_delegate.setEditorData(spin, m_model->index(1, 3));
        QCOMPARE(spin->value(), 0);
    }

    void timeRoundTrip()
    {
        std::unique_ptr<QWidget> editor(editorFor(2, 1));
        auto* edit = qobject_cast<QTimeEdit*>(editor.get());
        m_delegate.setEditorData(edit, m_model->index(2, 1));
        QCOMPARE(edit->time(), QTime(23, 0));
        // 06:30 falls between 00:00 and 07:00, so the row edited as 2 becomes row 1 and 07:00
        // moves to row 2.
        edit->setTime(QTime(6, 30));
        m_delegate.setModelData(edit, m_model.get(), m_model->index(2, 1));
        // Re-sorted: the new time is second now.
        QCOMPARE(m_model->data(m_model->index(1, 1)).toTime(), QTime(6, 30));
        // Another row's time is refused by the model; the row keeps its own.
        edit->setTime(QTime(7, 0));
        m_delegate.setModelData(edit, m_model.get(), m_model->index(0, 1));
        QCOMPARE(m_model->data(m_model->index(0, 1)).toTime(), QTime(0, 0));
    }

    void editorTakesTheCellsRectangle()
    {
        std::unique_ptr<QWidget> editor(editorFor(0, 2));
        QStyleOptionViewItem option;
        option.rect = QRect(10, 20, 70, 18);
        m_delegate.updateEditorGeometry(editor.get(), option, m_model->index(0, 2));
        QCOMPARE(editor->geometry(), option.rect);
    }
};

KALVIO_TEST(ActivityCalendarDeligateTest)
#include "tst_ActivityCalendarDeligateTest.moc"
