/*
 * Shows the program's real windows, dialogs and skins and measures them: whether texts fit,
 * colours contrast enough, Qt's own strings are translated, the main window lands on the screen
 * and read-only fields look alike. The free functions turn colours into contrast ratios and read
 * colours out of the style sheet text; the skin tests compare their results with 4.5. A fixture is
 * loaded once before the first test and dropped after the last. The application palette and the
 * AppSettings instance are shared by the tests, so those that judge colours load their theme
 * first, and the one that writes window settings keeps a copy to put back.
 */
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "Designer.h"
#include "DialogAbout.h"
#include "DialogSettings.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "GuiFixture.h"
#include "MainWindow.h"
#include "ResourcePaths.h"
#include "TestMain.h"
#include "WidgetConnection.h"
#include "WindowLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTextDocument>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtMath>
#include <QtTest>

#include <memory>

namespace {

// WCAG relative luminance and contrast ratio.
double luminance(const QColor& color)
{
    // Turns a gamma-encoded sRGB channel from 0 to 1 into linear light. A mid grey of 0.5 gives
    // (0.555 / 1.055) to the power 2.4, about 0.21, while 0 stays 0 and 1 stays 1.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : qPow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black 0. Alpha plays no part: a
    // translucent colour has to go through over() before it is measured.
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The order of the two colours does not matter, because the lighter one is always the numerator.
// Equal colours give 1, and black on white gives 1.05 / 0.05 = 21, the largest possible ratio.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// A colour with its alpha, painted over an opaque one.
QColor over(const QColor& top, const QColor& below)
{
    // Black at alpha 0.5 over white gives 0.5 in each channel. At alpha 0 the lower colour comes
    // back unchanged, which skinContrast() relies on for colours the sheet does not set. The
    // result is opaque.
    const double a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + below.redF() * (1 - a), top.greenF() * a + below.greenF() * (1 - a),
                            top.blueF() * a + below.blueF() * (1 - a));
}

// The value of a property in the first rule of the style sheet whose
// selector list is exactly selector: "palette(Role)", "#rrggbb" or
// "rgba(r, g, b, a)", resolved against the palette.
QColor sheetColor(const QString& sheet, const QString& selector, const QString& property, const QPalette& palette,
                  QPalette::ColorGroup group)
{
    // The rule has to start the sheet or follow a closing brace, with the opening brace right
    // after the selector, so "QPushButton" does not match the rule for "QPushButton:flat". The
    // selector is escaped and compared literally, including the space after a comma: a list broken
    // over two lines is not the same selector.
    const QRegularExpression rule(QStringLiteral("(?:^|\\})\\s*%1\\s*\\{([^}]*)\\}").arg(QRegularExpression::escape(selector)));
    const QRegularExpressionMatch match = rule.match(sheet);
    if (!match.hasMatch())
        return {};
    // What stands before the name keeps "color" from matching inside "background-color". The value
    // ends at a semicolon, so a last declaration written without one is not found.
    const QRegularExpression line(QStringLiteral("(?:^|;|\\s)%1\\s*:\\s*([^;]+);").arg(property));
    const QRegularExpressionMatch value = line.match(match.captured(1));
    // As with an absent rule, the result is an invalid QColor, which callers have to test with
    // isValid().
    if (!value.hasMatch())
        return {};
    const QString text = value.captured(1).trimmed();
    static const QRegularExpression paletteRole(QStringLiteral("^palette\\((\\w+)\\)$"));
    static const QRegularExpression rgba(QStringLiteral("^rgba\\((\\d+),\\s*(\\d+),\\s*(\\d+),\\s*(\\d+)\\)$"));
    if (const QRegularExpressionMatch role = paletteRole.match(text); role.hasMatch()) {
        static const QMap<QString, QPalette::ColorRole> roles = {
            {QStringLiteral("base"), QPalette::Base},           {QStringLiteral("shadow"), QPalette::Shadow},
            {QStringLiteral("highlight"), QPalette::Highlight}, {QStringLiteral("light"), QPalette::Light},
            {QStringLiteral("window"), QPalette::Window},       {QStringLiteral("text"), QPalette::Text},
            {QStringLiteral("alternate-base"), QPalette::AlternateBase},
            {QStringLiteral("link"), QPalette::Link},           {QStringLiteral("highlightedtext"), QPalette::HighlightedText},
        };
        // The keys of the map are lower case, so the role name is lowered before the lookup. The
        // group decides which shade comes back: the same role can differ between Active and
        // Disabled.
        return palette.color(group, roles.value(role.captured(1).toLower(), QPalette::NoRole));
    }
    // The four numbers are whole and run from 0 to 255, alpha included: "rgba(255, 255, 255, 128)"
    // is white at about half opacity.
    if (const QRegularExpressionMatch parts = rgba.match(text); parts.hasMatch())
        return QColor(parts.captured(1).toInt(), parts.captured(2).toInt(), parts.captured(3).toInt(),
                      parts.captured(4).toInt());
    // Takes "#rrggbb" and the colour names Qt knows. Other text gives an invalid colour, the same
    // answer as for an absent rule.
    return QColor(text);
}

// Row name and theme path for each skin. The data functions of the skin tests loop over this list,
// so a skin added here is covered by all of them.
const QList<QPair<QString, QString>>& skins()
{
    static const QList<QPair<QString, QString>> list = {
        {QStringLiteral("dark"), ResourcePaths::skinDark},
        {QStringLiteral("light"), ResourcePaths::skinLight},
        {QStringLiteral("pink"), ResourcePaths::skinPink},
    };
    return list;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and calls a test once for each row
// of the slot with the same name and "_data" at the end.
class WindowLookTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<GuiFixture> m_fixture;
    QString m_previousStyle;

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<GuiFixture>();
        // A check that fails in initTestCase() keeps Qt Test from running the tests, so none of
        // them works without a valid fixture.
        QVERIFY(m_fixture->isValid());
        m_fixture->load();
        // A fixed style keeps text margins and control sizes from depending on the desktop the
        // tests run on.
        QApplication::setStyle(QStringLiteral("fusion"));
    }

    void cleanupTestCase() { m_fixture.reset(); }

    void textsFitTheirWidgets_data() { WindowLook::addLanguageRows(); }

    // At the default window size nothing of the shell is cut, in either language.
    void textsFitTheirWidgets()
    {
        QFETCH(QString, language);
        // Declared before the core and the windows, so it is destroyed after them and the language
        // stays in place as long as they exist.
        WindowLook::FirstStart start(language);
        QVERIFY(start.isValid());
        const MainWindowSettings defaults = AppSettings::defaultMainWindowSettings();
        Dictionary::DictionaryControl dictionaries;
        DlmsApp::Core core(&dictionaries);
        // Findings are gathered and judged once at the end, so a single run names every text that
        // does not fit instead of stopping at the first.
        QStringList problems;
        {
            MainWindow window(&core);
            window.resize(defaults.width, defaults.height);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // A window whose minimum is larger than the default size would grow on its own, and
            // everything below would then be measured at the wrong size.
            QCOMPARE(window.size(), QSize(defaults.width, defaults.height));
            QVERIFY(WindowLook::settle());
            // The pages and the monitor keep their room beside the left pane.
            auto* right = window.findChild<QWidget*>(QStringLiteral("splitter"));
            QVERIFY2(right->width() >= right->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(right->width()).arg(right->minimumSizeHint().width())));
            // All four digits of a physical address show.
            auto* address = window.findChild<WidgetConnection*>()->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"));
            QVERIFY(address);
            const int digits = address->fontMetrics().horizontalAdvance(QStringLiteral("8888"));
            // The digits need 12 pixels beyond their own width: if "8888" is 28 pixels wide,
            // contents of 39 pixels are a problem and 40 are enough.
            if (digits + 12 > address->contentsRect().width())
                problems << QStringLiteral("lineEditAddress shows fewer than four digits (%1 > %2)")
                                .arg(digits + 12).arg(address->contentsRect().width());
            problems << WindowLook::cutTexts(&window) << WindowLook::untranslatedTexts(&window);

            // Has the window as parent but lives on the stack. Being declared later, it is
            // destroyed first and leaves the parent's child list, so the window does not delete it
            // a second time.
            DialogSettings dialog(&window);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            auto* pages = dialog.findChild<QListWidget*>(QStringLiteral("listWidget"));
            QVERIFY(pages);
            // Texts are collected anew for each row, after the layout has settled, because another
            // row can bring other widgets into view.
            for (int row = 0; row < pages->count(); ++row) {
                pages->setCurrentRow(row);
                QVERIFY(WindowLook::settle());
                for (const QString& problem : WindowLook::cutTexts(&dialog) + WindowLook::untranslatedTexts(&dialog)) {
                    // Parts of the dialog that stay in view for several rows would report the same
                    // problem each time; it is kept once.
                    if (!problems.contains(problem))
                        problems << problem;
                }
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Also called by aboutLinkOnItsPicture_data(), so both tests fetch the column under the name
    // "path".
    void skinContrast_data()
    {
        QTest::addColumn<QString>("path");
        for (const auto& skin : skins())
            QTest::newRow(qPrintable(skin.first)) << skin.second;
    }

    // Text, disabled text, links, selected items and tooltips read at 4.5:1 at least.
    void skinContrast()
    {
        QFETCH(QString, path);
        // Has to come before the palette is read below, or the colours of the previously loaded
        // skin would be measured.
        QVERIFY(Designer::loadTheme(path));
        // Colours of states such as hover or a flat button are not in the palette, so they are
        // taken from the text of the style sheet.
        QFile file(QStringLiteral(":skins/style"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString sheet = QString::fromUtf8(file.readAll());
        const QPalette p = QApplication::palette();
        const auto A = QPalette::Active;
        const auto D = QPalette::Disabled;
        const QColor window = p.color(A, QPalette::Window);
        const QColor base = p.color(A, QPalette::Base);
        // A colour the sheet does not give becomes transparent. As a background it then lets the
        // surface below show through; as a text colour it turns into its own background, giving a
        // ratio of 1, which is reported as a problem.
        const auto color = [&](const QString& selector, const QString& property, QPalette::ColorGroup group) {
            const QColor found = sheetColor(sheet, selector, property, p, group);
            return found.isValid() ? found : QColor(Qt::transparent);
        };
        // Backgrounds may be translucent, so each is flattened onto what lies beneath it before
        // text is measured against it.
        const QColor button = over(color(QStringLiteral("QPushButton"), QStringLiteral("background"), A), window);
        const QColor buttonDisabled = over(color(QStringLiteral("QComboBox:disabled, QPushButton:disabled"),
                                                 QStringLiteral("background"), D), window);
        const QColor fieldDisabled = over(color(QStringLiteral("QAbstractSpinBox:disabled, QLineEdit:disabled"),
                                                QStringLiteral("background"), D), window);
        const QColor popup = over(color(QStringLiteral("QComboBox QAbstractItemView"), QStringLiteral("background"), A), window);
        // Two layers deep: the selected row is painted over the popup, which was itself painted
        // over the window.
        const QColor popupSelected = over(color(QStringLiteral("QComboBox QAbstractItemView::item:selected"),
                                                QStringLiteral("background"), A), popup);
        const QColor flatText = over(color(QStringLiteral("QPushButton:flat"), QStringLiteral("color"), A), window);
        const QColor flatDisabled = over(color(QStringLiteral("QPushButton:flat:disabled"), QStringLiteral("color"), D), window);

        // Label, text colour, background. Text colours that may carry alpha are painted over their
        // own background first, since contrast() ignores alpha. Tooltips have a palette of their
        // own in Qt, hence QToolTip::palette().
        const QList<std::tuple<const char*, QColor, QColor>> pairs = {
            {"text on the window", over(p.color(A, QPalette::WindowText), window), window},
            {"text in a field", over(p.color(A, QPalette::Text), base), base},
            {"text on a button", over(p.color(A, QPalette::ButtonText), button), button},
            {"disabled text on the window", over(p.color(D, QPalette::WindowText), window), window},
            {"disabled text in a field", over(p.color(D, QPalette::Text), fieldDisabled), fieldDisabled},
            {"disabled text on a button", over(p.color(D, QPalette::ButtonText), buttonDisabled), buttonDisabled},
            {"link on the window", over(p.color(A, QPalette::Link), window), window},
            {"link in a field", over(p.color(A, QPalette::Link), base), base},
            {"selected item", over(p.color(A, QPalette::HighlightedText), p.color(A, QPalette::Highlight)),
             p.color(A, QPalette::Highlight)},
            {"selected item, inactive window",
             over(p.color(QPalette::Inactive, QPalette::HighlightedText), p.color(QPalette::Inactive, QPalette::Highlight)),
             p.color(QPalette::Inactive, QPalette::Highlight)},
            {"selected item of a list box", over(p.color(A, QPalette::Text), popupSelected), popupSelected},
            {"flat button", flatText, window},
            {"button under the pointer",
             over(color(QStringLiteral("QPushButton:hover:!flat"), QStringLiteral("color"), A),
                  over(color(QStringLiteral("QPushButton:hover:!flat"), QStringLiteral("background"), A), window)),
             over(color(QStringLiteral("QPushButton:hover:!flat"), QStringLiteral("background"), A), window)},
            {"disabled flat button", flatDisabled, window},
            {"tooltip", QToolTip::palette().color(A, QPalette::ToolTipText), QToolTip::palette().color(A, QPalette::ToolTipBase)},
        };
        QStringList problems;
        for (const auto& pair : pairs) {
            const double ratio = contrast(std::get<1>(pair), std::get<2>(pair));
            // The unrounded ratio decides: 4.496 is a problem although the message prints it as
            // 4.50, and exactly 4.5 passes.
            if (ratio < 4.5)
                problems << QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(QLatin1String(std::get<0>(pair)), std::get<1>(pair).name(), std::get<2>(pair).name())
                                .arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Qt's own texts follow the interface language: the buttons of a
    // question, the labels of the file dialog, and the window title.
    void qtTextsInTheInterfaceLanguage()
    {
        // Comes before the message box and the file dialog, because they fetch their translated
        // texts while they are being built.
        WindowLook::FirstStart start(QStringLiteral(":translator/QtLanguage_ru"));
        QVERIFY(start.isValid());
        QMessageBox question(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No);
        // The ampersand only marks the shortcut letter, so it is removed and "&Да" compares equal
        // to "Да".
        QCOMPARE(question.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QString::fromUtf8("Да"));
        QCOMPARE(question.button(QMessageBox::No)->text().remove(QLatin1Char('&')), QString::fromUtf8("Нет"));
        QFileDialog files;
        // Makes Qt build the dialog from its own widgets; a native dialog would offer no label to
        // look up.
        files.setOption(QFileDialog::DontUseNativeDialog);
        auto* lookIn = files.findChild<QLabel*>(QStringLiteral("lookInLabel"));
        QVERIFY(lookIn);
        // Only the absence of the English words is checked, so the wording of the translation may
        // change.
        QVERIFY2(!lookIn->text().contains(QLatin1String("Look in")), qPrintable(lookIn->text()));
        QVERIFY(Utils::windowTitle().startsWith(QString::fromUtf8("Конфигуратор счетчиков Кварн DLMS - ")));
    }

    // The window opens within the screen: at the first start and from a
    // place stored on a larger screen. Where the screen is smaller than the
    // window can be (the offscreen one), it starts at the screen's edge.
    void opensWithinTheScreen_data()
    {
        // The rectangle merely carries the four stored numbers x, y, width and height. The row at
        // x 2200, for example, lies wholly outside a screen 1920 pixels wide.
        const MainWindowSettings defaults = AppSettings::defaultMainWindowSettings();
        QTest::addColumn<QRect>("stored");
        QTest::newRow("first start") << QRect(defaults.x, defaults.y, defaults.width, defaults.height);
        QTest::newRow("beyond the right edge") << QRect(2200, 300, 700, 400);
        QTest::newRow("above the top") << QRect(10, -500, 600, 400);
        QTest::newRow("larger than the screen") << QRect(0, 0, 3000, 2000);
    }
    void opensWithinTheScreen()
    {
        QFETCH(QRect, stored);
        MainWindowSettings* settings = AppSettings::instance()->mainWindowSettings();
        // The settings object is shared by the whole process. The copy is written back once the
        // window is gone and before the geometry checks, because a failing check leaves the
        // function at once.
        const MainWindowSettings before = *settings;
        settings->x = stored.x();
        settings->y = stored.y();
        settings->width = stored.width();
        settings->height = stored.height();
        // A full-screen window would cover the screen whatever place is stored, so the rows would
        // test nothing.
        settings->fullscreen = false;
        Dictionary::DictionaryControl dictionaries;
        DlmsApp::Core core(&dictionaries);
        QRect shown;
        // These values are copied out of the block because the window no longer exists when they
        // are checked.
        QRect available;
        QSize least;
        {
            MainWindow window(&core);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            available = window.screen()->availableGeometry();
            // Includes the title bar and borders, unlike geometry(), so the frame has to be on the
            // screen as well.
            shown = window.frameGeometry();
            least = window.minimumSizeHint();
        }
        *settings = before;
        const QString where = QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                  .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                                  .arg(available.width()).arg(available.height());
        // QRect::right() is left + width - 1, so the bounds are inclusive: on a screen from 0 to
        // 1919, a frame 700 wide at x 1220 ends at 1919 and passes. If even the minimum width does
        // not fit, only the left edges have to agree.
        if (least.width() <= available.width())
            QVERIFY2(shown.left() >= available.left() && shown.right() <= available.right(), qPrintable(where));
        else
            QVERIFY2(shown.left() == available.left(), qPrintable(where));
        // Decided apart from the width, since a screen can be wide enough for the window and still
        // too low.
        if (least.height() <= available.height())
            QVERIFY2(shown.top() >= available.top() && shown.bottom() <= available.bottom(), qPrintable(where));
        else
            QVERIFY2(shown.top() == available.top(), qPrintable(where));
    }

    // A value that is only shown has one look whatever its widget, and
    // whether the page made it read-only before or after it was shown.
    void readOnlyValuesLookAlike_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("afterShown");
        // Two rows for each skin, which makes six runs with the three skins of skins().
        for (const auto& skin : skins()) {
            QTest::newRow(qPrintable(skin.first + QStringLiteral(", before shown"))) << skin.second << false;
            QTest::newRow(qPrintable(skin.first + QStringLiteral(", after shown"))) << skin.second << true;
        }
    }
    void readOnlyValuesLookAlike()
    {
        QFETCH(QString, path);
        QFETCH(bool, afterShown);
        QVERIFY(Designer::loadTheme(path));
        // skinContrast() only reads the sheet as text; here real widgets are painted, so the sheet
        // is loaded as well.
        QVERIFY(Designer::loadStyleSheet());
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        auto* line = new QLineEdit(QStringLiteral("1"), &page);
        auto* spin = new QSpinBox(&page);
        auto* real = new QDoubleSpinBox(&page);
        auto* time = new QDateTimeEdit(&page);
        const QList<QWidget*> fields = {line, spin, real, time};
        for (QWidget* field : fields) {
            // Room enough that the short values stay well away from the right end, where the
            // colour is sampled.
            field->setMinimumWidth(200);
            layout->addWidget(field);
        }
        const QList<QAbstractSpinBox*> spins = {spin, real, time};
        // QLineEdit and QAbstractSpinBox share no setter for this, so the line edit is handled
        // apart from the spin boxes. QDateTimeEdit is a QAbstractSpinBox too.
        const auto setReadOnly = [&](bool readOnly) {
            line->setReadOnly(readOnly);
            for (QAbstractSpinBox* box : spins) {
                box->setReadOnly(readOnly);
                // Buttons would sit at the right end, just where background() takes its pixel, and
                // a value that is only shown has no use for them.
                box->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
            }
        };
        if (!afterShown)
            setReadOnly(true);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        // By now the style has already been applied to the fields, so the look has to follow a
        // change made later, not only the state at first show.
        if (afterShown)
            setReadOnly(true);
        // The field's right end, clear of its text.
        const auto background = [](QWidget* field) {
            // Paints the field into an image and takes one pixel, 6 from the right edge at half
            // height: in an image of 200 by 24 that is the pixel at 194, 12.
            const QImage look = field->grab().toImage();
            return look.pixelColor(look.width() - 6, look.height() / 2);
        };
        const QColor shown = background(line);
        // Without this check the comparison below would also pass if read-only fields had no look
        // of their own and all showed the plain base colour.
        QVERIFY(shown != page.palette().color(QPalette::Base));
        // Comparing names makes a failure print both colours as "#rrggbb".
        for (QAbstractSpinBox* box : spins)
            QCOMPARE(background(box).name(), shown.name());
        // Made editable again, a field to type in once more.
        setReadOnly(false);
        // Sampled again from the same widgets, to show that the read-only look does not stick to
        // them once they can be edited.
        const QColor typing = background(line);
        QVERIFY(typing != shown);
        for (QAbstractSpinBox* box : spins)
            QCOMPARE(background(box).name(), typing.name());
    }

    // The about box's link stands on its picture: it must read there in every skin.
    void aboutLinkOnItsPicture_data() { skinContrast_data(); }
    void aboutLinkOnItsPicture()
    {
        QFETCH(QString, path);
        QVERIFY(Designer::loadTheme(path));
        DialogAbout dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* link = dialog.findChild<QLabel*>(QStringLiteral("labelCompanyDomain"));
        QVERIFY(link);
        // The picture is the texture of the dialog's window brush. A plain colour there has no
        // texture and gives a null image.
        const QImage picture = dialog.palette().brush(QPalette::Window).texture().toImage();
        QVERIFY(!picture.isNull());
        // Dialog coordinates serve as picture coordinates, the texture starting at the dialog's
        // top left corner. The intersection keeps pixel() within the image, and a non-empty area
        // keeps the count below from being zero.
        const QRect area = QRect(link->mapTo(&dialog, QPoint(0, 0)), link->size()).intersected(picture.rect());
        QVERIFY(!area.isEmpty());
        // The colour the text asks for, else the skin's link colour.
        const QRegularExpressionMatch asked =
            QRegularExpression(QStringLiteral("color:\\s*(#[0-9A-Fa-f]{6})")).match(link->text());
        // A colour written in the label's rich text overrides the palette when the link is drawn,
        // so it takes precedence here too.
        const QColor color = asked.hasMatch() ? QColor(asked.captured(1)) : link->palette().color(QPalette::Link);
        // Against the picture behind the text, on average.
        double red = 0, green = 0, blue = 0;
        int count = 0;
        // Inclusive bounds, since QRect::bottom() is top + height - 1: an area 10 high starting at
        // 5 covers rows 5 to 14.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor pixel(picture.pixel(x, y));
                red += pixel.redF();
                green += pixel.greenF();
                blue += pixel.blueF();
                ++count;
            }
        }
        // One ratio against the mean colour of the area, not the lowest over its pixels: an area
        // half black and half white counts as a grey of 0.5.
        const double worst = contrast(color, QColor::fromRgbF(red / count, green / count, blue / count));
        QVERIFY2(worst >= 4.5, qPrintable(QStringLiteral("%1 on the picture: %2:1").arg(color.name()).arg(worst)));
    }
};

// The class is declared in a .cpp file, so its moc output is included here, after the full class
// definition it refers to.
KALVIO_TEST(WindowLookTest)
#include "tst_WindowLookTest.moc"
