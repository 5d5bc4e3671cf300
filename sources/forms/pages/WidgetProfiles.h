#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QVector>

class Ui_WidgetProfiles;
namespace Dictionary {
class DictionaryHelper;
}

// The event journals: a heading over one sub-page per journal group, each
// sub-page a heading over one profile editor per journal of its group that
// the installed collection describes. The group without names takes every
// other profile no other page shows.
class WidgetProfiles : public AwesomeTab
{
    Q_OBJECT
public:
    struct Group {
        const char* iconPath;
        QVector<DLMS::Obis> names;
        const char* title;
    };
    static const char* const pageTitle;
    static const QVector<Group> groups;

    // The heading with its group sub-pages.
    explicit WidgetProfiles(DlmsApp::Core* core, QWidget* parent = nullptr);
    // A group sub-page; `names` stays the caller's, empty for "all others".
    WidgetProfiles(DlmsApp::Core* core, const QString& title, const QVector<DLMS::Obis>* names,
                   const QString& iconPath, QWidget* parent = nullptr);
    ~WidgetProfiles() override;

    bool isSubPage() const { return m_subPage; }
    // The profiles of the group without names: every profile no other page shows.
    static QVector<DLMS::Obis> otherJournalNames(const Dictionary::DictionaryHelper* helper);

public slots:
    void activate() override;
    void diactivate() override;

private:
    void setUpForm();
    QVector<DLMS::Obis> journalNames() const;
    void followSubPages();

    Ui_WidgetProfiles* ui;
    const QVector<DLMS::Obis>* m_names = nullptr;
    bool m_subPage = false;
};
