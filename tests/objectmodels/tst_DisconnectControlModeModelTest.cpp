/*
 * Checks DisconnectControlModeModel, a read-only table of four rows by seven columns that explains
 * a disconnect control mode. Rows 0 to 2 hold fixed headings, and row 3 says for the mode given to
 * setMode() which transitions are allowed. The helper row3 folds the text, colour and tool tip of
 * that row into one string, so a whole mode is compared in a single line.
 */
#include "DisconnectControlModeModel.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QBrush>
#include <QtTest>

class DisconnectControlModeModelTest : public QObject
{
    Q_OBJECT

    static QString row3(const DisconnectControlModeModel& model)
    {
        QStringList cells;
        for (int c = 0; c < 7; ++c) {
            const QModelIndex index = model.index(3, c);
            // Cells without a colour return an invalid variant, which becomes a default black
            // brush and so counts as not green.
            const bool green = model.data(index, Qt::ForegroundRole).value<QBrush>().color() == QColor(Qt::darkGreen);
            // The tool tip has to repeat the cell's text. If it does not, the added words match no
            // expected string and the comparison fails.
            const bool tipDiffers = model.data(index, Qt::ToolTipRole) != model.data(index);
            cells << model.data(index).toString() + (green ? "*" : "") + (tipDiffers ? "(tool tip differs)" : "");
        }
        // Seven cells give six bars, so "||||||" means that all of them are empty.
        return cells.join('|');
    }

private slots:
    void modes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("flags"); // * marks the green cells
        // The star belongs to the allowed text only, so a prohibited cell shown in green fails as
        // well.
        const QString a = "Allowed*", p = "Prohibited";
        QTest::newRow("0 prohibits everything") << 0 << QStringList{p, p, p, p, p, p, p}.join('|');
        QTest::newRow("1") << 1 << QStringList{a, a, a, p, a, a, p}.join('|');
        QTest::newRow("4") << 4 << QStringList{a, p, a, a, p, a, p}.join('|');
        QTest::newRow("6") << 6 << QStringList{a, p, a, p, a, a, a}.join('|');
        // Known modes are not one continuous range: 133 has flags while 132, just below it, has
        // none.
        QTest::newRow("133, the maker's") << 133 << QStringList{a, p, a, a, p, p, a}.join('|');
        QTest::newRow("7 is unknown") << 7 << QString("||||||");
        QTest::newRow("132 is unknown") << 132 << QString("||||||");
        // The mode is a signed int, so a negative one must lead to empty cells too.
        QTest::newRow("negative") << -1 << QString("||||||");
    }
    void modes()
    {
        QFETCH(int, mode);
        QFETCH(QString, flags);
        DisconnectControlModeModel model;
        model.setMode(mode);
        QCOMPARE(row3(model), flags);
        // Rows 0 to 2 are the same for every mode.
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("Disabling the load"));
        QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("Load connection"));
        QCOMPARE(model.data(model.index(2, 6)).toString(), QStringLiteral("h or k"));
        QCOMPARE(model.data(model.index(1, 1)).toString(),
                 QStringLiteral("Manual using the buttons on the device or terminal"));
    }

    void beforeAnyModeRow3IsEmpty()
    {
        DisconnectControlModeModel model;
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.columnCount(), 7);
        // Row 3 is there from the start, and its cells are empty rather than showing mode 0, which
        // would prohibit everything.
        QCOMPARE(row3(model), QString("||||||"));
    }

    void cellsOutsideTheTableAndSpannedHeadings()
    {
        DisconnectControlModeModel model;
        model.setMode(1);
        // Row 0, column 1: no text but still centred.
        QVERIFY(!model.data(model.index(0, 1)).isValid());
        // The heading in column 0 stands for the columns up to the next one, at column 3. The
        // cells between have no text but still answer for their alignment.
        QCOMPARE(model.data(model.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
        // Only the flags of row 3 are coloured; a heading leaves the colour to the view.
        QVERIFY(!model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
        QVERIFY(!model.data(model.index(3, 0), Qt::EditRole).isValid());
        QVERIFY(!model.data(QModelIndex()).isValid());
        QVERIFY(!model.index(4, 0).isValid());
        QVERIFY(!model.headerData(0, Qt::Horizontal).toString().isEmpty()); // Qt's default numbering
    }

    void resetOnSetMode()
    {
        DisconnectControlModeModel model;
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setMode(2);
        // A new mode is announced as one reset of the whole model.
        QCOMPARE(resets.size(), 1);
        QCOMPARE(model.mode(), 2);
    }

    void russian()
    {
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        DisconnectControlModeModel model;
        // Mode 1 allows column 0 and prohibits column 3, so one row covers the translation of both
        // words.
        model.setMode(1);
        QCOMPARE(model.data(model.index(3, 0)).toString(), QString::fromUtf8("Разрешено"));
        QCOMPARE(model.data(model.index(3, 3)).toString(), QString::fromUtf8("Запрещено"));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QString::fromUtf8("Отключение нагрузки"));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QString::fromUtf8("b и c"));
        QCOMPARE(model.data(model.index(1, 5)).toString(),
                 QString::fromUtf8("Ручное с использованием кнопок на приборе или терминале\n"
                                   "(при условии, что разрешено включение)"));
    }
};

KALVIO_TEST(DisconnectControlModeModelTest)
#include "tst_DisconnectControlModeModelTest.moc"
