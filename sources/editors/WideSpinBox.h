#pragma once

#include "DlmsNumbers.h"

#include <QAbstractSpinBox>

// A spin box over the whole range of the 64-bit DLMS integer types: QSpinBox
// holds an int, which would cut double-long-unsigned and long64 values. A
// range whose minimum is below zero holds signed values, any other unsigned.
// What the engineer types stays as typed, also a number beyond the range or
// none at all: a Write takes entry(), which names what the type read cannot
// hold, and never the value the box held before.
class WideSpinBox : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit WideSpinBox(QWidget* parent = nullptr);

    void setRange(qint64 minimum, quint64 maximum);
    // The range of the integer tag: an entry spans what the meter's type holds.
    void setTypeRange(quint8 type);
    bool isUnsigned() const { return m_unsigned; }
    qint64 minimumValue() const { return m_min; }
    quint64 maximumValue() const { return m_max; }

    // Clamped to the range, as a spin box does.
    void setSignedValue(qint64 value);
    void setUnsignedValue(quint64 value);
    // A whole number of the meter's, signed or unsigned as its type.
    void setNumber(const DLMS::Variant& number);
    // A 32-bit member a proxy keeps as its bits: a signed box shows it as the
    // signed number it is.
    void setBits(quint32 bits);
    // The number the text shows, where the range holds it; otherwise the box
    // is left as it was and the answer is false.
    bool setNumberText(const QString& text);
    // The last number of the range the box showed; hasValue() says whether
    // it shows it still.
    qint64 signedValue() const;
    quint64 unsignedValue() const;
    bool hasValue() const;
    // The number held in its own form, or the entry as it shows when it is
    // no number of the range.
    QString valueText() const;
    // The entry shown as a value of the integer type `type`, or why it is
    // none (DlmsNumbers::fromShown).
    DlmsNumbers::Entry entry(quint8 type) const;
    // Blank, standing for no value at all, until a value is set or typed
    // (then valueChanged() comes even for the value it held).
    void showNotRead();
    bool isNotRead() const { return m_notRead; }
    QLineEdit* editor() const { return lineEdit(); }

    // Room for the widest value of the range: the base class knows no range.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QValidator::State validate(QString& input, int& pos) const override;
    void stepBy(int steps) override;

signals:
    void valueChanged();

protected:
    StepEnabled stepEnabled() const override;

private:
    // The value of a text, false when it is none or lies outside the range.
    bool parse(const QString& text, qint64* signedValue, quint64* unsignedValue) const;
    // The number shown brought into the range, where the text is a number.
    bool nearestShown(qint64* signedValue, quint64* unsignedValue) const;
    QString textOf(qint64 signedValue, quint64 unsignedValue) const;
    void display(qint64 signedValue, quint64 unsignedValue);
    void takeText(bool typed);

    qint64 m_min = 0;
    quint64 m_max = 0;
    bool m_unsigned = true;
    qint64 m_signed = 0;
    quint64 m_unsignedValue = 0;
    bool m_notRead = false;
};
