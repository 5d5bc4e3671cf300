#pragma once

#include "LogFile.h"
#include "MessageHandler.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

// The program's message handler while it lives: what is logged goes to the
// error history and the daily log as in the program.
class ProgramMessages
{
public:
    ProgramMessages() : m_previous(qInstallMessageHandler(messageHandler)) {}
    ~ProgramMessages() { qInstallMessageHandler(m_previous); }
    ProgramMessages(const ProgramMessages&) = delete;
    ProgramMessages& operator=(const ProgramMessages&) = delete;

    // The daily log as it stands.
    static QByteArray logFileText()
    {
        QFile file(Utils::LogFile::instance()->fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QtMessageHandler m_previous;
};
