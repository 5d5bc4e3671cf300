/*
 * Checks how EscapedText makes hidden characters visible and how it recognises them. The tables
 * sit on the edges of the ranges: C0, DEL, C1 and the two Unicode separators. Control and
 * invisible are separate questions: U+200F is no control character but counts as invisible, and
 * the tests hold both answers.
 */
#include "EscapedText.h"
#include "TestMain.h"

#include <QtTest>

class EscapedTextTest : public QObject
{
    Q_OBJECT
private slots:
    // Line feed, return and tab get their short forms, other C0 and C1 codes and DEL two hex
    // digits, the separators four. Backslashes are doubled, so that an escape in the result cannot
    // be mistaken for one already written in the text.
    void escapedText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("plain") << "Z43M.10-GK" << "Z43M.10-GK";
        QTest::newRow("line feed, return, tab") << "a\nb\rc\td" << "a\\nb\\rc\\td";
        QTest::newRow("only controls") << QStringLiteral("\n\r\x1B") << "\\n\\r\\x1B";
        // Built from a QChar because a plain "\0" literal would end at once and give an empty
        // string.
        QTest::newRow("zero byte") << QString(QChar(0)) << "\\x00";
        // The literal is split because a hex escape in C++ takes in every hex digit after it. In
        // the result the first two digits are the code and the second 1B is ordinary text.
        QTest::newRow("escape before a digit") << "\x1B" "1B[31m" << "\\x1B1B[31m";
        QTest::newRow("last C0") << "\x1F" << "\\x1F";
        QTest::newRow("space and tilde stay") << " ~" << " ~";
        QTest::newRow("DEL") << "a\x7F" << "a\\x7F";
        QTest::newRow("C1 next line") << QStringLiteral("a\u0085b") << "a\\x85b";
        QTest::newRow("C1 first and last") << QStringLiteral("\u0080\u009F") << "\\x80\\x9F";
        QTest::newRow("after C1 stays") << QStringLiteral("\u00A0\u00E9") << QStringLiteral("\u00A0\u00E9");
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u2028b";
        QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << "a\\u2029b";
        QTest::newRow("backslash") << "a\\b" << "a\\\\b";
        // Backslash and n become three characters, while a real line feed becomes two.
        QTest::newRow("escape written out") << "\\n" << "\\\\n";
        QTest::newRow("letters of other scripts") << QStringLiteral("Завод №1 ü") << QStringLiteral("Завод №1 ü");
        // One character in two UTF-16 units; both halves must pass through unchanged.
        QTest::newRow("outside the basic plane") << QStringLiteral("\U0001F50C") << QStringLiteral("\U0001F50C");
        QTest::newRow("fake log line")
            << QStringLiteral("M\n2026.01.01 10:00:00 \u26A0 written\r")
            << QStringLiteral("M\\n2026.01.01 10:00:00 \u26A0 written\\r");
    }
    void escapedText()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(Utils::escapedText(text), escaped);
    }

    // A JSON text doubles its backslashes itself; its own escapes stay single.
    void backslashesKept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        // The input holds written escapes and no raw control character, so it comes back as it is.
        QTest::newRow("JSON escapes") << "\"a\\nb\\\\\"" << "\"a\\nb\\\\\"";
        QTest::newRow("DEL and C1") << QStringLiteral("\"\x7F\u0085\"") << "\"\\x7F\\x85\"";
        QTest::newRow("separators") << QStringLiteral("\u2028\u2029") << "\\u2028\\u2029";
        // Keeping backslashes does not switch off the escaping of real control characters.
        QTest::newRow("raw control") << "a\nb" << "a\\nb";
    }
    void backslashesKept()
    {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(Utils::escapedText(text, Utils::Backslashes::Kept), escaped);
    }

    void controlCharacters_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("control");
        QTest::newRow("zero") << 0x00 << true;
        QTest::newRow("last C0") << 0x1F << true;
        QTest::newRow("space") << 0x20 << false;
        QTest::newRow("backslash") << 0x5C << false;
        QTest::newRow("tilde") << 0x7E << false;
        QTest::newRow("DEL") << 0x7F << true;
        QTest::newRow("last C1") << 0x9F << true;
        QTest::newRow("no-break space") << 0xA0 << false;
        // The two separators count as control characters here although they lie far outside C0 and
        // C1.
        QTest::newRow("line separator") << 0x2028 << true;
        QTest::newRow("paragraph separator") << 0x2029 << true;
        QTest::newRow("right-to-left mark") << 0x200F << false;
    }
    void controlCharacters()
    {
        QFETCH(int, code);
        QFETCH(bool, control);
        QCOMPARE(Utils::isControlCharacter(QChar(code)), control);
    }

    // What a field shows as a blank or not at all, a text of a web page's
    // often among it; the joiners of a script or an emoji, the variation
    // selectors and the signs drawn over a number are seen.
    void invisibleCharacters_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invisible");
        // Puts the code between two letters, so that it is neither first nor last. Codes above
        // U+FFFF need two units: U+1D173 becomes D834 DD73.
        const auto at = [](char32_t code) {
            QString text = QStringLiteral("a");
            if (QChar::requiresSurrogates(uint(code))) {
                text += QChar(QChar::highSurrogate(uint(code)));
                text += QChar(QChar::lowSurrogate(uint(code)));
            } else {
                text += QChar(ushort(code));
            }
            return text + QLatin1Char('b');
        };
        QTest::newRow("plain") << QStringLiteral("internet.example") << false;
        QTest::newRow("Cyrillic") << QStringLiteral("Счётчик") << false;
        QTest::newRow("no-break space") << at(0xA0) << false;
        QTest::newRow("line feed") << at(0x0A) << true;
        QTest::newRow("line separator") << at(0x2028) << true;
        // Single codes that must be reported between plain letters. The last, U+E0041, is a tag
        // character, which is hidden here because no flag stands before it.
        for (const char32_t code : {0x00AD, 0x061C, 0x180E, 0x200B, 0x200E, 0x200F, 0x202A, 0x202B, 0x202C, 0x202D,
                                    0x202E, 0x2060, 0x2061, 0x2064, 0x2066, 0x2069, 0x206F, 0xFEFF, 0xFFF9, 0x034F,
                                    0x2065, 0x1D173, 0xE0001, 0xE0041}) {
            QTest::addRow("U+%04X", uint(code)) << at(code) << true;
        }
        // The joiners pass even between Latin letters, where they join nothing.
        QTest::newRow("joiners") << at(0x200C) + at(0x200D) << false;
        QTest::newRow("emoji sequence") << QStringLiteral("👩‍💻, 🏳️‍🌈") << false;
        QTest::newRow("variation selector") << at(0xFE0F) << false;
        QTest::newRow("Arabic number sign") << at(0x0600) << false;
        // A black flag, U+1F3F4, followed by tag letters and the closing U+E007F is drawn as one
        // flag, so its tags are not reported.
        QTest::newRow("flag of a subdivision") << QStringLiteral("🏴\U000E0067\U000E0062\U000E0073\U000E0063\U000E0074\U000E007F")
                                               << false;
        // The closing tag ends the exception: one more tag after it is reported.
        QTest::newRow("tags after the flag's end")
            << QStringLiteral("🏴\U000E0067\U000E0062\U000E007F\U000E0067") << true;
        // The same kind of tag run is excused after the black flag but not after another emoji.
        QTest::newRow("tags after another emoji") << QStringLiteral("👩\U000E0067\U000E0062\U000E007F") << true;
        // Leaves the letter and D83C, the first half of the black flag, at the very end of the
        // text. A half without its partner is not reported.
        QTest::newRow("lone high surrogate") << at(0x1F3F4).left(2) << false;
    }
    void invisibleCharacters()
    {
        QFETCH(QString, text);
        QFETCH(bool, invisible);
        QCOMPARE(Utils::hasInvisibleCharacter(text), invisible);
    }
};

KALVIO_TEST(EscapedTextTest)
#include "tst_EscapedTextTest.moc"
