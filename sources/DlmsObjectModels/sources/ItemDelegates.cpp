#include "ItemDelegates.h"

#include <QComboBox>
#include <QSpinBox>

namespace {

constexpr int choicesRole = Qt::UserRole + 1;

enum SpecialDaysColumn { HolidayNumber, HolidayDayId, HolidayDay, HolidayMonth, HolidayYear };

} // namespace

ComboBoxDelegate::ComboBoxDelegate(QObject* parent)
    : QItemDelegate(parent)
{
}

QSize ComboBoxDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    return QSize(QItemDelegate::sizeHint(option, index).width(), 24);
}

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* combo = new QComboBox(parent);
    combo->setEditable(false);
    return combo;
}

int ComboBoxDelegate::fillComboBox(QComboBox* combo, const QModelIndex& index)
{
    combo->clear();
    const QString current = index.model() ? index.data(Qt::EditRole).toString() : QString();
    const QStringList choices = index.model() ? index.data(choicesRole).toStringList() : QStringList();
    combo->addItems(choices);
    int row = combo->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (row < 0) {
        combo->addItem(current);
        row = combo->count() - 1;
    }
    return row;
}

void ComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* combo = qobject_cast<QComboBox*>(editor);
    if (!combo)
        return;
    combo->setCurrentIndex(fillComboBox(combo, index));
}

SpinBoxDelegate::SpinBoxDelegate(int minimum, int maximum, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_maximum(maximum)
    , m_minimum(minimum)
{
}

SpinBoxDelegate::SpinBoxDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
}

QWidget* SpinBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(m_minimum, m_maximum);
    return spin;
}

void SpinBoxDelegate::setRange(QSpinBox* editor, int minimum, int maximum)
{
    if (minimum > maximum)
        return;
    m_minimum = minimum;
    m_maximum = maximum;
    if (editor)
        editor->setRange(m_minimum, m_maximum);
}

void SpinBoxDelegate::setMinimum(QSpinBox* editor, int minimum)
{
    setRange(editor, minimum, m_maximum);
}

void SpinBoxDelegate::setMaximum(QSpinBox* editor, int maximum)
{
    setRange(editor, m_minimum, maximum);
}

SpecialDaysDeligate::SpecialDaysDeligate(QObject* parent)
    : QItemDelegate(parent)
{
}

QWidget* SpecialDaysDeligate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const
{
    auto spinBox = [parent](int minimum, int maximum) {
        auto* spin = new QSpinBox(parent);
        spin->setRange(minimum, maximum);
        return spin;
    };
    switch (index.column()) {
    case HolidayDayId: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(false);
        return combo;
    }
    case HolidayDay: return spinBox(1, 31);
    case HolidayMonth: return spinBox(1, 12);
    case HolidayYear: return spinBox(0, 3000);
    default: break;
    }
    return nullptr;
}

void SpecialDaysDeligate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() == HolidayDayId) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            combo->setCurrentIndex(ComboBoxDelegate::fillComboBox(combo, index));
    } else if (index.column() >= HolidayDay && index.column() <= HolidayYear) {
        // "-" and "*" open at the editor's minimum.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            spin->setValue(int(index.data(Qt::EditRole).toString().toUInt()));
    }
}

void SpecialDaysDeligate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (index.column() == HolidayDayId) {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            model->setData(index, combo->currentText(), Qt::EditRole);
    } else if (index.column() >= HolidayDay && index.column() <= HolidayYear) {
        // The year goes as entered, a past one too; 0 means every year.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            model->setData(index, spin->value(), Qt::EditRole);
    }
}

void SpecialDaysDeligate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
