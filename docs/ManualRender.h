#pragma once

#include <QString>

#include <memory>

class QPagedPaintDevice;
class QPainter;
class QTextDocument;

// The user manual, written as Markdown, laid out on A4 pages with Qt's own
// text layout: body text in a proportional font, code in a monospace one set
// apart, and no command broken across two lines.
namespace ManualRender {

// A4 with ordinary margins.
void setUpPage(QPagedPaintDevice& device);

// The document laid out for the device's pages, ready for paintPage.
std::unique_ptr<QTextDocument> layOut(const QString& markdown, QPagedPaintDevice& device);

// Draws one page, numbered at its foot, with the painter at the top left of
// the device's page area.
void paintPage(QTextDocument& document, QPainter& painter, int page);

} // namespace ManualRender
