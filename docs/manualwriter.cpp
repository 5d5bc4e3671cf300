// Renders the user manual, written as Markdown, to PDF at build time with
// Qt's own text layout and PDF writer.
//
// Usage: manualwriter <manual.md> <output.pdf>

#include "ManualRender.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>

#include <cstdio>

int main(int argc, char* argv[])
{
    // No display is needed to lay out text.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: manualwriter <manual.md> <output.pdf>\n");
        return 2;
    }
    QFile source(arguments.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(source.fileName()));
        return 1;
    }
    // Written whole under a temporary name: a failed run leaves no half a manual.
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output.fileName()));
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setCreator(QStringLiteral("Kalvio"));
        writer.setResolution(300);
        ManualRender::setUpPage(writer);
        const std::unique_ptr<QTextDocument> document = ManualRender::layOut(QString::fromUtf8(source.readAll()), writer);
        writer.setTitle(document->firstBlock().text());
        QPainter painter(&writer);
        for (int page = 0; page < document->pageCount(); ++page) {
            if (page > 0)
                writer.newPage();
            ManualRender::paintPage(*document, painter, page);
        }
    }
    if (!output.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output.fileName()));
        return 1;
    }
    return 0;
}
