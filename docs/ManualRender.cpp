#include "ManualRender.h"

#include <QAbstractTextDocumentLayout>
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextDocument>
#include <QTextLayout>

namespace {

const QString bodyFamily = QStringLiteral("DejaVu Sans");
const QString codeFamily = QStringLiteral("DejaVu Sans Mono");
constexpr qreal bodyPoints = 10;
constexpr qreal codePoints = 9;
constexpr qreal marginMm = 20;
// The page number's strip at the foot of the page area.
constexpr qreal footerMm = 8;
const QColor codeBackground(0xee, 0xee, 0xee);

qreal millimetres(const QPaintDevice& device, qreal mm)
{
    return mm * device.logicalDpiY() / 25.4;
}

// Frame margins and padding are scaled from the screen's resolution to the
// layout's device.
qreal frameMillimetres(qreal mm)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return mm * (screen ? qRound(screen->logicalDotsPerInchY()) : 96) / 25.4;
}

bool isCodeBlock(const QTextBlock& block)
{
    return block.isValid() && block.blockFormat().hasProperty(QTextFormat::BlockCodeFence);
}

// The Markdown reader gives a code span the platform's fixed font, which
// offscreen is a proportional one at another size; nothing else gets a
// family of its own.
bool isCodeSpan(const QTextCharFormat& format)
{
    return format.hasProperty(QTextFormat::FontFamily) || format.fontFixedPitch();
}

QTextCharFormat codeFormat()
{
    QTextCharFormat format;
    format.setFontFamily(codeFamily);
    format.setFontFamilies({codeFamily});
    format.setFontStyleHint(QFont::Monospace);
    format.setFontFixedPitch(true);
    format.setFontPointSize(codePoints);
    return format;
}

void formatCode(QTextDocument& document)
{
    QTextCursor cursor(&document);
    QList<QPair<int, int>> fences;
    for (QTextBlock block = document.begin(); block.isValid();) {
        const QTextBlock next = block.next();
        if (isCodeBlock(block)) {
            // The reader leaves an empty line at the end of each fenced block.
            if (block.text().isEmpty() && isCodeBlock(block.previous()) && !isCodeBlock(next)) {
                cursor.setPosition(block.position());
                cursor.deletePreviousChar();
                block = next;
                continue;
            }
            QTextBlockFormat format;
            format.setNonBreakableLines(true);
            format.setTopMargin(0);
            format.setBottomMargin(0);
            cursor.setPosition(block.position());
            cursor.mergeBlockFormat(format);
            cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(codeFormat());
            if (isCodeBlock(block.previous()))
                fences.last().second = cursor.position();
            else
                fences.append({block.position(), cursor.position()});
        } else {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (!isCodeSpan(fragment.charFormat()))
                    continue;
                QTextCharFormat format = codeFormat();
                format.setBackground(codeBackground);
                cursor.setPosition(fragment.position());
                cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
                cursor.mergeCharFormat(format);
            }
        }
        block = next;
    }
    // Each fenced block in a shaded box of its own; from the last, so that
    // the positions before it hold.
    QTextFrameFormat box;
    box.setBackground(codeBackground);
    box.setBorder(0);
    box.setPadding(frameMillimetres(2));
    box.setLeftMargin(frameMillimetres(4));
    box.setTopMargin(frameMillimetres(1));
    box.setBottomMargin(frameMillimetres(3));
    // A frame stands between two blocks, empty here: they take no room.
    QTextBlockFormat gap;
    gap.setLineHeight(0, QTextBlockFormat::FixedHeight);
    gap.setTopMargin(0);
    gap.setBottomMargin(0);
    for (int i = fences.size() - 1; i >= 0; --i) {
        cursor.setPosition(fences.at(i).first);
        cursor.setPosition(fences.at(i).second, QTextCursor::KeepAnchor);
        const QTextFrame* frame = cursor.insertFrame(box);
        for (const QTextBlock& around : {document.findBlock(frame->firstPosition() - 1),
                                         document.findBlock(frame->lastPosition() + 1)}) {
            if (around.isValid() && around.text().isEmpty()) {
                cursor.setPosition(around.position());
                cursor.mergeBlockFormat(gap);
            }
        }
    }
}

// A code span that the layout broke across lines starts a line of its own,
// together with what is joined to its front (a quote, a bracket). One that
// is longer than a line stays broken.
bool moveOneBrokenSpan(QTextDocument& document)
{
    document.documentLayout()->documentSize();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (isCodeBlock(block))
            continue;
        const QTextLayout* layout = block.layout();
        const QString text = block.text();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!isCodeSpan(fragment.charFormat()))
                continue;
            const int start = fragment.position() - block.position();
            const int end = start + fragment.length() - 1;
            const QTextLine line = layout->lineForTextPosition(start);
            if (!line.isValid() || line.lineNumber() == layout->lineForTextPosition(end).lineNumber())
                continue;
            int wordStart = start;
            while (wordStart > 0 && !text.at(wordStart - 1).isSpace())
                --wordStart;
            if (wordStart <= line.textStart())
                continue;
            QTextCursor cursor(&document);
            cursor.setPosition(block.position() + wordStart);
            cursor.insertText(QString(QChar::LineSeparator));
            return true;
        }
    }
    return false;
}

} // namespace

namespace ManualRender {

void setUpPage(QPagedPaintDevice& device)
{
    device.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter));
}

std::unique_ptr<QTextDocument> layOut(const QString& markdown, QPagedPaintDevice& device)
{
    auto document = std::make_unique<QTextDocument>();
    document->setMarkdown(markdown);
    QFont font(bodyFamily);
    font.setPointSizeF(bodyPoints);
    document->setDefaultFont(font);
    // The page's own margins are the only ones.
    document->setDocumentMargin(0);
    document->documentLayout()->setPaintDevice(&device);
    formatCode(*document);
    document->setPageSize(QSizeF(device.width(), device.height() - millimetres(device, footerMm)));
    // Each move can only push text further down; the bound is a guard.
    for (int moves = 0; moves < 10000 && moveOneBrokenSpan(*document); ++moves) {
    }
    return document;
}

void paintPage(QTextDocument& document, QPainter& painter, int page)
{
    const QSizeF size = document.pageSize();
    const QRectF area(0, page * size.height(), size.width(), size.height());
    painter.save();
    painter.translate(0, -area.top());
    // Not the next page's first pixel row.
    painter.setClipRect(area.adjusted(0, 0, 0, -1));
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = area;
    document.documentLayout()->draw(&painter, context);
    painter.restore();

    painter.save();
    painter.setFont(document.defaultFont());
    const qreal footer = millimetres(*painter.device(), footerMm);
    painter.drawText(QRectF(0, size.height(), size.width(), footer), Qt::AlignRight | Qt::AlignBottom,
                     QString::number(page + 1));
    painter.restore();
}

} // namespace ManualRender
