#include "NumberCellDelegate.h"

#include "DlmsNumbers.h"
#include "ItemDelegates.h"
#include "NumberSpinBox.h"
#include "ValueText.h"
#include "WideSpinBox.h"

#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QValidator>

namespace {

bool isIntegerCell(const QModelIndex& index)
{
    const QVariant type = index.data(CellEditor::numberTypeRole);
    return type.isValid() && DlmsNumbers::isWholeNumber(quint8(type.toInt()));
}

bool isFloatCell(const QModelIndex& index)
{
    const int type = index.data(CellEditor::numberTypeRole).toInt();
    return type == DLMS::Float32 || type == DLMS::Float64;
}

bool looksLikeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[0-9]*(\\.[0-9]*)?\\s*$"));
    return number.match(text).hasMatch();
}

// A float read with every digit, or an entry held back (kept in the C
// locale's notation: "1.5" would read as 15 on a German desktop), in the
// desktop's notation; null for any other value.
QString numberShown(const QVariant& value, const QLocale& locale)
{
    QString plain;
    if (value.userType() == QMetaType::Float)
        plain = Utils::scaledNumberText(DLMS::Variant(value.toFloat()), 0);
    else if (value.userType() == QMetaType::Double)
        plain = Utils::scaledNumberText(DLMS::Variant(value.toDouble()), 0);
    else if (value.userType() == QMetaType::QString && looksLikeNumber(value.toString()))
        plain = value.toString().trimmed();
    return plain.isNull() ? QString() : NumberSeparators::localText(locale, plain);
}

// A float's editor takes digits, signs and separators; which number they
// are is the desktop's reading at the commit.
class FloatCellValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        return NumberSeparators::looksLikeNumber(locale(), input.trimmed()) ? Acceptable : Invalid;
    }
};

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
    const QString shown = numberShown(value, locale);
    return shown.isNull() ? QStyledItemDelegate::displayText(value, locale) : shown;
}

QWidget* NumberCellDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
    if (isFloatCell(index)) {
        auto* line = new QLineEdit(parent);
        line->setFrame(false);
        auto* validator = new FloatCellValidator(line);
        validator->setLocale(line->locale());
        line->setValidator(validator);
        return line;
    }
    if (!isIntegerCell(index))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto* box = new CellNumberBox(parent);
    box->setTypeRange(quint8(index.data(CellEditor::numberTypeRole).toInt()));
    return box;
}

void NumberCellDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (line && isFloatCell(index)) {
        // As the cell shows it, every digit.
        line->setText(numberShown(index.data(Qt::EditRole), line->locale()));
        line->selectAll();
        CellEditor::opened(line);
        return;
    }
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
    const auto* line = qobject_cast<const QLineEdit*>(editor);
    if (line && isFloatCell(index)) {
        // The number the desktop reads, or none: the cell keeps its value.
        const QString entry = NumberSeparators::plainText(line->locale(), line->text().trimmed());
        if (!entry.isEmpty())
            model->setData(index, entry, Qt::EditRole);
        return;
    }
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
