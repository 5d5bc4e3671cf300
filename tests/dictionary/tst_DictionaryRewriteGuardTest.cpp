/*
 * Checks that saving a dictionary file does not cost the user what the file held. A typical test
 * writes a small file into a temporary folder, loads it with a DictionaryControl, saves the
 * collection "other" under a new name and compares the file, or a second load of it, with what was
 * there before. A save either goes through and reads back the same, or is refused with the reason
 * in lastError and the file unchanged. A control also saves when it is destroyed, so tests empty
 * its list first unless that closing save may run too.
 */
#include "CollectionConverterXML.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DictionaryFileGuard.h"
#include "DictionaryTestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QtTest>

using namespace DictionaryTest;

namespace {

// The path is relative, so a TemporaryWorkingDir has to be in place before anything is read or
// written through it.
const QString GuardedPath = QStringLiteral("dictionaries/meters.xml");

// Line 1 the declaration, line 2 the root, line 3 "kept" with the given
// objects, line 4 "other", the one a test saves.
QByteArray guardedFile(const QByteArray& keptObjects, const QByteArray& keptName = "kept")
{
    // The line breaks matter: messages under test quote line numbers, and a break added before the
    // objects would shift them. Both arguments go in as raw markup without escaping, which lets a
    // row place entities, comments or CDATA in them.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionaries>\n"
           "<dictionary><name>" + keptName + "</name><developer>Velmar</developer><access>16</access><objects>"
        + keptObjects
        + "</objects></dictionary>\n"
          "<dictionary><name>other</name><developer>Velmar</developer><access>16</access><objects/></dictionary>\n"
          "</dictionaries>\n";
}

QStringList listedNames(const QList<Dictionary::DictionaryCollection>& collections, const QString& path = QString())
{
    QStringList result;
    for (const auto& collection : collections) {
        // An empty path lists the collections of every file; otherwise those of other files in the
        // folder are left out.
        if (path.isEmpty() || collection.path() == path)
            result.append(collection.name());
    }
    return result;
}

// Reads the folder as the next start would, and leaves it as it is.
QStringList listedOnDisk(const QString& path)
{
    Dictionary::DictionaryControl control;
    control.loadCollections();
    const QStringList result = listedNames(control.collections(), path);
    // The control saves what it still lists when it is destroyed. With the list empty there is
    // nothing to write, and the file stays as the test left it.
    control.collections().clear();
    return result;
}

// The pointer leads into the control's own list, so it holds only until that list changes; callers
// copy the collection at once. It is null when no collection has the name, which callers that do
// not check rule out by loading a file that holds "other".
Dictionary::DictionaryCollection* findNamed(Dictionary::DictionaryControl& control, const QString& name)
{
    for (auto& collection : control.collections()) {
        if (collection.name() == name)
            return &collection;
    }
    return nullptr;
}

bool makeGuardFolder(const TemporaryWorkingDir& dir)
{
    // mkdir also returns false for a folder that already exists, so this succeeds once per
    // temporary directory.
    return dir.isValid() && QDir().mkdir(QStringLiteral("dictionaries"));
}

// The guarded file in a folder of its own, loaded; the tests save the
// collection "other" renamed.
struct LoadedGuardFile
{
    // The order of these two members matters. Members are destroyed in reverse, so the control
    // goes first and its closing save still finds the temporary directory; the other way round it
    // would run after the directory is gone.
    TemporaryWorkingDir dir;
    Dictionary::DictionaryControl control;

    // Returns false when the folder or the file could not be made, before anything is loaded.
    // Callers wrap it in QVERIFY, because renamedOther() needs the loaded collection.
    bool load(const QByteArray& content)
    {
        if (!makeGuardFolder(dir) || !writeFile(GuardedPath, content))
            return false;
        control.loadCollections();
        return true;
    }
    Dictionary::DictionaryCollection renamedOther()
    {
        // A copy is renamed, not the collection in the control's list, so a refused save can be
        // told from one that went through. addCollection puts the copy in the place of "other":
        // the names expected afterwards are "kept" and "renamed", not three.
        Dictionary::DictionaryCollection changed = *findNamed(control, QStringLiteral("other"));
        changed.setName(QStringLiteral("renamed"));
        return changed;
    }
};

} // namespace

// No state passes from one test to the next: a test that writes does so in a temporary directory
// of its own, and readingFixtures only reads.
class DictionaryRewriteGuardTest : public QObject
{
    Q_OBJECT
private slots:
    // What the readers pass over or resolve to nothing: a rewrite would drop
    // it, so the file is used but never rewritten, and the messages say
    // where it is.
    void contentsNoRewriteKeeps_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The cause is expected word for word in two messages, the warning at load and the refusal
        // at save, so the line numbers must fit the layout of guardedFile.
        QTest::addColumn<QString>("cause");
        const QByteArray object = "<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\" name=\"";
        QTest::newRow("guillemets") << guardedFile(object + "&laquo;A+&raquo;\"/>")
                                    << "line 3: Entity 'laquo' not declared.";
        QTest::newRow("no-break space") << guardedFile(QByteArray(), "Z4&nbsp;three")
                                        << "line 3: Entity 'nbsp' not declared.";
        QTest::newRow("dash") << guardedFile(QByteArray(), "Z4&mdash;phase")
                              << "line 3: Entity 'mdash' not declared.";
        QTest::newRow("object commented out")
            << guardedFile("\n<!-- " + object + "A-\"/> -->") << "a comment at line 4";
        QTest::newRow("note of an engineer")
            << QByteArray(guardedFile(QByteArray())).replace("<dictionaries>\n",
                                                                 "<dictionaries>\n<!-- checked\n on site -->")
            << "a comment at line 3";
        QTest::newRow("processing instruction")
            << guardedFile(object + "A+\"/><?editor colour=\"red\"?>") << "a processing instruction at line 3";
        QTest::newRow("document type")
            << QByteArray(guardedFile(QByteArray(), "&z4;"))
                   .replace("<dictionaries>", "<!DOCTYPE dictionaries [<!ENTITY z4 \"Z4\">]>\n<dictionaries>")
            << "a document type declaration at line 2";
        // XML allows an attribute once in a tag. One of the two values could not be kept, so the
        // file counts as not read whole, although both collections still load.
        QTest::newRow("name given twice")
            << guardedFile("<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\" name=\"first\" "
                               "name=\"second\"/>")
            << "line 3: Attribute 'name' redefined.";
        QTest::newRow("number given twice")
            << guardedFile("<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\"><attributes>"
                               "<attribute num=\"2\" num=\"3\" access=\"1\"/></attributes></object>")
            << "line 3: Attribute 'num' redefined.";
    }
    void contentsNoRewriteKeeps()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        QVERIFY(writeFile(GuardedPath, content));
        {
            Dictionary::DictionaryControl control;
            // ignoreMessage must come before the call that logs. It also works as a check: Qt Test
            // fails the test if the message does not turn up, or turns up with another text.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("file \"%1\" is not read whole and will "
                                                                         "not be rewritten: %2")
                                                              .arg(GuardedPath, cause)));
            control.loadCollections();
            // Both collections are there although the file is not read whole: the guard blocks
            // rewriting, not use.
            QCOMPARE(listedNames(control.collections()).size(), 2);

            Dictionary::DictionaryCollection changed = *findNamed(control, QStringLiteral("other"));
            changed.setName(QStringLiteral("renamed"));
            // The same text has to reach the log and lastError, so that the user is told as much
            // as the log.
            const QString refused = QStringLiteral("file \"%1\" is not rewritten: it was not read whole (%2) "
                                                   "and what was not read would be lost")
                                        .arg(GuardedPath, cause);
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(refused));
            QVERIFY(!control.addCollection(changed));
            QCOMPARE(control.lastError(), refused);
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(refused));
            // Removing a collection rewrites the file as well, so it must meet the same refusal as
            // adding one.
            QVERIFY(!control.removeCollectionById(control.collections().at(0).id()));
            // The list is left filled on purpose. The control tries to save once more at the
            // closing brace and is refused a third time; without this line that message would
            // appear as an unexpected one.
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(refused)); // the closing save
        }
        // Read after the block, so the comparison covers the closing save as well as the two
        // refused changes.
        QCOMPARE(readAll(GuardedPath), content);
    }

    // What a file may hold in other spellings than the writer's: it is
    // rewritten, and nothing it held is lost.
    void soundFilesStayRewritable_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray energy = "<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\" name=\"";
        // The references stand for characters that the writer may put down directly: &#xAB; and
        // &#187; are the guillemets. Unlike the named &laquo; above, numeric references need no
        // declaration, so nothing is lost.
        QTest::newRow("character references") << guardedFile(energy + "&#xAB;A+&#187; &amp; &lt;\"/>");
        QTest::newRow("text in CDATA") << guardedFile(QByteArray(), "<![CDATA[Z4 <three>]]>");
        QTest::newRow("single quotes and layout")
            << guardedFile("\n  <object class='3' version='0'\n   obis='1.0.1.8.0.255'  name='A+' />\n");
        // Spaces, a plus sign and leading zeros change the spelling but not the value: "+3" is
        // class 3, "02" is attribute 2 and the last group "0255" is 255.
        QTest::newRow("numbers in other spellings")
            << guardedFile("<object obis=\" 1.0.1.8.0.0255\" class=\"+3\" version=\" 0 \"><attributes>"
                               "<attribute num=\"02\" access=\"0\"/></attributes></object>");
        // The first dictionary has no developer and no objects, the second no access and no
        // objects. The defaults that fill the gaps must not count as a loss or as a difference
        // after the rewrite.
        QTest::newRow("fields left out")
            << QByteArray("<dictionaries><dictionary><name>kept</name><access>16</access></dictionary>"
                          "<dictionary><name>other</name><developer>Velmar</developer></dictionary>"
                          "</dictionaries>");
    }
    void soundFilesStayRewritable()
    {
        QFETCH(QByteArray, content);
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        QVERIFY(writeFile(GuardedPath, content));
        Dictionary::DictionaryControl control;
        control.loadCollections();
        // A copy taken before the save; it outlives the clearing of the list and is what the
        // reloaded collection is compared with.
        const Dictionary::DictionaryCollection kept = control.collections().at(0);
        Dictionary::DictionaryCollection changed = *findNamed(control, QStringLiteral("other"));
        changed.setName(QStringLiteral("renamed"));
        QVERIFY(control.addCollection(changed));
        // addCollection has already written the file. Emptying the list keeps the closing save
        // from writing again, so the second control reads the result of that one save.
        control.collections().clear();

        Dictionary::DictionaryControl again;
        again.loadCollections();
        QCOMPARE(again.collections().size(), 2);
        QVERIFY(Dictionary::FileGuard::sameContent(again.collections().at(0), kept));
        QCOMPARE(again.collections().at(1).name(), QStringLiteral("renamed"));
        // The new file is one the guard takes as rewritable again.
        const QByteArray rewritten = readAll(GuardedPath);
        // rewriteLoss names what a rewrite would drop, and an empty text means nothing. A save
        // whose own output failed here would lock the user out of the next one.
        QCOMPARE(Dictionary::FileGuard::rewriteLoss(rewritten, again.collections()), QString());
        again.collections().clear();
    }

    // Files in orders and layouts of their own, which XML reads as the
    // writer's: the records in any order, texts wrapped (in LF and CRLF
    // files), empty lists. Each is saved, and what it held reads back as XML
    // reads it.
    void soundFilesInAnyOrderAreSaved_data()
    {
        QTest::addColumn<QByteArray>("content");
        // Rows that name an object also check one description as read; the others leave both
        // columns empty and check the round trip alone.
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("description");
        const QByteArray register_ = "<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\" name=\"A+\"";
        const QByteArray clock = "<object obis=\"0.0.1.0.0.255\" class=\"8\" version=\"0\"";
        // The objects come neither in ascending nor in descending order of their names: 0.0.96,
        // 0.0.1, then 1.0.1 with 255 ahead of 254. A comparison by position in the file would
        // refuse a file that lost nothing.
        QTest::newRow("objects by logical name")
            << guardedFile("<object obis=\"0.0.96.1.0.255\" class=\"1\" version=\"0\"/>" + clock + "/>" + register_
                           + "/><object obis=\"1.0.1.8.0.254\" class=\"3\" version=\"0\"/>")
            << QString() << QString();
        QTest::newRow("attribute 3 before 2")
            << guardedFile(register_ + "><attributes><attribute num=\"3\" access=\"1\"/><attribute num=\"2\" "
                                       "access=\"3\" type=\"6\"/></attributes></object>")
            << QString() << QString();
        QTest::newRow("bit 1 before bit 0, values backwards")
            << guardedFile(clock + "><attributes><attribute num=\"4\"><bitMask><value value=\"1\" description=\"b\"/>"
                                   "<value value=\"0\" description=\"a\"/></bitMask><enumValues><value value=\"9\" "
                                   "description=\"z\"/><value value=\"10\" description=\"y\"/></enumValues>"
                                   "</attribute></attributes></object>")
            << QString() << QString();
        QTest::newRow("methods before attributes")
            << guardedFile(clock + "><methods><method num=\"6\" access=\"1\"/><method num=\"1\" access=\"1\"/>"
                                   "</methods><attributes><attribute num=\"2\" access=\"3\"/></attributes></object>")
            << QString() << QString();
        // The fields of both dictionaries stand out of the writer's order, and the first also has
        // its objects ahead of its version and name.
        QTest::newRow("developer before name")
            << QByteArray("<dictionaries><dictionary><access>16</access><developer>Velmar</developer><objects/>"
                          "<version>1</version><name>kept</name><product>^Z4</product></dictionary>"
                          "<dictionary><developer>Velmar</developer><name>other</name></dictionary></dictionaries>")
            << QString() << QString();
        // A list element without entries holds nothing, whether written as one tag, as a pair or
        // around white space, so its absence from the rewritten file is no loss.
        QTest::newRow("empty lists")
            << guardedFile(clock + "><methods/><attributes><attribute num=\"2\" access=\"3\"><selectiveAccess/>"
                                   "<enumValues></enumValues><bitMask>\n </bitMask></attribute></attributes>"
                                   "<captureObjects/></object>")
            << QString() << QString();
        // Selectors and capture objects are vectors in the record, so here the order is content: 2
        // before 1 has to come back as 2 before 1, unlike the attributes and objects of the rows
        // above.
        QTest::newRow("selective access and capture objects in their order")
            << guardedFile("<object obis=\"1.0.99.1.0.255\" class=\"7\" version=\"1\"><attributes><attribute num=\"2\">"
                           "<selectiveAccess><access num=\"2\"/><access num=\"1\"/></selectiveAccess></attribute>"
                           "</attributes><captureObjects><object class=\"8\" obis=\"0.0.1.0.0.255\" attribute=\"2\"/>"
                           "<object class=\"3\" obis=\"1.0.1.8.0.255\" attribute=\"2\"/><object class=\"1\" "
                           "obis=\"0.0.96.1.0.255\" attribute=\"2\"/></captureObjects></object>")
            << QString() << QString();
        // XML reads a line break inside an attribute value as a space. The break and the three
        // spaces of the indent give the four spaces expected.
        QTest::newRow("description wrapped, LF")
            << guardedFile(register_ + " description=\"Active energy,\n   import\"/>") << "1.0.1.8.0.255"
            << "Active energy,    import";
        QTest::newRow("description with a tab")
            << guardedFile(register_ + " description=\"A+\tkWh\"/>") << "1.0.1.8.0.255" << "A+ kWh";
        // XML first turns CRLF into a single line feed and then that into a space. With the one
        // space of the indent that makes two; three would mean that CR and LF were counted apart.
        QTest::newRow("description wrapped, CRLF")
            << QByteArray(guardedFile(register_ + " description=\"Active energy,\n import\"/>")).replace("\n", "\r\n")
            << "1.0.1.8.0.255" << "Active energy,  import";
        // Element text, unlike an attribute value, keeps its line break, but as LF alone. The name
        // expected for this row is checked in the test by its tag.
        QTest::newRow("text over two lines, CRLF")
            << QByteArray(guardedFile(QByteArray(), "kept\nsecond line")).replace("\n", "\r\n") << QString()
            << QString();
        // A referenced tab or line break is exempt from the change to spaces, so the writer has to
        // put such characters back as references. Written plainly they would read as spaces next
        // time.
        QTest::newRow("references kept as read")
            << guardedFile(register_ + " description=\"a&#10;b&#9;c&#13;\"/>") << "1.0.1.8.0.255"
            << "a\nb\tc\r";
    }
    void soundFilesInAnyOrderAreSaved()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, object);
        QFETCH(QString, description);
        LoadedGuardFile loaded;
        QVERIFY(loaded.load(content));
        Dictionary::DictionaryControl& control = loaded.control;
        QCOMPARE(control.collections().size(), 2);
        // Copied before the save, to compare with what the second control reads.
        const Dictionary::DictionaryCollection kept = control.collections().at(0);
        if (!object.isEmpty())
            QCOMPARE(kept.objects().value(DLMS::Obis(object)).description, description);
        if (QTest::currentDataTag() == QLatin1String("text over two lines, CRLF"))
            QCOMPARE(kept.name(), QStringLiteral("kept\nsecond line"));
        Dictionary::DictionaryCollection changed = loaded.renamedOther();
        QVERIFY2(control.addCollection(changed), qPrintable(control.lastError()));
        control.collections().clear();

        Dictionary::DictionaryControl again;
        again.loadCollections();
        QCOMPARE(listedNames(again.collections()), QStringList({kept.name(), QStringLiteral("renamed")}));
        // Equal names would not be enough: this compares the content of the collection, so a lost
        // attribute or a changed text shows up too.
        QVERIFY(Dictionary::FileGuard::sameContent(again.collections().at(0), kept));
        again.collections().clear();
    }

    // Characters beyond U+FFFF, referenced or as they are, read as written by
    // both readers (the tree reader takes a file of another encoding) and go
    // back to the file as they were read.
    void charactersBeyondU_FFFF_data()
    {
        QTest::addColumn<QByteArray>("content");
        const QByteArray object = "<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\" name=\"";
        // U+1F50C does not fit in one 16-bit QChar and takes the surrogate pair D83D DD0C. A
        // reader that cut the reference to 16 bits would give U+F50C instead. 128268 is the same
        // number in decimal.
        QTest::newRow("hexadecimal reference") << guardedFile(object + "plug &#x1F50C;\"/>", "Z4 &#x1F50C;");
        QTest::newRow("decimal reference") << guardedFile(object + "plug &#128268;\"/>", "Z4 &#128268;");
        QTest::newRow("as written") << guardedFile(object + "plug \xF0\x9F\x94\x8C\"/>", "Z4 \xF0\x9F\x94\x8C");
        // The references are plain ASCII, so changing the declared encoding leaves the bytes valid
        // Latin-1 while the text still holds a character that Latin-1 lacks.
        QTest::newRow("reference, Latin-1 file")
            << QByteArray(guardedFile(object + "plug &#x1F50C;\"/>", "Z4 &#128268;"))
                   .replace("UTF-8", "ISO-8859-1");
        QTest::newRow("reference, CRLF file")
            << QByteArray(guardedFile(object + "plug &#x1F50C;\"/>", "Z4 &#x1F50C;")).replace("\n", "\r\n");
    }
    void charactersBeyondU_FFFF()
    {
        QFETCH(QByteArray, content);
        LoadedGuardFile loaded;
        QVERIFY(loaded.load(content));
        const QString plug = QString::fromUcs4(U"\U0001F50C");
        {
            Dictionary::DictionaryControl& control = loaded.control;
            QCOMPARE(listedNames(control.collections()), QStringList({"Z4 " + plug, "other"}));
            QCOMPARE(control.collections().at(0).objects().first().name, "plug " + plug);
            Dictionary::DictionaryCollection changed = loaded.renamedOther();
            QVERIFY2(control.addCollection(changed), qPrintable(control.lastError()));
            control.collections().clear();
        }
        // The UTF-8 bytes are expected in every row, also for the Latin-1 file and for the
        // references: the save writes the character itself in UTF-8 and does not keep the old
        // spelling.
        QVERIFY(readAll(GuardedPath).contains("Z4 \xF0\x9F\x94\x8C</name>"));
        Dictionary::DictionaryControl again;
        again.loadCollections();
        QCOMPARE(listedNames(again.collections()), QStringList({"Z4 " + plug, "renamed"}));
        QCOMPARE(again.collections().at(0).objects().first().name, "plug " + plug);
        again.collections().clear();
    }

    // The collection the README has newcomers copy takes a profile read's
    // capture objects and an edit made in the collection editor.
    void simulatedMeterCollectionSaves()
    {
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        const QString path = QStringLiteral("dictionaries/simulated-meter.xml");
        // The save must go to a copy, since it rewrites the file and the fixture serves other
        // runs.
        QVERIFY(QFile::copy(fixture(QStringLiteral("simulated-meter.xml")), path));
        Dictionary::DictionaryControl control;
        control.loadCollections();
        QCOMPARE(control.collections().size(), 1);
        const DLMS::Obis loadProfile(QStringLiteral("1.0.99.1.0.255"));
        const QVector<DLMS::CaptureObject> captured = {{8, DLMS::Obis(QStringLiteral("0.0.1.0.0.255")), 2},
                                                       {3, DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 2}};

        // As the profile page saves what a read of the capture objects gave.
        Dictionary::DictionaryCollection installed = control.collections().first();
        // The helper works on the copy "installed" and is handed the control for the save, so the
        // change has to reach both the control's list and the file.
        Dictionary::DictionaryHelper helper(control.unitDictionary(), control.typeDictionary(),
                                            control.classDictionary(), &installed);
        QVERIFY2(helper.changeStoredObject(&control, loadProfile,
                                           [&](Dictionary::Object& object) { object.captureObjects = captured; }),
                 qPrintable(control.lastError()));
        // As the collection editor saves an edited object.
        Dictionary::DictionaryCollection edited = control.collections().first();
        edited.objects()[loadProfile].description = QStringLiteral("Load profile, 15 min");
        QVERIFY2(control.addCollection(edited), qPrintable(control.lastError()));
        control.collections().clear();

        Dictionary::DictionaryControl again;
        again.loadCollections();
        QCOMPARE(again.collections().size(), 1);
        const Dictionary::Object stored = again.collections().first().objects().value(loadProfile);
        QCOMPARE(stored.captureObjects, captured);
        QCOMPARE(stored.description, QStringLiteral("Load profile, 15 min"));
        // Guards the objects that neither edit touched: a save that dropped some would still pass
        // the two checks above. The number belongs to the fixture and has to follow it when
        // objects are added there.
        QCOMPARE(again.collections().first().objects().size(), 178);
        again.collections().clear();
    }

    // Every reading fixture the guard takes as rewritable gives back, once
    // rewritten, all it held; the one of undeclared entities is not taken.
    void readingFixtures()
    {
        const QDir fixtures(fixture(QStringLiteral("reading")));
        // Counts the files that were really compared. If the folder were empty or each file were
        // passed over, the loop would check nothing and still succeed.
        int rewritable = 0;
        for (const QString& name : fixtures.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            const QString path = fixtures.filePath(name);
            QFile file(path);
            QList<Dictionary::DictionaryCollection> collections;
            Dictionary::CollectionConverterXML reader(&file);
            // Some fixtures make the reader warn, and which ones is not the matter here, so
            // messages are dropped. The old handler is put back before the first check, because a
            // failing QCOMPARE returns at once and would leave the silent one installed.
            QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            const bool read = reader.importDictionary(collections);
            const QByteArray data = readAll(path);
            // The whole chain of conditions decides between the two texts: the guard is asked only
            // when the import succeeded, no dictionary failed, nothing was reported as unread and
            // the file has content.
            const QString loss = read && reader.failedDictionaries() == 0 && reader.notReadWhole().isEmpty()
                    && !data.isEmpty()
                ? Dictionary::FileGuard::rewriteLoss(data, collections)
                : QStringLiteral("not read whole");
            qInstallMessageHandler(previous);
            // The exact text shows that the guard itself found the entity: had the reader reported
            // it, the loss would be "not read whole". The loss is not empty, so the file is then
            // passed over like the others that cannot be rewritten.
            if (name == QLatin1String("undeclared-entity.xml"))
                QCOMPARE(loss, QStringLiteral("line 4: Entity 'nbsp' not declared."));
            if (!loss.isEmpty())
                continue;
            ++rewritable;
            // Compares the original bytes with those the writer would produce, both parsed into
            // XmlContent. This happens in memory, so the fixtures stay untouched.
            const Dictionary::XmlContent held = Dictionary::FileGuard::readContent(data);
            const Dictionary::XmlContent rewrite =
                Dictionary::FileGuard::readContent(Dictionary::FileGuard::written(collections));
            QVERIFY2(rewrite.problem.isEmpty(), qPrintable(name));
            QVERIFY2(Dictionary::FileGuard::difference(held, rewrite).isEmpty(), qPrintable(name));
        }
        QVERIFY(rewritable > 0);
    }

    // Texts a meter may send that XML cannot hold as they are: the save either
    // keeps them in a form the file can hold, or refuses and leaves the file;
    // it never reports success for a file that does not read back.
    void saveReadsBackOrRefuses_data()
    {
        QTest::addColumn<QString>("text");
        // Odd characters stand at the start or at the end of the text, so that a surrogate has no
        // partner: the high one has nothing after it and the low one nothing before it.
        QTest::newRow("U+FFFF") << QString(QChar(0xffff)) + QStringLiteral("Z4");
        QTest::newRow("U+FFFE") << QStringLiteral("Z4") + QChar(0xfffe);
        QTest::newRow("lone high surrogate") << QStringLiteral("Z4") + QChar(0xd800);
        QTest::newRow("lone low surrogate") << QString(QChar(0xdc00)) + QStringLiteral("Z4");
        QTest::newRow("control character") << QStringLiteral("Z4\x01");
    }
    void saveReadsBackOrRefuses()
    {
        QFETCH(QString, text);
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        QVERIFY(writeFile(GuardedPath, guardedFile(QByteArray())));
        // The bytes to compare with when the save is refused.
        const QByteArray before = readAll(GuardedPath);

        // Declared outside the block because the checks that depend on it follow after the control
        // is gone.
        bool saved = false;
        {
            Dictionary::DictionaryControl control;
            control.loadCollections();
            Dictionary::DictionaryCollection changed = *findNamed(control, QStringLiteral("other"));
            changed.setName(text);
            // The text goes into two fields, so that a save which treated the name with care but
            // not the product would be found out.
            changed.setProduct(text);
            // Either outcome is allowed, so the messages cannot be foretold with ignoreMessage and
            // are dropped instead.
            QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            saved = control.addCollection(changed);
            qInstallMessageHandler(previous);
            // The result and lastError must agree: true with an error text, or false without one,
            // would mislead the user whichever way the save went.
            QCOMPARE(saved, control.lastError().isEmpty());
            control.collections().clear();
        }
        if (!saved) {
            QCOMPARE(readAll(GuardedPath), before);
            return;
        }
        Dictionary::DictionaryControl again;
        again.loadCollections();
        // Once the save reports success, the text must come back character for character; a
        // replaced or dropped character counts as a failure.
        QCOMPARE(listedNames(again.collections()), QStringList({"kept", text}));
        QCOMPARE(again.collections().at(1).product(), text);
        again.collections().clear();
    }

    // Hand edits made while the program runs: the save refuses and says so,
    // the file keeps them, the caller keeps its edit, and after a new load
    // both are kept.
    void fileChangedSinceLoaded_data()
    {
        QTest::addColumn<QString>("path");
        // An empty edit stands for deleting the file; any other becomes its whole content.
        QTest::addColumn<QByteArray>("edit");
        // The collections expected in the file after the reload and the repeated change. "renamed"
        // keeps the place of "other", ahead of "third".
        QTest::addColumn<QStringList>("expected");
        const QByteArray third = "<dictionary><name>third</name><developer>Velmar</developer><access>32</access>"
                                 "<objects/></dictionary>\n";
        QTest::newRow("collection added") << GuardedPath << QByteArray(guardedFile(QByteArray())).replace(
            "</dictionaries>", third + "</dictionaries>")
                                          << QStringList({"kept", "renamed", "third"});
        QTest::newRow("collection renamed") << GuardedPath << guardedFile(QByteArray(), "kept by hand")
                                            << QStringList({"kept by hand", "renamed"});
        // "KEPT" is as long as "kept", and the test sets the time back to that of the loaded file.
        // Size and time then match, so the content alone gives the edit away.
        QTest::newRow("same size, same time")
            << GuardedPath << guardedFile(QByteArray(), "KEPT") << QStringList({"KEPT", "renamed"});
        // Nothing is expected at the end: the refused save must not bring the deleted file back,
        // and after the reload there is no "other" to rename.
        QTest::newRow("file deleted") << GuardedPath << QByteArray() << QStringList();
    }
    void fileChangedSinceLoaded()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, edit);
        QFETCH(QStringList, expected);
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        QVERIFY(writeFile(GuardedPath, guardedFile(QByteArray())));
        // Taken before the edit, as the time to give back to the edited file.
        const QDateTime loadedAt = QFileInfo(GuardedPath).lastModified();

        Dictionary::DictionaryControl control;
        control.loadCollections();
        if (edit.isEmpty()) {
            QVERIFY(QFile::remove(path));
        } else {
            QVERIFY(writeFile(path, edit));
            if (QTest::currentDataTag() == QLatin1String("same size, same time")) {
                QFile file(path);
                // setFileTime needs an open file. ReadWrite leaves the content alone, whereas
                // WriteOnly by itself would cut the file to nothing.
                QVERIFY(file.open(QIODevice::ReadWrite));
                QVERIFY(file.setFileTime(loadedAt, QFileDevice::FileModificationTime));
            }
        }

        Dictionary::DictionaryCollection changed = *findNamed(control, QStringLiteral("other"));
        changed.setName(QStringLiteral("renamed"));
        const QString refused = QStringLiteral("file \"%1\" is not rewritten: it was changed on disk after it was "
                                               "loaded; load the dictionaries again and repeat the change")
                                    .arg(path);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(refused));
        QVERIFY(!control.addCollection(changed));
        QCOMPARE(control.lastError(), refused);
        QCOMPARE(changed.name(), QStringLiteral("renamed"));
        // A refused save must leave the control's list as it was as well; with "renamed" in it,
        // the program would show a change that is not on disk.
        QCOMPARE(listedNames(control.collections()), QStringList({"kept", "other"}));
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(refused));
        QVERIFY(!control.removeCollection(QStringLiteral("kept")));
        // For the deleted file this compares two empty arrays, so it also shows that neither
        // refused call created the file anew.
        QCOMPARE(readAll(path), edit);

        // Loaded again, the change is repeated and nothing is lost.
        control.loadCollections();
        // Null in the row of the deleted file, where the reload finds nothing; the change is then
        // not repeated and the folder stays empty.
        if (Dictionary::DictionaryCollection* other = findNamed(control, QStringLiteral("other"))) {
            Dictionary::DictionaryCollection again = *other;
            again.setName(QStringLiteral("renamed"));
            QVERIFY(control.addCollection(again));
        }
        control.collections().clear();
        QCOMPARE(listedOnDisk(path), expected);
    }

    // The content counts, not the time: a file touched but not changed is
    // saved.
    void fileTouchedSinceLoaded()
    {
        LoadedGuardFile loaded;
        QVERIFY(loaded.load(guardedFile(QByteArray())));
        {
            QFile file(GuardedPath);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // An hour ahead, so the time differs clearly even on a file system that keeps coarse
            // times.
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
        }
        Dictionary::DictionaryCollection changed = loaded.renamedOther();
        QVERIFY2(loaded.control.addCollection(changed), qPrintable(loaded.control.lastError()));
        loaded.control.collections().clear();
        QCOMPARE(listedOnDisk(GuardedPath), QStringList({"kept", "renamed"}));
    }

    // Another instance saving the same file holds its lock: this save waits
    // for it, then is refused and says so, and the file keeps the other's
    // edit. Once the lock is free the save goes through.
    void anotherInstanceSaving()
    {
        LoadedGuardFile loaded;
        QVERIFY(loaded.load(guardedFile(QByteArray())));
        Dictionary::DictionaryControl& control = loaded.control;
        Dictionary::DictionaryCollection changed = loaded.renamedOther();

        // The name has to match the one the save uses: a dot, the name of the dictionary file and
        // ".lock", in the same folder. Under another name the save would not notice this lock and
        // would go through.
        QLockFile other(QStringLiteral("dictionaries/.meters.xml.lock"));
        // A timeout of 0 tries once without waiting. The lock is taken after the load, so it is
        // the save alone that meets it.
        QVERIFY(other.tryLock(0));
        const QString refused = QStringLiteral("file \"%1\" is not rewritten: another instance of the program is "
                                               "saving it; repeat the change")
                                    .arg(GuardedPath);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(refused));
        QVERIFY(!control.addCollection(changed));
        QCOMPARE(control.lastError(), refused);
        QCOMPARE(readAll(GuardedPath), guardedFile(QByteArray()));
        QCOMPARE(listedNames(control.collections()), QStringList({"kept", "other"}));

        other.unlock();
        // The same collection object is passed again without a reload: the refusal has spoiled
        // neither the caller's copy nor what the control remembers of the file.
        QVERIFY2(control.addCollection(changed), qPrintable(control.lastError()));
        control.collections().clear();
        QCOMPARE(listedOnDisk(GuardedPath), QStringList({"kept", "renamed"}));
        // A lock file left behind would lie among the dictionaries, and the next save would have
        // to deal with it first.
        QVERIFY(!QFile::exists(QStringLiteral("dictionaries/.meters.xml.lock")));
    }

    // A write the system refuses (a full disk, here a size limit) says the
    // system's cause to the engineer and leaves the file as it was.
    void writeRefusedBySystem()
    {
#ifdef Q_OS_UNIX
        LoadedGuardFile loaded;
        const QByteArray before = guardedFile(QByteArray());
        QVERIFY(loaded.load(before));
        Dictionary::DictionaryControl& control = loaded.control;
        Dictionary::DictionaryCollection changed = loaded.renamedOther();
        // The name alone takes 4096 bytes, four times the limit set below, so the new content
        // cannot fit however short the rest is.
        changed.setName(QString(4096, QLatin1Char('x')));
        bool saved = true;
        {
            // The block holds no more than the save, so the limit object is gone before the checks
            // and the clean-up of the test.
            const FileSizeLimit limit(1024);
            QVERIFY(limit.isValid());
            QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            saved = control.addCollection(changed);
            qInstallMessageHandler(previous);
        }
        QVERIFY(!saved);
        // EFBIG is what the system reports for a write beyond the size limit. Its text comes in
        // the local encoding, hence fromLocal8Bit.
        QCOMPARE(control.lastError(), QStringLiteral("file \"%1\" is not rewritten: %2")
                                          .arg(GuardedPath, QString::fromLocal8Bit(strerror(EFBIG))));
        QCOMPARE(readAll(GuardedPath), before);
        // Hidden files are listed too, because lock files and temporary files begin with a dot.
        // Neither may stay behind after the failed write.
        QCOMPARE(QDir(QStringLiteral("dictionaries")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({"meters.xml"}));
        control.collections().clear();
#else
        QSKIP("needs a file size limit");
#endif
    }

    // What a save cut short left (nothing, or the start of what the writer
    // writes) is removed at the next load. A whole file stays whatever its
    // name, and so does what another instance is saving.
    void leftoversOfCutSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<QString>("removedFrom"); // empty: kept
        const QByteArray whole = guardedFile(QByteArray());
        // The first 100 bytes end right after the first "Velmar", before its closing tag, so this
        // is a true beginning of what the writer writes, but no complete file.
        const QByteArray cut = whole.left(100);
        const QString meters = QStringLiteral("meters.xml");
        QTest::newRow("engineer's copy BackUp") << "meters.xml.BackUp" << whole << false << QString();
        QTest::newRow("engineer's copy MyCopy") << "meters.xml.MyCopy" << whole << false << QString();
        // There is no gone.xml in the folder. A whole copy is kept all the same, as it may be the
        // last one the user has.
        QTest::newRow("copy beside a removed file") << "gone.xml.KeepMe" << whole << false << QString();
        QTest::newRow("whole hidden copy") << ".meters.xml.RDPeYL.new" << whole << false << QString();
        // Without the last line end the root element is still closed, so nothing is missing and
        // the file counts as whole.
        QTest::newRow("whole without its last line end")
            << "meters.xml.AbCdEf" << whole.left(whole.size() - 1) << false << QString();
        // With a wrong closing tag this is not well-formed XML, yet no interrupted save could have
        // left it: it runs on to the end and is not the start of the writer's output.
        QTest::newRow("broken copy of the engineer")
            << "meters.xml.MyCopy" << QByteArray(whole).replace("</objects>", "</object>") << false << QString();
        // The name has the form of a leftover, but the content does not begin like a dictionary
        // file. Name and content must both fit before anything is deleted.
        QTest::newRow("notes") << "meters.xml.OldOne" << QByteArray("my notes") << false << QString();
        // Here the content would qualify and the name does not: six letters in lower case look
        // like a word someone typed. The next rows likewise keep names with a further extension or
        // a digit.
        QTest::newRow("lower case") << "meters.xml.backup" << cut << false << QString();
        QTest::newRow("upper case") << "meters.xml.BACKUP" << whole << false << QString();
        QTest::newRow("other extension") << "meters.xml.AbCdEf.txt" << cut << false << QString();
        QTest::newRow("digit") << "meters.xml.1" << cut << false << QString();
        // The same cut content is removed in the next row. The lock held on meters.xml makes the
        // difference, since the other instance may still be writing this file.
        QTest::newRow("being saved") << "meters.xml.GhIjKl" << cut << true << QString();
        QTest::newRow("cut save") << "meters.xml.AbCdEf" << cut << false << meters;
        QTest::newRow("empty save") << "meters.xml.xYzKLm" << QByteArray() << false << meters;
        // The first 12 bytes are "<?xml versio", so even the declaration is incomplete.
        QTest::newRow("cut in the declaration") << "meters.xml.xYzKLm" << whole.left(12) << false << meters;
        // Taking off the last three bytes leaves "</dictionarie" at the end: all the collections
        // are there, but the root is not closed, so it counts as cut.
        QTest::newRow("cut at the last tag") << "meters.xml.QwErTy" << whole.left(whole.size() - 3) << false
                                             << meters;
        QTest::newRow("cut save of a removed file") << "gone.xml.AbCdEf" << cut << false << "gone.xml";
        QTest::newRow("cut hidden copy") << ".meters.xml.RDPeYL.new" << cut << false << meters;
        QTest::newRow("its temporary file") << ".meters.xml.RDPeYL.new.kQwErT" << cut << false << meters;
        // In the hidden form, with a leading dot and ".new", six lower-case letters are accepted,
        // unlike in the plain form above, where they could be a word.
        QTest::newRow("hidden in lower case") << ".Quarn.xml.abcdef.new" << cut << false << "Quarn.xml";
    }
    void leftoversOfCutSaves()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, locked);
        // Also the name of the dictionary file that the message blames, which is the leftover's
        // name without its dot and its endings.
        QFETCH(QString, removedFrom);
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        QVERIFY(writeFile(GuardedPath, guardedFile(QByteArray())));
        QVERIFY(writeFile("dictionaries/" + name, content));
        // Lives until the end of the test, so in the locked row the lock is held during the whole
        // load.
        QLockFile saving(QStringLiteral("dictionaries/.meters.xml.lock"));
        if (locked)
            QVERIFY(saving.tryLock(0));

        Dictionary::DictionaryControl control;
        if (!removedFrom.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("removed \"dictionaries/%1\", left by a save of "
                                                           "\"dictionaries/%2\" that was cut short")
                                                .arg(name, removedFrom)));
        }
        control.loadCollections();
        // The two collections of meters.xml and no more: a kept copy must not be loaded as a
        // dictionary of its own, or its collections would show up twice.
        QCOMPARE(control.collections().size(), 2);
        control.collections().clear();
        QCOMPARE(QFile::exists("dictionaries/" + name), removedFrom.isEmpty());
        // Kept means unchanged as well, not just still present.
        if (removedFrom.isEmpty())
            QCOMPARE(readAll("dictionaries/" + name), content);
        QVERIFY(QFile::exists(GuardedPath));
    }

    // A file that turns up where a new collection would go was never read.
    void fileAppearedSinceLoaded()
    {
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        // The folder is empty at this load, so the control knows of no Quarn.xml when the save
        // comes to it.
        Dictionary::DictionaryControl control;
        control.loadCollections();
        const QByteArray byHand = guardedFile(QByteArray());
        QVERIFY(writeFile(QStringLiteral("dictionaries/Quarn.xml"), byHand));

        Dictionary::DictionaryCollection added;
        added.setName(QStringLiteral("Q1"));
        // The developer decides the file: a new collection of "Quarn" goes to
        // dictionaries/Quarn.xml, the very name written by hand above.
        added.setDeveloper(QStringLiteral("Quarn"));
        // The pattern checks the start of the message, up to the cause. The cause is the same as
        // for an edited file: no file at load and one at save is also a change on disk.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^file \"dictionaries/Quarn.xml\" is not "
                                                               "rewritten: it was changed on disk"));
        QVERIFY(!control.addCollection(added));
        // The refused collection must not stay in the list either, or the closing save would try
        // to write it again.
        QVERIFY(control.collections().isEmpty());
        QCOMPARE(readAll(QStringLiteral("dictionaries/Quarn.xml")), byHand);
    }

    // A broken file whose name differs only in case is another file where
    // the folder holds both: it neither blocks nor is blamed.
    void caseVariantNeighbours_data()
    {
        QTest::addColumn<QString>("sound");
        QTest::addColumn<QString>("broken");
        QTest::newRow("broken in lower case") << "dictionaries/Velmar.xml" << "dictionaries/velmar.xml";
        QTest::newRow("broken in upper case") << "dictionaries/velmar.xml" << "dictionaries/VELMAR.xml";
    }
    void caseVariantNeighbours()
    {
        QFETCH(QString, sound);
        QFETCH(QString, broken);
        TemporaryWorkingDir dir;
        QVERIFY(makeGuardFolder(dir));
        // Ends inside the name of the first dictionary, so the reader fails on it and no
        // collection comes from this file.
        const QByteArray cut = "<?xml version=\"1.0\"?>\n<dictionaries>\n<dictionary><name>Z2";
        QVERIFY(writeFile(sound, guardedFile(QByteArray())));
        QVERIFY(writeFile(broken, cut));
        // Where the file system ignores case, the second write went into the first file and one
        // entry is left. There is then no pair of neighbours to test.
        if (QDir(QStringLiteral("dictionaries")).entryList(QDir::Files).size() != 2)
            QSKIP("the file system does not tell names apart by case");

        {
            Dictionary::DictionaryControl control;
            // A load logs two warnings for the broken file, the second beginning with its path.
            // Both quote the exact spelling, so blaming the sound neighbour would fail here.
            QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("failed to open XML file \"%1\"").arg(broken)));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^%1:").arg(broken)));
            control.loadCollections();
            // The list is not cleared in this block, so the closing save runs too and must leave
            // the broken neighbour alone just like the first save.
            Dictionary::DictionaryCollection changed = *findNamed(control, QStringLiteral("other"));
            changed.setName(QStringLiteral("renamed"));
            QVERIFY(control.addCollection(changed));
            QVERIFY(control.lastError().isEmpty());
        }
        // listedOnDisk loads the folder anew with a control of its own, so the two warnings come
        // once more and have to be announced again.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("failed to open XML file \"%1\"").arg(broken)));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^%1:").arg(broken)));
        QCOMPARE(listedOnDisk(sound), QStringList({"kept", "renamed"}));
        // The broken file keeps its bytes, so whoever wrote it can still repair it.
        QCOMPARE(readAll(broken), cut);
    }
};

KALVIO_TEST(DictionaryRewriteGuardTest)
#include "tst_DictionaryRewriteGuardTest.moc"
