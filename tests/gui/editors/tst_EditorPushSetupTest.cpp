/*
 * Drives the push setup editor through its widgets and compares the requests that a simulated
 * meter logs with the bytes expected. A test prepares the meter's object first, then connects,
 * builds the editor on the connected core and reads, since most edits are judged against the
 * values last read. The helpers readAll() and write() clear the log, click the button and wait for
 * the exchange to settle, so what they see belongs to that one click. The meter is shared through
 * m() and is made anew around each test, while start mode is global and is put back afterwards.
 * Message boxes have to be announced before the step that raises them.
 */
#include "AppSettings.h"
#include "DateTimeModel.h"
#include "DlmsAppCore.h"
#include "DlmsPushSetup.h"
#include "EditedFields.h"
#include "EditorMeter.h"
#include "ValueForm.h"
#include "EditorObjectDefinition.h"
#include "EditorPushSetup.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WideSpinBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

namespace {

// The logical name under which each test registers its push setup object. It is also the text the
// port reference shows after a read of version 1 or 2, so the two are easily confused in a failure
// message.
const DLMS::Obis pushName(QStringLiteral("0.0.25.9.0.255"));

// Looks a child up by object name and type, at any depth. The callers use the result straight
// away, so the warning is what tells a renamed widget from other failures.
template <class T>
T* widget(QWidget& editor, const char* name)
{
    T* found = editor.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The flag makes the elements a structure, logged with tag 02. A variant built from a vector
// without it is an array with tag 01, as used for the object list and the window, and the two do
// not compare as the same bytes.
DLMS::Variant structure(const QVector<DLMS::Variant>& elements)
{
    return DLMS::Variant(elements, true);
}

} // namespace

// The push setup editor end to end against the simulated meter.
class EditorPushSetupTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Valid between init() and cleanup() only, as the meter exists just for the length of one
    // test.
    EditorMeter& m() { return *m_meter; }

    // Waits in order, first for the COSEM object to finish its requests and then for the editor to
    // be enabled again. The second wait is skipped when the first fails, and the result is then
    // false.
    bool idle(EditorPushSetup& editor)
    {
        return editorWait([&] { return editor.object()->isReady(); }) && editorWait([&] { return editor.isEnabled(); });
    }
    // The number of gets is a lower limit: 6 for a version 0 object, 9 for versions 1 and 2. Reads
    // that the meter refuses count as well, so the tests with refusals pass the same number.
    // Clearing the log first keeps the requests of an earlier read out of the count.
    bool readAll(EditorPushSetup& editor, int gets)
    {
        m().server().clearLog();
        widget<QPushButton>(editor, "pushButtonRead")->click();
        return editorWait([&] { return m().log(pushName, true).size() >= gets; }) && idle(editor);
    }
    // Write pressed; what it sent once the meter answered.
    QStringList write(EditorPushSetup& editor, int expected)
    {
        m().server().clearLog();
        widget<QPushButton>(editor, "pushButtonWrite")->click();
        // The results of both waits are dropped on purpose of the return value: the caller
        // compares the whole log, so a request that is missing, surplus or out of order shows up
        // there with its bytes.
        editorWait([&] { return m().log(pushName).size() >= expected; }, expected ? 20000 : 200);
        idle(editor);
        return m().log(pushName);
    }
    QComboBox* combo(EditorPushSetup& editor, const char* name) { return widget<QComboBox>(editor, name); }
    int tabs(EditorPushSetup& editor) { return widget<QTabWidget>(editor, "tabWidgetPushObjectList")->count(); }

private slots:
    // Qt Test runs this before each test function and again before each data row, so refusals,
    // changed values and the log of one row cannot reach the next.
    void init()
    {
        m_meter.reset(new EditorMeter);
        QVERIFY(m().isValid());
    }
    // Runs after a failed test too, which is why start mode is put back here and not at the end of
    // the tests that change it. The editors are locals of the test functions, so they are gone
    // before the meter they use is destroyed.
    void cleanup()
    {
        m_meter.reset();
        AppSettings::instance()->setStartModeForTests(0);
    }

    // Version 0 holds two definitions and needs six reads. Versions 1 and 2 hold three and need
    // nine, one for each of the attributes 2 to 9 and 11.
    void versions_data()
    {
        QTest::addColumn<quint8>("version");
        QTest::addColumn<int>("definitions");
        QTest::addColumn<int>("gets");
        QTest::newRow("0") << quint8(0) << 2 << 6;
        QTest::newRow("1") << quint8(1) << 3 << 9;
        QTest::newRow("2") << quint8(2) << 3 << 9;
    }

    // Each version shows its layout; Write right after Read sends nothing.
    void versions()
    {
        QFETCH(quint8, version);
        QFETCH(int, definitions);
        QFETCH(int, gets);
        SimObjects::addPushSetup(m().server(), pushName, version);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("Push setup - ")));
        // The line edits inside spin boxes and combo boxes are children too, but they are internal
        // parts. They are passed over here because the box around them is checked itself.
        for (QWidget* field : editor.findChildren<QWidget*>()) {
            if (qobject_cast<QSpinBox*>(field) || qobject_cast<QComboBox*>(field)
                || (qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractSpinBox*>(field->parentWidget())
                    && !qobject_cast<QComboBox*>(field->parentWidget())))
                QVERIFY2(EditedFields::showsNotRead(field), qPrintable(field->objectName() + " shown before a read"));
        }
        QVERIFY(write(editor, 0).isEmpty()); // nothing read: nothing to send
        QVERIFY(readAll(editor, gets));
        // Every field of a definition shows the list as read.
        QSet<const QWidget*> listFields;
        // The registries are not limited to this editor, so the followed object picks out its own.
        // Attribute 2 is the push object list, and the set gathers the fields that are bound to
        // it.
        for (EditedFields* fields : EditedFields::registries()) {
            for (const EditedFields::Binding& binding : fields->bindings()) {
                if (binding.attr == 2 && fields->followedObject() == editor.object())
                    listFields.insert(binding.field);
            }
        }
        auto* definitionTabs = widget<QTabWidget>(editor, "tabWidgetPushObjectList");
        // Spin boxes are matched by their common base class here, so that date and time fields are
        // held to the same rule. A field missing from the set would keep its old contents when the
        // list is refused or the connection changes.
        for (QWidget* field : definitionTabs->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractSpinBox*>(field) || qobject_cast<QComboBox*>(field)
                || (qobject_cast<QLineEdit*>(field) && !qobject_cast<QAbstractSpinBox*>(field->parentWidget())))
                QVERIFY2(listFields.contains(field), qPrintable(field->objectName() + " not bound"));
        }
        // The list and the tabs are two views of the same definitions, so their counts must agree:
        // row n of the list stands for tab n.
        QCOMPARE(widget<QListWidget>(editor, "listWidget")->count(), definitions);
        QCOMPARE(tabs(editor), definitions);
        QCOMPARE(widget<QListWidget>(editor, "listWidget")->item(0)->text(), QStringLiteral("0.0.1.0.0.255"));
        QCOMPARE(combo(editor, "comboBoxTransportService")->currentText(), QStringLiteral("TCP"));
        QCOMPARE(combo(editor, "comboBoxMessageType")->currentText(), QStringLiteral("A-XDR encoded xDLMS APDU"));
        QCOMPARE(widget<QTableView>(editor, "tableViewCommunicationWindowStart")->model()->rowCount(), 1);
        QCOMPARE(widget<QSpinBox>(editor, "spinBoxRandomisationStartInterval")->value(), 300);
        QCOMPARE(widget<QSpinBox>(editor, "spinBoxNumberOfRetries")->value(), 3);
        const bool single = version == 0;
        // The editor is never shown in this test, so isVisible() would be false for each child.
        // isVisibleTo() tells whether the widget would appear if the editor did, which is what
        // depends on the version: one delay box for version 0, a group of three for the others.
        QCOMPARE(widget<QSpinBox>(editor, "spinBoxRepetionDelay")->isVisibleTo(&editor), single);
        QCOMPARE(widget<QGroupBox>(editor, "groupBoxRepetitionDelay")->isVisibleTo(&editor), !single);
        if (single) {
            QCOMPARE(widget<QSpinBox>(editor, "spinBoxRepetionDelay")->value(), 60);
            QVERIFY(!widget<QLineEdit>(editor, "lineEditPortReference")->isEnabled());
        } else {
            QCOMPARE(widget<QSpinBox>(editor, "spinBoxRepetitionDelayMax")->value(), 3600);
            QCOMPARE(widget<QLineEdit>(editor, "lineEditPortReference")->text(), QStringLiteral("0.0.25.9.0.255"));
            QCOMPARE(widget<QSpinBox>(editor, "spinBoxPushClientSap")->value(), 1);
            QCOMPARE(combo(editor, "comboBoxPushOperationMethod")->currentText(), QStringLiteral("Unconfirmed1"));
        }
        // Outside develop mode the definitions cannot be edited, nor written.
        QVERIFY(widget<QPushButton>(editor, "pushButtonAddObjectDefinition")->isHidden());
        // isHidden() holds for a widget that was hidden itself, not for one that merely sits in a
        // window not yet shown, so it can be used without showing the editor.
        QVERIFY(widget<QPushButton>(editor, "pushButtonWritePushObjectList")->isHidden());
        QVERIFY(write(editor, 0).isEmpty());
    }

    // Values without a name get an item of their own; a new connection
    // leaves only the named items, and the tabs follow each list read.
    void fallbackItemsAndReconnectCycles()
    {
        // The values 200, 128 and 5 lie outside the named items, and all three have to be in the
        // meter before the read that brings them into the combo boxes.
        SimObjects::addPushSetup(m().server(), pushName, 1);
        m().server().setValue(pushName, 3, structure({DLMS::Variant(quint8(200), true), DLMS::Variant(QByteArray("x")),
                                                      DLMS::Variant(quint8(128), true)}));
        m().server().setValue(pushName, 11, DLMS::Variant(quint8(5), true));
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        QCOMPARE(combo(editor, "comboBoxTransportService")->currentText(), QStringLiteral("Transport service 200"));
        // The nine named transport services take the indexes 0 to 8, so the item made for the
        // value 200 lands at 9.
        QCOMPARE(combo(editor, "comboBoxTransportService")->currentIndex(), 9);
        QCOMPARE(combo(editor, "comboBoxMessageType")->currentText(), QStringLiteral("Message type 128"));
        QCOMPARE(combo(editor, "comboBoxPushOperationMethod")->currentText(), QStringLiteral("Method of work 5"));
        QCOMPARE(combo(editor, "comboBoxTransportService")->itemData(9, Qt::TextAlignmentRole).toInt(),
                 int(Qt::AlignRight));

        // Kept before the loop, because each pass replaces the meter's list with a shorter one and
        // the next pass has to cut from the full length again.
        const DLMS::Variant fullList = m().server().value(pushName, 2);
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(m().reconnect());
            QVERIFY(editorWait([&] { return editor.isEnabled(); }));
            // Back to nine items: the item made for 200 is gone. If it stayed, the count would be
            // 10 here and could grow with each connection.
            QCOMPARE(combo(editor, "comboBoxTransportService")->count(), 9);
            QCOMPARE(combo(editor, "comboBoxTransportService")->currentIndex(), -1);
            QCOMPARE(combo(editor, "comboBoxMessageType")->count(), 2);
            QCOMPARE(combo(editor, "comboBoxPushOperationMethod")->count(), 3);
            QCOMPARE(tabs(editor), 0);
            QVERIFY(EditedFields::showsNotRead(widget<QListWidget>(editor, "listWidget")));
            QVERIFY(widget<QLineEdit>(editor, "lineEditDestination")->text().isEmpty());
            QVERIFY(widget<QLineEdit>(editor, "lineEditPortReference")->text().isEmpty());
            QVERIFY(EditedFields::showsNotRead(widget<QSpinBox>(editor, "spinBoxNumberOfRetries")));
            // A shorter list each time.
            QVector<DLMS::Variant> list = fullList.elements();
            // With three definitions to begin with, the passes leave 3, 2 and 1. The tabs must
            // shrink along with them, so a tab left over from the pass before would be noticed.
            list.resize(list.size() - cycle);
            m().server().setValue(pushName, 2, DLMS::Variant(list));
            QVERIFY(readAll(editor, 9));
            QCOMPARE(tabs(editor), list.size());
            QCOMPARE(widget<QListWidget>(editor, "listWidget")->count(), list.size());
        }
    }

    // A changed destination writes attribute 3 whole, with the services
    // selected; the push client SAP byte 0xFF is -1 both ways.
    void changedValuesAreWritten()
    {
        SimObjects::addPushSetup(m().server(), pushName, 1);
        // A signed byte of -1 is sent as FF. The value is placed in the meter before connecting,
        // so the read below has to turn it back into -1.
        m().server().setValue(pushName, 9, DLMS::Variant(qint8(-1)));
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        QCOMPARE(widget<QSpinBox>(editor, "spinBoxPushClientSap")->value(), -1);
        widget<QLineEdit>(editor, "lineEditDestination")->setText(QStringLiteral("10.0.0.2:4059"));
        // Only the text in the middle was edited. The transport service and the message type
        // around it come from the combo boxes, since the attribute can only be written as one
        // structure.
        const DLMS::Variant expected = structure({DLMS::Variant(quint8(0), true), DLMS::Variant(QByteArray("10.0.0.2:4059")),
                                                  DLMS::Variant(quint8(0), true)});
        QCOMPARE(write(editor, 1), QStringList{QStringLiteral("SET 3 ") + EditorMeter::text(expected)});

        widget<QSpinBox>(editor, "spinBoxNumberOfRetries")->setValue(7);
        widget<QSpinBox>(editor, "spinBoxPushClientSap")->setValue(-2);
        // No read lies between the two writes, so the destination still differs from the value
        // last read and goes out again, ahead of the two new edits. The retries of 7 go as 11 07,
        // and -2 in a signed byte is FE, hence 0F FE.
        QCOMPARE(write(editor, 3), (QStringList{"SET 3 " + EditorMeter::text(expected), "SET 6 11 07", "SET 9 0F FE"}));
    }

    // An edited number goes back in the type the meter sent it in; in the
    // repetition delay the elements not edited keep theirs too.
    void editedNumbersKeepTheirType_data()
    {
        // The column held is what the meter is given before the read, and its type decides the tag
        // expected in sent. The tags that occur are 06 for four bytes, 12 for two bytes and 11 for
        // one byte, all unsigned.
        QTest::addColumn<quint8>("attribute");
        QTest::addColumn<DLMS::Variant>("held");
        QTest::addColumn<QString>("spinBox");
        QTest::addColumn<int>("edited");
        QTest::addColumn<QString>("sent");
        // 301 is hexadecimal 12D, filled up to the four bytes of the type: 00 00 01 2D. A narrower
        // type could hold the number too, but the tag has to stay 06.
        QTest::newRow("randomisation interval, double-long-unsigned")
            << quint8(5) << DLMS::Variant(quint32(300)) << "spinBoxRandomisationStartInterval" << 301
            << "SET 5 06 00 00 01 2D";
        QTest::newRow("retries, long-unsigned") << quint8(6) << DLMS::Variant(quint16(3)) << "spinBoxNumberOfRetries" << 4
                                                << "SET 6 12 00 04";
        QTest::newRow("push client SAP, unsigned") << quint8(9) << DLMS::Variant(quint8(1)) << "spinBoxPushClientSap" << 2
                                                   << "SET 9 11 02";
        // An unsigned 255 is the byte FF, which the box shows as -1. Entering -2 must give the
        // byte FE, and under tag 11 as it was read, not under the signed tag 0F.
        QTest::newRow("push client SAP, unsigned 255") << quint8(9) << DLMS::Variant(quint8(255))
                                                       << "spinBoxPushClientSap" << -2 << "SET 9 11 FE";
        // Three elements in three different types: 61 goes as 3D under tag 06, while 2 under tag
        // 11 and 3600, which is 0E 10, under tag 12 return as they came. One common type for the
        // whole structure would fail this row.
        QTest::newRow("repetition delay, mixed")
            << quint8(7)
            << structure({DLMS::Variant(quint32(60)), DLMS::Variant(quint8(2)), DLMS::Variant(quint16(3600))})
            << "spinBoxRepetitionDelayMin" << 61 << "SET 7 02 03 06 00 00 00 3D 11 02 12 0E 10";
    }
    void editedNumbersKeepTheirType()
    {
        QFETCH(quint8, attribute);
        QFETCH(DLMS::Variant, held);
        QFETCH(QString, spinBox);
        QFETCH(int, edited);
        QFETCH(QString, sent);
        SimObjects::addPushSetup(m().server(), pushName, 1);
        m().server().setValue(pushName, attribute, held);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        widget<QSpinBox>(editor, qPrintable(spinBox))->setValue(edited);
        QCOMPARE(write(editor, 1), QStringList{sent});
        // The first two words of the expected text are SET and the attribute number. From the
        // third on it is the encoded value, so the same text also checks what the meter holds
        // after the write.
        QCOMPARE(EditorMeter::text(m().server().value(pushName, attribute)), sent.section(QLatin1Char(' '), 2));
    }

    // The meter sends a number in a type narrower than the class's: the box
    // spans that type, and what the engineer enters goes in it exactly; an
    // entry beyond it stops at the type's top, never cut to a number nobody
    // entered.
    void narrowerTypeRead_data()
    {
        // The column entered is what the test asks the box to take, and shown is what the box must
        // hold afterwards. They differ in the rows named beyond, where the range of the type read
        // cuts in.
        QTest::addColumn<quint8>("version");
        QTest::addColumn<quint8>("attribute");
        QTest::addColumn<DLMS::Variant>("held");
        QTest::addColumn<QString>("spinBox");
        QTest::addColumn<int>("entered");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("sent");
        // One unsigned byte reaches up to 255. So 201 is taken as it is and sent as C9, while
        // 65535 stops at 255 and is sent as FF. Cutting 65535 to its low byte would give FF too,
        // but the box would then not have shown 255.
        const DLMS::Variant interval(quint8(200));
        QTest::newRow("start interval as unsigned, within")
            << quint8(1) << quint8(5) << interval << "spinBoxRandomisationStartInterval" << 201 << 201 << "SET 5 11 C9";
        QTest::newRow("start interval as unsigned, beyond")
            << quint8(1) << quint8(5) << interval << "spinBoxRandomisationStartInterval" << 65535 << 255
            << "SET 5 11 FF";
        // In version 0 the repetition delay is a plain number, so the bytes hold no structure
        // around it. 1000 stops at 255; its low byte alone would have been E8.
        QTest::newRow("single repetition delay as unsigned, beyond")
            << quint8(0) << quint8(7) << DLMS::Variant(quint8(60)) << "spinBoxRepetionDelay" << 1000 << 255
            << "SET 7 11 FF";
        // The limits belong to the single elements: the minimum is two bytes wide and the maximum
        // only one. So 3600 fits the minimum and goes as 0E 10, but in the maximum it stops at
        // 255. The element not edited keeps its value, 00 3C for 60 or C8 for 200.
        const DLMS::Variant delay = structure({DLMS::Variant(quint16(60)), DLMS::Variant(quint8(2)),
                                               DLMS::Variant(quint8(200))});
        QTest::newRow("repetition delay maximum as unsigned, beyond")
            << quint8(1) << quint8(7) << delay << "spinBoxRepetitionDelayMax" << 3600 << 255
            << "SET 7 02 03 12 00 3C 11 02 11 FF";
        QTest::newRow("repetition delay minimum as long-unsigned, the unsigned beside it kept")
            << quint8(1) << quint8(7) << delay << "spinBoxRepetitionDelayMin" << 3600 << 3600
            << "SET 7 02 03 12 0E 10 11 02 11 C8";
    }
    void narrowerTypeRead()
    {
        QFETCH(quint8, version);
        QFETCH(quint8, attribute);
        QFETCH(DLMS::Variant, held);
        QFETCH(QString, spinBox);
        QFETCH(int, entered);
        QFETCH(int, shown);
        QFETCH(QString, sent);
        SimObjects::addPushSetup(m().server(), pushName, version);
        m().server().setValue(pushName, attribute, held);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, version == 0 ? 6 : 9));
        auto* box = widget<QSpinBox>(editor, qPrintable(spinBox));
        box->setValue(entered);
        // QSpinBox clamps to its range without any signal of an error, so the value is checked
        // before Write. That way a number changed later, during encoding, cannot pass for one the
        // engineer saw.
        QCOMPARE(box->value(), shown);
        QCOMPARE(write(editor, 1), QStringList{sent});
        QCOMPARE(EditorMeter::text(m().server().value(pushName, attribute)), sent.section(QLatin1Char(' '), 2));
        // What went is what the box showed.
        QVERIFY(readAll(editor, version == 0 ? 6 : 9));
        QCOMPARE(box->value(), shown);
    }

    // A re-read the meter refuses leaves each field showing not read, and
    // Write sends none of the values shown before.
    void refusedReReadShowsNotRead()
    {
        SimObjects::addPushSetup(m().server(), pushName, 1);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        // Makes sure there are tabs to lose, as the comparison with 0 after the refused read would
        // otherwise prove nothing.
        QVERIFY(tabs(editor) > 0);
        for (quint8 attr : {2, 3, 4, 5, 6, 7, 8, 9, 11})
            m().server().refuseRead(pushName, attr, 3);
        // Announced before the read, since the box appears while readAll() is still waiting and
        // has to be answered for the editor to go on.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, 9));
        // Nine attributes are refused, yet a single box may report them. A box for each attribute
        // would make this count 9.
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(tabs(editor), 0);
        QCOMPARE(widget<QTableView>(editor, "tableViewCommunicationWindowStart")->model()->rowCount(), 0);
        for (const char* name : {"comboBoxTransportService", "comboBoxMessageType", "comboBoxPushOperationMethod"})
            QVERIFY2(combo(editor, name)->currentIndex() == -1, name);
        for (const char* name : {"lineEditDestination", "lineEditPortReference"})
            QVERIFY2(widget<QLineEdit>(editor, name)->text().isEmpty(), name);
        // The text is looked at and not value(), because a spin box holds a number even while it
        // displays a blank. Trimming lets a text made only of spaces count as blank.
        for (const char* name : {"spinBoxRandomisationStartInterval", "spinBoxNumberOfRetries", "spinBoxPushClientSap",
                                 "spinBoxRepetitionDelayMin", "spinBoxRepetitionDelayExp", "spinBoxRepetitionDelayMax"})
            QVERIFY2(widget<QSpinBox>(editor, name)->text().trimmed().isEmpty(), name);
        const QStringList windowViews{"tableViewCommunicationWindowStart", "tableViewCommunicationWindowEnd"};
        for (const QString& name : windowViews)
            QVERIFY2(EditedFields::showsNotRead(widget<QTableView>(editor, name.toLatin1().constData())), qPrintable(name));
        auto* objects = widget<QListWidget>(editor, "listWidget");
        QVERIFY(EditedFields::showsNotRead(objects));
        QVERIFY(write(editor, 0).isEmpty());
        // What is typed since goes.
        widget<QSpinBox>(editor, "spinBoxNumberOfRetries")->setValue(4);
        // The other attributes are still not read, and one typed number must not pull them along.
        // So attribute 6 stands alone in the log.
        QCOMPARE(write(editor, 1), QStringList{"SET 6 11 04"});
        // A window read empty is a value: shown, not "not read".
        for (quint8 attr : {2, 3, 4, 5, 6, 7, 8, 9, 11})
            m().server().refuseRead(pushName, attr, 3, 0);
        m().server().setValue(pushName, 4, DLMS::Variant(QVector<DLMS::Variant>()));
        QVERIFY(readAll(editor, 9));
        // Both views have no rows, exactly as after the refusal, so the row count cannot tell an
        // empty value from one not read. Only the not-read mark makes the difference.
        for (const QString& name : windowViews) {
            auto* view = widget<QTableView>(editor, name.toLatin1().constData());
            QVERIFY2(!EditedFields::showsNotRead(view) && view->model()->rowCount() == 0, qPrintable(name));
        }
        QVERIFY(!EditedFields::showsNotRead(objects));
    }

    // The meter's value changed and its re-read was refused: what the
    // engineer then types is sent, even when it equals the value shown before.
    void typedAfterRefusedReReadIsSent_data()
    {
        // The list of fields names each box that makes up the attribute. For the structures,
        // attributes 3 and 7, all three must be typed again, as an attribute is written only when
        // its elements are all known.
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("start interval") << quint8(5) << QStringList{"spinBoxRandomisationStartInterval"};
        QTest::newRow("retries") << quint8(6) << QStringList{"spinBoxNumberOfRetries"};
        QTest::newRow("repetition delay")
            << quint8(7)
            << QStringList{"spinBoxRepetitionDelayMin", "spinBoxRepetitionDelayExp", "spinBoxRepetitionDelayMax"};
        QTest::newRow("port reference") << quint8(8) << QStringList{"lineEditPortReference"};
        QTest::newRow("client SAP") << quint8(9) << QStringList{"spinBoxPushClientSap"};
        QTest::newRow("destination")
            << quint8(3) << QStringList{"comboBoxTransportService", "lineEditDestination", "comboBoxMessageType"};
    }
    void typedAfterRefusedReReadIsSent()
    {
        QFETCH(quint8, attr);
        QFETCH(QStringList, fields);
        SimObjects::addPushSetup(m().server(), pushName, 1);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        const DLMS::Variant before = m().server().value(pushName, attr);
        // Kept in the order of the field names, so that the entry at index i can be put back into
        // field i after the refusal. Combo boxes are remembered by index.
        QVariantList shown;
        for (const QString& name : fields) {
            QWidget* field = editor.findChild<QWidget*>(name);
            if (auto* spin = qobject_cast<QSpinBox*>(field))
                shown << spin->value();
            else if (auto* line = qobject_cast<QLineEdit*>(field))
                shown << line->text();
            else
                shown << qobject_cast<QComboBox*>(field)->currentIndex();
        }
        // The meter now holds another value.
        const auto other = [](const DLMS::Variant& number) {
            // Gives 7 in the type of the number passed in, so that the meter's value changes while
            // its type stays. Otherwise the comparison with the old value at the end could fail
            // over the type alone.
            DLMS::Variant out;
            ValueForm::integerOfType(number.type(), DLMS::Variant(quint64(7)), &out);
            return out;
        };
        // The structures are rebuilt in the shape they had, for attribute 3 with only the
        // destination text different. For attribute 8 the six bytes stand for 0.0.25.9.1.255,
        // which differs from the old name in the fifth group.
        DLMS::Variant changed;
        if (attr == 3)
            changed = structure({before.at(0), DLMS::Variant(QByteArray("elsewhere")), before.at(2)});
        else if (attr == 7)
            changed = structure({other(before.at(0)), other(before.at(1)), other(before.at(2))});
        else if (attr == 8)
            changed = DLMS::Variant(QByteArray::fromHex("0000190901ff"));
        else
            changed = other(before);
        m().server().setValue(pushName, attr, changed);
        m().server().refuseRead(pushName, attr, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, 9));
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        for (int i = 0; i < fields.size(); ++i) {
            QWidget* field = editor.findChild<QWidget*>(fields.at(i));
            // Checked before the field is filled, as the point of the test is an entry into a
            // field that shows nothing. Typing the remembered value then gives the same contents
            // as before the refusal.
            QVERIFY2(EditedFields::showsNotRead(field), qPrintable(fields.at(i)));
            if (auto* spin = qobject_cast<QSpinBox*>(field))
                spin->setValue(shown.at(i).toInt());
            else if (auto* line = qobject_cast<QLineEdit*>(field))
                line->setText(shown.at(i).toString());
            else
                qobject_cast<QComboBox*>(field)->setCurrentIndex(shown.at(i).toInt());
        }
        // Exactly one request, also where three fields were filled, because they form one
        // attribute.
        QCOMPARE(write(editor, 1).size(), 1);
        // The meter held the changed value until now, so equality with the old one proves that the
        // write arrived. An editor that compared the entry with the value from the first read
        // would have found no difference and sent nothing.
        QCOMPARE(m().server().value(pushName, attr), before);
    }

    // A repetition delay typed in part after a refused re-read is not sent,
    // and the status line says so.
    void partTypedRepetitionDelayIsNamed()
    {
        SimObjects::addPushSetup(m().server(), pushName, 1);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        m().server().refuseRead(pushName, 7, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll(editor, 9));
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        // Created after both reads, so that their status lines are not counted and the single line
        // expected below comes from the write.
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        // Only the minimum is typed; the exponent and the maximum are still not read. The retries
        // are edited as well, so that one attribute can go out and the status line has to name the
        // one that did not.
        widget<QSpinBox>(editor, "spinBoxRepetitionDelayMin")->setValue(30);
        widget<QSpinBox>(editor, "spinBoxNumberOfRetries")->setValue(9);
        QCOMPARE(write(editor, 1), QStringList{"SET 6 11 09"});
        QTRY_COMPARE(lines.count(), 1);
        const QString line = lines.first().first().toString();
        QVERIFY2(line.contains(QStringLiteral("except")) && line.contains(QStringLiteral("repetition delay")),
                 qPrintable(line));
    }

    // Amendment rules: a bad port reference stops the Write before anything
    // is queued; send destination and method needs both services known.
    void badInputSendsNothing()
    {
        SimObjects::addPushSetup(m().server(), pushName, 1);
        QVERIFY(m().connect());
        // With nothing read, both combo boxes have no selection. The destination typed below
        // therefore lacks two of the three elements of attribute 3, and no structure can be built.
        EditorPushSetup editor(m().core(), pushName);
        // Nothing read: a destination alone has no transport nor message to go with.
        widget<QLineEdit>(editor, "lineEditDestination")->setText(QStringLiteral("10.9.9.9"));
        QVERIFY(write(editor, 0).isEmpty());

        QVERIFY(readAll(editor, 9));
        // A valid edit that waits beside the bad one. That it is not sent either shows that the
        // check of the port reference stops the whole write and not just attribute 8.
        widget<QSpinBox>(editor, "spinBoxNumberOfRetries")->setValue(9);
        // Three ways to be wrong: a group above 255, five groups in place of six, and letters in
        // place of numbers.
        for (const char* port : {"1.2.3.4.5.256", "0.0.25.9.0", "a.b.c.d.e.f"}) {
            widget<QLineEdit>(editor, "lineEditPortReference")->setText(QString::fromLatin1(port));
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            QVERIFY(write(editor, 0).isEmpty());
            // The text of the last box is only meaningful once the box has been answered, so this
            // wait comes before the look at it.
            QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
            QVERIFY(m().boxes.seen().last().text.startsWith(QStringLiteral("Port reference:")));
        }
        widget<QLineEdit>(editor, "lineEditPortReference")->setText(QStringLiteral("0.0.25.9.0.1"));
        // The retries edited before the loop go now, together with the corrected name. The name is
        // sent as an octet string, tag 09 with length 06, and its six groups become 00 00 19 09 00
        // 01.
        QCOMPARE(write(editor, 2), (QStringList{"SET 6 11 09", "SET 8 09 06 00 00 19 09 00 01"}));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // In develop mode the definitions and window rows can be added and
    // removed; rows 3 and 1 selected go once each.
    void developModeListAndWindow()
    {
        // Set before the editor is built, and put back by cleanup().
        AppSettings::instance()->setStartModeForTests(2);
        SimObjects::addPushSetup(m().server(), pushName, 1);
        // The window read under the meter's own date-time tag.
        DLMS::Variant window = m().server().value(pushName, 4);
        // Both moments of the first window element, start and end, keep their bytes and only
        // change their tag. The write at the end of the test must return them with tag 19.
        for (DLMS::Variant& moment : window.elements().first().elements())
            moment = DLMS::Variant::raw(DLMS::DateTimeType, moment.toOctetString());
        m().server().setValue(pushName, 4, window);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        QVERIFY(write(editor, 0).isEmpty()); // every tab gives back what it was made from

        auto* list = widget<QListWidget>(editor, "listWidget");
        widget<QPushButton>(editor, "pushButtonAddObjectDefinition")->click();
        QCOMPARE(list->count(), 4);
        // A new definition is appended with an all-zero name, and its tab takes the same index, 3,
        // as its list item.
        QCOMPARE(list->item(3)->text(), QStringLiteral("0.0.0.0.0.0"));
        auto* added = qobject_cast<EditorObjectDefinition*>(widget<QTabWidget>(editor, "tabWidgetPushObjectList")->widget(3));
        QVERIFY(added);
        auto* name = added->findChild<QLineEdit*>(QStringLiteral("lineEditLogicalName"));
        name->setText(QStringLiteral("0.0.96"));
        // The item follows the name while it is being typed, complete or not. Whether it is valid
        // is decided at Write, which is why the short name below raises a box and sends nothing.
        QCOMPARE(list->item(3)->text(), QStringLiteral("0.0.96"));
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(write(editor, 0).isEmpty());
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QVERIFY(m().boxes.seen().last().text.startsWith(QStringLiteral("Push object list:")));
        name->setText(QStringLiteral("0.0.96.1.0.255"));
        const QStringList sent = write(editor, 1);
        QCOMPARE(sent.size(), 1);
        // Tag 01 and the count 04: the list goes as one array with the three definitions read and
        // the one added.
        QVERIFY(sent.first().startsWith(QStringLiteral("SET 2 01 04 ")));

        // List Remove with no current row does nothing; with one, removes it.
        list->setCurrentRow(-1);
        widget<QPushButton>(editor, "pushButtonRemoveObjectDefinition")->click();
        QCOMPARE(list->count(), 4);
        // Removing the added definition brings the list back to what was last read, although the
        // meter was sent four in the meantime. So the write at the end of the test has no
        // attribute 2 in it.
        list->setCurrentRow(3);
        widget<QPushButton>(editor, "pushButtonRemoveObjectDefinition")->click();
        QCOMPARE(list->count(), 3);
        QCOMPARE(tabs(editor), 3);

        auto* start = widget<QTableView>(editor, "tableViewCommunicationWindowStart");
        auto* end = widget<QTableView>(editor, "tableViewCommunicationWindowEnd");
        for (int i = 0; i < 3; ++i)
            widget<QPushButton>(editor, "pushButtonAddWindowElement")->click();
        // One element read and three added make four. Start and end are two views of the same
        // elements, so one click on the add button lengthens both.
        QCOMPARE(end->model()->rowCount(), 4);
        start->selectionModel()->select(start->model()->index(0, 0), QItemSelectionModel::Select);
        end->selectionModel()->select(end->model()->index(3, 0), QItemSelectionModel::Select);
        // The two views share one selection: choosing a row on the end side clears the one on the
        // start side. Otherwise row 0, selected there, would be removed as well.
        QVERIFY(!start->selectionModel()->hasSelection());
        end->selectionModel()->select(end->model()->index(1, 0), QItemSelectionModel::Select);
        // A second cell in row 1, so the selection has three cells but only two rows. Taking row 1
        // once for each cell would remove three rows and leave one; the two left show that each
        // row counted once.
        end->selectionModel()->select(end->model()->index(1, 1), QItemSelectionModel::Select);
        widget<QPushButton>(editor, "pushButtonRemoveWindowElement")->click();
        QCOMPARE(start->model()->rowCount(), 2);
        QCOMPARE(end->model()->rowCount(), 2);
        // Row 0 is the element read, row 1 the second one added.
        const QList<DLMS::DateTime>& kept = qobject_cast<DateTimeModel*>(start->model())->dateTimes();
        // The hour is the sixth byte of the date-time: 01 in the start that was read. A new
        // element has FF there, which stands for an hour not specified.
        QCOMPARE(kept.at(0).time.hour, quint8(1));
        QCOMPARE(kept.at(1).time.hour, quint8(0xFF));
        // The element read goes back as read, the new one under the tag of the one read beside it.
        QCOMPARE(write(editor, 1),
                 QStringList({"SET 4 01 02 02 02 19 FF FF FF FF FF 01 00 00 00 80 00 00 19 FF FF FF FF FF 05 00 00 00 80 "
                              "00 00 02 02 19 FF FF FF FF FF FF FF FF FF 80 00 FF 19 FF FF FF FF FF FF FF FF FF "
                              "80 00 FF"}));
    }

    // A list or window is written whole: one not read (refused here) would
    // drop what the meter holds, and one the engineer may not write is not
    // sent either; the status line says so instead of "nothing changed".
    void wholeListHeldBack_data()
    {
        // In the column refused, 0 means that no attribute is refused and the first read stands.
        // The column change names the button that makes the edit, and said is the reason the
        // status line must give.
        QTest::addColumn<int>("startMode");
        QTest::addColumn<quint8>("refused");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("said");
        QTest::newRow("entry added to a list not read")
            << 2 << quint8(2) << "pushButtonAddObjectDefinition" << "the push object list, which was not read";
        QTest::newRow("element added to a window not read")
            << 2 << quint8(4) << "pushButtonAddWindowElement" << "the communication window, which was not read";
        QTest::newRow("column removed outside develop mode")
            << 0 << quint8(0) << "pushButtonRemoveColumn" << "the push object list, which may be written only";
    }
    void wholeListHeldBack()
    {
        QFETCH(int, startMode);
        QFETCH(quint8, refused);
        QFETCH(QString, change);
        QFETCH(QString, said);
        AppSettings::instance()->setStartModeForTests(startMode);
        SimObjects::addPushSetup(m().server(), pushName, 1);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        if (refused) {
            m().server().refuseRead(pushName, refused, 3);
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            QVERIFY(readAll(editor, 9));
            QTRY_COMPARE(m().boxes.seen().size(), 1);
        }
        if (change == QLatin1String("pushButtonRemoveColumn")) {
            // The second definition has two columns; its Remove works in any mode.
            QWidget* definition = widget<QTabWidget>(editor, "tabWidgetPushObjectList")->widget(1);
            // Searched from the definition's own tab, because the editor has a list of the same
            // object name for the definitions themselves. A current row is set first to tell the
            // Remove button which column to take.
            definition->findChild<QListWidget*>(QStringLiteral("listWidget"))->setCurrentRow(0);
            definition->findChild<QPushButton*>(change)->click();
        } else {
            widget<QPushButton>(editor, qPrintable(change))->click();
        }
        // Placed after the reads and the click that makes the change, so that the one line counted
        // comes from the write.
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        QVERIFY(write(editor, 0).isEmpty());
        QTRY_COMPARE(lines.count(), 1);
        const QString line = lines.first().first().toString();
        // Two parts are required: that nothing was written, and which attribute was held back and
        // why.
        QVERIFY2(line.contains(QStringLiteral("nothing was written")) && line.contains(said), qPrintable(line));
    }

    // A bound of a restriction by entry typed key by key, Write pressed with
    // the mouse: the list goes with the number the box shows, or is held
    // back with it named; never with the number the box held before.
    void entryBoundGoesAsShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<qint64>("sent"); // -1: held back
        QTest::addColumn<QString>("reason");
        // 4294967296 is one more than four bytes can hold. The box has to keep the digits as typed
        // and name the range, where a conversion cut to four bytes would give 0.
        QTest::newRow("beyond double-long-unsigned") << "4294967296" << qint64(-1) << "a number from 0 to 4294967295";
        QTest::newRow("empty") << "" << qint64(-1) << "a number";
        QTest::newRow("double-long-unsigned top") << "4294967295" << qint64(4294967295) << QString();
        QTest::newRow("0") << "0" << qint64(0) << QString();
        // The sign is accepted as part of the number. After the write the box shows plain 2, since
        // its text is compared with the number sent.
        QTest::newRow("a sign") << "+2" << qint64(2) << QString();
    }
    void entryBoundGoesAsShown()
    {
        QFETCH(QString, typed);
        QFETCH(qint64, sent);
        QFETCH(QString, reason);
        AppSettings::instance()->setStartModeForTests(2);
        SimObjects::addPushSetup(m().server(), pushName, 1);
        // Kept as the reference for both outcomes: the meter must still hold it when the list is
        // held back, and it is the base of the expected list otherwise.
        const DLMS::Variant read = m().server().value(pushName, 2);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        QVERIFY(readAll(editor, 9));
        // The third definition is restricted by entries 1 to 96.
        widget<QListWidget>(editor, "listWidget")->setCurrentRow(2);
        auto* definition = qobject_cast<EditorObjectDefinition*>(
            widget<QTabWidget>(editor, "tabWidgetPushObjectList")->widget(2));
        QVERIFY(definition);
        auto* from = widget<WideSpinBox>(*definition, "spinBoxFromEntry");
        QCOMPARE(from->text(), QStringLiteral("1"));

        // The keys go in without leaving the field, so the text is still being edited when Write
        // is pressed. That is the state the test is about.
        QVERIFY(TypedEntry::typeInto(from, typed));
        QSignalSpy lines(&editor, &AwesomeTab::statusMessage);
        m().server().clearLog();
        // The write() helper does not do here, as click() called from code leaves the focus where
        // it is. A mouse press moves it, and the box then finishes its edit before the button
        // acts, as it does for a user.
        QVERIFY(TypedEntry::clickTakingFocus(widget<QPushButton>(editor, "pushButtonWrite"), from));
        QVERIFY(editorWait([&] { return lines.size() == 1; }));
        const QString line = lines.first().first().toString();
        if (sent < 0) {
            // The text typed must still stand there, so that the engineer can correct it. A box
            // that fell back to 1 would hide what the message is about.
            QCOMPARE(from->text(), typed);
            QVERIFY2(line.contains(QStringLiteral("nothing was written"))
                         && line.contains(QStringLiteral("1.0.99.2.0.255, From entry: not sent, as it must hold %1.")
                                              .arg(reason)),
                     qPrintable(line));
            QVERIFY(m().log(pushName).isEmpty());
            QCOMPARE(m().server().value(pushName, 2), read);
            return;
        }
        QVERIFY2(line.endsWith(QStringLiteral("written to the meter.")), qPrintable(line));
        QVERIFY(editorWait([&] { return m().log(pushName).size() == 1; }) && idle(editor));
        QCOMPARE(from->text(), QString::number(sent));
        // A copy of the list as read with one number replaced: third definition, its fifth
        // element, in there the second, and of that the first, the lower bound. Comparing the
        // whole list also shows that nothing else moved.
        DLMS::Variant expected = read;
        expected.elements()[2].elements()[4].elements()[1].elements()[0] = DLMS::Variant(quint32(sent));
        QCOMPARE(EditorMeter::text(m().server().value(pushName, 2)), EditorMeter::text(expected));
    }

    // The two buttons run the methods 1 and 2. The log is cleared only once, so it grows from one
    // entry to two, and each click waits for the editor to be idle before the next. In the last
    // part the meter answers method 1 with an error, and the editor has to report it in exactly
    // one box.
    void pushAndReset()
    {
        SimObjects::addPushSetup(m().server(), pushName, 0);
        QVERIFY(m().connect());
        EditorPushSetup editor(m().core(), pushName);
        m().server().clearLog();
        widget<QPushButton>(editor, "pushButtonPush")->click();
        QVERIFY(editorWait([&] { return m().log(pushName).size() == 1; }) && idle(editor));
        widget<QPushButton>(editor, "pushButtonReset")->click();
        QVERIFY(editorWait([&] { return m().log(pushName).size() == 2; }) && idle(editor));
        QCOMPARE(m().log(pushName), (QStringList{"ACTION 1 00", "ACTION 2 00"}));

        m().server().setMethod(pushName, 1, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        widget<QPushButton>(editor, "pushButtonPush")->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QCOMPARE(m().boxes.unexpected(), 0);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the code moc generates for it has to be
// included here, after the class is complete.
KALVIO_TEST(EditorPushSetupTest)
#include "tst_EditorPushSetupTest.moc"
