/*
 * Runs the script table editor against a simulated meter and checks both what its widgets show and
 * what reaches the meter. A test calls start() to fill the table and connect, builds the editor on
 * the meter's core, reads through the editor's own button and then looks its widgets up by object
 * name. The proof comes from three places: the widgets, the meter's request log and the message
 * boxes, which have to be announced before the step that raises them. The editors are locals of
 * the test functions, so they are gone before cleanup() drops the meter they work on.
 */
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorMeter.h"
#include "EditedFields.h"
#include "EditorScriptTable.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

const DLMS::Obis scriptsUnderTest(QStringLiteral("0.0.10.0.100.255"));

// Builds one action as the five-part structure of the script table: service, class, logical name,
// index, parameter. The true after the service makes it an enum rather than a plain unsigned
// number, and the one after the list makes it a structure rather than an array.
DLMS::Variant scriptAction(quint8 service, quint16 classId, const QString& name, qint8 index,
                           const DLMS::Variant& parameter)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(service, true), DLMS::Variant(classId),
                                                DLMS::Variant(DLMS::Obis(name)), DLMS::Variant(index), parameter},
                         true);
}

// The id in the type the meter lists it in.
DLMS::Variant script(const DLMS::Variant& id, const QVector<DLMS::Variant>& actions)
{
    // The actions carry no flag and so stay an array, while the pair around them is a structure.
    return DLMS::Variant(QVector<DLMS::Variant>{id, DLMS::Variant(actions)}, true);
}

// A plain literal, as in script(1, ...), lands here, since a built-in conversion beats one through
// a constructor. The id is then a long-unsigned; a test that needs another type passes a Variant.
DLMS::Variant script(quint16 id, const QVector<DLMS::Variant>& actions)
{
    return script(DLMS::Variant(id), actions);
}

// Gives null when no child has both this type and this object name. The callers use the result at
// once, so the names here must follow those in the editor.
template <class T>
T* scriptWidget(QWidget* editor, const char* name)
{
    return editor->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class EditorScriptTableTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // The ids of the scripts the meter ran.
    QSharedPointer<QVector<quint16>> m_runs;

    // The meter runs ids 1 to 3 only.
    bool start(const QVector<DLMS::Variant>& scripts)
    {
        m_meter = std::make_unique<EditorMeter>();
        if (!m_meter->isValid())
            return false;
        // The table is filled before connect(), so the object already exists when a test builds
        // its editor.
        m_runs = SimObjects::addScriptTable(m_meter->server(), scriptsUnderTest);
        m_meter->server().setValue(scriptsUnderTest, 2, DLMS::Variant(scripts));
        return m_meter->connect();
    }
    // Tests address the scripts by row, not by id: rows 0 to 3 hold scripts 1, 2, 7 and 3.
    // Reordering the list changes what they select. Script 7 lies outside the ids the meter runs
    // and serves as the refused one.
    bool start()
    {
        // Services 1 and 2, one the table does not name, an index above 99,
        // a negative index, and a script without actions.
        return start({script(1, {scriptAction(1, 3, "1.0.1.8.0.255", 2, DLMS::Variant(quint32(0))),
                                 scriptAction(2, 70, "0.0.96.3.10.255", 1, DLMS::Variant(qint8(0)))}),
                      script(2, {scriptAction(1, 20, "0.0.13.0.0.255", 10, DLMS::Variant(QByteArray::fromHex("07EB"))),
                                 scriptAction(1, 3, "1.0.2.8.0.255", -5, DLMS::Variant(quint32(0)))}),
                      script(7, {scriptAction(5, 9999, "0.0.96.1.10.255", 120, DLMS::Variant(quint16(65535)))}),
                      script(3, {})});
    }
    QTreeWidget* tree(QWidget* editor) { return scriptWidget<QTreeWidget>(editor, "treeWidget"); }
    QPushButton* button(QWidget* editor, const char* name) { return scriptWidget<QPushButton>(editor, name); }
    bool read(EditorScriptTable& editor)
    {
        // Counted before the click, so earlier requests cannot satisfy the wait. Waiting for the
        // editor to be enabled as well covers the time in which the answer is still being handled.
        const int before = m_meter->server().requests().size();
        button(&editor, "pushButtonRead")->click();
        return editorWait([&] { return m_meter->server().requests().size() > before && editor.isEnabled(); });
    }
    QString field(QWidget* editor, const char* name) { return scriptWidget<QLineEdit>(editor, name)->text(); }

private slots:
    void cleanup()
    {
        // Runs after each test and each data row. A box that was not announced fails the test
        // here, even if its own checks passed.
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_meter.reset();
    }

    void activationFollowsReadiness()
    {
        QVERIFY(start());
        EditorScriptTable editor(m_meter->core(), scriptsUnderTest);
        EditorScriptTable missing(m_meter->core(), DLMS::Obis(QStringLiteral("0.0.10.0.1.255")));
        QVERIFY(button(&editor, "pushButtonRead")->isEnabled());
        QVERIFY(!button(&missing, "pushButtonRead")->isEnabled());
        QCOMPARE(missing.windowTitle(), QStringLiteral("Form"));
        QCOMPARE(editor.windowTitle(), QStringLiteral("Script Table - 0.0.10.0.100.255"));
        QVERIFY(read(editor));
        m_meter->setReady(false);
        // Retried, because the change of readiness may reach the editor only through the event
        // loop.
        QTRY_VERIFY(!button(&editor, "pushButtonRead")->isEnabled());
        QVERIFY(!scriptWidget<QGroupBox>(&editor, "groupBox")->isEnabled());
        QCOMPARE(tree(&editor)->topLevelItemCount(), 4);
        m_meter->setReady(true);
        QTRY_VERIFY(button(&editor, "pushButtonRead")->isEnabled());
        // Still the single GET of the one read: regaining readiness does not read by itself.
        QVERIFY(m_meter->log(scriptsUnderTest, true) == QStringList{"GET 2"});
    }

    // The tree of scripts and actions, and the fields of the current action:
    // service names, a service and a class without a name, an index above 99.
    void readShowsScriptsAndActions()
    {
        QVERIFY(start());
        EditorScriptTable editor(m_meter->core(), scriptsUnderTest);
        QVERIFY(read(editor));
        // The second read has to replace the rows of the first; appending would give 8 scripts
        // instead of 4.
        QVERIFY(read(editor));
        QTreeWidget* scripts = tree(&editor);
        QCOMPARE(scripts->topLevelItemCount(), 4);
        // Actions get a two-space prefix, so one comparison covers order, nesting and the
        // numbering that restarts at 1 in each script.
        QStringList texts;
        for (int i = 0; i < scripts->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = scripts->topLevelItem(i);
            texts << item->text(0);
            for (int j = 0; j < item->childCount(); ++j)
                texts << "  " + item->child(j)->text(0);
        }
        QCOMPARE(texts, QStringList({"Script 1", "  Action 1", "  Action 2", "Script 2", "  Action 1",
                                     "  Action 2", "Script 7",
                                     "  Action 1", "Script 3"}));

        // Expected class names come from the same dictionary the core holds, so the test does not
        // depend on their wording, nor on what is given for the unnamed class 9999.
        const Dictionary::DictionaryHelper* helper = m_meter->core()->dictionaryHelper();
        scripts->setCurrentItem(scripts->topLevelItem(0)->child(1));
        QCOMPARE(field(&editor, "lineEditServiceId"), QStringLiteral("Execute method"));
        QCOMPARE(field(&editor, "lineEditClassId"), helper->className(70));
        QCOMPARE(field(&editor, "lineEditLogicalName"), QStringLiteral("0.0.96.3.10.255"));
        QCOMPARE(scriptWidget<QSpinBox>(&editor, "spinBox")->value(), 1);
        QCOMPARE(field(&editor, "lineEditParameter"), QStringLiteral("0"));
        QVERIFY(scriptWidget<QGroupBox>(&editor, "groupBox")->isEnabled());

        scripts->setCurrentItem(scripts->topLevelItem(2)->child(0));
        QCOMPARE(field(&editor, "lineEditServiceId"), QStringLiteral("5"));
        QCOMPARE(field(&editor, "lineEditClassId"), helper->className(9999));
        // A QSpinBox ranges from 0 to 99 by default and setValue() cuts to the range, so 120 would
        // turn into 99 unless the editor widens it.
        QCOMPARE(scriptWidget<QSpinBox>(&editor, "spinBox")->value(), 120);
        QCOMPARE(field(&editor, "lineEditParameter"), QStringLiteral("65535"));

        // A negative index as sent, not cut to the box's lowest.
        scripts->setCurrentItem(scripts->topLevelItem(1)->child(1));
        QCOMPARE(scriptWidget<QSpinBox>(&editor, "spinBox")->value(), -5);
        // The text is checked too, because a spin box can show a special text in place of its
        // minimum, and value() would not reveal that.
        QCOMPARE(scriptWidget<QSpinBox>(&editor, "spinBox")->text(), QStringLiteral("-5"));
        // Back to the action with index 120. Script 2, selected next, has only 10 and -5, so a 120
        // that remains must come from the earlier action.
        scripts->setCurrentItem(scripts->topLevelItem(2)->child(0));

        // A script row keeps the last action's fields and disables the group.
        scripts->setCurrentItem(scripts->topLevelItem(1));
        QVERIFY(!scriptWidget<QGroupBox>(&editor, "groupBox")->isEnabled());
        QCOMPARE(scriptWidget<QSpinBox>(&editor, "spinBox")->value(), 120);
    }

    // A re-read the meter refuses leaves no script and no action's fields
    // from the read before.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(start());
        EditorScriptTable editor(m_meter->core(), scriptsUnderTest);
        QVERIFY(read(editor));
        // Fills the fields first, so that the refused read has something to clear.
        tree(&editor)->setCurrentItem(tree(&editor)->topLevelItem(2)->child(0));
        QCOMPARE(field(&editor, "lineEditLogicalName"), QStringLiteral("0.0.96.1.10.255"));
        m_meter->server().refuseRead(scriptsUnderTest, 2, 3);
        // Announced before the read, as the box opens while the read is being waited for.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(read(editor));
        QVERIFY(editorWait([&] { return m_meter->boxes.pending() == 0; }));
        QCOMPARE(tree(&editor)->topLevelItemCount(), 0);
        // An empty tree alone could also mean a table without scripts; the marker tells the two
        // apart.
        QVERIFY(EditedFields::showsNotRead(tree(&editor)));
        for (const char* name : {"lineEditServiceId", "lineEditClassId", "lineEditLogicalName", "lineEditParameter"})
            QVERIFY2(field(&editor, name).isEmpty(), name);
        QVERIFY(scriptWidget<QSpinBox>(&editor, "spinBox")->text().trimmed().isEmpty());
        QVERIFY(!button(&editor, "pushButtonExecute")->isEnabled());
    }

    // "Execute" runs the script of the current action only; a script row, no
    // row and a new read leave it disabled. The meter's refusal is reported.
    void executeRunsTheCurrentActionsScript()
    {
        QVERIFY(start());
        EditorScriptTable editor(m_meter->core(), scriptsUnderTest);
        QPushButton* execute = button(&editor, "pushButtonExecute");
        QVERIFY(!execute->isEnabled());
        QVERIFY(read(editor));
        QVERIFY(!execute->isEnabled());
        QTreeWidget* scripts = tree(&editor);
        // Script 3 has no actions, so this row can only be selected as a script.
        scripts->setCurrentItem(scripts->topLevelItem(3));
        QVERIFY(!execute->isEnabled());
        scripts->setCurrentItem(scripts->topLevelItem(1)->child(0));
        QVERIFY(execute->isEnabled());
        m_meter->server().clearLog();
        execute->click();
        // Method 1 with a long-unsigned (tag 12) of value 2: the id of the script, not its row 1
        // or the action's index 10.
        QTRY_COMPARE(m_meter->log(scriptsUnderTest), QStringList{"ACTION 1 12 00 02"});
        QTRY_VERIFY(editor.isEnabled());

        scripts->setCurrentItem(scripts->topLevelItem(2)->child(0));
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        execute->click();
        // Exactly one box after two runs, so the successful one stayed silent.
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        QCOMPARE(m_meter->boxes.seen().first().text,
                 QStringLiteral("Errors occurred while exchanging data with the metering device\r\r\n"
                                "Execute error:\r\n    \u2022 Object: 0.0.10.0.100.255 method: 1 error: other reason\n"));
        // The request for script 7 did go out; the refusal is the meter's, not a check in the
        // editor.
        QCOMPARE(m_meter->log(scriptsUnderTest).last(), QStringLiteral("ACTION 1 12 00 07"));

        QVERIFY(read(editor));
        QVERIFY(!execute->isEnabled());
    }

    // A meter may list its ids as double-long-unsigned, and the tree shows
    // them whole. Execute, clicked on an action of the script shown, runs
    // that script; an id the method's long-unsigned parameter cannot carry
    // is refused with a warning that names the script, and nothing is sent.
    void executeRunsTheScriptShownOrNone_data()
    {
        QTest::addColumn<quint32>("id");
        QTest::addColumn<QString>("sent"); // empty: refused
        QTest::newRow("fits the parameter") << quint32(3) << "ACTION 1 12 00 03";
        // 65537 is 0x10001 and its low 16 bits are 1. Script 1 is in the table and the meter runs
        // it, so a cut id would run the wrong script without an error.
        QTest::newRow("would be script 1") << quint32(65537) << QString();
        QTest::newRow("would be script 0") << quint32(65536) << QString();
        QTest::newRow("largest") << quint32(4294967295u) << QString();
    }
    void executeRunsTheScriptShownOrNone()
    {
        QFETCH(quint32, id);
        QFETCH(QString, sent);
        // Both scripts get the same actions, so only the id tells them apart.
        const QVector<DLMS::Variant> actions{scriptAction(1, 3, "1.0.1.8.0.255", 2, DLMS::Variant(quint32(0)))};
        QVERIFY(start({script(1, actions), script(DLMS::Variant(id), actions)}));
        EditorScriptTable editor(m_meter->core(), scriptsUnderTest);
        // The clicks below go to screen positions, which exist only once the window is shown and
        // laid out.
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(read(editor));
        QTreeWidget* scripts = tree(&editor);
        QTreeWidgetItem* shown = scripts->topLevelItem(1);
        QCOMPARE(shown->text(0), QStringLiteral("Script %1").arg(id));
        // The child of a collapsed row has no rectangle to click on.
        scripts->expandItem(shown);
        QTest::mouseClick(scripts->viewport(), Qt::LeftButton, Qt::NoModifier,
                          scripts->visualItemRect(shown->child(0)).center());
        // Makes sure the click hit the intended action before Execute relies on it.
        QCOMPARE(scripts->currentItem(), shown->child(0));
        m_meter->server().clearLog();

        if (sent.isEmpty())
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QTest::mouseClick(button(&editor, "pushButtonExecute"), Qt::LeftButton);
        if (sent.isEmpty()) {
            QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
            QCOMPARE(m_meter->boxes.seen().first().text,
                     QStringLiteral("Script %1 was not run: the method that runs a script takes ids from 0 to "
                                    "65535 only.")
                         .arg(id));
            // A read after it comes first: the Execute queued nothing before it.
            QVERIFY(read(editor));
            QCOMPARE(m_meter->log(scriptsUnderTest, true), QStringList{"GET 2"});
        } else {
            QTRY_COMPARE(m_meter->log(scriptsUnderTest), QStringList{sent});
            QTRY_VERIFY(editor.isEnabled() && !editor.isBusy());
            QVERIFY(m_meter->boxes.seen().isEmpty());
        }
        // Compares what the meter ran, not just what was sent; a refused id must leave this empty.
        QCOMPARE(*m_runs, sent.isEmpty() ? QVector<quint16>() : QVector<quint16>{quint16(id)});
    }
};

// The moc output is included below because the Q_OBJECT class is defined in a .cpp file.
KALVIO_TEST(EditorScriptTableTest)
#include "tst_EditorScriptTableTest.moc"
