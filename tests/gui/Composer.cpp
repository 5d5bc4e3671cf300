/*
 * Fills in the serial monitor's request form through its widgets, found by object name, and clicks
 * Transmit last, when the fields are complete. A result of true means that the button was clicked,
 * not that the meter accepted the value.
 */
#include "Composer.h"

#include "editors/EditorMeter.h"
#include "WidgetSerialMonitor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace Composer {

bool transmitSet(WidgetSerialMonitor* monitor, const DLMS::Obis& name, quint16 classId, quint8 attr,
                 const QString& hex)
{
    auto* transmit = monitor->findChild<QPushButton*>(QStringLiteral("pushButtonTransmit"));
    // A button that is missing or stays disabled gives false before any field is changed.
    if (!transmit || !editorWait([transmit] { return transmit->isEnabled(); }))
        return false;
    auto* command = monitor->findChild<QComboBox*>(QStringLiteral("comboBoxCommand"));
    command->setCurrentIndex(command->findText(QStringLiteral("SET")));
    monitor->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(name.toString());
    monitor->findChild<QSpinBox*>(QStringLiteral("spinBoxClass"))->setValue(classId);
    monitor->findChild<QSpinBox*>(QStringLiteral("spinBoxParameter"))->setValue(attr);
    monitor->findChild<QLineEdit*>(QStringLiteral("lineEditHex"))->setText(hex);
    QTest::mouseClick(transmit, Qt::LeftButton);
    return true;
}

} // namespace Composer
