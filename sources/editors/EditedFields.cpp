#include "EditedFields.h"

#include "ApplicationInfo.h"
#include "AwesomeTab.h"
#include "CosemDateTime.h"
#include "DecimalSpinBox.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EscapedText.h"
#include "IDlmsBaseObject.h"
#include "NumberSpinBox.h"
#include "OneLineFields.h"
#include "SecretVisibility.h"
#include "ValueForm.h"
#include "ValueText.h"
#include "WideSpinBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QBitArray>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QDoubleSpinBox>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace {

QVector<EditedFields*>& liveRegistries()
{
    static QVector<EditedFields*> registries;
    return registries;
}

const char* const notReadProperty = "meterValueNotRead";
const char* const notReadMinimum = "meterValueNotReadMinimum";
const char* const notReadLowered = "meterValueNotReadLowered";
const char* const notReadHooked = "meterValueNotReadHooked";

int stepBelow(int value, int step)
{
    return value - step;
}

// Strictly below: a step is lost on a double as far out as 2^53.
double stepBelow(double value, double step)
{
    const double lowered = value - step;
    return lowered < value ? lowered : std::nextafter(value, -std::numeric_limits<double>::infinity());
}

// A number box not read shows blank: a step below its range, with a blank
// special text. Any value shown or entered restores the range.
template <class Box, typename Value>
void showBoxNotRead(Box* box, Value step)
{
    if (!EditedFields::showsNotRead(box)) {
        box->setProperty(notReadMinimum, box->minimum());
        const Value lowest = std::numeric_limits<Value>::lowest();
        if (box->minimum() >= lowest + step)
            box->setMinimum(stepBelow(box->minimum(), step));
        box->setProperty(notReadLowered, box->minimum());
    }
    box->setSpecialValueText(QStringLiteral(" "));
    box->setValue(box->minimum());
}

template <class Box, typename Value>
void endBoxNotRead(Box* box)
{
    const QVariant minimum = box->property(notReadMinimum);
    if (!minimum.isValid())
        return;
    box->setProperty(notReadMinimum, QVariant());
    box->setSpecialValueText(QString());
    const Value value = box->value();
    // A range the page set while the box was blank stays.
    if (box->minimum() == box->property(notReadLowered).template value<Value>())
        box->setMinimum(minimum.template value<Value>());
    if (value < box->minimum())
        box->setValue(box->minimum());
}

// A value came while the box was blank: typed, its text stays as typed (a
// decimal point and a fraction still to come), not reformatted.
template <class Box, typename Value>
void endBoxNotReadKeepingText(Box* box)
{
    auto* line = box->template findChild<QLineEdit*>();
    const QString text = line ? line->text() : QString();
    const int cursor = line ? line->cursorPosition() : 0;
    const Value value = box->value();
    endBoxNotRead<Box, Value>(box);
    if (line && box->value() == value && line->text() != text) {
        const QSignalBlocker blocker(line);
        line->setText(text);
        line->setCursorPosition(cursor);
    }
}

const char* const reblanking = "meterValueReblanking";

void blankMoment(QWidget* moment)
{
    if (auto* line = moment->findChild<QLineEdit*>()) {
        moment->setProperty(reblanking, true);
        line->setText(QString());
        moment->setProperty(reblanking, QVariant());
    }
}

const char* const setAsideSpecialText = "meterValueSpecialTextSetAside";
const char* const placeholderMoment = "meterValuePlaceholderMoment";
const char* const typedOverSections = "meterValueTypedOverSections";
const char* const typedSectionTexts = "meterValueTypedSectionTexts";

// The text of each section of the moment's edit, in their order.
QStringList sectionTexts(const QDateTimeEdit* moment)
{
    QStringList texts;
    for (int i = 0; i < moment->sectionCount(); ++i)
        texts << moment->sectionText(moment->sectionAt(i));
    return texts;
}

// The sections typed over at a placeholder that show another number (or
// text) once the edit ended: it did not take their keys and shows the
// moment's part again. A leading zero dropped is the number typed.
void dropUntaken(QDateTimeEdit* moment)
{
    const QStringList before = moment->property(typedSectionTexts).toStringList();
    moment->setProperty(typedSectionTexts, QVariant());
    const QVariant typed = moment->property(typedOverSections);
    if (!typed.isValid() || before.size() != moment->sectionCount())
        return;
    const auto same = [](const QString& one, const QString& other) {
        bool numbers = false;
        bool otherNumber = false;
        const int first = one.trimmed().toInt(&numbers);
        const int second = other.trimmed().toInt(&otherNumber);
        return numbers && otherNumber ? first == second : one == other;
    };
    int sections = typed.toInt();
    for (int i = 0; i < moment->sectionCount(); ++i) {
        const QDateTimeEdit::Section section = moment->sectionAt(i);
        if (!same(moment->sectionText(section), before.at(i)))
            sections &= ~int(section);
    }
    moment->setProperty(typedOverSections, sections);
}

// A date or time edit writes its value back into its text when shown or
// left: one not read is blanked again after.
class MomentBlank : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        auto* moment = static_cast<QDateTimeEdit*>(watched);
        // A moment at its special text (a page's placeholder for parts not
        // specified) is no moment to type into: Qt adds the keys to the
        // text and drops them when the focus leaves, and may keep Tab to
        // itself, no section being current. Tab goes to the field's parent,
        // which moves the focus on as for any field; a key typed shows the
        // moment the special text stands for, whose sections it types over,
        // and the special text comes back once the focus left.
        if (type == QEvent::KeyPress && !moment->specialValueText().isEmpty()
            && moment->text() == moment->specialValueText()) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            if (tab && moment->parentWidget()) {
                QKeyEvent moved(key->type(), key->key(), key->modifiers(), key->text());
                QCoreApplication::sendEvent(moment->parentWidget(), &moved);
                return true;
            }
            if (!key->text().isEmpty() && key->text().at(0).isPrint()) {
                moment->setProperty(setAsideSpecialText, moment->specialValueText());
                moment->setSpecialValueText(QString());
                const QDateTime standIn = moment->property(placeholderMoment).toDateTime();
                if (standIn.isValid()) {
                    moment->setDateTime(standIn);
                    moment->setProperty(typedOverSections, 0);
                }
                moment->setSelectedSection(moment->sectionAt(0));
            }
        }
        // Which parts of that moment the engineer typed over: those left go
        // back as the meter holds them.
        const QVariant typed = moment->property(typedOverSections);
        if (typed.isValid() && (type == QEvent::KeyPress || type == QEvent::Wheel)) {
            bool changes = type == QEvent::Wheel;
            if (type == QEvent::KeyPress) {
                auto* key = static_cast<QKeyEvent*>(event);
                const QString text = key->text();
                changes = (!text.isEmpty() && text.at(0).isDigit()) || key->key() == Qt::Key_Up
                    || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown;
            }
            if (changes)
                moment->setProperty(typedOverSections, typed.toInt() | int(moment->currentSection()));
        }
        // Keys a section did not take (two digits of a year of four) are
        // gone once the edit is left or Enter pressed, the section showing
        // the moment's part again: that part was not typed over. What the
        // sections show now is compared once the edit has ended (dropUntaken).
        const bool enter = type == QEvent::KeyPress
            && (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return
                || static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
        if (typed.isValid() && (type == QEvent::FocusOut || enter))
            moment->setProperty(typedSectionTexts, sectionTexts(moment));
        if (type == QEvent::FocusOut && moment->property(setAsideSpecialText).isValid()) {
            moment->setSpecialValueText(moment->property(setAsideSpecialText).toString());
            moment->setProperty(setAsideSpecialText, QVariant());
        }
        if ((type == QEvent::Show || type == QEvent::FocusOut) && watched->property(notReadProperty).toBool()) {
            QPointer<QWidget> moment = static_cast<QWidget*>(watched);
            QMetaObject::invokeMethod(
                this,
                [moment] {
                    if (moment && moment->property(notReadProperty).toBool())
                        blankMoment(moment);
                },
                Qt::QueuedConnection);
        }
        return false;
    }
};


// A number box that takes no number below zero refuses a minus typed: a
// decimal box takes one at a minimum of zero, and a box not read one a step
// below its range, which the focus leaving drops without a word.
class NoMinus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* box = static_cast<QAbstractSpinBox*>(watched);
        const QString text = static_cast<QKeyEvent*>(event)->text();
        if (text != QLatin1String("-") && text != box->locale().negativeSign())
            return false;
        const QVariant notReadAt = box->property(notReadMinimum);
        double minimum = 0;
        if (notReadAt.isValid())
            minimum = notReadAt.toDouble();
        else if (const auto* whole = qobject_cast<QSpinBox*>(box))
            minimum = whole->minimum();
        else if (const auto* real = qobject_cast<QDoubleSpinBox*>(box))
            minimum = real->minimum();
        return minimum >= 0;
    }
};

// A table, list or tree not read shows no rows and says so over them; a
// label not read shows a dash. The page's own way to empty a view's model,
// when it has one, is kept in a child of the view.
const char* const emptyingProperty = "meterValueEmptying";
const QString overlayName = QStringLiteral("meterValueNotReadOverlay");

class ViewEmptier : public QObject
{
public:
    ViewEmptier(QAbstractItemView* view, std::function<void()> empty)
        : QObject(view)
        , m_empty(std::move(empty))
    {
        setObjectName(name());
    }
    void empty() const { m_empty(); }
    static QString name() { return QStringLiteral("meterValueEmptier"); }
    // The page's way to empty the view from now on; none: the view's own.
    static void set(QAbstractItemView* view, std::function<void()> empty)
    {
        delete of(view);
        if (empty)
            new ViewEmptier(view, std::move(empty));
    }
    // Without a meta-object of its own, found by name.
    static ViewEmptier* of(QAbstractItemView* view)
    {
        return dynamic_cast<ViewEmptier*>(view->findChild<QObject*>(name(), Qt::FindDirectChildrenOnly));
    }

private:
    std::function<void()> m_empty;
};

// Where the "Not read" note hides no text: the view's visible part, less the
// texts of the cells a model keeps while not read (a table whose names stay).
// Of the strip right of those texts and the one below them, the one the note
// fits in.
QRect freeArea(const QAbstractItemView* view, const QSize& note)
{
    const QRect all = view->viewport()->rect();
    const QAbstractItemModel* model = view->model();
    if (!model)
        return all;
    const QFontMetrics metrics(view->font());
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    QRect texts;
    // Such a model keeps a few names; a view with rows read is not asked.
    const int rows = std::min(model->rowCount(), 256);
    const int columns = std::min(model->columnCount(), 64);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const QModelIndex cell = model->index(row, column);
            const QString text = cell.data().toString();
            const QRect rect = view->visualRect(cell);
            if (text.isEmpty() || !rect.isValid())
                continue;
            const int width = std::min(metrics.horizontalAdvance(text) + 2 * margin, rect.width());
            const int alignment = cell.data(Qt::TextAlignmentRole).toInt();
            int left = rect.left();
            if (alignment & Qt::AlignRight)
                left = rect.right() + 1 - width;
            else if (alignment & Qt::AlignHCenter)
                left = rect.left() + (rect.width() - width) / 2;
            texts |= QRect(left, rect.top(), width, rect.height());
        }
    }
    if (texts.isEmpty())
        return all;
    const QRect right(texts.right() + 1, all.top(), all.right() - texts.right(), all.height());
    const QRect below(all.left(), texts.bottom() + 1, all.width(), all.bottom() - texts.bottom());
    const auto fits = [&note](const QRect& area) {
        return area.width() >= note.width() && area.height() >= note.height();
    };
    if (fits(right) && (!fits(below) || right.width() * right.height() >= below.width() * below.height()))
        return right;
    if (fits(below))
        return below;
    return all;
}

// Keeps the "Not read" note on the view's free part as it changes.
class OverlayFit : public QObject
{
public:
    OverlayFit(QLabel* overlay, QAbstractItemView* view)
        : QObject(overlay)
        , m_overlay(overlay)
        , m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Cells change size without resizing the viewport; a paint follows.
        if (m_overlay->isVisible() && (event->type() == QEvent::Resize || event->type() == QEvent::Paint))
            m_overlay->setGeometry(freeArea(m_view, m_overlay->sizeHint()));
        return false;
    }

private:
    QLabel* m_overlay;
    QAbstractItemView* m_view;
};

QLabel* notReadOverlay(QAbstractItemView* view, bool create)
{
    auto* overlay = view->viewport()->findChild<QLabel*>(overlayName, Qt::FindDirectChildrenOnly);
    if (overlay || !create)
        return overlay;
    overlay = new QLabel(AwesomeTab::notReadText(), view->viewport());
    overlay->setObjectName(overlayName);
    overlay->setAlignment(Qt::AlignCenter);
    overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    new OverlayFit(overlay, view);
    return overlay;
}

void emptyView(QAbstractItemView* view)
{
    view->setProperty(emptyingProperty, true);
    if (const ViewEmptier* emptier = ViewEmptier::of(view))
        emptier->empty();
    else if (auto* table = qobject_cast<QTableWidget*>(view))
        table->setRowCount(0);
    else if (auto* list = qobject_cast<QListWidget*>(view))
        list->clear();
    else if (auto* tree = qobject_cast<QTreeWidget*>(view))
        tree->clear();
    else if (QAbstractItemModel* model = view->model())
        model->removeRows(0, model->rowCount());
    view->setProperty(emptyingProperty, QVariant());
}

// The label's text while not read.
QString labelNotReadText()
{
    return QStringLiteral("\u2014");
}

// A label's "Not read" tip lasts only while it shows the dash.
class LabelTip : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* label = static_cast<QLabel*>(watched);
            if (label->text() != labelNotReadText() && label->toolTip() == AwesomeTab::notReadText())
                label->setToolTip(QString());
        }
        return false;
    }
};

void endNotRead(QWidget* field)
{
    field->setProperty(notReadProperty, QVariant());
    if (field->toolTip() == AwesomeTab::notReadText())
        field->setToolTip(QString());
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        if (edit->placeholderText() == AwesomeTab::notReadText())
            edit->setPlaceholderText(QString());
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
        if (QLabel* overlay = notReadOverlay(view, false))
            overlay->hide();
    }
}

// Once per widget: what ends its not-read look.
void hookNotRead(QWidget* field)
{
    if (field->property(notReadHooked).toBool())
        return;
    field->setProperty(notReadHooked, true);
    if (auto* box = qobject_cast<QCheckBox*>(field)) {
        QObject::connect(box, &QCheckBox::stateChanged, box, [box](int state) {
            if (state == Qt::PartiallyChecked)
                return;
            box->setTristate(false);
            endNotRead(box);
        });
    } else if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        spin->installEventFilter(new NoMinus(spin));
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin, [spin](int value) {
            if (value != spin->minimum() || spin->specialValueText().isEmpty())
                endBoxNotReadKeepingText<QSpinBox, int>(spin);
        });
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(field)) {
        real->installEventFilter(new NoMinus(real));
        QObject::connect(real, QOverload<double>::of(&QDoubleSpinBox::valueChanged), real, [real](double value) {
            if (value != real->minimum() || real->specialValueText().isEmpty())
                endBoxNotReadKeepingText<QDoubleSpinBox, double>(real);
        });
    } else if (auto* moment = qobject_cast<QDateTimeEdit*>(field)) {
        moment->installEventFilter(new MomentBlank(moment));
        QObject::connect(moment, &QDateTimeEdit::editingFinished, moment, [moment] { dropUntaken(moment); });
        QObject::connect(moment, &QDateTimeEdit::dateTimeChanged, moment, [moment] { endNotRead(moment); });
        if (auto* line = moment->findChild<QLineEdit*>())
            QObject::connect(line, &QLineEdit::textChanged, moment, [moment](const QString& text) {
                if (!text.isEmpty())
                    endNotRead(moment);
            });
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { endNotRead(edit); });
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                         [combo](int index) {
                             if (index >= 0)
                                 endNotRead(combo);
                         });
    } else if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
        // Rows shown, also an empty table read, end it; emptying it does not.
        QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const auto shown = [view] {
            if (!view->property(emptyingProperty).toBool())
                endNotRead(view);
        };
        QObject::connect(model, &QAbstractItemModel::modelReset, view, shown);
        QObject::connect(model, &QAbstractItemModel::rowsInserted, view, shown);
        QObject::connect(model, &QAbstractItemModel::dataChanged, view, shown);
    } else if (auto* label = qobject_cast<QLabel*>(field)) {
        label->installEventFilter(new LabelTip(label));
    }
}

const char* const unshownProperty = "meterValueUnshown";
const char* const unshownHooked = "meterValueUnshownHooked";

// What the field said of a value it could not show goes.
void endUnshown(QWidget* field)
{
    const QVariant said = field->property(unshownProperty);
    if (!said.isValid())
        return;
    field->setProperty(unshownProperty, QVariant());
    if (field->toolTip() == said.toString())
        field->setToolTip(QString());
}

// Once per widget: a value shown or entered ends it. Connected after the
// not-read hook, so that the field's look is settled when it runs.
void hookUnshown(QWidget* field)
{
    if (field->property(unshownHooked).toBool())
        return;
    field->setProperty(unshownHooked, true);
    const auto end = [field] {
        if (!EditedFields::showsNotRead(field))
            endUnshown(field);
    };
    if (auto* box = qobject_cast<QCheckBox*>(field))
        QObject::connect(box, &QCheckBox::stateChanged, box, end);
    else if (auto* spin = qobject_cast<QSpinBox*>(field))
        QObject::connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), spin, end);
    else if (auto* real = qobject_cast<QDoubleSpinBox*>(field))
        QObject::connect(real, QOverload<double>::of(&QDoubleSpinBox::valueChanged), real, end);
    else if (auto* moment = qobject_cast<QDateTimeEdit*>(field))
        QObject::connect(moment, &QDateTimeEdit::dateTimeChanged, moment, end);
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo, end);
    else if (auto* edit = qobject_cast<QLineEdit*>(field))
        QObject::connect(edit, &QLineEdit::textChanged, edit, end);
}

// Out of the blank below the range first: a value set while the box is
// blank would otherwise be taken against the lowered minimum.
template <class Box, typename Value>
bool showInRange(Box* box, Value value, const QString& held)
{
    endBoxNotRead<Box, Value>(box);
    if (value < box->minimum() || value > box->maximum()) {
        EditedFields::showUnshown(box, held);
        return false;
    }
    endUnshown(box);
    box->setValue(value);
    return true;
}

// The cells of a grid as the binding shows them: a cell whose key is not
// read says so, whatever its model still holds.
class BoundCells : public QIdentityProxyModel
{
public:
    BoundCells(EditedFields* fields, QAbstractItemModel* model, EditedFields::CellKey keyOf)
        : QIdentityProxyModel(fields)
        , m_fields(fields)
        , m_keyOf(std::move(keyOf))
    {
        setSourceModel(model);
        connect(fields, &EditedFields::readChanged, this, &BoundCells::keyChanged);
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // What a view shows and an export writes.
        if ((role == Qt::DisplayRole || role == Qt::EditRole || role == Qt::UserRole) && index.isValid()
            && !shows(index))
            return AwesomeTab::notReadText();
        return QIdentityProxyModel::data(index, role);
    }

    // The key of a cell of this model; -1 when it shows no value of the meter's.
    int keyAt(const QModelIndex& index) const
    {
        const int key = index.isValid() ? m_keyOf(mapToSource(index)) : -1;
        return key > 0xFFFF ? -1 : key;
    }

private:
    int keyOf(int row, int column) const { return m_keyOf(mapToSource(index(row, column))); }
    bool shows(const QModelIndex& index) const
    {
        const int key = keyAt(index);
        return key < 0 || m_fields->isRead(quint16(key)) || m_fields->isOutdated(quint16(key));
    }
    // The cells of the key (every cell for -1), told as one range.
    void keyChanged(int key)
    {
        const int rows = rowCount();
        const int columns = columnCount();
        int top = rows, bottom = -1, left = columns, right = -1;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                if (key >= 0 && keyOf(row, column) != key)
                    continue;
                top = std::min(top, row);
                bottom = std::max(bottom, row);
                left = std::min(left, column);
                right = std::max(right, column);
            }
        }
        if (bottom >= 0)
            emit dataChanged(index(top, left), index(bottom, right));
    }

    EditedFields* m_fields;
    EditedFields::CellKey m_keyOf;
};

// Lets into a field what a SET of the string type carries.
class CarriedTextValidator : public QValidator
{
public:
    explicit CarriedTextValidator(quint8 type) : m_type(type) {}
    State validate(QString& input, int&) const override
    {
        return EditedFields::carriesText(m_type, input) ? Acceptable : Invalid;
    }

private:
    quint8 m_type;
};

} // namespace

EditedFields::EditedFields(QObject* parent)
    : QObject(parent)
{
    liveRegistries().append(this);
}

EditedFields::~EditedFields()
{
    liveRegistries().removeAll(this);
}

QVector<EditedFields*> EditedFields::registries()
{
    return liveRegistries();
}

void EditedFields::watch(quint16 attr, QWidget* field)
{
    // A field bound anew (rebind) edits the attribute it shows now; a view
    // emptied because it is not read is not edited.
    const QPointer<QWidget> watched = field;
    const auto edited = [this, attr, watched] {
        if (isFilling() || !watched || watched->property(emptyingProperty).toBool())
            return;
        markFieldEdited(watched.data(), attr);
    };
    // Every change the engineer makes: typing a number equal to the one the
    // box holds unseen, and the first click on a flag not read, included.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        connect(edit, &QLineEdit::textChanged, this, edited);
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(field)) {
        if (auto* number = qobject_cast<QSpinBox*>(spin))
            connect(number, QOverload<int>::of(&QSpinBox::valueChanged), this, edited);
        else if (auto* real = qobject_cast<QDoubleSpinBox*>(spin))
            connect(real, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, edited);
        else if (auto* moment = qobject_cast<QDateTimeEdit*>(spin))
            connect(moment, &QDateTimeEdit::dateTimeChanged, this, edited);
        else if (auto* wide = qobject_cast<WideSpinBox*>(spin))
            connect(wide, &WideSpinBox::valueChanged, this, edited);
        // An entry the box did not take leaves the field as it was before it.
        if (auto* guard = spin->findChild<NumberSeparators::EntryGuard*>(QString(), Qt::FindDirectChildrenOnly)) {
            const auto before = std::make_shared<QPair<bool, bool>>();
            connect(guard, &NumberSeparators::EntryGuard::started, this, [this, watched, attr, before] {
                if (watched)
                    *before = {m_editedFields.contains(watched), m_edited.contains(shownAttr(watched, attr))};
            });
            connect(guard, &NumberSeparators::EntryGuard::withdrawn, this, [this, watched, attr, before] {
                if (!watched)
                    return;
                if (!before->first)
                    m_editedFields.remove(watched);
                if (!before->second)
                    m_edited.remove(shownAttr(watched, attr));
            });
        }
        // A date or time edit sets its text itself as keys come.
        if (auto* line = spin->findChild<QLineEdit*>()) {
            if (qobject_cast<QDateTimeEdit*>(spin))
                connect(line, &QLineEdit::textChanged, this, [spin, edited] {
                    if (!spin->property(reblanking).toBool())
                        edited();
                });
            else
                connect(line, &QLineEdit::textEdited, this, edited);
        }
    } else if (auto* box = qobject_cast<QCheckBox*>(field)) {
        connect(box, &QCheckBox::stateChanged, this, edited);
    } else if (auto* button = qobject_cast<QAbstractButton*>(field)) {
        connect(button, &QAbstractButton::toggled, this, edited);
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, edited);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
        // A cell changed, a row added or taken away.
        if (QAbstractItemModel* model = view->model()) {
            connect(model, &QAbstractItemModel::dataChanged, this, edited);
            connect(model, &QAbstractItemModel::rowsInserted, this, edited);
            connect(model, &QAbstractItemModel::rowsRemoved, this, edited);
            connect(model, &QAbstractItemModel::rowsMoved, this, edited);
        }
    }
}

void EditedFields::bind(quint16 attr, QWidget* field, const QString& member)
{
    if (auto* moment = qobject_cast<QDateTimeEdit*>(field))
        takeMeterMoments(moment);
    watch(attr, field);
    bindShown(attr, field, member);
}

void EditedFields::bindShown(quint16 attr, QWidget* field, const QString& member)
{
    // Fields a page built anew leave no entries behind.
    m_bound.erase(std::remove_if(m_bound.begin(), m_bound.end(), [](const Bound& b) { return !b.field; }),
                  m_bound.end());
    m_bound.append(Bound{attr, field, member});
    hookNotRead(field);
    const Fill filling(this);
    showFieldNotRead(field);
}

void EditedFields::followObject(IDlmsBaseObject* object)
{
    m_object = object;
    AwesomeTab::onReadWithoutValue(object, this, [this](ushort attr) {
        if (!m_kept.contains(attr))
            forget(attr);
    });
    connect(object, &IDlmsBaseObject::changedElsewhere, this, [this](ushort attr) { changedElsewhere(attr); });
}

void EditedFields::changedElsewhere(quint16 attr)
{
    if (!isEdited(attr)) {
        forget(attr);
        return;
    }
    // What the engineer entered is not dropped without a word: it stays,
    // and its Write is held back by name.
    m_read.remove(attr);
    m_outdated.insert(attr);
    emit readChanged(attr);
}

IDlmsBaseObject* EditedFields::followedObject() const
{
    return m_object;
}

QVector<EditedFields::Binding> EditedFields::bindings() const
{
    QVector<Binding> out;
    for (const Bound& bound : m_bound) {
        if (bound.field)
            out.append(Binding{bound.attr, bound.field, bound.member});
    }
    return out;
}

bool EditedFields::showsNotRead(const QWidget* field)
{
    if (const auto* box = qobject_cast<const QCheckBox*>(field))
        return box->checkState() == Qt::PartiallyChecked;
    if (const auto* spin = qobject_cast<const QSpinBox*>(field))
        return !spin->specialValueText().isEmpty() && spin->value() == spin->minimum();
    if (const auto* real = qobject_cast<const QDoubleSpinBox*>(field))
        return !real->specialValueText().isEmpty() && real->value() == real->minimum();
    if (const auto* wide = qobject_cast<const WideSpinBox*>(field))
        return wide->isNotRead();
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentIndex() < 0 || field->property(notReadProperty).toBool();
    // Empty is a value too: a string read empty is read.
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text().isEmpty() && field->property(notReadProperty).toBool();
    if (const auto* label = qobject_cast<const QLabel*>(field))
        return label->text() == labelNotReadText();
    return field->property(notReadProperty).toBool();
}

void EditedFields::markPageControl(QWidget* widget)
{
    widget->setProperty("pageControl", true);
}

bool EditedFields::isPageControl(const QWidget* widget)
{
    return widget->property("pageControl").toBool();
}

void EditedFields::takeMeterMoments(QDateTimeEdit* edit)
{
    if (edit->timeSpec() == DLMS::MeterTimeSpec)
        return;
    // Qt would carry the range and value over as moments of the desktop's
    // clock, another date and time in the new spec.
    const QDateTime low = edit->minimumDateTime();
    const QDateTime high = edit->maximumDateTime();
    const QDateTime value = edit->dateTime();
    const QSignalBlocker quiet(edit);
    edit->setTimeSpec(DLMS::MeterTimeSpec);
    edit->setDateTimeRange(DLMS::meterMoment(low), DLMS::meterMoment(high));
    edit->setDateTime(DLMS::meterMoment(value));
}

void EditedFields::setPlaceholderMoment(QDateTimeEdit* edit, const QDateTime& standIn)
{
    // Typed over in the edit's own spec, the stand-in's fields unchanged.
    edit->setProperty(placeholderMoment, standIn.isValid() ? QVariant(DLMS::meterMoment(standIn)) : QVariant());
    edit->setProperty(typedOverSections, QVariant());
}

bool EditedFields::typedOver(const QDateTimeEdit* edit, QDateTime* standIn, int* sections)
{
    const QVariant typed = edit->property(typedOverSections);
    if (!typed.isValid())
        return false;
    *standIn = edit->property(placeholderMoment).toDateTime();
    *sections = typed.toInt();
    return standIn->isValid();
}

void EditedFields::showFieldNotRead(QWidget* field)
{
    endUnshown(field);
    hookNotRead(field);
    if (auto* box = qobject_cast<QCheckBox*>(field)) {
        showFlagNotRead(box);
    } else if (auto* spin = qobject_cast<QSpinBox*>(field)) {
        showBoxNotRead<QSpinBox, int>(spin, 1);
    } else if (auto* real = qobject_cast<QDoubleSpinBox*>(field)) {
        showBoxNotRead<QDoubleSpinBox, double>(real, real->singleStep() > 0 ? real->singleStep() : 1.0);
    } else if (auto* wide = qobject_cast<WideSpinBox*>(field)) {
        wide->showNotRead();
    } else if (auto* moment = qobject_cast<QDateTimeEdit*>(field)) {
        // No moment lies below a time edit's range: it holds the last of
        // its range, which no meter sends, so that any value shown changes
        // it, and is blank until then.
        moment->setDateTime(moment->maximumDateTime());
        // clear() would empty the current section only.
        blankMoment(moment);
        moment->setProperty(notReadProperty, true);
        moment->setToolTip(AwesomeTab::notReadText());
    } else if (auto* edit = qobject_cast<QLineEdit*>(field)) {
        edit->clear();
        edit->setProperty(notReadProperty, true);
        // Unlike a text read empty; a page's own placeholder stays.
        if (edit->placeholderText().isEmpty())
            edit->setPlaceholderText(AwesomeTab::notReadText());
    } else if (auto* combo = qobject_cast<QComboBox*>(field)) {
        combo->setCurrentIndex(-1);
        combo->setProperty(notReadProperty, true);
    } else if (auto* view = qobject_cast<QAbstractItemView*>(field)) {
        emptyView(view);
        view->setProperty(notReadProperty, true);
        view->setToolTip(AwesomeTab::notReadText());
        if (QLabel* overlay = notReadOverlay(view, true)) {
            overlay->show();
            overlay->setGeometry(freeArea(view, overlay->sizeHint()));
        }
    } else if (auto* label = qobject_cast<QLabel*>(field)) {
        label->setText(labelNotReadText());
        label->setToolTip(AwesomeTab::notReadText());
    }
}

void EditedFields::bindView(quint16 attr, QAbstractItemView* view, std::function<void()> empty)
{
    ViewEmptier::set(view, std::move(empty));
    bind(attr, view);
}

void EditedFields::bindReadOnlyView(quint16 attr, QAbstractItemView* view, std::function<void()> empty)
{
    ViewEmptier::set(view, std::move(empty));
    bindShown(attr, view, QString());
}

QAbstractItemModel* EditedFields::bindCells(QAbstractItemView* view, QAbstractItemModel* model, const CellKey& keyOf)
{
    QAbstractItemModel* cells = boundCells(model, keyOf);
    view->setModel(cells);
    m_cellViews.removeAll(nullptr);
    m_cellViews.append(view);
    return cells;
}

QAbstractItemModel* EditedFields::boundCells(QAbstractItemModel* model, const CellKey& keyOf)
{
    return new BoundCells(this, model, keyOf);
}

QVector<QAbstractItemView*> EditedFields::cellViews() const
{
    QVector<QAbstractItemView*> views;
    for (const QPointer<QAbstractItemView>& view : m_cellViews) {
        if (view)
            views.append(view);
    }
    return views;
}

int EditedFields::cellKey(const QAbstractItemView* view, const QModelIndex& cell)
{
    const auto* cells = dynamic_cast<const BoundCells*>(view->model());
    return cells && cell.model() == cells ? cells->keyAt(cell) : -1;
}

void EditedFields::followCell(IDlmsBaseObject* object, quint16 attr, quint16 key, std::function<bool()> shown)
{
    connect(object, &IDlmsBaseObject::readSuccess, this, [this, attr, key, shown](ushort read) {
        if (read != attr || !endCellRead(key))
            return;
        if (!shown || shown())
            markRead(key);
        else
            forget(key);
    });
    AwesomeTab::onReadWithoutValue(object, this, [this, attr, key](ushort read) {
        if (read == attr && endCellRead(key))
            forget(key);
    });
    connect(object, &IDlmsBaseObject::changedElsewhere, this, [this, attr, key](ushort changed) {
        if (changed == attr)
            changedElsewhere(key);
    });
}

void EditedFields::readCell(quint16 key, const std::function<bool()>& send)
{
    forget(key);
    ++m_reading[key];
    if (!send())
        endCellRead(key);
}

bool EditedFields::endCellRead(quint16 key)
{
    // None sent since the last clear: an answer of a connection gone.
    const auto reading = m_reading.find(key);
    if (reading == m_reading.end())
        return false;
    // A newer read is on its way: its answer is the one to show.
    if (--reading.value() > 0)
        return false;
    m_reading.erase(reading);
    return true;
}

void EditedFields::rebind(QWidget* field, quint16 attr)
{
    for (Bound& bound : m_bound) {
        if (bound.field == field)
            bound.attr = attr;
    }
}

void EditedFields::showUnshown(QWidget* field, const QString& held)
{
    sayUnshown(field, tr("The meter holds %1, which this field cannot show.").arg(held));
}

void EditedFields::sayUnshown(QWidget* field, const QString& said)
{
    showFieldNotRead(field);
    hookUnshown(field);
    field->setProperty(unshownProperty, said);
    field->setToolTip(said);
}

bool EditedFields::holdsUnshown(const QWidget* field)
{
    return field->property(unshownProperty).isValid();
}

void EditedFields::showText(QLineEdit* edit, const QString& text)
{
    endUnshown(edit);
    edit->setText(text);
    endNotRead(edit);
}

void EditedFields::importText(QLineEdit* edit, const QString& text)
{
    const bool unknown = showsNotRead(edit) || holdsUnshown(edit);
    edit->setText(text);
    if (unknown) {
        // The same text as the blank of not read: no signal of the edit tells it.
        endUnshown(edit);
        endNotRead(edit);
    }
    for (EditedFields* fields : qAsConst(liveRegistries())) {
        for (const Bound& bound : qAsConst(fields->m_bound)) {
            if (bound.field == edit) {
                if (unknown)
                    fields->markFieldEdited(edit, bound.attr);
                fields->m_importedFields.insert(edit, bound.attr);
                break;
            }
        }
    }
}

bool EditedFields::carriesText(quint8 type, const QString& text)
{
    // The field showed it as a blank or not at all.
    if (Utils::hasInvisibleCharacter(text))
        return false;
    if (type != DLMS::VisibleString && type != DLMS::Utf8String)
        return true;
    QString shown;
    return Utils::fieldText(text.toUtf8(), type, &shown) && shown == text;
}

bool EditedFields::textGoes(quint8 type, const QString& text, const QString& what, QStringList* held)
{
    if (carriesText(type, text))
        return true;
    *held << heldBack(what, HeldBack::Invalid,
                          type == DLMS::VisibleString ? tr("printable ASCII characters only")
                                                      : tr("text without control characters"));
    return false;
}

bool EditedFields::showString(QLineEdit* edit, const QByteArray& bytes, quint8 type)
{
    // What may be typed is what the type read can hold: a visible-string
    // printable ASCII. A page's own validator stays.
    static CarriedTextValidator visible(DLMS::VisibleString);
    const QValidator* own = OneLineFields::ownValidator(edit);
    if (type == DLMS::VisibleString && !own)
        edit->setValidator(&visible);
    else if (type != DLMS::VisibleString && own == &visible)
        edit->setValidator(nullptr);
    QString text;
    if (!Utils::fieldText(bytes, type, &text)) {
        // A secret's bytes are not put in a tool tip.
        const bool secret = edit->echoMode() != QLineEdit::Normal
                            || edit->findChild<SecretVisibility*>(QString(), Qt::FindDirectChildrenOnly);
        showUnshown(edit, secret ? tr("a secret of %1 bytes that are no text").arg(bytes.size())
                                 : tr("the bytes %1").arg(Utils::bytesText(bytes)));
        return false;
    }
    showText(edit, text);
    return true;
}

bool EditedFields::showString(QLineEdit* edit, const IDlmsBaseObject* object, quint16 attr, const QString& text)
{
    const DLMS::Variant read = object->readString(attr);
    // Only the string the member was made of speaks for it.
    if (read.isNull() || read.toString() != text) {
        showText(edit, text);
        return true;
    }
    return showString(edit, read.value().toByteArray(), read.type());
}

bool EditedFields::showNumber(QSpinBox* box, qint64 value)
{
    // Beyond an int: outside any range the box can have.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        showUnshown(box, QString::number(value));
        return false;
    }
    return showInRange<QSpinBox, int>(box, int(value), QString::number(value));
}

bool EditedFields::showNumber(QDoubleSpinBox* box, double value)
{
    // Not a number lies in no range, yet compares as inside one.
    if (std::isnan(value)) {
        showUnshown(box, QString::number(value));
        return false;
    }
    return showInRange<QDoubleSpinBox, double>(box, value, QString::number(value, 'g', 17));
}

bool EditedFields::showNumber(DecimalSpinBox* box, const DLMS::Variant& number, int scaler)
{
    endBoxNotRead<QDoubleSpinBox, double>(box);
    const QString shown = DlmsNumbers::shownText(number, scaler);
    if (!box->setNumberText(shown)) {
        showUnshown(box, shown);
        return false;
    }
    endUnshown(box);
    return true;
}

bool EditedFields::showChoice(QComboBox* combo, const QVariant& value, const QString& held)
{
    const int index = combo->findData(value);
    if (index < 0) {
        showUnshown(combo, held.isEmpty() ? value.toString() : held);
        return false;
    }
    endUnshown(combo);
    combo->setCurrentIndex(index);
    return true;
}

bool EditedFields::showTime(QDateTimeEdit* edit, int hour, int minute, int second)
{
    const bool seconds = edit->displayedSections() & QDateTimeEdit::SecondSection;
    const QTime time(hour, minute, seconds ? second : 0);
    const auto part = [](int value) {
        return value >= 0 && value < 100 ? QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'))
                                         : QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
    };
    const QString held = seconds ? QStringLiteral("%1:%2:%3").arg(part(hour), part(minute), part(second))
                                 : QStringLiteral("%1:%2").arg(part(hour), part(minute));
    if (!time.isValid() || time < edit->minimumTime() || time > edit->maximumTime()) {
        showUnshown(edit, held);
        return false;
    }
    endUnshown(edit);
    edit->setTime(time);
    return true;
}

bool EditedFields::showMask(const QList<QCheckBox*>& boxes, const QBitArray& bits)
{
    for (int bit = 0; bit < boxes.size(); ++bit) {
        QCheckBox* box = boxes.at(bit);
        const bool held = bit < bits.size();
        box->setEnabled(held);
        if (held) {
            endUnshown(box);
            showFlag(box, ValueForm::numberBit(bits, bit));
        } else {
            sayUnshown(box, tr("The meter's value has no bit for this box."));
        }
    }
    return bits.size() >= boxes.size();
}

void EditedFields::showBoundNotRead(quint16 attr, bool all)
{
    const Fill filling(this);
    for (const Bound& bound : qAsConst(m_bound)) {
        if (bound.field && (all || bound.attr == attr))
            showFieldNotRead(bound.field);
    }
}

void EditedFields::markRead(quint16 attr)
{
    m_read.insert(attr);
    m_edited.remove(attr);
    m_outdated.remove(attr);
    dropFieldEdits(attr);
    emit readChanged(attr);
}

void EditedFields::markEdited(quint16 attr)
{
    m_edited.insert(attr);
}

quint16 EditedFields::shownAttr(const QWidget* field, quint16 attr) const
{
    for (const Bound& bound : qAsConst(m_bound)) {
        if (bound.field == field)
            attr = bound.attr;
    }
    return attr;
}

void EditedFields::markFieldEdited(const QWidget* field, quint16 attr)
{
    attr = shownAttr(field, attr);
    markEdited(attr);
    m_editedFields.insert(field, attr);
}

bool EditedFields::isFieldEdited(const QWidget* field) const
{
    return m_editedFields.contains(field);
}

QString EditedFields::unknownPartHeldBack(quint16 attr, const QString& what,
                                          const QVector<QPair<const QWidget*, const QLabel*>>& parts) const
{
    for (const auto& part : parts) {
        if (!isPartKnown(attr, part.first))
            return heldBack(what, HeldBack::PartUnknown, part.second->text());
    }
    return QString();
}

void EditedFields::dropFieldEdits(quint16 attr)
{
    for (QHash<const QWidget*, quint16>* marks : {&m_editedFields, &m_importedFields}) {
        for (auto it = marks->begin(); it != marks->end();) {
            if (it.value() == attr)
                it = marks->erase(it);
            else
                ++it;
        }
    }
}

void EditedFields::forget(quint16 attr)
{
    m_read.remove(attr);
    m_edited.remove(attr);
    m_outdated.remove(attr);
    dropFieldEdits(attr);
    showBoundNotRead(attr, false);
    emit readChanged(attr);
}

void EditedFields::clear()
{
    m_read.clear();
    m_edited.clear();
    m_outdated.clear();
    m_editedFields.clear();
    m_importedFields.clear();
    m_reading.clear();
    showBoundNotRead(0, true);
    emit readChanged(-1);
}

const Dictionary::Object* EditedFields::describe(AwesomeTab* page, const DLMS::Obis& name, quint16 nullClass)
{
    Dictionary::DictionaryHelper* helper = page->core()->dictionaryHelper();
    page->setWindowTitle(QStringLiteral("%0 - %1").arg(page->title(), helper->objectName(name)));
    return name.isNull() && nullClass ? helper->firstObjectOfClass(nullClass) : helper->findObject(name);
}

bool EditedFields::anyWritable(const IDlmsBaseObject* object, quint16 first, quint16 last)
{
    for (quint16 attr = first; attr <= last; ++attr) {
        if (object->isWritable(attr))
            return true;
    }
    return false;
}

void EditedFields::writeAll(AwesomeTab* page, IDlmsBaseObject* object, const QVector<PendingWrite>& writes,
                            const EditedFields* fields, const QStringList& heldBack)
{
    if (!writes.isEmpty()) {
        for (const PendingWrite& write : writes) {
            if (write.check && !write.check())
                return;
        }
        for (const PendingWrite& write : writes) {
            if (!write.send() && object->isWritable(write.attr))
                page->reportFailure(object, AwesomeTab::Request::Write, write.attr, DLMS::ConnectionNotOpen);
        }
    }
    endWrite(page, !writes.isEmpty(), heldBack, !fields || !fields->m_read.isEmpty());
}

bool EditedFields::anyRead() const
{
    return !m_read.isEmpty();
}

void EditedFields::endWrite(AwesomeTab* page, bool sent, const QStringList& heldBack, bool anyRead)
{
    if (!heldBack.isEmpty())
        page->noteNotWritten(heldBack);
    else if (!sent)
        page->reportNotWritten(anyRead ? AwesomeTab::NotWritten::NothingChanged : AwesomeTab::NotWritten::NothingRead);
}

void EditedFields::beginWriteSteps(AwesomeTab* page)
{
    page->beginWriteSteps();
}

void EditedFields::endWriteSteps(AwesomeTab* page, int taken, bool unconfirmed)
{
    page->endWriteSteps(taken, unconfirmed);
}

void EditedFields::stepOnLine(AwesomeTab* page, const IDlmsBaseObject* object, quint16 attr,
                              const Utils::WriteSteps::Stand& stand)
{
    page->noteStepOnLine(object, attr, stand);
}

void EditedFields::stepEnded(AwesomeTab* page)
{
    page->noteStepEnded();
}

QString EditedFields::heldBack(const QString& what, HeldBack why, const QString& other)
{
    switch (why) {
    case HeldBack::NotRead:
        return tr("%1: not read; read it from the meter first.").arg(what);
    case HeldBack::AfterFailure:
        return tr("%1: not sent, as a part before it was not written.").arg(what);
    case HeldBack::SentWith:
        //: %2 is a phrase of its own, as "the time"; its translation carries the preposition.
        return tr("%1: not sent by this Write; it goes to the meter with %2.").arg(what, other);
    case HeldBack::Incomplete:
        return tr("%1: only part of it was entered and the rest was not read; enter all of it or read it from "
                  "the meter first.")
            .arg(what);
    case HeldBack::PartUnknown:
        return tr("%1: not sent, as \"%2\" holds no value read, imported or entered.").arg(what, other);
    case HeldBack::Invalid:
        return tr("%1: not sent, as it must hold %2.").arg(what, other);
    case HeldBack::Cancelled:
        return tr("%1: not sent, as its request was cancelled.").arg(what);
    case HeldBack::Declined:
        return tr("%1: not sent, as the change was not confirmed.").arg(what);
    }
    return what;
}

QString EditedFields::entryReason(const DlmsNumbers::Entry& entry, quint8 type, int scaler)
{
    switch (entry.fault) {
    case DlmsNumbers::Entry::OutOfRange: {
        if (type == DLMS::Float32 || type == DLMS::Float64)
            return tr("a number the meter's floating-point type holds");
        const QPair<QString, QString> range = DlmsNumbers::shownRange(type, scaler);
        return tr("a number from %1 to %2").arg(range.first, range.second);
    }
    case DlmsNumbers::Entry::BetweenSteps:
        return tr("a multiple of %1").arg(DlmsNumbers::shownText(DLMS::Variant(quint8(1)), scaler));
    case DlmsNumbers::Entry::NotANumber:
    case DlmsNumbers::Entry::None:
        break;
    }
    return tr("a number");
}

std::function<bool()> EditedFields::completeCheck(QWidget* page, const QLineEdit* field, const QString& label,
                                                  const QString& expected)
{
    return [page, field, label, expected] {
        if (field->hasAcceptableInput())
            return true;
        warnIncomplete(page, label, field->text(), expected);
        return false;
    };
}

void EditedFields::warnIncomplete(QWidget* page, const QString& label, const QString& text,
                                  const QString& expected)
{
    const QString why = text.isEmpty() ? tr("\"%1\" is empty.").arg(label)
                                       : tr("\"%1\" is not complete or not valid.").arg(label);
    QMessageBox::warning(page, Utils::applicationTitle(),
                         why + QLatin1Char('\n') + tr("It must hold %1. Nothing was written.").arg(expected));
}

void setWidgetReadOnly(QWidget* widget, bool readOnly)
{
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    widget->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void showFlagNotRead(QCheckBox* box)
{
    hookNotRead(box);
    box->setCheckState(Qt::PartiallyChecked);
    box->setToolTip(AwesomeTab::notReadText());
}

void showFlag(QCheckBox* box, bool on)
{
    box->setTristate(false);
    box->setChecked(on);
    if (box->toolTip() == AwesomeTab::notReadText())
        box->setToolTip(QString());
}

