#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "LogFile.h"
#include "Obis.h"
#include "SimMeter.h"
#include "SimPortObjects.h"
#include "TestMain.h"
#include "Variant.h"
#include "WidgetErrorLogging.h"
#include "editors/EditorMeter.h"
#include "forms/ProgramMessages.h"

#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QtTest>

// What the engineer keeps and hands on, the error history and the daily log,
// when the line cuts a reply that carries a secret.
class CutReplyLogTest : public QObject
{
    Q_OBJECT

private slots:
    // A GET of the local port's password P1 whose reply frame the line cuts,
    // its rest coming only when the client, having given up on it, asks
    // again: the read succeeds, and neither the history nor the log holds a
    // byte of the password; the link's warnings name the frame by header and
    // size, and the dropped rest by its count.
    void cutSecretReplyStaysOutOfHistoryAndLog()
    {
        // Long enough that both halves of the cut frame carry some of it.
        const QByteArray password("P1-cut-reply-secret-7f3a");
        const DLMS::Obis port(QStringLiteral("0.0.20.0.0.255"));
        EditorMeter m;
        SimObjects::addLocalPortSetup(m.server(), port);
        m.server().setAttribute(port, 7, DLMS::Variant(password));
        QVERIFY(m.connect());
        Utils::LogFile::instance()->write(QStringLiteral("the cut reply comes"));
        const QByteArray logBefore = ProgramMessages::logFileText();
        QVERIFY(!logBefore.isEmpty());

        WidgetErrorLogging pane;
        auto* history = pane.findChild<QPlainTextEdit*>();
        QVERIFY(history);
        history->clear();
        const ProgramMessages handler;

        m.meter().addFault(SimMeter::Fault::SplitUntilNextFrame);
        const auto command = QSharedPointer<DlmsCommand>::create(DlmsCommand::Get, port, quint8(7), quint16(19),
                                                                 DLMS::Variant(), quint8(0));
        m.core()->dlms()->execute(command);
        QVERIFY(editorWait([&] { return command->status() != DlmsCommand::Pending; }, 60000));
        QCOMPARE(int(command->status()), int(DlmsCommand::Success));
        QCOMPARE(command->result(), DLMS::Variant(password));
        QCOMPARE(m.meter().pendingFaults(), 0);
        // The rest reached the client and was dropped: the last warning is in.
        QVERIFY2(editorWait([&] { return history->toPlainText().contains("bytes that begin no frame were dropped"); }),
                 qPrintable(history->toPlainText()));

        const QString shown = history->toPlainText();
        const QByteArray logged = ProgramMessages::logFileText().mid(logBefore.size());
        for (int at = 0; at + 3 <= password.size(); ++at) {
            const QByteArray piece = password.mid(at, 3);
            for (const QByteArray& form : {piece.toHex().toUpper(), piece.toHex(), piece}) {
                QVERIFY2(!shown.contains(QString::fromLatin1(form)), qPrintable(form + " in:\n" + shown));
                QVERIFY2(!logged.contains(form), (form + " in:\n" + logged).constData());
            }
        }
        // The frame by its header (9 bytes) and size, the rest by its count.
        const auto said = [&shown](const char* pattern) {
            return QRegularExpression(QString::fromLatin1(pattern), QRegularExpression::MultilineOption)
                .match(shown)
                .hasMatch();
        };
        QVERIFY2(said(" the rest of a frame never came: [0-9A-F]{18}\\.\\.\\. \\(\\d+ bytes\\)$"), qPrintable(shown));
        QVERIFY2(said(" \\d+ bytes that begin no frame were dropped$"), qPrintable(shown));
        QVERIFY(logged.contains("the rest of a frame never came:"));
        QVERIFY(logged.contains(" bytes that begin no frame were dropped\n"));
    }
};

KALVIO_TEST(CutReplyLogTest)
#include "tst_CutReplyLogTest.moc"
