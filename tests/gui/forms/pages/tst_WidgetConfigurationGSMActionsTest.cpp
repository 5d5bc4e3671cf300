/*
 * Drives the GSM settings page through its own widgets and judges it from three sides: the
 * requests the simulated meter logged, the values the meter ended up holding, and the message
 * boxes and status lines shown to the user. All tests but the rebuild one start from open(), which
 * the fixture provides along with widget lookup by object name. Message boxes are modal, so an
 * answer is queued on the meter's boxes before the action that raises them, and the test then
 * waits until none is pending. The meter's log is cleared just before a write where only that
 * write's requests should count.
 */
#include "GsmPageFixture.h"

// The GSM sub-page's commands against the simulated meter: continuous
// reading, SMS, reboot, and its settings files.
class WidgetConfigurationGSMActionsTest : public GsmPageFixture
{
    Q_OBJECT

private slots:
    // Qt Test calls this after each test function and after each data row, so a row that leaves
    // something behind is caught under its own name and not in the next one.
    void cleanup() { checkAndReset(); }

    // Continuous reading keeps one read in flight, stops when unticked and
    // on a failed read, which is reported and unticks the box.
    void continuousReading()
    {
        QVERIFY(open());
        // Counts the page's reads of attribute 6 of one object. The log is not cleared in this
        // test, so the total keeps growing and later checks compare it with a count taken earlier.
        const auto cellReads = [this] {
            return pageGets(*m_meter).count(QStringLiteral("0.4.25.6.0.255/6"));
        };
        box("checkBox")->setChecked(true);
        child("pushButtonReadNetwork")->click();
        // A single click accounts for one read; reaching three shows that the page starts the
        // following ones by itself.
        QTRY_VERIFY(cellReads() >= 3);
        QVERIFY(child<QWidget>("groupBoxNetworkStatus")->isEnabled());
        box("checkBox")->setChecked(false);
        // The read under way when the box is unticked still finishes. Its end has to be awaited
        // before the count is taken, or that last read would look like the loop going on.
        QTRY_VERIFY(!m_page->isBusy() && child("pushButtonRead")->isEnabled());
        const int stopped = cellReads();
        // qWait keeps the event loop running, so a further read that was still scheduled would get
        // its chance to go out and change the count.
        QTest::qWait(200);
        QCOMPARE(cellReads(), stopped);

        box("checkBox")->setChecked(true);
        child("pushButtonReadNetwork")->click();
        QTRY_VERIFY(cellReads() >= stopped + 3);
        // Queued before the refusal is set: with the loop running, the very next read may fail and
        // raise the box at once.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        m_meter->server().refuseRead(moduleGsmDiagnostic, 6, 3);
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(m_meter->boxes.seen().last().text.contains(QStringLiteral("Reading error")));
        QVERIFY(!box("checkBox")->isChecked());
        const int failed = cellReads();
        QTest::qWait(200);
        QCOMPARE(cellReads(), failed);
    }

    void smsCommands_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("attrs");
        // Text expected in the status line when something is held back; a null string means
        // everything entered is sent, and the check is skipped.
        QTest::addColumn<QString>("held");
        // The Write's status line names what was not written.
        QTest::addColumn<QString>("line");
        // Only what was entered goes: the two flags stay as read.
        QTest::newRow("white list without numbers")
            << QStringList{"", "", ""} << "604153" << QStringList{"21"} << "At least one trusted number"
            << "GSM: written to the meter, except: The mode of sending SMS from trusted numbers is activated. At "
               "least one trusted number must be specified";
        QTest::newRow("password of five digits") << QStringList{"+79001112233", "", ""} << "60415"
                                                 << QStringList{"20"} << "six digits"
                                                 << "GSM: written to the meter, except: Password: not sent, as it "
                                                    "must hold six digits.";
        QTest::newRow("all written") << QStringList{"+79001112233", "", ""} << "604153"
                                     << QStringList{"20", "21"} << QString()
                                     << "GSM: written to the meter.";
    }
    void smsCommands()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QString, password);
        QFETCH(QStringList, attrs);
        QFETCH(QString, held);
        QFETCH(QString, line);
        QVERIFY(open());
        QVERIFY(press("pushButtonReadSmsCommands"));
        // Drops the requests made by opening and reading, so that sets() below returns the write's
        // own.
        m_meter->server().clearLog();
        // Connected only after the read, so that status lines from opening and reading are not
        // counted with the one from the write.
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        m_page->setTrustedNumbers(numbers);
        edit("lineEditSmsPassword")->setText(password);
        // The field is marked while typing, before any write: "60415" has five characters and must
        // give a non-empty style sheet, "604153" has six and must give none.
        QCOMPARE(edit("lineEditSmsPassword")->styleSheet().isEmpty(), password.size() == 6);
        QVERIFY(press("pushButtonWriteSmsCommands"));
        if (!held.isEmpty())
            QTRY_VERIFY2(lastLine().contains(held), qPrintable(lastLine()));
        QTRY_COMPARE(sets(moduleModemSetup).size(), attrs.size());
        QStringList sent;
        // The second word of a logged line is the attribute number. Comparing the whole list also
        // fixes the order: with both entered, 20 goes before 21.
        for (const QString& line : sets(moduleModemSetup))
            sent << line.section(QLatin1Char(' '), 1, 1);
        QCOMPARE(sent, attrs);
        if (attrs.contains(QStringLiteral("21")))
            QCOMPARE(m_meter->server().value(moduleModemSetup, 21), DLMS::Variant(password));
        // One write gives exactly one summary line, however many attributes it sent or held back.
        QTRY_COMPARE(lines.count(), 1);
        QCOMPARE(lines.first().first().toString(), line);
    }

    // A shorter list from the meter empties the fields beyond it; a refused
    // password write is reported.
    void smsListAndRefusal()
    {
        QVERIFY(open());
        // All three fields are filled first, so that numbers left over from before the read would
        // show up in fields two and three.
        m_page->setTrustedNumbers({"+70000000001", "+70000000002", "+70000000003"});
        m_meter->server().setValue(moduleModemSetup, 20,
                                   DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QStringLiteral("+79001234567"))}));
        QVERIFY(press("pushButtonReadSmsCommands"));
        QCOMPARE(m_page->trustedNumbers(), (QStringList{"+79001234567", "", ""}));

        edit("lineEditSmsPassword")->setText(QStringLiteral("604153"));
        m_meter->server().refuseWrite(moduleModemSetup, 21, 3);
        m_meter->server().clearLog();
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(press("pushButtonWriteSmsCommands"));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(m_meter->boxes.seen().last().text.contains(QStringLiteral("Writing error")));
        // The list, unedited, is not sent; the password alone was.
        QStringList sent;
        // A refused request is logged as well, so attribute 21 appears here although its value did
        // not change.
        for (const QString& line : sets(moduleModemSetup))
            sent << line.section(QLatin1Char(' '), 1, 1);
        QCOMPARE(sent, QStringList{"21"});
        // The refusal left the meter with its initial password, not the 604153 that was typed.
        QCOMPARE(m_meter->server().value(moduleModemSetup, 21),
                 DLMS::Variant(QString::fromLatin1(SimObjects::modemSmsPassword)));
    }

    void rebootBoxes_data()
    {
        QTest::addColumn<quint8>("result");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("granted") << quint8(0) << QStringList{"Module reboot started"};
        // A refusal raises two boxes, one after the other, and the texts column also sets how many
        // answers are queued.
        QTest::newRow("refused") << quint8(3) << QStringList{"Failed to execute method", "Execute error"};
    }
    void rebootBoxes()
    {
        QFETCH(quint8, result);
        QFETCH(QStringList, texts);
        QVERIFY(open());
        // The granted row keeps the simulator's own handling of method 2; only a non-zero result
        // needs a handler that returns it.
        if (result != 0)
            m_meter->server().setMethodHandler(moduleModemSetup, 2, [result](const DLMS::Variant&,
                                                                             std::optional<DLMS::Variant>*) {
                return result;
            });
        for (int i = 0; i < texts.size(); ++i)
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child("pushButtonReset")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QStringList seen;
        for (const TestSupport::ModalSeen& box : m_meter->boxes.seen())
            seen << box.text;
        // The texts are searched in all boxes joined together, so the order in which the boxes
        // came does not matter.
        for (const QString& text : texts)
            QVERIFY2(seen.join(QLatin1Char('|')).contains(text), qPrintable(seen.join(QLatin1Char('|'))));
        // One action in the log, also after a refusal: the page does not repeat the request.
        QCOMPARE(m_meter->log(moduleModemSetup).size(), 1);
        QVERIFY(m_meter->log(moduleModemSetup).first().startsWith(QStringLiteral("ACTION 2")));
    }

    // The modules page rebuilds its sub-pages while the GSM page waits for
    // its reboot: the page outlives the wait, then shows nothing and goes.
    void rebuildDuringRebootWait()
    {
        m_meter = connectedPageMeter();
        QVERIFY(m_meter);
        // The delay holds back the meter's answer so that the rebuild falls inside the wait: the
        // timer below fires at 100 ms and is done at about 200 ms, well before the 600 ms are
        // over.
        m_meter->server().setMethodHandler(moduleModemSetup, 2, [](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
            QThread::msleep(600);
            return quint8(0);
        });
        WidgetConfigModules modules(m_meter->core());
        // The pages are built when the meter becomes ready, so readiness is switched off and on
        // once the modules page exists to notice it.
        m_meter->setReady(false);
        m_meter->setReady(true);
        QTRY_VERIFY(!modules.subTabs().isEmpty());
        // A QPointer turns null when its object is deleted, which lets the test ask whether the
        // page still lives without touching freed memory.
        QPointer<AwesomeTab> gsm;
        for (AwesomeTab* page : modules.subTabs()) {
            if (qobject_cast<WidgetConfigurationGSM*>(page))
                gsm = page;
        }
        QVERIFY(gsm);
        // As the main window's page tabs take it over.
        QWidget tabs;
        gsm->setParent(&tabs);
        tabs.show();
        QTRY_VERIFY(gsm->isActive() && gsm->isEnabled());
        const int pages = modules.subTabs().size();
        bool rebuilt = false;
        bool aliveInWait = false;
        // Fires from the event loop that runs while the page waits for the reboot. The results are
        // only stored here and checked after the click has returned.
        QTimer::singleShot(100, this, [&] {
            m_meter->setReady(false);
            m_meter->setReady(true);
            // Deferred deletions run here, inside the reboot's wait.
            QTest::qWait(100);
            rebuilt = !modules.subTabs().contains(gsm.data());
            aliveInWait = !gsm.isNull();
        });
        gsm->findChild<QPushButton*>(QStringLiteral("pushButtonReset"))->click();
        // No waiting variant is needed: click() returns only after the reboot wait, by which time
        // the timer's work is done.
        QVERIFY(rebuilt);
        QVERIFY(aliveInWait);
        QTRY_VERIFY(gsm.isNull());
        // The rebuild replaced the old set of pages and did not add to it.
        QCOMPARE(modules.subTabs().size(), pages);
        // No answer was queued in this test, so the box announcing the reboot must not have
        // appeared for a page that was already replaced.
        QVERIFY(m_meter->boxes.seen().isEmpty());
    }

    void exportImportRoundTrip()
    {
        QVERIFY(open());
        QVERIFY(readAll());
        // These edits make the page differ from what was read, so the later comparison shows that
        // the values came from the file and not from the meter.
        box("checkBoxGSM_RF")->setChecked(false);
        m_page->setTrustedNumbers({"+79001112233", "", "+79004445566"});
        edit("lineEditSmsPassword")->setText(QStringLiteral("604153"));
        const QStringList before = fields();

        const QByteArray withPasswords = exported(true);
        const QJsonObject object = QJsonDocument::fromJson(withPasswords).object();
        QCOMPARE(object.size(), 16);
        QCOMPARE(object.value(QStringLiteral("APN_password")).toString(), QStringLiteral("pass"));
        // The JSON is written in compact form. The check works because none of the values used
        // here contains a space.
        QVERIFY(!withPasswords.contains(' '));
        const QByteArray without = exported(false);
        QVERIFY(!without.contains("APN_password"));
        QVERIFY(!without.contains("sms_password"));
        QVERIFY(!without.contains("604153"));

        // Every text field is emptied, and the port and the SMS box are changed too, so the import
        // has to restore them itself for fields() to match again.
        for (QLineEdit* e : m_page->findChildren<QLineEdit*>())
            e->clear();
        child<QSpinBox>("spinPortTCPIP")->setValue(1);
        box("checkBoxSmsHandlingEnable")->setChecked(false);
        import(saveFile(withPasswords));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QCOMPARE(fields(), before);

        // A file without the passwords leaves the password fields as they are.
        edit("lineEditAPNPassword")->setText(QStringLiteral("kept"));
        import(saveFile(without));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QCOMPARE(edit("lineEditAPNPassword")->text(), QStringLiteral("kept"));
        // Still the value from the first import, since the second file has no sms_password member.
        QCOMPARE(edit("lineEditSmsPassword")->text(), QStringLiteral("604153"));

        // An imported page writes without a read, all but the forwarding
        // word, which was not read.
        QVERIFY(open());
        import(saveFile(withPasswords));
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(press("pushButtonWrite"));
        QTRY_VERIFY2(lastLine().contains(QStringLiteral("Forwarding")), qPrintable(lastLine()));
        QTRY_COMPARE(m_meter->server().value(moduleModemSetup, 21), DLMS::Variant(QStringLiteral("604153")));
        // The empty second field is sent as an empty string in its place; the list is not closed
        // up, so the third number stays third.
        QCOMPARE(m_meter->server().value(moduleModemSetup, 20),
                 DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QStringLiteral("+79001112233")),
                                                      DLMS::Variant(QString()),
                                                      DLMS::Variant(QStringLiteral("+79004445566"))}));
    }

    void badFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("member");
        // A complete file that each row below spoils in one place, so that a rejection can be
        // traced to that member. It holds neither passwords nor GSM_RS.
        const QByteArray good = R"({"APN":"a","APN_login":"b","mode":1,"ip_address":"10.0.0.1","port":4059,)"
                                R"("welcome_message_enable":true,"welcome_message_timeout":5,)"
                                R"("ping_message_timeout":10,"module_reset_period":60,"sms_handling_enable":true,)"
                                R"("sms_use_white_list":false,"sms_phone_white_list":["","",""]})";
        // Works on a copy, so rows do not affect each other. QByteArray::replace changes every
        // match, so the pattern must occur once: ":5," fits only the welcome timeout, as the port
        // reads ":4059,".
        const auto replace = [&good](const char* from, const char* to) {
            return QByteArray(good).replace(from, to);
        };
        // Forty bytes end inside the name "ip_address", so the text cannot be parsed at all and
        // there is no member to name.
        QTest::newRow("broken JSON") << good.left(40) << QString();
        QTest::newRow("top level array") << QByteArray("[1,2]") << QString();
        QTest::newRow("port as text") << replace("4059", "\"4059\"") << "port";
        QTest::newRow("port 70000") << replace("4059", "70000") << "port";
        QTest::newRow("timeout 300") << replace(":5,", ":300,") << "welcome_message_timeout";
        QTest::newRow("mode 1.5") << replace("\"mode\":1", "\"mode\":1.5") << "mode";
        QTest::newRow("bad address") << replace("10.0.0.1", "10.0.0.256") << "ip_address";
        QTest::newRow("four numbers") << replace(R"(["","",""])", R"(["","","",""])") << "sms_phone_white_list";
        QTest::newRow("number not text") << replace(R"(["","",""])", R"([7,"",""])") << "sms_phone_white_list";
        QTest::newRow("flag as number") << replace("\"sms_handling_enable\":true", "\"sms_handling_enable\":1")
                                        << "sms_handling_enable";
        // The optional member is put in front of the others by replacing the only opening brace.
        QTest::newRow("forwarding as text") << replace("{", "{\"GSM_RS\":\"yes\",") << "GSM_RS";
    }
    void badFilesChangeNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, member);
        QVERIFY(open());
        QVERIFY(readAll());
        const QStringList before = fields();
        // Two modal windows in this order: the file dialog, which gets the spoiled file, and then
        // the box with the error.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::saveAs(saveFile(content)));
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child("pushButtonImport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        const QString text = m_meter->boxes.seen().last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Failed to load json file")), qPrintable(text));
        if (!member.isEmpty())
            QVERIFY2(text.contains(QLatin1Char('"') + member + QLatin1Char('"')), qPrintable(text));
        // Members that come before the bad one are valid, so equal fields show that the page takes
        // nothing over from a file it rejects.
        QCOMPARE(fields(), before);
    }

    void exportFailureIsReported()
    {
        QVERIFY(open());
        QVERIFY(readAll());
        // The folder goes between the dialog and the write.
        const QString folder = QDir::current().filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkdir(folder));
        // The three answers are used in the order queued: the save dialog, a window that is
        // cancelled, and the failure box. The folder has to exist while the dialog accepts the
        // path, so it is removed only after that answer.
        m_meter->boxes.expect([folder](QWidget* modal) {
            TestSupport::ModalAnswerer::saveAs(folder + QStringLiteral("/gsm.json"))(modal);
            QDir(folder).removeRecursively();
        });
        m_meter->boxes.expect(TestSupport::ModalAnswerer::cancel());
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        child("pushButtonExport")->click();
        QTRY_COMPARE(m_meter->boxes.pending(), 0);
        QVERIFY(m_meter->boxes.seen().last().text.startsWith(QStringLiteral("Failed to")));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so the moc output is included at the end,
// where the class is already known; without it the meta-object code would be missing at link time.
KALVIO_TEST(WidgetConfigurationGSMActionsTest)
#include "tst_WidgetConfigurationGSMActionsTest.moc"
