#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings logged while it lives, so that a test can check the
// text a failure logged and how many failures were logged; with All, every
// message of any type, as the program's message handler would get it.
class WarningLog
{
public:
    enum class Kinds { Warnings, All };

    explicit WarningLog(Kinds kinds = Kinds::Warnings)
    {
        s_messages.clear();
        s_all = kinds == Kinds::All;
        s_previous = qInstallMessageHandler(&WarningLog::handle);
    }
    ~WarningLog() { qInstallMessageHandler(s_previous); }
    WarningLog(const WarningLog&) = delete;
    WarningLog& operator=(const WarningLog&) = delete;

    QStringList messages() const { return s_messages; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtWarningMsg || s_all)
            s_messages << text;
        else if (s_previous)
            s_previous(type, context, text);
    }

    static inline QStringList s_messages;
    static inline QtMessageHandler s_previous = nullptr;
    static inline bool s_all = false;
};
