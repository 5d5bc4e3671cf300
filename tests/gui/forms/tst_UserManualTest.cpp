/*
 * Checks the user manual in three ways: the PDF built beside the program, the layout code run
 * again in memory, and the menu action that opens the file. For the PDF, a small reader collects
 * the drawn characters by font name, and headings and code pieces from the Markdown source are
 * looked up in that text. Since the reader drops whitespace, what is looked up goes through
 * withoutSpaces first. The layout test works on the text document itself, where the line of a
 * character can be asked for.
 */
#include "ApplicationInfo.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "GuiFixture.h"
#include "MainWindow.h"
#include "ManualRender.h"
#include "ModalAnswerer.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// The text a PDF of Qt's writer draws in each font, by the font's name: the
// content streams' glyphs decoded through the fonts' ToUnicode maps,
// whitespace left out.
QHash<QString, QString> textByFont(const QByteArray& pdf)
{
    // Keyed by the object number as text, the form in which references give it.
    QHash<QByteArray, QByteArray> objects;
    // For "12 0 obj" the key is what stands between the last line break and the marker, "12"; the
    // body starts 7 bytes on, after the marker, and runs up to "endobj".
    for (int at = pdf.indexOf(" 0 obj\n"); at > 0; at = pdf.indexOf(" 0 obj\n", at + 1)) {
        const int number = pdf.lastIndexOf('\n', at) + 1;
        const int end = pdf.indexOf("endobj", at);
        if (end < 0)
            break;
        objects.insert(pdf.mid(number, at - number), pdf.mid(at + 7, end - at - 7));
    }
    // Returns the stream's bytes, unpacked if the dictionary before the stream names FlateDecode.
    // The filter is looked for in that part alone, as the packed data could hold any bytes.
    const auto streamOf = [](const QByteArray& body) {
        QByteArray data = body.mid(body.indexOf("stream\n") + 7);
        data.truncate(data.lastIndexOf("endstream"));
        if (!body.left(body.indexOf("stream\n")).contains("/FlateDecode"))
            return data;
        // qUncompress wants the size first; it grows its buffer when the guess is short.
        QByteArray sized(4, '\0');
        // The size is big-endian, so 00 00 10 00 announces 4096 bytes.
        sized[2] = char(0x10);
        return qUncompress(sized + data);
    };
    // Turns "/ToUnicode 15 0 R" into "15", ready as a key of objects. Without a match the key is
    // empty and the lookup gives an empty body.
    const auto reference = [](const QByteArray& body, const char* key) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("%1 (\\d+) 0 R").arg(QLatin1String(key))).match(QString::fromLatin1(body));
        return m.captured(1).toLatin1();
    };
    // Font resource name to glyph map and to the font's name.
    QHash<QString, QHash<uint, QString>> maps;
    QHash<QString, QString> names;
    const QRegularExpression baseFont(QStringLiteral("/BaseFont /([^\\s/]+)"));
    const QRegularExpression fontEntry(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    QString resources;
    // Gathers the dictionaries that name fonts; bodies with a stream are left out.
    for (const QByteArray& body : qAsConst(objects)) {
        if (body.contains("/Font <<") && !body.contains("stream\n"))
            resources += QString::fromLatin1(body);
    }
    for (auto it = fontEntry.globalMatch(resources); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QByteArray font = objects.value(m.captured(2).toLatin1());
        const QByteArray cmap = streamOf(objects.value(reference(font, "/ToUnicode")));
        QHash<uint, QString> glyphs;
        // Reads ranges whose targets are listed one by one: <0003> <0005> [<0041> <0042> <0043>]
        // maps glyph 3 to A, 4 to B and 5 to C. The glyph number counts up along the list, so the
        // end of the range is not needed.
        const QRegularExpression range(QStringLiteral("<([0-9A-F]{4})> <([0-9A-F]{4})> \\[([^\\]]*)\\]"));
        for (auto r = range.globalMatch(QString::fromLatin1(cmap)); r.hasNext();) {
            const QRegularExpressionMatch entry = r.next();
            uint glyph = entry.captured(1).toUInt(nullptr, 16);
            for (const QString& code : entry.captured(3).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                glyphs.insert(glyph++, QString(QChar(code.mid(1, code.size() - 2).toUShort(nullptr, 16))));
        }
        maps.insert(m.captured(1), glyphs);
        names.insert(m.captured(1), baseFont.match(QString::fromLatin1(font)).captured(1));
    }
    QHash<QString, QString> text;
    // Matches either a font selection or a string of glyphs. Both are needed in the order they
    // occur, because a string is drawn in the font selected last.
    const QRegularExpression token(QStringLiteral("/(F\\d+) [\\d.]+ Tf|<([0-9A-F]+)> Tj"));
    for (const QByteArray& body : qAsConst(objects)) {
        // Page contents are wanted here: /Length1 marks an embedded font file, and CIDInit belongs
        // to a glyph map.
        if (!body.contains("stream\n") || body.contains("/Length1") || body.contains("CIDInit"))
            continue;
        QString font;
        for (auto it = token.globalMatch(QString::fromLatin1(streamOf(body))); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            if (!m.captured(1).isEmpty()) {
                font = m.captured(1);
                continue;
            }
            const QString hex = m.captured(2);
            // Four hex digits make one glyph, so 00030004 is glyph 3, then glyph 4.
            for (int i = 0; i + 4 <= hex.size(); i += 4) {
                const QString character = maps.value(font).value(hex.mid(i, 4).toUInt(nullptr, 16));
                // A glyph missing from the map gives an empty text and is dropped together with
                // the whitespace.
                if (!character.trimmed().isEmpty())
                    text[names.value(font)] += character;
            }
        }
    }
    // Text keeps its order within one stream, but the streams come in the order of the hash, not
    // of the pages. A search can therefore rely on text of one font inside one stream, not across
    // a page break.
    return text;
}

// Works on its own copy, so the caller's text keeps its blanks for the failure message.
QString withoutSpaces(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Gives an empty text when the file cannot be read.
QString manualSource()
{
    QFile source(TestSupport::sourceDir() + QStringLiteral("/docs/user-manual.md"));
    return source.open(QIODevice::ReadOnly) ? QString::fromUtf8(source.readAll()) : QString();
}

// The code of a Markdown text: the lines of its fenced blocks and its code
// spans, a span written over two lines joined by a blank.
QStringList codeOf(const QString& markdown)
{
    // Fenced lines are collected first and the spans after them, so the result does not follow the
    // order of the manual.
    QStringList code;
    QString prose;
    bool fenced = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```")))
            fenced = !fenced;
        else if (fenced)
            code << line.trimmed();
        else
            prose += line + QLatin1Char(' ');
    }
    const QRegularExpression span(QStringLiteral("`([^`]+)`"));
    for (auto it = span.globalMatch(prose); it.hasNext();)
        code << it.next().captured(1).simplified();
    // Blank lines of a fenced block are dropped, since an empty piece would be found in any text.
    code.removeAll(QString());
    return code;
}

} // namespace

// The user manual: rendered at build time beside the program, and opened
// by "Help" > "User manual".
class UserManualTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<GuiFixture> m_fixture;
    // Filled by openUrl in place of a desktop program, and compared in helpOpensIt.
    QList<QUrl> m_opened;

    static QString builtManual()
    {
        // Joined without a separator, so userManualPath() has to begin with one.
        return QFileInfo(TestSupport::programExe()).absolutePath() + Utils::userManualPath();
    }

public slots:
    // Called by name through the meta-object, so it must be a slot. It stands apart from the
    // private slots because Qt Test runs those as tests.
    void openUrl(const QUrl& url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        m_fixture = std::make_unique<GuiFixture>();
        QVERIFY(m_fixture->isValid());
    }

    void cleanupTestCase() { m_fixture.reset(); }

    // Every heading of the manual's text is in the PDF beside the program.
    void builtWithItsHeadings()
    {
        QFile source(TestSupport::sourceDir() + QStringLiteral("/docs/user-manual.md"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        QStringList headings;
        for (const QByteArray& line : source.readAll().split('\n')) {
            if (line.startsWith('#'))
                headings << QString::fromUtf8(line).remove(QRegularExpression(QStringLiteral("^#+\\s*")));
        }
        // A lower bound, so that a source with hardly any headings cannot pass the search below.
        QVERIFY(headings.size() >= 8);

        QFile pdf(builtManual());
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
        const QByteArray bytes = pdf.readAll();
        QVERIFY(bytes.startsWith("%PDF-"));
        QString shown;
        // Joins the fonts one after another; a heading is found if it is drawn in a single font.
        for (const QString& text : textByFont(bytes))
            shown += text;
        QVERIFY(!shown.isEmpty());
        QStringList missing;
        for (const QString& heading : qAsConst(headings)) {
            if (!shown.contains(withoutSpaces(heading)))
                missing << heading;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
    }

    // Code in the manual's PDF is set in a monospace font, the prose not.
    void codeInMonospace()
    {
        QFile pdf(builtManual());
        QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
        QString mono;
        QString proportional;
        const QHash<QString, QString> byFont = textByFont(pdf.readAll());
        // The font's name decides: text goes to mono if the name contains "Mono", and to
        // proportional otherwise.
        for (auto it = byFont.cbegin(); it != byFont.cend(); ++it)
            (it.key().contains(QLatin1String("Mono")) ? mono : proportional) += it.value();
        const QStringList code = codeOf(manualSource());
        QVERIFY(code.size() > 20);
        QStringList elsewhere;
        for (const QString& piece : code) {
            if (!mono.contains(withoutSpaces(piece)))
                elsewhere << piece;
        }
        QVERIFY2(elsewhere.isEmpty(), qPrintable(elsewhere.join(QLatin1String(", "))));
        // The title, written as one word because the reader leaves out whitespace. It must be in
        // the prose fonts and absent from the monospace ones, or a manual set wholly in monospace
        // would pass.
        QVERIFY(proportional.contains(QStringLiteral("Kalviousermanual")));
        QVERIFY(!mono.contains(QStringLiteral("Kalviousermanual")));
    }

    // Laid out as the build does it: a text column of A4 less 2 cm a side,
    // and no command broken across two lines, wherever a line ends.
    void commandsStayWhole_data()
    {
        QTest::addColumn<QString>("markdown");
        QTest::newRow("the manual") << manualSource();
        QString shifted;
        // Puts 0 to 79 letters in front of the same sentence, which moves its three code spans
        // along the line one character at a time.
        for (int i = 0; i < 80; ++i) {
            shifted += QString(i, QLatin1Char('x'))
                + QStringLiteral(" starts the meter with `--firmware 1.17.0` and then the program with "
                                 "`./build/tests/simmeter --port 4059 --verbose` (`update`).\n\n");
        }
        QTest::newRow("a span at every place of a line") << shifted;
    }
    void commandsStayWhole()
    {
        QFETCH(QString, markdown);
        QBuffer buffer;
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QPdfWriter writer(&buffer);
        writer.setResolution(300);
        ManualRender::setUpPage(writer);
        const std::unique_ptr<QTextDocument> document = ManualRender::layOut(markdown, writer);
        // A4 is 210 mm wide, less 20 mm on both sides leaves 170. At 300 dots per inch that is
        // about 2008 dots, which the formula turns back into millimetres.
        QCOMPARE(qRound(document->pageSize().width() * 25.4 / writer.logicalDpiX()), 170);

        QStringList broken;
        int seen = 0;
        for (const QString& piece : codeOf(markdown)) {
            // Goes through all places of the piece; each search starts from the match before.
            for (QTextCursor found = document->find(piece); !found.isNull(); found = document->find(piece, found)) {
                const QTextBlock block = found.block();
                QTextCursor inside(found);
                // charFormat() describes the character before the cursor, so the cursor is set one
                // past the start to ask about the first character of the match.
                inside.setPosition(found.selectionStart() + 1);
                // The same words may also stand in the prose, where a line break is allowed.
                if (!inside.charFormat().fontFixedPitch())
                    continue;
                ++seen;
                const QTextLayout* layout = block.layout();
                // The layout counts from the start of its block, the cursor from the start of the
                // document. The end is the last character itself, not the position after it, which
                // could already belong to the next line.
                const int start = found.selectionStart() - block.position();
                const int end = found.selectionEnd() - 1 - block.position();
                if (layout->lineForTextPosition(start).lineNumber() != layout->lineForTextPosition(end).lineNumber())
                    broken << piece;
            }
        }
        // Without this, a search that found nothing would leave broken empty and pass. A piece
        // that occurs several times is counted at each place, so seen may be larger than the list.
        QVERIFY(seen >= codeOf(markdown).size());
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1String(", "))));
    }

    // The action hands the manual to the desktop and warns of nothing.
    void helpOpensIt()
    {
        // The program looks beside itself; here that is the test's folder.
        const QString beside = QCoreApplication::applicationDirPath() + Utils::userManualPath();
        QVERIFY(QDir().mkpath(QFileInfo(beside).absolutePath()));
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(beside);
        QVERIFY(QFile::copy(builtManual(), beside));
        const auto removed = qScopeGuard([&beside] {
            QFile::remove(beside);
            // rmdir removes the folder if it is empty and leaves it alone otherwise.
            QDir().rmdir(QFileInfo(beside).absolutePath());
        });
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
        // The handler is set for the whole process and points to this object, so it is taken back
        // however the test ends.
        const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });

        // Declared in the order they depend on each other, so the window goes first and the
        // dictionaries last. No core thread is started, as nothing connects here.
        Dictionary::DictionaryControl dictionaries;
        DlmsApp::Core core(&dictionaries);
        MainWindow window(&core);
        TestSupport::ModalAnswerer answerer;
        window.findChild<QAction*>(QStringLiteral("actionUserManual"))->trigger();
        QVERIFY(answerer.seen().isEmpty());
        // Exactly one request to open, and for the copy beside the test, not the one beside the
        // program.
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(beside)});
    }
};

KALVIO_TEST(UserManualTest)
#include "tst_UserManualTest.moc"
