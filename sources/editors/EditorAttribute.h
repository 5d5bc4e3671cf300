#pragma once

#include "AwesomeTab.h"
#include "DlmsNumbers.h"
#include "IDlmsBaseObject.h"
#include "Obis.h"
#include "Variant.h"

#include <QMap>
#include <QMessageBox>
#include <QPair>
#include <QPointer>

class EditedFields;
class QValidator;
class Ui_EditorAttribute;

// The editor of one attribute of any COSEM object: its widget follows the
// attribute's DLMS data type. The building block of the data and register
// editors and of the rows of several meter pages.
class EditorAttribute : public AwesomeTab
{
    Q_OBJECT
public:
    EditorAttribute(DlmsApp::Core* core, const DLMS::Obis& logicalName, quint16 attributeIndex,
                    QWidget* parent = nullptr, bool readButtonVisible = true, bool writeButtonVisible = true);
    ~EditorAttribute() override;

    bool read();
    void write();
    bool writeValue(const DLMS::Variant& value);
    bool confirmWrite(QMessageBox::Icon icon, const QString& text);
    DLMS::Variant value() const;
    // The value as the visible widget shows it.
    QString text() const;

    IDlmsBaseObject* object() { return &m_object; }
    const DLMS::Obis& logicalName() const { return m_logicalName; }
    quint16 attributeIndex() const { return m_attributeIndex; }
    bool isObjectMissing() const;
    // A value of the attribute has arrived since the last activation, and
    // no re-read since ended without one.
    bool hasValue() const;
    // The value read is one its widget cannot show: it shows not read.
    bool holdsUnshown() const;
    // The engineer changed the value since it was read.
    bool isEdited() const;
    quint8 receivedType() const { return m_receivedType; }
    quint8 dictionaryType() const { return m_dictionaryType; }
    // The power of ten the value is shown scaled by, as the object was
    // described at the last activation: a register's value only.
    int scaler() const { return m_scaler; }

    void setReadButtonVisible(bool visible);
    void setWriteButtonVisible(bool visible);
    void setButtonsVisible(bool visible);
    void setWriteConfirmation(const QString& text);
    void setWriteConfirmation(QMessageBox::Icon icon, const QString& text);
    void setWriteInformation(const QString& text);
    void setMultiplier(double multiplier);
    void setValidator(QValidator* validator);
    // The page knows the attribute holds a date-time, also as a 12-byte
    // octet-string: shown read-only, it reads as the program's date-time text.
    void setHoldsDateTime(bool holds);

    // The edit's minimum: it then shows the not-specified date-time.
    static QDateTime unspecifiedDateTime();

public slots:
    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    // The type's widget, not read and read-only: no value of the meter is shown.
    void showNoValue();
    void setValueReadOnly();
    // A value the row cannot show: none is shown, and the row says why.
    void showUnsupported();
    // `numberType` gives a number box its range: the type read, once read.
    void setupWidgets(quint8 type, double multiplier, quint8 numberType = 255);
    void onAttributeReadSuccess(quint16 attributeIndex, const DLMS::Variant& value);
    void showNumber(const DLMS::Variant& value);
    // The collection shows the attribute in a number box.
    bool showsNumberBox() const;
    // The type a number entered goes to the meter in.
    quint8 numberType() const;
    // The power of ten the number box shows the meter's number by.
    int boxScaler() const;
    // What the number box shows, as a value of numberType().
    DlmsNumbers::Entry numberEntry() const;
    bool isEditable() const;
    bool showDateTimeText(const DLMS::Variant& received);

    Ui_EditorAttribute* m_ui;
    DLMS::Obis m_logicalName;
    quint16 m_attributeIndex;
    IDlmsBaseObject m_object;
    quint8 m_receivedType = 255;
    quint8 m_dictionaryType = 255;
    QPointer<QValidator> m_customValidator;
    double m_multiplier = 1.0;
    // The page's own factor, for what is not a register's value.
    double m_pageMultiplier = 1.0;
    bool m_registerValue = false;
    int m_scaler = 0;
    bool m_readButtonVisible;
    bool m_writeButtonVisible;
    QMessageBox::Icon m_confirmationIcon = QMessageBox::NoIcon;
    QString m_confirmationText;
    // The row's value widgets, each bound to the attribute.
    EditedFields* m_fields;
    bool m_holdsDateTime = false;
    // A date-time by the dictionary: a clock's time, a date-time type.
    bool m_dateTimeKind = false;
    // The value is shown as date-time text; it goes back as received.
    bool m_shownAsText = false;
    // The value as the meter sent it, and what the widgets gave for it then.
    DLMS::Variant m_received;
    DLMS::Variant m_shownValue;
};
