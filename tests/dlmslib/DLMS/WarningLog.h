#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings logged while it lives, so that a test can check the
// text a failure logged and how many failures were logged.
class WarningLog
{
public:
    WarningLog()
    {
        s_messages.clear();
        s_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg)
            s_messages << text;
        else if (s_previous)
            s_previous(type, context, text);
    }

    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
};
