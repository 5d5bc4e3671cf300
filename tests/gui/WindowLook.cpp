#include "WindowLook.h"

#include "AppSettings.h"
#include "Designer.h"
#include "QtTranslation.h"
#include "ResourcePaths.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QFile>
#include <QSet>
#include <QApplication>
#include <QAbstractItemModel>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>

namespace WindowLook {

namespace {

// Every text of a visible widget that does not fit the room the widget has
// for it, as "object name: text (needed > room)".
class FitCheck
{
public:
    explicit FitCheck(QWidget* top) : m_top(top) {}

    QStringList problems;

    void run()
    {
        for (QWidget* widget : m_top->findChildren<QWidget*>()) {
            if (!widget->isVisibleTo(m_top) || widget->width() <= 0)
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                checkLabel(label);
            else if (auto* button = qobject_cast<QAbstractButton*>(widget))
                checkButton(button);
            else if (auto* group = qobject_cast<QGroupBox*>(widget))
                checkGroup(group);
            else if (auto* bar = qobject_cast<QTabBar*>(widget))
                checkTabs(bar);
            else if (auto* combo = qobject_cast<QComboBox*>(widget))
                checkCombo(combo);
            else if (auto* list = qobject_cast<QListWidget*>(widget))
                checkList(list);
            else if (auto* header = qobject_cast<QHeaderView*>(widget))
                checkHeader(header);
        }
    }

private:
    void report(QWidget* widget, const QString& text, int needed, int room)
    {
        if (needed > room)
            problems << QStringLiteral("%1 \"%2\" (%3 > %4)").arg(widget->objectName(), text).arg(needed).arg(room);
    }

    static int textWidth(const QFontMetrics& metrics, const QString& text)
    {
        int widest = 0;
        for (const QString& line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, metrics.horizontalAdvance(line));
        return widest;
    }

    void checkLabel(QLabel* label)
    {
        const QString text = label->text();
        if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            return;
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
        report(label, text, textWidth(label->fontMetrics(), text), room);
    }

    void checkButton(QAbstractButton* button)
    {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        if (text.isEmpty() || qobject_cast<QTabBar*>(button->parentWidget()))
            return;
        // The size the style asks for holds the whole text with its padding and indicator.
        report(button, text, button->sizeHint().width(), button->width());
    }

    void checkGroup(QGroupBox* group)
    {
        if (group->title().isEmpty())
            return;
        report(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()) + 8, group->width());
    }

    void checkTabs(QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i).isEmpty())
                continue;
            report(bar, bar->tabText(i), bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                   bar->tabRect(i).width() - 8);
        }
    }

    void checkCombo(QComboBox* combo)
    {
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // The ink of the text, as the combo box itself measures it.
        for (int i = 0; i < combo->count(); ++i) {
            const QString text = combo->itemText(i);
            if (!text.isEmpty())
                report(combo, text, combo->fontMetrics().boundingRect(text).width(), field.width());
        }
    }

    void checkList(QListWidget* list)
    {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            const int icon = item->icon().isNull() ? 0 : list->iconSize().width() + 4;
            report(list, item->text(), list->fontMetrics().horizontalAdvance(item->text()) + icon,
                   list->viewport()->width() - 8);
        }
    }

    void checkHeader(QHeaderView* header)
    {
        QAbstractItemModel* model = header->model();
        if (!model)
            return;
        const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int section = 0; section < count; ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const QString text = model->headerData(section, header->orientation()).toString();
            if (text.isEmpty())
                continue;
            // As the header measures a section for its contents.
            QStyleOptionHeader option;
            option.initFrom(header);
            option.section = section;
            option.text = text;
            QFont font = header->font();
            const QVariant asked = model->headerData(section, header->orientation(), Qt::FontRole);
            if (asked.canConvert<QFont>())
                font = qvariant_cast<QFont>(asked).resolve(font);
            option.fontMetrics = QFontMetrics(font);
            const QSize size = header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header);
            const bool across = header->orientation() == Qt::Horizontal;
            report(header, text, across ? size.width() : size.height(), header->sectionSize(section));
        }
    }

    QWidget* m_top;
};


void checkGlyphs(QWidget* widget, const QString& shown, QStringList& problems)
{
    QString text = shown;
    text.remove(QLatin1Char('&'));
    const QFontMetrics metrics(widget->font());
    for (const uint character : text.toUcs4()) {
        if (!QChar::isSpace(character) && !metrics.inFontUcs4(character))
            problems << QStringLiteral("%1 \"%2\": U+%3 is not in %4")
                            .arg(widget->objectName(), shown)
                            .arg(character, 4, 16, QLatin1Char('0'))
                            .arg(widget->font().family());
    }
}

} // namespace

QStringList cutTexts(QWidget* top)
{
    FitCheck check(top);
    check.run();
    return check.problems;
}

QStringList missingGlyphs(QWidget* top)
{
    QStringList problems;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            checkGlyphs(button, button->text(), problems);
        else if (auto* label = qobject_cast<QLabel*>(widget); label && !Qt::mightBeRichText(label->text()))
            checkGlyphs(label, label->text(), problems);
    }
    return problems;
}

namespace {

// The source texts that the catalogue gives another text, whatever their context.
const QSet<QString>& translatedSources()
{
    static const QSet<QString> sources = [] {
        QSet<QString> found;
        QFile file(TestSupport::sourceDir() + QStringLiteral("/resources/translations/QtLanguage_ru.ts"));
        if (!file.open(QIODevice::ReadOnly))
            return found;
        QXmlStreamReader xml(&file);
        QString source;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("source")) {
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString translation = xml.readElementText();
                if (!unfinished && !translation.isEmpty() && translation != source)
                    found.insert(source);
            }
        }
        return found;
    }();
    return sources;
}

} // namespace

QStringList untranslatedTexts(QWidget* top)
{
    QStringList problems;
    if (QCoreApplication::translate("MainWindow", "File") == QLatin1String("File"))
        return problems;
    const QSet<QString>& sources = translatedSources();
    const auto check = [&](QWidget* widget, const QString& shown) {
        QString text = shown;
        text.remove(QLatin1Char('&'));
        if (!text.isEmpty() && (sources.contains(shown) || sources.contains(text)))
            problems << QStringLiteral("%1 \"%2\" is not translated").arg(widget->objectName(), text);
    };
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            check(label, label->text());
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            check(button, button->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            check(group, group->title());
        } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
            for (int i = 0; i < bar->count(); ++i)
                check(bar, bar->tabText(i));
        } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                check(combo, combo->itemText(i));
        } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
            check(edit, edit->text());
        } else if (auto* header = qobject_cast<QHeaderView*>(widget); header && header->model()) {
            const int count = header->orientation() == Qt::Horizontal ? header->model()->columnCount()
                                                                      : header->model()->rowCount();
            for (int section = 0; section < count; ++section) {
                if (!header->isSectionHidden(section))
                    check(header, header->model()->headerData(section, header->orientation()).toString());
            }
        }
    }
    return problems;
}

bool inView(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!area)
            continue;
        const QRect shown(widget->mapTo(area->viewport(), QPoint(0, 0)), widget->size());
        return area->viewport()->rect().contains(shown);
    }
    return true;
}

bool inViewAcross(QWidget* widget)
{
    for (QWidget* parent = widget->parentWidget(); parent; parent = parent->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(parent);
        if (!area)
            continue;
        const int left = widget->mapTo(area->viewport(), QPoint(0, 0)).x();
        return left >= 0 && left + widget->width() <= area->viewport()->width();
    }
    return true;
}

void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral(":translator/QtLanguage_ru");
}

FirstStart::FirstStart(const QString& language)
{
    if (!language.isEmpty()) {
        m_valid = m_translator.load(language);
        m_installed = m_valid && QApplication::installTranslator(&m_translator);
        // As the program starts in Russian: Qt's own texts from Qt's catalogue.
        m_valid = m_valid && Utils::loadQtTranslation(m_qtTranslator, QStringLiteral("ru_RU"));
        m_qtInstalled = m_valid && QApplication::installTranslator(&m_qtTranslator);
    }
    Designer::loadTheme(ResourcePaths::skinLight);
    Designer::loadStyleSheet();
    AppSettings::instance()->mainWindowSettings()->fullscreen = false;
}

FirstStart::~FirstStart()
{
    if (m_qtInstalled)
        QApplication::removeTranslator(&m_qtTranslator);
    if (m_installed)
        QApplication::removeTranslator(&m_translator);
}

} // namespace WindowLook
