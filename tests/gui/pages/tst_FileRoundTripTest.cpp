#include "AwesomeTab.h"
#include "EditorActivityCalendar.h"
#include "EditorHolidays.h"
#include "FileSizeLimit.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetConfigurationNbIoT.h"
#include "WidgetTariffShedule.h"
#include "editors/EditorMeter.h"
#include "editors/RoundTripMeter.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <sys/resource.h>

namespace {

using DLMS::Obis;
using DLMS::Variant;
using Answer = TestSupport::ModalAnswerer::Answer;
using Attributes = QList<QPair<Obis, quint8>>;

// The number in another integer type (an enum's too), or the bytes under
// another tag.
Variant as(quint8 type, const Variant& value)
{
    const qint64 n = value.toInt64();
    switch (type) {
    case DLMS::Unsigned: return Variant(quint8(n));
    case DLMS::Enum: return Variant(quint8(n), true);
    case DLMS::LongUnsigned: return Variant(quint16(n));
    case DLMS::DoubleLongUnsigned: return Variant(quint32(n));
    case DLMS::Integer: return Variant(qint8(n));
    case DLMS::Long: return Variant(qint16(n));
    case DLMS::DoubleLong: return Variant(qint32(n));
    default: return Variant::raw(type, value.toByteArray());
    }
}

// `change` applied at `path` below the value; -1 stands for every element.
Variant changed(Variant value, const QVector<int>& path, const std::function<Variant(const Variant&)>& change,
                int from = 0)
{
    if (from == path.size())
        return change(value);
    for (int i = 0; i < value.count(); ++i) {
        if (path.at(from) < 0 || path.at(from) == i)
            value.at(i) = changed(value.at(i), path, change, from + 1);
    }
    return value;
}

std::function<Variant(const Variant&)> to(quint8 type)
{
    return [type](const Variant& value) { return as(type, value); };
}

// Byte `at` of an octet-string (or of a tagged moment) set to 0xFF, the tag kept.
std::function<Variant(const Variant&)> unspecified(int at)
{
    return [at](const Variant& value) {
        QByteArray bytes = value.toByteArray();
        bytes[at] = char(0xFF);
        return Variant::raw(value.type(), bytes);
    };
}

void change(SimDlmsServer& server, const Obis& name, quint8 attr, const QVector<int>& path,
            const std::function<Variant(const Variant&)>& how)
{
    server.setValue(name, attr, changed(server.value(name, attr), path, how));
}

// The tags of a value, its lists' and structures' elements within.
QString tags(const Variant& value)
{
    QString tree = QString::number(value.type());
    if (value.type() == DLMS::Array || value.type() == DLMS::Structure) {
        QStringList elements;
        for (const Variant& element : value.elements())
            elements << tags(element);
        tree += QLatin1Char('(') + elements.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return tree;
}

// Every value the meter stores, by "logical name/attribute".
QMap<QString, Variant> stored(SimDlmsServer& server)
{
    QMap<QString, Variant> values;
    for (const Obis& name : server.objectNames()) {
        for (quint8 attr : server.storedAttributes(name))
            values.insert(RoundTripMeter::key(name, attr), server.value(name, attr));
    }
    return values;
}

// A page with JSON files and the meters it is tried on: the first holds the
// values the file carries in types other than the class's, the second in
// others again (and other values, for the pages that write only what
// changed). Both check the types of what they are sent.
struct FilePage {
    QString firmware;
    QString model;
    std::function<void(SimDlmsServer&)> objects;
    std::function<void(SimDlmsServer&)> first;
    std::function<void(SimDlmsServer&)> second;
    Attributes carried;
    std::function<AwesomeTab*(DlmsApp::Core*)> make;
    // Before the page reads: the calendar it shows.
    std::function<void(AwesomeTab&)> choose;
    QString read;
    QString write;
    // Boxes the export asks after the file's name.
    QVector<Answer> exportQuestions;
    // Whether a Write after importing the page's own file sends anything.
    bool sendsUnedited;
    // Whether the page's rows stand for part of a table only: imported where
    // the page read nothing, they are held back, not written.
    bool partOfTable = false;
};

void choosePassive(AwesomeTab& page, const char* combo)
{
    page.findChild<QComboBox*>(QLatin1String(combo))->setCurrentIndex(1);
}

FilePage specialDays()
{
    using SimDefaultMeter::specialDays;
    FilePage page;
    page.firmware = QStringLiteral("2.0.0");
    // And the last day of March 2026 with its day of the week: no calendar
    // date, still one the file carries.
    page.objects = [](SimDlmsServer& server) {
        SimDefaultMeter::addObjects(server);
        Variant entries = server.value(specialDays, 2);
        entries.elements() << Variant(QVector<Variant>{Variant(quint16(4)), Variant(QByteArray::fromHex("07EA03FE02")),
                                                       Variant(quint8(1))},
                                      true);
        server.setValue(specialDays, 2, entries);
    };
    // Indexes wide, dates under the date tag, day ids as long-unsigned.
    page.first = [](SimDlmsServer& server) {
        change(server, specialDays, 2, {-1, 0}, to(DLMS::DoubleLongUnsigned));
        change(server, specialDays, 2, {-1, 1}, to(DLMS::DateType));
        change(server, specialDays, 2, {-1, 2}, to(DLMS::LongUnsigned));
    };
    page.second = [](SimDlmsServer& server) {
        change(server, specialDays, 2, {-1, 0}, to(DLMS::Unsigned));
        change(server, specialDays, 2, {-1, 2}, to(DLMS::DoubleLongUnsigned));
    };
    page.carried = {{specialDays, 2}};
    page.make = [](DlmsApp::Core* core) { return new EditorSpecialDays(core, DLMS::Obis()); };
    page.read = QStringLiteral("pushButtonReadData");
    page.write = QStringLiteral("pushButtonWriteData");
    // A table loaded from a file is the engineer's entry: it goes whole.
    page.sendsUnedited = true;
    return page;
}

FilePage calendar(bool unspecifiedHundredths)
{
    using SimDefaultMeter::activityCalendar;
    FilePage page;
    page.firmware = QStringLiteral("2.0.0");
    page.objects = [](SimDlmsServer& server) { SimDefaultMeter::addObjects(server); };
    // The passive calendar: season starts under the date-time tag, day
    // starts under the time tag, ids and selectors in other integer types.
    // Every season starts at a time given, or with its hundredths not
    // specified.
    page.first = [unspecifiedHundredths](SimDlmsServer& server) {
        change(server, activityCalendar, 7, {-1, 1}, to(DLMS::DateTimeType));
        change(server, activityCalendar, 7, {-1, 1}, [unspecifiedHundredths](const Variant& start) {
            QByteArray bytes = start.toByteArray();
            bytes.replace(5, 4, QByteArray::fromHex(unspecifiedHundredths ? "000000FF" : "00000000"));
            return Variant::raw(start.type(), bytes);
        });
        for (int day = 1; day <= 7; ++day)
            change(server, activityCalendar, 8, {-1, day}, to(DLMS::LongUnsigned));
        change(server, activityCalendar, 9, {-1, 0}, to(DLMS::LongUnsigned));
        change(server, activityCalendar, 9, {-1, 1, -1, 0}, to(DLMS::TimeType));
        change(server, activityCalendar, 9, {-1, 1, -1, 2}, to(DLMS::DoubleLongUnsigned));
    };
    page.second = [](SimDlmsServer& server) {
        for (int day = 1; day <= 7; ++day)
            change(server, activityCalendar, 8, {-1, day}, to(DLMS::Integer));
        change(server, activityCalendar, 9, {-1, 0}, to(DLMS::Integer));
        change(server, activityCalendar, 9, {-1, 1, -1, 2}, to(DLMS::Unsigned));
    };
    page.carried = {{activityCalendar, 6}, {activityCalendar, 7}, {activityCalendar, 8}, {activityCalendar, 9}};
    page.make = [](DlmsApp::Core* core) { return new EditorActivityCalendar(core, SimDefaultMeter::activityCalendar); };
    page.choose = [](AwesomeTab& tab) { choosePassive(tab, "comboBoxActive"); };
    page.read = QStringLiteral("pushButtonRead");
    page.write = QStringLiteral("pushButtonWrite");
    // The calendar goes whole, read or loaded.
    page.sendsUnedited = true;
    return page;
}

FilePage tariffs()
{
    const Obis tariffCalendar = SimDefaultMeter::activityCalendar;
    FilePage page;
    // The maker's older firmware keeps its tariffs on this page.
    page.firmware = QStringLiteral("1.17.0");
    page.objects = [tariffCalendar](SimDlmsServer& server) {
        SimObjects::addActivityCalendar(server, tariffCalendar);
        SimObjects::setTariffDayTables(server, tariffCalendar);
    };
    // The passive day table: ids as long-unsigned, starts under the time
    // tag with hundredths not specified, tariffs (the page's 1 to 8) as
    // double-long-unsigned.
    page.first = [tariffCalendar](SimDlmsServer& server) {
        change(server, tariffCalendar, 9, {-1, 1, -1, 2},
               [](const Variant& tariff) { return Variant(quint16(1 + tariff.toInt64() % 8)); });
        change(server, tariffCalendar, 9, {-1, 0}, to(DLMS::LongUnsigned));
        change(server, tariffCalendar, 9, {-1, 1, -1, 0}, to(DLMS::TimeType));
        change(server, tariffCalendar, 9, {-1, 1, -1, 0}, unspecified(3));
        change(server, tariffCalendar, 9, {-1, 1, -1, 2}, to(DLMS::DoubleLongUnsigned));
    };
    page.second = [tariffCalendar](SimDlmsServer& server) {
        change(server, tariffCalendar, 9, {-1, 0}, to(DLMS::Integer));
        change(server, tariffCalendar, 9, {-1, 1, -1, 2}, to(DLMS::Long));
    };
    page.carried = {{tariffCalendar, 9}};
    page.make = [](DlmsApp::Core* core) { return new WidgetTariffShedule(core); };
    page.choose = [](AwesomeTab& tab) { choosePassive(tab, "comboBoxArea"); };
    page.read = QStringLiteral("pushButtonReadData");
    page.write = QStringLiteral("pushButtonWrite");
    // Rows loaded from a file are the engineer's: the day table goes whole,
    // its day ids not shown as read.
    page.sendsUnedited = true;
    page.partOfTable = true;
    return page;
}

// The maker's meter with a communication module, as the GSM and NB-IoT pages need.
FilePage modulePage()
{
    FilePage page;
    page.firmware = QStringLiteral("2.2.0");
    page.model = QStringLiteral("Z43M.10-GK");
    page.objects = [](SimDlmsServer& server) { SimDefaultMeter::addObjects(server); };
    return page;
}

FilePage gsm()
{
    using SimDefaultMeter::moduleModemSetup;
    FilePage page = modulePage();
    // Port, timeouts and restart period wider or narrower, the trusted
    // numbers as UTF-8.
    page.first = [](SimDlmsServer& server) {
        change(server, moduleModemSetup, 4, {}, to(DLMS::DoubleLongUnsigned));
        change(server, moduleModemSetup, 6, {}, to(DLMS::LongUnsigned));
        change(server, moduleModemSetup, 8, {}, to(DLMS::Integer));
        change(server, moduleModemSetup, 22, {}, to(DLMS::DoubleLong));
        change(server, moduleModemSetup, 20, {-1}, to(DLMS::Utf8String));
    };
    // Other values, so that the file's are edits there.
    page.second = [](SimDlmsServer& server) {
        server.setValue(moduleModemSetup, 4, Variant(qint32(4060)));
        server.setValue(moduleModemSetup, 6, Variant(qint16(6)));
        server.setValue(moduleModemSetup, 8, Variant(quint16(11)));
        server.setValue(moduleModemSetup, 22, Variant(quint32(1441)));
        server.setValue(moduleModemSetup, 20,
                        Variant(QVector<Variant>{Variant(QStringLiteral("+79001234568")),
                                                 Variant(QStringLiteral("+79007654322"))}));
    };
    page.carried = {{moduleModemSetup, 4}, {moduleModemSetup, 6}, {moduleModemSetup, 8}, {moduleModemSetup, 20},
                    {moduleModemSetup, 22}};
    page.make = [](DlmsApp::Core* core) { return new WidgetConfigurationGSM(core); };
    page.read = QStringLiteral("pushButtonRead");
    page.write = QStringLiteral("pushButtonWrite");
    // The passwords stay out of the file.
    page.exportQuestions = {TestSupport::ModalAnswerer::cancel()};
    // Only what changed is written.
    page.sendsUnedited = false;
    return page;
}

FilePage nbIot()
{
    using SimDefaultMeter::moduleExtendedGsm;
    using SimDefaultMeter::moduleModemSetup;
    FilePage page = modulePage();
    // The mode and the network type are enums by class; the port wider.
    page.first = [](SimDlmsServer& server) {
        change(server, moduleModemSetup, 4, {}, to(DLMS::DoubleLongUnsigned));
    };
    page.second = [](SimDlmsServer& server) {
        server.setValue(moduleModemSetup, 2, Variant(quint8(2), true));
        server.setValue(moduleModemSetup, 4, Variant(qint32(4060)));
        server.setValue(moduleExtendedGsm, 4, Variant(quint8(3), true));
    };
    page.carried = {{moduleModemSetup, 2}, {moduleModemSetup, 4}, {moduleExtendedGsm, 4}};
    page.make = [](DlmsApp::Core* core) { return new WidgetConfigurationNbIoT(core); };
    page.read = QStringLiteral("pushButtonRead");
    page.write = QStringLiteral("pushButtonWrite");
    // The meter's access point has a password: the APN password stays out.
    page.exportQuestions = {TestSupport::ModalAnswerer::cancel()};
    page.sendsUnedited = false;
    return page;
}

QMap<QString, FilePage> filePages()
{
    return {{QStringLiteral("special days"), specialDays()},
            {QStringLiteral("calendar"), calendar(false)},
            {QStringLiteral("calendar, season starts' hundredths not specified"), calendar(true)},
            {QStringLiteral("tariffs"), tariffs()},
            {QStringLiteral("gsm"), gsm()},
            {QStringLiteral("nb-iot"), nbIot()}};
}

} // namespace

// Tables and settings moved through the pages' own files against meters
// that keep their values in types other than the class's: what the file
// brings back goes in the types of the meter it is written to.
class FileRoundTripTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<RoundTripMeter> m_meter;
    std::unique_ptr<AwesomeTab> m_page;
    QTemporaryDir m_files;
    int m_exports = 0;
    // The meter's values before the first meter's types: the class's.
    QMap<QString, Variant> m_classValues;

    RoundTripMeter& rt() { return *m_meter; }

    bool open(const FilePage& page)
    {
        m_meter = std::make_unique<RoundTripMeter>(page.firmware, page.model);
        page.objects(rt().server());
        m_classValues = stored(rt().server());
        page.first(rt().server());
        setChecked(page, true);
        if (!rt().connect())
            return false;
        m_page.reset(page.make(rt().core()));
        m_page->show();
        if (!editorWait([this] { return m_page->isActive() && m_page->isEnabled(); }))
            return false;
        if (page.choose)
            page.choose(*m_page);
        return true;
    }

    // Strict: a value in other types is refused. Otherwise stored as sent,
    // for the test to see its types.
    void setChecked(const FilePage& page, bool strict)
    {
        for (const auto& attribute : page.carried) {
            rt().server().setStrictType(attribute.first, attribute.second, strict);
            rt().server().setLenientType(attribute.first, attribute.second, !strict);
        }
    }

    bool click(const QString& button, const QVector<Answer>& answers)
    {
        for (const Answer& answer : answers)
            rt().m().boxes.expect(answer);
        auto* pushButton = m_page->findChild<QPushButton*>(button);
        if (!pushButton || !pushButton->isEnabled())
            return false;
        pushButton->click();
        return editorWait([this] { return rt().m().boxes.pending() == 0; }) && rt().settle(*m_page);
    }

    QString exportFile(const FilePage& page)
    {
        const QString path = m_files.filePath(QStringLiteral("export-%1.json").arg(++m_exports));
        if (!click(QStringLiteral("pushButtonExport"),
                   QVector<Answer>{TestSupport::ModalAnswerer::saveAs(path)} + page.exportQuestions)
            || !QFile::exists(path))
            return QString();
        return path;
    }

    bool importFile(const QString& path)
    {
        return click(QStringLiteral("pushButtonImport"), {TestSupport::ModalAnswerer::saveAs(path)});
    }

    // The Write pressed; the SETs it sent, in order.
    bool write(const FilePage& page, QList<SimDlmsServer::Request>* sets)
    {
        rt().server().clearLog();
        if (!rt().press(*m_page, page.write))
            return false;
        for (const SimDlmsServer::Request& request : rt().server().requests()) {
            if (request.service == SimDlmsServer::Service::Set)
                *sets << request;
        }
        return true;
    }

private slots:
    void init() { QVERIFY(m_files.isValid()); }
    void cleanup()
    {
        if (m_meter)
            QCOMPARE(rt().m().boxes.unexpected(), 0);
        m_page.reset();
        m_meter.reset();
    }

    void ownFileWritesTheBytesRead_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString& name : filePages().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    // Read, export, import, then Write with no edit: each value sent is the
    // bytes the meter sent, tags and types included.
    void ownFileWritesTheBytesRead()
    {
        QFETCH(QString, name);
        const FilePage page = filePages().value(name);
        QVERIFY(open(page));
        QVERIFY(rt().press(*m_page, page.read));
        const QMap<QString, Variant> read = stored(rt().server());
        const QString path = exportFile(page);
        QVERIFY(!path.isEmpty());
        QVERIFY(importFile(path));
        QList<SimDlmsServer::Request> sets;
        QVERIFY(write(page, &sets));
        QStringList sent;
        for (const SimDlmsServer::Request& request : sets) {
            const QString key = RoundTripMeter::key(request.logicalName, request.index);
            sent << key;
            QVERIFY2(read.contains(key), qPrintable(key));
            QCOMPARE(EditorMeter::text(request.parameter), EditorMeter::text(read.value(key)));
            QCOMPARE(request.result, quint8(0));
        }
        QCOMPARE(!sent.isEmpty(), page.sendsUnedited);
    }

    void fullDiskKeepsTheEarlierFile_data()
    {
        QTest::addColumn<QString>("name");
        for (const char* name : {"special days", "calendar", "tariffs", "gsm", "nb-iot"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    // The disk fills while the page's file is written: the file saved there
    // before stays as it was, and the engineer is told the save failed.
    void fullDiskKeepsTheEarlierFile()
    {
        QFETCH(QString, name);
        const FilePage page = filePages().value(name);
        QVERIFY(open(page));
        QVERIFY(rt().press(*m_page, page.read));
        const QString whole = exportFile(page);
        QVERIFY(!whole.isEmpty());
        const qint64 size = QFileInfo(whole).size();
        QVERIFY(size >= 16);

        const QString fileName = QStringLiteral("earlier-%1.json").arg(++m_exports);
        const QString path = m_files.filePath(fileName);
        const QByteArray earlier("{\"saved\": \"before\"}");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(earlier) == earlier.size());
        }
        const int seenBefore = rt().m().boxes.seen().size();
        bool answered = false;
        {
            // Room for half the file.
            const TestSupport::FileSizeLimit full(rlim_t(size / 2));
            QVERIFY(full.isValid());
            // The name is taken: the file dialog asks before it is replaced.
            answered = click(QStringLiteral("pushButtonExport"),
                             QVector<Answer>{TestSupport::ModalAnswerer::saveAs(path),
                                             TestSupport::ModalAnswerer::clickYes()}
                                 + page.exportQuestions + QVector<Answer>{TestSupport::ModalAnswerer::clickOk()});
        }
        rt().m().boxes.forgetExpected();
        QFile kept(path);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), earlier);
        QVERIFY(answered);
        const QVector<TestSupport::ModalSeen>& seen = rt().m().boxes.seen();
        QCOMPARE(seen.size(), seenBefore + 3 + page.exportQuestions.size());
        QCOMPARE(seen.last().className, QStringLiteral("QMessageBox"));
        QVERIFY2(seen.last().icon == int(QMessageBox::Critical) || seen.last().icon == int(QMessageBox::Warning),
                 qPrintable(seen.last().text));
        // Nothing left of the cut file.
        QCOMPARE(QDir(m_files.path()).entryList({fileName + QLatin1Char('*')}, QDir::Files | QDir::Hidden),
                 QStringList{fileName});
    }

    void nextMetersTypes_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("readThere");
        for (const QString& name : filePages().keys()) {
            QTest::newRow(qPrintable(name + QStringLiteral(", read there"))) << name << true;
            QTest::newRow(qPrintable(name + QStringLiteral(", not read there"))) << name << false;
        }
    }
    // A file of the first meter, imported and written after another meter
    // was identified: in that meter's types where its values were read, in
    // the class's where the page read nothing there; never in the first's.
    void nextMetersTypes()
    {
        QFETCH(QString, name);
        QFETCH(bool, readThere);
        const FilePage page = filePages().value(name);
        QVERIFY(open(page));
        QVERIFY(rt().press(*m_page, page.read));
        const QString path = exportFile(page);
        QVERIFY(!path.isEmpty());

        page.second(rt().server());
        setChecked(page, readThere);
        const QMap<QString, Variant> before = stored(rt().server());
        QVERIFY(rt().m().reconnect());
        QVERIFY(editorWait([this] { return m_page->isActive() && m_page->isEnabled(); }));
        if (readThere)
            QVERIFY(rt().press(*m_page, page.read));
        QVERIFY(importFile(path));
        QList<SimDlmsServer::Request> sets;
        QVERIFY(write(page, &sets));
        if (!readThere && page.partOfTable) {
            QVERIFY(sets.isEmpty());
            QCOMPARE(stored(rt().server()), before);
            return;
        }
        QVERIFY(!sets.isEmpty());
        const QMap<QString, Variant>& expected = readThere ? before : m_classValues;
        for (const SimDlmsServer::Request& request : sets) {
            const QString key = RoundTripMeter::key(request.logicalName, request.index);
            QVERIFY2(expected.contains(key), qPrintable(key));
            QCOMPARE(request.result, quint8(0));
            QCOMPARE(tags(request.parameter), tags(expected.value(key)));
        }
    }
};

KALVIO_TEST(FileRoundTripTest)
#include "tst_FileRoundTripTest.moc"
