/*
 * Checks how Dictionary::DictionaryControl loads the XML files of the dictionaries folder, picks
 * the collection that fits a meter and writes changes back without losing what it could not read.
 * Paths are relative, so the slots work inside a TemporaryWorkingDir. Helpers write the input
 * files, and namesOnDisk() reads results back through a second control. A control saves when it is
 * destroyed, so blocks end before files are compared, and the list is cleared where that closing
 * save is unwanted. Expected log messages are announced before the call that logs them.
 */
#include "DictionaryControl.h"
#include "DictionaryTestSupport.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtTest>

using namespace DictionaryTest;

namespace {

// The result has no path yet: addCollection() derives one from the developer and stores it in the
// collection. Developer, product and version act as patterns in findCollection(), and access is
// the client address 16 unless a test asks for another.
Dictionary::DictionaryCollection collection(const QString& name, const QString& developer,
                                            const QString& product = QString(),
                                            const QString& version = QString(),
                                            quint8 access = 16)
{
    Dictionary::DictionaryCollection result;
    result.setName(name);
    result.setDeveloper(developer);
    result.setProduct(product);
    result.setVersion(version);
    result.setAccess(access);
    return result;
}

// The second arg() call fills the lowest place still open, %3, which holds as long as neither text
// brings a percent sign and digit of its own. Nothing is escaped either, so callers pass texts
// without &, < or >.
QByteArray dictionaryXml(const QString& name, const QString& developer, int access = 16)
{
    return QStringLiteral("<dictionary><name>%1</name><developer>%2</developer>"
                          "<access>%3</access><objects/></dictionary>")
        .arg(name, developer)
        .arg(access)
        .toUtf8();
}

// Passes on the result of writeFile(), so the calling slot can stop at a failed write instead of
// testing against a missing file.
bool writeDictionaries(const QString& path, const QByteArray& dictionaries)
{
    return writeFile(path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<dictionaries>"
                               + dictionaries + "</dictionaries>\n");
}

// Keeps the list's order, so comparing the result checks the order of the collections as well as
// their names.
QStringList names(const QList<Dictionary::DictionaryCollection>& collections)
{
    QStringList result;
    for (const auto& collection : collections)
        result.append(collection.name());
    return result;
}

// Loads the folder with a control of its own, so the answer comes from the files and not from the
// caller's list. Collections of other files are left out, and those of the wanted file keep their
// order.
QStringList namesOnDisk(const QString& path)
{
    Dictionary::DictionaryControl control;
    control.loadCollections();
    QStringList result;
    for (const auto& collection : control.collections()) {
        if (collection.path() == path)
            result.append(collection.name());
    }
    control.collections().clear(); // nothing for the destructor to write
    return result;
}

// A file of two dictionaries: "kept" with the given objects (and whatever
// else a row puts around them), and a plain "other" to be saved.
QByteArray twoDictionaries(const QByteArray& keptObjects, const QByteArray& aroundKept = QByteArray(),
                           const QByteArray& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
{
    return declaration + "<dictionaries>\n" + aroundKept
        + "<dictionary><name>kept</name><developer>Velmar</developer><access>16</access><objects>"
        + keptObjects + "</objects></dictionary>\n"
        + dictionaryXml(QStringLiteral("other"), QStringLiteral("Velmar")) + "\n</dictionaries>\n";
}

// The logical name is fixed because the expected causes name object 1.0.1.8.0.255. The text in
// extra goes into the start tag and must bring its own leading blank; inside becomes the element's
// content.
QByteArray energy(const QByteArray& inside = QByteArray(), const QByteArray& extra = QByteArray())
{
    return "<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\"" + extra + ">" + inside
        + "</object>";
}

// Loads the folder, saves "other" renamed and compares the file on disk: a file
// not read whole is used, warned about once with its first cause, and left
// byte for byte; a file read whole is rewritten.
void saveBesideFile(const QByteArray& content, const QString& cause)
{
    // A failing check returns from this function and not from the slot that called it, so the
    // slots call it as their last step.
    TemporaryWorkingDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
    const QString path = QStringLiteral("dictionaries/meters.xml");
    QVERIFY(writeFile(path, content));
    {
        // Destroyed at the end of this block, before the bytes are compared, so the comparison
        // covers the closing save as well as the refused one.
        Dictionary::DictionaryControl control;
        // An empty cause marks content that has to be read whole, for which no warning is
        // announced.
        if (!cause.isEmpty()) {
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("file \"%1\" is not read whole and will "
                                                           "not be rewritten: %2")
                                                .arg(path, cause)));
        }
        control.loadCollections();
        // Both dictionaries are listed even when the file was not read whole: reading goes on as
        // far as it can, and just the writing is refused.
        QCOMPARE(names(control.collections()), QStringList({"kept", "other"}));

        // The copy keeps its id and path, so it still equals the second listed collection and
        // addCollection() replaces that one instead of adding a third.
        Dictionary::DictionaryCollection changed = control.collections()[1];
        changed.setName(QStringLiteral("renamed"));
        // A file read whole is rewritten with the new name. The list is emptied before reading
        // back, so nothing is written after the comparison, and the return skips the byte
        // comparison, which a rewritten file could not pass.
        if (cause.isEmpty()) {
            QVERIFY(control.addCollection(changed));
            control.collections().clear();
            QCOMPARE(namesOnDisk(path), QStringList({"kept", "renamed"}));
            return;
        }
        // One pattern for two messages: each ignoreMessage() call accounts for one message, so it
        // is announced once for addCollection() and again for the closing save.
        const QRegularExpression refused(QStringLiteral("^file \"dictionaries/meters.xml\" is not "
                                                        "rewritten: it was not read whole"));
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(!control.addCollection(changed));
        QCOMPARE(names(control.collections()), QStringList({"kept", "other"}));
        QTest::ignoreMessage(QtCriticalMsg, refused); // the closing save
    }
    QCOMPARE(readAll(path), content);
}

} // namespace

// A slot with a _data partner runs once for each row. QFETCH finds a column by its name and needs
// the same type that addColumn() was given, so the two have to be changed together.
class DictionaryControlTest : public QObject
{
    Q_OBJECT
private slots:
    // The first four columns describe a dictionary, the next four what the meter and the client
    // present, and the last one the expected answer. Developer, product and version are regular
    // expressions looked for anywhere in the text, with case counting, while the access value has
    // to equal the client address.
    void findCollection_data()
    {
        QTest::addColumn<QString>("developer");
        QTest::addColumn<QString>("product");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("access");
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("client");
        QTest::addColumn<bool>("fits");
        // Z4 lies inside MZ41, 1.17 inside v1.17.3, and the developer is the end of a longer text.
        // All three patterns must be found and the addresses must agree for the dictionary to fit.
        QTest::newRow("not anchored") << "Velmar" << "Z4" << "1.17" << 16 << "LLC Velmar"
                                      << "MZ41" << "v1.17.3" << 16 << true;
        QTest::newRow("case-sensitive")
            << "VELMAR" << "" << "" << 16 << "LLC Velmar" << "" << "" << 16 << false;
        // The unescaped dots match x and y, so the pattern covers 1x17y0, the first six characters
        // of the text. The 1 that follows does not matter without an end anchor.
        QTest::newRow("dot fits any character")
            << "" << "" << "1.17.0" << 16 << "" << "" << "1x17y01" << 16 << true;
        // The text holds 1.17.0 from its second character on, so a dictionary written for one
        // version also fits another. The anchored rows show how to ask for one version exactly: ^
        // and $ with the dots escaped.
        QTest::newRow("dot pattern inside a longer version")
            << "" << "" << "1.17.0" << 16 << "" << "" << "11.17.0" << 16 << true;
        QTest::newRow("anchored, exact")
            << "" << "" << "^1\\.17\\.0$" << 16 << "" << "" << "1.17.0" << 16 << true;
        QTest::newRow("anchored, longer")
            << "" << "" << "^1\\.17\\.0$" << 16 << "" << "" << "1.17.01" << 16 << false;
        QTest::newRow("anchored, other separator")
            << "" << "" << "^1\\.17\\.0$" << 16 << "" << "" << "1x17x0" << 16 << false;
        QTest::newRow("empty patterns fit empty texts")
            << "" << "" << "" << 0 << "" << "" << "" << 0 << true;
        // Pattern and text are the same letter for letter, but the unclosed group makes the
        // expression invalid, and there is no fallback to comparing plain text.
        QTest::newRow("broken pattern fits nothing")
            << "Velmar(" << "" << "" << 16 << "Velmar(" << "" << "" << 16 << false;
        // Developer and address agree, so the product decides: ^Z4 needs Z4 at the start, and MZ4
        // has it one character later.
        QTest::newRow("other product") << "Velmar" << "^Z4" << "" << 16 << "Velmar" << "MZ4"
                                       << "" << 16 << false;
        // The developer fits, yet 32 against 16 is enough to rule the dictionary out.
        QTest::newRow("other client address")
            << "Velmar" << "" << "" << 32 << "Velmar" << "" << "" << 16 << false;
    }
    void findCollection()
    {
        QFETCH(QString, developer);
        QFETCH(QString, product);
        QFETCH(QString, version);
        QFETCH(int, access);
        QFETCH(QString, manufacturer);
        QFETCH(QString, model);
        QFETCH(QString, firmware);
        QFETCH(int, client);
        QFETCH(bool, fits);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        Dictionary::DictionaryControl control;
        // Put straight into the list, so matching is tested without a file. The table holds
        // addresses as int to take plain numbers, hence the quint8 casts here and in the call.
        control.collections().append(
            collection(QStringLiteral("c"), developer, product, version, quint8(access)));

        const Dictionary::DictionaryCollection* found =
            control.findCollection(quint8(client), manufacturer, model, firmware);
        // Compares addresses: the answer has to be the listed collection itself and not an equal
        // copy of it.
        QCOMPARE(found, fits ? &control.collections()[0] : nullptr);
        control.collections().clear();
    }

    void loadOrderDecidesWhichFits()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        // b.xml is written before A.xml, so the expected order cannot come from the order in which
        // the files were made.
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/b.xml"),
                                  dictionaryXml(QStringLiteral("b"), QStringLiteral("Velmar"))));
        // For client 16 and "LLC Velmar" the first dictionary fails on its address 32 and the
        // second fits. The third, asking for Vel, and the one in b.xml would fit as well, but the
        // first fit in load order wins.
        QVERIFY(writeDictionaries(
            QStringLiteral("dictionaries/A.xml"),
            dictionaryXml(QStringLiteral("A other client"), QStringLiteral("Velmar"), 32)
                + dictionaryXml(QStringLiteral("A fits"), QStringLiteral("Velmar"))
                + dictionaryXml(QStringLiteral("A fits too"), QStringLiteral("Vel"))));
        // The extension counts in upper case too. The next three entries must be passed over: a
        // hidden file, another extension, and a folder that is named like a dictionary file.
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/meters.XML"),
                                  dictionaryXml(QStringLiteral("upper-case extension"),
                                                QStringLiteral("Quarn"))));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/.hidden.xml"),
                                  dictionaryXml(QStringLiteral("hidden"), QString())));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/notes.txt"),
                                  dictionaryXml(QStringLiteral("not xml"), QString())));
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries/old.xml")));

        Dictionary::DictionaryControl control;
        control.loadCollections();
        control.loadCollections(); // a second load replaces the first
        // Files come in the order of their names, and the dictionaries of one file in the order
        // they are written there. Without the replacement by the second load there would be ten
        // names instead of five.
        QCOMPARE(names(control.collections()),
                 QStringList({"A other client", "A fits", "A fits too", "b",
                              "upper-case extension"}));
        QCOMPARE(control.collections()[4].path(), QStringLiteral("dictionaries/meters.XML"));

        Dictionary::DictionaryCollection* found =
            control.findCollection(16, QStringLiteral("LLC Velmar"), QString(), QString());
        QVERIFY(found);
        QCOMPARE(found->name(), QStringLiteral("A fits"));
        // Membership goes by address. The copy below has the same id and equals the original, yet
        // it is not one of the control's own collections.
        QVERIFY(control.containsCollection(found));
        const Dictionary::DictionaryCollection copy = *found;
        QVERIFY(!control.containsCollection(&copy));
    }

    // A missing folder is made with a warning and gives an empty list, while a folder that cannot
    // be made is an error, as folderTakenByAFile() shows.
    void missingFolderIsCreated()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        Dictionary::DictionaryControl control;
        // Announcing a message is a check as well as a filter: the test fails if the message does
        // not come, and it has to be announced before the call that logs it.
        QTest::ignoreMessage(QtWarningMsg, "directory \"dictionaries\" doesn't exist");
        control.loadCollections();
        QVERIFY(control.collections().isEmpty());
        QVERIFY(QFileInfo(QStringLiteral("dictionaries")).isDir());
    }

    void folderTakenByAFile()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writeFile(QStringLiteral("dictionaries"), "not a folder"));
        Dictionary::DictionaryControl control;
        // Listed beforehand to show that a load which fails on the folder leaves the current list
        // alone instead of emptying it.
        control.collections().append(collection(QStringLiteral("kept"), QString()));
        QTest::ignoreMessage(QtCriticalMsg, "failed to create directory \"dictionaries\"");
        control.loadCollections();
        QCOMPARE(names(control.collections()), QStringList({"kept"}));
        control.collections().clear();
    }

    void addNewCollections()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        Dictionary::DictionaryControl control;
        // The new working folder holds no dictionaries folder yet, and checkPath() still has to
        // answer true and not refuse because of that.
        QVERIFY(Dictionary::DictionaryControl::checkPath(QStringLiteral("dictionaries")));

        Dictionary::DictionaryCollection first =
            collection(QStringLiteral("Z4"), QStringLiteral("Velmar"));
        Dictionary::DictionaryCollection second =
            collection(QStringLiteral("Z2"), QStringLiteral("Velmar"));
        // addCollection() writes the chosen path into the caller's collection, which is why first
        // and second can be asked for it afterwards. The path comes from the developer, so both
        // land in one file, in the order they were added.
        QVERIFY(control.addCollection(first));
        QVERIFY(control.addCollection(second));
        QCOMPARE(first.path(), QStringLiteral("dictionaries/Velmar.xml"));
        QCOMPARE(second.path(), first.path());
        QCOMPARE(control.collections().size(), 2);
        QCOMPARE(namesOnDisk(first.path()), QStringList({"Z4", "Z2"}));

        // A later spelling in another case joins the listed file.
        Dictionary::DictionaryCollection third =
            collection(QStringLiteral("Z1"), QStringLiteral("velmar"));
        QVERIFY(control.addCollection(third));
        QCOMPARE(third.path(), QStringLiteral("dictionaries/Velmar.xml"));
        // One file has to be left. A second one spelled velmar.xml would be the same file on file
        // systems that ignore case and another file on those that do not.
        QCOMPARE(QDir(QStringLiteral("dictionaries")).entryList(QDir::Files),
                 QStringList({"Velmar.xml"}));
    }

    void replaceInPlace()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/meters.xml"),
                                  dictionaryXml(QStringLiteral("first"), QStringLiteral("Velmar"))
                                      + dictionaryXml(QStringLiteral("second"),
                                                      QStringLiteral("Velmar"))));
        Dictionary::DictionaryControl control;
        control.loadCollections();

        // The copy equals the listed collection by its id, so it replaces it despite the new name
        // and object. It also carries the path: the save goes to meters.xml, although the
        // developer alone would give Velmar.xml. The place in the list and in the file stays the
        // first.
        Dictionary::DictionaryCollection changed = control.collections()[0];
        changed.setName(QStringLiteral("renamed"));
        changed.insertObject(object("0.0.1.0.0.255", 8, QStringLiteral("Clock")));
        QVERIFY(control.addCollection(changed));
        QCOMPARE(names(control.collections()), QStringList({"renamed", "second"}));
        QCOMPARE(changed.path(), QStringLiteral("dictionaries/meters.xml"));
        QCOMPARE(namesOnDisk(changed.path()), QStringList({"renamed", "second"}));
    }

    void removeCollections()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        // The name "shared" occurs in two files, and a.xml holds another dictionary besides, so a
        // single removal has to rewrite one file and delete the other.
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/a.xml"),
            dictionaryXml(QStringLiteral("shared"), QStringLiteral("A"))
                + dictionaryXml(QStringLiteral("kept"), QStringLiteral("A"))));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/b.xml"),
                                  dictionaryXml(QStringLiteral("shared"), QStringLiteral("B"))));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/c.xml"),
                                  dictionaryXml(QStringLiteral("alone"), QStringLiteral("C"))));
        Dictionary::DictionaryControl control;
        control.loadCollections();

        // Takes out each collection of that name, whatever its file: of shared (a), kept (a),
        // shared (b) and alone (c) the first and third go. a.xml is rewritten with the rest, while
        // b.xml would hold no dictionary any more and is deleted.
        QVERIFY(control.removeCollection(QStringLiteral("shared")));
        QCOMPARE(names(control.collections()), QStringList({"kept", "alone"}));
        QCOMPARE(namesOnDisk(QStringLiteral("dictionaries/a.xml")), QStringList({"kept"}));
        QVERIFY(!QFile::exists(QStringLiteral("dictionaries/b.xml")));

        QVERIFY(control.removeCollection(QStringLiteral("alone")));
        QVERIFY(!QFile::exists(QStringLiteral("dictionaries/c.xml")));
        // A name that is not listed counts as success and leaves the list as it is, so a caller
        // cannot tell from the result whether something was removed.
        QVERIFY(control.removeCollection(QStringLiteral("no such name")));
        QCOMPARE(names(control.collections()), QStringList({"kept"}));
    }

    // The developer is a pattern and may hold characters that a file name cannot, while the result
    // has to be one plain name inside the folder. In these rows such a character becomes one
    // underscore, and ^, $ and blanks inside the name stay.
    void safeFileNames_data()
    {
        QTest::addColumn<QString>("developer");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain") << "Velmar" << "Velmar.xml";
        QTest::newRow("blank inside") << "LLC Velmar" << "LLC Velmar.xml";
        QTest::newRow("alternatives") << "Velmar|Quarn" << "Velmar_Quarn.xml";
        // The separators become underscores, the dots at the start are dropped and the two dots
        // further on come out as one, so nothing is left that leads to a parent folder.
        QTest::newRow("climbing out") << "../../outside" << "_._outside.xml";
        QTest::newRow("absolute path") << "/etc/meters" << "_etc_meters.xml";
        QTest::newRow("both separators") << "a/b\\c" << "a_b_c.xml";
        QTest::newRow("drive letter") << "C:\\meters" << "C__meters.xml";
        // When nothing usable is left the name falls back to "dictionary". The three dots of the
        // next row are all dropped and end up here too, while .* still has the underscore that
        // stands for its star.
        QTest::newRow("empty") << "" << "dictionary.xml";
        QTest::newRow("only dots") << "..." << "dictionary.xml";
        QTest::newRow("would be hidden") << ".*" << "_.xml";
        QTest::newRow("regular expression") << "^Z4\\d.*$" << "^Z4_d._$.xml";
        QTest::newRow("control character") << "tab\there" << "tab_here.xml";
        // The path reaches the log's lines: nothing in it may break one.
        QTest::newRow("line feed") << "LLC\nVelmar" << "LLC_Velmar.xml";
        // Written as QStringLiteral because its characters are UTF-16 whatever the source
        // encoding, whereas the bytes of such an escape in a plain string depend on the execution
        // character set.
        QTest::newRow("C1 control") << QStringLiteral("LLC\u0085Velmar") << "LLC_Velmar.xml";
        QTest::newRow("line separator") << QStringLiteral("LLC\u2028Velmar") << "LLC_Velmar.xml";
        // Windows reserves con as a device name, even with an extension behind it, so an
        // underscore goes in front.
        QTest::newRow("device name") << "con" << "_con.xml";
        // The limit applies to the name without its extension: 300 characters are cut to 200, and
        // .xml makes it 204.
        QTest::newRow("too long") << QString(300, 'x') << QString(200, 'x') + ".xml";
        // Dots and blanks at the end are dropped, unlike the blank inside the name in the second
        // row.
        QTest::newRow("trailing dot and blank") << "Velmar. " << "Velmar.xml";
    }
    void safeFileNames()
    {
        QFETCH(QString, developer);
        QFETCH(QString, fileName);
        QCOMPARE(Dictionary::DictionaryControl::safeFileName(developer), fileName);

        // Follows the same name through a real save: the path given to the collection and the file
        // found on disk must agree with what safeFileName() returned.
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        Dictionary::DictionaryControl control;
        Dictionary::DictionaryCollection added = collection(QStringLiteral("c"), developer);
        QVERIFY(control.addCollection(added));
        QCOMPARE(added.path(), QStringLiteral("dictionaries/") + fileName);
        // Without QDir::Hidden a file whose name begins with a dot would not be listed, and the
        // check could not report it by name.
        QCOMPARE(QDir(QStringLiteral("dictionaries")).entryList(QDir::Files | QDir::Hidden),
                 QStringList({fileName}));
        // The folder must stay the only entry of the working folder. A name that still climbed one
        // level up would leave a file beside it.
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList({"dictionaries"}));
    }

    void failedAddLeavesEverything()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        // A folder that has the file's name makes the save fail whatever rights the user has, so
        // unlike unwritableFolder() this test needs no skip.
        QVERIFY(QDir().mkpath(QStringLiteral("dictionaries/Velmar.xml")));
        Dictionary::DictionaryControl control;

        Dictionary::DictionaryCollection added =
            collection(QStringLiteral("Z4"), QStringLiteral("Velmar"));
        // Something not loaded stands where the file would go.
        QTest::ignoreMessage(QtCriticalMsg, "file \"dictionaries/Velmar.xml\" is not rewritten: it "
                                            "was changed on disk after it was loaded; load the "
                                            "dictionaries again and repeat the change");
        QVERIFY(!control.addCollection(added));
        QVERIFY(control.collections().isEmpty());
        // The path is set when the save succeeds. After a refusal the caller's collection must not
        // name a file that does not hold it.
        QVERIFY(added.path().isEmpty());
    }

    void unwritableFolder()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/Velmar.xml"),
                                  dictionaryXml(QStringLiteral("Z4"), QStringLiteral("Velmar"))));
        const QByteArray before = readAll(QStringLiteral("dictionaries/Velmar.xml"));
        // Kept so that the folder gets back exactly the permissions it had.
        const QFileDevice::Permissions writable =
            QFile::permissions(QStringLiteral("dictionaries"));
        // The folder can still be listed and entered, but no file can be made, replaced or deleted
        // in it.
        QVERIFY(QFile::setPermissions(QStringLiteral("dictionaries"),
                                      QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Permissions do not bind some users, root for one. The refusal could not be provoked
        // then, so the slot ends in a skip instead of a failure.
        const bool bound = !QFileInfo(QStringLiteral("dictionaries")).isWritable();

        // Results are collected here and checked after the permissions are back: a failing check
        // returns at once and would leave a folder whose contents cannot be deleted.
        bool added = true;
        QStringList listed;
        if (bound) {
            Dictionary::DictionaryControl control;
            QTest::ignoreMessage(QtCriticalMsg, "no rights to write directory \"dictionaries\"");
            control.loadCollections();
            // Loading stops at a folder it may not write to: the list is expected to be empty
            // although Velmar.xml is there and could be read.
            listed = names(control.collections());
            Dictionary::DictionaryCollection z2 =
                collection(QStringLiteral("Z2"), QStringLiteral("Velmar"));
            QTest::ignoreMessage(QtCriticalMsg,
                                 QRegularExpression("^file \"dictionaries/Velmar.xml\" is not rewritten: "));
            added = control.addCollection(z2);
            // Added to the first listing, so the single isEmpty() check below covers the list
            // after the load and after the refused add.
            listed += names(control.collections());
        }
        QFile::setPermissions(QStringLiteral("dictionaries"), writable);
        if (!bound)
            QSKIP("folder permissions do not bind this user");
        QVERIFY(!added);
        QVERIFY(listed.isEmpty());
        QCOMPARE(readAll(QStringLiteral("dictionaries/Velmar.xml")), before);
    }

    void failedReplaceOrRemoveLeavesList()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/meters.xml"),
                                  dictionaryXml(QStringLiteral("first"), QStringLiteral("Velmar"))
                                      + dictionaryXml(QStringLiteral("second"),
                                                      QStringLiteral("Velmar"))));
        QVERIFY(writeDictionaries(QStringLiteral("dictionaries/other.xml"),
                                  dictionaryXml(QStringLiteral("alone"), QStringLiteral("Quarn"))));
        Dictionary::DictionaryControl control;
        control.loadCollections();
        // An address inside the list, held across the refused calls. It stays valid only if they
        // neither move nor replace the entries, and containsCollection() checks exactly that.
        Dictionary::DictionaryCollection* stored = &control.collections()[0];

        // The files can no longer be written or deleted (and are no longer
        // what was loaded, which is found first).
        for (const QString& path : {QStringLiteral("dictionaries/meters.xml"),
                                    QStringLiteral("dictionaries/other.xml")}) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }

        Dictionary::DictionaryCollection changed = control.collections()[0];
        changed.setName(QStringLiteral("renamed"));
        // Serves all three refusals: meters.xml for the replaced and for the removed collection,
        // other.xml for the one whose file would be deleted as a whole.
        const QRegularExpression refused("^file \"dictionaries/(meters|other).xml\" is not rewritten: "
                                         "it was changed on disk");
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(!control.addCollection(changed));
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(!control.removeCollection(QStringLiteral("second")));
        QTest::ignoreMessage(QtCriticalMsg, refused);
        QVERIFY(!control.removeCollection(QStringLiteral("alone")));
        QCOMPARE(names(control.collections()), QStringList({"first", "second", "alone"}));
        // Listed collections stay where they were.
        QVERIFY(control.containsCollection(stored));
        QCOMPARE(stored->name(), QStringLiteral("first"));
        // Both paths are folders by now, so a closing save with a full list would run into the
        // same refusals again.
        control.collections().clear();
    }

    // A file laid out by hand, with an object whose description spans two
    // lines: the refusal to rewrite it names the file, the line of what is
    // wrong and what it is.
    void refusalsNameTheLine_data()
    {
        QTest::addColumn<QByteArray>("fault");
        QTest::addColumn<bool>("crlf");
        QTest::addColumn<QString>("cause");
        QTest::newRow("unknown element") << QByteArray("<notes/>") << false
                                         << "unknown element <notes> at line 13 in object 1.0.1.8.0.255";
        QTest::newRow("unknown element, CRLF") << QByteArray("<notes/>") << true
                                               << "unknown element <notes> at line 13 in object 1.0.1.8.0.255";
        QTest::newRow("unknown attribute")
            << QByteArray("<methods>\n     <method num=\"1\" access=\"1\" hint=\"reset\"/>\n    </methods>") << false
            << "unknown attribute \"hint\" at line 14 in <method> of object 1.0.1.8.0.255";
        QTest::newRow("unknown text") << QByteArray("calibrated 2019\n    ") << false
                                      << "unknown text at line 13 in object 1.0.1.8.0.255";
        // A line end written as a reference ends no line of the file.
        QTest::newRow("unknown text, referenced line end") << QByteArray("calibrated&#10;2019&#10;\n    ") << false
                                                           << "unknown text at line 13 in object 1.0.1.8.0.255";
        // The switch to CRLF changes real line feed bytes and leaves these references as they are
        // written, so the expected line is still 13.
        QTest::newRow("unknown text, referenced CR LF, CRLF")
            << QByteArray("calibrated&#13;&#10;2019") << true << "unknown text at line 13 in object 1.0.1.8.0.255";
        QTest::newRow("unknown text after line feeds and references")
            << QByteArray("\n\n    &#10;&#13;&#10;calibrated&#10;2019") << false
            << "unknown text at line 15 in object 1.0.1.8.0.255";
        QTest::newRow("repeated field")
            << QByteArray("<attributes>\n     <attribute num=\"3\">\n      <bitMask/>\n      <bitMask/>\n"
                          "     </attribute>\n    </attributes>")
            << false << "a second <bitMask> at line 16 in <attribute> of object 1.0.1.8.0.255";
        QTest::newRow("repeated record")
            << QByteArray("<attributes>\n     <attribute num=\"2\" access=\"3\"/>\n    </attributes>") << false
            << "two attributes numbered 2 in object 1.0.1.8.0.255, the second at line 14";
        QTest::newRow("number out of range")
            << QByteArray("<methods>\n     <method num=\"1\" access=\"300\"/>\n    </methods>") << false
            << "access=\"300\" at line 14 in <method> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("number out of range, CRLF")
            << QByteArray("<methods>\n     <method num=\"1\" access=\"300\"/>\n    </methods>") << true
            << "access=\"300\" at line 14 in <method> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("bad logical name")
            << QByteArray("<captureObjects>\n     <object class=\"8\" obis=\"0.0.1.0.0\" attribute=\"2\"/>\n"
                          "    </captureObjects>")
            << false << "obis=\"0.0.1.0.0\" at line 14 in <object> of object 1.0.1.8.0.255 is not a logical name";
        QTest::newRow("record left out")
            << QByteArray("<methods>\n     <method access=\"1\"/>\n    </methods>") << false
            << "the dictionary at line 3 failed to load: missing required attribute 'num'";
        // In UTF-8 the byte 0xE9 opens a sequence of three bytes, which < cannot continue. <notes>
        // would be an unknown element as well, but the undecodable text is the cause expected
        // here.
        QTest::newRow("bytes that are not UTF-8") << QByteArray("<notes>caf\xe9</notes>") << true
                                                  << "text that is not valid UTF-8 at line 13";
        QTest::newRow("cut short") << QByteArray("<methods>\n     <method num=\"1\"") << false
                                   << "line 14: unexpected end of file";
    }
    void refusalsNameTheLine()
    {
        QFETCH(QByteArray, fault);
        QFETCH(bool, crlf);
        QFETCH(QString, cause);
        QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<dictionaries>\n"
                             " <dictionary>\n"
                             "  <name>kept</name>\n"
                             "  <developer>Velmar</developer>\n"
                             "  <access>16</access>\n"
                             "  <objects>\n"
                             "   <object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"0\" description=\"Active energy,\n"
                             "           import\">\n"
                             "    <attributes>\n"
                             "     <attribute num=\"2\" access=\"1\"/>\n"
                             "    </attributes>\n    "
            + fault;
        // What is wrong starts on line 13; a file cut short ends there.
        if (QTest::currentDataTag() != QLatin1String("cut short")) {
            content += "\n   </object>\n"
                       "  </objects>\n"
                       " </dictionary>\n"
                       " <dictionary><name>other</name><developer>Velmar</developer><access>16</access></dictionary>\n"
                       "</dictionaries>\n";
        }
        // Done once the whole text is put together, so the line ends inside the fault are changed
        // along with the others.
        if (crlf)
            content.replace("\n", "\r\n");
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        const QString path = QStringLiteral("dictionaries/meters.xml");
        QVERIFY(writeFile(path, content));
        {
            Dictionary::DictionaryControl control;
            // What loading logs differs from row to row, so messages are dropped here and the
            // wording is checked through lastError() instead.
            const QtMessageHandler previous =
                qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
            control.loadCollections();
            Dictionary::DictionaryCollection added = collection(QStringLiteral("added"), QStringLiteral("Velmar"));
            // With the path already set, the collection belongs in the loaded file and not in one
            // named after its developer, so adding it means rewriting that file.
            added.setPath(path);
            const bool saved = control.addCollection(added);
            // The handler is global. It is put back before the first check, because a failing
            // check returns from the slot and would leave the following tests without messages.
            qInstallMessageHandler(previous);
            QVERIFY(!saved);
            QCOMPARE(control.lastError(), QStringLiteral("file \"%1\" is not rewritten: it was not read whole (%2) "
                                                         "and what was not read would be lost")
                                              .arg(path, cause));
            // The messages are audible again, and a collection still listed would make the closing
            // save try the same file once more.
            control.collections().clear();
        }
        QCOMPARE(readAll(path), content);
    }

    void incompleteFilesAreNotRewritten()
    {
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));
        // Two kinds of damage: in meters.xml one dictionary loads and a later one fails, while
        // cut.xml breaks off inside a name and gives no collection at all.
        QVERIFY(QFile::copy(fixture(QStringLiteral("second-dictionary-broken.xml")),
                            QStringLiteral("dictionaries/meters.xml")));
        QVERIFY(writeFile(QStringLiteral("dictionaries/cut.xml"),
                          "<?xml version=\"1.0\"?>\n<dictionaries>\n<dictionary><name>Z2"));
        const QByteArray meters = readAll(QStringLiteral("dictionaries/meters.xml"));
        const QByteArray cut = readAll(QStringLiteral("dictionaries/cut.xml"));

        {
            Dictionary::DictionaryControl control;
            QTest::ignoreMessage(QtCriticalMsg,
                                 "missing required attributes: 'obis', 'class', 'version'");
            QTest::ignoreMessage(QtWarningMsg, "dictionary loading error dictionaries/meters.xml");
            QTest::ignoreMessage(QtWarningMsg, "failed to open XML file \"dictionaries/cut.xml\"");
            control.loadCollections();
            QCOMPARE(names(control.collections()), QStringList({"Z4 three-phase"}));

            // Each refusal names the file, the line and what is wrong there.
            const char* refusedMeters = "file \"dictionaries/meters.xml\" is not rewritten: it was not read whole "
                                        "(the dictionary at line 13 failed to load: missing required "
                                        "attributes: 'obis', 'class', 'version') and what was not read would be lost";
            // A copy with the listed collection's id and path, so adding it would replace that
            // entry and rewrite meters.xml without the dictionary that failed to load.
            Dictionary::DictionaryCollection changed = control.collections()[0];
            changed.setName(QStringLiteral("renamed"));
            QTest::ignoreMessage(QtCriticalMsg, refusedMeters);
            QVERIFY(!control.addCollection(changed));
            QTest::ignoreMessage(QtCriticalMsg, refusedMeters);
            // This is the one collection listed from meters.xml, so removing it would delete the
            // file and with it the dictionary that could not be read.
            QVERIFY(!control.removeCollection(QStringLiteral("Z4 three-phase")));
            QCOMPARE(names(control.collections()), QStringList({"Z4 three-phase"}));

            // The developer "cut" leads to cut.xml. No collection is listed from that file, so the
            // refusal has to come from what the control remembers about the load and not from its
            // list.
            Dictionary::DictionaryCollection intoCut =
                collection(QStringLiteral("Z2"), QStringLiteral("cut"));
            QTest::ignoreMessage(QtCriticalMsg,
                                 "file \"dictionaries/cut.xml\" is not rewritten: it was not read whole "
                                 "(line 3: unexpected end of file) and what was not read would be lost");
            QVERIFY(!control.addCollection(intoCut));

            // Other files are written as usual.
            Dictionary::DictionaryCollection elsewhere =
                collection(QStringLiteral("Z2"), QStringLiteral("Quarn"));
            QVERIFY(control.addCollection(elsewhere));
            QVERIFY(QFile::exists(QStringLiteral("dictionaries/Quarn.xml")));
            // Announced for meters.xml, which still has a listed collection. cut.xml has none, so
            // the closing save has no reason to write it.
            QTest::ignoreMessage(QtCriticalMsg, refusedMeters); // the closing save
        }
        // Compared after the control is gone, so that its closing save is covered too.
        QCOMPARE(readAll(QStringLiteral("dictionaries/meters.xml")), meters);
        QCOMPARE(readAll(QStringLiteral("dictionaries/cut.xml")), cut);
    }

    // A file is written anew from what is in memory, so anything the readers have no place for
    // would vanish. Each row adds one such thing, and the cause tells the line, the element it
    // stands in and the object around that.
    void unknownContentsAreKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        QTest::newRow("element in an object")
            << twoDictionaries(energy("<notes>calibrated 2019</notes>"))
            << "unknown element <notes> at line 3 in object 1.0.1.8.0.255";
        QTest::newRow("element in an attribute")
            << twoDictionaries(energy("<attributes><attribute num=\"2\"><notes/></attribute></attributes>"))
            << "unknown element <notes> at line 3 in <attribute> of object 1.0.1.8.0.255";
        // The second <enumValues> is empty and would lose nothing by itself, but the repetition is
        // refused without looking at its content.
        QTest::newRow("second enumeration of an attribute")
            << twoDictionaries(energy("<attributes><attribute num=\"2\"><enumValues><value value=\"1\" "
                                      "description=\"a\"/></enumValues><enumValues/></attribute></attributes>"))
            << "a second <enumValues> at line 3 in <attribute> of object 1.0.1.8.0.255";
        // The search text includes the name "kept", so the dictionary "other" on the next line
        // does not get the attribute.
        QTest::newRow("attribute of a dictionary")
            << twoDictionaries(energy()).replace("<dictionary><name>kept", "<dictionary revision=\"3\"><name>kept")
            << "unknown attribute \"revision\" at line 3 in <dictionary>";
        QTest::newRow("attribute of an object")
            << twoDictionaries(energy(QByteArray(), " colour=\"red\""))
            << "unknown attribute \"colour\" at line 3 in object 1.0.1.8.0.255";
        QTest::newRow("attribute of an attribute")
            << twoDictionaries(energy("<attributes><attribute num=\"2\" hint=\"kWh\"/></attributes>"))
            << "unknown attribute \"hint\" at line 3 in <attribute> of object 1.0.1.8.0.255";
        QTest::newRow("attribute of a method")
            << twoDictionaries(energy("<methods><method num=\"1\" access=\"1\" hint=\"reset\"/></methods>"))
            << "unknown attribute \"hint\" at line 3 in <method> of object 1.0.1.8.0.255";
        // A captured object has the tag <object> as well. The cause names the inner one by its tag
        // and the outer one by its logical name, 1.0.99.1.0.255.
        QTest::newRow("attribute of a capture object")
            << twoDictionaries("<object obis=\"1.0.99.1.0.255\" class=\"7\" version=\"1\"><captureObjects>"
                               "<object class=\"3\" obis=\"1.0.1.8.0.255\" attribute=\"2\" dataIndex=\"0\"/>"
                               "</captureObjects></object>")
            << "unknown attribute \"dataIndex\" at line 3 in <object> of object 1.0.99.1.0.255";
        QTest::newRow("element beside the dictionaries")
            << twoDictionaries(energy(), "<notes>from the old editor</notes>\n")
            << "unknown element <notes> at line 3 in <dictionaries>";
    }
    void unknownContentsAreKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        saveBesideFile(content, cause);
    }

    // Bytes of the Windows Cyrillic code page, declared UTF-8 or not declared.
    void undecodableTextsAreKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        // Not valid as UTF-8: 0xD1 opens a sequence of two bytes, and the 0xF7 behind it cannot be
        // the second.
        const QByteArray meter = energy(QByteArray(), " name=\"\xd1\xf7\xb8\xf2\xf7\xe8\xea\"");
        QTest::newRow("declared UTF-8") << twoDictionaries(meter) << "text that is not valid UTF-8 at line 3";
        QTest::newRow("not declared") << twoDictionaries(meter, QByteArray(), QByteArray())
                                      << "text that is not valid UTF-8 at line 2";
        // Declared with their real encoding the bytes are ordinary text. The file is read whole,
        // and the empty cause makes saveBesideFile() expect that the save goes through.
        QTest::newRow("declared as it is")
            << twoDictionaries(meter, QByteArray(), "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n")
            << QString();
    }
    void undecodableTextsAreKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        saveBesideFile(content, cause);
    }

    // Objects are held in a map by logical name, so of two with the same name one would be gone
    // after the next save. Attributes, methods and the entries of <bitMask> are refused in the
    // same way when their number repeats.
    void collidingKeysAreKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        QTest::newRow("two objects") << twoDictionaries(energy() + energy(QByteArray(), " name=\"A+\""))
                                     << "two objects with the logical name 1.0.1.8.0.255, the second at line 3";
        // The two differ in access, 1 against 3, so keeping either one would drop a value that the
        // file holds.
        QTest::newRow("two attributes")
            << twoDictionaries(energy("<attributes><attribute num=\"2\" access=\"1\"/>"
                                      "<attribute num=\"2\" access=\"3\"/></attributes>"))
            << "two attributes numbered 2 in object 1.0.1.8.0.255, the second at line 3";
        QTest::newRow("two methods")
            << twoDictionaries(energy("<methods><method num=\"1\" access=\"1\"/>"
                                      "<method num=\"1\" access=\"0\"/></methods>"))
            << "two methods numbered 1 in object 1.0.1.8.0.255, the second at line 3";
        // The texts a and b both belong to value 0. The cause names the enclosing <bitMask> and
        // the object, but not the attribute between them.
        QTest::newRow("two texts for one value")
            << twoDictionaries(energy("<attributes><attribute num=\"2\"><bitMask><value value=\"0\" "
                                      "description=\"a\"/><value value=\"0\" description=\"b\"/></bitMask>"
                                      "</attribute></attributes>"))
            << "two entries for 0 in <bitMask> of object 1.0.1.8.0.255, the second at line 3";
    }
    void collidingKeysAreKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        saveBesideFile(content, cause);
    }

    // A number or logical name the readers narrow, or read as 0, would be
    // written back as that.
    void unreadNumbersAreKept_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("cause");
        // Left open on purpose: the rows that use it add one captured object and close both
        // elements themselves.
        const QByteArray profile = "<object obis=\"1.0.99.1.0.255\" class=\"7\" version=\"1\"><captureObjects>";
        QTest::newRow("unit")
            << twoDictionaries(energy(QByteArray(), " unit=\"x\" scalar=\"-3\""))
            << "unit=\"x\" at line 3 in object 1.0.1.8.0.255 is not a number in its range";
        // As a floating-point number this would be 100, but a scaler has to be written as an
        // integer.
        QTest::newRow("scaler")
            << twoDictionaries(energy(QByteArray(), " unit=\"30\" scalar=\"1e2\""))
            << "scalar=\"1e2\" at line 3 in object 1.0.1.8.0.255 is not a number in its range";
        // Class ids have 16 bits. Cut down to them, 70000 would become 70000 - 65536 = 4464 and be
        // written back as a different class.
        QTest::newRow("class beyond its range")
            << twoDictionaries("<object obis=\"1.0.1.8.0.255\" class=\"70000\" version=\"0\"/>")
            << "class=\"70000\" at line 3 in object 1.0.1.8.0.255 is not a number in its range";
        // One more than 2147483647, the largest signed 32-bit integer.
        QTest::newRow("version beyond its range")
            << twoDictionaries("<object obis=\"1.0.1.8.0.255\" class=\"3\" version=\"2147483648\"/>")
            << "version=\"2147483648\" at line 3 in object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("negative monitored class")
            << twoDictionaries("<object obis=\"0.0.17.0.0.255\" class=\"71\" version=\"0\" "
                               "monitoredObis=\"1.0.1.7.0.255\" monitoredAttribute=\"2\" monitoredClass=\"-3\"/>")
            << "monitoredClass=\"-3\" at line 3 in object 0.0.17.0.0.255 is not a number in its range";
        QTest::newRow("access of an attribute")
            << twoDictionaries(energy("<attributes><attribute num=\"2\" access=\"300\"/></attributes>"))
            << "access=\"300\" at line 3 in <attribute> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("type")
            << twoDictionaries(energy("<attributes><attribute num=\"2\" type=\"int\"/></attributes>"))
            << "type=\"int\" at line 3 in <attribute> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("selector")
            << twoDictionaries(energy("<attributes><attribute num=\"2\"><selectiveAccess><access num=\"1\"/>"
                                      "<access num=\"two\"/></selectiveAccess></attribute></attributes>"))
            << "num=\"two\" at line 3 in <access> of object 1.0.1.8.0.255 is not a number in its range";
        // Narrowed to eight bits 256 becomes 0, and the text would come back from the next save
        // under that key.
        QTest::newRow("enumeration key")
            << twoDictionaries(energy("<attributes><attribute num=\"2\"><enumValues><value value=\"256\" "
                                      "description=\"wraps\"/></enumValues></attribute></attributes>"))
            << "value=\"256\" at line 3 in <value> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("bit mask key")
            << twoDictionaries(energy("<attributes><attribute num=\"2\"><bitMask><value value=\"bit 3\" "
                                      "description=\"cover\"/></bitMask></attribute></attributes>"))
            << "value=\"bit 3\" at line 3 in <value> of object 1.0.1.8.0.255 is not a number in its range";
        // Narrowed to eight bits 257 becomes 1, so the entry would turn into method 1.
        QTest::newRow("method number that narrows")
            << twoDictionaries(energy("<methods><method num=\"257\" access=\"1\"/></methods>"))
            << "num=\"257\" at line 3 in <method> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("access of a method")
            << twoDictionaries(energy("<methods><method num=\"1\" access=\"yes\"/></methods>"))
            << "access=\"yes\" at line 3 in <method> of object 1.0.1.8.0.255 is not a number in its range";
        QTest::newRow("capture object's attribute")
            << twoDictionaries(profile + "<object class=\"3\" obis=\"1.0.1.8.0.255\" attribute=\"-2\"/>"
                               "</captureObjects></object>")
            << "attribute=\"-2\" at line 3 in <object> of object 1.0.99.1.0.255 is not a number in its range";
        QTest::newRow("access of a dictionary")
            << twoDictionaries(energy()).replace("<access>16</access>", "<access>0x10</access>")
            << "\"0x10\" at line 3 in <access> is not a number in its range";
        QTest::newRow("logical name in another notation")
            << twoDictionaries("<object obis=\"1-0:1.8.0*255\" class=\"3\" version=\"0\"/>")
            << "obis=\"1-0:1.8.0*255\" at line 3 in <object> is not a logical name";
        // Two names that cannot be read might end up under one key. The cause must still be the
        // first unreadable name and not a collision between the two objects.
        QTest::newRow("two logical names in another notation")
            << twoDictionaries("<object obis=\"1-0:1.8.0*255\" class=\"3\" version=\"0\"/>"
                               "<object obis=\"1-0:2.8.0*255\" class=\"3\" version=\"0\"/>")
            << "obis=\"1-0:1.8.0*255\" at line 3 in <object> is not a logical name";
        QTest::newRow("monitored logical name of five groups")
            << twoDictionaries("<object obis=\"0.0.17.0.0.255\" class=\"71\" version=\"0\" "
                               "monitoredObis=\"1.0.1.7.0\" monitoredAttribute=\"2\" monitoredClass=\"3\"/>")
            << "monitoredObis=\"1.0.1.7.0\" at line 3 in object 0.0.17.0.0.255 is not a logical name";
        // A group of a logical name is one byte, so 255 is the highest value and 256 is refused.
        QTest::newRow("captured logical name beyond its range")
            << twoDictionaries(profile + "<object class=\"8\" obis=\"0.0.1.0.0.256\" attribute=\"2\"/>"
                               "</captureObjects></object>")
            << "obis=\"0.0.1.0.0.256\" at line 3 in <object> of object 1.0.99.1.0.255 is not a logical name";
        // A quoted value is cut after 40 characters and closed with an ellipsis, so the 60 letters
        // appear as 40 and the message stays short.
        QTest::newRow("long text is cut")
            << twoDictionaries(energy(QByteArray(), " unit=\"" + QByteArray(60, 'k') + "\""))
            << "unit=\"" + QString(40, QLatin1Char('k')) + QChar(0x2026)
                + "\" at line 3 in object 1.0.1.8.0.255 is not a number in its range";
        // Signs, blanks and leading zeros read as the number they write; a
        // negative type reads as a type not given.
        QTest::newRow("numbers in other spellings")
            << twoDictionaries("<object obis=\" 1.0.1.8.0.0255\" class=\"+3\" version=\" 0 \" unit=\"030\" "
                               "scalar=\"-0\"><attributes><attribute num=\"2\" type=\"-1\"/></attributes>"
                               "<methods><method num=\"+1\" access=\"01\"/></methods></object>")
            << QString();
    }
    void unreadNumbersAreKept()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, cause);
        saveBesideFile(content, cause);
    }

    // What a saved collection holds comes back from the file, whatever the class.
    void scalersAndMonitoredValuesSurviveASave_data()
    {
        // A row describes one object by its class, its unit and scaler and what it monitors. Zeros
        // fill the fields a row is not about, and they have to come back as zeros too.
        QTest::addColumn<int>("classId");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("scalar");
        QTest::addColumn<int>("monitoredClass");
        QTest::addColumn<QString>("monitored");
        QTest::addColumn<int>("monitoredAttribute");
        QTest::newRow("data") << 1 << 27 << 2 << 0 << "0.0.0.0.0.0" << 0;
        // The scaler has to survive beside unit 0, so a unit of 0 must not be taken as a sign that
        // there is no scaler to write.
        QTest::newRow("register, unit 0") << 3 << 0 << -2 << 0 << "0.0.0.0.0.0" << 0;
        QTest::newRow("register") << 3 << 30 << -3 << 0 << "0.0.0.0.0.0" << 0;
        QTest::newRow("extended register") << 4 << 30 << -3 << 0 << "0.0.0.0.0.0" << 0;
        QTest::newRow("demand register") << 5 << 27 << 1 << 0 << "0.0.0.0.0.0" << 0;
        QTest::newRow("profile") << 7 << 0 << 1 << 0 << "0.0.0.0.0.0" << 0;
        QTest::newRow("register monitor") << 21 << 0 << 0 << 3 << "1.0.1.7.0.255" << 2;
        QTest::newRow("limiter") << 71 << 0 << 0 << 5 << "1.0.1.4.0.255" << 3;
        // Class 3 and attribute 2 are set while the logical name is all zeros, so the writer must
        // not decide by the name alone whether there is a monitored value.
        QTest::newRow("limiter, value without a name") << 71 << 0 << 0 << 3 << "0.0.0.0.0.0" << 2;
    }
    void scalersAndMonitoredValuesSurviveASave()
    {
        QFETCH(int, classId);
        QFETCH(int, unit);
        QFETCH(int, scalar);
        QFETCH(int, monitoredClass);
        QFETCH(QString, monitored);
        QFETCH(int, monitoredAttribute);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(QDir().mkdir(QStringLiteral("dictionaries")));

        Dictionary::Object saved = object("1.0.1.8.0.255", quint16(classId));
        saved.unit = unit;
        saved.scalar = scalar;
        saved.monitoredClassId = quint16(monitoredClass);
        saved.monitoredLogicalName = DLMS::Obis(monitored);
        saved.monitoredAttribute = quint16(monitoredAttribute);
        // A profile also gets one captured object, so the whole comparison at the end covers that
        // list as well.
        if (classId == 7)
            saved.captureObjects = {{4, DLMS::Obis(QStringLiteral("1.0.1.6.0.255")), 2}};
        Dictionary::DictionaryCollection meter = collection(QStringLiteral("Z4"), QStringLiteral("Velmar"));
        meter.insertObject(saved);
        {
            // This control is destroyed before the second one loads, so its closing save is part
            // of what is tested and cannot change the file later.
            Dictionary::DictionaryControl control;
            control.loadCollections();
            QVERIFY(control.addCollection(meter));
        }

        Dictionary::DictionaryControl control;
        control.loadCollections();
        QCOMPARE(control.collections().size(), 1);
        // The pointer leads into the control's list, which has to stay untouched while it is used.
        // That is why the list is cleared after the last check.
        const Dictionary::Object* read = control.collections()[0].object(saved.logicalName);
        QVERIFY(read);
        // The fields are compared one at a time first, so a failure shows which value changed and
        // how. The check of the whole object covers the remaining fields but would show no values.
        QCOMPARE(read->unit, unit);
        QCOMPARE(read->scalar, scalar);
        QCOMPARE(read->monitoredClassId, quint16(monitoredClass));
        QCOMPARE(read->monitoredLogicalName.toString(), monitored);
        QCOMPARE(read->monitoredAttribute, quint16(monitoredAttribute));
        QVERIFY(*read == saved);
        control.collections().clear();
    }

    // The second column is the list after the call, the third the contents of meters.xml once the
    // control is gone.
    void readWhenFirstNeeded_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("onDisk");
        // Files are ordered without regard to case: meters.xml comes before Quarn.xml, although by
        // character codes Q would come before m.
        const QStringList all{"first", "second", "late"};
        QTest::newRow("collections") << "collections" << all << QStringList{"first", "second"};
        QTest::newRow("find") << "find" << all << QStringList{"first", "second"};
        // The new collection has another developer and so gets a file of its own. It joins the end
        // of the list, and meters.xml keeps its two names.
        QTest::newRow("add") << "add" << QStringList{"first", "second", "late", "third"}
                             << QStringList{"first", "second"};
        QTest::newRow("remove") << "remove" << QStringList{"first", "late"} << QStringList{"first"};
        QTest::newRow("path for a developer") << "path" << all << QStringList{"first", "second"};
        // A control destroyed before it has read anything must not take its empty list for the
        // truth and write or delete files by it.
        QTest::newRow("never needed") << "none" << QStringList() << QStringList{"first", "second"};
    }

    // The folder is made at once, its files read at the first call that
    // needs them: each call sees (and writes back) every collection, as after
    // loadCollections().
    void readWhenFirstNeeded()
    {
        QFETCH(QString, call);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, onDisk);
        TemporaryWorkingDir dir;
        QVERIFY(dir.isValid());
        const QString meters = QStringLiteral("dictionaries/meters.xml");
        // Filled inside the block and checked behind it, when the closing save has already run.
        QStringList seen;
        {
            Dictionary::DictionaryControl control;
            QTest::ignoreMessage(QtWarningMsg, "directory \"dictionaries\" doesn't exist");
            control.loadCollectionsWhenNeeded();
            // The folder has to exist before any reading, as the next lines already write files
            // into it.
            QVERIFY(QFileInfo(QStringLiteral("dictionaries")).isDir());
            QVERIFY(writeDictionaries(meters, dictionaryXml(QStringLiteral("first"), QStringLiteral("Velmar"))
                                                  + dictionaryXml(QStringLiteral("second"), QStringLiteral("Velmar"))));
            // Written after the start: still read, as the first call comes later.
            QVERIFY(writeDictionaries(QStringLiteral("dictionaries/Quarn.xml"),
                                      dictionaryXml(QStringLiteral("late"), QStringLiteral("Quarn"))));
            if (call == QLatin1String("find")) {
                const Dictionary::DictionaryCollection* found =
                    control.findCollection(16, QStringLiteral("Velmar"), QString(), QString());
                QVERIFY(found);
                QCOMPARE(found->name(), QStringLiteral("first"));
                // Holds only if the reading that findCollection() set off is not repeated here:
                // another load would replace the entries, and found would no longer point into the
                // list.
                QVERIFY(control.containsCollection(found));
            } else if (call == QLatin1String("add")) {
                Dictionary::DictionaryCollection third = collection(QStringLiteral("third"), QStringLiteral("Other"));
                QVERIFY(control.addCollection(third));
            } else if (call == QLatin1String("remove")) {
                QVERIFY(control.removeCollection(QStringLiteral("second")));
            } else if (call == QLatin1String("path")) {
                // The lower-case spelling leads to Quarn.xml only because that file is known by
                // then. Without it the developer alone would give quarn.xml.
                QCOMPARE(control.pathForDeveloper(QStringLiteral("quarn")), QStringLiteral("dictionaries/Quarn.xml"));
            }
            // collections() sets off the reading itself, so the row "none" must not call it, and
            // seen stays empty. For the row "collections" this is the first call.
            if (call != QLatin1String("none"))
                seen = names(control.collections());
        }
        QCOMPARE(seen, listed);
        QCOMPARE(namesOnDisk(meters), onDisk);
    }
};

// As in the collection test, the .moc has to follow the class that carries Q_OBJECT.
KALVIO_TEST(DictionaryControlTest)
#include "tst_DictionaryControlTest.moc"
