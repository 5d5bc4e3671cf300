#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

// A page of the settings dialog. No meta-object of its own: each page
// translates in the context of its own class.
class ISettingTab : public QWidget
{
public:
    explicit ISettingTab(QWidget* parent = nullptr);

    virtual QIcon icon() const;
    virtual QString title() const;
    virtual void setTitle(const QString& title);
    // Copies the widgets into the page's record and writes its INI group.
    virtual void save() = 0;
    // Puts the store's defaults into the widgets; writes nothing.
    virtual void restoreDefaults() = 0;
    // The dialog was cancelled: what the tab changed on screen goes back to
    // what the store holds.
    virtual void discard() {}

private:
    QString m_title;
};
