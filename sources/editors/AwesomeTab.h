#pragma once

#include "DlmsError.h"
#include "Obis.h"
#include "WriteSteps.h"

#include <QPixmap>
#include <QPointer>
#include <QSharedPointer>
#include <QSet>
#include <QWeakPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWidget>

#include <functional>
#include <optional>

class AwesomeTab;
class DlmsCommand;
class IDlmsBaseObject;
class QAbstractItemModel;

// The status lines of every page and editor, for the main window's status
// bar. A page is the outermost page holding the editor that speaks.
class PageStatus : public QObject
{
    Q_OBJECT
public:
    static PageStatus* instance();
    static AwesomeTab* pageOf(AwesomeTab* tab);

signals:
    void message(AwesomeTab* page, const QString& text);
    // The page sent a request while it had none outstanding.
    void workStarted(AwesomeTab* page);
};

namespace DlmsApp {
class Core;
}

// Base of every editor and meter page: title, icon and the flags the page
// tree shows, sub-pages, activation by the core's readiness, and the report
// of what the meter refused while the page's proxies were busy.
class AwesomeTab : public QWidget
{
    Q_OBJECT
public:
    AwesomeTab(DlmsApp::Core* core, const QPixmap& icon, const QString& title, QWidget* parent = nullptr);
    ~AwesomeTab() override;

    const QPixmap& icon() const { return m_icon; }
    const QString& title() const { return m_title; }
    bool isTabAvailable() const { return m_available; }
    bool isTabHidden() const { return m_hidden; }
    DlmsApp::Core* core() const { return m_core; }

    void setTabHidden(bool hidden);
    void setTabAvailable(bool available);

    // A page that changes the list after it was added emits changeSubTab().
    virtual QVector<AwesomeTab*>& subTabs();
    // Routes the object's refusals, failed exchanges and readiness here;
    // a second call for the same object adds nothing.
    void connectObject(IDlmsBaseObject* object);

    virtual void activate() = 0;
    // By default only ends the page's activity (setActive(false)).
    virtual void diactivate();

    // The page's life for one connection. A page is enabled only while it is
    // active and every object it follows is ready. Once inactive, answers to
    // its objects' requests reach nothing of the page (their signals are
    // held back) and what it shows stays, read-only, except the widgets kept
    // usable (its export). The next meter's identification clears the page
    // (clearContent), ready or not, and so does an activation that finds it
    // not cleared, before activate() runs: a new meter never shows, exports
    // or receives the previous meter's values.
    bool isActive() const { return m_active; }

    // Reached through connectObject: the failing object is the sender.
    virtual void onReadFail(ushort attr, uchar result);
    virtual void onWriteFail(ushort attr, uchar result);
    virtual void onExecuteFail(ushort method, uchar result);

    // Saves the rows as they stand; with no row (nothing read on this
    // connection) it saves nothing and says so.
    virtual void exportModel(QAbstractItemModel* model, const QString& name);
    // An export states only what was read: with nothing read it says so and
    // answers false.
    bool mayExport(bool anythingRead);
    // What an export writes for a value that was not read.
    static QString notReadText();
    // Calls forget, in the context's thread and life, with the attribute of
    // every read of the object that ended without a value (refused, failed,
    // not understood): what was shown of it before is no longer the meter's.
    static void onReadWithoutValue(IDlmsBaseObject* object, QObject* context,
                                   const std::function<void(ushort)>& forget);
    // As onReadWithoutValue, and for every attribute another window or the
    // composer got changed on the meter since: what a page offers on a value
    // it read (a command, a button) follows what it still knows. Connected
    // after the page's EditedFields followed the object, it finds the
    // attribute not read.
    static void onValueUnknown(IDlmsBaseObject* object, QObject* context, const std::function<void(ushort)>& forget);

    // The proxies with outstanding requests.
    bool isBusy() const { return !m_busy.isEmpty(); }

    enum class Request { Read, Write, Execute };
    // A request of a connected object that the core did not take (or whose
    // synchronous exchange failed): reported like a refusal.
    void reportFailure(IDlmsBaseObject* object, Request request, ushort index, DLMS::Error error);
    // The text of a result code the meter refused a request with, in the
    // connected meter's own terms.
    static QString refusalText(const DlmsApp::Core* core, Request request, uchar result);

    enum class NotWritten { NothingChanged, NothingRead };

private:
    // A Write ends through EditedFields::endWrite, so that every page says
    // the same in the same words.
    friend class EditedFields;
    // The end of a Write that sent nothing: its one status line says why.
    void reportNotWritten(NotWritten why);
    // What a Write held back, and why: the status line that ends the Write
    // names it beside what the meter took. Called after the Write's requests
    // were queued.
    void noteNotWritten(const QStringList& reasons);
    // A Write of synchronous steps, one SET after the other: no signal tells
    // the steps the meter took, and the Write's one line waits for its end.
    // endWriteSteps() counts the steps taken and lets the line be said.
    void beginWriteSteps();
    void endWriteSteps(int taken, bool unconfirmed);
    // The step of a Write in steps now with the meter, the SET of `attr`, and
    // where the Write stands: should the page go before the step ends, what
    // it knew of the other steps is said once the step does.
    void noteStepOnLine(const IDlmsBaseObject* object, quint16 attr, const Utils::WriteSteps::Stand& stand);
    void noteStepEnded();

protected:
    // Called by activate() once the page's objects are bound for this
    // connection; deactivation clears it.
    void setActive(bool active);
    // The object's readiness takes part in the page's enabled state.
    void followReadiness(IDlmsBaseObject* object);
    // Stays usable while the page is inactive and shows a meter's values.
    void keepUsableWhileInactive(QWidget* widget);
    // Of the attributes the page reads, those the collection gives no read
    // access to: said in the status line whenever the page is shown, until
    // the next activation. Nothing when every one is readable.
    void noteUnreadable(const IDlmsBaseObject* object, const QVector<quint16>& needed);
    void showEvent(QShowEvent* event) override;
    // The page's own widgets of a type: none of a box or file dialog the
    // page opened, which what the page does to its fields must not reach.
    template <class T>
    QList<T*> ownWidgets() const
    {
        QList<T*> own;
        const QWidget* top = window();
        for (T* widget : findChildren<T*>()) {
            if (widget->window() == top)
                own << widget;
        }
        return own;
    }
    // The engineer's Yes to the question before the object's method goes;
    // a No is said on the page's line. False also when the page went while
    // the question was open: the caller must not go on then.
    bool confirmMethod(IDlmsBaseObject* object, ushort method, const QString& question);
    // Forgets what the page shows of the previous meter.
    virtual void clearContent() {}
    // Empties the sub-tab list; the sub-tabs go once the event loop is back.
    void dropSubTabs();
    // The end of a page's constructor: starts empty and inactive, then
    // active when the core is ready already.
    void startLife();
    // What the core's readiness does to the page: true clears it and
    // activates it, false deactivates it.
    void followCore(bool ready);

signals:
    void changeHidden();
    void changeAvailable();
    void changeSubTab();
    // One line for the status bar: how the page's last Write ended.
    void statusMessage(const QString& text);
    // The first request after the page was idle.
    void workStarted();

private:
    void updateEnabled();
    void setReadOnly(bool readOnly);
    void disableAroundKept(QWidget* node);
    // Another meter was identified, or none: what the page kept of the one
    // before goes, also when this one never becomes ready.
    void followIdentity();
    // What clears the page for another meter: the fields, the rows and
    // their export, the refusals not yet reported.
    void forgetMeter();
    void onReadinessChange(bool ready);
    void onException(Request request, ushort index, DLMS::Error error);
    // Empty for a failure that is no error (the engineer closed the link).
    QString failureText(DLMS::Error error) const { return failureText(m_core, error); }
    static QString failureText(const DlmsApp::Core* core, DLMS::Error error);
    // A SET whose page went before the meter answered: the history and the
    // log say how it ended.
    static void followOrphanedWrite(const QSharedPointer<DlmsCommand>& command, DlmsApp::Core* core);
    // The pages with a step of a Write in steps on the line.
    static QVector<AwesomeTab*>& pagesWithStepOnLine();
    void record(const QObject* source, Request request, ushort index, const QString& errorText);
    // For the box alone; false when the source is none of the page's objects.
    bool recordError(const QObject* source, Request request, ushort index, const QString& errorText);
    // Stale: changed in another window since it was read, held back.
    enum class NotSent { Cancelled, Unanswered, Stale };
    // A SET or ACTION that ended without the meter's answer: the Write's line
    // names it.
    void noteNotSent(IDlmsBaseObject* object, Request request, ushort index, NotSent why);
    // The attribute or method as the collection names it, with its object.
    QString requestName(const IDlmsBaseObject* object, Request request, ushort index) const;
    void reportIfIdle();
    // The page whose Write line speaks for this tab: the outermost one that
    // holds it as an editor, not as a sub-page of the tree.
    AwesomeTab* writingPage();
    // Neither the page nor any editor it holds waits for the meter.
    bool isTreeIdle();
    void announceWrites(const QStringList& refusals);
    // The SET whose end the object now tells joins the page's line: said by
    // the page should its window go, its object's report leaves it out.
    void takeEnd(const QObject* source, ushort attr);
    static QVector<QWeakPointer<DlmsCommand>>& endsSaidByPage();
    static bool saidByPage(const QSharedPointer<DlmsCommand>& command);
    // The Write's line, what it was made of taken; `taken` tells a Write the
    // meter took whole.
    QString takeWriteLine(const QStringList& refusals, bool* taken);
    void sayUnsaidWrites();

    QVector<AwesomeTab*> m_subTabs;
    DlmsApp::Core* m_core;
    QPixmap m_icon;
    QString m_title;
    bool m_available = true;
    bool m_hidden = false;
    bool m_reporting = false;
    QStringList m_readErrors;
    QStringList m_writeErrors;
    QStringList m_executeErrors;
    // Writes the meter took, and its reasons for the ones it refused, since
    // the page was last idle.
    int m_written = 0;
    // The SETs among them, named: outside a Write in steps.
    QStringList m_writtenParts;
    QStringList m_writeReasons;
    // Parts of the last Write the page did not send.
    QStringList m_heldBack;
    // Requests cancelled before they ran, or cut off by the link's end.
    QStringList m_notSent;
    // Among them a SET cancelled, or one the link cut off: the line speaks
    // of a Write.
    bool m_writesNotSent = false;
    bool m_writesUnanswered = false;
    // The SETs whose ends the line takes in (takeEnd).
    QVector<QWeakPointer<DlmsCommand>> m_takenEnds;
    // Writes in steps under way: the line waits.
    int m_writeSteps = 0;
    struct StepOnLine {
        DLMS::Obis name;
        quint16 attr = 0;
        Utils::WriteSteps::Stand stand;
    };
    std::optional<StepOnLine> m_stepOnLine;
    QSet<const QObject*> m_connected;
    QSet<const QObject*> m_busy;
    // Of those, the ones whose requests all ended, the page not told yet;
    // and whether one went with a request still on the line.
    QSet<const QObject*> m_endedUnheard;
    bool m_wentBusy = false;
    bool m_active = false;
    // Something of a meter is shown: set by activation, cleared with it.
    bool m_shows = false;
    // Cleared for the meter identified last; its readiness need not again.
    bool m_forgotten = false;
    QVector<QPointer<IDlmsBaseObject>> m_followed;
    QVector<QPointer<QWidget>> m_kept;
    // What the read-only state disabled, to be enabled again.
    QVector<QPointer<QWidget>> m_readOnly;
    QString m_unreadableNote;
};
