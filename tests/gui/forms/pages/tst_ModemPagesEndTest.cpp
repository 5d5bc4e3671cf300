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

    // The meter runs the module's reboot, then the link ends before its
    // answer: the page's line says no answer came, and no box of the page
    // calls it failed.
    void rebootCutByTheLink_data()
    {
        QTest::addColumn<ModemPage>("page");
        QTest::addColumn<QString>("line");
        const QString unanswered = QStringLiteral("2 (0.4.25.128.0.255): no answer came (HDLC connection is not "
                                                  "open); the meter may or may not have run it.");
        QTest::newRow("GSM") << ModemPage::Gsm << QStringLiteral("GSM: ") + unanswered;
        QTest::newRow("NB-IoT") << ModemPage::NbIot << QStringLiteral("Nb-IoT: ") + unanswered;
    }
    void rebootCutByTheLink()
    {
        QFETCH(ModemPage, page);
        QFETCH(QString, line);
        QVERIFY(open(page));
        int reboots = 0;
        m_meter->server().setMethodHandler(SimDefaultMeter::moduleModemSetup, 2,
                                           [this, &reboots](const DLMS::Variant&, std::optional<DLMS::Variant>*) {
                                               ++reboots;
                                               m_meter->meter().closeConnection();
                                               return quint8(0);
                                           });
        QSignalSpy lines(m_page.get(), &AwesomeTab::statusMessage);
        // The error report of the lost link.
        m_meter->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QTest::mouseClick(child(m_parts.reboot), Qt::LeftButton);
        QVERIFY(editorWait([&] { return !lines.isEmpty() && m_meter->boxes.pending() == 0 && !m_page->isBusy(); }));
        QCOMPARE(reboots, 1);
        QStringList texts;
        for (const TestSupport::ModalSeen& box : m_meter->boxes.seen())
            texts << box.text;
        QVERIFY2(!texts.contains(QStringLiteral("Failed to execute method")), qPrintable(texts.join(QLatin1Char('|'))));
        QCOMPARE(texts.size(), 1);
        QVERIFY2(texts.first().contains(QStringLiteral("Execute error")), qPrintable(texts.first()));
        QCOMPARE(statusLines(lines), QStringList{line});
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
