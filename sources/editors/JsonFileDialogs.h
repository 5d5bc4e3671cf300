#pragma once

#include <QJsonDocument>
#include <QString>

#include <optional>

class QWidget;

// The file side of the tables that are exchanged as JSON files: the dialogs,
// and the boxes in the caller's own (translated) words.
namespace JsonFileDialogs {

// Asks where to save, proposing the name, and writes the document whole
// (Utils::replaceFile): on any failure an existing file stays as it was and a
// critical box tells which step failed.
void save(QWidget* parent, const QJsonDocument& document, QJsonDocument::JsonFormat format,
          const QString& proposedName, const QString& openFailed, const QString& writeFailed);

// Asks for a file and parses it. Nothing when the dialog is cancelled, or
// after a critical box (the file does not open) or a warning box (it is no
// JSON).
std::optional<QJsonDocument> open(QWidget* parent, const QString& openFailed, const QString& parseFailed);

} // namespace JsonFileDialogs
