/*
 * Checks SpinBoxDelegate through the QSpinBox editors it creates. A range change has to reach both
 * the editor passed in and the delegate's own bounds, which later editors start from; a change
 * that would turn the bounds around is dropped whole. The last test takes a value from the model
 * into the editor and back.
 */
#include "ItemDelegates.h"
#include "TestMain.h"

#include <QSpinBox>
#include <QStandardItemModel>
#include <QWidget>
#include <QtTest>

#include <memory>

class SpinBoxDelegateTest : public QObject
{
    Q_OBJECT

    QWidget m_parent;

    static QString range(const QSpinBox* spin) { return QStringLiteral("%1..%2").arg(spin->minimum()).arg(spin->maximum()); }

private slots:
    void rangeChanges_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("after");
        QTest::newRow("range") << "range 5 20" << "5..20";
        QTest::newRow("reversed range") << "range 5 1" << "-99..99";
        QTest::newRow("equal bounds") << "range 7 7" << "7..7";
        // 120 is above the maximum of 99, so nothing changes. QSpinBox on its own would raise its
        // maximum and end at 120..120.
        QTest::newRow("minimum above maximum") << "minimum 120" << "-99..99";
        QTest::newRow("minimum") << "minimum 0" << "0..99";
        QTest::newRow("maximum below minimum") << "maximum -100" << "-99..99";
        QTest::newRow("maximum") << "maximum 255" << "-99..255";
    }
    void rangeChanges()
    {
        QFETCH(QString, change);
        QFETCH(QString, after);
        SpinBoxDelegate delegate;
        QStandardItemModel model(1, 1);
        // The editor is a child of m_parent as well; deleting it here first takes it off the
        // parent's list, so it is not deleted twice.
        std::unique_ptr<QWidget> editor(delegate.createEditor(&m_parent, QStyleOptionViewItem(), model.index(0, 0)));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        QVERIFY(spin);
        QCOMPARE(range(spin), QStringLiteral("-99..99"));
        const QStringList words = change.split(' ');
        if (words.first() == "range")
            delegate.setRange(spin, words.at(1).toInt(), words.at(2).toInt());
        else if (words.first() == "minimum")
            delegate.setMinimum(spin, words.at(1).toInt());
        else
            delegate.setMaximum(spin, words.at(1).toInt());
        QCOMPARE(range(spin), after);
        // Later editors get the range kept.
        std::unique_ptr<QWidget> next(delegate.createEditor(&m_parent, QStyleOptionViewItem(), model.index(0, 0)));
        QCOMPARE(range(qobject_cast<QSpinBox*>(next.get())), after);
    }

    void valueGoesBothWays()
    {
        SpinBoxDelegate delegate(1, 255);
        QStandardItemModel model(1, 1);
        model.setData(model.index(0, 0), 17, Qt::EditRole);
        std::unique_ptr<QWidget> editor(delegate.createEditor(&m_parent, QStyleOptionViewItem(), model.index(0, 0)));
        auto* spin = qobject_cast<QSpinBox*>(editor.get());
        QCOMPARE(range(spin), QStringLiteral("1..255"));
        delegate.setEditorData(spin, model.index(0, 0));
        QCOMPARE(spin->value(), 17);
        // The spin box cuts 300 down to its maximum, so 255 is what reaches the model.
        spin->setValue(300);
        delegate.setModelData(spin, &model, model.index(0, 0));
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole).toInt(), 255);
    }
};

KALVIO_TEST(SpinBoxDelegateTest)
#include "tst_SpinBoxDelegateTest.moc"
