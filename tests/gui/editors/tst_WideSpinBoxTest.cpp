#include "DlmsNumbers.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "Variant.h"
#include "WideSpinBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <algorithm>
#include <limits>

namespace {

// The box and a Write button beside it, which a click takes the focus to.
struct BoxAndWrite : QWidget {
    WideSpinBox* box = new WideSpinBox(this);
    QPushButton* write = new QPushButton(QStringLiteral("Write"), this);
    BoxAndWrite()
    {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(box);
        layout->addWidget(write);
    }
};

} // namespace

// The wide number box as the engineer uses it: typed key by key, left with a
// mouse click elsewhere. It holds one value, the one it shows: an entry
// stays as typed, and what it makes in the type read is that entry, a value
// or a fault, never the number the box held before.
class WideSpinBoxTest : public QObject
{
    Q_OBJECT

private slots:
    void entryStaysAsTypedAndIsWhatGoes_data()
    {
        QTest::addColumn<int>("type");       // the range is the type's whole range...
        QTest::addColumn<qint64>("minimum"); // ...unless this is above the type's minimum
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // once the box lost the focus
        QTest::addColumn<bool>("holds");    // a number of the range
        QTest::addColumn<DLMS::Variant>("entry");
        QTest::addColumn<int>("fault");

        const int lu = DLMS::LongUnsigned;
        const int l = DLMS::Long;
        const int l64 = DLMS::Long64;
        const int lu64 = DLMS::Long64Unsigned;
        const int none = DlmsNumbers::Entry::None;
        const int beyond = DlmsNumbers::Entry::OutOfRange;
        const int nan = DlmsNumbers::Entry::NotANumber;
        const DLMS::Variant null;
        const qint64 own = std::numeric_limits<qint64>::min();

        QTest::newRow("0") << lu << own << "0" << "0" << true << DLMS::Variant(quint16(0)) << none;
        QTest::newRow("long-unsigned maximum")
            << lu << own << "65535" << "65535" << true << DLMS::Variant(quint16(65535)) << none;
        QTest::newRow("beyond long-unsigned") << lu << own << "70000" << "70000" << false << null << beyond;
        // An unsigned box takes no minus, as a spin box of Qt's does not.
        QTest::newRow("negative into unsigned") << lu << own << "-5" << "5" << true << DLMS::Variant(quint16(5)) << none;
        QTest::newRow("negative into long") << l << own << "-5" << "-5" << true << DLMS::Variant(qint16(-5)) << none;
        QTest::newRow("below long") << l << own << "-32769" << "-32769" << false << null << beyond;
        QTest::newRow("'+' sign") << lu << own << "+5" << "5" << true << DLMS::Variant(quint16(5)) << none;
        QTest::newRow("'+' sign, signed") << l << own << "+12" << "12" << true << DLMS::Variant(qint16(12)) << none;
        QTest::newRow("a lone '+'") << lu << own << "+" << "+" << false << null << nan;
        QTest::newRow("a lone '-'") << l << own << "-" << "-" << false << null << nan;
        QTest::newRow("empty") << lu << own << "" << "" << false << null << nan;
        // The box's range guides its arrows; the type read says what goes.
        QTest::newRow("below a positive minimum")
            << lu << qint64(10) << "5" << "5" << false << DLMS::Variant(quint16(5)) << none;
        QTest::newRow("long64 minimum") << l64 << own << "-9223372036854775808" << "-9223372036854775808" << true
                                        << DLMS::Variant(std::numeric_limits<qint64>::min()) << none;
        QTest::newRow("long64 maximum") << l64 << own << "9223372036854775807" << "9223372036854775807" << true
                                        << DLMS::Variant(std::numeric_limits<qint64>::max()) << none;
        QTest::newRow("beyond long64") << l64 << own << "9223372036854775808" << "9223372036854775808" << false
                                       << null << beyond;
        QTest::newRow("below long64") << l64 << own << "-9223372036854775809" << "-9223372036854775809" << false
                                      << null << beyond;
        QTest::newRow("long64-unsigned maximum")
            << lu64 << own << "18446744073709551615" << "18446744073709551615" << true
            << DLMS::Variant(std::numeric_limits<quint64>::max()) << none;
        QTest::newRow("beyond 64 bits") << lu64 << own << "18446744073709551616" << "18446744073709551616" << false
                                        << null << beyond;
    }
    void entryStaysAsTypedAndIsWhatGoes()
    {
        QFETCH(int, type);
        QFETCH(qint64, minimum);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, holds);
        QFETCH(DLMS::Variant, entry);
        QFETCH(int, fault);

        BoxAndWrite window;
        WideSpinBox* box = window.box;
        QPushButton* write = window.write;
        const QPair<qint64, quint64> range = DlmsNumbers::integerRange(quint8(type));
        box->setRange(std::max(range.first, minimum), range.second);
        // A value read before, which the entry replaces.
        box->setUnsignedValue(17);
        QCOMPARE(box->text(), QStringLiteral("17"));

        QVERIFY(TypedEntry::typeInto(box, typed));
        QVERIFY(TypedEntry::clickTakingFocus(write, box));
        QCOMPARE(box->text(), shown);
        QCOMPARE(box->hasValue(), holds);
        QCOMPARE(box->valueText(), shown);
        QVERIFY(!box->isNotRead());
        const DlmsNumbers::Entry made = box->entry(quint8(type));
        QCOMPARE(int(made.fault), fault);
        QCOMPARE(made.value, entry);
        if (holds) {
            const QString held = box->isUnsigned() ? QString::number(box->unsignedValue())
                                                   : QString::number(box->signedValue());
            QCOMPARE(held, shown);
        }
    }

    // A sign pasted with the digits over the value held is that number,
    // not the value before (a '+' typed alone is no number yet).
    void pastedSignIsTheNumberShown()
    {
        BoxAndWrite window;
        WideSpinBox* box = window.box;
        QPushButton* write = window.write;
        box->setRange(0, 65535);
        box->setUnsignedValue(17);
        QGuiApplication::clipboard()->setText(QStringLiteral("+5"));
        QVERIFY(TypedEntry::focus(box));
        box->selectAll();
        QTest::keySequence(box, QKeySequence::Paste);
        QCOMPARE(box->text(), QStringLiteral("+5"));
        QVERIFY(TypedEntry::clickTakingFocus(write, box));
        QCOMPARE(box->text(), QStringLiteral("5"));
        QCOMPARE(box->unsignedValue(), quint64(5));
        QCOMPARE(box->entry(DLMS::LongUnsigned).value, DLMS::Variant(quint16(5)));
    }

    // The arrows step from the number shown, brought into the range: never
    // from the value held before an entry.
    void arrowsStepFromTheNumberShown_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("shown");
        QTest::newRow("up from an entry") << "300" << int(Qt::Key_Up) << "301";
        QTest::newRow("down from beyond the top") << "70000" << int(Qt::Key_Down) << "65534";
        QTest::newRow("up from beyond the top") << "70000" << int(Qt::Key_Up) << "65535";
    }
    void arrowsStepFromTheNumberShown()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, shown);
        WideSpinBox box;
        box.setRange(0, 65535);
        box.setUnsignedValue(17);
        QVERIFY(TypedEntry::typeInto(&box, typed));
        QSignalSpy changed(&box, &WideSpinBox::valueChanged);
        QTest::keyClick(&box, Qt::Key(key));
        QCOMPARE(box.text(), shown);
        QVERIFY(box.hasValue());
        QVERIFY(!changed.isEmpty());
    }
};

KALVIO_TEST(WideSpinBoxTest)
#include "tst_WideSpinBoxTest.moc"
