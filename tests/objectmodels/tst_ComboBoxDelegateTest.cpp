/*
 * Checks a combo box delegate for table cells whose choices come from the model. The editor is
 * created empty, filled from the cell's choices and current value, and written back after a
 * selection. A value outside the choices is added at the end so that opening the editor does not
 * lose it. Row height stays fixed whatever the font or text.
 */
#include "ItemDelegates.h"
#include "TestMain.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QWidget>
#include <QtTest>

#include <memory>

class ComboBoxDelegateTest : public QObject
{
    Q_OBJECT

    QWidget m_parent;

private slots:
    void choicesAndCurrentValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<int>("selected");
        const QStringList offered{"Day 2", "Day 3", "Day 4"};
        QTest::newRow("among the choices") << "Day 3" << offered << 1;
        QTest::newRow("not among them: kept last") << "Day 7" << (offered + QStringList{"Day 7"}) << 3;
        // Matching is case sensitive, so this value counts as a new one and lands at index 3.
        QTest::newRow("case differs") << "day 3" << (offered + QStringList{"day 3"}) << 3;
    }
    void choicesAndCurrentValue()
    {
        QFETCH(QString, value);
        QFETCH(QStringList, items);
        QFETCH(int, selected);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), value, Qt::EditRole);
        // The delegate reads its choices from this role, next to the value in the edit role.
        model.setData(model.index(0, 0), QStringList{"Day 2", "Day 3", "Day 4"}, Qt::UserRole + 1);
        ComboBoxDelegate delegate;
        std::unique_ptr<QWidget> editor(delegate.createEditor(&m_parent, QStyleOptionViewItem(), model.index(0, 0)));
        auto* combo = qobject_cast<QComboBox*>(editor.get());
        QVERIFY(combo);
        QVERIFY(!combo->isEditable());
        // Creating the editor does not fill it; setEditorData does.
        QCOMPARE(combo->count(), 0);
        // Filled twice: the list does not grow.
        delegate.setEditorData(combo, model.index(0, 0));
        delegate.setEditorData(combo, model.index(0, 0));
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QCOMPARE(shown, items);
        QCOMPARE(combo->currentIndex(), selected);

        // Untouched, nothing is committed: the cell keeps what it holds.
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        delegate.setModelData(combo, &model, model.index(0, 0));
        QCOMPARE(changes.size(), 0);
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), value);
        combo->setCurrentIndex(0);
        delegate.setModelData(combo, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toString(), QStringLiteral("Day 2"));
    }

    void withoutAModel()
    {
        ComboBoxDelegate delegate;
        QComboBox combo;
        combo.addItem("stale");
        // An invalid index has no choices and an empty value. The stale item is removed and the
        // empty value is added as the one entry.
        delegate.setEditorData(&combo, QModelIndex());
        QCOMPARE(combo.count(), 1);
        QCOMPARE(combo.itemText(0), QString());
    }

    void rowsAre24PixelsHigh()
    {
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), QStringLiteral("a long text\nover two lines"));
        ComboBoxDelegate delegate;
        QStyleOptionViewItem option;
        // A large font and two lines of text would both ask for more height than 24.
        option.font.setPointSize(30);
        QCOMPARE(delegate.sizeHint(option, model.index(0, 0)).height(), 24);
    }
};

KALVIO_TEST(ComboBoxDelegateTest)
#include "tst_ComboBoxDelegateTest.moc"
