#include "AwesomeTab.h"
#include "CommandModel.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "DlmsData.h"
#include "ModalAnswerer.h"
#include "PageMeter.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "WidgetConfigurationGSM.h"
#include "WidgetConfigurationNbIoT.h"
#include "WidgetQueComands.h"
#include "editors/CancelBehindRead.h"
#include "editors/EditorMeter.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

enum class ModemPage { Gsm, NbIot };

// What the engineer clicks on each page, and where its signal quality is read.
struct ModemPageParts {
    const char* reboot;
    const char* continuously;
    DLMS::Obis signalObject;
    quint8 signalAttribute;
};

ModemPageParts modemPageParts(ModemPage page)
{
    if (page == ModemPage::Gsm)
        return {"pushButtonReset", "checkBox", SimDefaultMeter::moduleGsmDiagnostic, 6};
    return {"pushButtonReload", "checkBoxIsContinuously", SimDefaultMeter::moduleModemSetup, 11};
}

} // namespace

Q_DECLARE_METATYPE(ModemPage)

// How the GSM and NB-IoT pages say the end of a command the engineer waits
// for: a reboot the link cut after the meter ran it, and a continuous
// signal reading that stopped.
class ModemPagesEndTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    std::unique_ptr<AwesomeTab> m_page;
    ModemPageParts m_parts{};

    bool open(ModemPage page)
    {
        m_page.reset();
        m_meter = connectedPageMeter();
        if (!m_meter)
            return false;
        m_parts = modemPageParts(page);
        if (page == ModemPage::Gsm)
            m_page = std::make_unique<WidgetConfigurationGSM>(m_meter->core());
        else
            m_page = std::make_unique<WidgetConfigurationNbIoT>(m_meter->core());
        m_page->show();
        return editorWait([this] { return !m_page->isTabHidden() && m_page->isEnabled() && !m_page->isBusy(); });
    }

    template <class T = QPushButton>
    T* child(const char* name) const
    {
        return m_page->findChild<T*>(QLatin1String(name));
    }
    int signalReads() const
    {
        return pageGets(*m_meter).count(
            QStringLiteral("%1/%2").arg(m_parts.signalObject.toString()).arg(m_parts.signalAttribute));
    }
    // The page's signal-quality read waits in the queue.
    bool signalReadWaits() const
    {
        const DLMS::CommandModel* queue = m_meter->core()->dlms()->commandModel();
        for (int row = 0; row < queue->rowCount(); ++row) {
            const QModelIndex command = queue->index(row);
            if (command.data(DLMS::CommandModel::ServiceRole).toInt() == DlmsCommand::Get
                && command.data(DLMS::CommandModel::ObisRole).toString() == m_parts.signalObject.toString()
                && command.data(DLMS::CommandModel::AttributeRole).toInt() == m_parts.signalAttribute)
                return true;
        }
        return false;
    }
    // Ticks "Continuously", clicks "Read network" and waits for the reads to run.
    bool readContinuously()
    {
        auto* box = child<QCheckBox>(m_parts.continuously);
        if (!box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
        const int before = signalReads();
        QTest::mouseClick(child("pushButtonReadNetwork"), Qt::LeftButton);
        return box->isChecked() && editorWait([&] { return signalReads() >= before + 3; });
    }

private slots:
    void cleanup()
    {
        if (m_meter)
            QCOMPARE(m_meter->boxes.unexpected(), 0);
        m_page.reset();
        m_meter.reset();
    }

    // A reboot neither granted nor refused: the meter ran it and the link
    // ended before its answer, or "Cancel all" took it out of the queue
    // before it was sent. The page's line says which, and no box of the
    // page calls it failed; the meter's log shows whether it heard it.
    void rebootNotGranted_data()
    {
        QTest::addColumn<ModemPage>("page");
        QTest::addColumn<bool>("cut");
        QTest::addColumn<QString>("line");
        const QString reboot = QStringLiteral("2 (0.4.25.128.0.255): ");
        const QString unanswered = reboot + QStringLiteral("no answer came (HDLC connection is not open); the meter "
                                                           "may or may not have run it.");
        const QString cancelled = reboot + QStringLiteral("not run, as its request was cancelled.");
        QTest::newRow("GSM, cut by the link") << ModemPage::Gsm << true << QStringLiteral("GSM: ") + unanswered;
        QTest::newRow("NB-IoT, cut by the link") << ModemPage::NbIot << true << QStringLiteral("Nb-IoT: ") + unanswered;
        QTest::newRow("GSM, Cancel all") << ModemPage::Gsm << false << QStringLiteral("GSM: ") + cancelled;
        QTest::newRow("NB-IoT, Cancel all") << ModemPage::NbIot << false << QStringLiteral("Nb-IoT: ") + cancelled;
    }
    void rebootNotGranted()
    {
        QFETCH(ModemPage, page);
        QFETCH(bool, cut);
        QFETCH(QString, line);
        QVERIFY(open(page));
        std::optional<CancelBehindRead> cancel;
        if (cut) {
            m_meter->server().setMethodHandler(SimDefaultMeter::moduleModemSetup, 2,
                                               [this](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                                                   m_meter->meter().closeConnection();
                                                   return quint8(0);
                                               });
            // The error report of the lost link.
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        } else {
            // Another window's read is at the meter when the engineer clicks:
            // the reboot waits behind it, and "Cancel all" is pressed.
            cancel.emplace(*m_meter);
            QVERIFY(cancel->readAhead());
        }
        m_meter->server().clearLog();
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        QTest::mouseClick(child(m_parts.reboot), Qt::LeftButton);
        QVERIFY(editorWait([&] { return !lines.isEmpty() && m_meter->boxes.pending() == 0 && !m_page->isBusy(); }));
        QCOMPARE(m_meter->log(SimDefaultMeter::moduleModemSetup).filter(QStringLiteral("ACTION 2")).size(),
                 cut ? 1 : 0);
        if (cancel)
            QCOMPARE(cancel->cancelled(), 1);
        QStringList texts;
        for (const TestSupport::ModalSeen& box : m_meter->boxes.seen())
            texts << box.text;
        QVERIFY2(!texts.contains(QStringLiteral("Failed to execute method")), qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts.size(), cut ? 1 : 0);
        if (cut)
            QVERIFY2(texts.first().contains(QStringLiteral("Execute error")), qPrintable(texts.first()));
        QCOMPARE(statusLines(lines), QStringList{line});
        // Cancelled, the link stays and the reboot is offered again.
        QCOMPARE(m_meter->core()->isReady(), !cut);
        if (!cut)
            QVERIFY(child(m_parts.reboot)->isEnabled());
    }

    // The continuous reading stops when "Cancel all" takes its next read out
    // of the queue, or when the link ends under a read: "Continuously" is
    // unticked, and "Read network" starts the reading again.
    void continuousReadingStops_data()
    {
        QTest::addColumn<ModemPage>("page");
        QTest::addColumn<bool>("linkLost");
        QTest::newRow("GSM, Cancel all") << ModemPage::Gsm << false;
        QTest::newRow("GSM, link lost") << ModemPage::Gsm << true;
        QTest::newRow("NB-IoT, Cancel all") << ModemPage::NbIot << false;
        QTest::newRow("NB-IoT, link lost") << ModemPage::NbIot << true;
    }
    void continuousReadingStops()
    {
        QFETCH(ModemPage, page);
        QFETCH(bool, linkLost);
        QVERIFY(open(page));
        QVERIFY(readContinuously());
        SimDlmsServer& server = m_meter->server();

        if (linkLost) {
            // The meter has a read of the signal in hand when the link ends.
            const DLMS::Variant signal = server.value(m_parts.signalObject, m_parts.signalAttribute);
            bool cut = false;
            server.setReader(m_parts.signalObject, m_parts.signalAttribute, [&] {
                if (!cut)
                    m_meter->meter().closeConnection();
                cut = true;
                return signal;
            });
            // The reading's error report.
            m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
            QVERIFY(editorWait([&] { return cut && !m_meter->core()->isReady() && m_meter->boxes.pending() == 0; }));
            server.setValue(m_parts.signalObject, m_parts.signalAttribute, signal);
            QVERIFY(!child<QCheckBox>(m_parts.continuously)->isChecked());
            QVERIFY(m_meter->reconnect());
            QVERIFY(editorWait([this] { return m_page->isEnabled() && !m_page->isBusy(); }));
        } else {
            // Another window's read: while the meter handles it, the page's
            // next read waits behind it, and the engineer presses "Cancel all".
            WidgetQueComands queue(m_meter->core());
            const DLMS::Obis otherName = SimDlmsServer::firmwareName;
            const DLMS::Variant otherValue = server.value(otherName, 2);
            bool cancelled = false;
            server.setReader(otherName, 2, [&] {
                if (!cancelled && editorWait([this] { return signalReadWaits(); })) {
                    QTest::mouseClick(queue.findChild<QPushButton*>(QStringLiteral("pushButtonCancelAll")),
                                      Qt::LeftButton);
                    cancelled = true;
                }
                return otherValue;
            });
            DlmsData other(DlmsObject(m_meter->collection().objects().value(otherName), m_meter->core()));
            QVERIFY(other.readValue());
            QVERIFY(editorWait([&] { return cancelled && other.isReady() && !m_page->isBusy(); }));
            server.setValue(otherName, 2, otherValue);
        }
        auto* box = child<QCheckBox>(m_parts.continuously);
        QVERIFY(!box->isChecked());
        QVERIFY(child("pushButtonRead")->isEnabled());
        QVERIFY(child("pushButtonReadNetwork")->isEnabled());

        QVERIFY(readContinuously());
        QTest::mouseClick(box, Qt::LeftButton);
        QVERIFY(editorWait([this] { return !m_page->isBusy(); }));
    }
};

KALVIO_TEST(ModemPagesEndTest)
#include "tst_ModemPagesEndTest.moc"
