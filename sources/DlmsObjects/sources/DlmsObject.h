#pragma once

#include "DictionaryObject.h"
#include "DlmsCommand.h"
#include "DlmsError.h"
#include "Variant.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

#include <functional>

namespace DlmsApp {
class Core;
}

// The part of a proxy that knows its object (the dictionary description) and
// talks to the protocol core: it checks access, queues requests, submits them
// and turns each command's outcome into one result signal. Lives in the GUI
// thread; the commands' signals arrive queued from the core thread.
//
// Every accepted command ends in exactly one of its type's result signals,
// or in none when it is cancelled: a cancelled SET or ACTION, queued or
// synchronous, ends in its cancel signal instead, so that whoever sent it can
// say it did not go; readinessChange(false) comes once when the
// first accepted command is submitted, readinessChange(true) after the result
// signal of the last one.
class DlmsObject : public QObject
{
    Q_OBJECT
public:
    explicit DlmsObject(DlmsApp::Core* core = nullptr, QObject* parent = nullptr);
    DlmsObject(const Dictionary::Object& description, DlmsApp::Core* core,
               QObject* parent = nullptr);
    // A copy is a value: it has no parent (a parent would delete it a second
    // time) and starts ready, since no completion of the other's commands
    // reaches it.
    DlmsObject(const DlmsObject& other);
    // Keeps this object's outstanding count, ready flag, queue and connections;
    // coreChanged tells when the core it talks to is another.
    DlmsObject& operator=(const DlmsObject& other);
    ~DlmsObject() override;

    DLMS::Obis logicalName() const { return m_description.logicalName; }
    quint16 classId() const { return m_description.classId; }
    int version() const { return m_description.version; }
    bool isReady() const { return m_ready; }
    DlmsApp::Core* core() const;
    const Dictionary::Object& description() const { return m_description; }
    Dictionary::Object& description() { return m_description; }

    // A profile generic's entries in use: attribute 7, or 6 when the
    // description lists no attribute 8 (an object list that stops at 7);
    // its profile entries are the attribute after it.
    quint16 profileEntriesInUseAttribute() const;

    bool hasAttributeAccess(quint8 attr, quint8 level) const;
    bool hasMethodAccess(quint8 method, quint8 level) const;
    bool isAccessSelectorSupported(quint8 attr, quint8 selector) const;

    // Queue a request after the access test; true when queued.
    bool read(quint8 attr, const DLMS::Variant& accessParameters = DLMS::Variant(),
              quint8 selector = 0);
    // `atSend`, where given, builds the value again as the request goes
    // (DlmsCommand::setParameterAtSend).
    bool write(quint8 attr, const DLMS::Variant& value, const std::function<DLMS::Variant()>& atSend = {});
    // Refused while an ACTION of the same method waits in the queue.
    bool execute(quint8 method, const DLMS::Variant& parameter = DLMS::Variant());
    // Submits the queue; false when nothing was accepted (empty queue, no
    // core, no open association), and then the object stays as it was.
    bool commit();

    // Reports the end of a synchronous command in place of the result
    // signals, before readiness comes back.
    using Report = std::function<void(const DlmsCommand& command, DLMS::Error error)>;

    // Runs the command (with whatever is queued) and waits for its end. False
    // at once when it was not accepted; error receives the exchange's error
    // when it failed. The command's own result signals are not emitted.
    bool commitAndWait(const QSharedPointer<DlmsCommand>& command, DLMS::Error* error = nullptr,
                       const Report& report = Report());
    QSharedPointer<DlmsCommand> readSync(quint8 attr, const DLMS::Variant& accessParameters = DLMS::Variant(),
                                         quint8 selector = 0, DLMS::Error* error = nullptr,
                                         const Report& report = Report());
    QSharedPointer<DlmsCommand> writeSync(quint8 attr, const DLMS::Variant& value, DLMS::Error* error = nullptr,
                                          const Report& report = Report());
    QSharedPointer<DlmsCommand> executeSync(quint8 method, const DLMS::Variant& parameter = DLMS::Variant(),
                                            DLMS::Error* error = nullptr, const Report& report = Report());

    // Takes this object's commands that still wait in the core's queue back
    // out of it; each ends cancelled. Other objects' commands and the one
    // running stay.
    void cancelWaiting();
    // Submitted to the core and not ended yet.
    const QVector<QSharedPointer<DlmsCommand>>& submitted() const { return m_submitted; }
    // The command whose end its signals or its report tell now; null
    // outside them.
    const QSharedPointer<DlmsCommand>& ending() const { return m_ending; }

    // An object that goes (its window closed) leaves the SETs it submitted
    // to end on the meter unheard, and those whose end came while their
    // synchronous waiter still waits: the report set here is handed each,
    // with the core it went to.
    using Orphaned = std::function<void(const QSharedPointer<DlmsCommand>& command, DlmsApp::Core* core)>;
    static void setOrphanedWriteReport(const Orphaned& report);

    // Refused: the core did not take the command.
    enum class End { Success, Fail, Cancel, Refused };
    // Hands a submitted command's end (success, whatever the meter's result;
    // failure with the exchange's error; cancel) to `ended` once, queued to
    // the thread of `context`: also when it ended before it was followed,
    // a failure then with HdlcNotOpen.
    static void followEnd(const QSharedPointer<DlmsCommand>& command, QObject* context,
                          const std::function<void(End end, DLMS::Error error)>& ended);

signals:
    void coreChanged(DlmsApp::Core* core);
    void readinessChange(bool ready);
    void attributeReadSuccess(ushort attr, DLMS::Variant data);
    void attributeReadFail(ushort attr, uchar err);
    void attributeReadException(ushort attr, DLMS::Error err);
    void attributeWriteSuccess(ushort attr);
    void attributeWriteFail(ushort attr, uchar err);
    void attributeWriteException(ushort attr, DLMS::Error err);
    void methodExecuteSuccess(ushort method);
    void methodExecuteFail(ushort method, uchar err);
    void methodExecuteException(ushort method, DLMS::Error err);
    void attributeWriteCancel(ushort attr);
    void methodExecuteCancel(ushort method);

private:
    using Finished = std::function<void(End, DLMS::Error)>;

    struct Queued {
        QSharedPointer<DlmsCommand> command;
        // Synchronous commands report to their waiter instead of the signals.
        Finished finished;
        Report report;
    };

    bool enqueue(const QSharedPointer<DlmsCommand>& command);
    QSharedPointer<DlmsCommand> makeCommand(quint8 type, quint8 index, const DLMS::Variant& parameter,
                                            quint8 selector) const;
    QSharedPointer<DlmsCommand> runSync(const QSharedPointer<DlmsCommand>& command, DLMS::Error* error,
                                        const Report& report);
    void emitResult(const DlmsCommand& command, End end, DLMS::Error error);
    void emitRefused(const DlmsCommand& command);
    void emitCancel(const DlmsCommand& command);
    static Orphaned& orphanedWriteReport();

    QPointer<DlmsApp::Core> m_core;
    Dictionary::Object m_description;
    QVector<Queued> m_queue;
    QMutex m_queueMutex;
    // Submitted to the core and not ended yet.
    QVector<QSharedPointer<DlmsCommand>> m_submitted;
    // Synchronous commands that ended while their waiter is still in its
    // wait: an object that goes in that wait leaves them unsaid.
    QVector<QSharedPointer<DlmsCommand>> m_unheard;
    QSharedPointer<DlmsCommand> m_ending;
    int m_outstanding = 0;
    bool m_ready = true;
};
