#pragma once

#include "AwesomeTab.h"
#include "Obis.h"
#include "Variant.h"

#include <QMap>

#include <QVector>

class DlmsLcdSetting;
class EditedFields;
class QCheckBox;
class QSpinBox;
class Ui_EditorLcdSetting;

// The editor of the maker's display settings (class 8193): display and
// return times, backlight mode and the values the display shows.
class EditorLcdSetting : public AwesomeTab
{
    Q_OBJECT
public:
    EditorLcdSetting(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorLcdSetting() override;

    DlmsLcdSetting* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

private:
    void clearContent() override;
    void onUpdateDisplayTime();
    void onUpdateReturnTime();
    void onUpdateBacklightMode();
    void onUpdateDisplayedValues();
    void showTime(quint16 attr, QSpinBox* box, quint8 byte);
    void writeAll();
    int backlightItem(quint8 mode);

    Ui_EditorLcdSetting* m_ui;
    DLMS::Obis m_logicalName;
    DlmsLcdSetting* m_object;
    QVector<QCheckBox*> m_displayedValueBoxes;
    EditedFields* m_fields;
    // The numbers as read, in the meter's types.
    QMap<quint16, DLMS::Variant> m_raw;
};
