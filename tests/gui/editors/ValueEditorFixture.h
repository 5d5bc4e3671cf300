#pragma once

#include "DictionaryCollection.h"
#include "MeterConnection.h"
#include "ModalAnswerer.h"
#include "SimDlmsServer.h"

#include <QTemporaryDir>

#include <memory>

// The value editors end to end: the application core in its thread over TCP
// to the simulated meter, a collection installed and the core ready, in a
// working directory of its own. Boxes are answered by the answerer.
class ValueEditorFixture
{
public:
    ValueEditorFixture();
    ~ValueEditorFixture();
    bool isValid() const { return m_valid; }

    // Identifies the meter, installs the descriptions as a collection
    // (saved, so that edits of it reach a file) and makes the core ready.
    bool connect(const QVector<Dictionary::Object>& objects);
    // The core's readiness, as the main window sets it; its updateReady
    // reaches the editors queued.
    void setReady(bool ready);
    // The meter closes the link and the core's thread sees it, while the
    // pages, which hear of it only through this thread's event loop, do not
    // yet: a Write sent now finds no link. Answers whether the core saw it.
    bool closeLinkUnheard();

    // The requests the meter got for one object, in order, of one service.
    QList<SimDlmsServer::Request> requests(const DLMS::Obis& name, SimDlmsServer::Service service) const;
    QList<SimDlmsServer::Request> requests(const DLMS::Obis& name) const;
    void clearLog() { connection->server.clearLog(); }

    std::unique_ptr<MeterConnection> connection;
    SimDlmsServer& server() { return connection->server; }
    DlmsApp::Core* core() { return connection->core; }
    Dictionary::DictionaryCollection* collection = nullptr;

private:
    QTemporaryDir m_dir;
    QString m_previous;
    bool m_valid = false;
};

namespace ValueEditorTest {

// An attribute of a description: access 1 read, 2 write, 3 both.
Dictionary::Attribute attribute(int number, quint8 access, quint8 type = 255);
Dictionary::Object object(quint16 classId, const DLMS::Obis& name, const QMap<quint16, Dictionary::Attribute>& attributes,
                          int scaler = 0, const QMap<quint16, Dictionary::Method>& methods = {});
Dictionary::Method method(quint8 number, quint8 access = 1);

// Waits until the predicate holds, pumping events.
bool waitUntil(const std::function<bool()>& condition, int ms = 15000);

} // namespace ValueEditorTest
