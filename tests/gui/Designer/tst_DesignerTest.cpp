/*
 * Tests the loading of skins and of the style sheet, and the repainting of icons in the skin's
 * colour. Palette files, good and broken, are loaded through Designer::loadTheme(), and the result
 * is read back from the application's palette. That palette and the style sheet are shared by the
 * whole process, so each test that changes them creates a GuiFixture first. The icon tests load a
 * skin before they ask for a pixmap, because the colour comes from the palette then in force.
 */
#include "Designer.h"
#include "GuiFixture.h"
#include "ResourcePaths.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

QString fixture(const QString& name)
{
    return TestSupport::fixturesDir() + QLatin1Char('/') + name;
}

// Reads the application's palette at the time of the call, so the theme has to be loaded before.
QColor colour(QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return QApplication::palette().color(group, role);
}

// A palette no file sets, to see that a failed load leaves it alone.
QPalette sentinel()
{
    QPalette palette(QColor(250, 1, 1));
    palette.setColor(QPalette::Base, QColor(1, 250, 1));
    return palette;
}

} // namespace

class DesignerTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Roles that a file leaves out get their colours from the style, so one style is set
        // before the first test to keep the results comparable.
        QApplication::setStyle(QStringLiteral("fusion"));
    }

    void loadTheme_data()
    {
        // The warnings are the complete list in order: one too many fails the row just as a
        // missing one does.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<QStringList>("warnings");
        const QString expectedColor = "incorrect tag name, expected \"color\"";
        QTest::newRow("dark skin") << ":skins/dark" << true << QStringList();
        QTest::newRow("light skin") << ":skins/light" << true << QStringList();
        QTest::newRow("pink skin") << ":skins/pink" << true << QStringList();
        // A file without roles still counts as applied and must change the sentinel palette, which
        // shows that loading starts from the style's colours and not from the current ones.
        QTest::newRow("no roles") << fixture("palettes/empty.xml") << true << QStringList();
        // The good group comes first, so colours have already been read when the error is met.
        // None of them may reach the application.
        QTest::newRow("role without a brush, after a good group")
            << fixture("palettes/missing-brush.xml") << false << QStringList{expectedColor};
        QTest::newRow("misnamed colour") << fixture("palettes/misnamed-color.xml") << false
                                         << QStringList{expectedColor};
        // A role that is unknown or not named is skipped with a warning, unlike a bad colour,
        // which fails the whole file. The second message ends in a blank because there is no name
        // to show.
        QTest::newRow("unknown and missing role") << fixture("palettes/unknown-role.xml") << true
                                                  << QStringList{"incorrect or missing attribute Foo",
                                                                 "incorrect or missing attribute ",
                                                                 "incorrect tag brushes"};
        // A comment is met as a node named #comment; it gives a warning, but the groups after it
        // are still read.
        QTest::newRow("comment between groups") << fixture("palettes/comments.xml") << true
                                                << QStringList{"incorrect tag #comment", "incorrect tag shades"};
        QTest::newRow("channel missing") << fixture("palettes/missing-green.xml") << false
                                         << QStringList{"missing tag \"green\""};
        QTest::newRow("root not a palette") << fixture("palettes/wrong-root.xml") << false
                                            << QStringList{"incorrect file format"};
        const QString broken = fixture("palettes/broken.xml");
        // A file that cannot be parsed gives the same message as one that does not exist.
        QTest::newRow("not XML") << broken << false << QStringList{"failed to open style file \"" + broken + "\""};
        const QString missing = fixture("palettes/no-such-file.xml");
        QTest::newRow("no file") << missing << false << QStringList{"failed to open style file \"" + missing + "\""};
    }
    void loadTheme()
    {
        QFETCH(QString, path);
        QFETCH(bool, applied);
        QFETCH(QStringList, warnings);
        GuiFixture restore;
        QApplication::setPalette(sentinel());
        // Read back from the application instead of keeping the sentinel, so both sides of the
        // comparison have gone through setPalette(). The capture starts after this and sees just
        // the warnings of the load.
        const QPalette before = QApplication::palette();
        WarningCapture capture;

        QCOMPARE(Designer::loadTheme(path), applied);
        QCOMPARE(capture.messages(), warnings);
        if (applied)
            QVERIFY(QApplication::palette() != before);
        else
            QVERIFY(QApplication::palette() == before);
    }

    // Colours of the files above that load; the rest of a file is applied
    // around the roles it skips.
    void appliedColours_data()
    {
        // Group and role travel as int and are cast back to the QPalette enums in the test.
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("after an unknown role") << "unknown-role.xml" << int(QPalette::Active) << int(QPalette::Window)
                                               << QColor(11, 12, 13);
        QTest::newRow("after a missing role") << "unknown-role.xml" << int(QPalette::Active) << int(QPalette::Base)
                                              << QColor(14, 15, 16);
        QTest::newRow("before a comment") << "comments.xml" << int(QPalette::Active) << int(QPalette::Window)
                                          << QColor(31, 32, 33);
        QTest::newRow("after a comment") << "comments.xml" << int(QPalette::Inactive) << int(QPalette::Window)
                                         << QColor(34, 35, 36);
        // A missing alpha gives 255, but one that is present and not a number gives 0, so the
        // colour of the next row is invisible though its channels are right.
        QTest::newRow("no alpha: opaque") << "alpha.xml" << int(QPalette::Active) << int(QPalette::Window)
                                          << QColor(41, 42, 43, 255);
        QTest::newRow("alpha not a number: transparent") << "alpha.xml" << int(QPalette::Active)
                                                         << int(QPalette::Base) << QColor(44, 45, 46, 0);
        QTest::newRow("alpha") << "alpha.xml" << int(QPalette::Active) << int(QPalette::Text)
                               << QColor(47, 48, 49, 128);
        // A channel that is not a number becomes 0 and one that is too large is limited to 255,
        // which gives 0, 255, 0. Neither makes the file fail.
        QTest::newRow("channels not numbers or too large") << "alpha.xml" << int(QPalette::Active)
                                                           << int(QPalette::Button) << QColor(0, 255, 0);
    }
    void appliedColours()
    {
        QFETCH(QString, file);
        QFETCH(int, group);
        QFETCH(int, role);
        QFETCH(QColor, expected);
        GuiFixture restore;
        WarningCapture capture;
        // Must succeed before the colour is looked at, since a refused file leaves the palette as
        // it was.
        QVERIFY(Designer::loadTheme(fixture("palettes/" + file)));
        QCOMPARE(colour(QPalette::ColorGroup(group), QPalette::ColorRole(role)), expected);
    }

    void shippedSkins_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("role");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("dark window") << ":skins/dark" << int(QPalette::Active) << int(QPalette::Window)
                                     << QColor(53, 53, 53);
        // The fourth number is the alpha: this black is meant to be mostly transparent, and a
        // loader that dropped the 80 would fail here.
        QTest::newRow("dark shadow") << ":skins/dark" << int(QPalette::Inactive) << int(QPalette::Shadow)
                                     << QColor(0, 0, 0, 80);
        QTest::newRow("dark disabled text") << ":skins/dark" << int(QPalette::Disabled) << int(QPalette::Text)
                                            << QColor(160, 160, 160);
        QTest::newRow("dark disabled highlight") << ":skins/dark" << int(QPalette::Disabled)
                                                 << int(QPalette::Highlight) << QColor(61, 69, 74);
        // The same grey has alpha 200 in the active group and is opaque in the inactive one, so
        // the two rows show that groups are kept apart.
        QTest::newRow("light shadow") << ":skins/light" << int(QPalette::Active) << int(QPalette::Shadow)
                                      << QColor(208, 208, 208, 200);
        QTest::newRow("light inactive shadow") << ":skins/light" << int(QPalette::Inactive)
                                               << int(QPalette::Shadow) << QColor(208, 208, 208);
        QTest::newRow("light disabled highlight") << ":skins/light" << int(QPalette::Disabled)
                                                  << int(QPalette::Highlight) << QColor(0, 120, 215);
        QTest::newRow("pink mid") << ":skins/pink" << int(QPalette::Active) << int(QPalette::Mid)
                                  << QColor(255, 85, 255);
        QTest::newRow("pink disabled base") << ":skins/pink" << int(QPalette::Disabled) << int(QPalette::Base)
                                            << QColor(255, 195, 255);
        QTest::newRow("pink placeholder") << ":skins/pink" << int(QPalette::Active)
                                          << int(QPalette::PlaceholderText) << QColor(0, 0, 0, 128);
    }
    void shippedSkins()
    {
        QFETCH(QString, skin);
        QFETCH(int, group);
        QFETCH(int, role);
        QFETCH(QColor, expected);
        GuiFixture restore;
        QVERIFY(Designer::loadTheme(skin));
        QCOMPARE(colour(QPalette::ColorGroup(group), QPalette::ColorRole(role)), expected);
    }

    // The light skin sets five roles; the others fall back to the platform's
    // and style's colours, not to those of the skin before.
    void lightSkinLeavesOtherRolesToTheStyle()
    {
        GuiFixture restore;
        // The file without roles yields the plain style palette, which serves as the reference for
        // the roles the light skin does not set.
        QVERIFY(Designer::loadTheme(fixture("palettes/empty.xml")));
        const QPalette reference = QApplication::palette();
        // Loaded in between on purpose: if the light skin were laid over the current palette, the
        // window colour 53, 53, 53 would remain.
        QVERIFY(Designer::loadTheme(":skins/dark"));
        QVERIFY(Designer::loadTheme(":skins/light"));

        const QList<QPalette::ColorRole> set = {QPalette::Light, QPalette::Shadow, QPalette::Highlight,
                                                QPalette::HighlightedText, QPalette::AlternateBase};
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto r = QPalette::ColorRole(role);
            // NoRole lies inside the range of the loop but stands for no colour, so it is left
            // out.
            if (!set.contains(r) && r != QPalette::NoRole)
                QVERIFY2(colour(QPalette::Active, r) == reference.color(QPalette::Active, r), qPrintable(QString::number(role)));
        }
        QCOMPARE(colour(QPalette::Active, QPalette::AlternateBase), QColor(230, 248, 255));
        QVERIFY(colour(QPalette::Active, QPalette::Window) != QColor(53, 53, 53));
    }

    void styleSheet()
    {
        GuiFixture restore;
        // Emptied first, so that the text found afterwards can come from nothing but
        // loadStyleSheet().
        qApp->setStyleSheet(QString());
        QVERIFY(Designer::loadStyleSheet());
        const QString sheet = qApp->styleSheet();
        QVERIFY(sheet.contains("MS Shell Dlg 2"));
        QVERIFY(sheet.contains("palette(Highlight)"));
        // Every image the sheet names is in the resources.
        const QRegularExpression url("url\\(([^)]+)\\)");
        int images = 0;
        // The iterator moves on in the body through match.next(), while the loop's own step just
        // counts the images.
        for (auto match = url.globalMatch(sheet); match.hasNext(); ++images) {
            const QString path = match.next().captured(1);
            QVERIFY2(QFile::exists(path), qPrintable(path));
        }
        // Without this, a sheet in which the pattern matched nothing would pass with no image
        // checked.
        QVERIFY(images >= 7);
    }

    void everyResourcePathLoads()
    {
        const QStringList icons = {
            ResourcePaths::iconObject, ResourcePaths::iconClass, ResourcePaths::iconCalendar,
            ResourcePaths::iconMaintenance, ResourcePaths::iconClock, ResourcePaths::iconClear,
            ResourcePaths::iconFolder, ResourcePaths::iconBook, ResourcePaths::iconFence,
            ResourcePaths::iconHoliday, ResourcePaths::iconEnergy, ResourcePaths::iconUsbCable,
            ResourcePaths::iconSwitches, ResourcePaths::iconSetting, ResourcePaths::iconSensor,
            ResourcePaths::iconComputing, ResourcePaths::iconNetwork, ResourcePaths::iconHdlc,
            ResourcePaths::iconDlms, ResourcePaths::iconArtist, ResourcePaths::iconSoftware,
            ResourcePaths::iconConnection, ResourcePaths::iconLcd, ResourcePaths::iconAccess,
            ResourcePaths::iconSearch, ResourcePaths::iconElectricalPanel, ResourcePaths::iconDiagram,
            ResourcePaths::iconGprsModemSetup, ResourcePaths::iconPowerSlice, ResourcePaths::iconModules,
            ResourcePaths::iconControls,
        };
        // A null pixmap means that the file is missing or cannot be decoded, so this asks more
        // than that the path exists.
        for (const QString& icon : icons)
            QVERIFY2(!QPixmap(icon).isNull(), qPrintable(icon));
        // Left out of the list above because this path is expected to give no image.
        QVERIFY(Designer::themedPixmap(ResourcePaths::iconProfileGeneric).isNull());
        for (const QString& skin : {ResourcePaths::skinDark, ResourcePaths::skinLight, ResourcePaths::skinPink})
            QVERIFY2(QFile::exists(skin), qPrintable(skin));
    }

    // Only a complete suffix "svg" is repainted, in the skin's highlighted
    // text colour, as a silhouette of the image's shape.
    void themedPixmap_data()
    {
        QTest::addColumn<QString>("skin");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("repainted");
        QTest::addColumn<QColor>("expected");
        // The highlighted text colour of the dark skin is white; the light and pink rows expect
        // black. Rows that are not repainted carry an invalid colour, which the test never looks
        // at.
        const QColor dark(255, 255, 255);
        QTest::newRow("resource under dark") << ":skins/dark" << ":icons/search.svg" << true << dark;
        QTest::newRow("file under dark") << ":skins/dark" << fixture("icons/shape.svg") << true << dark;
        QTest::newRow("under light") << ":skins/light" << ":icons/search.svg" << true << QColor(Qt::black);
        QTest::newRow("under pink") << ":skins/pink" << ":icons/clear.svg" << true << QColor(Qt::black);
        QTest::newRow("PNG") << ":skins/dark" << ":icons/book.png" << false << QColor();
        // The suffix is compared with regard to case, so SVG is left as it is.
        QTest::newRow("suffix in capitals") << ":skins/dark" << fixture("icons/Icon.SVG") << false << QColor();
        // The complete suffix starts at the first dot, so a.b.svg has the suffix b.svg and not
        // svg, and is not repainted.
        QTest::newRow("complete suffix b.svg") << ":skins/dark" << fixture("icons/a.b.svg") << false << QColor();
    }
    void themedPixmap()
    {
        QFETCH(QString, skin);
        QFETCH(QString, path);
        QFETCH(bool, repainted);
        QFETCH(QColor, expected);
        GuiFixture restore;
        QVERIFY(Designer::loadTheme(skin));

        // Both images are brought to the same 32-bit format, so that they can be compared pixel by
        // pixel whatever format the pixmaps had.
        const QImage plain = QPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage themed = Designer::themedPixmap(path).toImage().convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!plain.isNull());
        if (!repainted) {
            QCOMPARE(themed, plain);
            return;
        }
        QCOMPARE(themed.size(), plain.size());
        int shape = 0;
        for (int y = 0; y < plain.height(); ++y) {
            for (int x = 0; x < plain.width(); ++x) {
                const QRgb pixel = themed.pixel(x, y);
                // The shape is given by the plain image's alpha. A pixel with alpha 0 must stay
                // so, and any other, even at alpha 1, must come out as the expected colour at full
                // opacity, so soft edges turn solid.
                if (qAlpha(plain.pixel(x, y)) == 0) {
                    QCOMPARE(qAlpha(pixel), 0);
                } else {
                    ++shape;
                    QCOMPARE(QColor::fromRgba(pixel), expected);
                }
            }
        }
        // An image that is transparent throughout would pass the loop without one colour being
        // compared.
        QVERIFY(shape > 0);
    }

    void themedPixmapOfNothing()
    {
        // An empty path and a missing file both give a null pixmap, in the sized form too, so
        // callers can test for isNull().
        QVERIFY(Designer::themedPixmap(QString()).isNull());
        QVERIFY(Designer::themedPixmap(fixture("icons/none.svg")).isNull());
        QVERIFY(Designer::themedPixmap(QString(), QSize(8, 8)).isNull());
    }

    // The sized form repaints every image and keeps the aspect ratio.
    void themedPixmapToSize()
    {
        GuiFixture restore;
        QVERIFY(Designer::loadTheme(":skins/dark"));
        // The same PNG that the form without a size leaves alone is repainted here. The box of 16
        // by 32 is not filled: the image becomes 16 by 16.
        const QImage image = Designer::themedPixmap(":icons/book.png", QSize(16, 32)).toImage();
        QCOMPARE(image.size(), QSize(16, 16));
        bool coloured = false;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) != 0) {
                    // The alpha is compared as well, so a pixel that is not fully transparent must
                    // be opaque white.
                    QCOMPARE(QColor::fromRgba(pixel), QColor(255, 255, 255));
                    coloured = true;
                }
            }
        }
        QVERIFY(coloured);
    }
};

KALVIO_TEST(DesignerTest)
#include "tst_DesignerTest.moc"
