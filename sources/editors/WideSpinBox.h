#pragma once

#include <QAbstractSpinBox>

// A spin box over the whole range of the 64-bit DLMS integer types: QSpinBox
// holds an int, which would cut double-long-unsigned and long64 values. A
// range whose minimum is below zero holds signed values, any other unsigned.
class WideSpinBox : public QAbstractSpinBox
{
    Q_OBJECT
public:
    explicit WideSpinBox(QWidget* parent = nullptr);

    void setRange(qint64 minimum, quint64 maximum);
    bool isUnsigned() const { return m_unsigned; }
    qint64 minimumValue() const { return m_min; }
    quint64 maximumValue() const { return m_max; }

    // Clamped to the range, as a spin box does.
    void setSignedValue(qint64 value);
    void setUnsignedValue(quint64 value);
    qint64 signedValue() const;
    quint64 unsignedValue() const;
    QString valueText() const;
    // Blank, standing for no value at all, until a value is set or typed
    // (then valueChanged() comes even for the value it held).
    void showNotRead();
    bool isNotRead() const { return m_notRead; }
    QLineEdit* editor() const { return lineEdit(); }

    // Room for the widest value of the range: the base class knows no range.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    void stepBy(int steps) override;

signals:
    void valueChanged();

protected:
    StepEnabled stepEnabled() const override;

private:
    // The value of a text, false when it is none or lies outside the range.
    bool parse(const QString& text, qint64* signedValue, quint64* unsignedValue) const;
    void display(qint64 signedValue, quint64 unsignedValue);
    void takeText();

    qint64 m_min = 0;
    quint64 m_max = 0;
    bool m_unsigned = true;
    qint64 m_signed = 0;
    quint64 m_unsignedValue = 0;
    bool m_notRead = false;
};
