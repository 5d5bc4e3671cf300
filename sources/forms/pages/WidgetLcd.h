#pragma once

#include "AwesomeTab.h"
#include "BusyProxies.h"
#include "Variant.h"

#include <QVector>

#include <optional>

class DlmsData;
class EditedFields;
class EditorLcd;
class Ui_WidgetLcd;

// The meter's display: its display lists, one sub-page each, and the byte
// of the backlight mode and of the mode taken when the buttons are left alone.
class WidgetLcd : public AwesomeTab
{
    Q_OBJECT
public:
    explicit WidgetLcd(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetLcd() override;

    void activate() override;
    void diactivate() override;

    void selectDisplayList(int index);
    void onTypeChanged(int index);
    void readAll();
    void writeAll();
    void writeMode();
    void onModeValue();

    const QVector<EditorLcd*>& displayLists() const { return m_displayLists; }

protected:
    void clearContent() override;

private:
    // The byte to write, or none while a shown list has no selection: then
    // the reason goes into `reason`, and with an edit into heldBack too.
    std::optional<quint8> modeToWrite(const QString& consequence, QStringList* heldBack, QString* reason);
    // The box of a mode not written, once the Write's line was noted.
    void warnModeNotWritten(const QString& reason);
    DLMS::Variant modeValue(quint8 mode) const;
    void forgetMode();
    void onListReadiness(bool ready);
    // "Write all" of the list shown, offered only while no list is being read.
    void updateWriteAll();

    Ui_WidgetLcd* m_ui;
    DlmsData* m_mode;
    EditedFields* m_modeFields;
    QVector<EditorLcd*> m_displayLists;
    BusyProxies m_busyLists;
    bool m_oldLayout = false;
    // The byte as last read: the bits the lists do not show go back as they were.
    std::optional<quint8> m_modeValue;
    quint8 m_modeType = DLMS::Unsigned;
};
