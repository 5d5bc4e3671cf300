#pragma once

#include "DlmsCommand.h"

#include <QString>
#include <QStringList>

// Records a command's signals into a shared log as "<name>:complete",
// "<name>:success", "<name>:fail <error>" and "<name>:cancel".
inline void traceCommand(DlmsCommand* command, QStringList& log, const QString& name)
{
    QObject::connect(command, &DlmsCommand::executeComplete,
                     [&log, name] { log << name + ":complete"; });
    QObject::connect(command, &DlmsCommand::executeSuccess,
                     [&log, name] { log << name + ":success"; });
    QObject::connect(command, &DlmsCommand::executeFail, [&log, name](DLMS::Error error) {
        log << name + ":fail " + QString::number(int(error));
    });
    QObject::connect(command, &DlmsCommand::executeCancel,
                     [&log, name] { log << name + ":cancel"; });
}
