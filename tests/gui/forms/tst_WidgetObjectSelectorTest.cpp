#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DlmsAppCore.h"
#include "DlmsProfileGeneric.h"
#include "EditorProfileGeneric.h"
#include "ModelDictionaryObject.h"
#include "forms/pages/PageMeter.h"
#include "SimDefaultMeter.h"
#include "SimMeter.h"
#include "SimObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "WidgetObjectSelector.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

using Answer = TestSupport::ModalAnswerer;

namespace {

const DLMS::Obis pushSetup(QStringLiteral("0.0.25.9.0.255"));
const DLMS::Obis profileNotDisplay(QStringLiteral("0.0.21.1.3.255"));
const DLMS::Obis extendedRegister(QStringLiteral("1.0.1.6.0.255"));
const DLMS::Obis secondEnergy(QStringLiteral("1.0.2.8.0.255"));

QList<QWidget*> editorWindows()
{
    QList<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("AwesomeTab"))
            windows << widget;
    }
    return windows;
}

// A GET of the object's attribute as it reaches the meter: E6 E6 00, tag,
// type, invoke id, class (2), name (6), index.
bool isGetOf(const QByteArray& information, const DLMS::Obis& name, quint16 attr)
{
    const QByteArray apdu = information.mid(3);
    return apdu.size() >= 12 && quint8(apdu[0]) == 0xC0 && apdu.mid(5, 6) == name.toByteArray()
        && quint8(apdu[11]) == attr;
}

} // namespace

// The device-objects tab over the default simulated meter, with a push setup,
// a display list, a profile beside the display lists and an extended register
// (class 4, which no editor serves) besides.
class WidgetObjectSelectorTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    std::unique_ptr<WidgetObjectSelector> m_tab;

    QTreeView* view() const { return m_tab->findChild<QTreeView*>(QStringLiteral("treeView")); }

    QModelIndex rowOf(const DLMS::Obis& name) const
    {
        QAbstractItemModel* model = view()->model();
        for (int c = 0; c < model->rowCount(); ++c) {
            const QModelIndex classRow = model->index(c, 0);
            for (int o = 0; o < model->rowCount(classRow); ++o) {
                const QModelIndex row = model->index(o, 0, classRow);
                if (row.data().toString() == name.toString())
                    return row;
            }
        }
        return {};
    }

    // As the engineer does it: the class opened, the row double-clicked.
    void doubleClick(const QModelIndex& row)
    {
        view()->expand(row.parent());
        view()->scrollTo(row);
        const QPoint centre = view()->visualRect(row).center();
        // The first click of the pair, then the second as a double click.
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, centre);
    }

    // The window the double click on the object made, or null.
    QWidget* open(const DLMS::Obis& name)
    {
        const QList<QWidget*> before = editorWindows();
        doubleClick(rowOf(name));
        for (QWidget* window : editorWindows()) {
            if (!before.contains(window))
                return window;
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        m_meter = pageMeter();
        QVERIFY(m_meter);
        SimObjects::addPushSetup(m_meter->server(), pushSetup, 0);
        SimObjects::addDisplayList(m_meter->server(), 3, {{3, SimDefaultMeter::energy, 2}});
        SimObjects::addShortProfile(m_meter->server(), profileNotDisplay, {{3, SimDefaultMeter::energy, 2}}, {});
        m_meter->server().addObject(4, extendedRegister);
        SimObjects::addRegister(m_meter->server(), secondEnergy, DLMS::Variant(quint32(7)), 0, 30);
        QVERIFY(m_meter->connect());
    }

    void init()
    {
        m_meter->setReady(true);
        m_tab = std::make_unique<WidgetObjectSelector>(m_meter->core());
        m_tab->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_tab.get()));
    }

    void cleanup()
    {
        m_tab.reset();
        qDeleteAll(editorWindows());
        QCOMPARE(m_meter->boxes.unexpected(), 0);
    }

    void cleanupTestCase() { m_meter.reset(); }

    void classOpensItsEditor_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QString>("editor");
        QTest::newRow("1 data") << "0.0.96.3.0.255" << 1 << "EditorData";
        QTest::newRow("3 register") << "1.0.1.8.0.255" << 3 << "EditorRegister";
        QTest::newRow("6 register activation") << "0.0.14.0.1.255" << 6 << "EditorRegisterActivation";
        QTest::newRow("7 display list") << "0.0.21.0.3.255" << 7 << "EditorLcd";
        QTest::newRow("7 beside the display lists") << "0.0.21.1.3.255" << 7 << "EditorProfileGeneric";
        QTest::newRow("8 clock") << "0.0.1.0.0.255" << 8 << "EditorClock";
        QTest::newRow("9 script table") << "0.0.10.0.100.255" << 9 << "EditorScriptTable";
        QTest::newRow("11 special days") << "0.0.11.0.0.255" << 11 << "EditorSpecialDays";
        QTest::newRow("15 association") << "0.0.40.0.0.255" << 15 << "EditorAssociationLN";
        QTest::newRow("18 image transfer") << "0.0.44.0.0.255" << 18 << "EditorImageTransfer";
        QTest::newRow("19 local port") << "0.0.20.0.0.255" << 19 << "EditorLocalPortSetup";
        QTest::newRow("20 activity calendar") << "0.0.13.0.0.255" << 20 << "EditorActivityCalendar";
        QTest::newRow("22 single action schedule") << "0.0.15.0.0.255" << 22 << "EditorSingleActionSchedule";
        QTest::newRow("23 HDLC setup") << "0.0.22.0.0.255" << 23 << "EditorHDLCSetup";
        QTest::newRow("40 push setup") << "0.0.25.9.0.255" << 40 << "EditorPushSetup";
        QTest::newRow("45 GPRS modem") << "0.0.25.4.0.255" << 45 << "EditorGPRSModem";
        QTest::newRow("47 GSM diagnostic") << "0.0.25.6.0.255" << 47 << "EditorGSMDiagnostic";
        QTest::newRow("70 disconnect control") << "0.0.96.3.10.255" << 70 << "EditorDisconnectControl";
        QTest::newRow("71 limiter") << "0.0.17.0.0.255" << 71 << "EditorLimiter";
        QTest::newRow("5240 extended GSM") << "0.0.128.10.2.255" << 5240 << "EditorExtendedGSMSettings";
        QTest::newRow("8192 calibration") << "0.0.128.0.0.255" << 8192 << "EditorCalibration";
        QTest::newRow("8193 LCD settings") << "0.0.128.0.1.255" << 8193 << "EditorLcdSetting";
        QTest::newRow("8194 IPv4 setup") << "0.0.128.10.1.255" << 8194 << "EditorQuarnIPv4Setup";
        QTest::newRow("8195 modem setup") << "0.0.128.10.0.255" << 8195 << "EditorQuarnModemSetup";
    }

    // A window of its own, which closing deletes and which never ends the
    // program; a second double click brings the same window forward.
    void classOpensItsEditor()
    {
        QFETCH(QString, name);
        QFETCH(int, classId);
        QFETCH(QString, editor);

        const QModelIndex row = rowOf(DLMS::Obis(name));
        QVERIFY(row.isValid());
        auto* model = qobject_cast<Dictionary::ModelDictionaryObject*>(view()->model());
        QCOMPARE(int(model->isObject(row)->classId), classId);

        QPointer<QWidget> window = open(DLMS::Obis(name));
        QVERIFY(window);
        QCOMPARE(QString::fromLatin1(window->metaObject()->className()), editor);
        QVERIFY(window->isVisible());
        QVERIFY(!window->parentWidget());
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!window->testAttribute(Qt::WA_QuitOnClose));

        QVERIFY(!open(DLMS::Obis(name)));
        QCOMPARE(editorWindows().size(), 1);
        window->close();
        QTRY_VERIFY(!window);
    }

    // Two objects of one class get two windows; asking again for one that is
    // open activates it and makes no other.
    void oneWindowPerLogicalName()
    {
        QWidget* first = open(SimDefaultMeter::energy);
        QWidget* second = open(secondEnergy);
        QVERIFY(first && second && first != second);
        second->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), second);

        QVERIFY(!open(SimDefaultMeter::energy));
        QCOMPARE(editorWindows().size(), 2);
        QTRY_COMPARE(QApplication::activeWindow(), first);
    }

    // The closed window is gone for good: the next double click makes a new one.
    void closedWindowOpensAnew()
    {
        QPointer<QWidget> first = open(SimDefaultMeter::clock);
        QVERIFY(first);
        first->close();
        QTRY_VERIFY(!first);
        QWidget* again = open(SimDefaultMeter::clock);
        QVERIFY(again);
        QCOMPARE(editorWindows(), QList<QWidget*>{again});
    }

    // A class without an editor is listed, and double-clicking it warns and
    // opens nothing; the class rows open nothing either.
    void classWithoutEditor()
    {
        const QModelIndex row = rowOf(extendedRegister);
        QVERIFY(row.isValid());
        m_meter->boxes.expect(Answer::clickOk());
        doubleClick(row);
        QTRY_COMPARE(m_meter->boxes.seen().size(), 1);
        const TestSupport::ModalSeen box = m_meter->boxes.seen().first();
        QCOMPARE(box.text, QStringLiteral("Not supported for this class id 4"));
        QCOMPARE(box.windowTitle, Utils::applicationTitle());
        QCOMPARE(box.icon, int(QMessageBox::Warning));
        QVERIFY(editorWindows().isEmpty());

        doubleClick(row.parent());
        emit view()->doubleClicked(QModelIndex());
        QTest::qWait(50);
        QVERIFY(editorWindows().isEmpty());
        QCOMPARE(m_meter->boxes.seen().size(), 1);
    }

    // Not ready: the tree empties and is disabled, the windows stay open and
    // follow the core themselves. Ready again: the collection installed now.
    void readinessRebuildsTheTree()
    {
        QPointer<QWidget> window = open(SimDefaultMeter::energy);
        QVERIFY(window);
        m_meter->setReady(false);
        QTRY_VERIFY(!m_tab->isEnabled());
        QVERIFY(!view()->model());
        QVERIFY(window && window->isVisible());
        QTRY_VERIFY(!window->isEnabled());

        const Dictionary::Object removed = m_meter->collection().objects().take(secondEnergy);
        m_meter->setReady(true);
        QTRY_VERIFY(m_tab->isEnabled());
        QVERIFY(rowOf(SimDefaultMeter::energy).isValid());
        QVERIFY(!rowOf(secondEnergy).isValid());
        m_meter->collection().insertObject(removed);

        // The window opened before is still the object's.
        QVERIFY(!open(SimDefaultMeter::energy));
        QCOMPARE(editorWindows(), QList<QWidget*>{window.data()});
    }

    // The editors that have no page of their own work from here: the script
    // table reads its scripts from the meter.
    void scriptTableReadsFromTheMeter()
    {
        m_meter->server().clearLog();
        QWidget* window = open(SimDefaultMeter::tariffScripts);
        QVERIFY(window);
        QTRY_VERIFY(window->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->isEnabled());
        window->findChild<QPushButton*>(QStringLiteral("pushButtonRead"))->click();
        auto* scripts = window->findChild<QTreeWidget*>(QStringLiteral("treeWidget"));
        QTRY_VERIFY(scripts->topLevelItemCount() > 0);
        QCOMPARE(m_meter->log(SimDefaultMeter::tariffScripts, true), QStringList{"GET 2"});
    }

    void profileClosedInReadDataWait_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("entries in use") << "entries in use";
        QTest::newRow("profile entries") << "profile entries";
        QTest::newRow("capture objects") << "capture objects";
    }
    // "Read data" waits in turn for three answers: the profile's window
    // closed while the meter holds one back goes with its wait, the program
    // stays up, and the meter is asked nothing more for it.
    void profileClosedInReadDataWait()
    {
        QFETCH(QString, held);
        ProfileGenericSettings& settings = *AppSettings::instance()->profileGenericSettings();
        const ProfileGenericSettings saved = settings;
        // Every wait is made, whatever the window knew before.
        settings.countRead = settings.depthRead = settings.captureObjectRead = true;
        settings.blockRead = false;
        QPointer<QWidget> window = open(SimDefaultMeter::loadProfile);
        QVERIFY(window);
        auto* editor = qobject_cast<EditorProfileGeneric*>(window.data());
        QVERIFY(editor);
        const quint16 attr = held == QLatin1String("entries in use")   ? editor->profile()->entriesInUseAttribute()
                           : held == QLatin1String("profile entries") ? editor->profile()->profileEntriesAttribute()
                                                                       : 3;
        auto* read = window->findChild<QPushButton*>(QStringLiteral("pushButtonReadData"));
        QTRY_VERIFY(read->isEnabled());
        window->findChild<QRadioButton*>(QStringLiteral("radioButtonAll"))->setChecked(true);
        m_meter->server().clearLog();
        int heldAt = -1;
        bool gone = false;
        const QMetaObject::Connection hold = connect(
            &m_meter->meter(), &SimMeter::informationReceived, this, [&](const QByteArray& information) {
                if (heldAt >= 0 || !isGetOf(information, SimDefaultMeter::loadProfile, attr))
                    return;
                heldAt = m_meter->server().requests().size();
                // The meter answers once this returns: the window goes first.
                window->close();
                gone = editorWait([&window] { return window.isNull(); });
            });
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.data()));
        QTest::mouseClick(read, Qt::LeftButton);
        disconnect(hold);
        settings = saved;
        QVERIFY(heldAt >= 0);
        QVERIFY(gone);
        // The read that settles the core is the only request after the one held.
        QVERIFY(m_meter->settle());
        QStringList after;
        const QList<SimDlmsServer::Request> requests = m_meter->server().requests();
        for (int i = heldAt + 1; i < requests.size(); ++i)
            after << QStringLiteral("%1/%2").arg(requests.at(i).logicalName.toString()).arg(requests.at(i).index);
        QCOMPARE(after, QStringList{SimDlmsServer::firmwareName.toString() + QStringLiteral("/2")});
        QVERIFY(m_meter->core()->isReady());
    }

    void destroyingTheTabLeavesWindowsOpen()
    {
        QPointer<QWidget> window = open(SimDefaultMeter::relay);
        QVERIFY(window);
        m_tab.reset();
        QTest::qWait(20);
        QVERIFY(window && window->isVisible());
    }
};

KALVIO_TEST(WidgetObjectSelectorTest)
#include "tst_WidgetObjectSelectorTest.moc"
