/*
 * Runs several models against a simulated meter: profile buffer, registers and data, energy table,
 * activation masks and calibration factors. A test first puts objects on the server, then calls
 * identify and, where it needs descriptions, installs a dictionary for the core. After that it
 * builds a proxy or a model and starts a read. Replies arrive later, so the tests wait with
 * waitFor until rows or readiness show that they are in, and then compare the cells.
 */
#include "CalibrationModels.h"
#include "CurrentEnergyModel.h"
#include "DictionaryHelper.h"
#include "DlmsAssociationLN.h"
#include "ModalAnswerer.h"
#include "MeterConnection.h"
#include "ModelTestSupport.h"
#include "ProfileGenericModel.h"
#include "RegisterActivationModels.h"
#include "RegisterAndDataViewModel.h"
#include "SelectiveAccess.h"
#include "SimObjects.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Shared by the simulated server and the dictionary, since an object is found in both by the same
// logical name.
const DLMS::Obis meterClock(QStringLiteral("0.0.1.0.0.255"));
const DLMS::Obis meterVoltage(QStringLiteral("1.0.32.7.0.255"));
const DLMS::Obis meterStatus(QStringLiteral("0.0.96.5.0.255"));
const DLMS::Obis meterEvent(QStringLiteral("0.0.96.11.0.255"));
const DLMS::Obis meterProfile(QStringLiteral("1.0.99.1.0.255"));
const DLMS::Obis meterActivation(QStringLiteral("0.0.14.0.0.255"));
const DLMS::Obis meterFactors(QStringLiteral("0.0.96.128.28.255"));

// Puts the lowest bit of the value last, so the array reads like a binary number. With 32 bits,
// value 1 sets position 31 and 1 << 20 sets position 11.
QBitArray meterBits(quint32 value, int count)
{
    QBitArray bits(count);
    for (int i = 0; i < count; ++i)
        bits.setBit(count - 1 - i, (value >> i) & 1);
    return bits;
}

// Entries half an hour apart, 1800 seconds. The raw voltage grows by one from 2300, and status and
// event alternate: even rows have bit 0 and event 9, odd rows bit 20 and event 3. The expected
// cells rest on these numbers.
QVector<QVector<DLMS::Variant>> meterRows(int count)
{
    QVector<QVector<DLMS::Variant>> rows;
    for (int i = 0; i < count; ++i)
        rows << QVector<DLMS::Variant>{DLMS::Variant(QDateTime(QDate(2026, 12, 1), QTime(0, 0)).addSecs(i * 1800)),
                                       DLMS::Variant(quint16(2300 + i)), DLMS::Variant(meterBits(1u << (i % 2 ? 20 : 0), 32)),
                                       DLMS::Variant(quint8(i % 2 ? 3 : 9), true)};
    return rows;
}

} // namespace

// The models end to end: the application core in its worker thread, the
// real proxies, the simulated meter over TCP.
class ModelsAgainstMeterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_previous;
    std::unique_ptr<MeterConnection> m_connection;
    // The core is given a pointer to this member, so it must stay alive while installed; cleanup
    // takes it back before the connection goes.
    Dictionary::DictionaryCollection m_collection;

    MeterConnection& c() { return *m_connection; }

    // The dictionary of the meter's objects, installed for the core.
    void install(const QVector<Dictionary::Object>& objects)
    {
        // Keyed by logical name: of two objects with the same name, the later one would stay.
        QMap<DLMS::Obis, Dictionary::Object> map;
        for (const Dictionary::Object& o : objects)
            map.insert(o.logicalName, o);
        m_collection = Dictionary::DictionaryCollection(map, "Meter", "^LLC Velmar$", "^SIM$", "^1", "dictionaries/meter.xml", 16);
        c().core->dictionaryHelper()->setCollection(&m_collection);
    }

    Dictionary::Object description(quint16 classId, const DLMS::Obis& name, quint8 type = 255, int scaler = 0, int unit = 0)
    {
        return ModelTest::object(classId, name.toString(), type, scaler, unit);
    }

private slots:
    void initTestCase()
    {
        m_previous = QDir::currentPath();
        m_dir.reset(new QTemporaryDir);
        // The dictionaries directory below is created by a relative path, so the current directory
        // has to be the temporary one first.
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(QDir().mkpath(QStringLiteral("dictionaries")));
    }
    void cleanupTestCase()
    {
        // Leaves the directory before it is deleted; some systems refuse to remove the current
        // directory.
        QDir::setCurrent(m_previous);
        m_dir.reset();
    }
    void init()
    {
        // A new meter and core for each test, so no objects, refusals or log entries carry over.
        m_connection.reset(new MeterConnection);
        QVERIFY(c().isValid());
    }
    void cleanup()
    {
        // init may have failed before there was a core, and cleanup runs even then.
        if (c().core)
            c().core->dictionaryHelper()->setCollection(nullptr);
        m_connection.reset();
    }

    void profileReadInTwoPortions()
    {
        const QVector<DLMS::CaptureObject> columns{{8, meterClock, 2}, {3, meterVoltage, 2}, {1, meterStatus, 2},
                                                   {1, meterEvent, 2}};
        QVector<QVector<DLMS::Variant>> rows = meterRows(6);
        c().server.addProfile(meterProfile, columns, rows);
        // Selector 2 is access by entry, which the two portions below need. The dictionary entry
        // gets the same selectors further down.
        c().server.setSelectors(meterProfile, 2, {1, 2});
        QVERIFY(c().identify());
        Dictionary::Object status = description(1, meterStatus, DLMS::BitString);
        // Names for just the two bits that meterRows sets, 0 and 20.
        status.attributes[2].bitMask = {{0, "Cover open"}, {20, "Power failure"}};
        Dictionary::Object event = description(1, meterEvent, DLMS::Enum);
        // Event 3 gets a name and 9 does not, so both ways of showing an enumeration are covered.
        event.attributes[2].enumeration = {{3, "Cover closed"}};
        Dictionary::Object profile = description(7, meterProfile);
        for (quint16 a : {3, 7, 8})
            profile.attributes.insert(a, Dictionary::Attribute{int(a), 1, {}, 255, {}, {}, {}});
        profile.attributes[2].accessSelectors = {1, 2};
        install({description(8, meterClock), description(3, meterVoltage, 255, -1, 35), status, event, profile});

        auto proxy = QSharedPointer<DlmsProfileGeneric>::create(DlmsObject(profile, c().core));
        ProfileGenericModel model(c().core, proxy);
        QVERIFY(proxy->readCaptureObjects());
        // Four captured columns and one for the row number. The buffer is read after this, as the
        // columns say how its entries are to be shown.
        QVERIFY(MeterConnection::waitFor([&] { return model.columnCount() == 5; }));
        QVERIFY(proxy->readBuffer(DLMS::entryDescriptor(1, 3, 0, 0), 2));
        // Also waits for the proxy to be ready, so that the second portion is not requested while
        // the first is still being handled.
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 3 && proxy->isReady(); }));
        QVERIFY(proxy->readBuffer(DLMS::entryDescriptor(4, 6, 0, 0), 2));
        // The second portion is added to the first: 3 + 3 rows, numbered on to 6.
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 6; }));
        QCOMPARE(model.data(model.index(5, 0)).toInt(), 6);
        // Row 5 holds 2300 + 5 = 2305, and scaler -1 makes it 230.5. The user role gives the same
        // value as a number.
        QCOMPARE(model.data(model.index(5, 2)).toString(), QStringLiteral("230.5"));
        QCOMPARE(model.data(model.index(5, 2), Qt::UserRole), QVariant(230.5));
        QCOMPARE(model.data(model.index(1, 3)).toString(),
                 QStringLiteral("Status: 0x100000. Count of events: 1\n0x100000: Power failure"));
        QCOMPARE(model.data(model.index(0, 3)).toString(),
                 QStringLiteral("Status: 0x1. Count of events: 1\n0x1: Cover open"));
        QCOMPARE(model.data(model.index(1, 4)).toString(), QStringLiteral("3: Cover closed"));
        // A value without a name in the dictionary is shown as the bare number.
        QCOMPARE(model.data(model.index(0, 4)).toString(), QStringLiteral("9"));

        // An entry short of a column: the rows before it stay.
        rows[1].removeLast();
        c().server.setValue(meterProfile, 2, [&] {
            QVector<DLMS::Variant> entries;
            for (const auto& row : rows)
                entries << DLMS::Variant(row, true);
            return DLMS::Variant(entries);
        }());
        QSignalSpy mismatch(&model, &ProfileGenericModel::bufferMismatch);
        QVERIFY(proxy->readBuffer());
        QVERIFY(MeterConnection::waitFor([&] { return !mismatch.isEmpty(); }));
        // The six rows stay and the first entry of this read is added, which makes 7. The second
        // is a column short and ends the filling, so the complete entries after it are not shown.
        QCOMPARE(model.rowCount(), 7);
        QCOMPARE(model.data(model.index(6, 2)).toString(), QStringLiteral("230"));
    }

    void registerViewEndsReadyAfterARefusalAndAClear()
    {
        // The values are picked for their range: 4000000000 is too large for a signed 32-bit
        // number, and 9000000000000000001 in the next line would lose its last digit in a double.
        c().server.addData(DLMS::Obis(QStringLiteral("0.0.96.1.10.255")), DLMS::Variant(quint32(4000000000U)));
        c().server.addData(DLMS::Obis(QStringLiteral("0.0.96.1.11.255")), DLMS::Variant(quint64(9000000000000000001ULL)));
        c().server.addData(DLMS::Obis(QStringLiteral("0.0.96.1.12.255")), DLMS::Variant(qint32(-5)));
        SimObjects::addRegister(c().server, DLMS::Obis(QStringLiteral("0.0.96.1.13.255")), DLMS::Variant(quint16(2301)), -1, 35);
        c().server.addData(DLMS::Obis(QStringLiteral("0.0.96.1.15.255")), DLMS::Variant(quint32(1)));
        // The refused object must not keep the model waiting: it gets no row, but still counts as
        // answered.
        c().server.refuseRead(DLMS::Obis(QStringLiteral("0.0.96.1.15.255")), 2, 3);
        QVERIFY(c().identify());
        install({description(1, DLMS::Obis(QStringLiteral("0.0.96.1.10.255")), DLMS::DoubleLongUnsigned),
                 description(1, DLMS::Obis(QStringLiteral("0.0.96.1.11.255")), DLMS::Long64Unsigned),
                 description(1, DLMS::Obis(QStringLiteral("0.0.96.1.12.255"))),
                 description(3, DLMS::Obis(QStringLiteral("0.0.96.1.13.255")), 255, -1, 35),
                 description(8, DLMS::Obis(QStringLiteral("0.0.96.1.14.255"))),
                 description(1, DLMS::Obis(QStringLiteral("0.0.96.1.15.255")))});

        RegisterAndDataViewModel model(c().core);
        // The clock under the pattern is skipped without a word.
        model.addValue({0, 0, 96, 1, -1, 255});
        // The pattern leaves the fifth group open, so it meets the six installed objects; without
        // the clock five remain.
        QCOMPARE(model.objects().size(), 5);
        QSignalSpy ready(&model, &RegisterAndDataViewModel::readinessChange);
        model.readValues();
        // Readiness goes to false first and to true at the end, so the last signal decides and not
        // the first.
        QVERIFY(MeterConnection::waitFor([&] { return !ready.isEmpty() && ready.last().at(0).toBool(); }));
        QCOMPARE(ready.first().at(0).toBool(), false);
        QCOMPARE(model.rowCount(), 4);
        QStringList values;
        for (int r = 0; r < model.rowCount(); ++r)
            values << model.data(model.index(r, 1)).toString();
        // The order of the rows is not part of this check. The values are sorted as text, which
        // puts "-5" first.
        values.sort();
        QCOMPARE(values, QStringList({"-5", "230.1", "4000000000", "9000000000000000001"}));

        // Cleared with the reads on their way: ready at once, and nothing
        // comes back for the deleted proxies.
        ready.clear();
        model.readValues();
        QVERIFY(!ready.isEmpty());
        QCOMPARE(ready.last().at(0).toBool(), false);
        model.clear();
        // No event loop has run since clear, so this signal came from clear itself and not from a
        // late reply.
        QCOMPARE(ready.last().at(0).toBool(), true);
        // Runs the event loop long enough for replies still under way to arrive, which must
        // neither change the readiness nor add rows.
        QTest::qWait(300);
        QCOMPARE(ready.last().at(0).toBool(), true);
        QCOMPARE(model.rowCount(), 0);
    }

    void energyTableKeepsDashesAndWholeValues()
    {
        QVector<Dictionary::Object> objects;
        for (int c2 = 1; c2 <= 2; ++c2) {
            for (int e = 0; e <= 2; ++e) {
                const DLMS::Obis name(QStringLiteral("1.0.%1.8.%2.255").arg(c2).arg(e));
                SimObjects::addRegister(c().server, name, DLMS::Variant(quint32(1000 * c2 + e)), -3, 30);
                // The dictionary states scaler 0 while the meter has -3. The cells expected below
                // are scaled by -3, so the meter's own scaler must win.
                objects << description(3, name, 255, 0, 30);
            }
        }
        // Three exceptions to the plain values: one beyond 32 bits, one refused, and one that is a
        // text where a number is expected. The last two have to end as "-".
        c().server.setValue(DLMS::Obis(QStringLiteral("1.0.1.8.1.255")), 2, DLMS::Variant(quint64(5000000001ULL)));
        c().server.refuseRead(DLMS::Obis(QStringLiteral("1.0.1.8.2.255")), 2, 3);
        c().server.setValue(DLMS::Obis(QStringLiteral("1.0.2.8.1.255")), 2, DLMS::Variant(QStringLiteral("12")));
        QVERIFY(c().identify());
        install(objects);

        CurrentEnergyModel model(c().core, 0);
        model.loadRegisters();
        // The rows come from the dictionary, one for each last number 0, 1 and 2, and are there
        // before anything is read.
        QCOMPARE(model.rowCount(), 3);
        QSignalSpy ready(&model, &CurrentEnergyModel::readinessChange);
        model.readEnergy();
        QVERIFY(MeterConnection::waitFor([&] { return !ready.isEmpty() && ready.last().at(0).toBool(); }));
        QCOMPARE(model.data(model.index(0, 0)).toString(), QStringLiteral("1"));
        // 5000000001 with scaler -3 is 5000000.001; all ten digits must survive.
        QCOMPARE(model.data(model.index(1, 0), Qt::UserRole), QVariant(5000000.001));
        QCOMPARE(model.data(model.index(2, 0)).toString(), QStringLiteral("-"));
        QCOMPARE(model.data(model.index(1, 1)).toString(), QStringLiteral("-"));
        // The first number after "1.0." picks the column and the one after "8." the row, so this
        // is register 1.0.2.8.2 with 2000 + 2 = 2002, scaled to 2.002.
        QCOMPARE(model.data(model.index(2, 1)).toString(), QStringLiteral("2.002"));
        QVERIFY(model.hasMissingValues());
    }

    void refusedMaskDeleteComesBack()
    {
        SimObjects::addRegisterActivation(c().server, meterActivation);
        QVERIFY(c().identify());
        // No dictionary is installed in this test. The description of the activation object is
        // taken from the object list that the meter itself returns.
        DlmsAssociationLN association(DlmsObject(Dictionary::Object(DlmsAssociationLN::currentAssociation), c().core));
        QVERIFY(association.readObjectList());
        QVERIFY(MeterConnection::waitFor([&] { return !association.objectList().isEmpty() && association.isReady(); }));
        Dictionary::Object described;
        for (const auto& element : association.objectList()) {
            if (element.logicalName == meterActivation)
                described = Dictionary::Object(element);
        }
        DlmsRegisterActivation proxy(DlmsObject(described, c().core));
        RegisterActivationMaskModel model(&proxy);
        QVERIFY(proxy.readMaskList());
        // The two rows are the masks that the simulated object starts with.
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 2 && proxy.isReady(); }));

        // Refused by the meter: gone at once, back after the re-read.
        c().server.setMethodHandler(meterActivation, 3, [](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
            return quint8(250);
        });
        QVERIFY(model.removeRows(0, 1));
        // Checked without waiting: the row is taken out before the meter has answered, so the
        // model has to restore it when the answer is a refusal.
        QCOMPARE(model.rowCount(), 1);
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 2; }));
        // The mask is back in its old place, not appended at the end.
        QCOMPARE(model.data(model.index(0, 1)).toByteArray(), QByteArray("T1"));
    }

    void calibrationValuesGoBackWithTheirTypes()
    {
        QVector<DLMS::Variant> elements;
        // Two types are mixed in one array: elements 1, 4, 7 and so on are unsigned 16-bit, the
        // others signed 32-bit and negative. Writing back must not turn them into one common type.
        for (int i = 0; i < 34; ++i)
            elements << (i % 3 == 1 ? DLMS::Variant(quint16(i)) : DLMS::Variant(qint32(-i)));
        c().server.addData(meterFactors, DLMS::Variant(elements, true), SimDlmsServer::ReadWrite);
        c().server.setStrictType(meterFactors, 2);
        QVERIFY(c().identify());
        DlmsData proxy(DlmsObject(description(1, meterFactors), c().core));
        CalibrationZ28Model model(&proxy);
        QVERIFY(proxy.readValue());
        // Waits for row 10 to be filled and for the proxy to be ready, since the edits below need
        // the values that were read.
        QVERIFY(MeterConnection::waitFor([&] { return model.data(model.index(10, 2)).isValid() && proxy.isReady(); }));
        // The edit is accepted although 3000000000 is above 2147483647, the largest double-long;
        // the limit is enforced in write.
        QVERIFY(model.setData(model.index(1, 2), "3000000000"));
        QVERIFY(model.setData(model.index(0, 2), "-70000"));
        QVERIFY(!model.setData(model.index(0, 1), "x"));
        // An entry its double-long cannot hold: nothing goes until it is gone.
        c().server.clearLog();
        QVERIFY(!model.write(34));
        // -5 is also what element 5 held from the start, which is why no change for this row
        // appears in the array expected below.
        QVERIFY(model.setData(model.index(1, 2), "-5"));
        QVERIFY(model.write(34));
        // Exactly one Set since the log was cleared, so the failed write before sent nothing.
        QVERIFY(MeterConnection::waitFor([&] { return proxy.isReady() && c().server.count(SimDlmsServer::Service::Set) == 1; }));
        QCOMPARE(c().server.requests().last().result, quint8(0));
        elements[2] = DLMS::Variant(qint32(-70000));
        // The argument of write ends up in the last element, in place of its -33.
        elements[33] = DLMS::Variant(qint32(34));
        QCOMPARE(c().server.value(meterFactors, 2), DLMS::Variant(elements, true));
    }
};

KALVIO_TEST(ModelsAgainstMeterTest)
#include "tst_ModelsAgainstMeterTest.moc"
