/*
 * Each function runs one dialog and then writes or parses a single JSON document, turning a
 * failure into a message box. Nothing is kept between calls, and a cancelled dialog ends the call
 * without any box.
 */
#include "JsonFileDialogs.h"

#include "ApplicationInfo.h"
#include "SavedFile.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {
const char* const jsonFileFilter = "Json (*.json)";
}

namespace JsonFileDialogs {

void save(QWidget* parent, const QJsonDocument& document, QJsonDocument::JsonFormat format,
          const QString& proposedName, const QString& openFailed, const QString& writeFailed)
{
    const QString fileName = QFileDialog::getSaveFileName(parent, Utils::applicationTitle(), proposedName,
                                                          QString::fromLatin1(jsonFileFilter));
    if (fileName.isEmpty())
        return;
    // Chooses the box's text after a failure: still false, the failure is told as one of opening
    // the file; set through the pointer, as one of writing it.
    bool opened = false;
    if (!Utils::replaceFile(fileName, document.toJson(format), QIODevice::NotOpen, nullptr, &opened))
        QMessageBox::critical(parent, Utils::applicationTitle(), opened ? writeFailed : openFailed, QMessageBox::Ok);
}

std::optional<QJsonDocument> open(QWidget* parent, const QString& openFailed, const QString& parseFailed)
{
    const QString fileName =
        QFileDialog::getOpenFileName(parent, Utils::applicationTitle(), QString(), QString::fromLatin1(jsonFileFilter));
    if (fileName.isEmpty())
        return std::nullopt;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        QMessageBox::critical(parent, Utils::applicationTitle(), openFailed, QMessageBox::Ok);
        return std::nullopt;
    }
    const QByteArray text = file.readAll();
    file.close();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // The parse error covers reading too: readAll() reports no failure of its own, and the empty
    // text it may return is no JSON, so it ends here as well.
    if (error.error != QJsonParseError::NoError) {
        QMessageBox::warning(parent, Utils::applicationTitle(), parseFailed, QMessageBox::Ok);
        return std::nullopt;
    }
    return document;
}

} // namespace JsonFileDialogs
