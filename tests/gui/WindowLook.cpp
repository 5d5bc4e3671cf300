/*
 * Judges how windows look and describes in words what is wrong. cutTexts runs a FitCheck that
 * compares the pixels a text needs with those its widget gives it, while missingGlyphs and
 * untranslatedTexts walk the visible children for characters and for source texts; an empty list
 * means nothing was found. FirstStart sets language, theme and settings, and its translators stay
 * installed just as long as it lives, so it has to outlive the checks made in its language. settle
 * runs events until the layout stands still, which belongs before a measurement that relies on
 * final sizes.
 */
#include "WindowLook.h"

#include "AppSettings.h"
#include "Designer.h"
#include "QtTranslation.h"
#include "ResourcePaths.h"
#include "TestPaths.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QDataStream>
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
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionHeader>
#include <QTabBar>
#include <QTableView>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QListView>
#include <QAbstractSpinBox>
#include <QStyleOptionFrame>
#include <functional>
#include <QTextDocument>
#include <QXmlStreamReader>
#include <QtTest>

namespace WindowLook {

namespace {

// What a cell's contents need, as the standard delegate lays them out.
class NaturalSize : public QStyledItemDelegate
{
public:
    // Goes to the style directly instead of through sizeHint(), which would return the model's
    // SizeHintRole when there is one. A subclass is needed because initStyleOption() is protected.
    // The option is taken by value, as it gets filled with the cell's text, font and icon.
    QSize of(QStyleOptionViewItem option, const QModelIndex& index) const
    {
        initStyleOption(&option, index);
        const QStyle* style = option.widget ? option.widget->style() : QApplication::style();
        return style->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), option.widget);
    }
};

// A section's title as the header measures it for its contents.
struct Title {
    QString text;
    QFontMetrics metrics;
    // The width of this less that of the line below is the padding the style puts around a title.
    QSize section; // the section with its title on one line
    QSize line; // the title on one line
    int widestWord;
};

// Measures through the style, so margins are counted as the style in use adds them. The header
// must have a model, which is read without a test.
Title measureTitle(QHeaderView* header, int section)
{
    QAbstractItemModel* model = header->model();
    const QString text = model->headerData(section, header->orientation()).toString();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.section = section;
    option.text = text;
    QFont font = header->font();
    const QVariant asked = model->headerData(section, header->orientation(), Qt::FontRole);
    // The model's font may set just some attributes, such as bold; resolve() takes the others from
    // the header's font.
    if (asked.canConvert<QFont>())
        font = qvariant_cast<QFont>(asked).resolve(font);
    // initFrom() put in the metrics of the header's own font; the style measures with what the
    // option holds, so a bold title would come out too narrow without this.
    option.fontMetrics = QFontMetrics(font);
    Title title{text, option.fontMetrics,
                header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header),
                option.fontMetrics.size(0, text), 0};
    // The widest word is the least width a wrapped title can have, as lines break between words.
    // An empty title leaves it at 0.
    for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        title.widestWord = qMax(title.widestWord, option.fontMetrics.horizontalAdvance(word));
    return title;
}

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
            // A widget without width has not been laid out or is squeezed away, so there is no
            // room to compare with.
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
            else if (auto* edit = qobject_cast<QLineEdit*>(widget))
                checkField(edit);
            // Not part of the chain above: a list widget gets both checkList and checkCells. A
            // header is an item view by class as well, but its sections are titles and not cells,
            // so it is kept out.
            if (auto* view = qobject_cast<QAbstractItemView*>(widget); view && !qobject_cast<QHeaderView*>(view))
                checkCells(view);
        }
    }

private:
    void report(QWidget* widget, const QString& text, int needed, int room)
    {
        // A text that fills its room exactly fits: 80 needed in 80 is no problem, 81 is.
        if (needed > room)
            problems << QStringLiteral("%1 \"%2\" (%3 > %4)").arg(widget->objectName(), text).arg(needed).arg(room);
    }

    // Width of the widest line, since horizontalAdvance() does not break at a line feed:
    // "ab\nabcd" needs the width of "abcd", not of all six letters.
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
        // A wrapping label has no single line to measure, and the width of rich text's source
        // would count its tags.
        if (text.isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText || Qt::mightBeRichText(text))
            return;
        // The margin lies on both sides, the indent on one. A negative indent means that Qt
        // chooses it and counts as 0 here: contents 100 wide with margin 2 and indent -1 leave 96.
        const int room = label->contentsRect().width() - 2 * label->margin() - qMax(label->indent(), 0);
        report(label, text, textWidth(label->fontMetrics(), text), room);
    }

    void checkButton(QAbstractButton* button)
    {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        // Buttons that sit in a tab bar belong to the bar, whose titles checkTabs measures.
        if (text.isEmpty() || qobject_cast<QTabBar*>(button->parentWidget()))
            return;
        // The size the style asks for holds the whole text with its padding and indicator.
        report(button, text, button->sizeHint().width(), button->width());
    }

    void checkGroup(QGroupBox* group)
    {
        if (group->title().isEmpty())
            return;
        // The title gets 8 px on top of its own width, as a group box does not draw it right at
        // its edges.
        report(group, group->title(), group->fontMetrics().horizontalAdvance(group->title()) + 8, group->width());
    }

    void checkTabs(QTabBar* bar)
    {
        for (int i = 0; i < bar->count(); ++i) {
            if (bar->tabText(i).isEmpty())
                continue;
            // Takes 8 px off the tab for the space around its title: a tab 80 wide has room for
            // 72.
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
        // The style says which part of the box is left for text once the frame and the arrow are
        // taken off.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // The ink of the text, as the combo box itself measures it.
        for (int i = 0; i < combo->count(); ++i) {
            // Goes through all the items and not just the current one, so a choice that would be
            // cut is found before it is chosen.
            const QString text = combo->itemText(i);
            if (!text.isEmpty())
                report(combo, text, combo->fontMetrics().boundingRect(text).width(), field.width());
        }
    }

    void checkList(QListWidget* list)
    {
        for (int i = 0; i < list->count(); ++i) {
            QListWidgetItem* item = list->item(i);
            // An icon takes its width and a gap of 4 px from the text: with 16 px icons, a text 50
            // wide needs 70.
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
        // A horizontal header has a section for each column, a vertical one for each row.
        const int count = header->orientation() == Qt::Horizontal ? model->columnCount() : model->rowCount();
        for (int section = 0; section < count; ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0)
                continue;
            const Title title = measureTitle(header, section);
            if (title.text.isEmpty())
                continue;
            const bool across = header->orientation() == Qt::Horizontal;
            // A section's size is its width in a horizontal header and its height in a vertical
            // one, so the title is compared along the same direction. Without word wrap the whole
            // title has to fit on its line.
            if (!across || !(header->defaultAlignment() & Qt::TextWordWrap)) {
                report(header, title.text, across ? title.section.width() : title.section.height(),
                       header->sectionSize(section));
                continue;
            }
            // A title that wraps needs its longest word across and its
            // wrapped lines down.
            const int padding = title.section.width() - title.line.width();
            report(header, title.text, title.widestWord + padding, header->sectionSize(section));
            const int flags = Qt::AlignCenter | Qt::TextWordWrap;
            // Lays the title out in the width left inside the padding. The height of 100000 sets
            // no limit, and qMax keeps the width positive in a column narrower than its padding.
            const int wrapped = title.metrics
                                    .boundingRect(QRect(0, 0, qMax(1, header->sectionSize(section) - padding), 100000),
                                                  flags, title.text)
                                    .height();
            const int unwrapped = title.metrics.boundingRect(QRect(0, 0, 100000, 100000), flags, title.text).height();
            // Adds to the one-line section just the height that wrapping brings: a section 24 high
            // whose text grows from 16 to 32 needs 40. The style's vertical padding is thus kept
            // once.
            const int needed = title.section.height() + wrapped - unwrapped;
            if (needed > header->height())
                problems << QStringLiteral("%1 \"%2\" (%3 high > %4)")
                                .arg(header->objectName(), title.text).arg(needed).arg(header->height());
        }
    }

    // A value in a line edit, a spin box or a date-time edit, as the field
    // lays its text out. A field that must stay narrow may carry the whole
    // text in its tool tip instead.
    void checkField(QLineEdit* edit)
    {
        // A masked secret is no value to read.
        const QString text = edit->displayText();
        // The line edit of an editable combo box is left out too, as checkCombo measures that
        // box's items.
        if (text.isEmpty() || edit->echoMode() != QLineEdit::Normal || qobject_cast<QComboBox*>(edit->parentWidget()))
            return;
        // The editor inside a spin box is a child widget; the tool tip and the object name to
        // report are looked up on the spin box itself.
        QWidget* field = qobject_cast<QAbstractSpinBox*>(edit->parentWidget()) ? edit->parentWidget() : edit;
        if (field->toolTip().contains(text.trimmed()))
            return;
        // Describes the field to the style as a line edit does when it paints itself, so that
        // SE_LineEditContents gives the rectangle the text is really drawn in.
        QStyleOptionFrame option;
        option.initFrom(edit);
        option.rect = edit->contentsRect();
        option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
        option.midLineWidth = 0;
        option.state |= QStyle::State_Sunken;
        if (edit->isReadOnly())
            option.state |= QStyle::State_ReadOnly;
        option.features = QStyleOptionFrame::None;
        const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        // The line edit keeps 2 px each side and a pixel each for the text's end and the cursor.
        report(field, text, edit->fontMetrics().horizontalAdvance(text) + 2, contents.width() - 4);
    }

    // The cells of an item view in its rows now in view, every column (a
    // column off to the side is reached by scrolling): each shows its whole
    // text, on one line or wrapped where the view wraps.
    void checkCells(QAbstractItemView* view)
    {
        QAbstractItemModel* model = view->model();
        // Asks for real visibility, unlike run(): row positions are needed here, so a view in a
        // window not shown is passed over.
        if (!model || !view->viewport()->isVisible())
            return;
        auto* table = qobject_cast<QTableView*>(view);
        auto* tree = qobject_cast<QTreeView*>(view);
        auto* list = qobject_cast<QListView*>(view);
        // In icon mode the text stands under the icon, and the room across a row does not apply.
        if (list && list->viewMode() == QListView::IconMode)
            return;
        // The delegate measures with this option, so font, icon size, locale and wrapping are
        // taken from the view. One option serves all the cells; the rectangle is set anew for
        // each.
        QStyleOptionViewItem option;
        option.initFrom(view);
        // Keeps the result the same whether or not the view has the focus at the moment.
        option.state &= ~QStyle::State_HasFocus;
        option.font = view->font();
        option.widget = view;
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = view->textElideMode();
        option.locale = view->locale();
        // Numbers become text through this locale: 12345 is measured without a separator between
        // its thousands.
        option.locale.setNumberOptions(QLocale::OmitGroupSeparator);
        const bool wraps = (table && table->wordWrap()) || (tree && tree->wordWrap()) || (list && list->wordWrap());
        if (wraps)
            option.features |= QStyleOptionViewItem::WrapText;
        const int bottom = view->viewport()->height();
        QList<QModelIndex> rows;
        // Held in a std::function so that it can call itself for the children of a tree's row.
        std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
            const int count = model->rowCount(parent);
            // A table starts at the row at the top of its viewport, which spares a long table the
            // rows scrolled away above. rowAt() gives -1 where no row is, which becomes 0.
            for (int row = table ? qMax(0, table->rowAt(0)) : 0; row < count; ++row) {
                const QModelIndex index = model->index(row, 0, parent);
                if ((table && table->isRowHidden(row)) || (tree && tree->isRowHidden(row, parent))
                    || (list && list->isRowHidden(row)))
                    continue;
                const QRect rect = view->visualRect(index);
                // Takes it that the rows of a table or list run downwards, so the first one below
                // the viewport ends the loop. A tree's rows are each looked at.
                if (rect.top() >= bottom && (table || list))
                    break;
                if (rect.isValid() && rect.bottom() >= 0 && rect.top() < bottom)
                    rows << index;
                // Done even when the row itself is out of view: a parent scrolled off the top can
                // have children still showing.
                if (tree && tree->isExpanded(index))
                    collect(index);
            }
        };
        collect(view->rootIndex());
        for (const QModelIndex& first : qAsConst(rows)) {
            for (int column = 0; column < model->columnCount(first.parent()); ++column) {
                if ((table && table->isColumnHidden(column)) || (tree && tree->isColumnHidden(column)))
                    continue;
                const QModelIndex cell = first.sibling(first.row(), column);
                const QRect rect = view->visualRect(cell);
                // A cell covered by a widget shows that widget and not its text; run() meets the
                // widget as a child of the window.
                if (rect.width() <= 0 || view->indexWidget(cell))
                    continue;
                const QString text = cell.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                // A wrapping delegate breaks lines at this rectangle's width, so the height it
                // returns is right for this column alone.
                option.rect = rect;
                // A size the model sets for a row's height says nothing of its text.
                const QSize needed = cell.data(Qt::SizeHintRole).isValid()
                    ? NaturalSize().of(option, cell)
                    : view->itemDelegate(cell)->sizeHint(option, cell);
                // Width is judged first, and a cell too narrow is reported once. Height counts
                // just where the view wraps: a text that needs 48 in a row 32 high loses its last
                // lines.
                if (needed.width() > rect.width())
                    report(view, text, needed.width(), rect.width());
                else if (wraps && needed.height() > rect.height())
                    problems << QStringLiteral("%1 \"%2\" (%3 high > %4)")
                                    .arg(view->objectName(), text).arg(needed.height()).arg(rect.height());
            }
        }
    }

    QWidget* m_top;
};


// Reports each character the font lacks on its own, by code point: U+0416 for a missing 0x416.
// Spaces draw nothing and are skipped, and so is the ampersand, which marks a shortcut key.
void checkGlyphs(QWidget* widget, const QString& shown, QStringList& problems)
{
    QString text = shown;
    text.remove(QLatin1Char('&'));
    const QFontMetrics metrics(widget->font());
    // UCS-4 joins surrogate pairs, so a character beyond U+FFFF is looked up whole and not as two
    // halves.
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

// The width at which no column cuts its contents or splits a word of its title: both frames, the
// row header if shown and, for each column not hidden, the larger of title and cells. A scroll bar
// is not counted.
int leastTableWidth(QTableView* view)
{
    int width = 2 * view->frameWidth() + (view->verticalHeader()->isVisible() ? view->verticalHeader()->width() : 0);
    QHeaderView* header = view->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        int title = 0;
        if (header->isVisible()) {
            const Title measured = measureTitle(header, column);
            title = measured.widestWord + measured.section.width() - measured.line.width();
        }
        // The cast is needed because sizeHintForColumn() is public in QAbstractItemView but
        // protected in QTableView; being virtual, the table's own version still runs.
        width += qMax(title, static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column));
    }
    return width;
}

QStringList missingGlyphs(QWidget* top)
{
    QStringList problems;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top))
            continue;
        // Looks at buttons and labels alone. A label that may be rich text is passed over, as its
        // text would include markup.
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
    // Read once, at the first call, and kept for the whole run. The set stays empty if the file
    // does not open.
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
                // In a message the source comes before its translation, so this still holds the
                // right text when the translation element is reached.
                source = xml.readElementText();
            } else if (xml.name() == QLatin1String("translation")) {
                const bool unfinished = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
                const QString translation = xml.readElementText();
                // A translation equal to its source is left out: such a text looks the same
                // translated or not, and would be reported wrongly.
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
    // A probe for whether a translation is in use: when "File" comes back as it is, the program
    // runs in English and source texts are what it should show.
    if (QCoreApplication::translate("MainWindow", "File") == QLatin1String("File"))
        return problems;
    const QSet<QString>& sources = translatedSources();
    const auto check = [&](QWidget* widget, const QString& shown) {
        QString text = shown;
        text.remove(QLatin1Char('&'));
        // The catalogue may hold the text with its shortcut mark or without: a button "&Open" is
        // found under "&Open" as well as under "Open".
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
                // The title of a hidden section is not seen, so it is not looked up.
                if (!header->isSectionHidden(section))
                    check(header, header->model()->headerData(section, header->orientation()).toString());
            }
        }
    }
    return problems;
}

namespace {

// What the layout of the visible windows is now: every widget's place and
// size, what is shown, and where the scroll bars and table headers stand.
QByteArray layoutNow()
{
    // Written out as bytes so that settle() can compare two moments with one ==, without keeping
    // pointers to widgets that may be deleted in between.
    QByteArray state;
    QDataStream out(&state, QIODevice::WriteOnly);
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QWidgetList widgets = top->findChildren<QWidget*>();
        widgets.prepend(top);
        for (QWidget* widget : qAsConst(widgets)) {
            // Written before the skip, so that hiding or showing a widget changes the bytes
            // although a hidden one adds nothing more.
            out << widget->isVisible();
            if (!widget->isVisible())
                continue;
            out << widget->geometry() << widget->minimumSize() << widget->maximumSize();
            // Scroll bars are sliders by class. Their range follows the size of the contents,
            // which can change while no widget moves.
            if (auto* bar = qobject_cast<QAbstractSlider*>(widget))
                out << bar->minimum() << bar->maximum() << bar->value();
            if (auto* header = qobject_cast<QHeaderView*>(widget))
                out << header->length() << header->offset();
        }
    }
    return state;
}

} // namespace

// Returns true once five rounds in a row left the layout as it was, and false if 2000 rounds did
// not bring that about. One quiet round would not do, as a layout can post further events that
// take effect a round later.
bool settle()
{
    constexpr int quietRounds = 5;
    constexpr int mostRounds = 2000;
    QByteArray before = layoutNow();
    int quiet = 0;
    for (int round = 0; round < mostRounds; ++round) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents();
        // Objects given to deleteLater() wait for control to return to their event loop, so their
        // events are asked for by type; otherwise such widgets could still be counted in the
        // layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QByteArray now = layoutNow();
        // Compares with the round before and not with the start: after four quiet rounds, a change
        // sets the count back to 0 and five more are needed.
        quiet = now == before ? quiet + 1 : 0;
        if (quiet == quietRounds)
            return true;
        before.swap(now);
    }
    return false;
}

// Whether the whole widget lies inside the viewport of the nearest scroll area around it. Areas
// further out are not asked, and without one the answer is true. The widget must lie under that
// viewport, since mapTo() needs an ancestor.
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

// As inView(), but for left and right alone, so a widget scrolled off below still passes. In a
// viewport 100 wide, a widget at 10 may be 90 wide but not 91.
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

// The empty string of the English row tells FirstStart to install no translator; the Russian row
// gives it the catalogue to load.
void addLanguageRows()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QString();
    QTest::newRow("Russian") << QStringLiteral(":translator/QtLanguage_ru");
}

FirstStart::FirstStart(const QString& language)
{
    if (!language.isEmpty()) {
        // Loading and installing are kept apart: m_valid says that the catalogues loaded, while
        // the installed flags tell the destructor which translators to remove.
        m_valid = m_translator.load(language);
        m_installed = m_valid && QApplication::installTranslator(&m_translator);
        // As the program starts in Russian: Qt's own texts from Qt's catalogue.
        m_valid = m_valid && Utils::loadQtTranslation(m_qtTranslator, QStringLiteral("ru_RU"));
        m_qtInstalled = m_valid && QApplication::installTranslator(&m_qtTranslator);
    }
    // From here on the steps are the same for both languages. They change state the whole program
    // shares, and the destructor takes back the translators alone.
    Designer::loadTheme(ResourcePaths::skinLight);
    Designer::loadStyleSheet();
    AppSettings::instance()->mainWindowSettings()->fullscreen = false;
}

FirstStart::~FirstStart()
{
    // Removed in the reverse order of installing, and while the members still exist: they are
    // destroyed after this body has run.
    if (m_qtInstalled)
        QApplication::removeTranslator(&m_qtTranslator);
    if (m_installed)
        QApplication::removeTranslator(&m_translator);
}

} // namespace WindowLook
