/*
 * Checks the cell editors that the special days delegate makes: their kind and range, how they
 * open, and what they write back. Before a test, init builds a table proxy, a model on it and two
 * rows, one fully dated and one with no part of its date specified. The tests then take the path a
 * view would take: create the editor, fill it from the cell, change the widget, commit it, and
 * look at the model.
 */
#include "ItemDelegates.h"
#include "ModelTestSupport.h"
#include "HolidaysModel.h"
#include "TestMain.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

DlmsSpecialDaysTable::SpecialDay holidayRow(quint16 index, quint16 year, quint8 month, quint8 day, quint8 id)
{
    DlmsSpecialDaysTable::SpecialDay entry;
    entry.index = index;
    entry.date = DLMS::Date(year, month, day);
    entry.dayId = id;
    return entry;
}

} // namespace

class HolidayCellEditorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DlmsSpecialDaysTable> m_table;
    // Built on a raw pointer to the table, so it is declared after it and is destroyed first.
    std::unique_ptr<SpecialDaysModel> m_model;
    QWidget m_parent;
    SpecialDaysDeligate m_delegate;

    // Gives null for a column without an editor. The widget is a child of m_parent, so a test may
    // delete it early, which detaches it from the parent, or leave it to cleanup.
    QWidget* editorFor(int row, int column)
    {
        return m_delegate.createEditor(&m_parent, QStyleOptionViewItem(), m_model->index(row, column));
    }

private slots:
    void init()
    {
        m_table.reset(new DlmsSpecialDaysTable(DlmsObject(ModelTest::object(11, "0.0.11.0.0.255"), nullptr)));
        m_model.reset(new SpecialDaysModel(m_table.get()));
        m_model->setDayIds({1, 2, 3});
        // The second row has 0xFFFF for the year and 0xFF for month and day, the values for "not
        // specified", and day id 6, which is not among the ids offered above.
        m_model->setEntries({holidayRow(1, 2026, 3, 8, 1), holidayRow(2, 0xFFFF, 0xFF, 0xFF, 6)});
    }
    void cleanup()
    {
        // Deletes editors a test left behind, as editorPerColumn does. findChildren returns a list
        // of its own, so the deletions do not disturb the walk.
        qDeleteAll(m_parent.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
        m_model.reset();
        m_table.reset();
    }

    void editorPerColumn_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("kind"); // "" for none, else class and range
        QTest::newRow("number") << 0 << "";
        QTest::newRow("day id") << 1 << "QComboBox";
        QTest::newRow("day") << 2 << "NumberSpinBox 1..31";
        QTest::newRow("month") << 3 << "NumberSpinBox 1..12";
        // The range starts at 0 because 0 is how a user enters "every year".
        QTest::newRow("year") << 4 << "NumberSpinBox 0..3000";
        QTest::newRow("past the columns") << 5 << "";
    }
    void editorPerColumn()
    {
        QFETCH(int, column);
        QFETCH(QString, kind);
        QWidget* editor = editorFor(0, column);
        if (kind.isEmpty()) {
            QVERIFY(!editor);
            return;
        }
        QVERIFY(editor);
        QString shown = QString::fromLatin1(editor->metaObject()->className());
        // NumberSpinBox passes this cast as a kind of QSpinBox, so its range joins the class name.
        // An editor that is no spin box must be a combo box without free text.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            shown += QStringLiteral(" %1..%2").arg(spin->minimum()).arg(spin->maximum());
        else
            QVERIFY(!qobject_cast<QComboBox*>(editor)->isEditable());
        QCOMPARE(shown, kind);
    }

    // The list holds the three offered ids and the cell's own 6, shown as the id plus one, "Day
    // 7". An untouched commit must leave 6, or just opening the editor would alter the entry.
    // Position 2 is then the third offered id, 3.
    void dayIdKeepsAnUnofferedValue()
    {
        std::unique_ptr<QWidget> editor(editorFor(1, 1));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        m_delegate.setEditorData(combo, m_model->index(1, 1));
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->currentText(), QStringLiteral("Day 7"));
        m_delegate.setModelData(combo, m_model.get(), m_model->index(1, 1));
        QCOMPARE(m_model->entries().at(1).dayId, quint8(6));
        combo->setCurrentIndex(2);
        m_delegate.setModelData(combo, m_model.get(), m_model->index(1, 1));
        QCOMPARE(m_model->entries().at(1).dayId, quint8(3));
    }

    // A "-" has no number of the box's: it opens blank, naming what the
    // cell holds, never at the box's minimum; left so, it commits nothing.
    void spinBoxesOpenAtTheShownValue_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown"); // blank for none
        QTest::newRow("day 8") << 0 << 2 << "8";
        QTest::newRow("month 3") << 0 << 3 << "3";
        QTest::newRow("year 2026") << 0 << 4 << "2026";
        QTest::newRow("day -: blank") << 1 << 2 << "";
        QTest::newRow("month -: blank") << 1 << 3 << "";
        QTest::newRow("year *: at 0") << 1 << 4 << "0";
    }
    void spinBoxesOpenAtTheShownValue()
    {
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QString, shown);
        std::unique_ptr<QWidget> editor(editorFor(row, column));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        // Starts at the far end of the range, so a box that ignored the cell would show 31, 12 or
        // 3000 and fail.
        spin->setValue(spin->maximum());
        const QModelIndex cell = m_model->index(row, column);
        const QVariant before = cell.data(Qt::EditRole);
        m_delegate.setEditorData(spin, cell);
        QCOMPARE(spin->text().trimmed(), shown);
        QCOMPARE(spin->toolTip().contains(QStringLiteral("holds -")), shown.isEmpty());
        QSignalSpy changes(m_model.get(), &QAbstractItemModel::dataChanged);
        m_delegate.setModelData(spin, m_model.get(), cell);
        QCOMPARE(changes.size(), 0);
        QCOMPARE(cell.data(Qt::EditRole), before);
    }

    void yearIsStoredAsEntered_data()
    {
        const int thisYear = QDate::currentDate().year();
        QTest::addColumn<int>("entered");
        QTest::addColumn<QString>("shown");
        QTest::newRow("this year") << thisYear << QString::number(thisYear);
        // A year already over is stored as it stands, not moved to the current one.
        QTest::newRow("last year stays") << thisYear - 1 << QString::number(thisYear - 1);
        QTest::newRow("0: every year") << 0 << "*";
    }
    void yearIsStoredAsEntered()
    {
        QFETCH(int, entered);
        QFETCH(QString, shown);
        std::unique_ptr<QWidget> editor(editorFor(0, 4));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        spin->setValue(entered);
        m_delegate.setModelData(spin, m_model.get(), m_model->index(0, 4));
        QCOMPARE(m_model->data(m_model->index(0, 4)).toString(), shown);
    }

    // Day 31 is accepted while the month is March. Changing the month to 4 then makes the date
    // impossible, as April has 30 days, and the model turns the day to "-" rather than to 30.
    void dayAndMonthWriteBack()
    {
        std::unique_ptr<QWidget> dayEditor(editorFor(0, 2));
        auto* day = qobject_cast<QSpinBox*>(dayEditor.get());
        day->setValue(31);
        m_delegate.setModelData(day, m_model.get(), m_model->index(0, 2));
        QCOMPARE(m_model->data(m_model->index(0, 2)), QVariant(31));
        std::unique_ptr<QWidget> monthEditor(editorFor(0, 3));
        auto* month = qobject_cast<QSpinBox*>(monthEditor.get());
        month->setValue(4);
        m_delegate.setModelData(month, m_model.get(), m_model->index(0, 3));
        QCOMPARE(m_model->data(m_model->index(0, 3)), QVariant(4));
        QCOMPARE(m_model->data(m_model->index(0, 2)).toString(), QStringLiteral("-"));
        QStyleOptionViewItem option;
        option.rect = QRect(3, 4, 50, 20);
        m_delegate.updateEditorGeometry(month, option, m_model->index(0, 3));
        QCOMPARE(month->geometry(), option.rect);
    }
};

KALVIO_TEST(HolidayCellEditorsTest)
#include "tst_HolidayCellEditorsTest.moc"
