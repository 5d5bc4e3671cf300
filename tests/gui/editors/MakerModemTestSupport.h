#pragma once

#include "AppSettings.h"
#include "AwesomeTab.h"
#include "EditorMeter.h"
#include "IDlmsBaseObject.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

#include <functional>
#include <memory>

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

// Sets a field as the engineer would: text, number, tick or item index.
inline void enter(QWidget* target, const QVariant& input)
{
    if (auto* edit = qobject_cast<QLineEdit*>(target))
        edit->setText(input.toString());
    else if (auto* spin = qobject_cast<QSpinBox*>(target))
        spin->setValue(input.toInt());
    else if (auto* check = qobject_cast<QCheckBox*>(target))
        check->setChecked(input.toBool());
    else if (auto* combo = qobject_cast<QComboBox*>(target))
        combo->setCurrentIndex(input.toInt());
}

// The ticks of the route boxes: GSM-RF, GSM-RS-485, RS-485-RF.
inline QList<bool> routeTicks(QWidget* editor)
{
    return {field<QCheckBox>(editor, "checkBoxGSM_RF")->checkState() == Qt::Checked,
            field<QCheckBox>(editor, "checkBoxGSM_RS")->checkState() == Qt::Checked,
            field<QCheckBox>(editor, "checkBoxRS_RF")->checkState() == Qt::Checked};
}

// Every route box shows not read.
inline bool routesNotRead(QWidget* editor)
{
    for (const char* name : {"checkBoxGSM_RF", "checkBoxGSM_RS", "checkBoxRS_RF"}) {
        if (!showsNotRead(field<QCheckBox>(editor, name)))
            return false;
    }
    return true;
}

// Route values read in the normal and the develop start mode, and the
// boxes they tick: outside the develop mode only the last route set.
inline void routeRows()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<bool>>("shown"); // as routeTicks()
    QTest::newRow("0x34 normal") << 0 << 0x34 << QList<bool>{false, true, false};
    QTest::newRow("0x24 normal") << 0 << 0x24 << QList<bool>{true, false, false};
    QTest::newRow("0x01 normal") << 0 << 0x01 << QList<bool>{false, false, false};
    QTest::newRow("0x34 develop") << 2 << 0x34 << QList<bool>{true, true, true};
    QTest::newRow("0x24 develop") << 2 << 0x24 << QList<bool>{true, false, true};
    QTest::newRow("0x01 develop") << 2 << 0x01 << QList<bool>{false, false, false};
}

// Rows of a Write with nothing to send: what its status line says.
inline void nothingToSendRows()
{
    QTest::addColumn<bool>("readFirst");
    QTest::addColumn<QString>("said");
    QTest::newRow("before Read") << false << "read the values from the meter first";
    QTest::newRow("after Read") << true << "no value was changed";
}

// A meter of its own for each case, with the one object under test.
class ObjectMeter
{
public:
    using Prepare = std::function<void(SimDlmsServer&)>;

    ObjectMeter(const DLMS::Obis& name, int gets) : m_name(name), m_gets(gets) {}

    // `add` puts the object on the meter, `prepare` changes it before the
    // collection is built from it.
    bool start(const Prepare& add, const Prepare& prepare)
    {
        m_meter = std::make_unique<EditorMeter>();
        if (!m_meter->isValid())
            return false;
        add(server());
        if (prepare)
            prepare(server());
        return m_meter->connect();
    }
    // Answers to be left no box; the start mode back to normal.
    int finish()
    {
        const int unexpected = m_meter ? m_meter->boxes.unexpected() : 0;
        m_meter.reset();
        AppSettings::instance()->setStartModeForTests(0);
        return unexpected;
    }

    EditorMeter& m() { return *m_meter; }
    SimDlmsServer& server() { return m_meter->server(); }

    template <class Editor>
    bool read(Editor& editor, int gets = -1)
    {
        return readAll(m(), m_name, &editor, editor.object(), gets < 0 ? m_gets : gets);
    }
    template <class Editor>
    QStringList write(Editor& editor, int expected)
    {
        return MakerModemTest::write(m(), m_name, &editor, editor.object(), expected);
    }

    // A Write with nothing to send says why in the status line: nothing read
    // yet, or nothing changed. Empty when it did; otherwise what it said.
    template <class Editor>
    QString nothingToSendSaysWhy(Editor& editor, bool readFirst, const QString& said)
    {
        if (readFirst && !read(editor))
            return QStringLiteral("not read");
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        if (!write(editor, 0).isEmpty())
            return QStringLiteral("something was sent");
        if (lines.isEmpty())
            return QStringLiteral("no status line");
        const QString last = lines.last().first().toString();
        return last.contains(said) ? QString() : last;
    }

    // The port changed and the field (a connection's address for the name
    // "connection<n>") given the text: Write must stop before sending
    // anything, with one warning that names the field in quotes. Empty when
    // it did; otherwise what went wrong.
    template <class Editor>
    QString writeStops(Editor& editor, const QString& name, const QString& text, const QString& named)
    {
        field<QSpinBox>(&editor, "spinBoxPort")->setValue(4000);
        QLineEdit* edit = name.startsWith(QLatin1String("connection"))
            ? connectionAddress(&editor, name.mid(10).toInt())
            : editor.template findChild<QLineEdit*>(name);
        edit->setText(text);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        const QStringList sent = write(editor, 0);
        if (!sent.isEmpty())
            return QStringLiteral("sent: ") + sent.join(QLatin1String("; "));
        if (m().boxes.seen().size() != 1)
            return QStringLiteral("%1 boxes").arg(m().boxes.seen().size());
        const QString warning = m().boxes.seen().first().text;
        if (!warning.contains(QLatin1Char('"') + named + QLatin1Char('"')))
            return warning;
        return edit->text() == text ? QString() : QStringLiteral("the field lost its text");
    }

    // Read, then every attribute from 2 to `last` refused on a second Read:
    // each field named shows not read, no route is ticked, no further
    // connection shows, and Write sends nothing. Empty when so; otherwise
    // what went wrong.
    template <class Editor>
    QString refusedReReadShowsNotRead(Editor& editor, quint8 last, const QList<const char*>& fields)
    {
        if (!read(editor))
            return QStringLiteral("the first Read failed");
        for (quint8 attr = 2; attr <= last; ++attr)
            server().refuseRead(m_name, attr, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        if (!read(editor) || !editorWait([&] { return m().boxes.pending() == 0; }))
            return QStringLiteral("the refused Read did not end with its box");
        QStringList problems;
        for (const char* name : fields) {
            if (!showsNotRead(field<QWidget>(&editor, name)))
                problems << QString::fromLatin1(name) + QStringLiteral(" shows a value");
        }
        if (!routesNotRead(&editor))
            problems << QStringLiteral("a route shows a value");
        if (!connectionBoxes(&editor).isEmpty())
            problems << QStringLiteral("a further connection shows");
        const QStringList sent = write(editor, 0);
        if (!sent.isEmpty())
            problems << QStringLiteral("sent: ") + sent.join(QLatin1String("; "));
        return problems.join(QLatin1String(", "));
    }

    // Read, then the flag's re-read refused or a new connection: the flag
    // shows not read, and the engineer's first click on it is an entry.
    // What the Write after that click sends.
    template <class Editor>
    QStringList clickFlagNotReadAndWrite(Editor& editor, const char* name, quint8 attr, bool newConnection)
    {
        if (!read(editor))
            return {QStringLiteral("the first Read failed")};
        if (newConnection) {
            m().setReady(false);
            m().setReady(true);
            if (!editorWait([&] { return editor.isEnabled(); }))
                return {QStringLiteral("the editor stays disabled")};
        } else {
            server().refuseRead(m_name, attr, 3);
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            if (!read(editor) || !editorWait([&] { return m().boxes.pending() == 0; }))
                return {QStringLiteral("the refused Read did not end with its box")};
        }
        auto* flag = field<QCheckBox>(&editor, name);
        if (!showsNotRead(flag))
            return {QStringLiteral("the flag shows a value")};
        flag->click();
        return write(editor, 1);
    }

private:
    DLMS::Obis m_name;
    int m_gets;
    std::unique_ptr<EditorMeter> m_meter;
};

} // namespace MakerModemTest
