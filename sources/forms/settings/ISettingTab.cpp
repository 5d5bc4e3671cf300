/*
 * Holds the title of a settings page and supplies an empty icon by default.
 */
#include "ISettingTab.h"

ISettingTab::ISettingTab(QWidget* parent) : QWidget(parent) {}

QIcon ISettingTab::icon() const
{
    return QIcon();
}

QString ISettingTab::title() const
{
    return m_title;
}

void ISettingTab::setTitle(const QString& title)
{
    m_title = title;
}
