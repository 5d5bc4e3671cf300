#include "DlmsCore.h"
#include "HdlcCore.h"
#include "MemoryIO.h"
#include "MeterConnection.h"
#include "TestMain.h"

#include <QSemaphore>

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QString makerName = QStringLiteral("LLC Velmar");

QByteArray bytes(const char* data, int size)
{
    return QByteArray(data, size);
}

} // namespace

// Identification of a meter by the application core against the simulated
// meter, and the tests the pages ask of it.
class DlmsAppCoreTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_previousDir;
    std::unique_ptr<MeterConnection> m_connection;

    // The whole daily log of this process (it lives in the class's folder).
    QByteArray log() const
    {
        const QStringList names = QDir(m_dir.filePath(QStringLiteral("logs"))).entryList(QDir::Files);
        if (names.size() != 1)
            return {};
        QFile file(m_dir.filePath(QStringLiteral("logs/") + names.first()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Identifies a meter with these strings; the link stays open.
    bool identifyMeter(const DLMS::Variant& developer, const DLMS::Variant& model, const DLMS::Variant& firmware,
                       const DLMS::Variant& serial)
    {
        MeterConnection& c = *m_connection;
        c.server.setValue(SimDlmsServer::manufacturerName, 2, developer);
        c.server.setValue(SimDlmsServer::modelName, 2, model);
        c.server.setValue(SimDlmsServer::firmwareName, 2, firmware);
        c.server.setValue(SimDlmsServer::serialNumberName, 2, serial);
        return c.identify() && c.successes == 1;
    }

    bool identifyFirmware(const QString& firmware)
    {
        return identifyMeter(makerName, QStringLiteral("Z43M.10-GK"), firmware, QStringLiteral("1"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_previousDir = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }
    void cleanupTestCase() { QDir::setCurrent(m_previousDir); }

    void init()
    {
        m_connection.reset(new MeterConnection);
        QVERIFY(m_connection->isValid());
    }
    void cleanup() { m_connection.reset(); }

    void identifiesWithFourReads()
    {
        MeterConnection& c = *m_connection;
        QVERIFY(c.identify());
        QCOMPARE(c.successes, 1);
        QCOMPARE(c.failures, QVector<DLMS::Error>());
        QCOMPARE(c.core->deviceDeveloper(), makerName);
        QCOMPARE(c.core->deviceModel(), QStringLiteral("Z43M.10-GK"));
        QCOMPARE(c.core->firmwareVersion(), QStringLiteral("2.2.0"));
        QCOMPARE(c.core->serialNumber(), QStringLiteral("00012345"));
        // Identified is not ready: the main window decides that.
        QVERIFY(!c.core->isReady());

        QList<SimDlmsServer::Request> gets;
        for (const SimDlmsServer::Request& request : c.server.requests()) {
            if (request.service == SimDlmsServer::Service::Get)
                gets << request;
        }
        const QList<DLMS::Obis> order = {SimDlmsServer::manufacturerName, SimDlmsServer::modelName,
                                         SimDlmsServer::firmwareName, SimDlmsServer::serialNumberName};
        QCOMPARE(gets.size(), order.size());
        for (int i = 0; i < gets.size(); ++i) {
            QCOMPARE(gets.at(i).logicalName.toString(), order.at(i).toString());
            QCOMPARE(gets.at(i).classId, quint16(1));
            QCOMPARE(gets.at(i).index, quint8(2));
            QCOMPARE(gets.at(i).selector, quint8(0));
        }

        // Ready on opening, the reads running, and Ready again when the queue ran dry.
        QVERIFY(MeterConnection::waitFor([&] { return c.statuses.endsWith(DlmsApp::Core::Ready); }));
        QCOMPARE(c.statuses.first(), DlmsApp::Core::Ready);
        QVERIFY(c.statuses.count(DlmsApp::Core::ExecutingCommand) >= 4);
        QVERIFY(c.bytesTransmitted > 0 && c.bytesReceived > 0);
        // The status crosses threads under its own name.
        QVERIFY(QMetaType::type("DlmsApp::Core::Status") != QMetaType::UnknownType);

        const QByteArray block = QStringLiteral("\n\nConnection established\n127.0.0.1:%1\nLLC Velmar, Z43M.10-GK, 00012345, 2.2.0\n\n")
                                     .arg(c.meter.port())
                                     .toUtf8();
        QVERIFY2(log().endsWith(block), log().right(200).constData());
    }

    void deviceStrings_data()
    {
        QTest::addColumn<DLMS::Variant>("developer");
        QTest::addColumn<DLMS::Variant>("model");
        QTest::addColumn<QString>("storedDeveloper");
        QTest::addColumn<QString>("storedModel");
        QTest::addColumn<QString>("logged");
        QTest::newRow("zeros after the text")
            << DLMS::Variant(bytes("abc\0\0", 5)) << DLMS::Variant(QStringLiteral("M")) << "abc" << "M"
            << "abc, M, 7, 1.0.0";
        QTest::newRow("zero first") << DLMS::Variant(bytes("\0abc", 4)) << DLMS::Variant(QStringLiteral("M")) << ""
                                    << "M" << "M, 7, 1.0.0";
        QTest::newRow("no model bytes") << DLMS::Variant(QStringLiteral("D")) << DLMS::Variant(QByteArray()) << "D"
                                        << "" << "D, 7, 1.0.0";
        QTest::newRow("utf-8") << DLMS::Variant(QStringLiteral("Завод").toUtf8()) << DLMS::Variant(QStringLiteral("M"))
                               << "Завод" << "M" << "Завод, M, 7, 1.0.0";
    }
    void deviceStrings()
    {
        QFETCH(DLMS::Variant, developer);
        QFETCH(DLMS::Variant, model);
        QFETCH(QString, storedDeveloper);
        QFETCH(QString, storedModel);
        QFETCH(QString, logged);
        QVERIFY(identifyMeter(developer, model, QStringLiteral("1.0.0"), QStringLiteral("7")));
        QCOMPARE(m_connection->core->deviceDeveloper(), storedDeveloper);
        QCOMPARE(m_connection->core->deviceModel(), storedModel);
        QVERIFY2(log().endsWith(QStringLiteral("\n%1\n\n").arg(logged).toUtf8()), log().right(100).constData());
    }

    // The connection summary keeps its own lines; a text of the meter's makes
    // none and shows its control characters escaped. The core keeps the text
    // as it came, for the pages.
    void summaryEscapesTheMetersControls_data()
    {
        QTest::addColumn<int>("text"); // developer, model, serial number, firmware
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("logged");
        QTest::newRow("maker with a fake log line")
            << 0 << QByteArray("LLC\n2026.01.01 10:00:00 \xE2\x9A\xA0 meter replaced")
            << QStringLiteral("LLC\\n2026.01.01 10:00:00 \u26A0 meter replaced");
        QTest::newRow("model with a carriage return") << 1 << QByteArray("Z43\rConnection established")
                                                      << "Z43\\rConnection established";
        QTest::newRow("serial number with an escape sequence") << 2 << QByteArray("\x1B[2J" "0001") << "\\x1B[2J0001";
        QTest::newRow("firmware with a fake summary")
            << 3 << QByteArray("2.2.0\r\n\r\nConnection established\r\nCOM9")
            << "2.2.0\\r\\n\\r\\nConnection established\\r\\nCOM9";
        QTest::newRow("model with a line separator") << 1 << QByteArray("Z4\xE2\x80\xA8x") << "Z4\\u2028x";
        QTest::newRow("maker with a C1 next line") << 0 << QByteArray("A\xC2\x85" "B") << "A\\x85B";
        QTest::newRow("serial number with a backslash") << 2 << QByteArray("00\\n12") << "00\\\\n12";
    }
    void summaryEscapesTheMetersControls()
    {
        QFETCH(int, text);
        QFETCH(QByteArray, sent);
        QFETCH(QString, logged);
        QVector<DLMS::Variant> texts{DLMS::Variant(QStringLiteral("D")), DLMS::Variant(QStringLiteral("M")),
                                     DLMS::Variant(QStringLiteral("7")), DLMS::Variant(QStringLiteral("1.0.0"))};
        texts[text] = DLMS::Variant(sent);
        QStringList line{QStringLiteral("D"), QStringLiteral("M"), QStringLiteral("7"), QStringLiteral("1.0.0")};
        line[text] = logged;
        QVERIFY(identifyMeter(texts.at(0), texts.at(1), texts.at(3), texts.at(2)));

        const QByteArray block = QStringLiteral("\n\nConnection established\n127.0.0.1:%1\n%2\n\n")
                                     .arg(m_connection->meter.port())
                                     .arg(line.join(QStringLiteral(", ")))
                                     .toUtf8();
        QVERIFY2(log().endsWith(block), log().right(200).constData());
        const QString kept[] = {m_connection->core->deviceDeveloper(), m_connection->core->deviceModel(),
                                m_connection->core->serialNumber(), m_connection->core->firmwareVersion()};
        QCOMPARE(kept[text], QString::fromUtf8(sent));
    }

    // The serial number is the last read; its failure does not fail the identification.
    void serialNumberMayFail_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("exchange fails") << false;
        QTest::newRow("meter refuses") << true;
    }
    void serialNumberMayFail()
    {
        QFETCH(bool, refused);
        MeterConnection& c = *m_connection;
        if (refused) {
            c.server.refuseRead(SimDlmsServer::serialNumberName, 2, 3);
        } else {
            // Reading the firmware version arms an exception for the next request.
            SimDlmsServer& server = c.server;
            server.setReader(SimDlmsServer::firmwareName, 2, [&server] {
                server.queueException(2, 1);
                return DLMS::Variant(QStringLiteral("2.2.0"));
            });
        }
        QVERIFY(c.identify());
        QCOMPARE(c.successes, 1);
        QCOMPARE(c.failures, QVector<DLMS::Error>());
        QCOMPARE(c.core->serialNumber(), QString());
        QCOMPARE(c.core->firmwareVersion(), QStringLiteral("2.2.0"));
        QVERIFY(c.core->hdlc()->isConnected());
    }

    // An exception-response in place of an identity read ends the
    // identification. Service-not-allowed says the association is gone: the
    // link ends as lost; any other is the meter's refusal over a sound line.
    void failedReadEndsTheIdentification_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("stateError");
        QTest::addColumn<int>("serviceError");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("refused");
        QTest::newRow("developer, service not allowed")
            << 0 << 1 << 1 << int(DLMS::ConnectionNotOpen) << false;
        QTest::newRow("model, service unknown, operation not possible")
            << 1 << 2 << 1 << int(DLMS::UnknownException) << true;
        QTest::newRow("firmware, service not allowed")
            << 2 << 1 << 1 << int(DLMS::ConnectionNotOpen) << false;
        QTest::newRow("developer, service unknown, service not supported")
            << 0 << 2 << 2 << int(DLMS::UnknownException) << true;
        QTest::newRow("firmware, service unknown, other reason")
            << 2 << 2 << 3 << int(DLMS::UnknownException) << true;
    }
    void failedReadEndsTheIdentification()
    {
        QFETCH(int, read);
        QFETCH(int, stateError);
        QFETCH(int, serviceError);
        QFETCH(int, error);
        QFETCH(bool, refused);
        MeterConnection& c = *m_connection;
        // A meter identified before, and readiness that the main window set.
        QVERIFY(c.identify());
        QVERIFY(c.close());
        c.core->setReady(true);
        c.clearRecords();
        c.server.clearLog();

        const QList<DLMS::Obis> names = {SimDlmsServer::manufacturerName, SimDlmsServer::modelName,
                                         SimDlmsServer::firmwareName};
        SimDlmsServer& server = c.server;
        if (read == 0) {
            // Armed in the worker thread before the reads go out.
            connect(c.core, &DlmsApp::Core::statusChanged, c.core,
                    [&server, stateError, serviceError](DlmsApp::Core::Status status) {
                        if (status == DlmsApp::Core::Ready)
                            server.queueException(quint8(stateError), quint8(serviceError));
                    }, Qt::DirectConnection);
        } else {
            server.setReader(names.at(read - 1), 2, [&server, stateError, serviceError] {
                server.queueException(quint8(stateError), quint8(serviceError));
                return DLMS::Variant(QStringLiteral("x"));
            });
        }
        QVERIFY(c.identify());
        QVERIFY2(c.failures.size() == 1, qPrintable(QString::number(c.failures.size())));
        QCOMPARE(int(c.failures.first()), error);
        QCOMPARE(c.successes, 0);
        QCOMPARE(c.core->deviceDeveloper(), QString());
        QCOMPARE(c.core->deviceModel(), QString());
        QCOMPARE(c.core->firmwareVersion(), QString());
        QCOMPARE(c.core->serialNumber(), QString());
        QVERIFY(!c.core->isReady());
        QCOMPARE(c.readyChanges, QVector<bool>{false});
        // The core closed the link itself.
        QVERIFY(MeterConnection::waitFor([&] { return !c.meter.isConnected(); }));
        QVERIFY(MeterConnection::waitFor([&] { return c.statuses.endsWith(DlmsApp::Core::ReadyForConnect); }));
        QCOMPARE(c.core->linkEnd(),
                 refused ? DlmsApp::Core::LinkEnd::IdentificationRefused : DlmsApp::Core::LinkEnd::None);
        QTest::qWait(200);
        QCOMPARE(c.failures.size(), 1);
        QCOMPARE(c.successes, 0);
    }

    // The link gets its transport in its own thread, never from the caller's.
    void transportReachesTheLinkInItsThread()
    {
        MeterConnection& c = *m_connection;
        QSharedPointer<IO::IIO> io(new TestSupport::MemoryIO);
        QSemaphore held;
        QSemaphore release;
        QMetaObject::invokeMethod(c.core->hdlc().data(), [&held, &release] {
            held.release();
            release.acquire();
        }, Qt::QueuedConnection);
        held.acquire();
        c.core->setIO(io);
        QCOMPARE(c.core->io(), io);
        QVERIFY(c.core->hdlc()->io().isNull());
        release.release();
        // Read in the link's thread, after the hand-over queued before it.
        QSharedPointer<IO::IIO> seen;
        HDLC::Core* hdlc = c.core->hdlc().data();
        QMetaObject::invokeMethod(hdlc, [&seen, hdlc] { seen = hdlc->io(); }, Qt::BlockingQueuedConnection);
        QCOMPARE(seen, io);
        QCOMPARE(io->thread(), c.core->thread());
        c.core->setIO({});
        QMetaObject::invokeMethod(hdlc, [&seen, hdlc] { seen = hdlc->io(); }, Qt::BlockingQueuedConnection);
        QVERIFY(seen.isNull());
    }

    void refusedIdentityReadFails_data()
    {
        QTest::addColumn<int>("read");
        QTest::addColumn<int>("result");
        QTest::newRow("developer, object undefined") << 0 << int(DLMS::ObjectUndefined);
        QTest::newRow("model, read-write denied") << 1 << int(DLMS::ReadWriteDenied);
        QTest::newRow("firmware, object unavailable") << 2 << int(DLMS::ObjectUnavailable);
    }
    void refusedIdentityReadFails()
    {
        QFETCH(int, read);
        QFETCH(int, result);
        MeterConnection& c = *m_connection;
        const QList<DLMS::Obis> names = {SimDlmsServer::manufacturerName, SimDlmsServer::modelName,
                                         SimDlmsServer::firmwareName};
        c.server.refuseRead(names.at(read), 2, quint8(result));
        QVERIFY(c.identify());
        QCOMPARE(c.successes, 0);
        QCOMPARE(c.failures, QVector<DLMS::Error>{DLMS::Error(result)});
        if (result == DLMS::ObjectUndefined)
            QCOMPARE(DLMS::errorString(c.failures.first()), QStringLiteral("object undefined"));
        QCOMPARE(c.core->deviceDeveloper(), QString());
        QCOMPARE(c.core->firmwareVersion(), QString());
        // Nothing after the refused read was asked.
        QCOMPARE(c.server.count(SimDlmsServer::Service::Get), read + 1);
        QVERIFY(MeterConnection::waitFor([&] { return !c.meter.isConnected(); }));
        // The link ended for the refusal, not for a fault of the line.
        QCOMPARE(c.core->linkEnd(), DlmsApp::Core::LinkEnd::IdentificationRefused);
    }

    // The window makes a meter ready by its identification, and only while
    // its link is open: not once it has gone, nor for the meter after it.
    void readinessOnlyWhileItsLinkIsOpen()
    {
        MeterConnection& c = *m_connection;
        QCOMPARE(c.core->identification(), quint64(0));
        QVERIFY(!c.core->makeReady(0));
        QVERIFY(c.identify());
        const quint64 first = c.core->identification();
        QVERIFY(first != 0);
        // Gone before the window has handled the identification.
        QVERIFY(c.close());
        QCOMPARE(c.core->identification(), quint64(0));
        QVERIFY(!c.core->makeReady(first));
        QVERIFY(!c.core->isReady());

        QVERIFY(c.identify());
        const quint64 next = c.core->identification();
        QVERIFY(next != 0 && next != first);
        QVERIFY(!c.core->makeReady(first));
        QVERIFY(!c.core->isReady());
        QVERIFY(c.core->makeReady(next));
        QVERIFY(c.core->makeReady(next));
        QVERIFY(c.core->isReady());
        QVERIFY(c.close());
        QVERIFY(!c.core->isReady());
        QVERIFY(!c.core->makeReady(next));
        QVERIFY(MeterConnection::waitFor([&] { return c.readyChanges.size() == 2; }));
        QCOMPARE(c.readyChanges, QVector<bool>({true, false}));
        QVERIFY(!c.core->isReady());
    }

    void cancelledReadEndsTheIdentification()
    {
        MeterConnection& c = *m_connection;
        // The developer read is answered late, so it can be cancelled while it runs.
        SimMeter& meter = c.meter;
        meter.setDelay(1500);
        connect(c.core, &DlmsApp::Core::statusChanged, c.core,
                [&meter](DlmsApp::Core::Status status) {
                    if (status == DlmsApp::Core::Ready)
                        meter.addFault(SimMeter::Fault::Delay);
                }, Qt::DirectConnection);
        QVERIFY(c.open());
        QVERIFY(MeterConnection::waitFor([&] { return c.statuses.contains(DlmsApp::Core::ExecutingCommand); }));
        // The connection page's cancel, from this (the GUI) thread.
        QCOMPARE(c.core->dlms()->cancel(), DLMS::NoError);

        QVERIFY(MeterConnection::waitFor([&] { return !c.failures.isEmpty(); }));
        QCOMPARE(c.failures, QVector<DLMS::Error>{DLMS::CancelCommand});
        QVERIFY(MeterConnection::waitFor([&] { return !c.meter.isConnected(); }));
        QVERIFY(MeterConnection::waitFor([&] { return c.statuses.endsWith(DlmsApp::Core::ReadyForConnect); }));
        QTest::qWait(200);
        QCOMPARE(c.failures.size(), 1);
        QCOMPARE(c.successes, 0);
        QCOMPARE(c.core->deviceDeveloper(), QString());
        QCOMPARE(c.server.count(SimDlmsServer::Service::Get), 1);
    }

    void associationFailure()
    {
        MeterConnection& c = *m_connection;
        QVERIFY(c.identify());
        QVERIFY(c.close());
        c.core->setReady(true); // as a main window that has not caught up yet
        c.clearRecords();
        // The public client now needs a password it does not give.
        c.server.setClient(16, SimDlmsServer::LowLevel, "secret");
        QVERIFY(!c.open());
        QVERIFY(MeterConnection::waitFor([&] { return c.statuses.contains(DlmsApp::Core::ReadyForConnect); }));
        QCOMPARE(c.readyChanges, QVector<bool>{false});
        QCOMPARE(c.successes + c.failures.size(), 0);
        // The last meter's strings stay.
        QCOMPARE(c.core->deviceDeveloper(), makerName);
    }

    void readinessAndDisconnection()
    {
        MeterConnection& c = *m_connection;
        QVERIFY(c.identify());
        QVERIFY(!c.core->isMakerDevice()); // not ready yet
        c.core->setReady(true);
        c.core->setReady(true);
        QCOMPARE(c.readyChanges, QVector<bool>{true});
        QVERIFY(c.core->isMakerDevice());

        // The DLMS core's event notifications are passed on unchanged.
        auto event = QSharedPointer<DLMS::Event>::create();
        event->logicalName = DLMS::Obis(QStringLiteral("1.0.1.8.0.255"));
        emit c.core->dlms()->eventNotification(event);
        QVERIFY(MeterConnection::waitFor([&] { return !c.events.isEmpty(); }));
        QCOMPARE(c.events.first(), event);

        QVERIFY(c.close());
        QCOMPARE(c.readyChanges, QVector<bool>({true, false}));
        QVERIFY(!c.core->isReady());
        // Strings of the last meter answer on; the maker test needs readiness.
        QCOMPARE(c.core->firmwareVersion(), QStringLiteral("2.2.0"));
        QVERIFY(c.core->firmwareAtLeast(QStringLiteral("2.0.0")));
        QVERIFY(c.core->modelMatches(QRegularExpression(QStringLiteral("^Z43M"))));
        QVERIFY(!c.core->isMakerDevice());
        c.core->setReady(false);
        QCOMPARE(c.readyChanges.size(), 2);
    }

    void firmwareAtLeast_data()
    {
        QTest::addColumn<QString>("meter");
        QTest::addColumn<QString>("required");
        QTest::addColumn<bool>("result");
        const QString v1170 = QStringLiteral("1.17.0");
        QTest::newRow("equal") << "1.17.0" << v1170 << true;
        QTest::newRow("newer minor") << "1.18.0" << v1170 << true;
        QTest::newRow("newer major") << "2.0.0" << v1170 << true;
        QTest::newRow("fourth number") << "1.17.0.5" << v1170 << true;
        QTest::newRow("prefix with slash") << "ABC/1.17.0" << v1170 << true;
        QTest::newRow("older patch") << "1.16.9" << v1170 << false;
        QTest::newRow("two numbers") << "1.17" << v1170 << false;
        QTest::newRow("empty") << "" << v1170 << false;
        QTest::newRow("letter first") << "v1.17.0" << v1170 << false;
        QTest::newRow("trailing blank") << "1.17.0 " << v1170 << false;
        QTest::newRow("fourth number ignored in the requirement") << "1.17.0" << "1.17.0.5" << true;
        QTest::newRow("any separator before the patch") << "1.123" << "1.1.2" << true;
        QTest::newRow("numeric not textual") << "1.9.0" << "1.10.0" << false;
        QTest::newRow("required of two numbers") << "9.9.9" << "1.17" << false;
        QTest::newRow("required of letters") << "9.9.9" << "abc" << false;
    }
    void firmwareAtLeast()
    {
        QFETCH(QString, meter);
        QFETCH(QString, required);
        QFETCH(bool, result);
        QVERIFY(identifyFirmware(meter));
        QCOMPARE(m_connection->core->firmwareVersion(), meter);
        QCOMPARE(m_connection->core->firmwareAtLeast(required), result);
    }

    void modelAndMaker_data()
    {
        QTest::addColumn<QString>("developer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("maker");
        QTest::newRow("maker, anchored pattern") << makerName << "CE-308" << "^CE-3\\d\\d$" << true << true;
        QTest::newRow("match anywhere") << makerName << "X CE-308 Y" << "CE-30" << true << true;
        QTest::newRow("anchor fails") << makerName << "X CE-308" << "^CE" << false << true;
        QTest::newRow("maker in lower case") << "llc velmar" << "M" << "M" << true << false;
        QTest::newRow("maker with trailing blank") << "LLC Velmar " << "M" << "N" << false << false;
        QTest::newRow("other maker") << "Other" << "M" << "" << true << false;
    }
    void modelAndMaker()
    {
        QFETCH(QString, developer);
        QFETCH(QString, model);
        QFETCH(QString, pattern);
        QFETCH(bool, matches);
        QFETCH(bool, maker);
        QVERIFY(identifyMeter(developer, model, QStringLiteral("1.0.0"), QStringLiteral("1")));
        QCOMPARE(m_connection->core->modelMatches(QRegularExpression(pattern)), matches);
        QVERIFY(!m_connection->core->isMakerDevice());
        m_connection->core->setReady(true);
        QCOMPARE(m_connection->core->isMakerDevice(), maker);
    }
};

KALVIO_TEST(DlmsAppCoreTest)
#include "tst_DlmsAppCoreTest.moc"
