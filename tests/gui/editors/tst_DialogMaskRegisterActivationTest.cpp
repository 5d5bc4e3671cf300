/*
 * Drives the add-mask dialog over a three-row assignment model, playing the user through its line
 * edit, table selection and buttons. OK checks the name first and the selected rows second,
 * reporting one missing item per click and staying open until both are there. The results are then
 * read back through maskName() and indexList().
 */
#include "DialogMaskRegisterActivation.h"
#include "ModalAnswerer.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// A new mask: its name and the registers picked from the assignment.
class DialogMaskRegisterActivationTest : public QObject
{
    Q_OBJECT

    static void fillAssignment(QStandardItemModel& model)
    {
        // Row 0 becomes "1", "Register", "1.0.1.8.0.255"; the model takes ownership of the items.
        for (int row = 0; row < 3; ++row) {
            model.appendRow({new QStandardItem(QString::number(row + 1)), new QStandardItem(QStringLiteral("Register")),
                             new QStandardItem(QStringLiteral("1.0.1.8.%0.255").arg(row))});
        }
    }

    // Select without Clear adds to the current selection, so successive calls build up a list in
    // call order.
    static void pickRow(QTableView* view, int row)
    {
        view->selectionModel()->select(view->model()->index(row, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

private slots:
    void firstMissingItemIsReported()
    {
        QStandardItemModel model;
        fillAssignment(model);
        DialogMaskRegisterActivation dialog(&model);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add mask"));
        auto* ok = dialog.findChild<QPushButton*>("pushButtonOk");
        auto* view = dialog.findChild<QTableView*>("tableView");
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::ExtendedSelection);

        TestSupport::ModalAnswerer answerer;
        // One answer for each refused click: the missing name, then the missing rows.
        for (int i = 0; i < 2; ++i)
            answerer.expect(TestSupport::ModalAnswerer::clickOk());
        dialog.show();
        ok->click(); // neither name nor rows: only the name is asked for
        dialog.findChild<QLineEdit*>("lineEdit")->setText(QStringLiteral("  "));
        ok->click();
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.seen().at(0).text, QStringLiteral("Enter the mask name"));
        QCOMPARE(answerer.seen().at(1).text, QStringLiteral("Select index list"));
        QCOMPARE(answerer.seen().at(1).icon, int(QMessageBox::Warning));
        QVERIFY(dialog.isVisible());

        // Blanks are a name; the rows come in the order picked.
        pickRow(view, 2);
        // Model rows 2 and 0 give the indexes 3 and 1, one above the row number and unsorted.
        pickRow(view, 0);
        ok->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.maskName(), QByteArray("  "));
        QCOMPARE(dialog.indexList(), QVector<quint32>({3, 1}));
        QCOMPARE(answerer.unexpected(), 0);
    }

    void nameIsItsUtf8Bytes()
    {
        QStandardItemModel model;
        fillAssignment(model);
        DialogMaskRegisterActivation dialog(&model);
        dialog.findChild<QLineEdit*>("lineEdit")->setText(QStringLiteral("Тариф 1"));
        // Each of the five Cyrillic letters takes two bytes, so the name is 12 bytes long for 7
        // characters. It can be read without OK being clicked.
        QCOMPARE(dialog.maskName(), QStringLiteral("Тариф 1").toUtf8());
        dialog.show();
        dialog.findChild<QPushButton*>("pushButtonCancel")->click();
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

KALVIO_TEST(DialogMaskRegisterActivationTest)
#include "tst_DialogMaskRegisterActivationTest.moc"
