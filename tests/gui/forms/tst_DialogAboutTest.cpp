/*
 * Checks the about box in two ways. One test builds the box and compares its title, size, labels
 * and background with the Utils functions and the image resources, and another shows it and clicks
 * its close button. Which background goes with which arguments is tested apart from the window, by
 * passing argument lists to a static function, so no process has to be started with other
 * arguments.
 */
#include "ApplicationInfo.h"
#include "DialogAbout.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

class DialogAboutTest : public QObject
{
    Q_OBJECT

private slots:
    void showsTheProduct();
    void backgroundFollowsTheArguments_data();
    void backgroundFollowsTheArguments();
    void closeButtonCloses();
};

void DialogAboutTest::showsTheProduct()
{
    DialogAbout box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About program ") + Utils::productName());
    QCOMPARE(box.size(), QSize(400, 200));
    QVERIFY(!(box.windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(box.findChild<QLabel*>("labelApplicationName")->text(), Utils::productName());
    QCOMPARE(box.findChild<QLabel*>("labelVersion")->text(),
             QStringLiteral("Software version: ") + Utils::softwareVersion());
    QCOMPARE(box.findChild<QLabel*>("labelBuildTime")->text(), QStringLiteral("Build: ") + Utils::buildDate());
    QCOMPARE(box.findChild<QLabel*>("labelCompanyName")->text(), Utils::companyName());
    QCOMPARE(box.findChild<QLabel*>("labelCopyRight")->text(), Utils::legalNotice());
    auto* link = box.findChild<QLabel*>("labelCompanyDomain");
    QVERIFY(link->openExternalLinks());
    // White like the other texts on the picture, whatever the skin's link colour.
    QCOMPARE(link->text(), QStringLiteral("<a href=\"%0\"><span style=\"color: #ffffff;\">Official website</span></a>")
                               .arg(Utils::websiteUrl()));

    // The test runs without "/p": the dark picture is the window's brush.
    const QImage expected = QImage(QStringLiteral(":/images/preview.png")).convertToFormat(QImage::Format_RGB32);
    // A missing resource gives a null image, and two null images compare equal, so the expected
    // picture is checked before it is used.
    QVERIFY(!expected.isNull());
    QCOMPARE(expected.size(), QSize(400, 200));
    // Both pictures are brought to RGB32, because QImage equality also takes the format into
    // account.
    const QImage shown = box.palette().brush(QPalette::Inactive, QPalette::Window).texture().toImage()
                             .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown, expected);
    QVERIFY(!QImage(QStringLiteral(":/images/pinkPerversion.png")).isNull());
}

void DialogAboutTest::backgroundFollowsTheArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("light");
    QTest::newRow("/p") << QStringList{"kalvio", "/p"} << true;
    QTest::newRow("/p among others") << QStringList{"kalvio", "develop", "/p"} << true;
    // The argument has to match exactly: neither another case nor a hyphen selects the light
    // picture.
    QTest::newRow("upper case") << QStringList{"kalvio", "/P"} << false;
    QTest::newRow("hyphen") << QStringList{"kalvio", "-p"} << false;
    QTest::newRow("none") << QStringList{"kalvio"} << false;
}

void DialogAboutTest::backgroundFollowsTheArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, light);
    QCOMPARE(DialogAbout::alternativeBackground(arguments), light);
}

void DialogAboutTest::closeButtonCloses()
{
    DialogAbout box;
    // Shown first, because a box that was never shown is invisible anyway and the last check would
    // prove nothing.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.findChild<QPushButton*>("pushButtonClose")->click();
    QVERIFY(!box.isVisible());
}

KALVIO_TEST(DialogAboutTest)
#include "tst_DialogAboutTest.moc"
