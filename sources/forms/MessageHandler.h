#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

// The one message handler of the process, for messages of every thread: the
// text goes to standard output, the time-stamped line to the error history
// (and with it to the daily log). A fatal message shows a box when it comes
// from the GUI thread and ends the process.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& text);

// "yyyy.MM.dd hh:mm:ss", the warning sign for warnings and worse, the text.
QString messageLine(QtMsgType type, const QDateTime& time, const QString& text);
