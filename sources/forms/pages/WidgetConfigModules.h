#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QPointer>

class DlmsQuarnModemSetup;

// The heading of the communication module pages: on the maker's meters of
// firmware 2.0.0 and later with an RF object it builds its sub-pages anew
// at every connection.
class WidgetConfigModules : public AwesomeTab
{
    Q_OBJECT
public:
    static const char* const modulesTitle;
    static const DLMS::Obis rfSettingName;
    static const DLMS::Obis rfNetworkSettingName;

    // Held by a sub-page while it waits for a synchronous exchange (its
    // local event loop runs): a rebuild meanwhile does not delete the page
    // under the wait but marks it replaced, and it goes once the wait ends.
    class SubPageWait
    {
    public:
        explicit SubPageWait(AwesomeTab* page);
        ~SubPageWait();
        SubPageWait(const SubPageWait&) = delete;
        SubPageWait& operator=(const SubPageWait&) = delete;
        // The page is no longer one of the modules page's: it must do nothing more.
        bool replaced() const;

    private:
        QPointer<AwesomeTab> m_page;
    };

    // How a module's reboot that a sub-page waited for ended.
    enum class RebootEnd {
        Replaced,   // the page went, or is no longer one of the modules page's: it does nothing more
        Started,    // the meter granted it
        Refused,    // the meter refused it, or the core did not take it
        Unanswered, // sent, and the link ended before the answer: the page's report says so
        Cancelled,  // taken out of the queue before it was sent: the page's report says so
    };
    // Runs the maker's modem setup's reboot while the page waits for it.
    static RebootEnd rebootModule(AwesomeTab* page, DlmsQuarnModemSetup* setup);

    explicit WidgetConfigModules(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetConfigModules() override;

public slots:
    void activate() override;
    void diactivate() override;

private:
    void dropSubPages();
};
