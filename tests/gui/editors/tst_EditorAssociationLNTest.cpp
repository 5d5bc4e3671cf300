/*
 * Drives an association editor widget against a simulated meter and checks both ends: the child
 * widgets, found by object name, and the server's log of requests. A test sets the server's
 * attributes first, then connects, then builds the editor, so that the first read already meets
 * the values it wants. The helpers clear the log before a request and then wait for the expected
 * number of log entries and for the editor to be idle, after which fields and log can be compared.
 * Message boxes go through m().boxes, where the answer is registered before the action that raises
 * the box.
 */
#include "AssociationSettings.h"
#include "DlmsAppCore.h"
#include "DlmsAssociationLN.h"
#include "EditedFields.h"
#include "EditorAssociationLN.h"
#include "EditorMeter.h"
#include "HdlcCore.h"
#include "LogFile.h"
#include "SimObjects.h"
#include "SimPortObjects.h"
#include "TestMain.h"
#include "WidgetSerialMonitor.h"

#include <QBitArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A reference and not a copy: binding it does not read the server's object, so it does not matter
// which of the two is initialised first.
const DLMS::Obis& associationName = SimDlmsServer::associationName;
const DLMS::Obis hdlcObject(QStringLiteral("0.0.22.0.0.255"));

// Searches all descendants of the editor. The type must match as well as the name: a child of the
// right name but of another class counts as missing. The warning tells which name was asked for,
// which a null pointer alone would not.
template <class T>
T* part(QWidget& editor, const char* name)
{
    T* found = editor.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

QString text(QWidget& editor, const char* name)
{
    return part<QLineEdit>(editor, name)->text();
}

DLMS::Variant structure(const QVector<DLMS::Variant>& elements)
{
    return DLMS::Variant(elements, true);
}

// Builds the structure form of a context or mechanism name as seven numbers: 2, 16, country, 5, 8,
// 1, id. The country takes 16 bits because 756 does not fit in 8. The octet-string form packs the
// same name: 60 hex is 96 = 2 * 40 + 16, and 85 74 is 756 = 5 * 128 + 116.
DLMS::Variant nameStruct(quint16 countryName, quint8 id)
{
    return structure({DLMS::Variant(quint8(2)), DLMS::Variant(quint8(16)), DLMS::Variant(countryName),
                      DLMS::Variant(quint8(5)), DLMS::Variant(quint8(8)), DLMS::Variant(quint8(1)),
                      DLMS::Variant(id)});
}

} // namespace

// The association LN editor end to end against the simulated meter.
class EditorAssociationLNTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Valid between init() and cleanup(); outside them the pointer is null.
    EditorMeter& m() { return *m_meter; }
    // The daily log opens where the first entry is written: here, for the
    // whole class, not in a test's folder that goes away.
    QTemporaryDir m_logDir;

    // Gives an empty string when the file cannot be opened, which would pass a check that some
    // text is absent. A caller therefore has to check first that an expected line is there.
    QString dailyLog() const
    {
        const QStringList names = QDir(m_logDir.filePath(QStringLiteral("logs"))).entryList(QDir::Files);
        QFile file(m_logDir.filePath(QStringLiteral("logs/") + names.value(0)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Two waits in this order: the object finishes its requests, then the editor is enabled again.
    // Both are needed before the next click, since click() on a disabled button does nothing.
    bool idle(EditorAssociationLN& editor)
    {
        return editorWait([&] { return editor.object()->isReady(); }) && editorWait([&] { return editor.isEnabled(); });
    }
    // gets is a lower bound, and idle() waits out what is still queued. It is 6 for attributes 3
    // to 6, 8 and 9, and 7 where a secret was added and attribute 7 is read too; a test that does
    // not care may pass 6 in that case as well.
    bool readAll(EditorAssociationLN& editor, int gets)
    {
        // Cleared before the click, so that requests of an earlier read cannot satisfy the count
        // below.
        m().server().clearLog();
        part<QPushButton>(editor, "pushButtonRead")->click();
        return editorWait([&] { return m().log(associationName, true).size() >= gets; }) && idle(editor);
    }
    // Asks the object directly instead of clicking the Read button, so a single request is enough
    // and the other fields stay as they are.
    bool readSecret(EditorAssociationLN& editor)
    {
        m().server().clearLog();
        editor.object()->readSecret();
        return editorWait([&] { return m().log(associationName, true).size() >= 1; }) && idle(editor);
    }
    // Chooses the item as a user would, so the editor's own conversion runs. The editor may turn
    // the choice down and go back to HEX; callers that expect this check the current text
    // afterwards.
    void setCoding(EditorAssociationLN& editor, const char* coding)
    {
        part<QComboBox>(editor, "comboBoxSecretCoding")->setCurrentText(QString::fromLatin1(coding));
    }

private slots:
    void initTestCase()
    {
        // The log file's path is taken from the current directory at the first write. The
        // directory is changed just around that write and then restored, so relative paths used
        // later resolve as before.
        const QString previous = QDir::currentPath();
        QVERIFY(m_logDir.isValid() && QDir::setCurrent(m_logDir.path()));
        // The text itself does not matter: the write makes the shared log open its file while the
        // temporary folder is current. dailyLog() looks for it under that folder.
        Utils::LogFile::instance()->write(QStringLiteral("EditorAssociationLNTest"));
        QVERIFY(QDir::setCurrent(previous));
    }

    void init()
    {
        // cleanup() has emptied the pointer by now, so two meters do not exist side by side.
        m_meter.reset(new EditorMeter);
        QVERIFY(m().isValid());
        // Added before any test connects. The object tree test looks for this object by name; the
        // others do not depend on it.
        SimObjects::addHdlcSetup(m().server(), hdlcObject);
    }
    // Qt Test calls this after a failed test too. The editors are locals of the test functions, so
    // they are gone before the meter whose core they were given.
    void cleanup() { m_meter.reset(); }

    // One class row per class id in ascending order; an object row fills the
    // access tables, a class row empties them, and so does a new object list
    // (no row is current then). Version 0 lists method access as booleans.
    void objectTreeAndAccessTables_data()
    {
        QTest::addColumn<int>("version");
        QTest::newRow("version 1, enum") << 1;
        QTest::newRow("version 0, boolean") << 0;
    }
    void objectTreeAndAccessTables()
    {
        QFETCH(int, version);
        m().server().setAssociationVersion(quint8(version));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), DLMS::Obis()); // the first class-15 object
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Association LN - ")));
        auto* tree = part<QTreeView>(editor, "treeView");
        QCOMPARE(tree->model()->rowCount(), 0);
        m().server().clearLog();
        // The list has a button of its own: the general Read does not ask for attribute 2, as the
        // log in attributesShown() shows.
        part<QPushButton>(editor, "pushButtonReadObjectList")->click();
        QVERIFY(editorWait([&] { return tree->model()->rowCount() > 0; }));
        QCOMPARE(m().log(associationName, true), QStringList{"GET 2"});

        // The expected number of rows is worked out from the collection: a set keeps one entry per
        // class id, so two objects of the same class add one row, not two.
        QSet<quint16> classes;
        for (const DLMS::Obis& name : m().server().objectNames())
            classes << m().collection().objects().value(name).classId;
        QCOMPARE(tree->model()->rowCount(), classes.size());
        // Objects are children of their class row, hence the search over two levels. A plain
        // QModelIndex holds only until the model changes, so the row is looked up anew after the
        // next read and not kept.
        QModelIndex hdlcRow;
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const QModelIndex classRow = tree->model()->index(row, 0);
            for (int child = 0; child < tree->model()->rowCount(classRow); ++child) {
                if (tree->model()->index(child, 0, classRow).data().toString() == hdlcObject.toString())
                    hdlcRow = tree->model()->index(child, 0, classRow);
            }
        }
        QVERIFY(hdlcRow.isValid());
        tree->setCurrentIndex(hdlcRow);
        QAbstractItemModel* attributes = part<QTableView>(editor, "tableViewAttributes")->model();
        QAbstractItemModel* methods = part<QTableView>(editor, "tableViewMethods")->model();
        // This object fills nine attribute rows and has no method rows, so the empty method table
        // here comes from the object. The empty attribute table checked next comes from selecting
        // a class row.
        QCOMPARE(attributes->rowCount(), 9);
        QCOMPARE(methods->rowCount(), 0);
        tree->setCurrentIndex(tree->model()->index(0, 0));
        QCOMPARE(attributes->rowCount(), 0);

        // The association itself: method 1 allowed, method 2 (change the secret) not.
        SimObjects::addAssociationSecret(m().server(), QByteArray("x"));
        // Method 3 is the one without access. The rows compared below show it: 1 and 2 have
        // access, 3 has none.
        m().server().setMethod(associationName, 3, 0, std::nullopt, SimDlmsServer::NoMethodAccess);
        part<QPushButton>(editor, "pushButtonReadObjectList")->click();
        // The log was last cleared before the first read of the list, so the count adds up: 1
        // after the first, 2 here, 3 after the next. Waiting for rows would not do, because the
        // tree still holds those of the previous list.
        QVERIFY(editorWait([&] { return m().log(associationName, true).size() >= 2; }) && idle(editor));
        QModelIndex associationRow;
        for (int row = 0; row < tree->model()->rowCount(); ++row) {
            const QModelIndex classRow = tree->model()->index(row, 0);
            for (int child = 0; child < tree->model()->rowCount(classRow); ++child) {
                if (tree->model()->index(child, 0, classRow).data().toString() == associationName.toString())
                    associationRow = tree->model()->index(child, 0, classRow);
            }
        }
        QVERIFY(associationRow.isValid());
        tree->setCurrentIndex(associationRow);
        // Joins the method number and its access text into one string per row, so that a single
        // comparison covers number, right and order.
        QStringList rights;
        for (int row = 0; row < methods->rowCount(); ++row)
            rights << methods->index(row, 0).data().toString() + ' ' + methods->index(row, 1).data().toString();
        QCOMPARE(rights, (QStringList{"1 Have access", "2 Have access", "3 No access"}));
        QVERIFY(attributes->rowCount() > 0);

        // Read again: no row is current, so no rights of the last list are shown.
        part<QPushButton>(editor, "pushButtonReadObjectList")->click();
        QVERIFY(editorWait([&] { return m().log(associationName, true).size() >= 3; }) && idle(editor));
        QVERIFY(tree->model()->rowCount() > 0);
        QVERIFY(!tree->currentIndex().isValid());
        QCOMPARE(attributes->rowCount(), 0);
        QCOMPARE(methods->rowCount(), 0);
    }

    // Partners, context info, both name forms and the switch back, status
    // names and the fallback, the security setup reference.
    void attributesShown()
    {
        // Values at which a wrong sign shows: -112 read as unsigned would be 144, and 65535 read
        // as signed would be -1.
        m().server().setAttribute(associationName, 3, structure({DLMS::Variant(qint8(-112)), DLMS::Variant(quint16(65535))}));
        // Just bit 0 is set, so the text expected below, a 1 followed by 23 zeros, also proves the
        // order: bit 0 stands leftmost.
        QBitArray conformance(24);
        conformance.setBit(0);
        m().server().setAttribute(associationName, 5,
                                  structure({DLMS::Variant(conformance), DLMS::Variant(quint16(1024)),
                                             DLMS::Variant(quint16(512)), DLMS::Variant(quint8(6)),
                                             DLMS::Variant(qint8(-1)), DLMS::Variant(QByteArray::fromHex("abcd"))}));
        // Attribute 6 gets the structure form while attribute 4 keeps the octet string the server
        // holds by itself, so one read meets both forms of a name.
        m().server().setAttribute(associationName, 6, nameStruct(756, 1));
        // Six bytes, one for each part of the name: 2B hex is 43 and FF is 255, which gives
        // 0.0.43.0.0.255.
        m().server().setAttribute(associationName, 9, DLMS::Variant(QByteArray::fromHex("00002B0000FF")));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        QVERIFY(readAll(editor, 6));
        QCOMPARE(m().log(associationName, true),
                 (QStringList{"GET 3", "GET 4", "GET 5", "GET 6", "GET 8", "GET 9"}));
        QCOMPARE(text(editor, "lineEditAPIClient"), QStringLiteral("-112"));
        QCOMPARE(text(editor, "lineEditAPIServer"), QStringLiteral("65535"));
        QCOMPARE(text(editor, "lineEditXCIConformance"), QStringLiteral("1") + QString(23, QLatin1Char('0')));
        QCOMPARE(text(editor, "lineEditXCIPduReceive"), QStringLiteral("1024"));
        QCOMPARE(text(editor, "lineEditXCIPduSend"), QStringLiteral("512"));
        QCOMPARE(text(editor, "lineEditXCIQuality"), QStringLiteral("-1"));
        QCOMPARE(text(editor, "lineEditXCICypering"), QStringLiteral("ABCD"));
        QCOMPARE(text(editor, "lineEditContextName"), QStringLiteral("60 85 74 05 08 01 01"));
        // The editor is not shown in this test, so isVisible() would be false for each child.
        // isVisibleTo() tells whether the child would appear if the editor did.
        QVERIFY(!part<QGroupBox>(editor, "groupBoxACN")->isVisibleTo(&editor));
        QVERIFY(part<QGroupBox>(editor, "groupBoxAMN")->isVisibleTo(&editor));
        QVERIFY(!part<QLineEdit>(editor, "lineEditMechanismName")->isVisibleTo(&editor));
        QCOMPARE(text(editor, "lineEditAMNCountryName"), QStringLiteral("756"));
        QCOMPARE(text(editor, "lineEditAMNMechanismId"), QStringLiteral("1"));
        QCOMPARE(text(editor, "lineEditAssocciacionStatus"), QStringLiteral("Associated"));
        QCOMPARE(text(editor, "lineEditSetupReference"), QStringLiteral("0.0.43.0.0.255"));

        // The structure form, then the octet-string form again.
        m().server().setAttribute(associationName, 4, nameStruct(756, 1));
        QVERIFY(readAll(editor, 6));
        QVERIFY(part<QGroupBox>(editor, "groupBoxACN")->isVisibleTo(&editor));
        QVERIFY(!part<QLineEdit>(editor, "lineEditContextName")->isVisibleTo(&editor));
        // In the order of the elements in nameStruct(), so the texts collected below can be
        // compared with its numbers one to one.
        const QStringList fields{"lineEditACNJoin",         "lineEditACNCountry", "lineEditACNCountryName",
                                 "lineEditACNOrganization", "lineEditACNDlmsUa",  "lineEditACNApplicationContext",
                                 "lineEditACNContextId"};
        QStringList shown;
        for (const QString& field : fields)
            shown << text(editor, field.toLatin1().constData());
        QCOMPARE(shown, (QStringList{"2", "16", "756", "5", "8", "1", "1"}));
        m().server().setAttribute(associationName, 4, DLMS::Variant(QByteArray::fromHex("60857405080103")));
        QVERIFY(readAll(editor, 6));
        QVERIFY(!part<QGroupBox>(editor, "groupBoxACN")->isVisibleTo(&editor));
        QCOMPARE(text(editor, "lineEditContextName"), QStringLiteral("60 85 74 05 08 01 03"));

        // The last row has a number without a name of its own; the editor must show the bare
        // number then, not a neighbouring name or the one before.
        const QVector<QPair<quint8, QString>> statuses{
            {0, "Non associated"}, {1, "Association pending"}, {2, "Associated"}, {7, "Status 7"}};
        for (const auto& status : statuses) {
            m().server().setAttribute(associationName, 8, DLMS::Variant(status.first, true));
            QVERIFY(readAll(editor, 6));
            QCOMPARE(text(editor, "lineEditAssocciacionStatus"), status.second);
        }

        // A reply of the wrong type, like a refusal, leaves nothing of the
        // value before; the refusal is reported once.
        m().server().setAttribute(associationName, 8, DLMS::Variant(QByteArray("x")));
        // Two faults in one read: attribute 8 comes with another type, attribute 3 is refused. One
        // answer is registered and no unexpected box may follow, so the pair must raise exactly
        // one message.
        m().server().refuseRead(associationName, 3, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, 6));
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QCOMPARE(text(editor, "lineEditAssocciacionStatus"), QString());
        QCOMPARE(text(editor, "lineEditAPIClient"), QString());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Empty octet strings read (cyphering info, both names, the secret) show
    // read, after a first read and after a refused one alike.
    void emptyValuesReadShowRead()
    {
        SimObjects::addAssociationSecret(m().server(), QByteArray());
        m().server().setAttribute(associationName, 4, DLMS::Variant(QByteArray()));
        m().server().setAttribute(associationName, 5,
                                  structure({DLMS::Variant(QBitArray(24)), DLMS::Variant(quint16(1024)),
                                             DLMS::Variant(quint16(512)), DLMS::Variant(quint8(6)),
                                             DLMS::Variant(qint8(0)), DLMS::Variant(QByteArray())}));
        m().server().setAttribute(associationName, 6, DLMS::Variant(QByteArray()));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        // For these four fields the text is empty both when an empty value was read and when
        // nothing was read. Only the not-read mark tells the two apart, so that is what the loops
        // check.
        const QStringList empty{"lineEditXCICypering", "lineEditContextName", "lineEditMechanismName",
                                "lineEditSecrete"};
        // Round 0 reads the empty values for the first time. Round 1 has the four attributes
        // refused once, checks that the fields turn to not read, and then reads again to see the
        // mark go away.
        for (int round = 0; round < 2; ++round) {
            if (round == 1) {
                // The last argument limits the refusal to one read: the readAll() at the end of
                // the same round gets values again. Four attributes are refused, yet one box is
                // expected for them together.
                for (quint8 attr : {4, 5, 6, 7})
                    m().server().refuseRead(associationName, attr, 3, 1);
                m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
                QVERIFY(readAll(editor, 6));
                QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
                for (const QString& field : empty)
                    QVERIFY2(EditedFields::showsNotRead(part<QLineEdit>(editor, field.toLatin1().constData())),
                             qPrintable(field));
            }
            QVERIFY(readAll(editor, 6));
            for (const QString& field : empty) {
                auto* edit = part<QLineEdit>(editor, field.toLatin1().constData());
                QVERIFY2(edit->text().isEmpty() && !EditedFields::showsNotRead(edit), qPrintable(field));
            }
        }
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A re-read the meter refuses leaves no field showing the value before,
    // and a secret no longer read is not there to be sent back.
    void refusedReReadShowsNotRead()
    {
        // Pairs each attribute with the fields it fills, so that one table serves both the check
        // before the refusal and the one after it.
        const QList<QPair<quint8, QStringList>> fields{
            {3, {"lineEditAPIClient", "lineEditAPIServer"}},
            {4, {"lineEditContextName"}},
            {5, {"lineEditXCIConformance", "lineEditXCIPduReceive", "lineEditXCIPduSend", "lineEditXCIVersion"}},
            {6, {"lineEditAMNCountryName", "lineEditAMNMechanismId"}},
            {7, {"lineEditSecrete"}},
            {8, {"lineEditAssocciacionStatus"}},
            {9, {"lineEditSetupReference"}}};
        SimObjects::addAssociationSecret(m().server(), QByteArray("Ab3"));
        m().server().setAttribute(associationName, 6, nameStruct(756, 1));
        m().server().setAttribute(associationName, 9, DLMS::Variant(QByteArray::fromHex("00002B0000FF")));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        QVERIFY(readAll(editor, 7));
        // The fields must hold something first, otherwise finding them empty after the refusal
        // would prove nothing. The refusals are set in the same loop and take effect at the next
        // read.
        for (const auto& row : fields) {
            for (const QString& field : row.second)
                QVERIFY2(!text(editor, field.toLatin1().constData()).isEmpty(), qPrintable(field));
            m().server().refuseRead(associationName, row.first, 3);
        }
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, 7));
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        for (const auto& row : fields) {
            for (const QString& field : row.second)
                QVERIFY2(text(editor, field.toLatin1().constData()).isEmpty(), qPrintable(field));
        }
        // The mechanism name came as a structure, so its group was on show; with the value gone
        // the group must go as well.
        QVERIFY(!part<QGroupBox>(editor, "groupBoxAMN")->isVisibleTo(&editor));

        m().server().clearLog();
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        // With the secret no longer read the field is empty. The click must end in a message about
        // it and an empty log, not in an empty secret sent to the meter.
        part<QPushButton>(editor, "pushButtonChangeSecrete")->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QVERIFY(m().boxes.seen().last().text.startsWith(QStringLiteral("Secret:")));
        QCOMPARE(m().log(associationName), QStringList());
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The secret is masked with a Show box, converted between the codings
    // without losing an octet, and a secret that is no plain text stays in HEX.
    void secretCodings()
    {
        SimObjects::addAssociationSecret(m().server(), QByteArray("Ab3"));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        auto* secret = part<QLineEdit>(editor, "lineEditSecrete");
        auto* show = part<QCheckBox>(editor, "lineEditSecreteShow");
        auto* write = part<QPushButton>(editor, "pushButtonChangeSecrete");
        QVERIFY(!write->isEnabled()); // nothing read yet
        QCOMPARE(secret->echoMode(), QLineEdit::Password);
        QVERIFY(readSecret(editor));
        QVERIFY(write->isEnabled());
        // In HEX each octet becomes two digits with a blank between octets: the letter A is 41.
        QCOMPARE(secret->text(), QStringLiteral("41 62 33"));
        show->setChecked(true);
        QCOMPARE(secret->echoMode(), QLineEdit::Normal);
        setCoding(editor, "ASCII");
        QCOMPARE(secret->text(), QStringLiteral("Ab3"));
        setCoding(editor, "HEX");
        QCOMPARE(secret->text(), QStringLiteral("41 62 33"));

        // A zero octet read in ASCII: the HEX form, whole.
        m().server().setValue(associationName, 7, DLMS::Variant(QByteArray("A\0B", 3)));
        // ASCII is chosen before the read, so the editor itself has to go back to HEX when the
        // octets turn out not to be plain text. The server's value needs an explicit length, since
        // a C string would end at the zero.
        setCoding(editor, "ASCII");
        QVERIFY(readSecret(editor));
        QCOMPARE(part<QComboBox>(editor, "comboBoxSecretCoding")->currentText(), QStringLiteral("HEX"));
        QCOMPARE(secret->text(), QStringLiteral("41 00 42"));
        // Nor can a switch reach such octets, or an odd digit count.
        for (const char* typed : {"41 00 42", "C3 A9", "414"}) {
            secret->setText(QString::fromLatin1(typed));
            setCoding(editor, "ASCII");
            QCOMPARE(part<QComboBox>(editor, "comboBoxSecretCoding")->currentText(), QStringLiteral("HEX"));
            QCOMPARE(secret->text(), QString::fromLatin1(typed));
        }

        // Lower-case digits with blanks are the octets they denote.
        m().server().clearLog();
        secret->setText(QStringLiteral("61 62\t63 64"));
        write->click();
        // Two requests belong to one change: the action that sends the secret and the read that
        // refreshes the field. In the action 09 is the octet-string tag and 04 the length.
        QVERIFY(editorWait([&] { return m().log(associationName, true).size() >= 2; }) && idle(editor));
        QCOMPARE(m().log(associationName, true), (QStringList{"ACTION 2 09 04 61 62 63 64", "GET 7"}));
        QCOMPARE(secret->text(), QStringLiteral("61 62 63 64"));

        // A new connection: empty, masked, and nothing to write until read.
        QVERIFY(m().disconnect());
        // Losing the connection disables the editor but leaves the text standing. It is the new
        // connection that clears the field, hides the digits again and disables the button.
        QVERIFY(editorWait([&] { return !editor.isEnabled(); }));
        QCOMPARE(secret->text(), QStringLiteral("61 62 63 64"));
        QVERIFY(m().connect());
        QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        QVERIFY(secret->text().isEmpty());
        QVERIFY(!show->isChecked());
        QVERIFY(!write->isEnabled());
    }

    void secretRefused_data()
    {
        QTest::addColumn<QString>("coding");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("reason");
        // A blank alone has no digits and so counts as empty, and "41 6" has three digits. The two
        // last rows differ in how they would be damaged: the accented letter has a Latin-1 code,
        // while the Cyrillic letters have none and would turn into question marks.
        QTest::newRow("empty hex") << "HEX" << " " << "empty";
        QTest::newRow("odd digits") << "HEX" << "41 6" << "odd";
        QTest::newRow("empty ascii") << "ASCII" << "" << "empty";
        QTest::newRow("beyond ascii") << "ASCII" << QStringLiteral("pass\u00e9") << "outside ASCII";
        QTest::newRow("beyond latin-1") << "ASCII" << QStringLiteral("пароль") << "outside ASCII";
    }

    // A secret that would not go out as shown is refused with a message
    // naming the field; nothing is sent and the field keeps its text.
    void secretRefused()
    {
        QFETCH(QString, coding);
        QFETCH(QString, typed);
        QFETCH(QString, reason);
        SimObjects::addAssociationSecret(m().server(), QByteArray("Ab3"));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        QVERIFY(readSecret(editor));
        // The coding is switched while the field still holds the secret read, which converts.
        // Typing first could make the editor refuse the switch, and the text would then be judged
        // as HEX.
        setCoding(editor, coding.toLatin1().constData());
        auto* secret = part<QLineEdit>(editor, "lineEditSecrete");
        secret->setText(typed);
        m().server().clearLog();
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        part<QPushButton>(editor, "pushButtonChangeSecrete")->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QVERIFY(m().boxes.seen().last().text.startsWith(QStringLiteral("Secret:")));
        QVERIFY(m().boxes.seen().last().text.contains(reason));
        // Leaves time for a request sent by mistake to reach the server; that the box is gone does
        // not prove that nothing was sent.
        QTest::qWait(100);
        QVERIFY(m().log(associationName, true).isEmpty());
        QCOMPARE(secret->text(), typed);
    }

    // A low-level client changes its own password: the next association
    // succeeds with the new one and not with the old.
    void lowLevelSecretChangedEndToEnd()
    {
        const QByteArray oldSecret("Old-pw-1");
        const QByteArray newSecret("New-pw-2");
        SimObjects::addAssociationSecret(m().server(), oldSecret, DLMS::readerSettings.clientAddress);
        // A copy, so the password set here does not leak into the shared reader settings that
        // other tests connect with.
        DLMS::AssociationSettings reader = DLMS::readerSettings;
        reader.password = QString::fromLatin1(oldSecret);
        m().connection().setClient(reader);
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        QVERIFY(readSecret(editor));
        setCoding(editor, "ASCII");
        QCOMPARE(part<QLineEdit>(editor, "lineEditSecrete")->text(), QString::fromLatin1(oldSecret));
        part<QLineEdit>(editor, "lineEditSecrete")->setText(QString::fromLatin1(newSecret));
        m().server().clearLog();
        part<QPushButton>(editor, "pushButtonChangeSecrete")->click();
        QVERIFY(editorWait([&] { return m().log(associationName, true).size() >= 2; }) && idle(editor));
        QCOMPARE(part<QLineEdit>(editor, "lineEditSecrete")->text(), QString::fromLatin1(newSecret));

        QVERIFY(m().connection().close());
        // The connection still has the old password in its settings, and the meter now holds the
        // new one, so opening must fail.
        QVERIFY(!m().connection().open());
        // The refused association leaves the link to be closed.
        m().core()->hdlc()->close();
        // The next attempt starts only when the meter too sees the link as closed; otherwise it
        // would meet the remains of the refused one.
        QVERIFY(editorWait([&] { return !m().meter().isConnected(); }));
        reader.password = QString::fromLatin1(newSecret);
        m().connection().setClient(reader);
        QVERIFY(m().connection().identify());
        QVERIFY(m().connection().close());
    }

    // Read and changed, the secret's bytes reach neither the serial monitor
    // nor the daily log.
    void secretNeverLogged()
    {
        const QByteArray oldSecret("Qz9!Kp2#");
        const QByteArray newSecret("Wx7$Lm4%");
        SimObjects::addAssociationSecret(m().server(), oldSecret);
        QVERIFY(m().connect());
        // Built before the secret is read, so that the pane receives the traffic of both the read
        // and the change.
        WidgetSerialMonitor monitor(m().core());
        EditorAssociationLN editor(m().core(), associationName);
        QVERIFY(readSecret(editor));
        setCoding(editor, "ASCII");
        part<QLineEdit>(editor, "lineEditSecrete")->setText(QString::fromLatin1(newSecret));
        m().server().clearLog();
        part<QPushButton>(editor, "pushButtonChangeSecrete")->click();
        QVERIFY(editorWait([&] { return m().log(associationName, true).size() >= 2; }) && idle(editor));
        // Makes sure the new secret really went over the line; without that its absence from the
        // logs would mean nothing.
        QCOMPARE(m().server().value(associationName, 7), DLMS::Variant(newSecret));
        QTest::qWait(100);

        const QString pane = monitor.findChild<QPlainTextEdit*>(QStringLiteral("textEditMonitor"))->toPlainText();
        // The pane must hold sent frames at all, or the searches below would pass on an empty
        // text. The daily log is checked in the same way.
        QVERIFY(pane.contains(QStringLiteral("TX:")));
        const QString daily = dailyLog();
        QVERIFY(daily.contains(QStringLiteral("TX:")));
        for (const QByteArray& secret : {oldSecret, newSecret}) {
            // Any four bytes of it in a row would give it away.
            const QString hex = QString::fromLatin1(secret.left(4).toHex(' ').toUpper());
            QVERIFY2(!pane.contains(hex), qPrintable(hex));
            QVERIFY2(!daily.contains(hex), qPrintable(hex));
            QVERIFY(!daily.contains(QString::fromLatin1(secret)));
        }
    }

    // A new connection empties the tree, the access tables and every field.
    void reconnectClearsWhatWasShown()
    {
        SimObjects::addAssociationSecret(m().server(), QByteArray("Ab3"));
        QVERIFY(m().connect());
        EditorAssociationLN editor(m().core(), associationName);
        part<QPushButton>(editor, "pushButtonReadObjectList")->click();
        auto* tree = part<QTreeView>(editor, "treeView");
        QVERIFY(editorWait([&] { return tree->model()->rowCount() > 0; }) && idle(editor));
        // The first object under the first class row: a class row alone would leave the access
        // tables empty, and there would be nothing to clear.
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        QVERIFY(part<QTableView>(editor, "tableViewAttributes")->model()->rowCount() > 0);
        QVERIFY(readAll(editor, 6));
        QVERIFY(!text(editor, "lineEditAssocciacionStatus").isEmpty());

        QVERIFY(m().disconnect());
        QVERIFY(m().connect());
        QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        QCOMPARE(tree->model()->rowCount(), 0);
        QCOMPARE(part<QTableView>(editor, "tableViewAttributes")->model()->rowCount(), 0);
        QCOMPARE(part<QTableView>(editor, "tableViewMethods")->model()->rowCount(), 0);
        // Covers each line edit in the editor rather than a list of names, so a field added later
        // is checked too.
        for (QLineEdit* edit : editor.findChildren<QLineEdit*>())
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        // Not a list read empty: the list and the rights say they were not read.
        const QList<QWidget*> lists{tree, part<QTableView>(editor, "tableViewAttributes"),
                                    part<QTableView>(editor, "tableViewMethods")};
        for (const QWidget* list : lists)
            QVERIFY2(EditedFields::showsNotRead(list), qPrintable(list->objectName()));

        // Read, then a re-read refused: not read again, no row of the list before.
        part<QPushButton>(editor, "pushButtonReadObjectList")->click();
        QVERIFY(editorWait([&] { return tree->model()->rowCount() > 0; }) && idle(editor));
        for (const QWidget* list : lists)
            QVERIFY2(!EditedFields::showsNotRead(list), qPrintable(list->objectName()));
        tree->setCurrentIndex(tree->model()->index(0, 0, tree->model()->index(0, 0)));
        // Attribute 2 is the object list. After this refusal both the rows and the access tables
        // of the list before must go, and all three views must say not read.
        m().server().refuseRead(associationName, 2, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        part<QPushButton>(editor, "pushButtonReadObjectList")->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }) && idle(editor));
        QCOMPARE(tree->model()->rowCount(), 0);
        QCOMPARE(part<QTableView>(editor, "tableViewAttributes")->model()->rowCount(), 0);
        for (const QWidget* list : lists)
            QVERIFY2(EditedFields::showsNotRead(list), qPrintable(list->objectName()));
    }
};

// The class uses Q_OBJECT inside a .cpp, so the output of moc has to be included after it; without
// that the meta-object code would be missing at link time.
KALVIO_TEST(EditorAssociationLNTest)
#include "tst_EditorAssociationLNTest.moc"
