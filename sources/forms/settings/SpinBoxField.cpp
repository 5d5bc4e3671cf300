#include "SpinBoxField.h"

#include <QLocale>
#include <QSpinBox>

SpinBoxField::SpinBoxField(QSpinBox* box, int scale) : m_box(box), m_scale(scale), m_minimum(box->minimum()) {}

void SpinBoxField::load(int stored)
{
    m_stored = stored;
    m_box->setSpecialValueText(QString());
    m_box->setMinimum(m_minimum);
    if (m_scale > 1 && stored >= 0 && stored / m_scale < m_minimum) {
        // A time-out shorter than the box's first whole second is shown as
        // it is, as one extra step below the range.
        m_box->setMinimum(m_minimum - 1);
        m_box->setSpecialValueText(m_box->locale().toString(double(stored) / m_scale));
        m_box->setValue(m_minimum - 1);
    } else {
        m_box->setValue(stored / m_scale);
    }
    m_shown = m_box->value();
    // A spin box measures its special text without the room its numbers get
    // beside them: it would show the text in part.
    m_box->setMinimumWidth(m_box->specialValueText().isEmpty()
                               ? 0
                               : m_box->sizeHint().width() + m_box->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

int SpinBoxField::value() const
{
    return m_box->value() == m_shown ? m_stored : m_box->value() * m_scale;
}
