#include "ApplicationInfo.h"

#include "BuildInfo.h"

#include <QCoreApplication>

namespace Utils {

namespace {
const QString websiteUrlText = QStringLiteral("https://kalvio.example/");
const QString userManualPathText = QStringLiteral("/docs/kalvio_user_manual.pdf");

QString environmentText(const char* name)
{
    // constData() stops the text at the first zero byte.
    return QString::fromUtf8(qgetenv(name).constData());
}
} // namespace

QString applicationTitle()
{
    return QStringLiteral("Конфигуратор счетчиков Кварн DLMS");
}

QString productName()
{
    return QStringLiteral("Kalvio");
}

QString version()
{
    return QStringLiteral(KALVIO_VERSION_TEXT);
}

QString softwareVersion()
{
    return version();
}

QString buildDate()
{
    return QStringLiteral(KALVIO_BUILD_TIME_TEXT);
}

QString companyName()
{
    return QStringLiteral("ООО «Велмар»");
}

QString legalNotice()
{
    return QStringLiteral("© ООО «Велмар». Все права защищены.");
}

const QString& websiteUrl()
{
    return websiteUrlText;
}

const QString& userManualPath()
{
    return userManualPathText;
}

QString userName()
{
    const QString user = environmentText("USER");
    return user.isEmpty() ? environmentText("USERNAME") : user;
}

QString windowTitle()
{
    // In the interface language: the Russian catalogue gives applicationTitle().
    const QString title = QCoreApplication::translate("Utils", "Quarn DLMS meter configurator");
    // One arg() call, so a '%' in the user name is never taken for a marker.
    return QStringLiteral("%1 - %2 [%3]").arg(title, version(), userName());
}

} // namespace Utils
