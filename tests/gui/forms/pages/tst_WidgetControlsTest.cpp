/*
 * Drives a page of sixteen checkboxes, eight inputs and eight outputs, against a simulated meter
 * that holds them as one mask in attribute 2 of a single object. A test puts a value into the
 * server, connects, builds the page on the meter's core, clicks Read and runs the event loop until
 * the answer has been handled. It then compares the boxes with the bits, and after a click on
 * Write it looks at the server's log and stored value. The log is cleared before a step whose
 * traffic is counted, so that step order matters.
 */
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "PageMeter.h"
#include "SimDefaultMeter.h"
#include "TestMain.h"
#include "WidgetControls.h"

#include <QBitArray>
#include <QCheckBox>
#include <QSignalSpy>
#include <algorithm>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include <memory>

namespace {

// Sorted because findChildren gives the boxes in the order of the object tree, so an expected list
// must be in alphabetical order as well. Boxes in the partial state are left out, which means that
// an empty list does not tell "off" from "not read"; allNotRead() makes that distinction.
QStringList checkedBoxes(WidgetControls& page)
{
    QStringList texts;
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
        // The state is compared rather than isChecked(), because Qt reports a partially checked
        // box as checked too.
        if (box->checkState() == Qt::Checked)
            texts << box->text();
    }
    texts.sort();
    return texts;
}

// Finds a box by its exact label and gives null when no label matches. The callers use the result
// at once, so they must pass a label that the page has.
QCheckBox* controlBox(WidgetControls& page, const QString& text)
{
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
        if (box->text() == text)
            return box;
    }
    return nullptr;
}

// The size check also stops an empty page from passing, since std::all_of is true for an empty
// range. Partial state and tool tip must both be there for a box to count as not read.
bool allNotRead(WidgetControls& page)
{
    const QList<QCheckBox*> boxes = page.findChildren<QCheckBox*>();
    return boxes.size() == 16 && std::all_of(boxes.cbegin(), boxes.cend(), [](const QCheckBox* box) {
               return box->checkState() == Qt::PartiallyChecked && box->toolTip() == QStringLiteral("Not read");
           });
}

} // namespace

// The controls page: the discrete inputs and outputs of the default simulated meter.
class WidgetControlsTest : public QObject
{
    Q_OBJECT

    // Connected to a meter holding the mask as given, that stores whatever
    // type it is sent.
    static std::unique_ptr<EditorMeter> meterHolding(const DLMS::Variant& stored)
    {
        // Returns null when the meter could not be made or the connection failed, so the caller
        // has to check the pointer before use.
        auto m = pageMeter();
        if (!m)
            return m;
        m->server().setValue(SimDefaultMeter::discreteIO, 2, stored);
        m->server().setLenientType(SimDefaultMeter::discreteIO, 2);
        if (!m->connect())
            m.reset();
        return m;
    }
    // Clears the log first so that the single GET counted belongs to this click. Both conditions
    // are needed: the page may still be enabled just after the click, and the GET is logged before
    // the page has dealt with its answer. A refused read also counts as a GET, so this returns
    // true for it as well.
    static bool readMask(EditorMeter& m, WidgetControls& page)
    {
        m.server().clearLog();
        pageChild<QPushButton>(&page, "pushButtonRead")->click();
        return editorWait([&] { return pageGets(m).size() == 1 && page.isEnabled(); });
    }

private slots:
    // Bit 0 is Input 1 and bit 8 is Output 1. So 0x0101 sets bits 0 and 8, 0x8000 sets bit 15,
    // which is Output 8, and 4 sets bit 2, which is Input 3, although it comes in a 32-bit type.
    void maskShown_data()
    {
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<QStringList>("checked");
        QTest::newRow("0x0101") << DLMS::Variant(quint16(0x0101)) << QStringList{"Input 1", "Output 1"};
        QTest::newRow("0x8000") << DLMS::Variant(quint16(0x8000)) << QStringList{"Output 8"};
        QTest::newRow("double-long-unsigned 0x0004") << DLMS::Variant(quint32(4)) << QStringList{"Input 3"};
    }
    // Follows the boxes and the Write button through three states: connected but not read, read,
    // and connected again. Write must be enabled in the second state and disabled in the other
    // two.
    void maskShown()
    {
        QFETCH(DLMS::Variant, value);
        QFETCH(QStringList, checked);
        auto m = pageMeter();
        QVERIFY(m);
        m->server().setValue(SimDefaultMeter::discreteIO, 2, value);
        QVERIFY(m->connect());
        WidgetControls page(m->core());
        QVERIFY(!page.isTabHidden());
        QVERIFY(allNotRead(page));
        QVERIFY(!pageChild<QPushButton>(&page, "pushButtonWrite")->isEnabled());
        QVERIFY(readMask(*m, page));
        QCOMPARE(checkedBoxes(page), checked);
        QVERIFY(pageChild<QPushButton>(&page, "pushButtonWrite")->isEnabled());

        // A new connection: no input or output on or off, nothing to write until a value arrives.
        m->setReady(false);
        // Dropping and restoring readiness stands for a new connection while the same page object
        // lives on, so the page itself has to forget the old mask.
        m->setReady(true);
        QVERIFY(editorWait([&] { return page.isEnabled(); }));
        QVERIFY(allNotRead(page));
        QVERIFY(!pageChild<QPushButton>(&page, "pushButtonWrite")->isEnabled());
    }

    // A mask whose re-read the meter refuses shows no bit on or off, and a
    // Write sends nothing.
    void refusedReReadShowsNotRead()
    {
        auto m = pageMeter();
        QVERIFY(m);
        m->server().setValue(SimDefaultMeter::discreteIO, 2, DLMS::Variant(quint16(0x0101)));
        QVERIFY(m->connect());
        WidgetControls page(m->core());
        QVERIFY(readMask(*m, page));
        m->server().refuseRead(SimDefaultMeter::discreteIO, 2, 3);
        // The answer to the message box is queued before the click, because the refusal opens the
        // box while the read is being waited for.
        m->boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(readMask(*m, page));
        // Zero pending answers proves that the box did appear and was closed.
        QVERIFY(editorWait([&] { return m->boxes.pending() == 0; }));
        QVERIFY(allNotRead(page));
        m->server().clearLog();
        pageChild<QPushButton>(&page, "pushButtonWrite")->click();
        // A fixed wait, as there is no event to wait for when the expected result is that nothing
        // gets sent.
        QTest::qWait(100);
        QVERIFY(m->log(SimDefaultMeter::discreteIO).isEmpty());
    }

    // A re-read whose answer holds no bits leaves no earlier mask on screen,
    // and a Write sends nothing over what the meter holds.
    void reReadWithoutBitsShowsNotRead_data()
    {
        QTest::addColumn<DLMS::Variant>("answer");
        QTest::newRow("null-data") << DLMS::Variant();
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("on"));
        QTest::newRow("structure") << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(1))}, true);
    }
    // The first read shows a real mask, 0x0101, so that the second one has something to wipe out.
    // The answers of the data rows arrive successfully, unlike a refused read, but cannot be
    // turned into bits.
    void reReadWithoutBitsShowsNotRead()
    {
        QFETCH(DLMS::Variant, answer);
        auto m = pageMeter();
        QVERIFY(m);
        m->server().setValue(SimDefaultMeter::discreteIO, 2, DLMS::Variant(quint16(0x0101)));
        // With the type check relaxed, a SET of a mask would be stored, and the comparison at the
        // end would then reveal it.
        m->server().setLenientType(SimDefaultMeter::discreteIO, 2);
        QVERIFY(m->connect());
        WidgetControls page(m->core());
        QVERIFY(readMask(*m, page));
        m->server().setValue(SimDefaultMeter::discreteIO, 2, answer);
        QVERIFY(readMask(*m, page));
        QVERIFY(allNotRead(page));
        m->server().clearLog();
        pageChild<QPushButton>(&page, "pushButtonWrite")->click();
        // A read queued after the Write ends after anything the Write sent.
        pageChild<QPushButton>(&page, "pushButtonRead")->click();
        QVERIFY(editorWait([&] { return pageGets(*m).size() == 1 && page.isEnabled(); }));
        QVERIFY(m->log(SimDefaultMeter::discreteIO).isEmpty());
        QCOMPARE(EditorMeter::text(m->server().value(SimDefaultMeter::discreteIO, 2)), EditorMeter::text(answer));
    }

    // Starts from a 32-bit zero. Input 3 is bit 2 (0x0004) and Output 2 is bit 9 (0x0200), so the
    // one SET must carry 0x0204, still as a 32-bit value. The log was cleared inside readMask(),
    // which is why it can be compared whole.
    void writeInTypeRead()
    {
        auto m = pageMeter();
        QVERIFY(m);
        m->server().setValue(SimDefaultMeter::discreteIO, 2, DLMS::Variant(quint32(0)));
        QVERIFY(m->connect());
        WidgetControls page(m->core());
        QVERIFY(readMask(*m, page));
        controlBox(page, QStringLiteral("Input 3"))->setChecked(true);
        controlBox(page, QStringLiteral("Output 2"))->setChecked(true);
        pageChild<QPushButton>(&page, "pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return !m->log(SimDefaultMeter::discreteIO).isEmpty() && page.isEnabled(); }));
        QCOMPARE(m->log(SimDefaultMeter::discreteIO), QStringList{"SET 2 " + EditorMeter::text(DLMS::Variant(quint32(0x0204)))});
        QCOMPARE(m->server().value(SimDefaultMeter::discreteIO, 2), DLMS::Variant(quint32(0x0204)));
    }

    // Read, then Write with no edit (nothing sent) or one box changed, on a
    // meter that stores whatever type it is sent: the value keeps its type,
    // size and byte order, and the bits no box shows.
    void writeKeepsForm_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("toggled");
        QTest::addColumn<DLMS::Variant>("expected");
        // Index 0 of the bit array is the most significant bit, so in eight bits index 7 is Input
        // 1, index 6 is Input 2 and index 5 is Input 3.
        QBitArray eight(8);
        eight.setBit(5);
        eight.setBit(7); // 0x05
        QBitArray eightEdited = eight;
        eightEdited.setBit(6); // 0x07
        // Bit 16 of 0x00010004 lies beyond the sixteen boxes. It has to survive the Write, both
        // untouched and when Input 1 adds bit 0 to give 0x00010005.
        QTest::newRow("double-long-unsigned, unedited")
            << DLMS::Variant(quint32(0x00010004)) << QString() << DLMS::Variant(quint32(0x00010004));
        QTest::newRow("double-long-unsigned, Input 1")
            << DLMS::Variant(quint32(0x00010004)) << "Input 1" << DLMS::Variant(quint32(0x00010005));
        QTest::newRow("octet-string, unedited")
            << DLMS::Variant(QByteArray::fromHex("0102")) << QString() << DLMS::Variant(QByteArray::fromHex("0102"));
        // The first octet is the high one: 0102 means Input 2 and Output 1. Toggling Output 1
        // clears bit 8 and leaves 0002, still two octets long.
        QTest::newRow("octet-string, Output 1")
            << DLMS::Variant(QByteArray::fromHex("0102")) << "Output 1" << DLMS::Variant(QByteArray::fromHex("0002"));
        QTest::newRow("bit-string of 8, unedited") << DLMS::Variant(eight) << QString() << DLMS::Variant(eight);
        QTest::newRow("bit-string of 8, Input 2") << DLMS::Variant(eight) << "Input 2" << DLMS::Variant(eightEdited);
        QTest::newRow("long-unsigned, Output 8")
            << DLMS::Variant(quint16(0x0001)) << "Output 8" << DLMS::Variant(quint16(0x8001));
    }
    void writeKeepsForm()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, toggled);
        QFETCH(DLMS::Variant, expected);
        auto m = meterHolding(stored);
        QVERIFY(m);
        WidgetControls page(m->core());
        QVERIFY(readMask(*m, page));
        if (!toggled.isEmpty()) {
            QCheckBox* box = controlBox(page, toggled);
            // Inverts what the read showed, so a row may tick a box (Input 1) or untick it (Output
            // 1 of the octet-string).
            box->setChecked(!box->isChecked());
        }
        // The spy has to exist before the click, since the message is expected to be there as soon
        // as click() returns.
        QSignalSpy said(&page, &AwesomeTab::statusMessage);
        pageChild<QPushButton>(&page, "pushButtonWrite")->click();
        if (toggled.isEmpty()) {
            // Nothing edited, nothing sent: the line says so at once.
            QCOMPARE(said.size(), 1);
            QVERIFY2(said.at(0).at(0).toString().contains(QLatin1String("no value was changed")),
                     qPrintable(said.at(0).at(0).toString()));
            QVERIFY(m->log(SimDefaultMeter::discreteIO).filter(QStringLiteral("SET")).isEmpty());
        } else {
            QVERIFY(editorWait([&] { return !m->log(SimDefaultMeter::discreteIO).isEmpty() && page.isEnabled(); }));
        }
        QCOMPARE(EditorMeter::text(m->server().value(SimDefaultMeter::discreteIO, 2)), EditorMeter::text(expected));
    }

    // An 8-bit mask (an unsigned, a bit-string of 8, one octet) holds the
    // inputs only: the outputs show not read, never off, and take no input;
    // a Write keeps the meter's type and width.
    void eightBitMaskLeavesOutputsNotRead_data()
    {
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<DLMS::Variant>("expected");
        QBitArray eight(8);
        eight.setBit(7); // Input 1
        QBitArray eightEdited(8);
        eightEdited.setBit(6); // Input 2
        QTest::newRow("unsigned") << DLMS::Variant(quint8(0x01)) << DLMS::Variant(quint8(0x02));
        QTest::newRow("bit-string of 8") << DLMS::Variant(eight) << DLMS::Variant(eightEdited);
        QTest::newRow("one octet") << DLMS::Variant(QByteArray::fromHex("01")) << DLMS::Variant(QByteArray::fromHex("02"));
    }
    // Input 1 is swapped for Input 2, taking the mask from 0x01 to 0x02 in its own type. Then a
    // 16-bit mask replaces it, to show that the outputs recover from being disabled.
    void eightBitMaskLeavesOutputsNotRead()
    {
        QFETCH(DLMS::Variant, stored);
        QFETCH(DLMS::Variant, expected);
        auto m = meterHolding(stored);
        QVERIFY(m);
        WidgetControls page(m->core());
        QVERIFY(readMask(*m, page));
        QCOMPARE(checkedBoxes(page), QStringList{"Input 1"});
        for (int output = 1; output <= 8; ++output) {
            QCheckBox* box = controlBox(page, QStringLiteral("Output %1").arg(output));
            QVERIFY(EditedFields::showsNotRead(box));
            QVERIFY(!box->isEnabled());
            // Checked before the next line, because contains() is true for an empty string and the
            // comparison would fail for the wrong reason.
            QVERIFY(!box->toolTip().isEmpty());
            QVERIFY(!controlBox(page, QStringLiteral("Input %1").arg(output))->toolTip().contains(box->toolTip()));
        }
        controlBox(page, QStringLiteral("Input 1"))->setChecked(false);
        controlBox(page, QStringLiteral("Input 2"))->setChecked(true);
        pageChild<QPushButton>(&page, "pushButtonWrite")->click();
        QVERIFY(editorWait([&] { return !m->log(SimDefaultMeter::discreteIO).isEmpty() && page.isEnabled(); }));
        QCOMPARE(EditorMeter::text(m->server().value(SimDefaultMeter::discreteIO, 2)), EditorMeter::text(expected));

        // A mask of sixteen bits fills every box again.
        m->server().setValue(SimDefaultMeter::discreteIO, 2, DLMS::Variant(quint16(0x0100)));
        QVERIFY(readMask(*m, page));
        QCOMPARE(checkedBoxes(page), QStringList{"Output 1"});
        for (QCheckBox* box : page.findChildren<QCheckBox*>())
            QVERIFY(box->isEnabled() && box->toolTip().isEmpty());
    }

    void readOnlyBoxesIgnoreClicks()
    {
        auto m = connectedPageMeter();
        QVERIFY(m);
        m->setReady(false);
        // The access right is changed while the connection is down and before the page is built.
        // With this value the mask can still be read, but the Write button is hidden.
        m->collection().objects()[SimDefaultMeter::discreteIO].attributes[2].access = 1;
        m->setReady(true);
        WidgetControls page(m->core());
        page.show();
        // The window must be on screen: isVisible() is false for every child of a hidden page, and
        // windowHandle() needs a native window to click on.
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QVERIFY(!pageChild<QPushButton>(&page, "pushButtonWrite")->isVisible());
        QVERIFY(readMask(*m, page));
        QCheckBox* input2 = controlBox(page, QStringLiteral("Input 2"));
        QVERIFY(!input2->isChecked());
        // Without focus the box cannot be toggled from the keyboard either.
        QCOMPARE(input2->focusPolicy(), Qt::NoFocus);
        // Through the window, as a user's click arrives.
        QTest::mouseClick(page.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          input2->mapTo(&page, input2->rect().center()));
        QTest::qWait(20);
        QVERIFY(!input2->isChecked());
    }

    // The rule looks at manufacturer and model together: Z21M.10 hides the page for one maker and
    // leaves it offered for another.
    void offeredByModel_data()
    {
        QTest::addColumn<QString>("manufacturer");
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("offered");
        QTest::newRow("maker Z43M.10-GK") << "LLC Velmar" << "Z43M.10-GK" << true;
        QTest::newRow("maker Z21M.10") << "LLC Velmar" << "Z21M.10" << false;
        QTest::newRow("maker XZ4") << "LLC Velmar" << "XZ43" << false;
        QTest::newRow("other maker Z21M.10") << "Other" << "Z21M.10" << true;
    }
    void offeredByModel()
    {
        QFETCH(QString, manufacturer);
        QFETCH(QString, model);
        QFETCH(bool, offered);
        auto m = connectedPageMeter(manufacturer, QStringLiteral("2.2.0"), model);
        QVERIFY(m);
        WidgetControls page(m->core());
        // Hidden and disabled go together: a page that is not offered must not take input.
        QCOMPARE(!page.isTabHidden(), offered);
        QCOMPARE(page.isEnabled(), offered);
    }
};

// The class has Q_OBJECT in a source file, so the moc output has to be included here, after the
// class definition.
KALVIO_TEST(WidgetControlsTest)
#include "tst_WidgetControlsTest.moc"
