/*
 * Puts a line edit in the middle row of a three-row form, wraps it with SecretVisibility and
 * follows one reveal and one conceal, checking the echo mode and the text after each. The form is
 * built first because the checks expect the wrapper to take over a row that already exists.
 */
#include "SecretVisibility.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QtTest>

// A secret stays masked unless the engineer ticks "Show", and is masked
// again once the page conceals it.
class SecretVisibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void showRevealsUntilConcealed()
    {
        QWidget page;
        auto* form = new QFormLayout(&page);
        auto* before = new QLineEdit(&page);
        auto* secret = new QLineEdit(&page);
        secret->setObjectName(QStringLiteral("lineEditSecret"));
        auto* after = new QLineEdit(&page);
        form->addRow(QStringLiteral("A"), before);
        form->addRow(QStringLiteral("Secret"), secret);
        form->addRow(QStringLiteral("B"), after);
        secret->setText(QStringLiteral("123456"));

        SecretVisibility visibility(secret);
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        QCOMPARE(visibility.checkBox()->text(), QStringLiteral("Show"));
        // The edit and its box take the edit's row; the rows around it stay.
        QCOMPARE(form->rowCount(), 3);
        // Rows count from 0, so row 1 is the secret's: its field is now the edit's parent widget,
        // not the edit itself.
        QCOMPARE(form->itemAt(1, QFormLayout::FieldRole)->widget(), secret->parentWidget());
        QCOMPARE(visibility.checkBox()->parentWidget(), secret->parentWidget());
        QCOMPARE(form->itemAt(2, QFormLayout::FieldRole)->widget(), after);

        visibility.checkBox()->click();
        QVERIFY(visibility.isRevealed());
        QCOMPARE(secret->echoMode(), QLineEdit::Normal);
        QCOMPARE(secret->text(), QStringLiteral("123456"));

        // The state and the echo mode are checked separately, since a cleared state alone could
        // leave the digits readable.
        visibility.conceal();
        QVERIFY(!visibility.isRevealed());
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        QCOMPARE(secret->text(), QStringLiteral("123456"));
    }
};

KALVIO_TEST(SecretVisibilityTest)
#include "tst_SecretVisibilityTest.moc"
