#pragma once

#include <QObject>

class EditedFields;
class QCheckBox;
class QGroupBox;

// The route directions between the modem's GSM, RS-485 and RF sides, one
// check box per route bit. Outside the develop start mode at most one route
// is ticked. The bits the boxes do not show keep the value read, and the
// value is written only once the engineer changed a box since that read.
// The boxes are bound to the attribute in the editor's fields: not read
// until a value is shown.
class RouteDirectionBoxes : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 gsmRf = 0x20;
    static constexpr quint16 gsmRs = 0x10;
    static constexpr quint16 rsRf = 0x04;

    RouteDirectionBoxes(QGroupBox* group, QCheckBox* gsmRfBox, QCheckBox* gsmRsBox, QCheckBox* rsRfBox,
                        EditedFields* fields, quint16 attr);

    // Ticks the boxes from the value read, in the order RS-485-RF, GSM-RF,
    // GSM-RS-485 (outside the develop mode the last one set stays ticked).
    void show(quint16 value);
    // The boxes show not read; the value read is forgotten.
    void clear();
    // The group takes input only while writable and a value was read.
    void setWritable(bool writable);

    bool isRead() const;
    bool isEdited() const;
    // The value read with the shown bits replaced by the boxes.
    quint16 value() const;
    // Read, edited by the engineer and different from what was read.
    bool shouldWrite() const { return isRead() && isEdited() && value() != m_value; }

private:
    void onStateChanged(QCheckBox* box, int state);

    QGroupBox* m_group;
    QCheckBox* m_gsmRf;
    QCheckBox* m_gsmRs;
    QCheckBox* m_rsRf;
    EditedFields* m_fields;
    quint16 m_attr;
    quint16 m_value = 0;
    bool m_writable = false;
};
