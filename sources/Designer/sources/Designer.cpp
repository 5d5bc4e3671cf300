/*
 * Turns a palette XML file into the application palette, sets the common style sheet and loads
 * icons tinted to suit the skin. loadTheme() works on a copy of the style's standard palette and
 * passes the known group elements to loadColorPalette(), which reads colours with parseColor();
 * the copy is installed after the last group, so a colour that cannot be read changes nothing.
 * Icons take the palette's colour when they are loaded, so a pixmap made before a change of skin
 * has to be loaded again to follow it.
 */
#include "Designer.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QToolTip>
#include <QBitmap>
#include <QColor>
#include <QCoreApplication>
#include <QDebug>
#include <QDomDocument>
#include <QDomElement>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>
#include <QStyle>

namespace Designer {

namespace {

// The names and order of QPalette::ColorRole.
const QHash<QString, QPalette::ColorRole> colorRoles = {
    {QStringLiteral("WindowText"), QPalette::WindowText},
    {QStringLiteral("Button"), QPalette::Button},
    {QStringLiteral("Light"), QPalette::Light},
    {QStringLiteral("Midlight"), QPalette::Midlight},
    {QStringLiteral("Dark"), QPalette::Dark},
    {QStringLiteral("Mid"), QPalette::Mid},
    {QStringLiteral("Text"), QPalette::Text},
    {QStringLiteral("BrightText"), QPalette::BrightText},
    {QStringLiteral("ButtonText"), QPalette::ButtonText},
    {QStringLiteral("Base"), QPalette::Base},
    {QStringLiteral("Window"), QPalette::Window},
    {QStringLiteral("Shadow"), QPalette::Shadow},
    {QStringLiteral("Highlight"), QPalette::Highlight},
    {QStringLiteral("HighlightedText"), QPalette::HighlightedText},
    {QStringLiteral("Link"), QPalette::Link},
    {QStringLiteral("LinkVisited"), QPalette::LinkVisited},
    {QStringLiteral("AlternateBase"), QPalette::AlternateBase},
    {QStringLiteral("NoRole"), QPalette::NoRole},
    {QStringLiteral("ToolTipBase"), QPalette::ToolTipBase},
    {QStringLiteral("ToolTipText"), QPalette::ToolTipText},
    {QStringLiteral("PlaceholderText"), QPalette::PlaceholderText},
};

// A palette file may hold anything; out-of-range numbers are cut to a channel.
int channel(const QString& text)
{
    // Text that is not a number reads as 0 and larger numbers stop at 255: "300" gives 255, "abc"
    // gives 0.
    return static_cast<int>(qMin(text.toUInt(), 255u));
}

void repaint(QPixmap& pixmap)
{
    if (pixmap.isNull())
        return;
    // Taken before the fill, which wipes out the shape. Fully transparent pixels stay transparent;
    // partly transparent ones do not match the mask colour and come out solid.
    const QBitmap mask = pixmap.createMaskFromColor(QColor(Qt::transparent), Qt::MaskInColor);
    pixmap.fill(QApplication::palette().color(QPalette::HighlightedText));
    pixmap.setMask(mask);
}

// The sheet's property selectors are matched when a widget is polished only;
// a spin box made read-only later would keep the look of a field to type in.
class ReadOnlyRepolish : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange) {
            if (auto* spin = qobject_cast<QAbstractSpinBox*>(watched)) {
                // Unpolishing first makes the style match the sheet's rules again with the new
                // read-only state.
                spin->style()->unpolish(spin);
                spin->style()->polish(spin);
                spin->update();
            }
        }
        // The event still reaches the spin box: the base class returns false.
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

bool loadTheme(QString path)
{
    QFile file(path);
    QDomDocument document;
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file, false)) {
        qWarning().noquote()
            << QCoreApplication::translate("QObject", "failed to open style file \"%1\"").arg(path);
        return false;
    }

    // The roles the file does not name come from the style, never from the
    // skin in use before: a light skin after a dark one keeps no dark text.
    QPalette palette = QApplication::style()->standardPalette();
    const QDomElement root = document.firstChildElement();
    if (root.tagName() != QLatin1String("palette")) {
        qWarning().noquote() << QCoreApplication::translate("QObject", "incorrect file format");
        return false;
    }

    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString name = node.nodeName();
        QPalette::ColorGroup group;
        if (name == QLatin1String("active")) {
            group = QPalette::Active;
        } else if (name == QLatin1String("inactive")) {
            group = QPalette::Inactive;
        } else if (name == QLatin1String("disabled")) {
            group = QPalette::Disabled;
        } else {
            // A tag that is not a group, a comment included, is skipped with a warning, whereas a
            // colour that cannot be read gives up the whole file.
            qWarning().noquote() << QCoreApplication::translate("QObject", "incorrect tag %1").arg(name);
            continue;
        }
        if (!loadColorPalette(node.toElement(), group, palette))
            return false;
    }

    QApplication::setPalette(palette);
    // Tooltips keep a palette of their own.
    QToolTip::setPalette(palette);
    return true;
}

bool loadColorPalette(const QDomElement& group, QPalette::ColorGroup colorGroup, QPalette& palette)
{
    for (QDomNode node = group.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.nodeName() != QLatin1String("colorrole")) {
            qWarning().noquote()
                << QCoreApplication::translate("QObject", "incorrect tag %1").arg(node.nodeName());
            continue;
        }
        const QString role = node.toElement().attribute(QStringLiteral("role"));
        const auto found = colorRoles.constFind(role);
        if (found == colorRoles.constEnd()) {
            qWarning().noquote()
                << QCoreApplication::translate("QObject", "incorrect or missing attribute %1").arg(role);
            continue;
        }
        QColor color;
        // A missing brush or color gives a null element with an empty tag name, which parseColor()
        // refuses.
        const QDomElement brush = node.firstChildElement(QStringLiteral("brush"));
        if (!parseColor(brush.firstChildElement(QStringLiteral("color")), color))
            return false;
        // A role named twice in a group keeps the later colour.
        palette.setBrush(colorGroup, found.value(), QBrush(color, Qt::SolidPattern));
    }
    return true;
}

bool parseColor(const QDomElement& element, QColor& color)
{
    if (element.tagName() != QLatin1String("color")) {
        qWarning().noquote() << QCoreApplication::translate("QObject", "incorrect tag name, expected \"color\"");
        return false;
    }
    static const char* const channels[] = {"red", "green", "blue"};
    QDomElement values[3];
    for (int i = 0; i < 3; ++i) {
        values[i] = element.firstChildElement(QLatin1String(channels[i]));
        if (values[i].isNull()) {
            qWarning().noquote().nospace()
                << QCoreApplication::translate("QObject", "missing tag") << " \"" << channels[i] << '"';
            return false;
        }
    }
    // No alpha attribute means opaque, while one that is not a number reads as 0, fully
    // transparent.
    const int alpha = channel(element.attribute(QStringLiteral("alpha"), QStringLiteral("255")));
    color.setRgb(channel(values[0].text()), channel(values[1].text()), channel(values[2].text()), alpha);
    return true;
}

bool loadStyleSheet()
{
    QFile file(QStringLiteral(":skins/style"));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray data = file.readAll();
    // A NUL byte ends the text.
    const QString sheet = QString::fromUtf8(data.constData());
    // An empty sheet is set as well, which takes the previous one away.
    qApp->setStyleSheet(sheet);
    // One filter serves the application however often the skin changes. It belongs to qApp, and
    // the pointer turns null if that is destroyed, so a later application gets a new filter.
    static QPointer<ReadOnlyRepolish> repolish;
    if (!repolish) {
        repolish = new ReadOnlyRepolish(qApp);
        qApp->installEventFilter(repolish);
    }
    return !sheet.isEmpty();
}

QPixmap themedPixmap(const QString& path)
{
    QPixmap pixmap(path, nullptr, Qt::AutoColor);
    // The complete suffix starts at the first dot of the file name: "object.svg" is repainted,
    // while "object.big.svg" gives "big.svg" and is not.
    if (QFileInfo(path).completeSuffix() == QLatin1String("svg"))
        repaint(pixmap);
    return pixmap;
}

QPixmap themedPixmap(const QString& path, const QSize& size)
{
    QPixmap pixmap(path, nullptr, Qt::AutoColor);
    // Repainting before scaling leaves one colour and clear pixels, which the unsmoothed scaling
    // does not blend.
    repaint(pixmap);
    // scaled() logs a warning for a null pixmap.
    if (pixmap.isNull())
        return pixmap;
    return pixmap.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
}

} // namespace Designer
