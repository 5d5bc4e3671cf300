#include "EditedFields.h"
#include "editors/EditorMeter.h"
#include "PageTestSupport.h"
#include "SimDefaultMeter.h"
#include "SimModemObjects.h"
#include "SimPortObjects.h"
#include "TestMain.h"
#include "WidgetConfigModules.h"
#include "WidgetConfigurationNbIoT.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using SimDefaultMeter::moduleExtendedGsm;
using SimDefaultMeter::moduleGprsSetup;
using SimDefaultMeter::moduleModemSetup;

const QByteArray nbIotApn("\"nb.example\",\"meter\",\"apn-5571\"");

QString nbIotSet(quint16 attr, const DLMS::Variant& value)
{
    return QStringLiteral("SET %1 %2").arg(attr).arg(EditorMeter::text(value));
}

} // namespace

// The NB-IoT sub-page against the simulated meter: the maker's modem setup,
// the GPRS modem setup and the extended GSM settings at the page's names.
class WidgetConfigurationNbIoTTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    std::unique_ptr<WidgetConfigurationNbIoT> m_page;
    QSharedPointer<SimObjects::ModemState> m_modem;
    QTemporaryDir m_files;

    // `script` changes the meter before the page connects; the log starts empty.
    bool open(const std::function<void(SimDlmsServer&)>& script = {})
    {
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.2.0"));
        SimDlmsServer& server = m_meter->server();
        m_modem = SimObjects::addModemSetup(server, moduleModemSetup);
        SimObjects::addGprsModemSetup(server, moduleGprsSetup);
        server.setValue(moduleGprsSetup, 2, DLMS::Variant(nbIotApn));
        SimObjects::addExtendedGsmSettings(server, moduleExtendedGsm);
        if (script)
            script(server);
        if (!m_meter->connect())
            return false;
        m_page = std::make_unique<WidgetConfigurationNbIoT>(m_meter->core());
        m_page->show();
        return editorWait([this] { return !m_page->isTabHidden() && m_page->isEnabled(); });
    }

    template <class T = QPushButton>
    T* child(const char* name) const
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    QString text(const char* name) const { return child<QLineEdit>(name)->text(); }
    // Clicks and waits until the page's proxies are idle again.
    bool press(const char* name, int requests = 1)
    {
        return PageTest::clickAndWait(*m_meter, m_page.get(), child(name), requests);
    }
    bool readAll() { return press("pushButtonRead", 11); }
    // SETs and ACTIONs of the three objects, in order per object.
    QStringList changes() const
    {
        return m_meter->log(moduleModemSetup) + m_meter->log(moduleGprsSetup) + m_meter->log(moduleExtendedGsm);
    }
    int signalQualityReads() const
    {
        return m_meter->log(moduleModemSetup, true).count(QStringLiteral("GET 11"));
    }
    // Answers the box a click opens and returns its text.
    QString boxFor(const char* button, const TestSupport::ModalAnswerer::Answer& answer =
                                           TestSupport::ModalAnswerer::clickOk())
    {
        const int seen = m_meter->boxes.seen().size();
        m_meter->boxes.expect(answer);
        child(button)->click();
        if (!editorWait([&] { return m_meter->boxes.seen().size() > seen && m_meter->boxes.pending() == 0; }))
            return QString();
        editorWait([this] { return !m_page->isBusy(); });
        return m_meter->boxes.seen().last().text;
    }
    QString path(const char* name) const { return m_files.filePath(QLatin1String(name)); }
    // Clicks a Write with the mouse and returns the status line that ends it.
    QString writeLine(const char* button = "pushButtonWrite")
    {
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QTest::mouseClick(child(button), Qt::LeftButton);
        if (!editorWait([&] { return !lines.isEmpty() && !m_page->isBusy(); }))
            return QString();
        return lines.last().first().toString();
    }
    // Shows the mode or preferred type entry that is not shown now.
    void pickOther(const char* combo)
    {
        auto* box = child<QComboBox>(combo);
        box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
    }

private slots:
    void cleanup()
    {
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_page.reset();
        m_meter.reset();
    }

    void gates_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("shown");
        QTest::newRow("maker's K model") << QString::fromLatin1(EditorMeter::maker) << "Z43M.10-GK" << true;
        QTest::newRow("maker's model with a lower-case k") << QString::fromLatin1(EditorMeter::maker) << "Z43M.10-Gk"
                                                           << false;
        QTest::newRow("another maker") << "LLC Other" << "Z43M.10-G" << true;
    }
    void gates()
    {
        QFETCH(QString, maker);
        QFETCH(QString, model);
        QFETCH(bool, shown);
        m_meter = std::make_unique<EditorMeter>(maker, QStringLiteral("2.2.0"));
        m_meter->server().setValue(SimDlmsServer::modelName, 2, DLMS::Variant(model));
        SimObjects::addModemSetup(m_meter->server(), moduleModemSetup);
        QVERIFY(m_meter->connect());
        WidgetConfigurationNbIoT page(m_meter->core());
        QCOMPARE(page.isTabHidden(), !shown);
        QCOMPARE(page.title(), QStringLiteral("Nb-IoT"));
        if (shown) {
            // Without the extended GSM settings the preferred type is neither read nor written.
            QVERIFY(!page.findChild<QComboBox*>(QStringLiteral("comboBoxPrefferedNetworkType"))->isEnabled());
            QVERIFY(page.findChild<QPushButton*>(QStringLiteral("pushButtonReload"))->isEnabledTo(&page));
        }
    }

    // Read, then Write with no edit, leaves every byte the meter holds; a
    // preferred type the page does not name goes back as read.
    void readThenWriteChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("apn");
        QTest::addColumn<quint8>("preferredType");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("typeText");
        QTest::addColumn<quint8>("csq");
        QTest::addColumn<QString>("dbm");
        QTest::addColumn<QByteArray>("changed"); // the login changed to "m2"
        QTest::newRow("three parts") << nbIotApn << quint8(5) << QStringList{"nb.example", "meter", "apn-5571"}
                                     << "Nb-IoT" << quint8(21) << "(-71 dBm)"
                                     << QByteArray("\"nb.example\",\"m2\",\"apn-5571\"");
        QTest::newRow("zero padded, unlisted type") << QByteArray("\"a\",\"\",\"\"").append(3, '\0') << quint8(3)
                                                    << QStringList{"a", "", ""} << "Type 3" << quint8(99)
                                                    << "(not known)" << QByteArray("\"a\",\"m2\",\"\"").append(3, '\0');
        QTest::newRow("not three parts") << QByteArray("internet") << quint8(1) << QStringList{"internet", "", ""}
                                         << "GSM" << quint8(0) << "(-113 dBm or less)"
                                         << QByteArray("\"internet\",\"m2\",\"\"");
    }
    void readThenWriteChangesNothing()
    {
        QFETCH(QByteArray, apn);
        QFETCH(quint8, preferredType);
        QFETCH(QStringList, fields);
        QFETCH(QString, typeText);
        QFETCH(quint8, csq);
        QFETCH(QString, dbm);
        QFETCH(QByteArray, changed);
        QVERIFY(open([&](SimDlmsServer& server) {
            server.setValue(moduleModemSetup, 11, DLMS::Variant(csq));
            server.setValue(moduleGprsSetup, 2, DLMS::Variant(apn));
            server.setValue(moduleExtendedGsm, 4, DLMS::Variant(preferredType, true));
            server.setValue(moduleModemSetup, 16, DLMS::Variant(quint8(9), true));
        }));
        QVERIFY(readAll());
        QCOMPARE((QStringList{text("lineEditAPN"), text("lineEditAPNLogin"), text("lineEditAPNPassword")}), fields);
        QCOMPARE(text("lineEditAddressIPTCP"), QStringLiteral("185.12.34.56"));
        QCOMPARE(child<QSpinBox>("spinBoxPortTCPIP")->value(), 4059);
        QCOMPARE(child<QComboBox>("comboBoxOperatingMode")->currentText(), QStringLiteral("Server"));
        QCOMPARE(child<QComboBox>("comboBoxPrefferedNetworkType")->currentText(), typeText);
        QCOMPARE(child<QComboBox>("comboBoxNetworkType")->currentText(), QStringLiteral("Type 9"));
        QCOMPARE(child<QComboBox>("comboBoxConnectionStatus")->currentText(), QStringLiteral("Status 3"));
        QCOMPARE(text("lineEditSignalQuality"), QString::number(csq));
        QCOMPARE(child<QLabel>("labelSignalQualityCalculated")->text(), dbm);
        QCOMPARE(text("lineEditActualIP"), QStringLiteral("10.64.0.23"));
        QCOMPARE(text("lineEditIMEI"), QStringLiteral("860123456789012"));
        // The password is masked, its box off.
        QCOMPARE(child<QLineEdit>("lineEditAPNPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!child<QCheckBox>("lineEditAPNPasswordShow")->isChecked());

        QCOMPARE(writeLine(), QStringLiteral("Nb-IoT: nothing to write: no value was changed."));
        QVERIFY(changes().isEmpty());

        // A part changed: the others, the padding and an unlisted type go
        // back as read, in the type the meter sent.
        child<QLineEdit>("lineEditAPNLogin")->setText(QStringLiteral("m2"));
        pickOther("comboBoxOperatingMode");
        QCOMPARE(writeLine(), QStringLiteral("Nb-IoT: written to the meter."));
        QCOMPARE(m_meter->log(moduleGprsSetup), QStringList{nbIotSet(2, DLMS::Variant(changed))});
        QCOMPARE(m_meter->log(moduleModemSetup), QStringList{nbIotSet(2, DLMS::Variant(quint8(0), true))});
        QVERIFY(m_meter->log(moduleExtendedGsm).isEmpty());
    }

    void editedAccessPointIsWritten()
    {
        QVERIFY(open());
        QVERIFY(readAll());
        child<QLineEdit>("lineEditAPN")->setText(QStringLiteral("iot"));
        child<QLineEdit>("lineEditAPNLogin")->clear();
        child<QLineEdit>("lineEditAPNPassword")->clear();
        child<QLineEdit>("lineEditAddressIPTCP")->setText(QStringLiteral("010.0.0.1"));
        child<QComboBox>("comboBoxPrefferedNetworkType")->setCurrentIndex(0);
        QCOMPARE(writeLine("pushButtonWriteAccessPoint"), QStringLiteral("Nb-IoT: written to the meter."));
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(QByteArray("\"iot\",\"\",\"\"")));
        QCOMPARE(m_meter->server().value(moduleExtendedGsm, 4), DLMS::Variant(quint8(1), true));
        // The port and the mode, not changed, are not sent.
        QCOMPARE(m_meter->log(moduleModemSetup), QStringList{nbIotSet(3, DLMS::Variant(quint32(0x0A000001)))});
    }

    // Nothing is sent before a read (or import) and after a reboot emptied
    // the fields; a reboot the meter grants empties the access point group
    // (every part of the access point with it), a refused one keeps it.
    void reboot_data()
    {
        QTest::addColumn<bool>("granted");
        QTest::newRow("granted") << true;
        QTest::newRow("refused") << false;
    }
    void reboot()
    {
        QFETCH(bool, granted);
        QVERIFY(open([granted](SimDlmsServer& server) {
            if (!granted)
                server.setMethod(moduleModemSetup, 2, 3);
        }));
        const QString nothingRead = QStringLiteral("Nb-IoT: nothing was written: read the values from the meter first.");
        QCOMPARE(writeLine(), nothingRead);
        // A part typed alone does not make the access point: its password is not known.
        QTest::keyClicks(child<QLineEdit>("lineEditAPN"), QStringLiteral("x"));
        const QString heldBack = writeLine();
        QVERIFY2(heldBack.startsWith(
                     QStringLiteral("Nb-IoT: nothing was written: APN: not sent, as \"APN password\"")),
                 qPrintable(heldBack));
        QVERIFY(changes().isEmpty());

        QVERIFY(readAll());
        const QString rebootText = boxFor("pushButtonReload");
        QCOMPARE(m_meter->log(moduleModemSetup), QStringList{QStringLiteral("ACTION 2 00")});
        QCOMPARE(m_modem->resets, granted ? 1 : 0);
        // The refusal is the page's own box, not in the page's error report.
        QCOMPARE(m_meter->boxes.seen().size(), 1);
        m_meter->server().clearLog();
        if (!granted) {
            QCOMPARE(rebootText, QStringLiteral("Failed to execute method"));
            QCOMPARE(text("lineEditAPN"), QStringLiteral("nb.example"));
            child<QSpinBox>("spinBoxPortTCPIP")->setValue(4060);
            QCOMPARE(writeLine(), QStringLiteral("Nb-IoT: written to the meter."));
            QCOMPARE(changes(), QStringList{nbIotSet(4, DLMS::Variant(quint16(4060)))});
            return;
        }
        QCOMPARE(rebootText, QStringLiteral("Module reboot started"));
        for (const char* field : {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword", "lineEditAddressIPTCP",
                                  "spinBoxPortTCPIP", "comboBoxOperatingMode", "comboBoxPrefferedNetworkType"})
            QVERIFY2(EditedFields::showsNotRead(child<QWidget>(field)), field);
        QVERIFY(child<QSpinBox>("spinBoxPortTCPIP")->text().trimmed().isEmpty());
        QCOMPARE(writeLine(), nothingRead);
        QVERIFY(changes().isEmpty());
        QVERIFY(readAll());
        QCOMPARE(text("lineEditAPNLogin"), QStringLiteral("meter"));
        pickOther("comboBoxPrefferedNetworkType");
        QCOMPARE(writeLine(), QStringLiteral("Nb-IoT: written to the meter."));
        QCOMPARE(changes(), QStringList{nbIotSet(4, DLMS::Variant(quint8(1), true))});
    }

    // A reboot whose wait outlived the page's connection leaves the next
    // one alone: no box, nothing emptied, the Write not opened.
    void rebootOutlivedByItsConnection()
    {
        QVERIFY(open());
        QTimer::singleShot(0, this, [this] {
            m_meter->setReady(false);
            m_meter->setReady(true);
        });
        QVERIFY(PageTest::clickAndWait(*m_meter, m_page.get(), child("pushButtonReload"), 1));
        QTest::qWait(200);
        QCOMPARE(m_modem->resets, 1);
        QVERIFY(m_meter->boxes.seen().isEmpty());
        QVERIFY(m_page->isActive());
        QVERIFY(readAll());
        QCOMPARE(text("lineEditAPN"), QStringLiteral("nb.example"));
    }

    // The modules page rebuilds its sub-pages while the NB-IoT page waits
    // for its reboot: the replaced page does nothing after the wait and goes.
    void rebootOutlivedByItsPage()
    {
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("2.2.0"));
        SimDefaultMeter::addObjects(m_meter->server());
        QVERIFY(m_meter->connect());
        WidgetConfigModules modules(m_meter->core());
        m_meter->setReady(false);
        m_meter->setReady(true);
        QPointer<WidgetConfigurationNbIoT> page;
        QVERIFY(editorWait([&] {
            for (AwesomeTab* tab : modules.subTabs()) {
                if (auto* nbIot = qobject_cast<WidgetConfigurationNbIoT*>(tab))
                    page = nbIot;
            }
            return page && !page->isTabHidden();
        }));
        QTimer::singleShot(0, this, [this] {
            m_meter->setReady(false);
            m_meter->setReady(true);
        });
        page->findChild<QPushButton*>(QStringLiteral("pushButtonReload"))->click();
        QTRY_VERIFY(page.isNull());
        QTest::qWait(200);
        QVERIFY(m_meter->boxes.seen().isEmpty());
        QVERIFY(!modules.subTabs().isEmpty());
    }

    // A field the meter refused is not sent beside one the engineer changed;
    // an access point without a password is not sent and the line says so;
    // an address that does not parse stops the Write.
    void writeSendsOnlyWhatWasEntered_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("attr");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("said");
        QTest::addColumn<QStringList>("sent");
        const QString written = QStringLiteral("Nb-IoT: written to the meter.");
        const QStringList address{nbIotSet(3, DLMS::Variant(quint32(0x0A000001)))};
        QTest::newRow("mode not read") << moduleModemSetup.toString() << 2 << "10.0.0.1" << written << address;
        QTest::newRow("preferred type not read") << moduleExtendedGsm.toString() << 4 << "10.0.0.1" << written
                                                 << address;
        QTest::newRow("port not read") << moduleModemSetup.toString() << 4 << "10.0.0.1" << written << address;
        QTest::newRow("access point not read, login typed")
            << moduleGprsSetup.toString() << 2 << "10.0.0.1"
            << "Nb-IoT: written to the meter, except: APN: not sent, as \"APN password\" holds no value read, "
               "imported or entered."
            << address;
        QTest::newRow("address of three parts") << QString() << 0 << "10.0.0." << "TCP server IP address"
                                                << QStringList();
    }
    void writeSendsOnlyWhatWasEntered()
    {
        QFETCH(QString, object);
        QFETCH(int, attr);
        QFETCH(QString, address);
        QFETCH(QString, said);
        QFETCH(QStringList, sent);
        QVERIFY(open([&](SimDlmsServer& server) {
            if (attr)
                server.refuseRead(DLMS::Obis(object), quint8(attr), 3);
        }));
        if (attr)
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk()); // the read error report
        QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        child<QLineEdit>("lineEditAddressIPTCP")->setText(address);
        if (QTest::currentDataTag() == QLatin1String("access point not read, login typed"))
            QTest::keyClicks(child<QLineEdit>("lineEditAPNLogin"), QStringLiteral("u"));
        if (sent.isEmpty()) {
            QVERIFY2(boxFor("pushButtonWrite").contains(QLatin1Char('"') + said + QLatin1Char('"')), qPrintable(said));
            QTest::qWait(100);
        } else {
            QCOMPARE(writeLine(), said);
        }
        QCOMPARE(changes(), sent);
    }

    // Not read (the page not read, or its re-read refused), the access point
    // goes only with each of its parts typed: a login neither read nor
    // entered would go empty and wipe the meter's. It is held back by name.
    void accessPointNeedsEveryPart_data()
    {
        QTest::addColumn<bool>("reReadRefused");
        QTest::addColumn<QStringList>("typed"); // into the name, login and password, key by key
        QTest::addColumn<QString>("said");
        QTest::addColumn<QByteArray>("written"); // none: held back
        const QString loginUnknown = QStringLiteral(
            "Nb-IoT: nothing was written: APN: not sent, as \"APN login\" holds no value read, imported or entered.");
        QTest::newRow("page not read, name and password typed")
            << false << QStringList{"iot", "", "pw"} << loginUnknown << QByteArray();
        QTest::newRow("re-read refused, name and password typed")
            << true << QStringList{"iot", "", "pw"} << loginUnknown << QByteArray();
        QTest::newRow("page not read, every part typed") << false << QStringList{"iot", "m2", "pw"}
                                                         << "Nb-IoT: written to the meter."
                                                         << QByteArray(R"("iot","m2","pw")");
    }
    void accessPointNeedsEveryPart()
    {
        QFETCH(bool, reReadRefused);
        QFETCH(QStringList, typed);
        QFETCH(QString, said);
        QFETCH(QByteArray, written);
        QVERIFY(open());
        if (reReadRefused) {
            QVERIFY(PageTest::reReadRefused(*m_meter, moduleGprsSetup, 2, [this] { return readAll(); }));
            QVERIFY(EditedFields::showsNotRead(child<QLineEdit>("lineEditAPNLogin")));
            m_meter->server().clearLog();
        }
        const char* const parts[] = {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword"};
        for (int i = 0; i < 3; ++i)
            QTest::keyClicks(child<QLineEdit>(parts[i]), typed.at(i));
        QCOMPARE(writeLine("pushButtonWriteAccessPoint"), said);
        if (written.isEmpty()) {
            QVERIFY(changes().isEmpty());
            QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(nbIotApn));
        } else {
            QCOMPARE(changes(), QStringList{nbIotSet(2, DLMS::Variant(written))});
            QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(written));
        }
    }

    // A re-read the meter refuses leaves the field showing not read, not the
    // value before: Write does not send it, the export leaves it out.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("attr");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("key");
        QTest::newRow("access point") << moduleGprsSetup.toString() << 2 << "lineEditAPN" << "APN" << "APN";
        QTest::newRow("address") << moduleModemSetup.toString() << 3 << "lineEditAddressIPTCP"
                                 << "TCP server IP address" << "ip_address";
        QTest::newRow("port") << moduleModemSetup.toString() << 4 << "spinBoxPortTCPIP" << "TCP port of the server"
                              << "port";
        QTest::newRow("mode") << moduleModemSetup.toString() << 2 << "comboBoxOperatingMode" << "Operating mode"
                              << "mode";
        QTest::newRow("preferred type") << moduleExtendedGsm.toString() << 4 << "comboBoxPrefferedNetworkType"
                                        << "Preferred network type" << "preffered_network_type";
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(QString, object);
        QFETCH(int, attr);
        QFETCH(QString, widget);
        QFETCH(QString, field);
        QFETCH(QString, key);
        QVERIFY(open());
        QVERIFY(readAll());
        m_meter->server().refuseRead(DLMS::Obis(object), quint8(attr), 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QWidget* shown = child<QWidget>(qPrintable(widget));
        QVERIFY2(EditedFields::showsNotRead(shown), qPrintable(field));
        if (auto* spin = qobject_cast<QSpinBox*>(shown))
            QVERIFY(spin->text().trimmed().isEmpty());
        // The access point's parts go with it.
        if (key == QLatin1String("APN"))
            QVERIFY(text("lineEditAPNLogin").isEmpty() && text("lineEditAPNPassword").isEmpty());

        m_meter->server().clearLog();
        QCOMPARE(writeLine(), QStringLiteral("Nb-IoT: nothing to write: no value was changed."));
        QVERIFY(changes().isEmpty());

        const QString held = m_files.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".json");
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(held));
        if (key != QLatin1String("APN"))
            m_meter->boxes.expect(TestSupport::ModalAnswerer::cancel()); // no password in the file
        child("pushButtonExport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QFile file(held);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        QVERIFY(!saved.isEmpty());
        QVERIFY(!saved.contains(key));
    }

    // The level beside the signal quality goes with it: not read before a
    // read and after a re-read refused or of a type it cannot show, never
    // the level shown before.
    void signalLevelNotReadWithItsValue_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused") << true;
        QTest::newRow("not a number") << false;
    }
    void signalLevelNotReadWithItsValue()
    {
        QFETCH(bool, refused);
        QVERIFY(open());
        const auto* level = child<QLabel>("labelSignalQualityCalculated");
        QVERIFY(EditedFields::showsNotRead(level));
        QVERIFY(readAll());
        QCOMPARE(level->text(), QStringLiteral("(-71 dBm)"));
        if (refused) {
            m_meter->server().refuseRead(moduleModemSetup, 11, 3);
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        } else {
            m_meter->server().setValue(moduleModemSetup, 11, DLMS::Variant(QStringLiteral("21")));
        }
        QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(text("lineEditSignalQuality").isEmpty());
        QVERIFY2(EditedFields::showsNotRead(level), qPrintable(level->text()));
    }

    // A port not read takes a 0 typed into it like any other number.
    void zeroTypedIntoPortNotReadIsWritten()
    {
        QVERIFY(open());
        QVERIFY(readAll());
        m_meter->server().refuseRead(moduleModemSetup, 4, 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        auto* port = child<QSpinBox>("spinBoxPortTCPIP");
        port->setFocus();
        port->findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(port, QStringLiteral("0"));
        QCOMPARE(port->value(), 0);
        m_meter->server().clearLog();
        QCOMPARE(writeLine("pushButtonWriteAccessPoint"), QStringLiteral("Nb-IoT: written to the meter."));
        QCOMPARE(changes(), QStringList{nbIotSet(4, DLMS::Variant(quint16(0)))});
        QCOMPARE(m_meter->server().value(moduleModemSetup, 4), DLMS::Variant(quint16(0)));
    }

    // A port the type read cannot hold is held back by name with that
    // type's range before anything is queued, never "not open"; the other
    // edit of the Write still goes.
    void portBeyondTypeReadIsHeldBack()
    {
        QVERIFY(open([](SimDlmsServer& server) {
            server.setValue(moduleModemSetup, 4, DLMS::Variant(quint8(200)));
            server.setLenientType(moduleModemSetup, 4);
        }));
        QVERIFY(readAll());
        child<QSpinBox>("spinBoxPortTCPIP")->setValue(300);
        pickOther("comboBoxOperatingMode");
        m_meter->server().clearLog();
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QTRY_VERIFY(!lines.isEmpty());
        const QString line = lines.last().first().toString();
        QVERIFY2(line.endsWith(QLatin1String("TCP port of the server: not sent, as it must hold a number from 0 to 255.")),
                 qPrintable(line));
        for (const QList<QVariant>& said : qAsConst(lines))
            QVERIFY2(!said.first().toString().contains(QLatin1String("not open")), qPrintable(said.first().toString()));
        QCOMPARE(m_meter->log(moduleModemSetup), QStringList{nbIotSet(2, DLMS::Variant(quint8(0), true))});
        QCOMPARE(m_meter->server().value(moduleModemSetup, 4), DLMS::Variant(quint8(200)));
    }

    // One read in flight at a time, for as long as "Continuously" stays
    // ticked and each read gives a value.
    void continuousReadingStops_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("unchecked") << "unchecked";
        QTest::newRow("failed read") << "failed read";
        QTest::newRow("deactivated") << "deactivated";
    }
    void continuousReadingStops()
    {
        QFETCH(QString, how);
        QVERIFY(open());
        auto* box = child<QCheckBox>("checkBoxIsContinuously");
        box->setChecked(true);
        child("pushButtonReadNetwork")->click();
        QVERIFY(editorWait([this] { return signalQualityReads() >= 5; }));
        // The box stays within reach while the reads run.
        QVERIFY(box->isEnabled());
        QVERIFY(!child("pushButtonRead")->isEnabled());
        if (how == QLatin1String("unchecked")) {
            box->setChecked(false);
        } else if (how == QLatin1String("failed read")) {
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            m_meter->server().refuseRead(moduleModemSetup, 11, 3);
            QVERIFY(editorWait([this] { return m_meter->boxes.seen().size() == 1; }));
            QVERIFY(m_meter->boxes.seen().first().text.contains(QStringLiteral("Reading error")));
            QVERIFY(!box->isChecked());
        } else {
            m_meter->setReady(false);
        }
        // A deactivated page no longer hears its proxies: it never turns idle.
        if (how != QLatin1String("deactivated"))
            QVERIFY(editorWait([this] { return !m_page->isBusy(); }));
        QTest::qWait(200);
        const int reads = signalQualityReads();
        QTest::qWait(300);
        QCOMPARE(signalQualityReads(), reads);
        if (how == QLatin1String("deactivated")) {
            // The lost link keeps what was shown, read-only.
            QVERIFY(!m_page->isEnabled());
            QCOMPARE(text("lineEditSignalQuality"), QStringLiteral("21"));
            QCOMPARE(child<QComboBox>("comboBoxConnectionStatus")->currentText(), QStringLiteral("Status 3"));
        } else {
            QVERIFY(child("pushButtonRead")->isEnabled());
            // The next Read starts it again.
            m_meter->server().clearFaults();
            box->setChecked(true);
            child("pushButtonReadNetwork")->click();
            QVERIFY(editorWait([&] { return signalQualityReads() >= reads + 3; }));
            box->setChecked(false);
            QVERIFY(editorWait([this] { return !m_page->isBusy(); }));
        }
    }

    void exportAndImport()
    {
        QVERIFY(open([](SimDlmsServer& server) {
            server.setValue(moduleExtendedGsm, 4, DLMS::Variant(quint8(3), true));
        }));
        QVERIFY(readAll());
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path("plain.json")));
        QCOMPARE(boxFor("pushButtonExport", TestSupport::ModalAnswerer::cancel()),
                 QStringLiteral("Write the APN password into the file as well? The file holds it in plain text."));
        QFile plain(path("plain.json"));
        QVERIFY(plain.open(QIODevice::ReadOnly));
        QCOMPARE(plain.readAll(), QByteArray("{\"APN\":\"nb.example\",\"APN_login\":\"meter\",\"ip_address\":\"185.12.34.56\","
                                             "\"mode\":1,\"port\":4059,\"preffered_network_type\":3}"));
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path("secret.json")));
        boxFor("pushButtonExport", TestSupport::ModalAnswerer::clickYes());
        QFile secret(path("secret.json"));
        QVERIFY(secret.open(QIODevice::ReadOnly));
        QCOMPARE(QJsonDocument::fromJson(secret.readAll()).object().value("APN_password").toString(),
                 QStringLiteral("apn-5571"));

        // A fresh connection: the import opens the Write with the file's values.
        QVERIFY(m_meter->reconnect());
        QVERIFY(editorWait([this] { return m_page->isEnabled() && text("lineEditAPN").isEmpty(); }));
        QTest::keyClicks(child<QLineEdit>("lineEditAPNPassword"), QStringLiteral("kept"));
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path("plain.json")));
        child("pushButtonImport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QCOMPARE(text("lineEditAPN"), QStringLiteral("nb.example"));
        QCOMPARE(text("lineEditAPNPassword"), QStringLiteral("kept"));
        QCOMPARE(child<QComboBox>("comboBoxPrefferedNetworkType")->currentText(), QStringLiteral("Type 3"));
        m_meter->server().clearLog();
        QVERIFY(press("pushButtonWrite", 5));
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2),
                 DLMS::Variant(QByteArray("\"nb.example\",\"meter\",\"kept\"")));
        QCOMPARE(m_meter->server().value(moduleExtendedGsm, 4), DLMS::Variant(quint8(3), true));
    }

    // An export holds only what the page holds: no file before a read, no
    // value the meter refused, no parts of an access point held as one
    // text. Imported on another meter, such a file leaves its access point
    // byte for byte.
    void exportLeavesOutWhatThePageDoesNotHold_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QByteArray>("apn");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("typed"); // into the name, login and password, key by key
        const QStringList rest{"mode", "port", "preffered_network_type"};
        const QStringList none{QString(), QString(), QString()};
        QTest::newRow("three parts") << true << nbIotApn << false
                                     << QStringList{"APN", "APN_login", "ip_address"} + rest << none;
        QTest::newRow("before any read") << false << nbIotApn << false << QStringList() << none;
        QTest::newRow("access point and address refused") << true << nbIotApn << true << rest << none;
        // A login neither read nor entered is no empty one: the name goes with it.
        QTest::newRow("access point refused, name and password typed")
            << true << nbIotApn << true << rest << QStringList{"iot", "", "pw"};
        QTest::newRow("access point in plain form") << true << QByteArray("internet\0\0\0", 11) << false
                                                    << QStringList{"ip_address"} + rest << none;
    }
    void exportLeavesOutWhatThePageDoesNotHold()
    {
        QFETCH(bool, read);
        QFETCH(QByteArray, apn);
        QFETCH(bool, refused);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, typed);
        QVERIFY(open([&](SimDlmsServer& server) {
            server.setValue(moduleGprsSetup, 2, DLMS::Variant(apn));
            if (refused) {
                server.refuseRead(moduleGprsSetup, 2, 3);
                server.refuseRead(moduleModemSetup, 3, 3);
            }
        }));
        if (refused)
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        if (read)
            QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        if (!apn.startsWith('"') || refused)
            QCOMPARE(text("lineEditAPN"), QString::fromLatin1(refused || !read ? QByteArray() : apn.left(8)));
        const char* const parts[] = {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword"};
        for (int i = 0; i < 3; ++i)
            QTest::keyClicks(child<QLineEdit>(parts[i]), typed.at(i));
        // Nothing held: refused as on every page, before a file is asked for.
        if (keys.isEmpty()) {
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            child("pushButtonExport")->click();
            QTRY_COMPARE(m_meter->boxes.pending(), 0);
            QCOMPARE(m_meter->boxes.seen().last().text, QStringLiteral("Read data for export"));
            return;
        }
        // A name of its own: an existing file would be asked about.
        const QString held = m_files.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".json");
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(held));
        if (keys.contains(QStringLiteral("APN")))
            m_meter->boxes.expect(TestSupport::ModalAnswerer::cancel());
        child("pushButtonExport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QFile file(held);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QCOMPARE(QJsonDocument::fromJson(saved).object().keys(), keys);

        // Another meter, read: the file's import and a Write keep its access point.
        QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_page.reset();
        QVERIFY(open());
        QVERIFY(readAll());
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(held));
        child("pushButtonImport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        m_meter->server().clearLog();
        QVERIFY(!writeLine().isEmpty());
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(nbIotApn));
        QCOMPARE(m_meter->boxes.unexpected(), 0);
    }

    // A file of an access point with empty parts, imported on a page that
    // has not read the meter: each part is an edit, an empty text over "not
    // read" too, and Write sends them. Over the same parts read, nothing goes.
    void importedEmptyPartsAreWritten_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("page not read") << false
                                       << QStringList{nbIotSet(2, DLMS::Variant(QByteArray(R"("","","")")))};
        QTest::newRow("the same parts read") << true << QStringList();
    }
    void importedEmptyPartsAreWritten()
    {
        QFETCH(bool, read);
        QFETCH(QStringList, sent);
        QVERIFY(open([read](SimDlmsServer& server) {
            if (read)
                server.setValue(moduleGprsSetup, 2, DLMS::Variant(QByteArray(R"("","","")")));
        }));
        if (read)
            QVERIFY(readAll());
        QFile file(path("empty-parts.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"APN":"","APN_login":"","APN_password":""})");
        file.close();
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(file.fileName()));
        child("pushButtonImport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        m_meter->server().clearLog();

        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QTest::mouseClick(child("pushButtonWrite"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return !lines.isEmpty() && !m_page->isBusy(); }));
        QCOMPARE(changes(), sent);
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(QByteArray(R"("","","")")));
        QCOMPARE(m_meter->boxes.seen().size(), 1);
    }

    // A file's name or login over a part that is no text (shown as not read
    // and empty) is an edit, "" too: it goes as the file gave it.
    void importedPartOverNoTextIsWritten_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("written");
        const QByteArray whole("a\xFF");
        const QByteArray name("\"a\xFF\",\"b\",\"c\"");
        QTest::newRow("whole, name emptied") << whole << QByteArray(R"({"APN":"","APN_login":""})") << QByteArray("");
        QTest::newRow("whole, name emptied beside a login")
            << whole << QByteArray(R"({"APN":"","APN_login":"m"})") << QByteArray(R"("","m","")");
        QTest::newRow("name part emptied") << name << QByteArray(R"({"APN":"","APN_login":"b"})")
                                           << QByteArray(R"("","b","c")");
        QTest::newRow("name part emptied beside a login")
            << name << QByteArray(R"({"APN":"","APN_login":"m"})") << QByteArray(R"("","m","c")");
        QTest::newRow("login part emptied") << QByteArray("\"a\",\"b\n\",\"c\"")
                                            << QByteArray(R"({"APN":"a","APN_login":""})") << QByteArray(R"("a","","c")");
    }
    void importedPartOverNoTextIsWritten()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, written);
        QVERIFY(open([reply](SimDlmsServer& server) { server.setValue(moduleGprsSetup, 2, DLMS::Variant(reply)); }));
        QVERIFY(readAll());
        QVERIFY(EditedFields::holdsUnshown(child<QLineEdit>("lineEditAPN"))
                || EditedFields::holdsUnshown(child<QLineEdit>("lineEditAPNLogin")));
        QFile saved(path("no-text.json"));
        QVERIFY(saved.open(QIODevice::WriteOnly));
        saved.write(file);
        saved.close();
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(saved.fileName()));
        child("pushButtonImport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        m_meter->server().clearLog();

        QCOMPARE(writeLine("pushButtonWriteAccessPoint"), QStringLiteral("Nb-IoT: written to the meter."));
        QCOMPARE(changes(), QStringList{nbIotSet(2, DLMS::Variant(written))});
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(written));
    }

    // A file without the password, imported into a page that has not read
    // the meter, does not make the access point writable: the meter's
    // password would be wiped.
    void importWithoutPasswordKeepsTheMetersPassword()
    {
        QVERIFY(open());
        QFile file(path("nopassword.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(R"({"APN":"inet","APN_login":"meter","ip_address":"10.0.0.1","mode":1,"port":4059,)"
                   R"("preffered_network_type":5})");
        file.close();
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(path("nopassword.json")));
        child("pushButtonImport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        // The rest of the file goes; the access point is held back and said so.
        const QString line = writeLine();
        QVERIFY2(line.contains(QStringLiteral("except: APN: not sent, as \"APN password\"")), qPrintable(line));
        QVERIFY(m_meter->log(moduleGprsSetup).isEmpty());
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(nbIotApn));
    }

    void brokenFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("member");
        const QByteArray tail(",\"ip_address\":\"10.0.0.1\",\"port\":1,\"mode\":0,\"preffered_network_type\":5}");
        QTest::newRow("not JSON") << QByteArray("{\"APN\":") << QString();
        QTest::newRow("APN missing") << QByteArray("{\"APN_login\":\"u\"") + tail << "APN";
        QTest::newRow("APN with a quote") << QByteArray("{\"APN\":\"a\\\"b\",\"APN_login\":\"u\"") + tail << "APN";
        QTest::newRow("mode as a string") << QByteArray("{\"APN\":\"a\",\"APN_login\":\"u\",\"ip_address\":\"10.0.0.1\","
                                                        "\"port\":1,\"mode\":\"1\"}")
                                          << "mode";
        QTest::newRow("port 70000") << QByteArray("{\"APN\":\"a\",\"APN_login\":\"u\",\"ip_address\":\"1.2.3.4\",\"port\":70000}")
                                    << "port";
        QTest::newRow("address of three parts") << QByteArray("{\"APN\":\"a\",\"APN_login\":\"u\",\"ip_address\":\"1.2.3\"}")
                                                << "ip_address";
    }
    void brokenFilesChangeNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, member);
        QVERIFY(open());
        QVERIFY(readAll());
        QFile file(path("broken.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(file.fileName()));
        const QString shown = boxFor("pushButtonImport");
        QVERIFY2(shown.startsWith(QStringLiteral("Failed to load json file")), qPrintable(shown));
        if (!member.isEmpty())
            QVERIFY2(shown.contains(QLatin1Char('"') + member + QLatin1Char('"')), qPrintable(shown));
        QCOMPARE(text("lineEditAPN"), QStringLiteral("nb.example"));
        QCOMPARE(text("lineEditAddressIPTCP"), QStringLiteral("185.12.34.56"));
        QCOMPARE(child<QSpinBox>("spinBoxPortTCPIP")->value(), 4059);
        QCOMPARE(child<QComboBox>("comboBoxOperatingMode")->currentText(), QStringLiteral("Server"));
    }
};

KALVIO_TEST(WidgetConfigurationNbIoTTest)
#include "tst_WidgetConfigurationNbIoTTest.moc"
