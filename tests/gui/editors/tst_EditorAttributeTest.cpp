/*
 * Checks an editor for one attribute from the meter's bytes to the widget and back. The server
 * holds a value, the description passed at connection gives its type, access, scaler and names,
 * and the editor must show the value read and send back exact bytes or nothing. Most tests take
 * the same path: prepare the server, connect, build the editor, read, change the widget on show,
 * write, then compare the Set request or the server's stored value. Where nothing may be sent,
 * they wait a little and check that no Set arrived. The fixture is made anew for each run of a
 * test function.
 */
#include "AXDRConverter.h"
#include "CosemDateTime.h"
#include "DefaultLocale.h"
#include "DesktopTimes.h"
#include "DlmsAppCore.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "ModalAnswerer.h"
#include "SimObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "ValueEditorFixture.h"
#include "WideNumberRows.h"
#include "WideSpinBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QValidator>
#include <QtTest>

using namespace ValueEditorTest;

namespace {

const DLMS::Obis attributeTestValue(QStringLiteral("0.0.96.128.40.255"));
const DLMS::Obis attributeTestRegister(QStringLiteral("1.0.1.8.0.255"));

// Bit i comes from character i, so the leftmost digit is bit 0: "0110" sets bits 1 and 2. A
// character other than 1 gives a zero bit and is not skipped, so the digits must be written
// without blanks.
QBitArray attributeTestBits(const char* digits)
{
    const QByteArray text(digits);
    QBitArray bits(text.size());
    for (int i = 0; i < text.size(); ++i)
        bits.setBit(i, text.at(i) == '1');
    return bits;
}

// Puts the text into whichever value widget the editor shows.
void attributeTestEnter(EditorAttribute& editor, const QString& text)
{
    // The editor has a widget for each kind of value and shows the one that fits, so the visible
    // one decides how the text is understood. The window need not be open, since isVisibleTo()
    // asks about the editor only.
    auto* line = editor.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    auto* wide = editor.findChild<WideSpinBox*>(QStringLiteral("spinBox"));
    auto* decimal = editor.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
    auto* combo = editor.findChild<QComboBox*>(QStringLiteral("comboBox"));
    auto* check = editor.findChild<QCheckBox*>(QStringLiteral("checkBox"));
    auto* when = editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"));
    if (line->isVisibleTo(&editor)) {
        line->setText(text);
    } else if (wide->isVisibleTo(&editor)) {
        wide->editor()->setText(text);
        // Setting the text from code does not count as finishing an entry, so the signal is
        // emitted by hand; it is what tells that the number is complete.
        emit wide->editingFinished();
    } else if (decimal->isVisibleTo(&editor)) {
        decimal->setValue(text.toDouble());
    } else if (combo->isVisibleTo(&editor)) {
        // The text is the number of the enumeration value, not its name. A number that has no item
        // gives index -1 and clears the selection.
        combo->setCurrentIndex(combo->findData(text.toUInt()));
    } else if (check->isVisibleTo(&editor)) {
        // Only "1" checks the box; any other text unchecks it.
        check->setChecked(text == QLatin1String("1"));
    } else if (when->isVisibleTo(&editor)) {
        // The text is in ISO form, such as 2027-01-02T03:04:05, whatever format the field
        // displays.
        when->setDateTime(QDateTime::fromString(text, Qt::ISODate));
    }
}

// What the editor shows, in the same terms.
QString attributeTestShown(EditorAttribute& editor)
{
    // The check box is not asked for: a boolean is read from a line edit of its own, which is the
    // fallback at the end.
    auto* line = editor.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    auto* wide = editor.findChild<WideSpinBox*>(QStringLiteral("spinBox"));
    auto* decimal = editor.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
    auto* combo = editor.findChild<QComboBox*>(QStringLiteral("comboBox"));
    auto* when = editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"));
    if (line->isVisibleTo(&editor))
        return line->text();
    if (wide->isVisibleTo(&editor))
        return wide->text();
    if (decimal->isVisibleTo(&editor))
        return decimal->text();
    if (combo->isVisibleTo(&editor))
        return combo->currentText();
    if (when->isVisibleTo(&editor))
        return when->text();
    // Reached when none of the five widgets above is on show. A boolean gives a word here, such as
    // TRUE, and not the 1 or 0 that attributeTestEnter() takes.
    return editor.findChild<QLineEdit*>(QStringLiteral("lineEditBoolean"))->text();
}

// A value the row cannot show: the line edit stays empty (not read) and
// says why.
bool attributeTestUnsupported(EditorAttribute& editor)
{
    // All four conditions matter: the line edit has taken the place of the type's own widget, it
    // carries the not-read mark, the editor gives no text, and the placeholder states the reason.
    // An ordinary unread string field differs from this in the placeholder alone.
    auto* line = editor.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
    return line->isVisibleTo(&editor) && EditedFields::showsNotRead(line) && editor.text().isEmpty()
        && line->placeholderText() == QLatin1String("Unsupported type");
}

} // namespace

// The attribute editor end to end against the simulated meter.
class EditorAttributeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ValueEditorFixture> m_fixture;
    ValueEditorFixture& f() { return *m_fixture; }

    // A data object of the value and type, with its description.
    bool serve(const DLMS::Variant& value, quint8 dictionaryType, quint8 access = 3,
               const QMap<quint8, QString>& enumeration = {})
    {
        // The server always grants read and write. The access argument goes into the description
        // alone, so it tests what the editor allows and not what the meter would refuse: 3 permits
        // writing, 1 makes the editor read-only.
        f().server().addData(attributeTestValue, value, SimDlmsServer::ReadWrite);
        Dictionary::Attribute a = attribute(2, access, dictionaryType);
        a.enumeration = enumeration;
        return f().connect({object(1, attributeTestValue, {{2, a}})});
    }

    // Reads and waits for a value. Tests that expect a refusal or a type that cannot be shown have
    // to wait by themselves, because hasValue() stays false then and this would run into its
    // timeout.
    bool readInto(EditorAttribute& editor)
    {
        // Counted before the read, so that a request left from an earlier read in the same test
        // does not end the wait at once.
        const int before = f().requests(attributeTestValue, SimDlmsServer::Service::Get).size();
        if (!editor.read())
            return false;
        return waitUntil([&] {
            return f().requests(attributeTestValue, SimDlmsServer::Service::Get).size() > before
                && editor.object()->isReady() && editor.hasValue();
        });
    }

    // An edit that leaves the value shown as it was.
    static void touch(EditorAttribute& editor)
    {
        // The registries also hold fields of other editors that are alive, so the ancestor check
        // limits the marks to this one. Marking the attribute as edited makes the next Write send
        // although the value shown has not changed.
        for (EditedFields* fields : EditedFields::registries()) {
            for (const EditedFields::Binding& binding : fields->bindings()) {
                if (editor.isAncestorOf(binding.field))
                    fields->markEdited(binding.attr);
            }
        }
    }

    QPushButton* button(EditorAttribute& editor, const char* name)
    {
        return editor.findChild<QPushButton*>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        // A fresh server and an empty request list for each data row, which lets the tests compare
        // the number of Set requests with fixed values.
        m_fixture.reset(new ValueEditorFixture);
        QVERIFY(f().isValid());
    }
    void cleanup() { m_fixture.reset(); }

    // A standard meter sends a date-time with tag 25 and no length byte.
    void taggedDateTimeOfAStandardMeterIsRead()
    {
        const QDateTime moment(QDate(2026, 12, 1), QTime(10, 20, 30));
        QVERIFY(serve(DLMS::Variant(moment, 0, 0, false), DLMS::DateTimeType));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        // The type must come through as date-time. The same moment sent as 12 bytes in an octet
        // string would reach the same widget.
        QCOMPARE(editor.receivedType(), quint8(DLMS::DateTimeType));
        QCOMPARE(editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"))->dateTime(),
                 DLMS::meterMoment(moment));
    }

    // Read, then Write with no edit: nothing is sent, and the status line
    // says so. Edited back to the value shown, the meter gets the bytes it
    // sent, for date-times with fields not specified and for scaled values
    // alike.
    void editedBackWriteSendsTheBytesRead_data()
    {
        // An empty "shown" means the text is not compared, as for moments whose parts are all
        // given. A scaler of 0 makes the test use a plain data object, another one a register.
        QTest::addColumn<DLMS::Variant>("meterValue");
        QTest::addColumn<int>("dictionaryType");
        QTest::addColumn<int>("scaler");
        QTest::addColumn<QString>("shown");

        // Takes the 12 bytes of a date-time as an octet string. fromHex() skips characters that
        // are not hex digits, so a blank inside the text does no harm.
        const auto form = [](const char* hex) { return DLMS::Variant(QByteArray::fromHex(hex)); };
        const QString placeholder = QStringLiteral("_._._  _:_:_");
        const int dt = DLMS::DateTimeType;
        // In this and the next five rows a part needed for a calendar moment is left open or given
        // by a rule, such as the last day of a month. The edit cannot show that, so it shows the
        // placeholder, and the bytes must survive behind it. 07EA is the year 2026.
        QTest::newRow("any year") << form("FFFF0319070200000080 00FF") << dt << 0 << placeholder;
        QTest::newRow("every year, 1 January") << form("FFFF0101FF000000008000FF") << dt << 0 << placeholder;
        QTest::newRow("daylight-saving month") << form("07EAFD01FF000000008000FF") << dt << 0 << placeholder;
        QTest::newRow("last day of the month") << form("07EA0CFEFF000000008000FF") << dt << 0 << placeholder;
        QTest::newRow("hour not specified") << form("07EA0C0102FF0000008000FF") << dt << 0 << placeholder;
        QTest::newRow("second not specified") << form("07EA0C01020A00FF008000FF") << dt << 0 << placeholder;
        // Only parts the edit does not display are left open, so the moment is shown as usual.
        // They must still go back as read and not be filled in from the date.
        QTest::newRow("weekday, hundredths, deviation and status not specified")
            << form("07EA0C01FF0A141EFF8000FF") << dt << 0 << QString();
        // FF4C is -180 as a signed 16-bit number, and the status is 80. Neither is visible in the
        // edit, so a moment rebuilt from the text would lose them.
        QTest::newRow("deviation and status given") << form("07EA0C01020A141E00FF4C80") << dt << 0 << QString();
        // A standard meter's own tags: tag, fixed size, no length.
        QTest::newRow("date-time, tag 25")
            << DLMS::Variant(QDateTime(QDate(2024, 2, 29), QTime(23, 59, 58)), 0, 0, false) << dt << 0 << QString();
        const int text = DLMS::VisibleString;
        // The length is given because the text has zeros at its end: 12 characters and 4 zeros
        // make 16. Without it the string would stop at the first zero and the padding would not be
        // tested.
        QTest::newRow("visible-string, zero padded")
            << DLMS::Variant(QString::fromLatin1("+79001112233\0\0\0\0", 16)) << text << 0 << QString();
        // raw() takes the bytes as they are. Going through a QString would replace the invalid
        // ones, and the row would no longer test what it says.
        QTest::newRow("visible-string, bytes that are no UTF-8")
            << DLMS::Variant::raw(DLMS::VisibleString, QByteArray::fromHex("41FF80C3")) << text << 0 << QString();
        QTest::newRow("utf8-string, zero padded")
            << DLMS::Variant::raw(DLMS::Utf8String, QByteArray::fromHex("D0A90000")) << int(DLMS::Utf8String) << 0
            << QString();
        const int dlu = DLMS::DoubleLongUnsigned;
        // The shown number is the raw one times ten to the power of the scaler, with as many
        // decimals: 123456789 at -1 is 12345678.9.
        QTest::newRow("scaler -1") << DLMS::Variant(quint32(123456789)) << dlu << -1 << "12345678.9";
        QTest::newRow("scaler -3") << DLMS::Variant(quint32(123456789)) << dlu << -3 << "123456.789";
        QTest::newRow("scaler -4") << DLMS::Variant(quint32(12345)) << dlu << -4 << "1.2345";
        QTest::newRow("scaler -5") << DLMS::Variant(quint32(123456)) << dlu << -5 << "1.23456";
        QTest::newRow("scaler -6") << DLMS::Variant(quint32(1234567)) << dlu << -6 << "1.234567";
        // The largest 32-bit value with the most decimals of these rows: nine decimals and no
        // digit lost.
        QTest::newRow("scaler -9") << DLMS::Variant(quint32(4294967295u)) << dlu << -9 << "4.294967295";
        QTest::newRow("scaler -7, long64") << DLMS::Variant(qint64(-98765432109876LL)) << int(DLMS::Long64) << -7
                                           << "-9876543.2109876";
        // Shown and sent back as its type holds it, whatever the collection says.
        QTest::newRow("long -1 in a long-unsigned attribute") << DLMS::Variant(qint16(-1)) << int(DLMS::LongUnsigned)
                                                              << 0 << "-1";
    }
    void editedBackWriteSendsTheBytesRead()
    {
        QFETCH(DLMS::Variant, meterValue);
        QFETCH(int, dictionaryType);
        QFETCH(int, scaler);
        QFETCH(QString, shown);
        const TestSupport::CNotation notation;

        // A scaler belongs to a register, class 3; without one the value sits in a plain data
        // object, class 1. The server and the description must agree on the class.
        const bool scaled = scaler != 0;
        f().server().addObject(scaled ? 3 : 1, attributeTestValue);
        f().server().setAttribute(attributeTestValue, 2, meterValue, SimDlmsServer::ReadWrite);
        QVERIFY(f().connect({object(scaled ? 3 : 1, attributeTestValue,
                                    {{2, attribute(2, 3, quint8(dictionaryType))}}, scaler)}));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        if (!shown.isEmpty())
            QCOMPARE(attributeTestShown(editor), shown);
        // Set up after the read, so that messages from reading are not counted and exactly one is
        // left for the click.
        QSignalSpy said(&editor, &AwesomeTab::statusMessage);
        button(editor, "pushButtonWrite")->click();
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.at(0).at(0).toString().contains(QLatin1String("no value was changed")),
                 qPrintable(said.at(0).at(0).toString()));
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());
        // A change the engineer undid is still an edit.
        touch(editor);
        // The second click sends because touch() marked the attribute; the value shown is the same
        // as at the first click, which sent nothing.
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return f().requests(attributeTestValue, SimDlmsServer::Service::Set).size() == 1
                                    && editor.object()->isReady(); }));
        // Taken, in the type read: the meter refuses another type.
        const SimDlmsServer::Request set = f().requests(attributeTestValue, SimDlmsServer::Service::Set).first();
        QCOMPARE(int(set.result), 0);
        // Compared with the type the meter sent and not with the dictionary's: in the last row the
        // description says long-unsigned while the value is a long.
        QCOMPARE(int(set.parameter.type()), int(meterValue.type()));
        bool ok = true;
        // Encoded bytes are compared rather than shown values, since parts not specified, padding
        // and invalid characters do not appear in the text. As hex a failure prints both sides
        // readably.
        QCOMPARE(QString::fromLatin1(DLMS::AXDRConverter::encode(f().server().value(attributeTestValue, 2), &ok)->toHex()),
                 QString::fromLatin1(DLMS::AXDRConverter::encode(meterValue, &ok)->toHex()));
        QVERIFY(ok);
    }

    void eachTypeReadShownAndWrittenBack_data()
    {
        // "shown" is the text expected after reading, "input" goes through attributeTestEnter(),
        // and "written" is what the meter must get, with its type.
        QTest::addColumn<DLMS::Variant>("meterValue");
        QTest::addColumn<int>("dictionaryType");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("input");
        QTest::addColumn<DLMS::Variant>("written");

        const QMap<quint8, QString> none;
        QTest::newRow("boolean") << DLMS::Variant(true) << int(DLMS::Boolean) << "TRUE" << "0" << DLMS::Variant(false);
        // Blanks between the typed digits are skipped by the editor: "1 0 1 1" goes out as four
        // bits, not seven.
        QTest::newRow("bit-string") << DLMS::Variant(attributeTestBits("0110")) << int(DLMS::BitString) << "0110"
                                    << "1 0 1 1" << DLMS::Variant(attributeTestBits("1011"));
        // The smallest 32-bit number is written as a subtraction because 2147483648 does not fit
        // in an int, and the minus is applied only after the literal is read. The long64 row does
        // the same.
        QTest::newRow("double-long") << DLMS::Variant(qint32(-5)) << int(DLMS::DoubleLong) << "-5" << "-2147483648"
                                     << DLMS::Variant(qint32(-2147483647 - 1));
        // Both numbers lie above 2147483647, so a box built on a signed int could neither show the
        // first nor take the second.
        QTest::newRow("double-long-unsigned above 2^31")
            << DLMS::Variant(quint32(4294967295u)) << int(DLMS::DoubleLongUnsigned) << "4294967295" << "4000000000"
            << DLMS::Variant(quint32(4000000000u));
        // Typed in mixed case and with a blank: the digits count, not their look, so "0a 1B" gives
        // the bytes 0A and 1B.
        QTest::newRow("octet-string") << DLMS::Variant(QByteArray::fromHex("FF00")) << int(DLMS::OctetString)
                                      << "FF 00" << "0a 1B" << DLMS::Variant(QByteArray::fromHex("0A1B"));
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("abc")) << int(DLMS::VisibleString) << "abc"
                                        << "xyz" << DLMS::Variant(QStringLiteral("xyz"));
        // utf8() marks the value as a UTF-8 string, while the constructor used in the row above
        // gives a visible-string. The bytes are escaped, so the result does not hang on the
        // encoding of the source.
        QTest::newRow("utf8-string") << DLMS::Variant::utf8(QString::fromUtf8("\xD0\xA9\xD0\xB8\xD1\x82"))
                                     << int(DLMS::Utf8String) << QString::fromUtf8("\xD0\xA9\xD0\xB8\xD1\x82")
                                     << QString::fromUtf8("\xD0\x81\xD0\xB6")
                                     << DLMS::Variant::utf8(QString::fromUtf8("\xD0\x81\xD0\xB6"));
        QTest::newRow("integer") << DLMS::Variant(qint8(-128)) << int(DLMS::Integer) << "-128" << "127"
                                 << DLMS::Variant(qint8(127));
        QTest::newRow("long") << DLMS::Variant(qint16(-300)) << int(DLMS::Long) << "-300" << "32767"
                              << DLMS::Variant(qint16(32767));
        QTest::newRow("unsigned") << DLMS::Variant(quint8(200)) << int(DLMS::Unsigned) << "200" << "255"
                                  << DLMS::Variant(quint8(255));
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(65535)) << int(DLMS::LongUnsigned) << "65535" << "7"
                                       << DLMS::Variant(quint16(7));
        QTest::newRow("long64 extremes") << DLMS::Variant(qint64(9223372036854775807LL)) << int(DLMS::Long64)
                                         << "9223372036854775807" << "-9223372036854775808"
                                         << DLMS::Variant(qint64(-9223372036854775807LL - 1));
        QTest::newRow("long64-unsigned top") << DLMS::Variant(quint64(18446744073709551615ULL))
                                             << int(DLMS::Long64Unsigned) << "18446744073709551615"
                                             << "18446744073709551614"
                                             << DLMS::Variant(quint64(18446744073709551614ULL));
        // A value the dictionary lacks gets an item of its own; an enum goes back as an enum.
        QTest::newRow("enum") << DLMS::Variant(quint8(5), true) << int(DLMS::Enum) << "5" << "2"
                              << DLMS::Variant(quint8(2), true);
        // The meter's value has a deviation of 180, but a moment entered by hand goes out with
        // deviation and status not specified: the person typing gave neither, so the old ones are
        // not kept.
        QTest::newRow("date-time") << DLMS::Variant(QDateTime(QDate(2026, 12, 13), QTime(12, 0)), 180, 0)
                                   << int(DLMS::DateTimeType)
                                   << QDateTime(QDate(2026, 12, 13), QTime(12, 0)).toString(QLocale().dateTimeFormat(QLocale::ShortFormat))
                                   << "2027-01-02T03:04:05"
                                   << DLMS::Variant(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)),
                                                    DLMS::DateTime::DeviationNotSpecified, 0xFF);
        // The dictionary's type rules the widget; the write goes back in the meter's.
        QTest::newRow("long-unsigned shown as double-long")
            << DLMS::Variant(quint16(40000)) << int(DLMS::DoubleLong) << "40000" << "41000"
            << DLMS::Variant(quint16(41000));
        // No type in the dictionary: the meter's is adopted.
        QTest::newRow("type from the meter") << DLMS::Variant(quint16(12)) << 255 << "12" << "13"
                                             << DLMS::Variant(quint16(13));
    }
    void eachTypeReadShownAndWrittenBack()
    {
        QFETCH(DLMS::Variant, meterValue);
        QFETCH(int, dictionaryType);
        QFETCH(QString, shown);
        QFETCH(QString, input);
        QFETCH(DLMS::Variant, written);

        // The names are passed for each row and matter only for the enum: 5 is not among them and
        // is shown as a number, 2 can be chosen.
        QVERIFY(serve(meterValue, quint8(dictionaryType), 3, {{1, "One"}, {2, "Two"}}));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        // Before the first read there is no value to change, so Write must not be available.
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());
        QVERIFY(readInto(editor));
        // Left out for the date-time because the expected text follows the desktop's short format,
        // and the field need not use that one.
        if (QByteArray(QTest::currentDataTag()) != "date-time")
            QCOMPARE(attributeTestShown(editor), shown);
        QVERIFY(button(editor, "pushButtonWrite")->isEnabled());

        attributeTestEnter(editor, input);
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return f().requests(attributeTestValue, SimDlmsServer::Service::Set).size() == 1
                                    && editor.object()->isReady(); }));
        const SimDlmsServer::Request set = f().requests(attributeTestValue, SimDlmsServer::Service::Set).first();
        // From coarse to exact: the type first, then the text, which makes a failure easy to read,
        // then the value itself.
        QCOMPARE(int(set.parameter.type()), int(written.type()));
        QCOMPARE(set.parameter.toString(), written.toString());
        QCOMPARE(set.parameter, written);
        QCOMPARE(int(set.result), 0);
    }

    // An entry goes to the meter in the type the meter sent, exactly, or
    // not at all: the box spans what that type holds, and an entry it
    // shows but the type cannot hold is named on the status line, never
    // cut or wrapped into another number.
    void entryGoesInTheTypeReadOrIsHeldBack_data()
    {
        // A null "written" means the entry must be held back, and "reason" is then a part of the
        // message expected; otherwise "reason" stays empty.
        QTest::addColumn<DLMS::Variant>("meterValue");
        QTest::addColumn<int>("dictionaryType");
        QTest::addColumn<int>("scaler");
        QTest::addColumn<QString>("input"); // "top" and "bottom": the box's ends
        QTest::addColumn<DLMS::Variant>("written"); // null: held back
        QTest::addColumn<QString>("reason");

        const DLMS::Variant none;
        const int dlu = DLMS::DoubleLongUnsigned;
        // Cut to 16 bits, 70000 would reach the meter as 4464. The wider type in the description
        // must not let it through, since the meter sent a 16-bit value.
        QTest::newRow("70000 into long-unsigned read, double-long-unsigned described")
            << DLMS::Variant(quint16(10)) << dlu << 0 << "70000" << none << "a number from 0 to 65535";
        // The same at 8 bits, where 300 would become 44.
        QTest::newRow("300 into unsigned read, long-unsigned described")
            << DLMS::Variant(quint8(10)) << int(DLMS::LongUnsigned) << 0 << "300" << none << "a number from 0 to 255";
        // The box of an unsigned type takes no minus.
        QTest::newRow("-5 into long-unsigned read, long described")
            << DLMS::Variant(quint16(10)) << int(DLMS::Long) << 0 << "-5" << DLMS::Variant(quint16(5)) << QString();
        // 40000 fits the 32 bits described, but wrapped into the signed 16 bits read it would be
        // -25536.
        QTest::newRow("40000 into long read, double-long described")
            << DLMS::Variant(qint16(10)) << int(DLMS::DoubleLong) << 0 << "40000" << none
            << "a number from -32768 to 32767";
        QTest::newRow("an empty box")
            << DLMS::Variant(quint16(10)) << dlu << 0 << "" << none << "must hold a number.";
        QTest::newRow("a lone minus into long read")
            << DLMS::Variant(qint16(10)) << int(DLMS::Long) << 0 << "-" << none << "must hold a number.";
        // The sign is dropped while typing, so the box shows 7 and 7 is sent.
        QTest::newRow("a sign into long-unsigned read")
            << DLMS::Variant(quint16(10)) << dlu << 0 << "+7" << DLMS::Variant(quint16(7)) << QString();
        QTest::newRow("70000 into long-unsigned read and described")
            << DLMS::Variant(quint16(10)) << int(DLMS::LongUnsigned) << 0 << "70000" << none
            << "a number from 0 to 65535";
        QTest::newRow("the narrower type's top goes in that type")
            << DLMS::Variant(quint16(10)) << dlu << 0 << "65535" << DLMS::Variant(quint16(65535)) << QString();
        // The description is unsigned, yet a minus can be typed, because the range follows the
        // signed type that came from the meter.
        QTest::newRow("long -1 in a long-unsigned attribute, edited")
            << DLMS::Variant(qint16(-1)) << int(DLMS::LongUnsigned) << 0 << "-2" << DLMS::Variant(qint16(-2))
            << QString();
        // The top of the box is 3276.7, so that 32767 is the raw number: the range is that of the
        // type read and not of the wider one described.
        QTest::newRow("scaled long read, double-long described, top")
            << DLMS::Variant(qint16(10)) << int(DLMS::DoubleLong) << -1 << "top" << DLMS::Variant(qint16(32767))
            << QString();
        const int l64 = DLMS::Long64;
        const int lu64 = DLMS::Long64Unsigned;
        // The box holds a double. Near 92233720368547758.07 doubles lie 16 apart, so its top is
        // 92233720368547744, and times 100 that gives 9223372036854774400. It is the largest such
        // step that still fits the type; the next one up would overflow.
        QTest::newRow("scaled long64, top") << DLMS::Variant(qint64(12345)) << l64 << -2 << "top"
                                            << DLMS::Variant(qint64(9223372036854774400LL)) << QString();
        QTest::newRow("scaled long64, bottom") << DLMS::Variant(qint64(12345)) << l64 << -2 << "bottom"
                                               << DLMS::Variant(qint64(-9223372036854774400LL)) << QString();
        // Twice as large, so the steps are 32 apart: 184467440737095488 times 100 is
        // 18446744073709548800, the last step below the type's limit.
        QTest::newRow("scaled long64-unsigned, top") << DLMS::Variant(quint64(12345)) << lu64 << -2 << "top"
                                                     << DLMS::Variant(quint64(18446744073709548800ULL)) << QString();
        QTest::newRow("scaled long64-unsigned, bottom") << DLMS::Variant(quint64(12345)) << lu64 << -2 << "bottom"
                                                        << DLMS::Variant(quint64(0)) << QString();
    }
    void entryGoesInTheTypeReadOrIsHeldBack()
    {
        QFETCH(DLMS::Variant, meterValue);
        QFETCH(int, dictionaryType);
        QFETCH(int, scaler);
        QFETCH(QString, input);
        QFETCH(DLMS::Variant, written);
        QFETCH(QString, reason);
        const TestSupport::CNotation notation;

        // Only a register has a scaler, so the rows without one use class 1 on both the server and
        // the description.
        const quint16 classId = scaler != 0 ? 3 : 1;
        f().server().addObject(classId, attributeTestValue);
        f().server().setAttribute(attributeTestValue, 2, meterValue, SimDlmsServer::ReadWrite);
        QVERIFY(f().connect({object(classId, attributeTestValue, {{2, attribute(2, 3, quint8(dictionaryType))}},
                                    scaler)}));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        // Shown as its type holds it.
        QCOMPARE(editor.text(), QString::number(DlmsNumbers::shownText(meterValue, scaler).toDouble(), 'f', -scaler));

        auto* wide = editor.findChild<WideSpinBox*>(QStringLiteral("spinBox"));
        auto* decimal = editor.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
        if (input == QLatin1String("top") || input == QLatin1String("bottom")) {
            QVERIFY(decimal->isVisibleTo(&editor));
            // The ends are taken from the box itself: the test is that whatever it offers as its
            // limit can be sent.
            decimal->setValue(input == QLatin1String("top") ? decimal->maximum() : decimal->minimum());
            // What the box shows is what the meter gets.
            const DlmsNumbers::Entry shown = DlmsNumbers::fromShown(
                QString::number(decimal->value(), 'f', decimal->decimals()), scaler, meterValue.type());
            // Converts the displayed text with the meter's type and scaler. The result must equal
            // the expected value before anything is written, which separates a wrong range from a
            // wrong write.
            QVERIFY(shown.ok());
            QCOMPARE(shown.value, written);
        } else {
            // Typed key by key.
            QVERIFY(wide->isVisibleTo(&editor));
            QVERIFY(TypedEntry::typeInto(wide, input));
        }

        QSignalSpy said(&editor, &AwesomeTab::statusMessage);
        // Typing leaves the focus in the number box; in the scaled rows the value was set from
        // code, and a plain click is enough there.
        if (wide->hasFocus()) {
            // Write pressed with the mouse, which takes the focus from the
            // box: it shows the entry still (a number of its range in its
            // own form), and that is what goes or is named.
            QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonWrite"), wide));
            // An entry held back stays as typed so that it can be corrected. One that is sent may
            // be shown in its own form: "+7" has become 7.
            QCOMPARE(wide->text(), written.isNull() ? input : DlmsNumbers::shownText(written, 0));
        } else {
            button(editor, "pushButtonWrite")->click();
        }
        if (written.isNull()) {
            // The message may have come during the click already. wait() notices only signals that
            // arrive while it runs, so the second condition covers that case.
            QVERIFY(said.wait(10000) || !said.isEmpty());
            const QString line = said.last().at(0).toString();
            const QString name = editor.findChild<QLabel*>(QStringLiteral("labelAttributeName"))->text();
            // The line must name the attribute by its label and give the reason; the check after
            // it makes sure that it does not claim a write as well.
            QVERIFY2(line.contains(name + QStringLiteral(": not sent")) && line.contains(reason), qPrintable(line));
            QVERIFY2(!line.contains(QLatin1String("written to the meter")), qPrintable(line));
            QTest::qWait(100);
            QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());
            // The stored value is checked besides the request list: it must still be the one the
            // test put there.
            QCOMPARE(f().server().value(attributeTestValue, 2), meterValue);
            return;
        }
        QVERIFY(waitUntil([&] { return f().requests(attributeTestValue, SimDlmsServer::Service::Set).size() == 1
                                    && editor.object()->isReady(); }));
        QCOMPARE(int(f().requests(attributeTestValue, SimDlmsServer::Service::Set).first().result), 0);
        bool ok = true;
        // Compares what the server stored after the write, as encoded bytes, so that the type
        // counts too: 5 as a long is not 5 as a long-unsigned.
        QCOMPARE(QString::fromLatin1(DLMS::AXDRConverter::encode(f().server().value(attributeTestValue, 2), &ok)->toHex()),
                 QString::fromLatin1(DLMS::AXDRConverter::encode(written, &ok)->toHex()));
        QVERIFY(ok);
    }

    // A 64-bit register value past 2^53, which a double cannot hold, shows
    // every digit, also under a scaler. Unedited nothing is sent; the number
    // typed key by key goes as typed (the bytes read when it is the one
    // read), with Write clicked as the engineer does, taking the focus.
    void wideNumberShownAndSentExactly_data() { addWideNumberRows(); }
    void wideNumberShownAndSentExactly()
    {
        QFETCH(DLMS::Variant, read);
        QFETCH(int, scaler);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(DLMS::Variant, sent);
        const TestSupport::CNotation notation;

        f().server().addObject(3, attributeTestValue);
        f().server().setAttribute(attributeTestValue, 2, read, SimDlmsServer::ReadWrite);
        // The description gets the same type as the value, so here the number of digits is the
        // sole difficulty and not a conflict of types.
        QVERIFY(f().connect({object(3, attributeTestValue, {{2, attribute(2, 3, read.type())}}, scaler)}));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        // The window is shown and made active because the test depends on keyboard focus moving
        // from the box to the button, which a hidden window does not do.
        editor.show();
        editor.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        QVERIFY(readInto(editor));
        // The two branches yield pointers to different classes. Casting one to the common base
        // gives the expression a single type; the other then converts by itself.
        QAbstractSpinBox* box = scaler == 0
            ? static_cast<QAbstractSpinBox*>(editor.findChild<WideSpinBox*>(QStringLiteral("spinBox")))
            : editor.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
        QVERIFY(box->isVisibleTo(&editor));
        QCOMPARE(box->text(), shown);
        QVERIFY(!EditedFields::showsNotRead(box));
        // An empty tool tip goes with a value shown in full.
        QCOMPARE(box->toolTip(), QString());

        // Unedited: nothing goes.
        QPushButton* write = button(editor, "pushButtonWrite");
        QSignalSpy said(&editor, &AwesomeTab::statusMessage);
        // The click takes the focus to the button although nothing was typed. Leaving the box must
        // not count as an edit, even where a double could not hold the number.
        QVERIFY(TypedEntry::clickTakingFocus(write));
        QCOMPARE(said.size(), 1);
        QVERIFY2(said.at(0).at(0).toString().contains(QLatin1String("no value was changed")),
                 qPrintable(said.at(0).at(0).toString()));
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());

        // The text is checked right after typing, so a box that rounds or reformats fails here and
        // not later as a wrong write.
        QVERIFY2(TypedEntry::typeInto(box, typed) && box->text() == typed, qPrintable(box->text()));
        // Cleared so that the check for an empty spy further down concerns this write alone: one
        // that succeeds says nothing on the status line.
        said.clear();
        QVERIFY(TypedEntry::clickTakingFocus(write));
        // Left, the box still shows what goes.
        QCOMPARE(box->text(), typed);
        QVERIFY(waitUntil([&] { return f().requests(attributeTestValue, SimDlmsServer::Service::Set).size() == 1
                                    && editor.object()->isReady(); }));
        QCOMPARE(int(f().requests(attributeTestValue, SimDlmsServer::Service::Set).first().result), 0);
        QVERIFY(said.isEmpty());
        bool ok = true;
        QCOMPARE(QString::fromLatin1(DLMS::AXDRConverter::encode(f().server().value(attributeTestValue, 2), &ok)->toHex()),
                 QString::fromLatin1(DLMS::AXDRConverter::encode(sent, &ok)->toHex()));
        QVERIFY(ok);
    }

    // A string's bytes are its value: a field shows them only as text that
    // goes back as the same bytes, in the type read. Other bytes show not
    // read and are named in the tool tip; unedited nothing is sent, and a
    // letter typed sends the text typed, whole. Read empty is read.
    void stringBytesShownOnlyAsTheirText_data()
    {
        // "shown" tells whether the bytes make text that turns back into the same bytes. The rows
        // pair the same bytes with both string types, since the type decides as well.
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        const int visible = DLMS::VisibleString;
        const int utf8 = DLMS::Utf8String;
        const QByteArray cyrillic = QByteArray::fromHex("D0A9D0B8D182"); // "Щит" in UTF-8
        const QByteArray codePage = QByteArray::fromHex("D9E8F2"); // "Щит" in code page 1251
        QTest::newRow("visible-string, ASCII") << visible << QByteArray("Meter 7") << true;
        QTest::newRow("utf8-string, Cyrillic") << utf8 << cyrillic << true;
        // The bytes are valid UTF-8, but a visible-string holds plain ASCII only, so they are not
        // shown. The same bytes in the row above are.
        QTest::newRow("visible-string, Cyrillic in UTF-8") << visible << cyrillic << false;
        // D9 begins a character of two bytes, and E8 is not a valid second byte, so this is not
        // UTF-8.
        QTest::newRow("utf8-string, code page 1251") << utf8 << codePage << false;
        QTest::newRow("visible-string, code page 1251") << visible << codePage << false;
        // D0 begins a character of two bytes and nothing follows it. The letter before it is fine,
        // yet the value as a whole is not shown.
        QTest::newRow("utf8-string, a character cut") << utf8 << QByteArray::fromHex("41D0") << false;
        // Read empty and not read both leave the field without text. These two rows expect the
        // not-read mark to go away all the same.
        QTest::newRow("utf8-string, empty") << utf8 << QByteArray() << true;
        QTest::newRow("visible-string, empty") << visible << QByteArray() << true;
        QTest::newRow("visible-string, a zero byte") << visible << QByteArray("A\0B", 3) << false;
    }
    void stringBytesShownOnlyAsTheirText()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        const DLMS::Variant read = DLMS::Variant::raw(quint8(type), bytes);
        QVERIFY(serve(read, quint8(type)));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        auto* line = editor.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QVERIFY(EditedFields::showsNotRead(line));
        QCOMPARE(line->placeholderText(), QStringLiteral("Not read"));
        QVERIFY(readInto(editor));
        // readInto() succeeded, so the editor has a value in any case. What differs is whether the
        // field may show it: bytes that are not text keep the mark.
        QCOMPARE(EditedFields::showsNotRead(line), !shown);
        if (shown) {
            QCOMPARE(line->text().toUtf8(), bytes);
            QCOMPARE(line->placeholderText(), QString());
            QVERIFY(line->toolTip().isEmpty());
        } else {
            QCOMPARE(line->text(), QString());
            QCOMPARE(line->placeholderText(), QStringLiteral("Not read"));
            // The bytes appear in upper case with blanks between them, for example 41 00 42 for
            // the row with the zero byte.
            QVERIFY2(line->toolTip().contains(QString::fromLatin1(bytes.toHex(' ').toUpper())),
                     qPrintable(line->toolTip()));
        }

        // Unedited, nothing is sent.
        button(editor, "pushButtonWrite")->click();
        // Time for a request sent by mistake to arrive before its absence is checked.
        QTest::qWait(100);
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());
        QCOMPARE(f().server().value(attributeTestValue, 2), read);

        // One letter typed: the text as typed, in the type read; no byte of
        // a text not shown goes with it.
        const QString typed = (shown ? QString::fromUtf8(bytes) : QString()) + QLatin1Char('x');
        // End puts the cursor after the text, so the letter is appended; otherwise it could land
        // in front of the value or replace a selection.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("x"));
        QCOMPARE(line->text(), typed);
        // The first key turns an unread field into an edited one: the mark and the tool tip with
        // the old bytes both have to go.
        QVERIFY(!EditedFields::showsNotRead(line));
        QVERIFY(line->toolTip().isEmpty());
        button(editor, "pushButtonWrite")->click();
        QVERIFY(waitUntil([&] { return f().requests(attributeTestValue, SimDlmsServer::Service::Set).size() == 1
                                    && editor.object()->isReady(); }));
        // The stored value is exactly the typed text in the type read. For bytes that were not
        // shown that is the single letter x, so none of the old bytes was mixed in.
        QCOMPARE(f().server().value(attributeTestValue, 2), DLMS::Variant::raw(quint8(type), typed.toUtf8()));

        // A visible-string takes only what it can hold.
        if (type == DLMS::VisibleString) {
            // validate() takes both arguments by reference and may change them, so they must be
            // variables and not temporaries.
            QString cyrillicText = QString::fromUtf8("\xD0\xA9");
            int at = 0;
            QVERIFY(line->validator());
            QCOMPARE(line->validator()->validate(cyrillicText, at), QValidator::Invalid);
        }
    }

    // Until a value of this connection comes the row shows none: the type's
    // widget stands blank (a number read as 0 is not shown before it is
    // read), after a refused re-read and a new connection too, and a Write
    // then sends nothing and says so.
    void notReadUntilAValueComes_data()
    {
        QTest::addColumn<DLMS::Variant>("meterValue");
        QTest::addColumn<int>("dictionaryType");
        QTest::addColumn<int>("scaler");
        QTest::addColumn<QString>("widget");
        // The values 0 and false are what an untouched widget would show anyway. A number that
        // merely looks right would therefore pass unnoticed without the checks for the not-read
        // mark.
        QTest::newRow("long-unsigned") << DLMS::Variant(quint16(0)) << int(DLMS::LongUnsigned) << 0 << "spinBox";
        QTest::newRow("scaled long") << DLMS::Variant(qint16(0)) << int(DLMS::Long) << -1 << "doubleSpinBox";
        QTest::newRow("boolean") << DLMS::Variant(false) << int(DLMS::Boolean) << 0 << "checkBox";
        QTest::newRow("enum") << DLMS::Variant(quint8(1), true) << int(DLMS::Enum) << 0 << "comboBox";
        QTest::newRow("date-time") << DLMS::Variant(QDateTime(QDate(2026, 12, 13), QTime(12, 0)), 180, 0)
                                   << int(DLMS::DateTimeType) << 0 << "dateTimeEdit";
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("abc")) << int(DLMS::VisibleString) << 0
                                        << "lineEdit";
    }
    void notReadUntilAValueComes()
    {
        QFETCH(DLMS::Variant, meterValue);
        QFETCH(int, dictionaryType);
        QFETCH(int, scaler);
        QFETCH(QString, widget);
        const quint16 classId = scaler != 0 ? 3 : 1;
        f().server().addObject(classId, attributeTestValue);
        f().server().setAttribute(attributeTestValue, 2, meterValue, SimDlmsServer::ReadWrite);
        Dictionary::Attribute a = attribute(2, 3, quint8(dictionaryType));
        a.enumeration = {{1, "One"}, {2, "Two"}};
        QVERIFY(f().connect({object(classId, attributeTestValue, {{2, a}}, scaler)}));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        // Looked up as a plain QWidget because the class differs from row to row; the object name
        // picks the one for the type.
        QWidget* face = editor.findChild<QWidget*>(widget);
        QVERIFY(face);
        // The state before a value: the right widget is on show but blank, the editor gives no
        // text, and Write is disabled. It is checked at the start, after the refusal and after the
        // new connection.
        const auto notRead = [&] {
            return face->isVisibleTo(&editor) && EditedFields::showsNotRead(face) && editor.text().isEmpty()
                && !button(editor, "pushButtonWrite")->isEnabled();
        };
        QVERIFY(notRead());

        QVERIFY(readInto(editor));
        QVERIFY(face->isVisibleTo(&editor));
        QVERIFY(!EditedFields::showsNotRead(face));
        QVERIFY(!editor.text().isEmpty());

        // Refused once only, so the read further down succeeds again.
        f().server().refuseRead(attributeTestValue, 2, 3, 1);
        QVERIFY(editor.read());
        // readInto() cannot serve here, as it waits for a value. The value held before must be
        // dropped once the object has finished.
        QVERIFY(waitUntil([&] { return editor.object()->isReady() && !editor.hasValue(); }));
        QVERIFY(notRead());
        QStringList lines;
        // The editor is the context object, so the connection ends with it and messages of later
        // tests do not reach this lambda.
        connect(PageStatus::instance(), &PageStatus::message, &editor,
                [&lines](AwesomeTab*, const QString& text) { lines << text; });
        // Called directly because the button is disabled in this state. The method has to refuse
        // by itself and give the reason.
        editor.write();
        QVERIFY(waitUntil([&] { return !lines.isEmpty(); }));
        // In the words every page uses for a value not read, naming it.
        const QString name = editor.findChild<QLabel*>(QStringLiteral("labelAttributeName"))->text();
        QVERIFY(!name.isEmpty());
        QVERIFY2(lines.first().endsWith(QStringLiteral(": nothing was written: %1: not read; read it from the meter "
                                                       "first.")
                                            .arg(name)),
                 qPrintable(lines.first()));
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());

        QVERIFY(readInto(editor));
        // Dropping the ready state and setting it again acts as a new connection. The value read
        // just before belongs to the old one and must not stay.
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return button(editor, "pushButtonRead")->isEnabled(); }));
        QVERIFY(notRead());
    }

    void registerScalerShowsDecimalsAndWritesRaw()
    {
        // The raw value 12345 with scaler -3 is 12.345 in the editor.
        SimObjects::addRegister(f().server(), attributeTestRegister, DLMS::Variant(qint32(12345)), -3, 30);
        // The server keeps its own rights apart from the description, so both are set to allow the
        // write.
        f().server().setAccess(attributeTestRegister, 2, SimDlmsServer::ReadWrite);
        QVERIFY(f().connect({object(3, attributeTestRegister,
                                    {{2, attribute(2, 3, DLMS::DoubleLong)}, {3, attribute(3, 1, DLMS::Structure)}}, -3)}));
        EditorAttribute editor(f().core(), attributeTestRegister, 2);
        // readInto() counts requests for the other test object, so this test waits for the value
        // itself.
        editor.read();
        QVERIFY(waitUntil([&] { return editor.hasValue(); }));
        auto* decimal = editor.findChild<QDoubleSpinBox*>(QStringLiteral("doubleSpinBox"));
        QVERIFY(decimal->isVisibleTo(&editor));
        QCOMPARE(decimal->value(), 12.345);
        // The range is that of a signed 32-bit number moved by three decimals: -2147483648 becomes
        // -2147483.648.
        QCOMPARE(decimal->minimum(), -2147483.648);
        QCOMPARE(decimal->maximum(), 2147483.647);
        // Back through the scaler 12.346 must be the integer 12346. Simply cutting the product of
        // a double could give one less.
        decimal->setValue(12.346);
        editor.write();
        QVERIFY(waitUntil([&] { return !f().requests(attributeTestRegister, SimDlmsServer::Service::Set).isEmpty(); }));
        QCOMPARE(f().requests(attributeTestRegister, SimDlmsServer::Service::Set).first().parameter,
                 DLMS::Variant(qint32(12346)));
    }

    // A clock that was never set: the edit shows the placeholder and Write
    // sends the not-specified date-time, not the edit's minimum.
    void unspecifiedDateTimeIsWrittenBackUnspecified()
    {
        const DLMS::Variant unspecified(DLMS::DateTime{});
        QVERIFY(serve(unspecified, DLMS::DateTimeType));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        auto* when = editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"));
        QCOMPARE(when->text(), QStringLiteral("_._._  _:_:_"));
        // Without an edit Write would send nothing, and the bytes could not be checked.
        touch(editor);
        editor.write();
        QVERIFY(waitUntil([&] { return !f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty(); }));
        // Nine bytes FF for date and time, 8000 for the deviation and FF for the status: each part
        // not specified.
        QCOMPARE(f().requests(attributeTestValue, SimDlmsServer::Service::Set).first().parameter.toByteArray().toHex(),
                 QByteArray("ffffffffffffffffff8000ff"));

        // A moment long past is a value like any other.
        f().server().setValue(attributeTestValue, 2, DLMS::Variant(QDateTime(QDate(1999, 5, 1), QTime(8, 0)), 0, 0));
        // Also shows that the placeholder goes away once a complete moment is read, in the same
        // widget.
        QVERIFY(readInto(editor));
        QCOMPARE(when->dateTime(), DLMS::meterMoment(QDate(1999, 5, 1), QTime(8, 0)));
        QVERIFY(when->text() != QStringLiteral("_._._  _:_:_"));
    }

    // Keys typed at the placeholder of a moment with parts not specified
    // type over the moment read, not over 1 January 1900: only the section
    // typed changes, the parts not specified and the month and hour held
    // stay, and the day of the week follows the date (a separator typed
    // first moves on to the month). Write is clicked with the mouse.
    void placeholderTypedOverKeepsTheMomentRead_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QByteArray>("stored");
        // Day 1D hex is 29 and 1E is 30. The year FFFF and the weekday FF are not specified and
        // must still be so afterwards, although a full date stood in the edit while typing.
        QTest::newRow("any year, 29 March, 02:00: day typed")
            << QByteArray("FFFF031DFF02000000800000") << "30" << QByteArray("FFFF031EFF02000000800000");
        // 29 fills the day and moves on to the month, the two tabs lead over the year to the hour,
        // and 03 goes there.
        QTest::newRow("any year, 29 March, 02:00: hour typed")
            << QByteArray("FFFF031DFF02000000800000") << "29\t\t03" << QByteArray("FFFF031DFF03000000800000");
        // Here the bytes after the time hold a deviation of 003C, which is 60, and status 00. Both
        // have to come back unchanged.
        QTest::newRow("hour not specified, deviation and status kept")
            << QByteArray("FFFF031DFFFF000000003C00") << "30" << QByteArray("FFFF031EFFFF000000003C00");
        // 29 March 2026 is a Sunday, the 30th a Monday.
        QTest::newRow("a weekday of a calendar date follows it")
            << QByteArray("07EA031D07FF000000800000") << "30" << QByteArray("07EA031E01FF000000800000");
        // A shorter month typed clamps the last days shown: no day typed.
        QTest::newRow("the last Sunday of March moved to April")
            << QByteArray("FFFF03FE0702000000800000") << ".04" << QByteArray("FFFF04FE0702000000800000");
        QTest::newRow("the last Sunday of October moved to September")
            << QByteArray("FFFF0AFE0703000000800000") << ".09" << QByteArray("FFFF09FE0703000000800000");
        QTest::newRow("the second last Sunday of October moved to February")
            << QByteArray("FFFF0AFD0703000000800000") << ".02" << QByteArray("FFFF02FD0703000000800000");
    }
    void placeholderTypedOverKeepsTheMomentRead()
    {
        QFETCH(QByteArray, read);
        QFETCH(QString, keys);
        QFETCH(QByteArray, stored);
        // A fixed order of sections (day first), whatever the machine's.
        const TestSupport::DefaultLocale dayFirst(QLocale(QLocale::German, QLocale::Germany));
        QVERIFY(serve(DLMS::Variant(QByteArray::fromHex(read)), DLMS::DateTimeType));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        // Keys go to the widget with the focus, and focus needs a shown and active window; the
        // comparisons that follow stop the test early if the platform did not give it.
        editor.show();
        QVERIFY(readInto(editor));
        QApplication::setActiveWindow(&editor);
        QCOMPARE(QApplication::activeWindow(), &editor);
        auto* when = editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"));
        QCOMPARE(when->text(), QStringLiteral("_._._  _:_:_"));
        // Focus that comes by Tab puts a date-time edit on its first section, which is the day in
        // this locale, so the keys always start there.
        when->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), when);
        // A full day moves on to the month; a Tab to the next section.
        for (const QChar key : keys) {
            // A tab is sent as a key press of its own. Should it lead out of the edit, the focus
            // check after the loop fails.
            if (key == QLatin1Char('\t'))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            else
                QTest::keyClicks(QApplication::focusWidget(), QString(key));
        }
        QCOMPARE(QApplication::focusWidget(), when);
        // Keys that begin with a digit changed the day, so the text starts with that day and the
        // month still held, such as "30.03.". Keys that begin with a dot changed the month, so the
        // text after the two day digits is compared, such as ".04.".
        QVERIFY2(keys.at(0).isDigit() ? when->text().startsWith(keys.left(2) + QLatin1String(".03."))
                                      : when->text().mid(2).startsWith(keys + QLatin1Char('.')),
                 qPrintable(when->text()));
        // A real mouse press, so the edit still has to hand over what was typed as the focus and
        // the click arrive.
        QTest::mouseClick(button(editor, "pushButtonWrite"), Qt::LeftButton);
        QVERIFY(waitUntil([&] { return !f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty()
                                       && editor.object()->isReady(); }));
        // The server's stored bytes are compared, not the text: it is there that parts not
        // specified would show up as invented numbers.
        QCOMPARE(f().server().value(attributeTestValue, 2).toByteArray().toHex().toUpper(), stored);
    }

    // A date-time shows its year in four digits and its time to the second
    // on a German and a US desktop, whose own formats show two digits and no
    // seconds: a year typed key by key goes as the field shows it, not in
    // the century the field held. Write is clicked with the mouse.
    void dateTimeYearTypedWhole_data() { addDesktopYearRows(); }
    void dateTimeYearTypedWhole()
    {
        // Brings the data of the current row: the bytes held, the text before typing, the keys,
        // the text afterwards and the bytes expected at the meter.
        const DesktopYearRow row;
        QVERIFY(serve(DLMS::Variant(row.held), DLMS::DateTimeType));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        editor.show();
        QVERIFY(readInto(editor));
        auto* when = editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"));
        QCOMPARE(when->text(), row.shown);
        QVERIFY(TypedEntry::typeSections(when, row.keys));
        QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonWrite"), when));
        QVERIFY(waitUntil([&] { return !f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty()
                                       && editor.object()->isReady(); }));
        // Checked after the click took the focus away, because a date-time edit may rewrite its
        // text when it is left.
        QCOMPARE(when->text(), row.after);
        QCOMPARE(f().server().value(attributeTestValue, 2).toByteArray().toHex().toUpper(), row.stored);
    }

    // A date-time the meter holds in the hour the desktop's zone skips is
    // shown as held; one part typed over it key by key (the minutes, still
    // in that hour) goes, every other part as held (deviation and status not
    // specified, as a moment typed goes). Write is clicked with the mouse.
    void dateTimeInTheSkippedHour_data() { addSkippedHourRows(); }
    void dateTimeInTheSkippedHour()
    {
        const SkippedHourRow row;
        // Not every desktop zone skips an hour, so the row states why it cannot be used and the
        // test is skipped, not failed.
        if (!row.unusable.isEmpty())
            QSKIP(qPrintable(row.unusable));
        // The middle of the gap: for 3600 seconds that is 1800 after its beginning, so with a gap
        // from 02:00 the meter holds 02:30.
        const QDateTime held = row.begins.addSecs(row.seconds / 2);
        QVERIFY(serve(DLMS::Variant(meterDateTime(held, DLMS::DateTime::DeviationNotSpecified, 0xFF)), DLMS::DateTimeType));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        editor.show();
        QVERIFY(readInto(editor));
        auto* when = editor.findChild<QDateTimeEdit*>(QStringLiteral("dateTimeEdit"));
        const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss");
        QCOMPARE(when->text(), held.toString(format));
        // Four tabs lead from the day over month, year and hour to the minutes, where 20 is typed.
        QVERIFY(TypedEntry::typeSections(when, QStringLiteral("\t\t\t\t20")));
        // Hour and date are those held, so the typed moment, 02:20 in the example, still lies in
        // the skipped hour. The seconds are zero, as in the moment held. meterMoment() is used
        // because local time does not have this moment.
        const QDateTime typed = DLMS::meterMoment(held.date(), QTime(held.time().hour(), 20));
        QCOMPARE(when->text(), typed.toString(format));
        QVERIFY(TypedEntry::clickTakingFocus(button(editor, "pushButtonWrite"), when));
        QVERIFY(waitUntil([&] { return !f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty()
                                       && editor.object()->isReady(); }));
        QCOMPARE(when->text(), typed.toString(format));
        // The whole moment is rebuilt and compared, so a shift by the length of the gap, which
        // would change the hour, is caught as well.
        QCOMPARE(f().server().value(attributeTestValue, 2).toByteArray().toHex().toUpper(),
                 meterDateTime(typed, DLMS::DateTime::DeviationNotSpecified, 0xFF).toHex().toUpper());
    }

    void oddHexDigitsAreRefusedWithAMessage()
    {
        // An octet string is edited as hex digits, and two of them make a byte.
        QVERIFY(serve(DLMS::Variant(QByteArray::fromHex("0102")), DLMS::OctetString));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        // Three digits: the last one has no partner, so there is no byte to send for it.
        attributeTestEnter(editor, QStringLiteral("0a1"));
        TestSupport::ModalAnswerer answerer;
        // Registered before write(), because the box is modal and write() returns only after it
        // was answered. The number of boxes can thus be compared right after the call.
        answerer.expect(TestSupport::ModalAnswerer::clickOk());
        editor.write();
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.pending(), 0);
        QTest::qWait(200);
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());
    }

    // Nothing goes to the meter before a value came from it, also after a
    // new activation, and nothing when the confirmation is declined.
    void writesOnlyWhatWasReadAndConfirmed()
    {
        QVERIFY(serve(DLMS::Variant(quint16(10)), DLMS::LongUnsigned));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        // Called before any read, and again after the new activation below. The one check that
        // follows covers both calls.
        editor.write();
        QVERIFY(readInto(editor));
        f().setReady(false);
        f().setReady(true);
        QVERIFY(waitUntil([&] { return button(editor, "pushButtonRead")->isEnabled(); }));
        editor.write();
        QTest::qWait(200);
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());

        QVERIFY(readInto(editor));
        // Marks an edit, so that the confirmation is all that stands between write() and the
        // request.
        touch(editor);
        editor.setWriteConfirmation(QStringLiteral("Write it?"));
        TestSupport::ModalAnswerer answerer;
        // Answers No by hand to look at the button's text as well. QVERIFY leaves only the lambda
        // when it fails, not the test function, but the failure is still recorded.
        answerer.expect([](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("No"));
            box->button(QMessageBox::No)->click();
        });
        editor.write();
        // The second write follows without another edit: declining must leave the edit pending.
        answerer.expect(TestSupport::ModalAnswerer::clickYes());
        editor.write();
        QVERIFY(waitUntil([&] { return f().requests(attributeTestValue, SimDlmsServer::Service::Set).size() == 1; }));
        // The wait ends at the first request. After a pause the count is checked again, so that a
        // late request from the declined write would show.
        QTest::qWait(100);
        QCOMPARE(f().requests(attributeTestValue, SimDlmsServer::Service::Set).size(), 1);
    }

    // A broken or hostile meter: a refused re-read leaves no value (the one
    // before is no longer the meter's), a reply of another shape is not
    // shown as a value, a type the editor lacks is named.
    void hostileRepliesShowNoInventedValue()
    {
        QVERIFY(serve(DLMS::Variant(quint16(10)), DLMS::LongUnsigned));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        QCOMPARE(attributeTestShown(editor), QStringLiteral("10"));

        // First of three bad answers: the refusal. The 10 shown so far must go, and Write must be
        // disabled again.
        f().server().refuseRead(attributeTestValue, 2, 3, 1);
        QVERIFY(editor.read());
        QVERIFY(waitUntil([&] { return editor.object()->isReady(); }));
        QCOMPARE(attributeTestShown(editor), QString());
        QVERIFY(!editor.hasValue());
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());

        f().server().setValue(attributeTestValue, 2, DLMS::Variant(QStringLiteral("ten")));
        QVERIFY(editor.read());
        // Second: text where a number is described. The editor must switch to the line edit with
        // its reason and not turn the text into 0.
        QVERIFY(waitUntil([&] { return attributeTestUnsupported(editor); }));
        QVERIFY(!editor.hasValue());
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());

        f().server().setValue(attributeTestValue, 2, DLMS::Variant(2.5f));
        // Third: a float, met by a new editor on its first read. There is no earlier value that
        // could hide a mistake.
        EditorAttribute untyped(f().core(), attributeTestValue, 2);
        untyped.findChild<QLineEdit*>(QStringLiteral("lineEdit"));
        QVERIFY(untyped.read());
        // 255 stands for no type here: the editor must not take over one it has no widget for.
        QVERIFY(waitUntil([&] { return untyped.object()->isReady() && untyped.receivedType() == 255
                                    && attributeTestUnsupported(untyped); }));
        untyped.write();
        QTest::qWait(100);
        QVERIFY(f().requests(attributeTestValue, SimDlmsServer::Service::Set).isEmpty());
    }

    // A re-read that brings a value the row cannot show leaves no earlier
    // value on screen: the number box goes, and nothing is written.
    void reReadWithoutShowableValueHidesTheEarlierOne_data()
    {
        QTest::addColumn<DLMS::Variant>("answer");
        // Both answers come after a number was shown. The first has a type the editor knows but
        // that does not fit the description, the second one it has no widget for.
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("ten"));
        QTest::newRow("float") << DLMS::Variant(2.5f);
    }
    void reReadWithoutShowableValueHidesTheEarlierOne()
    {
        QFETCH(DLMS::Variant, answer);
        QVERIFY(serve(DLMS::Variant(quint16(10)), DLMS::LongUnsigned));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        QVERIFY(readInto(editor));
        auto* wide = editor.findChild<WideSpinBox*>(QStringLiteral("spinBox"));
        // The number box must be on show before the second read, so that its absence afterwards is
        // a change and not the state from the start.
        QVERIFY(wide->isVisibleTo(&editor));
        f().server().setValue(attributeTestValue, 2, answer);
        QVERIFY(editor.read());
        // Waits for the finished object and the unsupported state together, since readInto() would
        // wait for a value that does not come.
        QVERIFY(waitUntil([&] { return editor.object()->isReady() && attributeTestUnsupported(editor); }));
        QVERIFY(!wide->isVisibleTo(&editor));
        QVERIFY(!editor.hasValue());
        QVERIFY(!button(editor, "pushButtonWrite")->isEnabled());
    }

    // A moment that cannot be written reads as the program writes moments;
    // an editable one keeps its edit.
    void readOnlyMomentsShownAsText_data()
    {
        QTest::addColumn<DLMS::Variant>("meterValue");
        QTest::addColumn<int>("dictionaryType");
        QTest::addColumn<bool>("holdsDateTime");
        QTest::addColumn<QString>("shown");
        // The parts are written apart and joined by the compiler: date with weekday, time with
        // hundredths, deviation with status. 07EA 0B 02 is 2 November 2026, and 0A 0F is 10:15.
        const QByteArray moment = QByteArray::fromHex("07EA0B0201" "0A0F0000" "800000");
        QTest::newRow("typed as date-time") << DLMS::Variant(moment) << int(DLMS::DateTimeType) << false
                                            << "02.11.2026 10:15:00";
        // Year, minute and second are FF, and each appears as a star in its place, while the day,
        // month and hour that are known are still shown.
        QTest::newRow("typed as date-time, fields not specified")
            << DLMS::Variant(QByteArray::fromHex("FFFF0B02FF" "0AFFFFFF" "800000")) << int(DLMS::DateTimeType) << false
            << "02.11.* 10:*:*";
        // The same 12 bytes as in the next row, described as an octet string. They are shown as a
        // moment only because the caller says so through setHoldsDateTime(); otherwise they stay
        // hex.
        QTest::newRow("12 bytes the page knows") << DLMS::Variant(moment) << int(DLMS::OctetString) << true
                                                 << "02.11.2026 10:15:00";
        QTest::newRow("12 bytes nobody knows") << DLMS::Variant(moment) << int(DLMS::OctetString) << false
                                               << "07 EA 0B 02 01 0A 0F 00 00 80 00 00";
    }
    void readOnlyMomentsShownAsText()
    {
        QFETCH(DLMS::Variant, meterValue);
        QFETCH(int, dictionaryType);
        QFETCH(bool, holdsDateTime);
        QFETCH(QString, shown);
        // Access 1 makes the attribute read-only, which is what selects the text form instead of
        // the date-time edit.
        QVERIFY(serve(meterValue, quint8(dictionaryType), 1));
        EditorAttribute editor(f().core(), attributeTestValue, 2);
        // Said before the read, so it is known when the value arrives and its form of display is
        // chosen.
        editor.setHoldsDateTime(holdsDateTime);
        QVERIFY(readInto(editor));
        QCOMPARE(attributeTestShown(editor), shown);
        // The display changes nothing in the value: the editor still gives out the bytes as read.
        QCOMPARE(editor.value(), meterValue);
    }

    void buttonsFollowFlagsAndAccess()
    {
        QVERIFY(serve(DLMS::Variant(quint16(10)), DLMS::LongUnsigned, 1));
        // Without write access the Write button is not there at all, rather than merely disabled,
        // and the number box takes no keys. Reading stays possible.
        EditorAttribute readOnly(f().core(), attributeTestValue, 2);
        QVERIFY(!button(readOnly, "pushButtonWrite")->isVisibleTo(&readOnly));
        QVERIFY(button(readOnly, "pushButtonRead")->isVisibleTo(&readOnly));
        QVERIFY(readInto(readOnly));
        QVERIFY(readOnly.findChild<WideSpinBox*>(QStringLiteral("spinBox"))->isReadOnly());

        // Built with its buttons turned off. setButtonsVisible() shows them for the moment, and
        // the next activate() hides them again according to how the editor was built.
        EditorAttribute hidden(f().core(), attributeTestValue, 2, nullptr, false, false);
        QVERIFY(!button(hidden, "pushButtonRead")->isVisibleTo(&hidden));
        hidden.setButtonsVisible(true);
        QVERIFY(button(hidden, "pushButtonRead")->isVisibleTo(&hidden));
        hidden.activate();
        QVERIFY(!button(hidden, "pushButtonRead")->isVisibleTo(&hidden));
        QVERIFY(!hidden.isObjectMissing());

        // An object the collection does not list: the editor can still be built, reports the
        // object as missing, and read() returns false without a request to wait for.
        EditorAttribute missing(f().core(), DLMS::Obis(QStringLiteral("0.0.96.128.99.255")), 2);
        QVERIFY(missing.isObjectMissing());
        QVERIFY(!missing.read());
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp; it defines the
// signals and the table of test slots that Qt Test runs.
KALVIO_TEST(EditorAttributeTest)
#include "tst_EditorAttributeTest.moc"
