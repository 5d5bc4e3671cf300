#pragma once

#include <QSpinBox>
#include <QString>
#include <QVariant>

#include <functional>

class QAbstractSpinBox;
class QLineEdit;
class QLocale;

// What a number box takes of a text with a separator in it: '.' or ',', or
// the desktop's own group separator or decimal point (and a blank where that
// group separator is a no-break space, as QLocale reads one). Qt's boxes drop
// a group separator wherever it stands and read the digits around it as one
// number ("1,5" as 15 on a US desktop); such a text counts here only as the
// desktop's own format reads it as it stands ("4,000" there, "4.000" on a
// German desktop: four thousand).
namespace NumberSeparators {

bool holdsSeparator(const QLocale& locale, const QString& text);
// The number the format reads in the text, in the C locale's notation with
// every digit kept ("4.000" on a German desktop as "4000", "1,5" as "1.5");
// null where a separator stands where the format reads none. The signs of a
// text without a separator become those of the C locale, nothing else.
QString plainText(const QLocale& locale, const QString& text);
// The number of plainText() as a box of `places` decimals holds it: zeros
// past them dropped ("4.000" on a US desktop as 4), null where more digits
// follow or the desktop reads no number.
QString numberIn(const QLocale& locale, const QString& text, int places);
// A number in the C locale's notation ("-1.5") in the desktop's own, without
// group separators ("-1,5" on a German desktop).
QString localText(const QLocale& locale, const QString& plain);
// Digits, signs and separators only: an entry on its way to a number. A box
// keeps it shown and untaken rather than refuse the key, which would join the
// digits on both sides of it.
bool looksLikeNumber(const QLocale& locale, const QString& text);
// The box's text without its prefix, suffix and the blanks around them.
QString stripped(const QAbstractSpinBox* box, const QString& text);
// Whether that text holds a separator: the base's fixup() would drop every
// group separator ("1,5" would become 15).
bool holdsSeparator(const QAbstractSpinBox* box, const QString& text);
// Whether the box, of `places` decimals, shows a text with a separator it
// does not take; its special text is none.
bool untaken(const QAbstractSpinBox* box, const QString& text, int places);

// While the box shows a text it does not take (`untaken`), it holds what it
// held before the entry began: its value, range, special text, tool tip and
// properties (blank for a value not read), so that a Write never sends a
// number the text only began with ("1" of "1,5"). The text stays shown while
// the box has the focus and the entry may go on ("4," of "4,000"); once the
// entry ends, or at once in a box without the focus, the box shows what it
// holds again.
class EntryGuard : public QObject
{
    Q_OBJECT
public:
    // `keep` and `putBack` take and restore what stands for the value; by
    // default the box's "value" property.
    EntryGuard(QAbstractSpinBox* box, std::function<bool(const QString&)> untaken,
               std::function<QVariant()> keep = {}, std::function<void(const QVariant&)> putBack = {});

    // The box's value changed (its valueChanged signal).
    void valueChanged();

signals:
    // The engineer began an entry: nothing of it is taken yet.
    void started();
    // The box holds what it held when the entry began, as its text is none
    // it takes: nothing of the entry is an edit.
    void withdrawn();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Look {
        QVariant value;
        QVariant minimum;
        QVariant maximum;
        QString special;
        QString toolTip;
        QVariantMap properties;
    };
    Look look() const;
    void restore();
    void textChanged(const QString& text);

    QAbstractSpinBox* m_box;
    QLineEdit* m_line;
    std::function<bool(const QString&)> m_untaken;
    std::function<QVariant()> m_keep;
    std::function<void(const QVariant&)> m_putBack;
    Look m_start;
    bool m_inEntry = false;
    bool m_typing = false;
    bool m_took = false;
    bool m_untakenShown = false;
    bool m_restoring = false;
};

} // namespace NumberSeparators

// A spin box that takes the number the desktop reads in its text, under
// NumberSeparators ("4.000" on a US desktop as 4, "1,5" not at all); a text
// without a separator it takes as QSpinBox does.
class NumberSpinBox : public QSpinBox
{
    Q_OBJECT
public:
    explicit NumberSpinBox(QWidget* parent = nullptr);

    // Whether it shows a text with a separator it does not take: no entry.
    bool holdsUntakenText() const;

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
    int valueFromText(const QString& text) const override;
};
