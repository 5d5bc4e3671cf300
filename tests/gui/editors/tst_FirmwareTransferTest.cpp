#include "AppSettings.h"
#include "AwesomeTab.h"
#include "CancelBehindRead.h"
#include "DlmsImageTransfer.h"
#include "DlmsImageTransferQuarnExtend.h"
#include "EditorImageTransfer.h"
#include "FirmwareFixture.h"
#include "LogFile.h"
#include "TestMain.h"
#include "WidgetSerialMonitor.h"
#include "forms/ProgramMessages.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace Firmware;

namespace {

constexpr int imageSize = 1000; // 16 blocks of 64, the last 40 bytes long
constexpr int blockCount = 16;

QString blockAction(int n, const QByteArray& image)
{
    return QStringLiteral("ACTION 2 ")
         + EditorMeter::text(DLMS::Variant(
             QVector<DLMS::Variant>{DLMS::Variant(quint32(n)),
                                    DLMS::Variant(image.mid(n * int(blockSize), int(blockSize)))},
             true));
}

QString initiateAction(const QByteArray& identifier, quint32 size)
{
    return QStringLiteral("ACTION 1 ")
         + EditorMeter::text(
             DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(identifier), DLMS::Variant(size)}, true));
}

// The block numbers of the block transfers in the log, in order.
QList<int> blocksSent(const QStringList& actions)
{
    QList<int> blocks;
    for (const QString& action : actions) {
        if (!action.startsWith(QLatin1String("ACTION 2 ")))
            continue;
        // 02 02 06 nn nn nn nn ...
        const QStringList bytes = action.mid(9).split(QLatin1Char(' '));
        blocks << bytes.mid(3, 4).join(QString()).toInt(nullptr, 16);
    }
    return blocks;
}

QList<int> range(int from, int to)
{
    QList<int> list;
    for (int n = from; n < to; ++n)
        list << n;
    return list;
}

// Fills the serial monitor's composer with an initiate of the image
// transfer, the parameter typed as the engineer does; Transmit is the
// caller's.
void composeInitiate(QWidget* monitor, const QByteArray& identifier, quint32 size)
{
    auto* command = monitor->findChild<QComboBox*>(QStringLiteral("comboBoxCommand"));
    command->setCurrentIndex(command->findText(QStringLiteral("ACTION")));
    monitor->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(imageName.toString());
    monitor->findChild<QSpinBox*>(QStringLiteral("spinBoxClass"))->setValue(18);
    monitor->findChild<QSpinBox*>(QStringLiteral("spinBoxParameter"))->setValue(1);
    QTest::keyClicks(monitor->findChild<QLineEdit*>(QStringLiteral("lineEditHex")),
                     initiateAction(identifier, size).mid(9));
}

// The log file's lines that hold part, oldest first.
QStringList loggedLines(const QString& part)
{
    return QString::fromUtf8(ProgramMessages::logFileText()).split(QLatin1Char('\n')).filter(part);
}

} // namespace

class FirmwareTransferTest : public QObject
{
    Q_OBJECT

    Meter m_fw;
    QByteArray m_image;
    QString m_path;
    int m_toleratedBoxes = 0;

    EditorMeter& m() { return m_fw.m(); }
    SimObjects::ImageTransferState& state() { return *m_fw.state; }

    // The maker's meter from 2.0.0, in the update start mode, the page read
    // and the image chosen.
    bool prepare(EditorImageTransfer& page)
    {
        m_image = newLayoutImage(imageSize, 3);
        m_path = writeFile(QStringLiteral("firmware.bin"), m_image);
        return readAll(page) && select(page, m(), m_path) && page.image() == m_image;
    }
    bool startMaker(const QString& firmware = QStringLiteral("2.0.0"),
                    const std::function<void(DlmsApp::Core*)>& beforeConnect = nullptr)
    {
        return m_fw.start(QString::fromLatin1(EditorMeter::maker), firmware, 1, beforeConnect);
    }
    // The meter already holds a download: another image's, or this one's.
    void initiateBeforehand(const QByteArray& identifier, quint32 size, int blocks, const QByteArray& data)
    {
        const Dictionary::Object description = m().collection().objects().value(imageName);
        DlmsImageTransfer transfer(DlmsObject(description, m().core()));
        DlmsImageTransferQuarnExtend extend(DlmsObject(description, m().core()));
        if (state().maker)
            QVERIFY(extend.authenticate(QString::fromLatin1(key), false));
        QVERIFY(transfer.imageTransferInitiate({identifier, size}, false));
        for (int n = 0; n < blocks; ++n)
            QVERIFY(transfer.imageBlockTransfer({quint32(n), data.mid(n * int(blockSize), int(blockSize))}, false));
        m().server().clearLog();
    }
    // No request of the page outstanding, its buttons decided.
    static bool settled(EditorImageTransfer& page)
    {
        return page.imageTransfer()->isReady() && page.quarnExtend()->isReady()
            && button(&page, "pushButtonSelect")->isEnabled();
    }
    // The page's Download of its image verified, and the page read again.
    bool downloadedAndReadAgain(EditorImageTransfer& page)
    {
        if (!prepare(page))
            return false;
        expectPassword();
        expectOk();
        if (!runToEnd(page, "pushButtonQuarnDownload") || !state().verified)
            return false;
        // The run's own read of the blocks came before them.
        if (!editorWait([&] { return settled(page); }))
            return false;
        button(&page, "pushButtonRead")->click();
        return editorWait([&] {
            return settled(page) && lineEdit(&page, "lineEditStatus")->text() == QLatin1String("Verification successful");
        });
    }
    void expectPassword() { m().boxes.expect(password(QString::fromLatin1(key))); }
    void expectOk() { m().boxes.expect(TestSupport::ModalAnswerer::clickOk()); }
    QString lastBox() const { return m_fw.meter->boxes.seen().isEmpty() ? QString() : m_fw.meter->boxes.seen().last().text; }
    // The daily log's folder for the whole run: each test's own goes with it.
    QTemporaryDir m_logDir;

private slots:
    void initTestCase()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(m_logDir.isValid() && QDir::setCurrent(m_logDir.path()));
        Utils::LogFile::instance()->write(QStringLiteral("FirmwareTransferTest"));
        QVERIFY(QDir::setCurrent(previous));
    }
    void cleanup()
    {
        if (m_fw.meter) {
            QCOMPARE(m().boxes.unexpected(), m_toleratedBoxes);
            QCOMPARE(m().boxes.pending(), 0);
            m().meter().setSilent(false);
        }
        m_fw.meter.reset();
        m_toleratedBoxes = 0;
        AppSettings::instance()->setStartModeForTests(0);
    }

    // Disabled until the password has been taken; then initiate with the
    // header's record, every block, verify and the success box.
    void freshDownload()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        QCOMPARE(lineEdit(&page, "lineEditTransferEnabled")->text(), QStringLiteral("false"));
        m().server().clearLog();
        expectPassword();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(lastBox(), QStringLiteral("Firmware uploaded successefully."));
        QCOMPARE(m().boxes.seen().at(m().boxes.seen().size() - 2).className, QStringLiteral("DialogFirmwareAuthentification"));

        const QStringList log = m_fw.log(true);
        QCOMPARE(log.mid(0, 2), QStringList({"GET 2", "GET 5"}));
        QCOMPARE(log.at(2), QStringLiteral("ACTION 7 ") + EditorMeter::text(DLMS::Variant(key)));
        QCOMPARE(log.mid(3, 3), QStringList({"GET 5", "GET 8", "GET 6"}));
        QCOMPARE(log.at(6), initiateAction(newLayoutIdentifier(m_image), imageSize));
        QCOMPARE(log.mid(7, 2), QStringList({"GET 2", "GET 3"}));
        QCOMPARE(blocksSent(log), range(0, blockCount));
        QCOMPARE(log.at(9 + blockCount - 1), blockAction(blockCount - 1, m_image));
        QCOMPARE(log.at(9 + blockCount), QStringLiteral("ACTION 3 0F 00"));
        QCOMPARE(state().image, m_image);
        QVERIFY(state().verified);
        // The final reads refresh the page.
        QTRY_COMPARE(lineEdit(&page, "lineEditStatus")->text(), QStringLiteral("Verification successful"));
        QTRY_COMPARE(lineEdit(&page, "lineEditTransferEnabled")->text(), QStringLiteral("true"));
        QTRY_COMPARE(m_fw.log(true).mid(log.size()), QStringList({"GET 5", "GET 6"}));
    }

    // Cancel during the blocks; the next Download resumes without initiate
    // and sends only what is missing.
    void cancelThenResume()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        QPushButton* cancel = button(&page, "pushButtonCancel");
        state().linkFaultAfterBlock = 4;
        state().linkFault = [cancel] { cancel->click(); };
        expectPassword();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(blocksSent(m_fw.log()), range(0, 5));
        QVERIFY(cancel->isHidden());

        m().server().clearLog();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY(m_fw.actions(1).isEmpty());
        QCOMPARE(blocksSent(m_fw.log()), range(5, blockCount));
        QCOMPARE(state().image, m_image);
        QCOMPARE(lastBox(), QStringLiteral("Firmware uploaded successefully."));
    }

    // "Cancel all" catching a block that waits in the queue behind another
    // window's read ends the run as a cancelled one: no "connection not
    // open" box, the run's log line says "cancelled", the page's line names
    // the block; the next Download resumes from it.
    void cancelAllCatchesABlock()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        CancelBehindRead cancel(m());
        // Queued once the page counted block 4, just before block 5.
        bool queued = false;
        connect(page.findChild<QProgressBar*>(QStringLiteral("progressBar")), &QProgressBar::valueChanged, &page,
                [&](int held) {
                    if (held == 5 && !queued)
                        queued = cancel.readAhead();
                });
        const ProgramMessages handler;
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        const int boxesBefore = m().boxes.seen().size();
        expectPassword();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY(queued);
        QCOMPARE(cancel.cancelled(), 1);
        QCOMPARE(blocksSent(m_fw.log()), range(0, 5));
        QVERIFY(editorWait([&] { return !lines.isEmpty() && settled(page); }));
        const QString line =
            QStringLiteral("Image transfer: 2 (0.0.44.0.0.255): not run, as its request was cancelled.");
        QCOMPARE(statusLines(lines), QStringList{line});
        // The password dialog alone.
        QCOMPARE(m().boxes.seen().size(), boxesBefore + 1);
        const QString log = QString::fromUtf8(ProgramMessages::logFileText());
        QVERIFY2(log.contains(QStringLiteral("Firmware download: image 1000 bytes, 5 blocks sent, fresh, cancelled")),
                 qPrintable(log.right(2000)));
        QVERIFY(log.contains(line));

        m().server().clearLog();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(blocksSent(m_fw.log()), range(5, blockCount));
        QCOMPARE(state().image, m_image);
    }

    // The run's line in the daily log says "verification failed" only when
    // the meter answered so: a verify that "Cancel all" took out of the queue
    // ends the run as cancelled, one the link's end cut off (the meter holds
    // the image verified) as stopped.
    void verifyEndsAsTheMeterAnswered_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("Cancel all") << "cancel all" << "cancelled";
        QTest::newRow("link lost") << "link lost" << "stopped: link lost";
        QTest::newRow("refused") << "refused" << "verification failed";
    }
    void verifyEndsAsTheMeterAnswered()
    {
        QFETCH(QString, end);
        QFETCH(QString, outcome);
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        expectPassword();
        std::unique_ptr<CancelBehindRead> cancel;
        bool queued = false;
        if (end == QLatin1String("cancel all")) {
            cancel = std::make_unique<CancelBehindRead>(m());
            // Queued once the page counted the last block, just before the verify.
            connect(page.findChild<QProgressBar*>(QStringLiteral("progressBar")), &QProgressBar::valueChanged, &page,
                    [&](int held) {
                        if (held == blockCount && !queued)
                            queued = cancel->readAhead();
                    });
        } else if (end == QLatin1String("link lost")) {
            SimObjects::closeBeforeAnswer(state(), m().meter(), 3);
        } else {
            m().server().setMethod(imageName, 3, 250);
            expectOk();
        }
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(blocksSent(m_fw.log()), range(0, blockCount));
        if (cancel) {
            QVERIFY(queued);
            QCOMPARE(cancel->cancelled(), 1);
        }
        QCOMPARE(m_fw.actions(3).size(), cancel ? 0 : 1);
        QCOMPARE(state().verified, end == QLatin1String("link lost"));
        const QStringList runs = loggedLines(QStringLiteral("Firmware download: "));
        QVERIFY(!runs.isEmpty());
        QVERIFY2(runs.last().trimmed().endsWith(
                     QStringLiteral("Firmware download: image 1000 bytes, 16 blocks sent, fresh, ") + outcome),
                 qPrintable(runs.last()));
        if (end == QLatin1String("link lost")) {
            // Once the page is off, the unanswered verify has been reported
            // or never will be: that depends on which came first.
            QTRY_VERIFY(!page.isEnabled());
            m_toleratedBoxes = m().boxes.unexpected();
            QVERIFY(m_toleratedBoxes <= 1);
            if (m_toleratedBoxes == 1)
                QVERIFY2(lastBox().contains(QStringLiteral("Execute error")), qPrintable(lastBox()));
        } else {
            QTRY_COMPARE(m().boxes.pending(), 0);
            QTRY_VERIFY(settled(page));
        }
    }

    // The meter closes the connection mid-transfer: the run ends, the page
    // deactivates; after a reconnection the Download resumes.
    void connectionClosedThenResume()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        SimObjects::closeAfterBlock(state(), m().meter(), 6);
        expectPassword();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY(clock.elapsed() < 30000);
        QTRY_VERIFY(!m().core()->isReady());
        QTRY_VERIFY(!page.isEnabled());
        QVERIFY(page.image().isEmpty());
        QCOMPARE(blocksSent(m_fw.log()).mid(0, 7), range(0, 7));
        // The failed block is reported unless the deactivation came first.
        QTest::qWait(300);
        m_toleratedBoxes = m().boxes.unexpected();
        QVERIFY(m_toleratedBoxes <= 1);
        if (m_toleratedBoxes == 1)
            QVERIFY2(lastBox().contains(QStringLiteral("Execute error")), qPrintable(lastBox()));

        QVERIFY(m().connect());
        QTRY_VERIFY(page.isEnabled());
        QVERIFY(prepare(page));
        m().server().clearLog();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY(m_fw.actions(1).isEmpty());
        QCOMPARE(blocksSent(m_fw.log()).first(), 7);
        QCOMPARE(state().image, m_image);
        QVERIFY(state().verified);
        // The second link ends as the first did, not by the fixture's close.
        QVERIFY(m().disconnect());
    }

    // A refused block ends the run with the base's report; the next run
    // sends it again.
    void refusedBlockIsResent()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        state().refuseBlockOnce = 3;
        expectPassword();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QTRY_COMPARE(m().boxes.seen().size(), 3);
        QVERIFY2(lastBox().contains(QStringLiteral("Execute error")), qPrintable(lastBox()));
        QCOMPARE(blocksSent(m_fw.log()), range(0, 4));
        QVERIFY(!state().verified);

        m().server().clearLog();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(blocksSent(m_fw.log()), range(3, blockCount));
        QCOMPARE(state().image, m_image);
    }

    // A meter that falls silent ends the run with the base's warning, no hang.
    void silentMeterEndsTheRun()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        SimObjects::silenceAfterBlock(state(), m().meter(), 2);
        m_fw.shortenTimeouts();
        expectPassword();
        expectOk();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QTRY_COMPARE(m().boxes.seen().size(), 3);
        QVERIFY2(lastBox().contains(QStringLiteral("Execute error")), qPrintable(lastBox()));
        // Block 3 never reached the meter's application layer.
        QCOMPARE(blocksSent(m_fw.log()), range(0, 3));
        QVERIFY(!state().verified);
    }

    // Another image's download in the meter: No keeps it, Yes restarts it
    // with this image. Download is pressed with the mouse; Enter or Space
    // pressed on the question without reading, Escape and No keep the other
    // download and the page says nothing was sent; Yes clicked restarts.
    // The question stays answerable when the link drops under it, and a
    // window closed meanwhile sends nothing whatever the answer.
    void anotherDownloadInTheMeter_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("No") << "rejected";
        QTest::newRow("Yes") << "Yes";
        for (const char* answer : {"Enter", "Space", "Escape", "No clicked", "Yes clicked", "link drops, Enter",
                                   "closed, Yes clicked"})
            QTest::newRow(answer) << QString::fromLatin1(answer);
    }
    void anotherDownloadInTheMeter()
    {
        QFETCH(QString, answer);
        using Answerer = TestSupport::ModalAnswerer;
        const bool yes = answer == QLatin1String("Yes") || answer == QLatin1String("Yes clicked");
        QVERIFY(startMaker());
        m().setObjectName(imageName, QStringLiteral("Image transfer"));
        m().setMethodText(imageName, 1, QStringLiteral("image_transfer_initiate"));
        // A window of its own, as the object list opens it.
        QPointer<EditorImageTransfer> page = new EditorImageTransfer(m().core(), DLMS::Obis());
        page->setAttribute(Qt::WA_DeleteOnClose);
        const auto cleanup = qScopeGuard([&] { delete page; });
        page->show();
        QVERIFY(QTest::qWaitForWindowExposed(page));
        QVERIFY(prepare(*page));
        const QByteArray otherImage = newLayoutImage(imageSize, 2, 1);
        const QByteArray otherIdentifier = newLayoutIdentifier(otherImage);
        initiateBeforehand(otherIdentifier, imageSize, 2, otherImage);
        const QByteArray meterImage = state().image;

        QString question;
        bool answered = false;
        m().boxes.expect([&](QWidget* modal) {
            question = modal->property("text").toString();
            if (answer == QLatin1String("rejected")) {
                Answerer::cancel()(modal);
                answered = true;
            } else if (answer == QLatin1String("Yes")) {
                Answerer::clickYes()(modal);
                answered = true;
            } else if (answer.endsWith(QLatin1String("clicked"))) {
                // The window goes once its run is over.
                if (answer.startsWith(QLatin1String("closed")))
                    page->close();
                Answerer::mouseClick(answer.contains(QLatin1String("Yes")) ? QMessageBox::Yes : QMessageBox::No,
                                     &answered)(modal);
            } else {
                if (answer.startsWith(QLatin1String("link drops"))) {
                    m().disconnect();
                    editorWait([&] { return !page->isActive(); });
                }
                const Qt::Key key = answer.endsWith(QLatin1String("Enter")) ? Qt::Key_Return
                    : answer == QLatin1String("Space")                     ? Qt::Key_Space
                                                                           : Qt::Key_Escape;
                Answerer::press(key, &answered)(modal);
            }
        });
        if (yes)
            expectOk();
        QSignalSpy lines(page.data(), &AwesomeTab::statusMessage);
        QPushButton* download = button(page, "pushButtonQuarnDownload");
        QVERIFY(download->isEnabled());
        // The run waits inside the click: the click returns when it has ended.
        QTest::mouseClick(download, Qt::LeftButton);
        QVERIFY(editorWait([&] { return !page || !page->isRunning(); }));
        QVERIFY2(answered, qPrintable(answer + QStringLiteral(" did not answer the question")));
        QCOMPARE(question, QStringLiteral("Another firmware download has been started.\r\nWant to cancel the previous download?"));
        if (!yes) {
            if (m().core()->isReady())
                QVERIFY(m().settle());
            QCOMPARE(m_fw.log(), QStringList());
            QCOMPARE(state().identifier, otherIdentifier);
            QCOMPARE(state().image, meterImage);
            if (answer.startsWith(QLatin1String("closed")))
                QVERIFY(editorWait([&] { return !page; }));
            else
                QVERIFY(editorWait([&] {
                    return statusLines(lines).contains(
                        QStringLiteral("Image transfer: image_transfer_initiate (Image transfer): not sent, as the "
                                       "change was not confirmed."));
                }));
            return;
        }
        QCOMPARE(m_fw.actions(1), QStringList{initiateAction(newLayoutIdentifier(m_image), imageSize)});
        QCOMPARE(blocksSent(m_fw.log()), range(0, blockCount));
        QCOMPARE(state().image, m_image);
        QVERIFY(!statusLines(lines).join(QLatin1Char('\n')).contains(QStringLiteral("not confirmed")));
    }

    // The same image partly in the meter: resumed without a question.
    void sameImageResumesWithoutAsking()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        initiateBeforehand(newLayoutIdentifier(m_image), imageSize, 5, m_image);
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY(m_fw.actions(1).isEmpty());
        QCOMPARE(blocksSent(m_fw.log()), range(5, blockCount));
        QCOMPARE(state().image, m_image);
    }

    // A refused file leaves nothing to download: nothing is sent.
    void badFileSendsNothing()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        m().server().clearLog();
        QVERIFY(select(page, m(), writeFile(QStringLiteral("bad.bin"), newLayoutImage(imageSize, 1)), true));
        QCOMPARE(lastBox(), QStringLiteral("Incorrect firmware type."));
        QVERIFY(!button(&page, "pushButtonQuarnDownload")->isEnabled());
        button(&page, "pushButtonQuarnDownload")->click();
        QTest::qWait(100);
        QCOMPARE(m_fw.log(true), QStringList());
    }

    // Another maker's meter, initiated beforehand: Transfer sends what is
    // missing, Verify verifies.
    void otherMakerTransferAndVerify()
    {
        QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0));
        const QByteArray image = QByteArray(imageSize, 'q');
        initiateBeforehand(QByteArray("plain"), imageSize, 3, image);
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        QVERIFY(select(page, m(), writeFile(QStringLiteral("plain.bin"), image)));
        m().server().clearLog();
        QVERIFY(runToEnd(page, "pushButtonTransfer"));
        QCOMPARE(blocksSent(m_fw.log()), range(3, blockCount));
        QCOMPARE(state().image, image);
        QTRY_VERIFY(button(&page, "pushButtonRead")->isEnabled());
        QVERIFY(readAll(page));
        QTRY_VERIFY(button(&page, "pushButtonVerify")->isEnabled());
        button(&page, "pushButtonVerify")->click();
        QTRY_VERIFY(state().verified);
        QCOMPARE(m_fw.actions(3), QStringList{"ACTION 3 0F 00"});
    }

    // A failed read of the status or of the loaded firmware: no initiate,
    // the meter's state stays.
    void failedStateReadSendsNoInitiate_data()
    {
        QTest::addColumn<int>("attribute");
        QTest::newRow("status") << 6;
        QTest::newRow("loaded firmware") << 8;
    }
    void failedStateReadSendsNoInitiate()
    {
        QFETCH(int, attribute);
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        m().server().refuseRead(imageName, quint8(attribute), 3, 1);
        expectPassword();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QTRY_COMPARE(m().boxes.seen().size(), 3);
        QVERIFY(lastBox().contains(QStringLiteral("Reading error")));
        QVERIFY(m_fw.actions(1).isEmpty());
        QVERIFY(blocksSent(m_fw.log()).isEmpty());
    }

    // While a run waits, Select and a second Download stay disabled, whatever
    // the readiness reports say; only Cancel works.
    void oneRunAtATime()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        QStringList enabledDuringRun;
        int checks = 0;
        state().linkFaultAfterBlock = 8;
        state().linkFault = [&] {
            // Late readiness reports of the blocks before have arrived by now.
            QTest::qWait(50);
            ++checks;
            for (QPushButton* b : page.findChildren<QPushButton*>()) {
                if (b->isEnabled() && b->objectName() != QLatin1String("pushButtonCancel"))
                    enabledDuringRun << b->objectName();
            }
            button(&page, "pushButtonQuarnDownload")->click();
            button(&page, "pushButtonSelect")->click();
        };
        expectPassword();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(checks, 1);
        QCOMPARE(enabledDuringRun, QStringList());
        QCOMPARE(blocksSent(m_fw.log()), range(0, blockCount));
        QCOMPARE(m_fw.actions(1).size(), 1);
        QCOMPARE(state().image, m_image);
    }

    // The window closed in the middle of a run: the run ends at its next
    // step and the editor goes only then.
    void windowClosedMidRun()
    {
        QVERIFY(startMaker());
        QPointer<EditorImageTransfer> window = new EditorImageTransfer(m().core(), imageName);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QVERIFY(prepare(*window));
        state().linkFaultAfterBlock = 3;
        state().linkFault = [window] { window->close(); };
        expectPassword();
        window->findChild<QPushButton*>(QStringLiteral("pushButtonQuarnDownload"))->click();
        QTRY_VERIFY(window.isNull());
        QCOMPARE(blocksSent(m_fw.log()), range(0, 4));
        QVERIFY(!state().verified);
    }

    // A method pressed on the page that the meter granted moves its transfer
    // on: the page forgets the status read before (after Initiate the blocks'
    // status and the image it saw verified too), reads them again and offers
    // what the meter's state allows. A refused one leaves what was read.
    void pressedMethodReadsTheTransferAgain_data()
    {
        QTest::addColumn<bool>("maker");
        QTest::addColumn<QString>("method"); // the button pressed
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QString>("status"); // shown at the end
        QTest::addColumn<QString>("blocks");
        QTest::addColumn<QStringList>("readAgain");
        QTest::addColumn<QStringList>("offered"); // the buttons shown and enabled at the end
        const QString none(blockCount, QLatin1Char('0'));
        const QString all(blockCount, QLatin1Char('1'));
        QTest::newRow("maker's meter, Initiate")
            << true << "pushButtonInitiate" << false << "Initiated" << none << QStringList{"GET 6", "GET 3"}
            << QStringList{"pushButtonInitiate"};
        QTest::newRow("other maker's meter, Verify")
            << false << "pushButtonVerify" << false << "Verification successful" << all << QStringList{"GET 6"}
            << QStringList{"pushButtonVerify"};
        QTest::newRow("maker's meter, Initiate refused")
            << true << "pushButtonInitiate" << true << "Verification successful" << all << QStringList()
            << QStringList{"pushButtonInitiate", "pushButtonActivate"};
        QTest::newRow("other maker's meter, Verify refused")
            << false << "pushButtonVerify" << true << "Initiated" << all << QStringList()
            << QStringList{"pushButtonTransfer", "pushButtonVerify"};
    }
    void pressedMethodReadsTheTransferAgain()
    {
        QFETCH(bool, maker);
        QFETCH(QString, method);
        QFETCH(bool, refused);
        QFETCH(QString, status);
        QFETCH(QString, blocks);
        QFETCH(QStringList, readAgain);
        QFETCH(QStringList, offered);
        const auto shownAndEnabled = [](EditorImageTransfer& page) {
            QStringList names;
            for (const char* name : {"pushButtonInitiate", "pushButtonTransfer", "pushButtonVerify", "pushButtonActivate"}) {
                if (!button(&page, name)->isHidden() && button(&page, name)->isEnabled())
                    names << QString::fromLatin1(name);
            }
            return names;
        };
        // The maker's meter holds this image verified by a Download; the
        // other maker's meter every block of its image, not verified.
        const QByteArray image(imageSize, 'q');
        if (maker) {
            QVERIFY(startMaker());
        } else {
            QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0));
            initiateBeforehand(QByteArray("plain"), imageSize, blockCount, image);
        }
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QLineEdit* statusField = lineEdit(&page, "lineEditStatus");
        if (maker) {
            QVERIFY(prepare(page));
            expectPassword();
            expectOk();
            QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
            // Read again: the run's own read of the blocks came before them.
            QTRY_VERIFY(settled(page));
            button(&page, "pushButtonRead")->click();
            QTRY_VERIFY(settled(page));
            QVERIFY(button(&page, "pushButtonActivate")->isEnabled());
            QCOMPARE(statusField->text(), QStringLiteral("Verification successful"));
        } else {
            QVERIFY(readAll(page));
            QVERIFY(select(page, m(), writeFile(QStringLiteral("plain.bin"), image)));
            QCOMPARE(statusField->text(), QStringLiteral("Initiated"));
        }
        QCOMPARE(lineEdit(&page, "lineEditBlockStatus")->text(), QString(blockCount, QLatin1Char('1')));

        const quint8 index = method == QLatin1String("pushButtonInitiate") ? 1 : 3;
        if (refused) {
            m().server().setMethod(imageName, index, 3);
            expectOk();
        }
        m().server().clearLog();
        QPushButton* pressed = button(&page, qPrintable(method));
        QVERIFY(!pressed->isHidden());
        QVERIFY(pressed->isEnabled());
        pressed->click();
        QTRY_COMPARE(m_fw.log(true).size(), 1 + readAgain.size());
        QTRY_COMPARE(m().boxes.pending(), 0);
        QTRY_VERIFY(settled(page));
        const QStringList log = m_fw.log(true);
        QVERIFY2(log.first().startsWith(QStringLiteral("ACTION %1 ").arg(index)), qPrintable(log.first()));
        QCOMPARE(log.mid(1), readAgain);
        if (refused)
            QVERIFY2(lastBox().contains(QStringLiteral("Execute error")) || lastBox().contains(QStringLiteral("denied")),
                     qPrintable(lastBox()));
        QCOMPARE(statusField->text(), status);
        QCOMPARE(lineEdit(&page, "lineEditBlockStatus")->text(), blocks);
        QCOMPARE(shownAndEnabled(page), offered);
    }

    // The meter holds the chosen image verified; a second Download starts
    // over, and once the meter granted its initiate the page no longer shows
    // the image verified nor offers Activate, whenever Cancel ends the run.
    void cancelAfterGrantedInitiate_data()
    {
        QTest::addColumn<bool>("duringInitiate");
        QTest::addColumn<QList<int>>("blocks");
        QTest::addColumn<QString>("status");
        QTest::newRow("while the initiate is answered") << true << QList<int>() << "Initiated";
        QTest::newRow("after some blocks") << false << range(0, 5)
                                           << QStringLiteral("Initiated: 5 of %1 blocks transferred").arg(blockCount);
    }
    void cancelAfterGrantedInitiate()
    {
        QFETCH(bool, duringInitiate);
        QFETCH(QList<int>, blocks);
        QFETCH(QString, status);
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        expectPassword();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QTRY_VERIFY(settled(page));
        QLineEdit* statusField = lineEdit(&page, "lineEditStatus");
        QCOMPARE(statusField->text(), QStringLiteral("Verification successful"));
        QPushButton* activate = button(&page, "pushButtonActivate");
        QVERIFY(activate->isEnabled());

        QPushButton* cancel = button(&page, "pushButtonCancel");
        if (duringInitiate) {
            state().beforeAnswer[1] = [cancel] { cancel->click(); };
        } else {
            state().linkFaultAfterBlock = 4;
            state().linkFault = [cancel] { cancel->click(); };
        }
        m().server().clearLog();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QTRY_VERIFY(settled(page));
        QCOMPARE(m_fw.actions(1), QStringList{initiateAction(newLayoutIdentifier(m_image), imageSize)});
        QCOMPARE(blocksSent(m_fw.log()), blocks);
        QVERIFY(!state().verified);
        QCOMPARE(statusField->text(), status);
        QVERIFY(!activate->isHidden());
        QVERIFY(!activate->isEnabled());
    }

    // A window offers Activate only for the image it saw verified since the
    // meter's transfer status last changed: another window's or the
    // composer's granted Initiate makes it forget its own, and Activate goes
    // as the grant is heard. Here the meter ends up holding another image of
    // the same size verified; the first window, read again, shows the
    // meter's status and offers no Activate beside its own file.
    void activateOnlyForTheImageSeenVerified_data()
    {
        QTest::addColumn<QString>("initiator");
        QTest::newRow("image transfer editor") << "editor";
        QTest::newRow("the page again") << "page";
        QTest::newRow("another window's Initiate") << "window";
        QTest::newRow("a window closed since") << "closed window";
        QTest::newRow("the composer") << "composer";
    }
    void activateOnlyForTheImageSeenVerified()
    {
        QFETCH(QString, initiator);
        // The serial monitor is there before the connection, as in the main window.
        std::unique_ptr<WidgetSerialMonitor> monitor;
        QVERIFY(startMaker(QStringLiteral("2.0.0"), [&](DlmsApp::Core* core) {
            if (initiator == QLatin1String("composer")) {
                monitor = std::make_unique<WidgetSerialMonitor>(core);
                monitor->show();
            }
        }));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(downloadedAndReadAgain(page));
        QLineEdit* statusField = lineEdit(&page, "lineEditStatus");
        QPushButton* activate = button(&page, "pushButtonActivate");
        QVERIFY(activate->isEnabled());

        const QByteArray other = newLayoutImage(imageSize, 3, 1);
        const QByteArray otherIdentifier = newLayoutIdentifier(other);
        const QString otherPath = writeFile(QStringLiteral("other.bin"), other);
        if (initiator == QLatin1String("editor") || initiator == QLatin1String("page")) {
            // The whole download in the other window.
            EditorImageTransfer second(m().core(), initiator == QLatin1String("editor") ? imageName : DLMS::Obis());
            QVERIFY(readAll(second));
            QVERIFY(select(second, m(), otherPath));
            expectOk();
            QVERIFY(runToEnd(second, "pushButtonQuarnDownload"));
            QCOMPARE(lastBox(), QStringLiteral("Firmware uploaded successefully."));
        } else {
            if (initiator == QLatin1String("window") || initiator == QLatin1String("closed window")) {
                QPointer<EditorImageTransfer> second = new EditorImageTransfer(m().core(), imageName);
                second->setAttribute(Qt::WA_DeleteOnClose);
                second->show();
                QVERIFY(readAll(*second));
                QVERIFY(select(*second, m(), otherPath));
                // Closed while its Initiate is at the meter: gone before the answer.
                const bool closes = initiator == QLatin1String("closed window");
                bool gone = false;
                if (closes) {
                    state().beforeAnswer[1] = [&] {
                        second->close();
                        gone = editorWait([&second] { return second.isNull(); });
                    };
                }
                QPushButton* initiate = button(second, "pushButtonInitiate");
                QTRY_VERIFY(initiate->isEnabled());
                QTest::mouseClick(initiate, Qt::LeftButton);
                if (closes) {
                    QTRY_VERIFY(second.isNull());
                    QVERIFY(gone);
                } else {
                    QTRY_VERIFY(settled(*second));
                    second->close();
                }
            } else {
                auto* transmit = monitor->findChild<QPushButton*>(QStringLiteral("pushButtonTransmit"));
                QTRY_VERIFY(transmit->isEnabled());
                composeInitiate(monitor.get(), otherIdentifier, imageSize);
                QTest::mouseClick(transmit, Qt::LeftButton);
            }
            QTRY_COMPARE(state().identifier, otherIdentifier);
            // The window hears of the grant: its status read before is gone,
            // and with it the Activate it offered.
            QTRY_VERIFY(showsNotRead(statusField));
            QVERIFY(!activate->isEnabled());
            QVERIFY(button(&page, "pushButtonRead")->isEnabled());
            // The blocks and the verify come from where no window hears.
            for (int n = 0; n < blockCount; ++n) {
                QCOMPARE(m().server().actAsAnotherClient(
                             imageName, 2,
                             DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint32(n)),
                                                                  DLMS::Variant(other.mid(n * int(blockSize),
                                                                                          int(blockSize)))},
                                           true)),
                         quint8(0));
            }
            QCOMPARE(m().server().actAsAnotherClient(imageName, 3, DLMS::Variant(qint8(0))), quint8(0));
        }
        QCOMPARE(state().image, other);
        QVERIFY(state().verified);
        // Not read again, the window offers nothing of a status it no longer knows.
        QVERIFY(showsNotRead(statusField));
        QVERIFY(!activate->isEnabled());

        QTRY_VERIFY(settled(page));
        button(&page, "pushButtonRead")->click();
        QTRY_VERIFY(settled(page));
        QCOMPARE(statusField->text(), QStringLiteral("Verification successful"));
        QCOMPARE(page.image(), m_image);
        QVERIFY(!activate->isHidden());
        QVERIFY(!activate->isEnabled());
    }

    // A Download held at a block while another window restarts the meter's
    // transfer with another image of the same size (the question answered
    // Yes) and verifies it: the first run stops at its next step, says so in
    // its line of the daily log and the page's line, sends nothing more and
    // claims no verification; the meter keeps the other image whole.
    void downloadStopsOnceTheTransferRestartedElsewhere()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        EditorImageTransfer second(m().core(), imageName);
        QVERIFY(readAll(second));
        const QByteArray other = newLayoutImage(imageSize, 3, 1);
        QVERIFY(select(second, m(), writeFile(QStringLiteral("other.bin"), other)));
        QPushButton* secondDownload = button(&second, "pushButtonQuarnDownload");
        QVERIFY(secondDownload->isEnabled());

        // The second Download is clicked while the first waits for the
        // answer to its block 4; it runs to its end before that wait returns.
        bool secondRan = false;
        state().linkFaultAfterBlock = 4;
        state().linkFault = [&] {
            QMetaObject::invokeMethod(
                &second,
                [&] {
                    QTest::mouseClick(secondDownload, Qt::LeftButton);
                    secondRan = !second.isRunning();
                },
                Qt::QueuedConnection);
        };
        expectPassword();
        QString question;
        m().boxes.expect([&question](QWidget* modal) {
            question = modal->property("text").toString();
            TestSupport::ModalAnswerer::clickYes()(modal);
        });
        expectOk();
        const ProgramMessages handler;
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        const int boxesBefore = m().boxes.seen().size();
        m().server().clearLog();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QVERIFY(secondRan);
        QCOMPARE(question, QStringLiteral("Another firmware download has been started.\r\nWant to cancel the previous download?"));

        // The meter holds the other image whole and verified, and took
        // nothing of the first window after the other's initiate.
        QCOMPARE(state().image, other);
        QVERIFY(state().verified);
        const QStringList actions = m_fw.log();
        const QStringList initiates = m_fw.actions(1);
        QCOMPARE(initiates, QStringList({initiateAction(newLayoutIdentifier(m_image), imageSize),
                                         initiateAction(newLayoutIdentifier(other), imageSize)}));
        const int restart = actions.indexOf(initiates.last());
        const QList<int> firstBlocks = blocksSent(actions.mid(0, restart));
        QVERIFY(!firstBlocks.isEmpty());
        QCOMPARE(firstBlocks, range(0, firstBlocks.size()));
        QStringList afterRestart;
        for (int n = 0; n < blockCount; ++n)
            afterRestart << blockAction(n, other);
        afterRestart << QStringLiteral("ACTION 3 0F 00");
        QCOMPARE(actions.mid(restart + 1), afterRestart);

        // The password, the question and the other window's success box; the
        // first window says in its line why it stopped.
        QCOMPARE(m().boxes.seen().size(), boxesBefore + 3);
        QCOMPARE(lastBox(), QStringLiteral("Firmware uploaded successefully."));
        QVERIFY(editorWait([&] { return !lines.isEmpty(); }));
        const QString line = QStringLiteral("Firmware download: stopped, as the meter's image transfer was changed "
                                            "from another window or the serial monitor; read it again to see what "
                                            "the meter holds.");
        QCOMPARE(statusLines(lines), QStringList{line});
        const QStringList runs = loggedLines(QStringLiteral("Firmware download: image "));
        QVERIFY(runs.size() >= 2);
        const QString firstRun = QStringLiteral("Firmware download: image 1000 bytes, %1 blocks sent, fresh, "
                                                "stopped: the meter's transfer changed elsewhere")
                                     .arg(firstBlocks.size());
        QVERIFY2(runs.last().trimmed().endsWith(firstRun), qPrintable(runs.join('\n')));
        QVERIFY2(runs.at(runs.size() - 2).trimmed().endsWith(
                     QStringLiteral("Firmware download: image 1000 bytes, 16 blocks sent, fresh, verified")),
                 qPrintable(runs.join('\n')));
        QVERIFY(QString::fromUtf8(ProgramMessages::logFileText()).contains(line));

        // The first window shows no count of its own and, read again, offers
        // no Activate beside its file; the other window offers it for its own.
        QLineEdit* statusField = lineEdit(&page, "lineEditStatus");
        QVERIFY2(showsNotRead(statusField), qPrintable(statusField->text()));
        QTRY_VERIFY(settled(page));
        button(&page, "pushButtonRead")->click();
        QTRY_VERIFY(settled(page));
        QCOMPARE(statusField->text(), QStringLiteral("Verification successful"));
        QVERIFY(!button(&page, "pushButtonActivate")->isEnabled());
        QTRY_VERIFY(settled(second));
        button(&second, "pushButtonRead")->click();
        QTRY_VERIFY(settled(second));
        QVERIFY(button(&second, "pushButtonActivate")->isEnabled());
    }

    // Another maker's meter: the page's Transfer runs while the composer
    // initiates another image of the same size. The run stops at its next
    // step (a block already on its way still goes), says why, and sends
    // nothing of its list of missing blocks into the new transfer.
    void blockTransferStopsOnceTheComposerInitiates()
    {
        std::unique_ptr<WidgetSerialMonitor> monitor;
        QVERIFY(m_fw.start(otherMaker, QStringLiteral("2.0.0"), 0, [&monitor](DlmsApp::Core* core) {
            monitor = std::make_unique<WidgetSerialMonitor>(core);
            monitor->show();
        }));
        const QByteArray image(imageSize, 'q');
        initiateBeforehand(QByteArray("plain"), imageSize, 0, image);
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(readAll(page));
        QVERIFY(select(page, m(), writeFile(QStringLiteral("plain.bin"), image)));

        auto* transmit = monitor->findChild<QPushButton*>(QStringLiteral("pushButtonTransmit"));
        QTRY_VERIFY(transmit->isEnabled());
        const QString otherInitiate = initiateAction(QByteArray("other"), imageSize);
        composeInitiate(monitor.get(), QByteArray("other"), imageSize);
        // Transmit is clicked while the page waits for the answer to its block 4.
        state().linkFaultAfterBlock = 4;
        state().linkFault = [&] {
            QMetaObject::invokeMethod(
                transmit, [transmit] { QTest::mouseClick(transmit, Qt::LeftButton); }, Qt::QueuedConnection);
        };
        const ProgramMessages handler;
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        m().server().clearLog();
        QVERIFY(runToEnd(page, "pushButtonTransfer"));
        QCOMPARE(state().identifier, QByteArray("other"));

        const QStringList actions = m_fw.log();
        const int restart = actions.indexOf(otherInitiate);
        QVERIFY2(restart > 0, qPrintable(actions.join('\n')));
        const QList<int> before = blocksSent(actions.mid(0, restart));
        QCOMPARE(before, range(0, before.size()));
        const QList<int> after = blocksSent(actions.mid(restart + 1));
        QVERIFY2(after.size() <= 1, qPrintable(actions.join('\n')));
        QVERIFY(editorWait([&] { return !lines.isEmpty(); }));
        const QString line = QStringLiteral("Firmware block transfer: stopped, as the meter's image transfer was "
                                            "changed from another window or the serial monitor; read it again to see "
                                            "what the meter holds.");
        QCOMPARE(statusLines(lines), QStringList{line});
        const QStringList runs = loggedLines(QStringLiteral("Firmware block transfer: image "));
        QVERIFY(!runs.isEmpty());
        QVERIFY2(runs.last().trimmed().endsWith(
                     QStringLiteral("Firmware block transfer: image 1000 bytes, %1 blocks sent, stopped: the meter's "
                                    "transfer changed elsewhere")
                         .arg(before.size() + after.size())),
                 qPrintable(runs.last()));
        QVERIFY(!state().verified);
    }

    // The maker's Initiate sends the header's record and size, not a reading
    // of the firmware text the field shows.
    void makerInitiateSendsTheHeader()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        expectPassword();
        button(&page, "pushButtonAuthentication")->click();
        QTRY_VERIFY(button(&page, "pushButtonInitiate")->isEnabled());
        m().server().clearLog();
        button(&page, "pushButtonInitiate")->click();
        QTRY_COMPARE(m_fw.actions(1), QStringList{initiateAction(newLayoutIdentifier(m_image), imageSize)});
    }

    // The status field follows the run: the blocks the meter holds of all
    // while they are sent, and the verification at the end, also where no
    // final read refreshes it (before 2.0.0).
    void statusFollowsTheRun_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("blocks");
        QTest::newRow("2.0.0") << "2.0.0" << blockCount;
        QTest::newRow("1.18.0") << "1.18.0" << 66; // the old layout: 4200 bytes
    }
    void statusFollowsTheRun()
    {
        QFETCH(QString, firmware);
        QFETCH(int, blocks);
        QVERIFY(startMaker(firmware));
        EditorImageTransfer page(m().core(), DLMS::Obis());
        const QByteArray image = firmware == QLatin1String("2.0.0") ? newLayoutImage(imageSize, 3) : oldLayoutImage(4200);
        QVERIFY(readAll(page));
        QVERIFY(select(page, m(), writeFile(QStringLiteral("firmware.bin"), image)));
        QLineEdit* status = lineEdit(&page, "lineEditStatus");
        QString duringBlocks;
        state().linkFaultAfterBlock = 8;
        state().linkFault = [&] { duringBlocks = status->text(); };
        expectPassword();
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(duringBlocks, QStringLiteral("Initiated: 8 of %1 blocks transferred").arg(blocks));
        QVERIFY(state().verified);
        QTRY_COMPARE(status->text(), QStringLiteral("Verification successful"));
    }

    // A password without a Latin-1 form: a message, and nothing is sent,
    // from the Authentication button and from the Download.
    void passwordOutsideLatin1()
    {
        QVERIFY(startMaker());
        EditorImageTransfer page(m().core(), DLMS::Obis());
        QVERIFY(prepare(page));
        const QString cyrillic = QString::fromUtf8("\xd0\xbf\xd0\xb0\xd1\x80\xd0\xbe\xd0\xbb\xd1\x8c");
        m().server().clearLog();
        m().boxes.expect(password(cyrillic));
        expectOk();
        button(&page, "pushButtonAuthentication")->click();
        QCOMPARE(lastBox(), QStringLiteral("The password may hold Latin-1 characters only."));
        m().boxes.expect(password(cyrillic));
        expectOk();
        QVERIFY(runToEnd(page, "pushButtonQuarnDownload"));
        QCOMPARE(lastBox(), QStringLiteral("The password may hold Latin-1 characters only."));
        QCOMPARE(m_fw.log(), QStringList());
        QVERIFY(!state().authenticated);
    }
};

KALVIO_TEST(FirmwareTransferTest)
#include "tst_FirmwareTransferTest.moc"
