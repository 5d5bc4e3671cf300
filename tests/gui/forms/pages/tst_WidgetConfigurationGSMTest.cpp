#include "EditedFields.h"
#include "GsmPageFixture.h"
#include "PageTestSupport.h"

#include <algorithm>
#include <iterator>

// The GSM sub-page of the communication modules against the simulated
// meter, with the maker's modem setup (class 8195) or IPv4 setup (8194).
class WidgetConfigurationGSMTest : public GsmPageFixture
{
    Q_OBJECT

private slots:
    void cleanup() { checkAndReset(); }

    void gates_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("simTypeOnly");
        QTest::addColumn<bool>("shown");
        const QString maker = QString::fromLatin1(EditorMeter::maker);
        QTest::newRow("maker's GSM model") << maker << "Z43M.10-GK" << false << true;
        QTest::newRow("maker's model without G") << maker << "Z43M.10-gK" << false << false;
        QTest::newRow("another maker") << "LLC Other" << "Z43M" << false << true;
        QTest::newRow("SIM type object alone") << maker << "Z43M.10-GK" << true << false;
    }
    void gates()
    {
        QFETCH(QString, maker);
        QFETCH(QString, model);
        QFETCH(bool, simTypeOnly);
        QFETCH(bool, shown);
        m_meter = pageMeter(maker, QStringLiteral("2.2.0"), model);
        QVERIFY(m_meter);
        if (simTypeOnly) {
            for (const DLMS::Obis& name : {moduleGprsSetup, moduleGsmDiagnostic, moduleModemSetup})
                m_meter->server().removeObject(name);
        }
        QVERIFY(m_meter->connect());
        WidgetConfigurationGSM page(m_meter->core());
        QCOMPARE(page.title(), QStringLiteral("GSM"));
        QTRY_COMPARE(page.isTabHidden(), !shown);
        QCOMPARE(page.isActive(), shown);
    }

    // Read, then Write with no edit: nothing is sent, not even the SMS
    // password the page could not write, and the status line says so.
    void readThenWriteChangesNothing_data()
    {
        QTest::addColumn<GsmSetup>("setup");
        QTest::newRow("modem setup") << GsmSetup::Modem;
        QTest::newRow("IPv4 setup") << GsmSetup::IPv4;
    }
    void readThenWriteChangesNothing()
    {
        QFETCH(GsmSetup, setup);
        QVERIFY(open(setup));
        const bool modem = setup == GsmSetup::Modem;
        QVERIFY(readAll());
        QCOMPARE(edit("lineEditAPN")->text(), QStringLiteral("apn"));
        QCOMPARE(edit("lineEditAPNLogin")->text(), QStringLiteral("user"));
        QCOMPARE(edit("lineEditAPNPassword")->text(), QStringLiteral("pass"));
        QCOMPARE(edit("lineEditAPNPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QComboBox>("comboOperatingMode")->count(), modem ? 3 : 2);
        QCOMPARE(child<QComboBox>("comboOperatingMode")->currentText(), QStringLiteral("Server"));
        QCOMPARE(edit("lineAddressIPTCP")->text(), QStringLiteral("185.12.34.56"));
        QCOMPARE(child<QSpinBox>("spinPortTCPIP")->value(), 4059);
        QCOMPARE(edit("lineConnectionStatus")->text(), QStringLiteral("Registered, home network"));
        QCOMPARE(edit("lineEditSignalQuality")->text(), QStringLiteral("23"));
        QCOMPARE(child<QLabel>("labelSignalQualityCalculated")->text(), QStringLiteral("(-67 dBm)"));
        QCOMPARE(child<QComboBox>("comboBoxSimType")->currentText(), QStringLiteral("SIM-chip"));
        QVERIFY(box("checkBoxGSM_RS")->isChecked());
        QVERIFY(box("checkBoxGSM_RF")->isChecked());
        QCOMPARE(edit("lineEditICCID")->isHidden(), !modem);
        QCOMPARE(child("pushButtonReset")->isHidden(), !modem);
        QCOMPARE(child("pushButtonWriteSmsCommands")->isEnabled(), modem);
        if (modem) {
            QCOMPARE(edit("lineEditTrustedNumber2")->text(), QStringLiteral("+79007654321"));
            QCOMPARE(child<QSpinBox>("spinBoxModuleRestartPeriod")->value(), 1440);
        }

        QMap<quint8, DLMS::Variant> before;
        for (quint8 attr = 2; attr <= 24; ++attr)
            before.insert(attr, m_meter->server().value(moduleModemSetup, attr));
        const DLMS::Variant apn = m_meter->server().value(moduleGprsSetup, 2);
        QSignalSpy said(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press("pushButtonWrite"));
        QTRY_COMPARE(said.size(), 1);
        QVERIFY2(said.at(0).at(0).toString().contains(QLatin1String("no value was changed")),
                 qPrintable(said.at(0).at(0).toString()));
        QVERIFY(m_meter->boxes.seen().isEmpty());
        QVERIFY(sets(moduleGprsSetup).isEmpty());
        QVERIFY(sets(moduleModemSetup).isEmpty());
        QVERIFY(sets(moduleSimType).isEmpty());
        for (quint8 attr = 2; attr <= 24; ++attr)
            QCOMPARE(m_meter->server().value(moduleModemSetup, attr), before.value(attr));
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), apn);
        QCOMPARE(m_meter->server().value(moduleSimType, 2), DLMS::Variant(quint8(2), true));
    }

    // The forwarding word keeps the RS-485 <-> RF bit and whatever else the
    // meter holds; a box ticked before a read writes nothing: the other bits
    // are not known.
    void forwardingKeepsOtherBits_data()
    {
        QTest::addColumn<GsmSetup>("setup");
        QTest::addColumn<quint16>("attr");
        QTest::newRow("modem setup") << GsmSetup::Modem << quint16(10);
        QTest::newRow("IPv4 setup") << GsmSetup::IPv4 << quint16(12);
    }
    void forwardingKeepsOtherBits()
    {
        QFETCH(GsmSetup, setup);
        QFETCH(quint16, attr);
        QVERIFY(open(setup));
        m_meter->server().setValue(moduleModemSetup, attr, DLMS::Variant(quint16(0x1F4)));
        box("checkBoxGSM_RF")->click();
        QVERIFY(press("pushButtonWriteAdditionalSettings"));
        QTRY_VERIFY2(lastLine().contains(QStringLiteral("Forwarding")), qPrintable(lastLine()));
        QVERIFY(sets(moduleModemSetup).isEmpty());

        QVERIFY(press("pushButtonReadAdditionalSettings"));
        QVERIFY(box("checkBoxGSM_RS")->isChecked());
        QVERIFY(box("checkBoxGSM_RF")->isChecked());
        // Ticking one box unticks the other.
        box("checkBoxGSM_RF")->click();
        box("checkBoxGSM_RF")->click();
        QVERIFY(!box("checkBoxGSM_RS")->isChecked());
        m_meter->server().clearLog();
        QVERIFY(press("pushButtonWriteAdditionalSettings"));
        QTRY_COMPARE(sets(moduleModemSetup), QStringList{gsmSet(attr, DLMS::Variant(quint16(0x1E4)))});
    }

    // What is no value is refused and said; the rest entered still goes.
    void accessPointRefusesWhatIsNoValue_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("noMode");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("written");
        const QStringList none;
        const QString tenDotOne = gsmSet(3, DLMS::Variant(quint32(0x0A000001)));
        QTest::newRow("leading zeros") << "010.000.0.1" << false << QString() << QStringList{tenDotOne};
        QTest::newRow("octet above 255") << "300.1.1.1" << false << "TCP server IP address" << none;
        QTest::newRow("empty address") << "" << false << "TCP server IP address" << none;
        QTest::newRow("no mode") << "10.0.0.1" << true << "Operating mode" << QStringList{tenDotOne};
    }
    void accessPointRefusesWhatIsNoValue()
    {
        QFETCH(QString, address);
        QFETCH(bool, noMode);
        QFETCH(QString, refusal);
        QFETCH(QStringList, written);
        QVERIFY(open());
        QVERIFY(press("pushButtonReadAccessPoint"));
        m_meter->server().clearLog();
        edit("lineAddressIPTCP")->setText(address);
        if (noMode)
            child<QComboBox>("comboOperatingMode")->setCurrentIndex(-1);
        QVERIFY(press("pushButtonWriteAccessPoint"));
        if (!refusal.isEmpty())
            QTRY_VERIFY2(lastLine().contains(refusal), qPrintable(lastLine()));
        QTRY_COMPARE(sets(moduleModemSetup), written);
        // The access point name, unedited, stays as it is.
        QVERIFY(sets(moduleGprsSetup).isEmpty());
    }

    void apnSplitAndJoin_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("three fields") << QByteArray(R"("a.b","u","p")") << QStringList{"a.b", "u", "p"} << QString()
                                      << QByteArray(R"("a.b","u","p")");
        // An edit undone sends the bytes read: padding, text after the
        // parts, bytes that are not UTF-8, a form the fields do not show.
        QTest::newRow("after a zero byte") << QByteArray("\"x\",\"y\",\"z\"\0\"q\"", 15)
                                           << QStringList{"x", "y", "z"} << QString()
                                           << QByteArray("\"x\",\"y\",\"z\"\0\"q\"", 15);
        QTest::newRow("zero padded") << QByteArray(R"("a","b","c")").append(8, '\0') << QStringList{"a", "b", "c"}
                                     << QString() << QByteArray(R"("a","b","c")").append(8, '\0');
        QTest::newRow("text after the parts") << QByteArray(R"("a","b","c",1)") << QStringList{"a", "b", "c"}
                                              << QString() << QByteArray(R"("a","b","c",1)");
        // A part that is no text shows not read, its bytes named.
        QTest::newRow("not UTF-8") << QByteArray("\"a\xFF\",\"b\",\"c\"") << QStringList{"", "b", "c"}
                                   << QString() << QByteArray("\"a\xFF\",\"b\",\"c\"");
        // An edited part is replaced; the others and the rest stay as read.
        // Typed over, a part not shown goes as typed.
        QTest::newRow("not UTF-8, APN typed") << QByteArray("\"a\xFF\",\"b\",\"c\",1") << QStringList{"", "b", "c"}
                                              << "x" << QByteArray("\"x\",\"b\",\"c\",1");
        QTest::newRow("not UTF-8, login typed") << QByteArray("\"a\xFF\",\"b\",\"c\",1") << QStringList{"", "b", "c"}
                                                << "login:x" << QByteArray("\"a\xFF\",\"bx\",\"c\",1");
        // A whole text no field shows, a login typed: it becomes the name
        // part as read, never an empty one.
        QTest::newRow("not UTF-8, whole, login typed") << QByteArray("a\xFF") << QStringList{"", "", ""} << "login:x"
                                                       << QByteArray("\"a\xFF\",\"x\",\"\"");
        // A text the fields cannot split is shown whole and keeps its form.
        QTest::newRow("no quotes") << QByteArray("internet") << QStringList{"internet", "", ""} << QString()
                                   << QByteArray("internet");
        QTest::newRow("no quotes, zero padded") << QByteArray("internet").append(4, '\0')
                                                << QStringList{"internet", "", ""} << QString()
                                                << QByteArray("internet").append(4, '\0');
        QTest::newRow("no quotes, typed") << QByteArray("internet") << QStringList{"internet", "", ""} << ".ru"
                                          << QByteArray("internet.ru");
    }
    void apnSplitAndJoin()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, shown);
        QFETCH(QString, typed);
        QFETCH(QByteArray, written);
        QVERIFY(open());
        m_meter->server().setValue(moduleGprsSetup, 2, DLMS::Variant(reply));
        QVERIFY(press("pushButtonReadAccessPoint"));
        QCOMPARE((QStringList{edit("lineEditAPN")->text(), edit("lineEditAPNLogin")->text(),
                              edit("lineEditAPNPassword")->text()}),
                 shown);
        const bool noText = QByteArray(QTest::currentDataTag()).startsWith("not UTF-8");
        QCOMPARE(EditedFields::showsNotRead(edit("lineEditAPN")), noText);
        if (noText)
            QVERIFY2(edit("lineEditAPN")->toolTip().contains(QLatin1String("61 FF")),
                     qPrintable(edit("lineEditAPN")->toolTip()));
        m_meter->server().clearLog();
        // Unedited, nothing goes.
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QVERIFY(sets(moduleGprsSetup).isEmpty());
        if (typed.startsWith(QLatin1String("login:"))) {
            QTest::keyClicks(edit("lineEditAPNLogin"), typed.mid(6));
        } else if (!typed.isEmpty()) {
            QTest::keyClicks(edit("lineEditAPN"), typed);
        } else {
            QTest::keyClicks(edit("lineEditAPN"), QStringLiteral("x"));
            QTest::keyClick(edit("lineEditAPN"), Qt::Key_Backspace);
        }
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QTRY_COMPARE(sets(moduleGprsSetup).size(), 1);
        QVERIFY(sets(moduleModemSetup).isEmpty());
        QCOMPARE(sets(moduleGprsSetup), QStringList{gsmSet(2, DLMS::Variant(written))});
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(written));
    }

    // A file's text over a part that is no text (shown as not read and
    // empty) is an edit, "" too: it goes as the file gave it, also where
    // the engineer typed into the field before the import or typed a key
    // and took it back after it. A key taken back alone sends the bytes
    // read (apnSplitAndJoin).
    void importedPartOverNoTextIsWritten_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("keys"); // into the name: "before" the import, or "after" and taken back
        QTest::addColumn<QByteArray>("written");
        const QByteArray whole("a\xFF");
        const QByteArray name("\"a\xFF\",\"b\",\"c\"");
        const QByteArray login("\"a\",\"b\xFF\",\"c\",1");
        QTest::newRow("whole, name emptied") << whole << QByteArray(R"("APN":"")") << QString() << QByteArray("");
        QTest::newRow("whole, name emptied beside a login")
            << whole << QByteArray(R"("APN":"","APN_login":"m")") << QString() << QByteArray(R"("","m","")");
        QTest::newRow("name part emptied") << name << QByteArray(R"("APN":"")") << QString()
                                           << QByteArray(R"("","b","c")");
        QTest::newRow("name part emptied beside a login")
            << name << QByteArray(R"("APN":"","APN_login":"m")") << QString() << QByteArray(R"("","m","c")");
        QTest::newRow("name part typed into, then emptied") << name << QByteArray(R"("APN":"")") << "before"
                                                            << QByteArray(R"("","b","c")");
        QTest::newRow("name part emptied, a key taken back") << name << QByteArray(R"("APN":"")") << "after"
                                                             << QByteArray(R"("","b","c")");
        QTest::newRow("login part emptied") << login << QByteArray(R"("APN_login":"")") << QString()
                                            << QByteArray(R"("a","","c",1)");
        QTest::newRow("login part emptied beside a name")
            << login << QByteArray(R"("APN":"n","APN_login":"")") << QString() << QByteArray(R"("n","","c",1)");
        QTest::newRow("password part emptied") << QByteArray("\"a\",\"b\",\"\x1B\"") << QByteArray(R"("APN_password":"")")
                                               << QString() << QByteArray(R"("a","b","")");
    }
    void importedPartOverNoTextIsWritten()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, file);
        QFETCH(QString, keys);
        QFETCH(QByteArray, written);
        QVERIFY(open());
        m_meter->server().setValue(moduleGprsSetup, 2, DLMS::Variant(reply));
        QVERIFY(readAll());
        const char* const parts[] = {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword"};
        QVERIFY(std::any_of(std::begin(parts), std::end(parts),
                            [this](const char* part) { return EditedFields::holdsUnshown(edit(part)); }));
        QLineEdit* const apn = edit("lineEditAPN");
        if (keys == QLatin1String("before"))
            QTest::keyClicks(apn, QStringLiteral("x"));
        import(saveFile("{" + file + "}"));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        if (keys == QLatin1String("after")) {
            QTest::keyClicks(apn, QStringLiteral("x"));
            QTest::keyClick(apn, Qt::Key_Backspace);
        }
        QVERIFY(clickWrite("pushButtonWriteAccessPoint"));
        QCOMPARE(lastLine(), QStringLiteral("GSM: written to the meter."));
        QCOMPARE(sets(moduleGprsSetup), QStringList{gsmSet(2, DLMS::Variant(written))});
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(written));
        QVERIFY(sets(moduleModemSetup).isEmpty());
    }

    // Numbers the page does not show, and those left as read, go back in
    // the type and with the bytes read; only an edited one is rebuilt.
    void trustedNumbersGoBackAsRead_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("second");
        QTest::addColumn<DLMS::Variant>("written");
        const DLMS::Variant n1(QStringLiteral("+79001112233"));
        const DLMS::Variant n2(QStringLiteral("+79002223344"));
        const DLMS::Variant n3(QStringLiteral("+79003334455"));
        const DLMS::Variant n4(QStringLiteral("+79004445566"));
        const DLMS::Variant n5(QStringLiteral("+79005556677"));
        const DLMS::Variant edited(QStringLiteral("+79009998877"));
        const auto list = [](const QVector<DLMS::Variant>& numbers) { return DLMS::Variant(numbers); };
        QTest::newRow("five, edit undone") << list({n1, n2, n3, n4, n5}) << QString() << list({n1, n2, n3, n4, n5});
        QTest::newRow("five, second edited")
            << list({n1, n2, n3, n4, n5}) << "+79009998877" << list({n1, edited, n3, n4, n5});
        const DLMS::Variant utf8 = DLMS::Variant::utf8(QStringLiteral("+79001112233"));
        QTest::newRow("utf8-string first, second edited")
            << list({utf8, n2}) << "+79009998877" << list({utf8, edited});
        const DLMS::Variant padded = SimObjects::paddedText("+79001112233", 16);
        QTest::newRow("zero-padded first, second edited")
            << list({padded, n2}) << "+79009998877" << list({padded, edited});
    }
    void trustedNumbersGoBackAsRead()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, second);
        QFETCH(DLMS::Variant, written);
        if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("zero-padded"))
            && !SimObjects::codecKeepsTextBytes())
            QSKIP("the codec cuts a visible-string at its first zero byte");
        QVERIFY(open());
        m_meter->server().setValue(moduleModemSetup, 20, stored);
        m_meter->server().setValue(moduleModemSetup, 21, DLMS::Variant(QStringLiteral("604153")));
        QVERIFY(press("pushButtonReadSmsCommands"));
        QCOMPARE(edit("lineEditTrustedNumber1")->text(), QStringLiteral("+79001112233"));
        if (!second.isEmpty()) {
            edit("lineEditTrustedNumber2")->clear();
            QTest::keyClicks(edit("lineEditTrustedNumber2"), second);
        } else {
            edit("lineEditTrustedNumber3")->end(false);
            QTest::keyClick(edit("lineEditTrustedNumber3"), Qt::Key_Backspace);
            QTest::keyClicks(edit("lineEditTrustedNumber3"), QStringLiteral("5"));
        }
        m_meter->server().clearLog();
        QVERIFY(press("pushButtonWriteSmsCommands"));
        // The list alone: the flags and the password were not edited.
        QTRY_COMPARE(sets(moduleModemSetup).size(), 1);
        QVERIFY(sets(moduleModemSetup).first().startsWith(QLatin1String("SET 20 ")));
        QCOMPARE(EditorMeter::text(m_meter->server().value(moduleModemSetup, 20)), EditorMeter::text(written));
    }

    // A number the meter holds with a byte no field shows (a carriage
    // return) shows not read; a shorter list imported, or the field
    // emptied by hand, replaces it: the meter keeps no trusted sender that
    // was removed.
    void unshownNumberIsRemoved_data()
    {
        QTest::addColumn<bool>("imported");
        QTest::addColumn<DLMS::Variant>("written");
        const DLMS::Variant n1(QStringLiteral("+79001112233"));
        const DLMS::Variant n3(QStringLiteral("+79003334455"));
        const DLMS::Variant blank{QString()};
        const auto list = [](const QVector<DLMS::Variant>& numbers) { return DLMS::Variant(numbers); };
        QTest::newRow("shorter list imported") << true << list({n1, blank, blank});
        QTest::newRow("field cleared") << false << list({n1, blank, n3});
    }
    void unshownNumberIsRemoved()
    {
        QFETCH(bool, imported);
        QFETCH(DLMS::Variant, written);
        QVERIFY(open());
        const DLMS::Variant removed(QStringLiteral("+79002223344\r"));
        m_meter->server().setValue(
            moduleModemSetup, 20,
            DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QStringLiteral("+79001112233")), removed,
                                                 DLMS::Variant(QStringLiteral("+79003334455"))}));
        QVERIFY(press("pushButtonReadSmsCommands"));
        QLineEdit* second = edit("lineEditTrustedNumber2");
        QVERIFY(EditedFields::holdsUnshown(second));
        QVERIFY(second->text().isEmpty());
        if (imported) {
            import(saveFile(R"({"sms_phone_white_list":["+79001112233"]})"));
            QTRY_COMPARE(m_meter->boxes.pending(), 0);
        } else {
            // Emptied as the engineer does it: a key typed and taken back.
            QTest::keyClicks(second, QStringLiteral("+"));
            QTest::keyClick(second, Qt::Key_Backspace);
        }
        QVERIFY(second->text().isEmpty());
        m_meter->server().clearLog();
        QVERIFY(clickWrite("pushButtonWriteSmsCommands"));
        QCOMPARE(lastLine(), QStringLiteral("GSM: written to the meter."));
        QCOMPARE(sets(moduleModemSetup), QStringList{gsmSet(20, written)});
        const DLMS::Variant stored = m_meter->server().value(moduleModemSetup, 20);
        QCOMPARE(EditorMeter::text(stored), EditorMeter::text(written));
        QVERIFY(!stored.elements().contains(removed));
    }

    // A number no field shows is no value to export: the list is left out
    // whole, so the file, imported, leaves every trusted number alone.
    void exportLeavesOutAnUnshownNumber()
    {
        QVERIFY(open());
        const DLMS::Variant numbers(QVector<DLMS::Variant>{DLMS::Variant(QStringLiteral("+79001112233")),
                                                           DLMS::Variant(QStringLiteral("+79002223344\r"))});
        m_meter->server().setValue(moduleModemSetup, 20, numbers);
        QVERIFY(readAll());
        QVERIFY(EditedFields::holdsUnshown(edit("lineEditTrustedNumber2")));
        const QByteArray file = exported(false);
        QVERIFY2(!QJsonDocument::fromJson(file).object().contains("sms_phone_white_list"), file.constData());

        QVERIFY(open());
        m_meter->server().setValue(moduleModemSetup, 20, numbers);
        import(saveFile(file));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(clickWrite("pushButtonWriteSmsCommands"));
        QVERIFY(!sets(moduleModemSetup).join(QLatin1Char('\n')).contains(QLatin1String("SET 20 ")));
        QCOMPARE(EditorMeter::text(m_meter->server().value(moduleModemSetup, 20)), EditorMeter::text(numbers));
    }

    // The program's own export of a meter without trusted numbers, with an
    // access point of empty parts. Imported on a page that has not read the
    // meter, every value it holds is an edit, an empty text over "not read"
    // too, and Write sends it: the meter's old numbers go. Over the same
    // values read, nothing goes.
    void importedEmptyTextsAreWritten_data()
    {
        QTest::addColumn<bool>("read");
        QTest::addColumn<QStringList>("gprsSets");
        QTest::addColumn<QStringList>("modemSets");
        const QString emptyParts = gsmSet(2, DLMS::Variant(QByteArray(R"("","","")")));
        QTest::newRow("page not read")
            << false << QStringList{emptyParts}
            << QStringList{gsmSet(19, DLMS::Variant(false)), gsmSet(20, DLMS::Variant(QVector<DLMS::Variant>()))};
        QTest::newRow("the same values read") << true << QStringList() << QStringList();
    }
    void importedEmptyTextsAreWritten()
    {
        QFETCH(bool, read);
        QFETCH(QStringList, gprsSets);
        QFETCH(QStringList, modemSets);
        QVERIFY(open());
        const DLMS::Variant noNumbers{QVector<DLMS::Variant>()};
        if (read) {
            m_meter->server().setValue(moduleGprsSetup, 2, DLMS::Variant(QByteArray(R"("","","")")));
            m_meter->server().setValue(moduleModemSetup, 19, DLMS::Variant(false));
            m_meter->server().setValue(moduleModemSetup, 20, noNumbers);
            QVERIFY(readAll());
        } else {
            QVERIFY(EditedFields::showsNotRead(edit("lineEditTrustedNumber1")));
            QVERIFY(EditedFields::showsNotRead(edit("lineEditAPN")));
        }
        import(saveFile(R"({"APN":"","APN_login":"","APN_password":"","sms_use_white_list":false,)"
                        R"("sms_phone_white_list":["","",""]})"));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);

        const int lines = m_lines.size();
        QTest::mouseClick(child("pushButtonWrite"), Qt::LeftButton);
        QVERIFY(editorWait([&] { return m_lines.size() > lines && !m_page->isBusy(); }));
        QCOMPARE(sets(moduleGprsSetup), gprsSets);
        QCOMPARE(sets(moduleModemSetup), modemSets);
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(QByteArray(R"("","","")")));
        QCOMPARE(m_meter->server().value(moduleModemSetup, 19), DLMS::Variant(false));
        QCOMPARE(m_meter->server().value(moduleModemSetup, 20), noNumbers);
        QCOMPARE(m_meter->boxes.seen().size(), 1);
        // The empty texts show as values, not as "not read".
        for (const char* name : {"lineEditAPN", "lineEditAPNPassword", "lineEditTrustedNumber1"})
            QVERIFY2(!EditedFields::showsNotRead(edit(name)), name);
    }

    // Not read (the page not read, or its re-read refused), the access point
    // goes only with each of its parts imported or typed: a part neither
    // would go empty and wipe the meter's. It is held back by name, the
    // rest of the Write goes.
    void accessPointNeedsEveryPart_data()
    {
        QTest::addColumn<bool>("reReadRefused");
        QTest::addColumn<QByteArray>("file"); // its access point members; none when empty
        QTest::addColumn<QStringList>("typed"); // into the name, login and password, key by key
        QTest::addColumn<QString>("unknown");   // the part named; none: written
        QTest::addColumn<QByteArray>("written");
        const QByteArray noFile;
        const QStringList none{QString(), QString(), QString()};
        QTest::newRow("file without password") << false << QByteArray(R"("APN":"inet","APN_login":"meter",)") << none
                                               << "APN password" << QByteArray();
        QTest::newRow("file without password, password typed")
            << false << QByteArray(R"("APN":"inet","APN_login":"meter",)") << QStringList{"", "", "pw"} << QString()
            << QByteArray(R"("inet","meter","pw")");
        QTest::newRow("file without login") << false << QByteArray(R"("APN":"inet","APN_password":"pw",)") << none
                                            << "APN login" << QByteArray();
        QTest::newRow("name and password typed") << false << noFile << QStringList{"inet", "", "pw"} << "APN login"
                                                 << QByteArray();
        QTest::newRow("login and password typed") << false << noFile << QStringList{"", "meter", "pw"} << "APN"
                                                  << QByteArray();
        QTest::newRow("re-read refused, name and password typed")
            << true << noFile << QStringList{"inet", "", "pw"} << "APN login" << QByteArray();
        QTest::newRow("every part typed") << false << noFile << QStringList{"inet", "meter", "pw"} << QString()
                                          << QByteArray(R"("inet","meter","pw")");
    }
    void accessPointNeedsEveryPart()
    {
        QFETCH(bool, reReadRefused);
        QFETCH(QByteArray, file);
        QFETCH(QStringList, typed);
        QFETCH(QString, unknown);
        QFETCH(QByteArray, written);
        QVERIFY(open());
        const DLMS::Variant apn = m_meter->server().value(moduleGprsSetup, 2);
        if (reReadRefused) {
            QVERIFY(PageTest::reReadRefused(*m_meter, moduleGprsSetup, 2, [this] { return readAll(); }));
            QVERIFY(EditedFields::showsNotRead(edit("lineEditAPNLogin")));
        }
        // A file brings the rest of the group too: it goes whatever the access point does.
        if (!file.isEmpty()) {
            import(saveFile("{" + file + R"("mode":1,"ip_address":"10.0.0.1","port":4059})"));
            QTRY_COMPARE(m_meter->boxes.pending(), 0);
        }
        const char* const parts[] = {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword"};
        for (int i = 0; i < 3; ++i)
            QTest::keyClicks(edit(parts[i]), typed.at(i));
        QVERIFY(clickWrite("pushButtonWriteAccessPoint"));
        QCOMPARE(sets(moduleModemSetup).size(), file.isEmpty() ? 0 : 3);
        if (unknown.isEmpty()) {
            QCOMPARE(lastLine(), QStringLiteral("GSM: written to the meter."));
            QCOMPARE(sets(moduleGprsSetup), QStringList{gsmSet(2, DLMS::Variant(written))});
            QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), DLMS::Variant(written));
            return;
        }
        // In the words the NB-IoT page uses for the same case.
        const QString heldBack =
            QStringLiteral("APN: not sent, as \"%1\" holds no value read, imported or entered.").arg(unknown);
        QCOMPARE(lastLine(), (file.isEmpty() ? QStringLiteral("GSM: nothing was written: ")
                                             : QStringLiteral("GSM: written to the meter, except: "))
                                 + heldBack);
        QVERIFY(sets(moduleGprsSetup).isEmpty());
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), apn);
    }

    // A re-read the meter refuses leaves every field showing not read: the
    // export holds none of it and Write sends none of what was shown before.
    void refusedReReadShowsNotRead_data() { readThenWriteChangesNothing_data(); }
    void refusedReReadShowsNotRead()
    {
        QFETCH(GsmSetup, setup);
        QVERIFY(open(setup));
        // Before any read the meter's flags are not known either.
        for (const char* name : {"checkBoxWelcomeMessageEnable", "checkBoxGSM_RS", "checkBoxGSM_RF"})
            QVERIFY2(box(name)->checkState() == Qt::PartiallyChecked, name);
        // An export before any read is refused, with no question of passwords.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child("pushButtonExport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QCOMPARE(m_meter->boxes.seen().last().text, QStringLiteral("Read data for export"));
        QVERIFY(EditedFields::showsNotRead(child<QLabel>("labelSignalQualityCalculated")));
        QVERIFY(readAll());
        QVERIFY(!edit("lineEditAPN")->text().isEmpty());
        QCOMPARE(child<QLabel>("labelSignalQualityCalculated")->text(), QStringLiteral("(-67 dBm)"));
        SimDlmsServer& server = m_meter->server();
        for (quint8 attr = 2; attr <= 24; ++attr)
            server.refuseRead(moduleModemSetup, attr, 3);
        for (quint8 attr : {2, 3, 6})
            server.refuseRead(moduleGsmDiagnostic, attr, 3);
        server.refuseRead(moduleGprsSetup, 2, 3);
        server.refuseRead(moduleSimType, 2, 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);

        for (const char* name : {"lineEditAPN", "lineEditAPNLogin", "lineEditAPNPassword", "lineAddressIPTCP",
                                 "lineEditTrustedNumber1", "lineEditTrustedNumber2", "lineEditSmsPassword",
                                 "lineOperator", "lineConnectionStatus", "lineEditSignalQuality", "lineEditIMEI"})
            QVERIFY2(edit(name)->text().isEmpty(), name);
        // The level beside the signal quality says not read, not the level before.
        QVERIFY(EditedFields::showsNotRead(child<QLabel>("labelSignalQualityCalculated")));
        for (const char* name : {"spinPortTCPIP", "spinBoxWelcomeMessageTimeout", "spinBoxPingRequestTimeout"})
            QVERIFY2(EditedFields::showsNotRead(child<QSpinBox>(name)), name);
        QStringList flags{"checkBoxWelcomeMessageEnable", "checkBoxGSM_RS", "checkBoxGSM_RF"};
        if (setup == GsmSetup::Modem)
            flags << "checkBoxSmsHandlingEnable" << "checkBoxSmsUseWhiteList";
        for (const QString& name : flags)
            QVERIFY2(box(qPrintable(name))->checkState() == Qt::PartiallyChecked, qPrintable(name));
        for (const char* name : {"comboOperatingMode", "comboBoxSimType"})
            QVERIFY2(child<QComboBox>(name)->currentIndex() == -1, name);

        // Nothing held: the export is refused before a file is asked for,
        // and nothing is asked of passwords never read.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child("pushButtonExport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QCOMPARE(m_meter->boxes.seen().last().text, QStringLiteral("Read data for export"));
        // Nor does a Write claim a value is unchanged: there is none to change.
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press("pushButtonWrite"));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().first().toString(),
                 QStringLiteral("GSM: nothing was written: read the values from the meter first."));
        // A forwarding flag ticked now cannot go: the other bits are not known.
        box("checkBoxGSM_RF")->click();
        QVERIFY(press("pushButtonWrite"));
        QTRY_VERIFY2(lastLine().startsWith(QStringLiteral("GSM: nothing was written: Forwarding")),
                     qPrintable(lastLine()));
        for (const DLMS::Obis& name : {moduleModemSetup, moduleGprsSetup, moduleSimType})
            QVERIFY2(sets(name).isEmpty(), qPrintable(sets(name).join(QLatin1Char(','))));
    }

    // A group whose re-read the meter refused holds nothing read to leave
    // unchanged: its Write says to read first, as the NB-IoT page does; a
    // group read and left alone has nothing changed.
    void refusedGroupReReadSaysReadFirst()
    {
        QVERIFY(open());
        QVERIFY(readAll());
        SimDlmsServer& server = m_meter->server();
        server.refuseRead(moduleGprsSetup, 2, 3);
        for (quint8 attr : {2, 3, 4})
            server.refuseRead(moduleModemSetup, attr, 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(press("pushButtonReadAccessPoint"));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().first().toString(),
                 QStringLiteral("GSM: nothing was written: read the values from the meter first."));
        lines.clear();
        QVERIFY(press("pushButtonWriteAdditionalSettings"));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines.last().first().toString(), QStringLiteral("GSM: nothing to write: no value was changed."));
    }

    // A number whose re-read was refused stays blank when the focus passes
    // through its box: its minimum is not sent as if entered.
    void blankNumberSurvivesFocus_data()
    {
        QTest::addColumn<QString>("spin");
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<QString>("write");
        QTest::newRow("port") << "spinPortTCPIP" << quint8(4) << "pushButtonWriteAccessPoint";
        QTest::newRow("welcome timeout") << "spinBoxWelcomeMessageTimeout" << quint8(6)
                                         << "pushButtonWriteAdditionalSettings";
    }
    void blankNumberSurvivesFocus()
    {
        QFETCH(QString, spin);
        QFETCH(quint8, attr);
        QFETCH(QString, write);
        QVERIFY(open());
        QVERIFY(readAll());
        m_meter->server().refuseRead(moduleModemSetup, attr, 3);
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readAll());
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        auto* box = child<QSpinBox>(qPrintable(spin));
        QVERIFY(EditedFields::showsNotRead(box));
        m_page->activateWindow();
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        edit("lineEditIMEI")->setFocus();
        QTRY_VERIFY(!box->hasFocus());
        QVERIFY(EditedFields::showsNotRead(box));
        QVERIFY(press(qPrintable(write)));
        for (const QString& set : sets(moduleModemSetup))
            QVERIFY2(!set.startsWith(QStringLiteral("SET %1 ").arg(attr)), qPrintable(set));
    }

    // An access point the fields cannot split is not exported as parts: the
    // file, imported on another meter, leaves its access point byte for byte.
    void plainAccessPointIsNotExported()
    {
        QVERIFY(open());
        const QByteArray plain = QByteArray("internet").append(6, '\0');
        m_meter->server().setValue(moduleGprsSetup, 2, DLMS::Variant(plain));
        QVERIFY(readAll());
        QCOMPARE(edit("lineEditAPN")->text(), QStringLiteral("internet"));
        const QByteArray file = exported(true);
        const QJsonObject object = QJsonDocument::fromJson(file).object();
        QVERIFY2(!object.isEmpty() && !object.contains("APN") && !object.contains("APN_login")
                     && !object.contains("APN_password"),
                 file.constData());

        QCOMPARE(m_meter->boxes.unexpected(), 0);
        QVERIFY(open());
        QVERIFY(readAll());
        const DLMS::Variant apn = m_meter->server().value(moduleGprsSetup, 2);
        import(saveFile(file));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QVERIFY(sets(moduleGprsSetup).isEmpty());
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), apn);
    }

    // An access point typed on a page not read, its login not known: the
    // export leaves the login out, so the file, imported on another meter,
    // does not wipe that meter's login either.
    void exportLeavesOutAPartNotKnown()
    {
        QVERIFY(open());
        QTest::keyClicks(edit("lineEditAPN"), QStringLiteral("inet"));
        QTest::keyClicks(edit("lineEditAPNPassword"), QStringLiteral("pw"));
        const QByteArray file = exported(true);
        const QJsonObject object = QJsonDocument::fromJson(file).object();
        QCOMPARE(object.value("APN").toString(), QStringLiteral("inet"));
        QCOMPARE(object.value("APN_password").toString(), QStringLiteral("pw"));
        QVERIFY2(!object.contains("APN_login"), file.constData());

        QCOMPARE(m_meter->boxes.unexpected(), 0);
        QVERIFY(open());
        const DLMS::Variant apn = m_meter->server().value(moduleGprsSetup, 2);
        import(saveFile(file));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(clickWrite("pushButtonWriteAccessPoint"));
        QCOMPARE(lastLine(), QStringLiteral("GSM: nothing was written: APN: not sent, as \"APN login\" holds no "
                                            "value read, imported or entered."));
        QVERIFY(sets(moduleGprsSetup).isEmpty());
        QCOMPARE(m_meter->server().value(moduleGprsSetup, 2), apn);
    }

    // The page's own export, imported again, writes what was exported; a
    // page never read makes no file.
    void ownExportWritesWhatWasExported_data()
    {
        QTest::addColumn<bool>("read");
        QTest::newRow("read page") << true;
        QTest::newRow("page never read") << false;
    }
    void ownExportWritesWhatWasExported()
    {
        QFETCH(bool, read);
        QVERIFY(open());
        m_meter->server().setValue(moduleModemSetup, 21, DLMS::Variant(QStringLiteral("604153")));
        QMap<QString, QString> before;
        for (const DLMS::Obis& name : {moduleModemSetup, moduleGprsSetup, moduleSimType})
            for (quint8 attr = 2; attr <= 24; ++attr)
                before.insert(QStringLiteral("%1/%2").arg(name.toString()).arg(attr),
                              EditorMeter::text(m_meter->server().value(name, attr)));
        if (!read) {
            // Nothing to carry: no file is made.
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            child("pushButtonExport")->click();
            QTRY_COMPARE(m_meter->boxes.pending(), 0);
            QCOMPARE(m_meter->boxes.seen().last().text, QStringLiteral("Read data for export"));
            return;
        }
        QVERIFY(readAll());
        const QByteArray file = exported(true);
        // The meter moves on after the export; the import brings it back.
        m_meter->server().setValue(moduleModemSetup, 4, DLMS::Variant(quint16(4060)));
        QVERIFY(readAll());
        import(saveFile(file));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        const int boxes = m_meter->boxes.seen().size();
        QVERIFY(press("pushButtonWrite"));
        QTRY_VERIFY(sets(moduleModemSetup).contains(gsmSet(4, DLMS::Variant(quint16(4059)))));
        QCOMPARE(m_meter->boxes.seen().size(), boxes);
        for (const DLMS::Obis& name : {moduleModemSetup, moduleGprsSetup, moduleSimType})
            for (quint8 attr = 2; attr <= 24; ++attr)
                QCOMPARE(EditorMeter::text(m_meter->server().value(name, attr)),
                         before.value(QStringLiteral("%1/%2").arg(name.toString()).arg(attr)));
    }

    // A number the type read cannot hold is held back by name with that
    // type's range, before anything is queued: no "connection not open", no
    // box. The other edit of the same Write still goes.
    void numberBeyondTypeReadIsHeldBack_data()
    {
        QTest::addColumn<GsmSetup>("setup");
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("spin");
        QTest::addColumn<int>("entered");
        QTest::addColumn<QString>("reason");
        QTest::newRow("port as unsigned") << GsmSetup::Modem << quint8(4) << DLMS::Variant(quint8(200))
                                          << "spinPortTCPIP" << 300
                                          << "TCP port of the server: not sent, as it must hold a number from 0 to 255.";
        QTest::newRow("restart period as integer")
            << GsmSetup::Modem << quint8(22) << DLMS::Variant(qint8(100)) << "spinBoxModuleRestartPeriod" << 200
            << "Module restart period, min: not sent, as it must hold a number from -128 to 127.";
        QTest::newRow("welcome timeout as integer, IPv4")
            << GsmSetup::IPv4 << quint8(8) << DLMS::Variant(qint8(5)) << "spinBoxWelcomeMessageTimeout" << 200
            << "Welcome message timeout, min: not sent, as it must hold a number from -128 to 127.";
    }
    void numberBeyondTypeReadIsHeldBack()
    {
        QFETCH(GsmSetup, setup);
        QFETCH(quint8, attr);
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, spin);
        QFETCH(int, entered);
        QFETCH(QString, reason);
        QVERIFY(open(setup));
        m_meter->server().setValue(moduleModemSetup, attr, stored);
        m_meter->server().setLenientType(moduleModemSetup, attr);
        QVERIFY(readAll());
        child<QSpinBox>(qPrintable(spin))->setValue(entered);
        edit("lineAddressIPTCP")->setText(QStringLiteral("10.0.0.1"));
        QVERIFY(press("pushButtonWrite"));
        QTRY_COMPARE(sets(moduleModemSetup), QStringList{gsmSet(3, DLMS::Variant(quint32(0x0A000001)))});
        QTRY_VERIFY2(lastLine().endsWith(reason), qPrintable(lastLine()));
        for (const QString& line : qAsConst(m_lines))
            QVERIFY2(!line.contains(QLatin1String("not open")), qPrintable(line));
        QVERIFY(m_meter->boxes.seen().isEmpty());
        QCOMPARE(m_meter->server().value(moduleModemSetup, attr), stored);
        QCOMPARE(m_meter->server().value(moduleModemSetup, 3), DLMS::Variant(quint32(0x0A000001)));
    }

    // The SIM type keeps the type read; a value the list does not name is
    // shown as it is and goes back as read.
    void simTypeKeepsItsType_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<DLMS::Variant>("written");
        QTest::newRow("long-unsigned 0x0102") << DLMS::Variant(quint16(0x0102)) << "SIM type 258" << QString()
                                              << DLMS::Variant(quint16(0x0102));
        QTest::newRow("unsigned 2") << DLMS::Variant(quint8(2)) << "SIM-chip" << QString() << DLMS::Variant(quint8(2));
        QTest::newRow("unsigned 2, e-SIM chosen") << DLMS::Variant(quint8(2)) << "SIM-chip" << "e-SIM"
                                                  << DLMS::Variant(quint8(3));
        QTest::newRow("long-unsigned 0x0102, SIM-h chosen") << DLMS::Variant(quint16(0x0102)) << "SIM type 258"
                                                            << "SIM-h" << DLMS::Variant(quint16(1));
        QTest::newRow("enum 3") << DLMS::Variant(quint8(3), true) << "e-SIM" << QString()
                                << DLMS::Variant(quint8(3), true);
    }
    void simTypeKeepsItsType()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, shown);
        QFETCH(QString, chosen);
        QFETCH(DLMS::Variant, written);
        QVERIFY(open());
        m_meter->server().setValue(moduleSimType, 2, stored);
        QVERIFY(press("pushButtonReadAdditionalSettings"));
        auto* combo = child<QComboBox>("comboBoxSimType");
        QCOMPARE(combo->currentText(), shown);
        m_meter->server().clearLog();
        // Unedited, it is not sent.
        QVERIFY(press("pushButtonWriteAdditionalSettings"));
        QVERIFY(sets(moduleSimType).isEmpty());
        if (!chosen.isEmpty()) {
            combo->setCurrentIndex(combo->findText(chosen));
        } else {
            // Chosen again after another, it goes back as read.
            const int index = combo->currentIndex();
            combo->setCurrentIndex(index == 0 ? 1 : 0);
            combo->setCurrentIndex(index);
        }
        QVERIFY(press("pushButtonWriteAdditionalSettings"));
        QTRY_COMPARE(sets(moduleSimType).size(), 1);
        QCOMPARE(EditorMeter::text(m_meter->server().value(moduleSimType, 2)), EditorMeter::text(written));
    }

    void fallbacks_data()
    {
        QTest::addColumn<quint8>("status");
        QTest::addColumn<QString>("statusText");
        QTest::addColumn<quint8>("mode");
        QTest::addColumn<QString>("modeText");
        QTest::newRow("named") << quint8(5) << "Registered, roaming" << quint8(2) << "Connection disabled";
        QTest::newRow("unnamed") << quint8(7) << "Status 7" << quint8(5) << "Mode 5";
    }
    void fallbacks()
    {
        QFETCH(quint8, status);
        QFETCH(QString, statusText);
        QFETCH(quint8, mode);
        QFETCH(QString, modeText);
        QVERIFY(open());
        m_meter->server().setValue(moduleGsmDiagnostic, 3, DLMS::Variant(status, true));
        m_meter->server().setValue(moduleModemSetup, 2, DLMS::Variant(mode, true));
        QVERIFY(press("pushButtonRead"));
        QCOMPARE(edit("lineConnectionStatus")->text(), statusText);
        auto* combo = child<QComboBox>("comboOperatingMode");
        QCOMPARE(combo->currentText(), modeText);
        QCOMPARE(combo->count(), mode > 2 ? 4 : 3);
        m_meter->server().clearLog();
        // Chosen again after another, it goes back as read.
        const int index = combo->currentIndex();
        combo->setCurrentIndex(index == 0 ? 1 : 0);
        combo->setCurrentIndex(index);
        QVERIFY(press("pushButtonWriteAccessPoint"));
        QTRY_VERIFY(sets(moduleModemSetup).contains(gsmSet(2, DLMS::Variant(mode, true))));
    }

    // The signal-quality label never reads "0 dBm".
    void signalQualityLabel_data()
    {
        QTest::addColumn<quint8>("csq");
        QTest::addColumn<QString>("label");
        QTest::newRow("0") << quint8(0) << "(-113 dBm or less)";
        QTest::newRow("2") << quint8(2) << "(-109 dBm)";
        QTest::newRow("30") << quint8(30) << "(-53 dBm)";
        QTest::newRow("31") << quint8(31) << "(-51 dBm or more)";
        QTest::newRow("99") << quint8(99) << "(not known)";
    }
    void signalQualityLabel()
    {
        QFETCH(quint8, csq);
        QFETCH(QString, label);
        QVERIFY(open());
        m_meter->server().setValue(moduleGsmDiagnostic, 6, gsmCellInfo(csq));
        QVERIFY(press("pushButtonReadNetwork"));
        QCOMPARE(child<QLabel>("labelSignalQualityCalculated")->text(), label);
        QCOMPARE(WidgetConfigurationGSM::signalQualityToDbm(2), -109);
    }
};

KALVIO_TEST(WidgetConfigurationGSMTest)
#include "tst_WidgetConfigurationGSMTest.moc"
