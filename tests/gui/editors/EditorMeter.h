#pragma once

#include "DictionaryCollection.h"
#include "GuiFixture.h"
#include "MeterConnection.h"
#include "ModalAnswerer.h"
#include "SimDlmsServer.h"

#include <QList>
#include <QStringList>

#include <functional>

#include <memory>

class QSignalSpy;
class QWidget;

// An editor's world for the tests: a working directory of its own, the real
// application core in its worker thread over TCP to a simulated meter, and
// the collection the program would install, built from the meter's object
// list. Boxes are answered by the ModalAnswerer; none is left to a human.
//
//     EditorMeter m("LLC Velmar", "1.18.0");
//     SimObjects::addClock(m.server(), clockName);
//     QVERIFY(m.connect());                 // identified, collection installed, ready
//     EditorClock editor(m.core(), DLMS::Obis());
//     ...
//     QCOMPARE(m.log(clockName), QStringList{"SET 3 = ..."});
class EditorMeter
{
public:
    static constexpr const char* maker = "LLC Velmar";

    explicit EditorMeter(const QString& manufacturer = QString::fromLatin1(maker),
                         const QString& firmware = QStringLiteral("2.0.0"));
    ~EditorMeter();
    EditorMeter(const EditorMeter&) = delete;
    EditorMeter& operator=(const EditorMeter&) = delete;

    bool isValid() const;
    SimDlmsServer& server() { return m_connection->server; }
    SimMeter& meter() { return m_connection->meter; }
    DlmsApp::Core* core() const { return m_connection->core; }
    MeterConnection& connection() { return *m_connection; }

    // Identifies the meter, reads its object list into the collection,
    // installs it and makes the core ready; the meter's log is cleared after.
    bool connect();
    // Readiness as the main window sets it (updateReady reaches the pages queued).
    void setReady(bool ready);
    // The link goes down as a lost connection takes it.
    bool disconnect();
    // The engineer disconnects, then connects again (connect's work anew).
    bool reconnect();
    // The same, the object list installed kept: the meter now behind the
    // port (another serial number and values) holds the same objects.
    bool reconnectSameObjects();

    // Names (and attribute or method texts) in the installed collection.
    void setObjectName(const DLMS::Obis& name, const QString& objectName);
    void setAttributeText(const DLMS::Obis& name, quint8 attr, const QString& text);
    void setMethodText(const DLMS::Obis& name, quint8 method, const QString& text);
    Dictionary::DictionaryCollection& collection() { return m_collection; }
    // What an engineer's collection adds to the object list (an attribute's
    // type and enumeration), given to every collection connect() builds.
    using Describe = std::function<void(Dictionary::DictionaryCollection&)>;
    void setDescribe(Describe describe) { m_describe = std::move(describe); }

    // Every request queued before has ended and its end was heard: a read
    // of an object no page reads, queued behind them, came back.
    bool settle();

    // The SETs and ACTIONs (and with gets, the GETs) the meter received for
    // the object, in order: "SET 2 <value>", "ACTION 6 <value>", "GET 2".
    QStringList log(const DLMS::Obis& name, bool gets = false) const;
    static QString text(const DLMS::Variant& value);

    TestSupport::ModalAnswerer boxes;

private:
    GuiFixture m_directory;
    std::unique_ptr<MeterConnection> m_connection;
    Dictionary::DictionaryCollection m_collection;
    Describe m_describe;
};

// Waits, processing events, until the condition holds.
bool editorWait(const std::function<bool()>& condition, int ms = 20000);

// Whether the field shows no value: a line edit or spin box blank, a flag
// partly checked with the "Not read" tool tip, a combo box without an item,
// a list or a group without entries, a label showing the dash.
bool showsNotRead(const QWidget* field);

// The status lines a spy of AwesomeTab::statusMessage caught, in order.
QStringList statusLines(const QSignalSpy& spy);
