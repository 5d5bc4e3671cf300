/*
 * Edits the cells of a tariff schedule in place: a time box for column 1, number boxes for tariff
 * columns 2 to 5, and no editor for other columns. The view gets the widget from createEditor(),
 * setEditorData() fills it from the model's edit role, and setModelData() sends the entry back
 * through the model's setData(). These three methods each choose by column, so they have to agree
 * on which column has which editor.
 */
#include "ActivityCalendarDeligate.h"

#include "NumberSpinBox.h"

#include <QSpinBox>
#include <QTimeEdit>

namespace {

constexpr int scheduleTimeColumn = 1;
constexpr int scheduleFirstTariffColumn = 2;
constexpr int scheduleLastTariffColumn = 5;
constexpr int scheduleMaximumTariff = 8;

bool isScheduleTariffColumn(int column)
{
    return column >= scheduleFirstTariffColumn && column <= scheduleLastTariffColumn;
}

} // namespace

ActivityCalendarDeligate::ActivityCalendarDeligate(QObject* parent)
    : CellDelegate(parent)
{
}

QWidget* ActivityCalendarDeligate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                                const QModelIndex& index) const
{
    if (index.column() == scheduleTimeColumn) {
        auto* edit = new QTimeEdit(parent);
        edit->setDisplayFormat(CellEditor::timeFormat(edit->locale()));
        return edit;
    }
    if (isScheduleTariffColumn(index.column())) {
        auto* spin = new NumberSpinBox(parent);
        spin->setRange(0, scheduleMaximumTariff);
        return spin;
    }
    return nullptr;
}

void ActivityCalendarDeligate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    if (index.column() == scheduleTimeColumn) {
        if (auto* edit = qobject_cast<QTimeEdit*>(editor))
            edit->setTime(index.data(Qt::EditRole).toTime());
    } else if (isScheduleTariffColumn(index.column())) {
        // An empty cell shows "-", which opens at 0; a tariff above the
        // box's range opens blank.
        QVariant tariff = index.data(Qt::EditRole);
        // The model gives the text "-" for an empty cell under the edit role too, so the null
        // check alone would miss it.
        if (tariff.isNull() || tariff.toString() == QLatin1String("-"))
            tariff = 0;
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            CellEditor::showNumber(spin, tariff, index.data(Qt::DisplayRole).toString());
    }
    CellEditor::opened(editor);
}

void ActivityCalendarDeligate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                            const QModelIndex& index) const
{
    // An editor left without an entry writes nothing, so a tariff it could not show, such as 12,
    // stays in the model.
    if (!CellEditor::hasEntry(editor))
        return;
    if (index.column() == scheduleTimeColumn) {
        if (auto* edit = qobject_cast<QTimeEdit*>(editor))
            model->setData(index, QVariant(edit->time()), Qt::EditRole);
    } else if (isScheduleTariffColumn(index.column())) {
        // A null value is what empties a tariff cell in the model's setData(); a plain 0 would be
        // stored as a tariff.
        if (auto* spin = qobject_cast<QSpinBox*>(editor))
            model->setData(index, spin->value() == 0 ? QVariant() : QVariant(spin->value()), Qt::EditRole);
    }
}

void ActivityCalendarDeligate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                    const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}
