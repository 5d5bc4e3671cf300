#include "ModalAnswerer.h"
#include "TestMain.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

using Answerer = TestSupport::ModalAnswerer;

namespace {

// A busy event loop, as on a loaded machine: every turn of it burns a little.
class BusyLoop
{
public:
    BusyLoop()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [] {
            QElapsedTimer busy;
            busy.start();
            while (busy.nsecsElapsed() < 300000) {
            }
        });
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};

// Like a save dialog: accepting asks a nested "replace it?" and then stays
// open a while (the file being written) before it closes.
class SaveLikeDialog : public QDialog
{
public:
    explicit SaveLikeDialog(int lingerMs) : m_lingerMs(lingerMs) { setWindowTitle(QStringLiteral("save")); }

    int replaceAnswer = -1;

    void accept() override
    {
        QMessageBox replace(QMessageBox::Question, QStringLiteral("replace"), QStringLiteral("Replace it?"),
                            QMessageBox::Yes | QMessageBox::No, this);
        replaceAnswer = replace.exec();
        QElapsedTimer writing;
        writing.start();
        while (writing.elapsed() < m_lingerMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QDialog::accept();
    }

private:
    int m_lingerMs;
};

Answerer::Answer accept()
{
    return [](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); };
}

QStringList titlesAndTexts(const Answerer& answerer)
{
    QStringList seen;
    for (const auto& dialog : answerer.seen())
        seen << dialog.windowTitle + QLatin1Char('/') + dialog.text;
    return seen;
}

} // namespace

class ModalAnswererTest : public QObject
{
    Q_OBJECT

private slots:
    // A nested box that closes while its parent dialog stays open a while,
    // then the next box: each gets its own answer, 200 times over on a busy loop.
    void nestedBoxesUnderLoad()
    {
        BusyLoop load;
        for (int round = 0; round < 200; ++round) {
            const QByteArray where = "round " + QByteArray::number(round);
            Answerer answerer;
            answerer.expect(accept());
            answerer.expect(Answerer::clickYes());
            answerer.expect(Answerer::clickOk());

            SaveLikeDialog save(round % 4 * 10);
            const int saved = save.exec();
            const int failed = QMessageBox::critical(nullptr, QStringLiteral("failed"),
                                                     QStringLiteral("Failed to write file!"));

            QVERIFY2(answerer.unexpected() == 0, where);
            QVERIFY2(answerer.pending() == 0, where);
            QVERIFY2(titlesAndTexts(answerer)
                         == QStringList({"save/", "replace/Replace it?", "failed/Failed to write file!"}),
                     where + ": " + titlesAndTexts(answerer).join(QLatin1String(", ")).toUtf8());
            QVERIFY2(saved == QDialog::Accepted, where);
            QVERIFY2(save.replaceAnswer == QMessageBox::Yes, where);
            QVERIFY2(failed == QMessageBox::Ok, where);
        }
    }

    // A box opened on top of a dialog before the dialog was answered: answers
    // go in the order the two appeared, not to whichever is on top.
    void answersInTheOrderShown()
    {
        BusyLoop load;
        Answerer answerer;
        answerer.expect(Answerer::cancel());
        answerer.expect(Answerer::clickYes());
        QDialog dialog;
        dialog.setWindowTitle(QStringLiteral("first"));
        int boxAnswer = -1;
        QTimer::singleShot(0, &dialog, [&] {
            boxAnswer = QMessageBox::question(&dialog, QStringLiteral("second"), QStringLiteral("On top?"));
        });
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        QCOMPARE(boxAnswer, int(QMessageBox::Yes));
        QCOMPARE(titlesAndTexts(answerer), QStringList({"first/", "second/On top?"}));
        QCOMPARE(answerer.unexpected(), 0);
    }

    // A box kept and shown again is answered again; one nobody expected is
    // rejected and counted.
    void reusedAndUnexpectedBoxes()
    {
        Answerer answerer;
        answerer.expect(Answerer::clickYes());
        QMessageBox box(QMessageBox::Question, QStringLiteral("kept"), QStringLiteral("Again?"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.exec(), int(QMessageBox::Yes));
        QVERIFY(box.exec() != QMessageBox::Yes); // rejected
        QCOMPARE(answerer.seen().size(), 2);
        QCOMPARE(answerer.unexpected(), 1);
        QCOMPARE(answerer.pending(), 0);
    }
};

KALVIO_TEST(ModalAnswererTest)
#include "tst_ModalAnswererTest.moc"
