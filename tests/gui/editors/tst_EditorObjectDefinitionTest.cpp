/*
 * Puts push object definition records into the editor widget and compares what the widget gives
 * back, along with the groups, pages, buttons and signals it shows on the way. One builder makes
 * both the input and the expected record, so equality means the round trip lost nothing. The
 * widgets are driven through their child controls, found by object name, and are never shown on
 * screen. The start mode in AppSettings is the state the tests share, and cleanup() resets it.
 */
#include "AppSettings.h"
#include "EditorObjectDefinition.h"
#include "TestMain.h"
#include "WideSpinBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTranslator>
#include <QtTest>

namespace {

DlmsPushSetup::ObjectDefinition objectDefinitionRecord(quint8 type, int columns)
{
    DlmsPushSetup::ObjectDefinition record;
    record.classId = 7;
    record.logicalName = QStringLiteral("1.0.99.1.0.255");
    // A negative index checks that the sign survives the widget.
    record.attributeIndex = -2;
    record.dataIndex = 3;
    record.restriction.restrictionType = type;
    record.restriction.byDate = {QStringLiteral("2026-01-01"), QStringLiteral("2026-02-01")};
    // 4294967295 is the largest unsigned 32-bit value and does not fit the int range of a plain
    // QSpinBox.
    record.restriction.byEntry = {4294967295u, 7};
    for (int i = 0; i < columns; ++i)
        record.columns << DlmsPushSetup::CaptureObjectDefinition{
            quint16(3), QStringLiteral("1.0.%1.8.0.255").arg(i + 1), qint8(2), quint16(i)};
    return record;
}

} // namespace

// The push object definition widget: no meter, a record in and out.
class EditorObjectDefinitionTest : public QObject
{
    Q_OBJECT

    bool shown(QWidget& w, const char* name) { return w.findChild<QGroupBox*>(QString::fromLatin1(name))->isVisibleTo(&w); }

private slots:
    // Runs after a failed test too, so a check that returns early cannot leave the start mode
    // changed.
    void cleanup() { AppSettings::instance()->setStartModeForTests(0); }

    void restrictionGroupsFollowTheType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("byDate");
        QTest::addColumn<bool>("byEntry");
        QTest::newRow("none") << 0 << "None" << false << false;
        QTest::newRow("by date") << 1 << "Restriction by date" << true << false;
        QTest::newRow("by entry") << 2 << "Restriction by entry" << false << true;
        // A type outside the known three must stay in the record and get a text of its own, with
        // neither group shown.
        QTest::newRow("unknown type kept") << 5 << "Restriction type 5" << false << false;
    }
    void restrictionGroupsFollowTheType()
    {
        QFETCH(int, type);
        QFETCH(QString, text);
        QFETCH(bool, byDate);
        QFETCH(bool, byEntry);
        EditorObjectDefinition widget(objectDefinitionRecord(quint8(type), 0), true, 1);
        auto* types = widget.findChild<QComboBox*>(QStringLiteral("comboBoxRestrictionType"));
        QCOMPARE(types->currentText(), text);
        // The widget has no window on screen, so shown() asks whether the group would be visible
        // if the widget were; isVisible() would be false for all groups.
        QCOMPARE(shown(widget, "groupBoxRestrictionByDate"), byDate);
        QCOMPARE(shown(widget, "groupBoxRestrictionByEntry"), byEntry);
        const DlmsPushSetup::ObjectDefinition back = widget.objectDefinition();
        QCOMPARE(back, objectDefinitionRecord(quint8(type), 0));
        QCOMPARE(back.restriction.byEntry.fromEntry, 4294967295u);
        // A second record of an unknown type adds no second entry.
        widget.setObjectDefinition(objectDefinitionRecord(quint8(type), 0));
        // Three known types, plus one entry added for an unknown type: type 5 gives 4 even after
        // the second record, types 0 to 2 give 3.
        QCOMPARE(types->count(), type > 2 ? 4 : 3);
        // The groups must also follow a choice made in the combo box, not just the record loaded.
        types->setCurrentIndex(types->findData(2));
        QVERIFY(shown(widget, "groupBoxRestrictionByEntry"));
        QVERIFY(!shown(widget, "groupBoxRestrictionByDate"));
    }

    void versionZeroHasNoRestrictionNorColumns()
    {
        // The record goes in with a by-entry restriction and two columns, and version 0 must hide
        // both and leave both out of the result.
        EditorObjectDefinition widget(objectDefinitionRecord(2, 2), true, 0);
        QVERIFY(!shown(widget, "groupBoxRestriction"));
        QVERIFY(!shown(widget, "groupBoxColumn"));
        const DlmsPushSetup::ObjectDefinition back = widget.objectDefinition();
        DlmsPushSetup::ObjectDefinition expected = objectDefinitionRecord(0, 0);
        // The builder fills in dates and entries even for type 0, so the restriction is set back
        // to its defaults to match what the widget returns.
        expected.restriction = DlmsPushSetup::RestrictionElement();
        QCOMPARE(back, expected);
    }

    void columnsAsPages()
    {
        EditorObjectDefinition widget(objectDefinitionRecord(0, 3), true, 1);
        auto* list = widget.findChild<QListWidget*>(QStringLiteral("listWidget"));
        auto* pages = widget.findChild<QTabWidget*>(QStringLiteral("tabWidgetColumn"));
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(2)->text(), QStringLiteral("Object 3"));
        // No row is selected at first; the removal below depends on the selection made next.
        QCOMPARE(list->currentRow(), -1);
        list->setCurrentRow(1);
        QCOMPARE(pages->currentIndex(), 1);
        // Reading the record several times must change nothing; a getter that added pages would
        // show in the list count after the loop.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(widget.objectDefinition().columns, objectDefinitionRecord(0, 3).columns);
        QCOMPARE(list->count(), 3);

        // In place when the count matches: titles and entries stay.
        QWidget* second = pages->widget(1);
        // Three columns again, with the second one's data index changed from 1 to 99. The page
        // pointer taken above must stay the same, which proves that the page was refilled and not
        // rebuilt.
        DlmsPushSetup::ObjectDefinition changed = objectDefinitionRecord(0, 3);
        changed.columns[1].dataIndex = 99;
        widget.setObjectDefinition(changed);
        QCOMPARE(pages->widget(1), second);
        QCOMPARE(widget.objectDefinition().columns.at(1).dataIndex, quint16(99));

        // Row 1 is still selected, so the middle column goes. The former "Object 3" becomes
        // "Object 2", while its record keeps its own values.
        widget.findChild<QPushButton*>(QStringLiteral("pushButtonRemoveColumn"))->click();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(1)->text(), QStringLiteral("Object 2"));
        const QVector<DlmsPushSetup::CaptureObjectDefinition> left = widget.objectDefinition().columns;
        QCOMPARE(left, (QVector<DlmsPushSetup::CaptureObjectDefinition>{changed.columns.at(0), changed.columns.at(2)}));
        // Nothing selected: nothing removed.
        widget.findChild<QPushButton*>(QStringLiteral("pushButtonRemoveColumn"))->click();
        QCOMPARE(list->count(), 2);
    }

    void editableAndDevelopMode()
    {
        EditorObjectDefinition locked(objectDefinitionRecord(1, 1), false, 1);
        QVERIFY(locked.findChild<QSpinBox*>(QStringLiteral("spinBoxClassId"))->isReadOnly());
        QCOMPARE(locked.findChild<QSpinBox*>(QStringLiteral("spinBoxClassId"))->buttonSymbols(), QAbstractSpinBox::NoButtons);
        QVERIFY(locked.findChild<QLineEdit*>(QStringLiteral("lineEditFromDate"))->isReadOnly());
        // A combo box has no read-only state, so here the lock shows as a disabled control.
        QVERIFY(!locked.findChild<QComboBox*>(QStringLiteral("comboBoxRestrictionType"))->isEnabled());
        QVERIFY(!locked.findChild<QPushButton*>(QStringLiteral("pushButtonAddColumn"))->isVisibleTo(&locked));

        // Set before the widget is built, so that it holds even if the mode is looked up in the
        // constructor.
        AppSettings::instance()->setStartModeForTests(2);
        EditorObjectDefinition open(objectDefinitionRecord(0, 0), true, 1);
        auto* add = open.findChild<QPushButton*>(QStringLiteral("pushButtonAddColumn"));
        QVERIFY(add->isVisibleTo(&open));
        add->click();
        QCOMPARE(open.objectDefinition().columns.size(), 1);
        // A column added by hand starts from the record's default values, not from a copy of
        // another column.
        QCOMPARE(open.objectDefinition().columns.first(), DlmsPushSetup::CaptureObjectDefinition());
    }

    // Every column page's button speaks the language chosen.
    void eraseIsTranslated()
    {
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral(":translator/QtLanguage_ru")));
        QCoreApplication::installTranslator(&russian);
        // The translator is installed just while the widget is built, so the Russian text must be
        // set during construction and must stay after the translator is removed.
        EditorObjectDefinition widget(objectDefinitionRecord(0, 2), true, 1);
        QCoreApplication::removeTranslator(&russian);
        // The pages give their buttons the same object name, so the search finds one for each of
        // the two columns. Checking both catches a page that was left untranslated.
        const QList<QPushButton*> erase = widget.findChildren<QPushButton*>(QStringLiteral("pushButtonErase"));
        QCOMPARE(erase.size(), 2);
        for (const QPushButton* button : erase)
            QCOMPARE(button->text(), QStringLiteral("Стереть"));
    }

    void logicalNameChangesAreSignalled()
    {
        EditorObjectDefinition widget(objectDefinitionRecord(0, 1), true, 1);
        QSignalSpy spy(&widget, &EditorObjectDefinition::logicalNameChanged);
        // The column page has a line edit of the same name. This lookup has to reach the object's
        // own edit, so the column's is fetched through its tab page further down.
        widget.findChild<QLineEdit*>(QStringLiteral("lineEditLogicalName"))->setText(QStringLiteral("0.0.1.0.0.255"));
        QCOMPARE(spy.size(), 1);
        // The new name is the signal's second argument.
        QCOMPARE(spy.first().at(1).toString(), QStringLiteral("0.0.1.0.0.255"));
        // A column page's name is no object name of the widget.
        widget.findChild<QTabWidget*>(QStringLiteral("tabWidgetColumn"))
            ->widget(0)
            ->findChild<QLineEdit*>(QStringLiteral("lineEditLogicalName"))
            ->setText(QStringLiteral("x"));
        // Still one signal: the edit in the column page must not be reported as a change of the
        // object's name.
        QCOMPARE(spy.size(), 1);
    }
};

KALVIO_TEST(EditorObjectDefinitionTest)
#include "tst_EditorObjectDefinitionTest.moc"
