#include "AppSettings.h"
#include "DlmsAppCore.h"
#include "LogFile.h"
#include "SimObjects.h"
#include "SimValueObjects.h"
#include "TestMain.h"
#include "WidgetDiagrams.h"
#include "WidgetSerialMonitor.h"
#include "editors/EditorMeter.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

namespace {

const DLMS::Obis diagramsProfile(QStringLiteral("1.0.94.7.0.255"));
const char* const phaseValues[] = {"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.32.7.0.255",
                                   "1.0.52.7.0.255", "1.0.72.7.0.255", "1.0.14.7.0.255"};

} // namespace

// The daily log under continuous reading against the simulated meter: it
// stays bounded while the serial monitor shows every frame.
class DailyLogTest : public QObject
{
    Q_OBJECT

private slots:
    void continuousDiagramsKeepTheLogBounded()
    {
        EditorMeter m;
        QVector<DLMS::CaptureObject> columns;
        for (const char* name : phaseValues) {
            const DLMS::Obis obis(QString::fromLatin1(name));
            SimObjects::addRegister(m.server(), obis, DLMS::Variant(qint32(230)), 0, 27);
            columns << DLMS::CaptureObject{3, obis, 2};
        }
        auto profile = SimObjects::addLiveProfile(m.server(), diagramsProfile, columns, {});
        QVERIFY(m.connect());
        m.collection().objects()[diagramsProfile].captureObjects = columns;

        // A small limit stands for the day's: what is over it is left out alike.
        Utils::LogFile* log = Utils::LogFile::instance();
        log->write(QStringLiteral("continuous reading starts"));
        const QString path = log->fileName();
        const qint64 limit = QFileInfo(path).size() + 32 * 1024;
        log->setFrameLimit(limit);
        AppSettings::instance()->interfaceSettings()->limitBlocks = 0;

        WidgetSerialMonitor monitor(m.core());
        auto* pane = monitor.findChild<QPlainTextEdit*>(QStringLiteral("textEditMonitor"));
        // Counted in the monitor's thread and order.
        int frames = 0;
        connect(m.core(), &DlmsApp::Core::dataTransmit, &monitor, [&frames] { ++frames; }, Qt::QueuedConnection);
        connect(m.core(), &DlmsApp::Core::dataRecieved, &monitor, [&frames] { ++frames; }, Qt::QueuedConnection);

        WidgetDiagrams page(m.core());
        auto* continuously = page.findChild<QCheckBox*>(QStringLiteral("checkBox"));
        auto* read = page.findChild<QPushButton*>(QStringLiteral("pushButtonRead"));
        QVERIFY(editorWait([&] { return read->isEnabled(); }));
        continuously->setChecked(true);
        read->click();
        // Frames worth four times the room left.
        QVERIFY(editorWait([&] { return pane->document()->characterCount() > 4 * 32 * 1024; }, 120000));
        QVERIFY(profile->captures > 3);
        continuously->setChecked(false);
        QVERIFY(editorWait([&] { return !page.isBusy() && read->isEnabled(); }));
        QTest::qWait(200);

        QCOMPARE(pane->blockCount(), frames);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        // The limit, the frame line that reached it and the line that says so.
        QVERIFY2(written.size() < limit + 4096, QByteArray::number(written.size()).constData());
        QVERIFY(written.contains("frames are left out"));
        QVERIFY(written.contains("TX:"));
        log->setFrameLimit(Utils::LogFile::defaultFrameLimit);
    }
};

KALVIO_TEST(DailyLogTest)
#include "tst_DailyLogTest.moc"
