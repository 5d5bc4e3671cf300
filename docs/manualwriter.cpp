// Renders the user manual, written as Markdown, to PDF at build time with
// Qt's own text layout and PDF writer.
//
// Usage: manualwriter <manual.md> <output.pdf>

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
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
    QTextDocument document;
    document.setMarkdown(QString::fromUtf8(source.readAll()));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);

    // Written whole under a temporary name: a failed run leaves no half a manual.
    QSaveFile output(arguments.at(2));
    if (!output.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output.fileName()));
        return 1;
    }
    {
        QPdfWriter writer(&output);
        writer.setTitle(document.firstBlock().text());
        writer.setCreator(QStringLiteral("Kalvio"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                         QPageLayout::Millimeter));
        writer.setResolution(300);
        // print() breaks the text into pages and numbers them.
        document.print(&writer);
    }
    if (!output.commit()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output.fileName()));
        return 1;
    }
    return 0;
}
