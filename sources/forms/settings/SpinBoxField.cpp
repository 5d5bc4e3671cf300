#include "SpinBoxField.h"

#include <QLineEdit>
#include <QLocale>
#include <QSpinBox>

#include <algorithm>

namespace {
// Set on the box, which outlives the copies of its field.
const char* const changedProperty = "changedByEngineer";
} // namespace

SpinBoxField::SpinBoxField(QSpinBox* box, int scale)
    : m_box(box), m_scale(scale), m_minimum(box->minimum()), m_maximum(box->maximum())
{
    // A number typed over the one shown, the same digits too, is the entry.
    const auto changed = [box] { box->setProperty(changedProperty, true); };
    if (auto* line = box->findChild<QLineEdit*>())
        QObject::connect(line, &QLineEdit::textEdited, box, changed);
    QObject::connect(box, QOverload<int>::of(&QSpinBox::valueChanged), box, changed);
}

void SpinBoxField::load(int stored)
{
    m_stored = stored;
    m_box->setSpecialValueText(QString());
    // A stored number beyond the range shows as it is, not as the nearest
    // bound: the range reaches it.
    const int whole = stored / m_scale;
    m_box->setRange(std::min(m_minimum, whole), std::max(m_maximum, whole));
    if (m_scale > 1 && stored >= 0 && whole < m_minimum && stored % m_scale != 0) {
        // A time-out shorter than the box's first whole second is shown as
        // it is, as one extra step below the range.
        m_box->setMinimum(m_minimum - 1);
        m_box->setSpecialValueText(m_box->locale().toString(double(stored) / m_scale));
        m_box->setValue(m_minimum - 1);
    } else {
        m_box->setValue(whole);
    }
    m_shown = m_box->value();
    m_box->setProperty(changedProperty, false);
    // A spin box measures its special text without the room its numbers get
    // beside them: it would show the text in part.
    m_box->setMinimumWidth(m_box->specialValueText().isEmpty()
                               ? 0
                               : m_box->sizeHint().width() + m_box->fontMetrics().horizontalAdvance(QLatin1Char(' ')));
}

int SpinBoxField::value() const
{
    // Untouched, or back at a time-out under a second that it shows as it
    // is: the stored number. Otherwise the number the box shows.
    const bool asStored = !m_box->property(changedProperty).toBool() || !m_box->specialValueText().isEmpty();
    return asStored && m_box->value() == m_shown ? m_stored : m_box->value() * m_scale;
}
