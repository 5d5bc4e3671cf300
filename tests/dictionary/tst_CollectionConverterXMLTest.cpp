/*
 * Checks how dictionary collections are read from XML and written back, both through
 * CollectionConverterXML alone and through DictionaryControl, which loads and saves whole files.
 * The helpers build small files or collections, run the converter on them and turn the outcome
 * into lines of text, so that two readings can be compared as lists. One group of tests follows
 * good data through writing and reading; another feeds broken or odd files and compares messages,
 * counts and collections; a third makes saves fail and checks that the old file stays as it was.
 * Tests that write files first enter a TemporaryWorkingDir, because they use relative paths.
 */
#include "CollectionConverterXML.h"
#include "DictionaryControl.h"
#include "DictionaryTestSupport.h"
#include "EscapedText.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace DictionaryTest;

namespace {

using Collections = QList<Dictionary::DictionaryCollection>;

// The file is handed over unopened, since opening it and reporting a failure to do so are the
// converter's part. Both counters are fetched whether or not the import succeeded, and a caller
// that does not need them leaves the pointers null.
bool importFile(const QString& path, Collections& collections, int* failed = nullptr,
                QString* notReadWhole = nullptr)
{
    QFile file(path);
    Dictionary::CollectionConverterXML converter(&file);
    const bool result = converter.importDictionary(collections);
    if (failed)
        *failed = converter.failedDictionaries();
    if (notReadWhole)
        *notReadWhole = converter.notReadWhole();
    return result;
}

// The converter wants pointers to collections that can be changed, so the list is taken by
// non-const reference. The pointers lead into the caller's own list and stay good only as long as
// that list is not altered, which holds for the length of this call.
bool exportFile(const QString& path, QList<Dictionary::DictionaryCollection>& collections)
{
    QList<Dictionary::DictionaryCollection*> pointers;
    for (auto& collection : collections)
        pointers.append(&collection);
    QFile file(path);
    Dictionary::CollectionConverterXML converter(&file);
    return converter.exportDictionary(pointers);
}

QByteArray dictionaryFile(const QByteArray& firstDictionaryBody)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionaries>\n<dictionary>"
        + firstDictionaryBody
        + "</dictionary>\n<dictionary><name>good</name><access>16</access></dictionary>\n"
          "</dictionaries>\n";
}

QByteArray oneObject(const QByteArray& object)
{
    return "<name>bad</name><objects>" + object + "</objects>";
}

// A register that gives the writer something to do in each part: markup and quotes in the name,
// text beyond ASCII, a negative version and scaler, enumeration keys at 0 and 200, and an
// attribute and a method without description. Attribute 1 has access 0 and type 255, the values
// the writer leaves out.
Dictionary::Object fullRegister()
{
    Dictionary::Object energy =
        object("1.0.1.8.0.255", 3, QStringLiteral("Energy <A+> & \"more\""));
    energy.description = QString::fromUtf8("Активная энергия");
    energy.version = -1;
    energy.unit = 30;
    energy.scalar = -3;
    Dictionary::Attribute value = attribute(2, 1, 6, QStringLiteral("Value"));
    value.accessSelectors = {1, 2};
    value.enumeration.insert(0, QStringLiteral("zero"));
    value.enumeration.insert(200, QStringLiteral("two hundred"));
    value.bitMask.insert(7, QStringLiteral("bit 7"));
    energy.attributes.insert(2, value);
    energy.attributes.insert(1, attribute(1, 0));
    energy.methods.insert(1, method(1, 3, QStringLiteral("Reset")));
    energy.methods.insert(2, method(2, 1));
    return energy;
}

// Unit, scaler, capture objects and a monitored value on a data object.
Dictionary::Object dataWithEverything()
{
    // Class 1 is a plain data object, so a converter that chose fields by class would lose the
    // unit, the capture objects or the monitored value set here.
    Dictionary::Object data = object("0.0.96.1.0.255", 1);
    data.unit = 27;
    data.scalar = 1;
    data.captureObjects = {{8, DLMS::Obis(QStringLiteral("0.0.1.0.0.255")), 2}};
    data.monitoredClassId = 3;
    data.monitoredLogicalName = DLMS::Obis(QStringLiteral("1.0.1.7.0.255"));
    data.monitoredAttribute = 2;
    return data;
}

// Non-ASCII and control characters as \uXXXX, so the recorded results are
// plain ASCII and show exactly what a faulty encoding turned into.
QString escaped(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        // The backslash is escaped too, otherwise a text that really holds a backslash and "u00a0"
        // could not be told from a no-break space. A no-break space gives u00a0 after the
        // backslash, and a backslash itself gives u005c.
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == QLatin1Char('\\'))
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    // The quotes make blanks at either end of a text visible. Where they are not wanted,
    // readingResult cuts them off again.
    return QLatin1Char('"') + result + QLatin1Char('"');
}

// QMap goes through its keys in ascending order, so equal maps give equal text whatever the order
// of insertion. The enumeration of fullRegister becomes 0:"zero",200:"two hundred".
QString textMap(const QMap<quint8, QString>& texts)
{
    QStringList entries;
    for (auto it = texts.constBegin(); it != texts.constEnd(); ++it)
        entries << QStringLiteral("%1:%2").arg(it.key()).arg(escaped(it.value()));
    return entries.join(QLatin1Char(','));
}

// Every field the reader fills, one record a line.
QStringList dumpCollection(const Dictionary::DictionaryCollection& collection)
{
    QStringList lines;
    lines << QStringLiteral("collection name=%1 developer=%2 product=%3 version=%4 access=%5")
                 .arg(escaped(collection.name()), escaped(collection.developer()),
                      escaped(collection.product()), escaped(collection.version()))
                 .arg(collection.access());
    for (const Dictionary::Object& object : collection.objects()) {
        lines << QStringLiteral(" object %1 class=%2 version=%3 name=%4 description=%5 unit=%6 "
                                "scalar=%7 monitored=%8/%9/%10")
                     .arg(object.logicalName.toString())
                     .arg(object.classId)
                     .arg(object.version)
                     .arg(escaped(object.name), escaped(object.description))
                     .arg(object.unit)
                     .arg(object.scalar)
                     .arg(object.monitoredClassId)
                     .arg(object.monitoredLogicalName.toString())
                     .arg(object.monitoredAttribute);
        // The map key and the record's own number are printed side by side, so an entry filed
        // under a key other than its number shows up as a difference.
        for (auto it = object.attributes.constBegin(); it != object.attributes.constEnd(); ++it) {
            const Dictionary::Attribute& attribute = it.value();
            QStringList selectors;
            for (quint8 selector : attribute.accessSelectors)
                selectors << QString::number(selector);
            lines << QStringLiteral("  attribute key=%1 num=%2 access=%3 type=%4 description=%5 "
                                    "selectors=%6 enum=%7 bits=%8")
                         .arg(it.key())
                         .arg(attribute.number)
                         .arg(attribute.access)
                         .arg(attribute.type)
                         .arg(escaped(attribute.description), selectors.join(QLatin1Char(',')),
                              textMap(attribute.enumeration), textMap(attribute.bitMask));
        }
        for (auto it = object.methods.constBegin(); it != object.methods.constEnd(); ++it) {
            lines << QStringLiteral("  method key=%1 num=%2 access=%3 description=%4")
                         .arg(it.key())
                         .arg(it.value().number)
                         .arg(it.value().access)
                         .arg(escaped(it.value().description));
        }
        // Capture objects are listed in the order they have in the collection and not sorted, so a
        // reader that changed their order would be noticed.
        for (const DLMS::CaptureObject& capture : object.captureObjects) {
            lines << QStringLiteral("  capture %1/%2/%3")
                         .arg(capture.classId)
                         .arg(capture.logicalName.toString())
                         .arg(capture.attributeIndex);
        }
    }
    return lines;
}

// The tree reader alone, as the stream reader must match it.
class TreeReader : public Dictionary::CollectionConverterXML
{
public:
    using CollectionConverterXML::CollectionConverterXML;
    // importDocument works on a file that is already open, so it is opened here first; if that
    // fails, the tree is not read and the result is false. Text mode turns CR LF into a plain line
    // feed while reading.
    bool importTree(Collections& collections)
    {
        return m_file->open(QIODevice::ReadOnly | QIODevice::Text) && importDocument(collections);
    }
};

// Qt's message handler is a plain function and cannot carry a list of its own, hence this global
// pointer. It is set only while readingResult has its handler installed and leads to a list on
// that function's stack.
QStringList* capturedMessages = nullptr;

// Appends without testing the pointer, so capturedMessages must be set before the handler is
// installed and may be cleared only after the previous one is back. Levels other than critical and
// warning are all shown as "other".
void captureMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    const char* level = type == QtCriticalMsg ? "critical"
        : type == QtWarningMsg                ? "warning"
                                              : "other";
    capturedMessages->append(QStringLiteral("message %1 %2").arg(QLatin1String(level), text));
}

// What reading one file gives: the result, the dictionaries left out, every
// message (the file's path shown as FILE) and every collection read.
QStringList readingResult(const QString& path, bool treeOnly = false)
{
    QStringList lines;
    Collections collections;
    // No reading gives -1 as a count, so this value in the output would show that the counter was
    // not filled in.
    int failed = -1;
    bool result = false;
    QString notReadWhole;
    {
        QStringList messages;
        capturedMessages = &messages;
        // The pointer is set first and the handler installed second; the end of the block undoes
        // this in reverse. In between, messages go to the list and not to QtTest, so tests that
        // use readingResult need no ignoreMessage for them.
        const QtMessageHandler previous = qInstallMessageHandler(captureMessage);
        // Both branches gather the same three things. Only the entry point differs: importTree
        // goes straight to the tree reader, while importDictionary is what the program itself
        // calls.
        if (treeOnly) {
            QFile file(path);
            TreeReader reader(&file);
            result = reader.importTree(collections);
            failed = reader.failedDictionaries();
            notReadWhole = reader.notReadWhole();
        } else {
            QFile file(path);
            Dictionary::CollectionConverterXML converter(&file);
            result = converter.importDictionary(collections);
            failed = converter.failedDictionaries();
            notReadWhole = converter.notReadWhole();
        }
        qInstallMessageHandler(previous);
        capturedMessages = nullptr;
        lines << QStringLiteral("result %1 failed %2").arg(result).arg(failed);
        // The path is replaced before the text is escaped, as a path with characters beyond ASCII
        // would no longer be found afterwards. With FILE in its place, recorded results do not
        // depend on where the sources lie.
        for (const QString& message : qAsConst(messages))
            lines << escaped(QString(message).replace(path, QStringLiteral("FILE"))).mid(1).chopped(1);
        if (!notReadWhole.isEmpty())
            lines << QStringLiteral("not read whole: ") + escaped(notReadWhole).mid(1).chopped(1);
    }
    for (const Dictionary::DictionaryCollection& collection : qAsConst(collections)) {
        // The path is mentioned only when it is wrong. Recorded results therefore hold no path,
        // and a collection that carries another one still adds a line and fails the comparison.
        if (collection.path() != path)
            lines << QStringLiteral("wrong path ") + collection.path();
        lines << dumpCollection(collection);
    }
    return lines;
}

QString readingFixtures()
{
    return fixture(QStringLiteral("reading"));
}


} // namespace

// QtTest runs the private slots as tests. A slot whose name ends in _data fills a table, and the
// test of the same name then runs once for each row of it, fetching its columns by name.
class CollectionConverterXMLTest : public QObject
{
    Q_OBJECT
private slots:
    void readsHandWrittenFile()
    {
        // The expectation has to be set before the file is read. QtTest fails the test if the
        // message does not come, so this line checks the warning as well as hiding it.
        QTest::ignoreMessage(QtWarningMsg, "missing attribute 'access'");
        Collections collections;
        int failed = -1;
        QString notReadWhole;
        QVERIFY(importFile(fixture(QStringLiteral("sample.xml")), collections, &failed, &notReadWhole));
        // A bad access value does not cost the dictionary: it is read with access 0 and not
        // counted as failed. What was lost is told through notReadWhole instead.
        QCOMPARE(failed, 0);
        // A rewrite would write 0 there.
        QCOMPARE(notReadWhole, QStringLiteral("\"-16\" at line 61 in <access> is not a number in its range"));
        QCOMPARE(collections.size(), 2);

        const Dictionary::DictionaryCollection& meter = collections[0];
        QCOMPARE(meter.name(), QStringLiteral("Z4 three-phase"));
        QCOMPARE(meter.developer(), QStringLiteral("Velmar"));
        QCOMPARE(meter.product(), QStringLiteral("^Z4\\d"));
        QCOMPARE(meter.version(), QStringLiteral("1\\.17"));
        QCOMPARE(meter.access(), quint8(48));
        QCOMPARE(meter.path(), fixture(QStringLiteral("sample.xml")));
        QCOMPARE(meter.objects().size(), 5);

        const Dictionary::Object* energy =
            meter.object(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")));
        QVERIFY(energy);
        QCOMPARE(energy->name, QStringLiteral("Active energy import"));
        QCOMPARE(energy->unit, 30);
        QCOMPARE(energy->scalar, -3);
        // The keys are compared before single attributes are looked at, because a missing key
        // would give a default record from the const map and not an error.
        QCOMPARE(energy->attributes.keys(), QList<quint16>({1, 2, 3}));
        QCOMPARE(energy->attributes[2], attribute(2, 1, 6, QStringLiteral("Value")));
        QCOMPARE(energy->attributes[1], attribute(1, 0, 255));

        const Dictionary::Object* clock = meter.object(DLMS::Obis(QStringLiteral("0.0.1.0.0.255")));
        QVERIFY(clock);
        QCOMPARE(clock->description, QStringLiteral("Meter clock"));
        QCOMPARE(clock->attributes[2].accessSelectors, QVector<quint8>({1, 2}));
        // This attribute has bit names and the type 255, so a bit mask is read even where no type
        // is known.
        QCOMPARE(clock->attributes[8].type, quint8(255));
        QCOMPARE(clock->attributes[8].bitMask.value(7), QStringLiteral("Daylight saving"));
        QCOMPARE(clock->methods[1], method(1, 1, QStringLiteral("Adjust to quarter")));
        QCOMPARE(clock->methods[6], method(6, 0));

        // Unit and scaler are read for every class.
        const Dictionary::Object* data = meter.object(DLMS::Obis(QStringLiteral("0.0.96.1.0.255")));
        QVERIFY(data);
        QCOMPARE(data->version, -1);
        QCOMPARE(data->unit, 27);
        QCOMPARE(data->scalar, 2);

        const Dictionary::Object* profile =
            meter.object(DLMS::Obis(QStringLiteral("1.0.99.1.0.255")));
        QVERIFY(profile);
        // Two capture objects are expected, and the second is looked at: it shows that the list
        // keeps its order and that its fields are not taken from the first.
        QCOMPARE(profile->captureObjects.size(), 2);
        QCOMPARE(profile->captureObjects[1].classId, quint16(3));
        QCOMPARE(
            profile->captureObjects[1].logicalName.toString(), QStringLiteral("1.0.1.8.0.255"));
        QCOMPARE(profile->captureObjects[1].attributeIndex, quint16(2));

        const Dictionary::Object* limiter =
            meter.object(DLMS::Obis(QStringLiteral("0.0.17.0.0.255")));
        QVERIFY(limiter);
        QCOMPARE(limiter->monitoredClassId, quint16(3));
        QCOMPARE(limiter->monitoredLogicalName.toString(), QStringLiteral("1.0.1.7.0.255"));
        QCOMPARE(limiter->monitoredAttribute, quint16(2));
        QCOMPARE(limiter->attributes[11].enumeration.value(1), QStringLiteral("Reconnect"));

        const Dictionary::DictionaryCollection& service = collections[1];
        QCOMPARE(service.name(), QStringLiteral("Z4 service"));
        QVERIFY(service.product().isEmpty());
        QCOMPARE(service.access(), quint8(0)); // negative reads as 0
        QVERIFY(service.objects().isEmpty());
        QVERIFY(service != meter);
    }

    void roundTrip()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());

        Dictionary::DictionaryCollection meter;
        meter.setName(QStringLiteral("Z4 three-phase"));
        meter.setDeveloper(QStringLiteral("Velmar"));
        meter.setProduct(QStringLiteral("^Z4\\d"));
        meter.setVersion(QStringLiteral("1.17.0"));
        meter.setAccess(48);
        meter.insertObject(fullRegister());

        // The scaler is set and the unit left at 0, a pair that a writer could easily drop on the
        // ground that there is no unit. The last check of the test looks for both in the file.
        Dictionary::Object registerWithoutUnit = object("1.0.1.7.0.255", 3);
        registerWithoutUnit.scalar = -2;
        meter.insertObject(registerWithoutUnit);
        meter.insertObject(dataWithEverything());

        Dictionary::Object profile = object("1.0.99.1.0.255", 7, QStringLiteral("Load profile"));
        profile.captureObjects = {{8, DLMS::Obis(QStringLiteral("0.0.1.0.0.255")), 2},
                                  {3, DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 2}};
        meter.insertObject(profile);

        Dictionary::Object limiter = object("0.0.17.0.0.255", 71);
        limiter.monitoredClassId = 3;
        limiter.monitoredLogicalName = DLMS::Obis(QStringLiteral("1.0.1.7.0.255"));
        limiter.monitoredAttribute = 2;
        meter.insertObject(limiter);

        // The monitored class and attribute are set while the logical name stays null, so reading
        // has to give back a null name and not refuse the object.
        Dictionary::Object limiterWithoutValue = object("0.0.17.0.1.255", 71);
        limiterWithoutValue.monitoredClassId = 3;
        limiterWithoutValue.monitoredAttribute = 2;
        meter.insertObject(limiterWithoutValue);

        // A collection with nothing set must still be written as a dictionary of its own, so that
        // two are read back and the second has no name, no objects and access 0.
        Dictionary::DictionaryCollection empty;
        Collections written = {meter, empty};
        QVERIFY(exportFile(QStringLiteral("roundtrip.xml"), written));

        // Every field comes back, whatever the class: a scaler beside unit 0,
        // capture objects and a monitored value on a data object, a monitored
        // value without a logical name.
        const QMap<DLMS::Obis, Dictionary::Object> expected = meter.objects();

        Collections read;
        int failed = -1;
        QVERIFY(importFile(QStringLiteral("roundtrip.xml"), read, &failed));
        QCOMPARE(failed, 0);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].name(), meter.name());
        QCOMPARE(read[0].developer(), meter.developer());
        QCOMPARE(read[0].product(), meter.product());
        QCOMPARE(read[0].version(), meter.version());
        QCOMPARE(read[0].access(), meter.access());
        QCOMPARE(read[0].path(), QStringLiteral("roundtrip.xml"));
        // Inequality here does not mean different contents: name, patterns, access and objects
        // agree, and the two are still unequal. That is why the fields are compared one at a time.
        QVERIFY(read[0] != meter);
        // The keys have to match before the loop below, which follows the pointer from object()
        // without testing it; equal keys mean that each expected object is found.
        QCOMPARE(read[0].objects().keys(), expected.keys());
        for (const Dictionary::Object& object : expected)
            QVERIFY2(*read[0].object(object.logicalName) == object,
                     qPrintable(object.logicalName.toString()));
        QVERIFY(read[1].name().isEmpty() && read[1].objects().isEmpty());
        QCOMPARE(read[1].access(), quint8(0));

        // Defaults are not spelled out.
        const QByteArray text = readAll(QStringLiteral("roundtrip.xml"));
        // fullRegister has an attribute with type 255 and access 0, so both texts would be in the
        // file if the writer spelled out its defaults.
        QVERIFY(!text.contains("type=\"255\""));
        QVERIFY(!text.contains("access=\"0\""));
        // The order of the two attributes is left open. What counts is that the unit is written as
        // 0 when there is a scaler beside it.
        QVERIFY(text.contains("unit=\"0\" scalar=\"-2\"") || text.contains("scalar=\"-2\" unit=\"0\""));
    }

    // The writer escapes markup, tabs and line breaks in attribute values:
    // what it writes, the reader takes back unchanged.
    void writtenTextsReadBack_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral(" \"three\" <phase> & more ");
        // Such a character takes two surrogates in a QString. The writer has to accept the pair,
        // although it refuses either half alone, as unholdableTextsAreNotSaved checks.
        QTest::newRow("beyond the basic plane and the replacement character")
            << QString::fromUtf8("Z4 \xF0\x9F\x94\x8C \xEF\xBF\xBD \xEF\xBF\xBC");
    }
    void writtenTextsReadBack()
    {
        QFETCH(QString, name);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        Dictionary::DictionaryCollection meter;
        meter.setName(name);
        // An XML parser turns a CR LF written as it stands into a line feed alone, so the text
        // comes back equal only if the writer puts the carriage return in as a reference. The
        // blanks at both ends must survive too.
        meter.setDeveloper(QStringLiteral(" Velmar\r\nLLC "));
        Dictionary::Object clock =
            object("0.0.1.0.0.255", 8, QStringLiteral("Clock\tof\r\nthe meter"));
        clock.description = QString::fromUtf8("Часы '\u00a0' ");
        Dictionary::Attribute time = attribute(2, 3, 25, QStringLiteral(" line one\nline two "));
        // One tab is a text of blanks alone. The writer refuses that in a name or version, but an
        // enumeration entry has to come back with it.
        time.enumeration.insert(1, QStringLiteral("\t"));
        clock.attributes.insert(2, time);
        meter.insertObject(clock);
        Collections written = {meter};
        QVERIFY(exportFile(QStringLiteral("texts.xml"), written));

        Collections read;
        QVERIFY(importFile(QStringLiteral("texts.xml"), read));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read[0].name(), meter.name());
        QCOMPARE(read[0].developer(), meter.developer());
        const Dictionary::Object* readClock = read[0].object(clock.logicalName);
        QVERIFY(readClock);
        QVERIFY(*readClock == clock);
    }

    // What a meter or an engineer may put into a collection that the file
    // cannot hold: the save refuses, names the field and leaves the file and
    // the list as they were, so the next load still reads every collection.
    void unholdableTextsAreNotSaved_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        // Model bytes EF BF BF from a meter, in the builder's name and pattern.
        QTest::newRow("U+FFFF in the name") << "name" << QStringLiteral("Velmar - Z4\uFFFF") << "<name>";
        QTest::newRow("U+FFFF in the product pattern") << "product" << QStringLiteral("^Z4\uFFFF$") << "<product>";
        QTest::newRow("U+FFFE in the developer pattern") << "developer" << QStringLiteral("Velmar\uFFFE") << "<developer>";
        // A string literal cannot name a surrogate by itself, so the character is made from its
        // number while the test runs.
        QTest::newRow("lone high surrogate") << "object name" << QString(QChar(0xD800)) + "x"
                                             << "the name of object 1.0.1.8.0.255";
        QTest::newRow("lone low surrogate") << "object description" << "x" + QString(QChar(0xDC00))
                                            << "the description of object 1.0.1.8.0.255";
        // The length 3 is given because fromUtf16 would otherwise stop at the NUL and leave just
        // "a", which the file could hold.
        QTest::newRow("NUL") << "attribute" << QString::fromUtf16(u"a\0b", 3) << "the description of attribute 2 of object 1.0.1.8.0.255";
        QTest::newRow("C0 control") << "enumeration" << QStringLiteral("on\u0001") << "entry 1 of <enumValues> of attribute 2 of object 1.0.1.8.0.255";
        QTest::newRow("escape") << "method" << QStringLiteral("\u001b[0m") << "the description of method 1 of object 1.0.1.8.0.255";
        // Blanks alone in this element read as empty, so writing them would change the value on
        // the next load. The save is therefore refused although XML allows the characters.
        QTest::newRow("blanks alone in the version") << "version" << QStringLiteral("  ") << "<version>";
        QTest::newRow("no-break space alone in the name") << "name" << QStringLiteral("\u00a0") << "<name>";
    }
    void unholdableTextsAreNotSaved()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, named);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        const QString path = QStringLiteral("dictionaries/Velmar.xml");
        // The file holds two dictionaries, "kept" and the "good" one that dictionaryFile adds,
        // hence the two collections expected after loading.
        QVERIFY(writeFile(path, dictionaryFile("<name>kept</name><developer>Velmar</developer>")));
        const QByteArray before = readAll(path);

        Dictionary::DictionaryControl control;
        control.loadCollections();
        QCOMPARE(control.collections().size(), 2);

        Dictionary::DictionaryCollection added;
        added.setName(QStringLiteral("added"));
        added.setDeveloper(QStringLiteral("Velmar"));
        // The new collection names the file of the two loaded ones, so saving it means writing
        // that file again with them in it. A refusal must therefore protect them as well.
        added.setPath(path);
        Dictionary::Object energy = object("1.0.1.8.0.255", 3);
        Dictionary::Attribute value = attribute(2, 1);
        Dictionary::Method reset = method(1, 1);
        // One field takes the bad text and the rest stay harmless, so the message can only be
        // about the field that the row names.
        if (field == "name")
            added.setName(text);
        else if (field == "product")
            added.setProduct(text);
        else if (field == "developer")
            added.setDeveloper(text);
        else if (field == "version")
            added.setVersion(text);
        else if (field == "object name")
            energy.name = text;
        else if (field == "object description")
            energy.description = text;
        else if (field == "attribute")
            value.description = text;
        else if (field == "enumeration")
            value.enumeration.insert(1, text);
        else if (field == "method")
            reset.description = text;
        // The records go in after the chain above, since the maps keep copies: a description
        // changed later would not reach the collection.
        energy.attributes.insert(2, value);
        energy.methods.insert(1, reset);
        added.insertObject(energy);

        // The field's name is escaped for the pattern because it may contain dots, as in
        // 1.0.1.8.0.255, which would otherwise match any character.
        QTest::ignoreMessage(QtCriticalMsg,
                             QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(named)
                                                + " of dictionary .* holds .*; file \"dictionaries/Velmar.xml\" is "
                                                  "not written$"));
        QVERIFY(!control.addCollection(added));
        // The refused collection must not stay in the list either, or the list in memory and the
        // file would no longer agree.
        QCOMPARE(control.collections().size(), 2);
        QCOMPARE(readAll(path), before);
        // Hidden files are listed too, so a temporary file left behind by the refused save would
        // be found.
        QCOMPARE(QDir(QStringLiteral("dictionaries")).entryList(QDir::Files | QDir::Hidden), QStringList({"Velmar.xml"}));
        control.collections().clear(); // nothing for the destructor to write
    }

    // A collection built from a meter is named after the meter: a save that
    // fails quotes that name as the meter's other texts are shown, DEL, C1
    // controls and separators escaped, and makes no line of its own.
    void failedSaveQuotesTheNameEscaped_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("text the file cannot hold") << "unholdable";
        QTest::newRow("attribute numbered 0") << "numbered 0";
    }
    void failedSaveQuotesTheNameEscaped()
    {
        QFETCH(QString, fault);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        Dictionary::DictionaryControl control;
        control.loadCollections();

        Dictionary::DictionaryCollection built;
        // XML can hold DEL, U+0085 and U+2028, so the name is not what makes the save fail. The
        // fault is put elsewhere, and the name only appears in the message about it.
        built.setName(QStringLiteral("Velmar\u007F\u0085 - Z4\u2028\\"));
        built.setDeveloper(QStringLiteral("Velmar"));
        built.setPath(QStringLiteral("dictionaries/Velmar.xml"));
        Dictionary::Object energy = object("1.0.1.8.0.255", 3);
        // The two rows fail on different checks of the writer, a text and a number. Both messages
        // quote the collection's name, so both have to escape it.
        if (fault == "unholdable")
            built.setProduct(QStringLiteral("Z4\u0001"));
        else
            energy.attributes.insert(0, attribute(0, 1));
        built.insertObject(energy);

        // A loose pattern is enough here, as the exact wording of the name is checked below on
        // lastError.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("of dictionary")));
        QVERIFY(!control.addCollection(built));
        const QString error = control.lastError();
        QVERIFY2(error.contains(QStringLiteral("of dictionary \"Velmar\\x7F\\x85 - Z4\\u2028\\\\\"")),
                 qPrintable(error));
        // With no control character in the message, a name taken from a meter cannot break the
        // line it is shown on.
        QVERIFY2(std::none_of(error.cbegin(), error.cend(), Utils::isControlCharacter), qPrintable(error));
        QVERIFY(!QFile::exists(QStringLiteral("dictionaries/Velmar.xml")));
    }

    // Texts the readers take as something else (a character XML cannot hold,
    // a name or pattern of blanks alone, an entry of another list's tag): the
    // file is not read whole, both readers say the same, and saving another
    // collection of the file leaves it as it was. A sound file of such
    // characters as XML holds them is saved.
    void textsReadAsOthersKeepTheFile_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("cause");
        // The tag is left open on purpose: rows add further attributes, then close it at once or
        // go on with children.
        const QByteArray clock = "<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"";
        QTest::newRow("reference beyond Unicode") << QByteArray("<name>Z4&#x110000;</name>")
                                                  << "reference &#x110000; at line 3 to a character XML cannot hold";
        QTest::newRow("reference to U+FFFF") << "<name>Z4</name><objects>" + clock + " name=\"&#xFFFF;\"/></objects>"
                                             << "reference &#xFFFF; at line 3 to a character XML cannot hold";
        QTest::newRow("reference to NUL") << QByteArray("<name>Z4</name><product>&#0;</product>")
                                          << "reference &#0; at line 3 to a character XML cannot hold";
        QTest::newRow("reference to a lone surrogate") << QByteArray("<name>&#xdc01;</name>")
                                                       << "reference &#xdc01; at line 3 to a character XML cannot hold";
        QTest::newRow("control character as written") << QByteArray("<name>Z4\x02</name>")
                                                       << "character U+0002 at line 3, which XML cannot hold";
        QTest::newRow("no-break space alone") << QByteArray("<name>\xC2\xA0</name>")
                                              << "<name> at line 3 holds blanks alone, which read as empty";
        QTest::newRow("blanks alone") << QByteArray("<name>Z4</name><product>  </product>")
                                      << "<product> at line 3 holds blanks alone, which read as empty";
        QTest::newRow("referenced no-break space alone")
            << QByteArray("<name>Z4</name><version>&#160;</version>")
            << "<version> at line 3 holds blanks alone, which read as empty";
        // A stray text is placed at its first character other than a blank,
        // counting the lines of the file: a referenced line end is none.
        QTest::newRow("stray text, referenced line end")
            << "<name>Z4</name><objects>" + clock + ">calibrated&#10;2019&#10;</object></objects>"
            << "unknown text at line 3 in object 0.0.1.0.0.255";
        QTest::newRow("stray text, referenced CR LF after line feeds")
            << "<name>Z4</name><objects>" + clock + ">\n\n &#13;&#10;calibrated&#13;&#10;2019\n</object></objects>"
            << "unknown text at line 5 in object 0.0.1.0.0.255";
        QTest::newRow("method among attributes")
            << "<name>Z4</name><objects>" + clock + "><attributes><method num=\"2\" access=\"1\"/></attributes>"
                                                    "</object></objects>"
            << "unknown element <method> at line 3 in <attributes> of object 0.0.1.0.0.255";
        QTest::newRow("attribute among methods")
            << "<name>Z4</name><objects>" + clock + "><methods><attribute num=\"1\" access=\"1\"/></methods>"
                                                    "</object></objects>"
            << "unknown element <attribute> at line 3 in <methods> of object 0.0.1.0.0.255";
        QTest::newRow("capture of another tag")
            << QByteArray("<name>Z4</name><objects><object obis=\"1.0.99.1.0.255\" class=\"7\" version=\"1\">"
                          "<captureObjects><capture class=\"8\" obis=\"0.0.1.0.0.255\" attribute=\"2\"/>"
                          "</captureObjects></object></objects>")
            << "unknown element <capture> at line 3 in <captureObjects> of object 1.0.99.1.0.255";
        QTest::newRow("sound: reference beyond U+FFFF") << QByteArray("<name>Z4 &#x1F50C;</name>") << QString();
        // One cause is reported although the texts go on after it. The name is no cause, since it
        // has "Z4" beside its no-break space, and the reference beyond U+FFFF in the product is
        // allowed.
        QTest::newRow("beyond U+FFFF after another cause")
            << QByteArray("<name>Z4\xC2\xA0</name><developer>&#1;</developer><product>&#x1F50C;</product>")
            << "reference &#1; at line 3 to a character XML cannot hold";
        QTest::newRow("sound: references XML holds")
            << "<name>&#xA0;Z4 \xF0\x9F\x94\x8C&#65533;</name><product> ^Z4 </product><objects>" + clock
                + " name=\"&#9;&#160;\"/></objects>"
            << QString();
        // A CDATA section is text as it stands: markup, blanks and references
        // in it are its characters.
        QTest::newRow("sound: CDATA holding markup and a blank")
            << QByteArray("<name><![CDATA[<version> <]]></name><product>Z4</product>") << QString();
        QTest::newRow("sound: CDATA holding a reference") << QByteArray("<name><![CDATA[Z4 &#0;]]></name>")
                                                          << QString();
        // The comment opened inside the section has no end. A search for markup that looked into
        // CDATA would take the rest of the file for that comment.
        QTest::newRow("sound: CDATA holding a comment")
            << QByteArray("<name><![CDATA[<!-- <product> <x]]></name>") << QString();
        // The section ends before the reference, so the reference counts again and the search must
        // resume right after the closing brackets.
        QTest::newRow("reference after CDATA") << QByteArray("<name><![CDATA[Z4]]>&#0;</name>")
                                               << "reference &#0; at line 3 to a character XML cannot hold";
    }
    void textsReadAsOthersKeepTheFile()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, cause);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        const QString path = QStringLiteral("dictionaries/Velmar.xml");
        QVERIFY(writeFile(path, dictionaryFile(body)));
        const QByteArray before = readAll(path);

        const QStringList stream = readingResult(path);
        // The whole readings are compared, messages and collections included, before the cause
        // itself is looked at.
        QCOMPARE(stream, readingResult(path, true));
        const QString noted = QStringLiteral("not read whole: ") + cause;
        QCOMPARE(stream.filter(QStringLiteral("not read whole")), cause.isEmpty() ? QStringList() : QStringList(noted));

        Dictionary::DictionaryControl control;
        control.loadCollections();
        QCOMPARE(control.collections().size(), 2);
        // A copy of the second collection is changed and added back. It takes the place of the one
        // loaded, as the file still holds two dictionaries after the save.
        Dictionary::DictionaryCollection good = control.collections().last();
        QCOMPARE(good.name(), QStringLiteral("good"));
        good.setAccess(17);
        const bool saved = control.addCollection(good);
        // Saving "good" would write the first dictionary again as it was understood, not as it
        // stands in the file. It is therefore allowed only when nothing was lost in reading.
        QCOMPARE(saved, cause.isEmpty());
        if (saved) {
            Collections read;
            QVERIFY(importFile(path, read));
            QCOMPARE(read.size(), 2);
            // The untouched neighbour is compared as well: what is read from the rewritten file
            // must equal what the control holds in memory.
            QCOMPARE(dumpCollection(read[0]), dumpCollection(control.collections().first()));
            QCOMPARE(read[1].access(), quint8(17));
        } else {
            QCOMPARE(readAll(path), before);
        }
        // The list is emptied so that the control, when it is destroyed, has nothing left to
        // write.
        control.collections().clear();
    }

    void layoutAndRepeatability()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        Dictionary::DictionaryCollection meter;
        meter.setName(QStringLiteral("Z4"));
        meter.setAccess(16);
        meter.insertObject(fullRegister());
        Dictionary::Object limiter = object("0.0.17.0.0.255", 71, QStringLiteral("Limiter"));
        limiter.description = QStringLiteral("Power limit");
        limiter.monitoredClassId = 3;
        limiter.monitoredLogicalName = DLMS::Obis(QStringLiteral("1.0.1.7.0.255"));
        limiter.monitoredAttribute = 2;
        meter.insertObject(limiter);
        Collections collections = {meter};

        QVERIFY(exportFile(QStringLiteral("first.xml"), collections));
        // Another process would hash with another seed.
        qSetGlobalQHashSeed(12345);
        // The result is kept and checked only after the seed is reset: QVERIFY leaves the function
        // on failure, and the fixed seed would then stay in force for later tests.
        const bool second = exportFile(QStringLiteral("second.xml"), collections);
        // The value -1 makes Qt pick a random seed again.
        qSetGlobalQHashSeed(-1);
        QVERIFY(second);
        // Saving over an existing file gives the same bytes again.
        QVERIFY(exportFile(QStringLiteral("first.xml"), collections));
        const QByteArray first = readAll(QStringLiteral("first.xml"));
        QCOMPARE(first, readAll(QStringLiteral("second.xml")));

        // The start of the file is fixed to the byte: one blank of indent for each level, and
        // empty fields written as empty elements rather than left out.
        QVERIFY(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionaries>\n"
                                 " <dictionary>\n  <name>Z4</name>\n  <developer></developer>\n"
                                 "  <product></product>\n  <version></version>\n"
                                 "  <access>16</access>\n  <objects>\n   <object "));
        QVERIFY(first.contains(QString::fromUtf8("Активная энергия").toUtf8()));
        // Less-than, ampersand and quotes are written as entities, while the greater-than sign
        // stays as it is, which XML permits in an attribute value.
        QVERIFY(first.contains("Energy &lt;A+> &amp; &quot;more&quot;"));
    }

    void partlyBrokenFile()
    {
        const QString path = fixture(QStringLiteral("second-dictionary-broken.xml"));
        QTest::ignoreMessage(QtCriticalMsg,
                             "missing required attributes: 'obis', 'class', 'version'");
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("dictionary loading error ")
                                                      + path));
        Collections collections;
        int failed = -1;
        // The import as a whole succeeds although one dictionary is dropped. The loss shows in the
        // count and the messages, not in the result.
        QVERIFY(importFile(path, collections, &failed));
        QCOMPARE(failed, 1);
        QCOMPARE(collections.size(), 1);
        QCOMPARE(collections[0].name(), QStringLiteral("Z4 three-phase"));
        QCOMPARE(collections[0].path(), path);
    }

    void failingElements_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::newRow("object without class")
            << oneObject("<object obis=\"0.0.1.0.0.255\" version=\"0\"/>")
            << "missing required attributes: 'obis', 'class', 'version'";
        QTest::newRow("attribute numbered 0")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><attributes>"
                         "<attribute num=\"0\"/></attributes></object>")
            << "the 'num' attribute is missing or has an invalid value";
        // A text that is no number is treated like the number 0 in the row above and like the
        // missing number in the row below: one message covers the three.
        QTest::newRow("attribute number not a number")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><attributes>"
                         "<attribute num=\"two\" access=\"1\"/></attributes></object>")
            << "the 'num' attribute is missing or has an invalid value";
        QTest::newRow("attribute without number")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><attributes>"
                         "<attribute access=\"1\"/></attributes></object>")
            << "the 'num' attribute is missing or has an invalid value";
        QTest::newRow("method without number")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><methods>"
                         "<method access=\"1\"/></methods></object>")
            << "missing required attribute 'num'";
        // Method numbers are kept in eight bits, so 256 leaves 0 in the low byte, and 0 counts as
        // no number given.
        QTest::newRow("method number that narrows to 0")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><methods>"
                         "<method num=\"256\" access=\"1\"/></methods></object>")
            << "missing required attribute 'num'";
        QTest::newRow("capture object without attribute")
            << oneObject("<object obis=\"1.0.99.1.0.255\" class=\"7\" version=\"1\">"
                         "<captureObjects><object class=\"8\" obis=\"0.0.1.0.0.255\"/>"
                         "</captureObjects></object>")
            << "missing required attribute";
        // Inside an attribute the reader insists on the tag it knows. This is stricter than for
        // the lists of attributes, methods and capture objects, where lenientReading expects other
        // names to be taken.
        QTest::newRow("selector of another tag")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><attributes>"
                         "<attribute num=\"2\"><selectiveAccess><selector num=\"1\"/>"
                         "</selectiveAccess></attribute></attributes></object>")
            << "invalid tag selector";
        QTest::newRow("enumeration entry of another tag")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><attributes>"
                         "<attribute num=\"2\"><enumValues><item value=\"1\"/></enumValues>"
                         "</attribute></attributes></object>")
            << "invalid tag item";
        QTest::newRow("bit of another tag")
            << oneObject("<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"><attributes>"
                         "<attribute num=\"2\"><bitMask><bit value=\"1\"/></bitMask>"
                         "</attribute></attributes></object>")
            << "invalid tag bit";
        QTest::newRow("objects child of another tag")
            << oneObject("<register obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\"/>")
            << "incorrect tag register";
        QTest::newRow("unknown dictionary child")
            << QByteArray("<name>bad</name><client>16</client>") << "incorrect tag client";
    }
    void failingElements()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(QStringLiteral("broken.xml"), dictionaryFile(body)));

        // Two messages are expected for each row: a critical one about the element and a warning
        // that names the file in which a dictionary was left out.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        QTest::ignoreMessage(QtWarningMsg, "dictionary loading error broken.xml");
        Collections collections;
        int failed = -1;
        QVERIFY(importFile(QStringLiteral("broken.xml"), collections, &failed));
        // The fault costs the whole first dictionary, its name included, and nothing of the
        // second.
        QCOMPARE(failed, 1);
        QCOMPARE(collections.size(), 1);
        QCOMPARE(collections[0].name(), QStringLiteral("good"));
    }

    // The values in this file are odd without being refused: a unit that is no number, a negative
    // access and class, a type beyond eight bits and a logical name with five groups. Each has a
    // fixed reading, and the dictionary is not counted as failed.
    void lenientReading()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        // Children of the three lists are read whatever their names; an unknown
        // object child and comments cost nothing.
        QVERIFY(writeFile(QStringLiteral("lenient.xml"), dictionaryFile(oneObject(
            "<!-- registers -->"
            "<object obis=\"1.0.99.1.0.255\" class=\"7\" version=\"1\" unit=\"x\">"
            "<attributes><!-- buffer --><a num=\"2\" access=\"-1\" type=\"300\"/></attributes>"
            "<methods><m num=\"1\" access=\"1\"/></methods>"
            "<captureObjects><c class=\"-3\" obis=\"0.0.1.0.0\" attribute=\"2\"/>"
            "</captureObjects><notes/></object>"))));

        QTest::ignoreMessage(QtWarningMsg, "unknown tag notes");
        Collections collections;
        int failed = -1;
        QVERIFY(importFile(QStringLiteral("lenient.xml"), collections, &failed));
        QCOMPARE(failed, 0);
        QCOMPARE(collections.size(), 2);
        const Dictionary::Object* profile =
            collections[0].object(DLMS::Obis(QStringLiteral("1.0.99.1.0.255")));
        QVERIFY(profile);
        QCOMPARE(profile->unit, 0);
        QCOMPARE(profile->attributes.value(2).access, quint8(0));
        // 300 is 256 + 44, so the low byte 44 is kept, while the negative access above becomes 0
        // and does not wrap round to 255. This check also shows that attribute 2 is there at all,
        // since value() gives a default record for a missing key.
        QCOMPARE(profile->attributes.value(2).type, quint8(300 & 0xFF));
        QCOMPARE(profile->methods.value(1).access, quint8(1));
        QCOMPARE(profile->captureObjects.size(), 1);
        QCOMPARE(profile->captureObjects[0].classId, quint16(0));
        // A logical name needs six groups. With five it becomes null, but the capture object
        // itself stays in the list.
        QVERIFY(profile->captureObjects[0].logicalName.isNull());
    }

    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        // This file is sound XML, so it gets as far as the check of the root element and has a
        // message of its own. The rows for broken XML stop earlier.
        QTest::newRow("other root")
            << QByteArray("<?xml version=\"1.0\"?><dictionary><name>x</name></dictionary>")
            << "incorrect file format";
        QTest::newRow("empty file") << QByteArray() << "failed to open XML file \"file.xml\"";
        QTest::newRow("not XML") << QByteArray("name=Z4\naccess=16\n")
                                 << "failed to open XML file \"file.xml\"";
        // The declaration and the root element take 54 bytes with their line ends, so 60 bytes end
        // inside the first dictionary tag, after its first six characters.
        QTest::newRow("cut short")
            << dictionaryFile("<name>Z4</name>").left(60) << "failed to open XML file \"file.xml\"";
        // The content "-" stands for no file at all, which the test takes as the sign not to write
        // one. The message differs from that for an empty file, which can be opened but not
        // parsed.
        QTest::newRow("missing file") << QByteArray("-") << "failed to open file \"file.xml\"";
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        if (content != "-")
            QVERIFY(writeFile(QStringLiteral("file.xml"), content));

        QTest::ignoreMessage(QtWarningMsg, qPrintable(message));
        Collections collections;
        QVERIFY(!importFile(QStringLiteral("file.xml"), collections));
        // A refused file must leave the caller's list empty and not half filled.
        QVERIFY(collections.isEmpty());
    }

    // Odd and broken files read as they always have: the same collections, the
    // same messages, the same refusals. Each reading/<case>.xml has its result
    // in <case>.expected; KALVIO_RECORD_READING=1 writes those files instead.
    void recordedResults_data()
    {
        QTest::addColumn<QString>("name");
        const QStringList names = QDir(readingFixtures())
                                      .entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
        // A folder that is not found lists no files, and the test would then have no rows to
        // check. The minimum turns a wrong fixture path into a failure.
        QVERIFY(names.size() > 10);
        for (const QString& name : names)
            QTest::newRow(qPrintable(name)) << name;
    }
    void recordedResults()
    {
        QFETCH(QString, name);
        const QString path = readingFixtures() + QLatin1Char('/') + name;
        const QStringList actual = readingResult(path);
        // Cutting four characters removes ".xml", so crlf.xml is compared with crlf.expected in
        // the same folder.
        const QString expectedPath = path.chopped(4) + QStringLiteral(".expected");
        // In recording mode nothing is compared: the present behaviour becomes the expected one,
        // so the files written need to be looked through before they are kept.
        if (qEnvironmentVariableIntValue("KALVIO_RECORD_READING") == 1) {
            QVERIFY(writeFile(expectedPath, actual.join(QLatin1Char('\n')).toLatin1() + '\n'));
            return;
        }
        const QStringList expected =
            QString::fromLatin1(readAll(expectedPath)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // A reading gives at least its result line, so an empty expectation means that the
        // .expected file is missing or empty and is reported by its path.
        QVERIFY2(!expected.isEmpty(), qPrintable(expectedPath));
        QCOMPARE(actual, expected);
    }

    // Files the stream reader takes must read exactly as the tree reader reads
    // them, and the others go to the tree reader: mangled copies of well-formed
    // files (a fixed seed, so a failure repeats) read the same both ways.
    void streamAndTreeReadersAgree()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVector<QByteArray> sources;
        for (const QString& name : {QStringLiteral("sample.xml"), QStringLiteral("simulated-meter.xml"),
                                    QStringLiteral("reading/texts-unix.xml"),
                                    QStringLiteral("reading/stray-text.xml"),
                                    QStringLiteral("reading/numbers.xml"),
                                    QStringLiteral("reading/namespaced-names.xml"),
                                    QStringLiteral("reading/crlf.xml")}) {
            sources.append(readAll(fixture(name)));
            QVERIFY2(!sources.last().isEmpty(), qPrintable(name));
        }
        // The pieces are bits that readers treat in special ways: markup characters, line ends,
        // references, CDATA, comments and whole elements, besides bytes that are no valid UTF-8.
        const QVector<QByteArray> pieces = {
            "<", ">", "/", "\"", "'", "=", "&", ";", "\n", "\r", "\t", " ", "a", "\xc2\xa0",
            "\xc3\xa9", "\xff", "\x01", "\x7f", "!", "#", "<!--x-->", "<![CDATA[y]]>",
            "<![CDATA[\r]]>", "&amp;", "&#10;", "&#13;", "&#160;", "<?p q?>", "<x/>", "</x>",
            "<object/>", "<attribute num=\"1\"/>", " k=\"v\"", " q:obis=\"1.1.1.1.1.1\"",
            "<name>n</name>", "<!DOCTYPE x>", "\r\n", "&#xFFFF;", "&#0;", "&#x110000;", "&#x1F50C;",
            "<name>\xc2\xa0</name>", "<version> </version>", "<method num=\"2\" access=\"1\"/>"};
        // The random numbers follow from the seed and the order of the draws. Changing the
        // sources, the pieces or a bound gives other contents to the same round numbers.
        QRandomGenerator random(20261214);
        for (int round = 0; round < 600; ++round) {
            QByteArray content = sources[random.bounded(sources.size())];
            // The upper bound is not included, so a copy gets one to four changes, made one after
            // the other on the same bytes.
            const int changes = random.bounded(1, 5);
            for (int change = 0; change < changes; ++change) {
                // The position may be the size itself, so that a piece can also be put after the
                // last byte.
                const int at = random.bounded(content.size() + 1);
                // Out of ten draws, 0 to 3 insert a piece, 4 to 6 remove up to eight bytes, 7 and
                // 8 put a piece in place of one byte, and 9 puts a random byte there.
                const int kind = random.bounded(10);
                if (kind < 4)
                    content.insert(at, pieces[random.bounded(pieces.size())]);
                else if (kind < 7)
                    content.remove(at, random.bounded(1, 9));
                else if (kind < 9)
                    content.replace(at, 1, pieces[random.bounded(pieces.size())]);
                else
                    content.replace(at, 1, QByteArray(1, char(random.bounded(256))));
            }
            QVERIFY(writeFile(QStringLiteral("mangled.xml"), content));
            const QStringList stream = readingResult(QStringLiteral("mangled.xml"));
            const QStringList tree = readingResult(QStringLiteral("mangled.xml"), true);
            // The content is printed only when the readings differ, percent-encoded, so that
            // control characters and broken UTF-8 can be copied from the log and turned back into
            // the same bytes.
            if (stream != tree)
                qInfo().noquote() << "round" << round << "content:" << content.toPercentEncoding();
            QCOMPARE(stream, tree);
        }
    }

    void failedWriteKeepsOldFile_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("target is a folder") << "folder";
        QTest::newRow("write interrupted") << "interrupted";
        QTest::newRow("record numbered 0") << "numbered 0";
    }
    void failedWriteKeepsOldFile()
    {
        QFETCH(QString, fault);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());

        Dictionary::DictionaryCollection small;
        small.setName(QStringLiteral("small"));
        Collections old = {small};
        const QString path = fault == "folder" ? QStringLiteral("taken.xml")
                                                : QStringLiteral("meters.xml");
        // With a folder in the place of the file, the target cannot be opened for writing.
        // Otherwise a first export leaves a small sound file that the failing one must not touch.
        if (fault == "folder")
            QVERIFY(QDir().mkdir(path));
        else
            QVERIFY(exportFile(path, old));
        // For the folder this is empty, because it cannot be opened as a file. There the last
        // comparison proves little, and the isDir check shows that the folder survived.
        const QByteArray before = readAll(path);

        Dictionary::DictionaryCollection large;
        // The 200 logical names alone take more than the 1024 bytes that the interrupted case
        // allows, so the limit is met in the middle of writing.
        for (int i = 0; i < 200; ++i)
            large.insertObject(object(QStringLiteral("1.0.1.8.%1.255").arg(i), 3));
        Collections replacement = {large};

        if (fault == "folder") {
            QTest::ignoreMessage(QtCriticalMsg,
                                 "failed to open file \"taken.xml\" to write dictionaries!");
            QVERIFY(!exportFile(path, replacement));
            QVERIFY(QFileInfo(path).isDir());
        } else if (fault == "interrupted") {
#ifdef Q_OS_UNIX
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("^failed to write dictionaries to file "
                                                    "\"meters.xml\""));
            bool written = true;
            {
                // The limit lasts for this inner block and is lifted before the result is checked,
                // so the test's own reading and reporting do not run under it.
                const FileSizeLimit limit(1024);
                QVERIFY(limit.isValid());
                written = exportFile(path, replacement);
            }
            QVERIFY(!written);
#else
            QSKIP("needs a file size limit");
#endif
        } else {
            // The object with i = 7 is changed in place through the pointer. The reader refuses an
            // attribute numbered 0 together with its dictionary, so a file with this record would
            // lose the collection on the next load.
            replacement[0].object(DLMS::Obis(QStringLiteral("1.0.1.8.7.255")))
                ->attributes.insert(0, attribute(0, 1));
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("^object 1.0.1.8.7.255 of dictionary .* "
                                                    "holds an attribute or method numbered 0"));
            QVERIFY(!exportFile(path, replacement));
        }

        // Reached by the three faults alike, whatever stopped the export: the bytes at the path
        // are those from before.
        QCOMPARE(readAll(path), before);
        // No temporary file is left behind.
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({path}));
    }
};

KALVIO_TEST(CollectionConverterXMLTest)
#include "tst_CollectionConverterXMLTest.moc"
