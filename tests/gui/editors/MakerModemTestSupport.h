#pragma once

#include "EditorMeter.h"
#include "IDlmsBaseObject.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTest>

// What the tests of the maker's modem editors share: finding a field by its
// name, reading and writing through the buttons, and the group boxes of the
// further connections.
namespace MakerModemTest {

template <class T>
T* field(QWidget* editor, const char* name)
{
    T* found = editor->findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no field %s", name);
    return found;
}

inline QPushButton* button(QWidget* editor, const char* name)
{
    return field<QPushButton>(editor, name);
}

// The editor and its proxy have no request outstanding.
inline bool settled(QWidget* editor, IDlmsBaseObject* object)
{
    return editorWait([&] { return object->isReady() && editor->isEnabled(); });
}

// Read pressed: waits for the given number of GETs and their answers.
inline bool readAll(EditorMeter& meter, const DLMS::Obis& name, QWidget* editor, IDlmsBaseObject* object,
                    int gets)
{
    meter.server().clearLog();
    button(editor, "pushButtonRead")->click();
    return editorWait([&] { return meter.log(name, true).size() >= gets; }) && settled(editor, object)
        && meter.log(name, true).size() == gets;
}

// Write pressed: the SETs and ACTIONs the meter received, after waiting for
// `expected` of them (0: a while, for the case that nothing is sent).
inline QStringList write(EditorMeter& meter, const DLMS::Obis& name, QWidget* editor, IDlmsBaseObject* object,
                         int expected)
{
    meter.server().clearLog();
    button(editor, "pushButtonWrite")->click();
    if (expected > 0)
        editorWait([&] { return meter.log(name).size() >= expected; });
    QTest::qWait(100);
    settled(editor, object);
    return meter.log(name);
}

inline QString setLine(quint8 attr, const DLMS::Variant& value)
{
    return QStringLiteral("SET %1 %2").arg(attr).arg(EditorMeter::text(value));
}

// The further connections as the meter holds them.
inline DLMS::Variant connections(const QList<QPair<quint32, quint16>>& entries)
{
    QVector<DLMS::Variant> elements;
    for (const auto& entry : entries)
        elements << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(entry.first), DLMS::Variant(entry.second)},
                                  true);
    return DLMS::Variant(elements, true);
}

inline QList<QGroupBox*> connectionBoxes(QWidget* editor)
{
    QList<QGroupBox*> boxes;
    for (QGroupBox* box : editor->findChildren<QGroupBox*>()) {
        if (box->objectName().isEmpty())
            boxes << box;
    }
    return boxes;
}

inline QStringList connectionTitles(QWidget* editor)
{
    QStringList titles;
    for (QGroupBox* box : connectionBoxes(editor))
        titles << box->title();
    return titles;
}

inline QLineEdit* connectionAddress(QWidget* editor, int index)
{
    return connectionBoxes(editor).value(index)->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

inline QSpinBox* connectionPort(QWidget* editor, int index)
{
    return connectionBoxes(editor).value(index)->findChild<QSpinBox*>(QString(), Qt::FindDirectChildrenOnly);
}

inline int validatorCount(QWidget* editor)
{
    return editor->findChildren<QRegularExpressionValidator*>().size();
}

} // namespace MakerModemTest
