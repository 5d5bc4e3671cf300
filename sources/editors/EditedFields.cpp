#include "EditedFields.h"

#include "ApplicationInfo.h"
#include "AwesomeTab.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "IDlmsBaseObject.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QSpinBox>

EditedFields::EditedFields(QObject* parent)
    : QObject(parent)
{
}

void EditedFields::watch(quint16 attr, QWidget* field)
{
    const auto edited = [this, attr] {
        if (!isFilling())
            markEdited(attr);
    };
    if (auto* edit = qobject_cast<QLineEdit*>(field))
        connect(edit, &QLineEdit::textChanged, this, edited);
    else if (auto* spin = qobject_cast<QSpinBox*>(field))
        connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, edited);
    else if (auto* button = qobject_cast<QAbstractButton*>(field))
        connect(button, &QAbstractButton::toggled, this, edited);
    else if (auto* combo = qobject_cast<QComboBox*>(field))
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, edited);
    else if (auto* list = qobject_cast<QListWidget*>(field))
        connect(list, &QListWidget::itemChanged, this, edited);
}

void EditedFields::markRead(quint16 attr)
{
    m_read.insert(attr);
    m_edited.remove(attr);
}

void EditedFields::markEdited(quint16 attr)
{
    m_edited.insert(attr);
}

void EditedFields::forget(quint16 attr)
{
    m_read.remove(attr);
    m_edited.remove(attr);
}

void EditedFields::clear()
{
    m_read.clear();
    m_edited.clear();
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
                            const EditedFields* fields)
{
    if (writes.isEmpty()) {
        const bool read = !fields || !fields->m_read.isEmpty();
        page->reportNotWritten(read ? AwesomeTab::NotWritten::NothingChanged : AwesomeTab::NotWritten::NothingRead);
        return;
    }
    for (const PendingWrite& write : writes) {
        if (write.check && !write.check())
            return;
    }
    for (const PendingWrite& write : writes) {
        if (!write.send() && object->isWritable(write.attr))
            page->reportFailure(object, AwesomeTab::Request::Write, write.attr, DLMS::ConnectionNotOpen);
    }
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
    if (!box->property("notReadHooked").toBool()) {
        box->setProperty("notReadHooked", true);
        QObject::connect(box, &QCheckBox::clicked, box, [box] { box->setTristate(false); });
    }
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

bool isFlagNotRead(const QCheckBox* box)
{
    return box->checkState() == Qt::PartiallyChecked;
}

void showNumberNotRead(QSpinBox* box, int minimum)
{
    box->setSpecialValueText(QStringLiteral(" "));
    box->setMinimum(minimum - 1);
    box->setValue(minimum - 1);
}

void clearNumber(QSpinBox* box)
{
    box->setValue(box->minimum());
    box->clear();
}

void showNumber(QSpinBox* box, int minimum, int value)
{
    box->setMinimum(minimum);
    box->setSpecialValueText(QString());
    box->setValue(value);
}

bool isNumberNotRead(const QSpinBox* box)
{
    return !box->specialValueText().isEmpty() && box->value() == box->minimum();
}
