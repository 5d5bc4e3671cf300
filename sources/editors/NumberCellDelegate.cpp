#include "NumberCellDelegate.h"

#include "DlmsNumbers.h"
#include "ItemDelegates.h"
#include "NumberSpinBox.h"
#include "WideSpinBox.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace {

bool isIntegerCell(const QModelIndex& index)
{
    const QVariant type = index.data(CellEditor::numberTypeRole);
    return type.isValid() && DlmsNumbers::isWholeNumber(quint8(type.toInt()));
}

bool looksLikeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]*(\\.[0-9]*)?\\s*$"));
    return number.match(text).hasMatch();
}

// Steps within the type read; any number typed stays as typed, one the
// type cannot hold too, and a separator the desktop reads none at.
class CellNumberBox : public WideSpinBox
{
public:
    using WideSpinBox::WideSpinBox;

    QValidator::State validate(QString& input, int& pos) const override
    {
        const QValidator::State own = WideSpinBox::validate(input, pos);
        if (own != QValidator::Invalid)
            return own;
        const QString shown = input.trimmed();
        const bool number = NumberSeparators::holdsSeparator(locale(), shown)
            ? NumberSeparators::looksLikeNumber(locale(), shown)
            : looksLikeNumber(shown);
        return number ? QValidator::Intermediate : QValidator::Invalid;
    }
};

} // namespace

QString NumberCellDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // An entry held back keeps the C locale's notation in the model: "1.5"
    // would read as 15 on a German desktop.
    if (value.userType() == QMetaType::QString && looksLikeNumber(value.toString()))
        return NumberSeparators::localText(locale, value.toString().trimmed());
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (!isIntegerCell(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new CellNumberBox(parent);
    box->setTypeRange(quint8(index.data(CellEditor::numberTypeRole).toInt()));
    return box;
}

void NumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* box = qobject_cast<WideSpinBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setEditorData(editor, index);
        CellEditor::opened(editor);
        return;
    }
    // The number read, or an entry held back, shown as the cell shows it.
    const QString shown = index.data(Qt::EditRole).toString();
    if (!box->setNumberText(shown)) {
        box->showNotRead();
        if (looksLikeNumber(shown))
            box->editor()->setText(NumberSeparators::localText(box->locale(), shown));
        else
            CellEditor::nameHeld(box, shown);
    }
    // Typing replaces the value, as in the table's other editors.
    box->selectAll();
    CellEditor::opened(box);
}

void NumberCellDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (!CellEditor::hasEntry(editor))
        return;
    auto* box = qobject_cast<WideSpinBox*>(editor);
    if (!box) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // What the box shows, a number beyond the type as typed too, the one the
    // desktop reads where it holds a separator ("4.000" on a German desktop,
    // as the cell shows 4000, is no 4).
    QString entry = box->valueText().trimmed();
    if (NumberSeparators::holdsSeparator(box->locale(), entry))
        entry = NumberSeparators::plainText(box->locale(), entry);
    // A box emptied, or one whose text the desktop reads no number in, holds
    // no entry: the cell keeps its value.
    if (!entry.isEmpty())
        model->setData(index, entry, Qt::EditRole);
}
