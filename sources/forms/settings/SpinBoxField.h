#pragma once

class QSpinBox;

// A spin box over a stored number that it may not show exactly: milliseconds
// shown as whole seconds, or a number outside the box's range. The box shows
// the stored number: its range widens to a number beyond it, and a time-out
// under the box's first whole second shows as it is. Until the engineer
// changes the field, the stored number is what is saved, so applying the
// dialog never alters a setting nobody touched; once changed or typed over,
// the number shown is saved.
class SpinBoxField
{
public:
    SpinBoxField() = default;
    // scale: stored units per shown unit, 1000 for milliseconds shown as
    // seconds. The box's range must be set already, within what the settings
    // store keeps at the next start.
    SpinBoxField(QSpinBox* box, int scale);

    void load(int stored);
    int value() const;

private:
    QSpinBox* m_box = nullptr;
    int m_scale = 1;
    int m_minimum = 0;
    int m_maximum = 0;
    int m_stored = 0;
    int m_shown = 0;
};
