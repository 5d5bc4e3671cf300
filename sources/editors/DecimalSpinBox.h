#pragma once

#include <QDoubleSpinBox>
#include <QString>

// A decimal spin box that shows a whole number of the meter's under a scaler
// exactly: a double rounds a 64-bit number past 2^53 to another one, so the
// box keeps the decimal digits it shows beside the double that stands for
// them in the base class (the nearest one inside its range). Until a type is
// set, and after setAnyNumbers(), it is a plain QDoubleSpinBox.
class DecimalSpinBox : public QDoubleSpinBox
{
    Q_OBJECT
public:
    explicit DecimalSpinBox(QWidget* parent = nullptr);

    // Numbers of the integer tag under `scaler`, with the box's decimals: it
    // takes the type's whole range, to the last digit, and no more.
    void setWholeNumbers(quint8 type, int scaler);
    // Any number a double holds, as QDoubleSpinBox takes it.
    void setAnyNumbers();
    bool holdsWholeNumbers() const { return m_whole; }
    quint8 wholeType() const { return m_type; }

    // Shows the number (decimal text in the C locale); false, showing what
    // it showed, when it is no number of the range or has more places than
    // the box. Whole numbers only.
    bool setNumberText(const QString& number);
    // The number the box shows as decimal text in the C locale, without
    // trailing zeros of a fraction; empty while it shows no number (the
    // special text, an entry not yet a number).
    QString numberText() const;

    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    double valueFromText(const QString& text) const override;
    QString textFromValue(double value) const override;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;

private:
    // A text with a separator as the number it reads, in the desktop's own
    // notation without group separators; null for a text without one.
    QString separatedAsLocal(const QString& text) const;
    // The entry or text shown as decimal text in the C locale; null where a
    // separator stands where the desktop reads none.
    QString plainText(const QString& shown) const;
    // The number (C locale) in the box's places and locale.
    QString localText(const QString& number) const;
    // The double the base class holds for the number.
    double standIn(const QString& number) const;
    // valueChanged() for a number whose stand-in stayed the same.
    void announce();

    bool m_whole = false;
    quint8 m_type = 0;
    int m_scaler = 0;
    // The type's ends in units, exact, and the doubles inside them.
    QString m_lowest;
    QString m_highest;
    double m_low = 0;
    double m_high = 0;
    // The number shown and its stand-in: shown while value() is that double.
    mutable QString m_number;
    mutable double m_standIn = 0;
    // The number last announced through valueChanged().
    QString m_announced;
    bool m_typing = false;
};
