#include "AwesomeTab.h"

#include "EditedFields.h"

#include "ApplicationInfo.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsObject.h"
#include "IDlmsBaseObject.h"
#include "OneLineFields.h"
#include "QuestionBox.h"
#include "ReportExport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDebug>
#include <QMessageBox>
#include <QPushButton>
#include <QPair>
#include <QPointer>
#include <QSharedPointer>
#include <QVector>

#include <algorithm>
#include <utility>

namespace {

// A Write's line: the history and the log tell one the meter took whole from
// one that fell short.
void logWriteLine(const QString& text, bool taken)
{
    if (taken)
        qInfo().noquote() << text;
    else
        qWarning().noquote() << text;
}

// Qt carries a parent's disabled state into its child windows. A page is
// disabled when the link drops: a box or file dialog it opened would stay
// on screen, modal and deaf to the engineer, and the program blocked. A
// window disabled only through its parent is enabled again, when the
// parent is disabled under it and when it is shown.
class AnswerableWindows : public QObject
{
public:
    static void install()
    {
        static AnswerableWindows* filter = nullptr;
        if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        filter = new AnswerableWindows(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(filter);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type == QEvent::EnabledChange || type == QEvent::Show) && watched->isWidgetType())
            enableIfInherited(static_cast<QWidget*>(watched));
        return false;
    }

private:
    using QObject::QObject;

    static void enableIfInherited(QWidget* widget)
    {
        if (!widget->isWindow() || widget->isEnabled() || widget->testAttribute(Qt::WA_ForceDisabled)
            || !widget->parentWidget())
            return;
        const Qt::WindowType type = widget->windowType();
        if (type != Qt::Window && type != Qt::Dialog && type != Qt::Sheet)
            return;
        widget->setEnabled(true);
        // Disabling took the focus from the window's field or button.
        if (widget->focusWidget() || !widget->isVisible())
            return;
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->defaultButton()) {
            box->defaultButton()->setFocus(Qt::OtherFocusReason);
            return;
        }
        for (QWidget* next = widget->nextInFocusChain(); next && next != widget; next = next->nextInFocusChain()) {
            if (next->isVisibleTo(widget) && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)) {
                next->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        widget->setFocus(Qt::OtherFocusReason);
    }
};

} // namespace

PageStatus* PageStatus::instance()
{
    static PageStatus* status = new PageStatus;
    return status;
}

AwesomeTab* PageStatus::pageOf(AwesomeTab* tab)
{
    AwesomeTab* page = tab;
    for (QWidget* parent = tab ? tab->parentWidget() : nullptr; parent; parent = parent->parentWidget()) {
        if (auto* outer = qobject_cast<AwesomeTab*>(parent))
            page = outer;
    }
    return page;
}

AwesomeTab::AwesomeTab(DlmsApp::Core* core, const QPixmap& icon, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_core(core)
    , m_icon(icon)
    , m_title(title)
{
    AnswerableWindows::install();
    OneLineFields::install();
    if (m_core) {
        connect(m_core, &DlmsApp::Core::updateReady, this, &AwesomeTab::followCore, Qt::QueuedConnection);
        // Whatever meter the link now reaches, the core names it from here
        // on, ready or not: an export of what the page kept would be filed
        // under it.
        connect(m_core, &DlmsApp::Core::getDeviceInformationSuccess, this, &AwesomeTab::followIdentity,
                Qt::QueuedConnection);
        connect(m_core, &DlmsApp::Core::getDeviceInformationFail, this, &AwesomeTab::followIdentity,
                Qt::QueuedConnection);
    }
    // Which page speaks is known only when the line comes: an editor may be
    // put into a page after it was made.
    connect(this, &AwesomeTab::statusMessage, PageStatus::instance(),
            [this](const QString& text) { emit PageStatus::instance()->message(PageStatus::pageOf(this), text); });
    connect(this, &AwesomeTab::workStarted, PageStatus::instance(),
            [this] { emit PageStatus::instance()->workStarted(PageStatus::pageOf(this)); });
    static const bool orphans = [] {
        DlmsObject::setOrphanedWriteReport(&AwesomeTab::followOrphanedWrite);
        return true;
    }();
    Q_UNUSED(orphans)
}

void AwesomeTab::followOrphanedWrite(const QSharedPointer<DlmsCommand>& command, DlmsApp::Core* core)
{
    if (!core)
        return;
    const Dictionary::DictionaryHelper* helper = core->dictionaryHelper();
    const DLMS::Obis name = command->obis();
    const QString what =
        QStringLiteral("%1 (%2)").arg(helper->attributeText(name, command->index()), helper->objectName(name));
    const QPointer<DlmsApp::Core> owner(core);
    // A page that goes in the middle of a Write in steps takes its proxy
    // along before its own base goes: where its Write stands is still here
    // to be read, and is said with this step's end. A page still there when
    // the step ends says its own.
    QVector<QPair<QPointer<AwesomeTab>, Utils::WriteSteps::Stand>> steps;
    for (AwesomeTab* page : qAsConst(pagesWithStepOnLine())) {
        if (page->m_core == core && page->m_stepOnLine->name == name && page->m_stepOnLine->attr == command->index())
            steps.append({page, page->m_stepOnLine->stand});
    }
    using End = DlmsObject::End;
    const auto say = [command, what, owner, steps](End end, DLMS::Error error) {
        // Its window's line, said as the window went, named it already.
        if (saidByPage(command))
            return;
        QString outcome;
        bool taken = false;
        if (end == End::Cancel) {
            outcome = EditedFields::heldBack(what, EditedFields::HeldBack::Cancelled);
        } else if (end == End::Fail) {
            const QString reason = owner && owner->linkEnd() == DlmsApp::Core::LinkEnd::ClosedByUser
                                       ? tr("the connection was closed")
                                       : failureText(owner.data(), error);
            outcome = tr("%1: no answer came (%2); read it again to see what the meter holds.").arg(what, reason);
        } else if (command->resultCode() != 0) {
            outcome = tr("%0: the meter did not take the write: %1")
                          .arg(what, refusalText(owner.data(), Request::Write, command->resultCode()));
        } else {
            outcome = tr("%0: written to the meter.").arg(what);
            taken = true;
        }
        QString text = tr("After its window was closed: %1").arg(outcome);
        using StepEnd = Utils::WriteSteps::End;
        const StepEnd stepEnd = end == End::Fail ? StepEnd::Unconfirmed : taken ? StepEnd::Taken : StepEnd::NotTaken;
        for (const auto& step : steps) {
            if (step.first)
                continue;
            const QString report = step.second.report(stepEnd);
            if (!report.isEmpty()) {
                text += QLatin1Char('\n') + report;
                taken = false;
            }
            break;
        }
        logWriteLine(text, taken);
    };
    DlmsObject::followEnd(command, PageStatus::instance(), say);
}

QVector<QWeakPointer<DlmsCommand>>& AwesomeTab::endsSaidByPage()
{
    static QVector<QWeakPointer<DlmsCommand>> ends;
    return ends;
}

bool AwesomeTab::saidByPage(const QSharedPointer<DlmsCommand>& command)
{
    QVector<QWeakPointer<DlmsCommand>>& said = endsSaidByPage();
    const auto it = std::find(said.begin(), said.end(), command);
    if (it == said.end())
        return false;
    said.erase(it);
    return true;
}

void AwesomeTab::takeEnd(const QObject* source, ushort attr)
{
    const DlmsObject* object = static_cast<const IDlmsBaseObject*>(source)->object();
    const QSharedPointer<DlmsCommand>& command = object->ending();
    if (command && command->type() == DlmsCommand::Set && command->index() == attr
        && command->obis() == object->logicalName())
        m_takenEnds << command;
}

QVector<AwesomeTab*>& AwesomeTab::pagesWithStepOnLine()
{
    static QVector<AwesomeTab*> pages;
    return pages;
}

AwesomeTab::~AwesomeTab()
{
    pagesWithStepOnLine().removeOne(this);
    sayUnsaidWrites();
    // Proxies that are children of the page go after this base: their
    // signals must not reach it any more.
    for (const QObject* object : qAsConst(m_connected))
        disconnect(object, nullptr, this, nullptr);
}

void AwesomeTab::setTabHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    emit changeHidden();
}

void AwesomeTab::setTabAvailable(bool available)
{
    if (m_available == available)
        return;
    m_available = available;
    emit changeAvailable();
}

QVector<AwesomeTab*>& AwesomeTab::subTabs()
{
    return m_subTabs;
}

void AwesomeTab::dropSubTabs()
{
    const QVector<AwesomeTab*> old = std::exchange(m_subTabs, QVector<AwesomeTab*>());
    // Later: a sub-tab in a synchronous exchange still runs its event loop.
    for (AwesomeTab* tab : old)
        tab->deleteLater();
}

void AwesomeTab::connectObject(IDlmsBaseObject* object)
{
    if (!object || m_connected.contains(object))
        return;
    m_connected.insert(object);
    connect(object, &IDlmsBaseObject::readFail, this, &AwesomeTab::onReadFail);
    connect(object, &IDlmsBaseObject::writeFail, this, &AwesomeTab::onWriteFail);
    connect(object, &IDlmsBaseObject::executeFail, this, &AwesomeTab::onExecuteFail);
    connect(object, &IDlmsBaseObject::writeSuccess, this, [this, object](ushort attr) {
        ++m_written;
        // A Write in steps names the steps taken in its own report.
        if (m_writeSteps == 0 && m_core)
            m_writtenParts << requestName(object, Request::Write, attr);
    });
    connect(object, &IDlmsBaseObject::readException, this,
            [this](ushort attr, DLMS::Error error) { onException(Request::Read, attr, error); });
    connect(object, &IDlmsBaseObject::writeException, this,
            [this](ushort attr, DLMS::Error error) { onException(Request::Write, attr, error); });
    connect(object, &IDlmsBaseObject::executeException, this,
            [this](ushort method, DLMS::Error error) { onException(Request::Execute, method, error); });
    connect(object, &IDlmsBaseObject::writeCancel, this,
            [this, object](ushort attr) { noteNotSent(object, Request::Write, attr, NotSent::Cancelled); });
    connect(object, &IDlmsBaseObject::executeCancel, this,
            [this, object](ushort method) { noteNotSent(object, Request::Execute, method, NotSent::Cancelled); });
    connect(object, &IDlmsBaseObject::writeHeldBack, this,
            [this, object](ushort attr) { noteNotSent(object, Request::Write, attr, NotSent::Stale); });
    // Queued: the box of the report must not open inside the proxy's own
    // signal. The proxy reports a result before its readiness, so the
    // refusal is recorded by the time the readiness arrives.
    connect(object, &IDlmsBaseObject::readinessChange, this, &AwesomeTab::onReadinessChange, Qt::QueuedConnection);
    connect(object, &IDlmsBaseObject::readinessChange, this, [this, object](bool ready) {
        if (ready)
            m_endedUnheard.insert(object);
        else
            m_endedUnheard.remove(object);
    });
    connect(object, &QObject::destroyed, this, [this](QObject* gone) {
        if (m_busy.contains(gone) && !m_endedUnheard.remove(gone))
            m_wentBusy = true;
        m_connected.remove(gone);
        if (m_busy.remove(gone) && m_busy.isEmpty())
            QMetaObject::invokeMethod(this, &AwesomeTab::reportIfIdle, Qt::QueuedConnection);
    });
}

void AwesomeTab::startLife()
{
    clearContent();
    diactivate();
    if (m_core && m_core->isReady())
        activate();
}

void AwesomeTab::diactivate()
{
    setActive(false);
}

void AwesomeTab::followCore(bool ready)
{
    if (!ready) {
        setActive(false);
        diactivate();
        return;
    }
    // Not through setActive: a page that enables itself in activate() is
    // not disabled first.
    m_active = false;
    // The previous connection's answers and refusals belong to it.
    for (const QObject* object : qAsConst(m_connected))
        const_cast<QObject*>(object)->blockSignals(false);
    // Forgotten when this meter was identified, and untouched since: the
    // page, inactive and disabled, can have taken nothing in between.
    if (!std::exchange(m_forgotten, false))
        forgetMeter();
    activate();
}

void AwesomeTab::followIdentity()
{
    // A page of this meter (activated since) has nothing of another.
    if (m_active)
        return;
    // The lost connection's proxies are silenced, yet their own signals are
    // what empties the views that follow them: heard for the clearing alone.
    // A page may let go of its proxies while it forgets.
    QVector<QPointer<QObject>> silenced;
    for (const QObject* object : qAsConst(m_connected)) {
        if (object->signalsBlocked()) {
            silenced << const_cast<QObject*>(object);
            silenced.last()->blockSignals(false);
        }
    }
    forgetMeter();
    for (const QPointer<QObject>& object : qAsConst(silenced)) {
        if (object)
            object->blockSignals(true);
    }
    m_forgotten = true;
    updateEnabled();
}

void AwesomeTab::forgetMeter()
{
    m_busy.clear();
    m_takenEnds.clear();
    m_readErrors.clear();
    m_writeErrors.clear();
    m_executeErrors.clear();
    m_shows = false;
    m_unreadableNote.clear();
    setReadOnly(false);
    // Every field bound in the page shows not read until this meter's value comes.
    for (EditedFields* fields : EditedFields::registries()) {
        const QVector<EditedFields::Binding> bindings = fields->bindings();
        if (std::any_of(bindings.cbegin(), bindings.cend(),
                        [this](const EditedFields::Binding& b) { return isAncestorOf(b.field); }))
            fields->clear();
    }
    clearContent();
}

void AwesomeTab::setActive(bool active)
{
    if (active) {
        for (const QObject* object : qAsConst(m_connected))
            const_cast<QObject*>(object)->blockSignals(false);
        m_shows = true;
    } else if (m_active) {
        // Late answers of the lost connection must not reach the page.
        for (const QObject* object : qAsConst(m_connected))
            const_cast<QObject*>(object)->blockSignals(true);
    }
    m_active = active;
    updateEnabled();
}

void AwesomeTab::followReadiness(IDlmsBaseObject* object)
{
    if (!object || m_followed.contains(object))
        return;
    m_followed << object;
    connect(object, &IDlmsBaseObject::readinessChange, this, &AwesomeTab::updateEnabled);
}

void AwesomeTab::keepUsableWhileInactive(QWidget* widget)
{
    if (widget && !m_kept.contains(widget))
        m_kept << widget;
}

void AwesomeTab::updateEnabled()
{
    const bool ready = std::all_of(m_followed.cbegin(), m_followed.cend(),
                                   [](const QPointer<IDlmsBaseObject>& object) { return !object || object->isReady(); });
    const bool readOnly = !m_active && m_shows && !m_kept.isEmpty();
    setReadOnly(readOnly);
    setEnabled((m_active && ready) || readOnly);
}

void AwesomeTab::setReadOnly(bool readOnly)
{
    if (!readOnly) {
        for (const QPointer<QWidget>& widget : qAsConst(m_readOnly)) {
            if (widget)
                widget->setEnabled(true);
        }
        m_readOnly.clear();
    } else if (m_readOnly.isEmpty()) {
        disableAroundKept(this);
    }
}

void AwesomeTab::disableAroundKept(QWidget* node)
{
    const QList<QWidget*> children = node->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* child : children) {
        if (child->isWindow() || m_kept.contains(child))
            continue;
        const bool holdsKept = std::any_of(m_kept.cbegin(), m_kept.cend(), [child](const QPointer<QWidget>& kept) {
            return kept && child->isAncestorOf(kept);
        });
        if (holdsKept) {
            disableAroundKept(child);
        } else if (!child->testAttribute(Qt::WA_ForceDisabled)) {
            // What the page disabled itself stays so.
            child->setEnabled(false);
            m_readOnly << child;
        }
    }
}

void AwesomeTab::onReadFail(ushort attr, uchar result)
{
    record(sender(), Request::Read, attr, refusalText(m_core, Request::Read, result));
}

void AwesomeTab::onWriteFail(ushort attr, uchar result)
{
    record(sender(), Request::Write, attr, refusalText(m_core, Request::Write, result));
}

void AwesomeTab::onExecuteFail(ushort method, uchar result)
{
    record(sender(), Request::Execute, method, refusalText(m_core, Request::Execute, result));
}

void AwesomeTab::onException(Request request, ushort index, DLMS::Error error)
{
    // The link ended under a SET or ACTION: whether the meter took it is not
    // known, and the Write's line says so rather than that it was refused.
    const bool unanswered = request != Request::Read && error == DLMS::HdlcNotOpen;
    if (unanswered)
        noteNotSent(qobject_cast<IDlmsBaseObject*>(sender()), request, index, NotSent::Unanswered);
    const QString text = failureText(error);
    if (text.isEmpty())
        return;
    if (unanswered)
        recordError(sender(), request, index, text);
    else
        record(sender(), request, index, text);
}

QString AwesomeTab::requestName(const IDlmsBaseObject* object, Request request, ushort index) const
{
    const DLMS::Obis name = object->object()->logicalName();
    const Dictionary::DictionaryHelper* helper = m_core->dictionaryHelper();
    const QString what = request == Request::Execute ? helper->methodText(name, quint8(index))
                                                     : helper->attributeText(name, quint8(index));
    return QStringLiteral("%1 (%2)").arg(what, helper->objectName(name));
}

void AwesomeTab::noteNotSent(IDlmsBaseObject* object, Request request, ushort index, NotSent why)
{
    // A Write in steps names each part that did not go in its own report;
    // why a part was held back, only this says.
    if (!object || !m_connected.contains(object) || !m_core
        || (request == Request::Write && m_writeSteps > 0 && why != NotSent::Stale))
        return;
    const QString what = requestName(object, request, index);
    if (why == NotSent::Stale) {
        m_notSent << EditedFields::heldBack(what, EditedFields::HeldBack::NotRead);
    } else if (why == NotSent::Cancelled) {
        m_notSent << (request == Request::Execute
                          ? tr("%1: not run, as its request was cancelled.").arg(what)
                          : EditedFields::heldBack(what, EditedFields::HeldBack::Cancelled));
    } else {
        const QString reason = m_core->linkEnd() == DlmsApp::Core::LinkEnd::ClosedByUser
                                   ? tr("the connection was closed")
                                   : failureText(DLMS::HdlcNotOpen);
        m_notSent << (request == Request::Execute
                          ? tr("%1: no answer came (%2); the meter may or may not have run it.").arg(what, reason)
                          : tr("%1: no answer came (%2); read it again to see what the meter holds.")
                                .arg(what, reason));
    }
    if (request == Request::Write) {
        (why == NotSent::Unanswered ? m_writesUnanswered : m_writesNotSent) = true;
        takeEnd(object, index);
    }
    // A page whose requests all ended while it was idle still says it.
    if (m_busy.isEmpty())
        QMetaObject::invokeMethod(this, &AwesomeTab::reportIfIdle, Qt::QueuedConnection);
}

bool AwesomeTab::confirmMethod(IDlmsBaseObject* object, ushort method, const QString& question)
{
    // Named before the question: a page the link's end deactivates meanwhile
    // forgets its objects.
    const QString what = object && m_core && m_connected.contains(object)
                             ? requestName(object, Request::Execute, method)
                             : QString();
    QPointer<AwesomeTab> self(this);
    if (askYesNo(this, question))
        return true;
    if (!self || what.isEmpty())
        return false;
    m_notSent << EditedFields::heldBack(what, EditedFields::HeldBack::Declined);
    if (m_busy.isEmpty())
        QMetaObject::invokeMethod(this, &AwesomeTab::reportIfIdle, Qt::QueuedConnection);
    return false;
}

void AwesomeTab::reportFailure(IDlmsBaseObject* object, Request request, ushort index, DLMS::Error error)
{
    // A SET the proxy held back as stale was named already.
    if (!object || !m_connected.contains(object) || (request == Request::Write && object->isStale(index)))
        return;
    const QString text = failureText(error);
    if (!text.isEmpty())
        record(object, request, index, text);
    reportIfIdle();
}

QString AwesomeTab::failureText(const DlmsApp::Core* core, DLMS::Error error)
{
    // Whatever the link ended, the requests on it fail alike: the link's end
    // says what happened.
    if (error == DLMS::HdlcNotOpen && core) {
        switch (core->linkEnd()) {
        case DlmsApp::Core::LinkEnd::ClosedByUser:
            return QString();
        case DlmsApp::Core::LinkEnd::NoAnswer:
            return tr("no answer from the meter");
        case DlmsApp::Core::LinkEnd::None:
        case DlmsApp::Core::LinkEnd::IdentificationRefused:
            break;
        }
    }
    return DLMS::errorString(error);
}

void AwesomeTab::exportModel(QAbstractItemModel* model, const QString& name)
{
    if (!mayExport(model && model->rowCount() > 0))
        return;
    Utils::saveModelReport(model, m_title, name, m_core, this);
}

bool AwesomeTab::mayExport(bool anythingRead)
{
    if (!anythingRead)
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Read data for export"), QMessageBox::Ok);
    return anythingRead;
}

QString AwesomeTab::notReadText()
{
    return tr("Not read");
}

void AwesomeTab::onReadWithoutValue(IDlmsBaseObject* object, QObject* context,
                                    const std::function<void(ushort)>& forget)
{
    connect(object, &IDlmsBaseObject::readFail, context, [forget](ushort attr) { forget(attr); });
    connect(object, &IDlmsBaseObject::readException, context, [forget](ushort attr) { forget(attr); });
    connect(object, &IDlmsBaseObject::parseError, context, [forget](ushort attr) { forget(attr); });
}

void AwesomeTab::onValueUnknown(IDlmsBaseObject* object, QObject* context, const std::function<void(ushort)>& forget)
{
    onReadWithoutValue(object, context, forget);
    connect(object, &IDlmsBaseObject::changedElsewhere, context, [forget](ushort attr) { forget(attr); });
}

void AwesomeTab::record(const QObject* source, Request request, ushort index, const QString& errorText)
{
    if (recordError(source, request, index, errorText) && request == Request::Write) {
        m_writeReasons << errorText;
        takeEnd(source, index);
    }
}

bool AwesomeTab::recordError(const QObject* source, Request request, ushort index, const QString& errorText)
{
    // Only the objects handed to connectObject say which object failed.
    if (!source || !m_connected.contains(source) || !m_core)
        return false;
    const auto* object = static_cast<const IDlmsBaseObject*>(source);
    const DLMS::Obis name = object->object()->logicalName();
    const Dictionary::DictionaryHelper* helper = m_core->dictionaryHelper();
    QString line;
    if (request == Request::Execute) {
        line = QCoreApplication::translate("AwesomeTab", "Object: %0 method: %1 error: %2\n")
                   .arg(helper->objectName(name), helper->methodText(name, quint8(index)), errorText);
    } else {
        line = QCoreApplication::translate("AwesomeTab", "Object: %0 attribute: %1 error: %2\n")
                   .arg(helper->objectName(name), helper->attributeText(name, quint8(index)), errorText);
    }
    switch (request) {
    case Request::Read:
        m_readErrors << line;
        break;
    case Request::Write:
        m_writeErrors << line;
        break;
    case Request::Execute:
        m_executeErrors << line;
        break;
    }
    return true;
}

QString AwesomeTab::refusalText(const DlmsApp::Core* core, Request request, uchar result)
{
    const DLMS::ErrorNames* overrides = nullptr;
    if (core && core->isMakerDevice() && !core->firmwareAtLeast(QStringLiteral("2.0.0")))
        overrides = &DLMS::accessErrorNames;
    else if (request == Request::Read)
        overrides = &DLMS::longGetErrorNames;
    else if (request == Request::Execute)
        overrides = &DLMS::longActionErrorNames;
    const char* name = nullptr;
    if (overrides)
        name = overrides->value(result, nullptr);
    if (!name)
        name = DLMS::errorNames.value(result, nullptr);
    if (!name)
        return QString::number(result);
    return QCoreApplication::translate("DLMS::Error", name);
}

void AwesomeTab::onReadinessChange(bool ready)
{
    const QObject* source = sender();
    if (!source || !m_connected.contains(source))
        return;
    if (!ready) {
        const bool idle = m_busy.isEmpty();
        m_busy.insert(source);
        if (idle)
            emit workStarted();
        return;
    }
    if (!m_busy.remove(source))
        return;
    reportIfIdle();
}

void AwesomeTab::reportIfIdle()
{
    // One box at a time: what arrives while it is open is shown after it.
    if (m_reporting)
        return;
    // One line per Write of a page, for the editors it holds too: an
    // editor's part joins the page's line, said once all of them are idle.
    AwesomeTab* page = writingPage();
    const bool toSay = m_writeSteps == 0
        && (m_written > 0 || !m_writeReasons.isEmpty() || !m_heldBack.isEmpty() || !m_notSent.isEmpty());
    if (page != this && toSay && m_busy.isEmpty()) {
        page->m_written += std::exchange(m_written, 0);
        page->m_writtenParts += std::exchange(m_writtenParts, QStringList());
        page->m_writeReasons += std::exchange(m_writeReasons, QStringList());
        page->m_heldBack += std::exchange(m_heldBack, QStringList());
        page->m_notSent += std::exchange(m_notSent, QStringList());
        page->m_writesNotSent |= std::exchange(m_writesNotSent, false);
        page->m_writesUnanswered |= std::exchange(m_writesUnanswered, false);
        page->m_takenEnds += std::exchange(m_takenEnds, {});
        QMetaObject::invokeMethod(page, &AwesomeTab::reportIfIdle, Qt::QueuedConnection);
    } else if (page == this && toSay && isTreeIdle()) {
        announceWrites(std::exchange(m_writeReasons, QStringList()));
    }
    while (m_busy.isEmpty() && !(m_readErrors.isEmpty() && m_writeErrors.isEmpty() && m_executeErrors.isEmpty())) {
        // Taken out first: the box's event loop may deliver new refusals.
        const QStringList reads = std::exchange(m_readErrors, QStringList());
        const QStringList writes = std::exchange(m_writeErrors, QStringList());
        const QStringList executes = std::exchange(m_executeErrors, QStringList());
        const QString separator = QStringLiteral("\r\n    \u2022 ");
        QString text = tr("Errors occurred while exchanging data with the metering device\r\r\n");
        if (!reads.isEmpty())
            text += tr("Reading error:\r\n    \u2022 ") + reads.join(separator);
        if (!writes.isEmpty())
            text += tr("Writing error:\r\n    \u2022 ") + writes.join(separator);
        if (!executes.isEmpty())
            text += tr("Execute error:\r\n    \u2022 ") + executes.join(separator);
        QPointer<AwesomeTab> self(this);
        m_reporting = true;
        // A box inherits a disabled page's state and could never be dismissed:
        // a page deactivated by the failure itself shows it without parent.
        QMessageBox::warning(isEnabled() ? this : nullptr, Utils::applicationTitle(), text, QMessageBox::Ok,
                             QMessageBox::NoButton);
        if (!self)
            return;
        m_reporting = false;
    }
}

AwesomeTab* AwesomeTab::writingPage()
{
    AwesomeTab* page = this;
    for (QWidget* parent = parentWidget(); parent; parent = parent->parentWidget()) {
        auto* outer = qobject_cast<AwesomeTab*>(parent);
        if (!outer)
            continue;
        // A sub-page of the tree speaks for itself.
        if (outer->subTabs().contains(page))
            break;
        page = outer;
    }
    return page;
}

bool AwesomeTab::isTreeIdle()
{
    if (!m_busy.isEmpty())
        return false;
    const QList<AwesomeTab*> inner = findChildren<AwesomeTab*>();
    return std::none_of(inner.cbegin(), inner.cend(),
                        [this](AwesomeTab* tab) { return tab->isBusy() && tab->writingPage() == this; });
}

void AwesomeTab::reportNotWritten(NotWritten why)
{
    const QString text = why == NotWritten::NothingRead
                             ? tr("%0: nothing was written: read the values from the meter first.").arg(m_title)
                             : tr("%0: nothing to write: no value was changed.").arg(m_title);
    qInfo().noquote() << text;
    emit statusMessage(text);
}

void AwesomeTab::noteNotWritten(const QStringList& reasons)
{
    if (reasons.isEmpty())
        return;
    m_heldBack = reasons;
    // Queued behind the readiness of the requests the Write queued, so that
    // the line waits for their answers.
    QMetaObject::invokeMethod(this, &AwesomeTab::reportIfIdle, Qt::QueuedConnection);
}

void AwesomeTab::beginWriteSteps()
{
    ++m_writeSteps;
}

void AwesomeTab::endWriteSteps(int taken, bool unconfirmed)
{
    if (m_writeSteps > 0)
        --m_writeSteps;
    m_written += taken;
    m_writesUnanswered |= unconfirmed;
    QMetaObject::invokeMethod(this, &AwesomeTab::reportIfIdle, Qt::QueuedConnection);
}

void AwesomeTab::noteStepOnLine(const IDlmsBaseObject* object, quint16 attr, const Utils::WriteSteps::Stand& stand)
{
    m_stepOnLine = StepOnLine{object->object()->logicalName(), attr, stand};
    if (!pagesWithStepOnLine().contains(this))
        pagesWithStepOnLine().append(this);
}

void AwesomeTab::noteStepEnded()
{
    m_stepOnLine.reset();
    pagesWithStepOnLine().removeOne(this);
}

void AwesomeTab::announceWrites(const QStringList& refusals)
{
    bool taken = false;
    const QString text = takeWriteLine(refusals, &taken);
    logWriteLine(text, taken);
    emit statusMessage(text);
}

void AwesomeTab::sayUnsaidWrites()
{
    // A window that goes in the turn its requests ended has its line still
    // to say. Requests still on the line are said as each ends, a Write in
    // steps with its step.
    const bool onLine = m_wentBusy
        || std::any_of(m_busy.cbegin(), m_busy.cend(),
                       [this](const QObject* object) { return !m_endedUnheard.contains(object); });
    if (onLine || m_writeSteps > 0
        || (m_written == 0 && m_writeReasons.isEmpty() && m_heldBack.isEmpty() && m_notSent.isEmpty()))
        return;
    QVector<QWeakPointer<DlmsCommand>>& said = endsSaidByPage();
    said.erase(std::remove_if(said.begin(), said.end(), [](const QWeakPointer<DlmsCommand>& end) { return end.isNull(); }),
               said.end());
    said += std::exchange(m_takenEnds, {});
    QStringList outcomes;
    bool taken = false;
    if (m_writeReasons.isEmpty() && m_heldBack.isEmpty() && m_notSent.isEmpty() && !m_writesUnanswered
        && m_written == m_writtenParts.size()) {
        // Each request named, as those said after their window went.
        for (const QString& part : qAsConst(m_writtenParts))
            outcomes << tr("%0: written to the meter.").arg(part);
        taken = true;
    } else {
        outcomes << takeWriteLine(std::exchange(m_writeReasons, QStringList()), &taken);
    }
    for (const QString& outcome : qAsConst(outcomes))
        logWriteLine(tr("After its window was closed: %1").arg(outcome), taken);
}

QString AwesomeTab::takeWriteLine(const QStringList& refusals, bool* taken)
{
    *taken = false;
    m_takenEnds.clear();
    const int written = std::exchange(m_written, 0);
    const QStringList writtenParts = std::exchange(m_writtenParts, QStringList());
    // What the Write held back, then the requests that did not go or got no
    // answer, in the order they ended.
    const bool unanswered = std::exchange(m_writesUnanswered, false);
    const bool aboutWrites = std::exchange(m_writesNotSent, false) || unanswered || written > 0
        || !refusals.isEmpty() || !m_heldBack.isEmpty();
    const QStringList heldBack = std::exchange(m_heldBack, QStringList()) + std::exchange(m_notSent, QStringList());
    const QString notSent = heldBack.join(QLatin1Char(' '));
    QString text;
    if (!aboutWrites) {
        // Only methods that did not run: no Write to speak of.
        text = QStringLiteral("%0: %1").arg(m_title, notSent);
    } else if (refusals.isEmpty() && heldBack.isEmpty()) {
        text = tr("%0: written to the meter.").arg(m_title);
        *taken = true;
    } else if (refusals.isEmpty()) {
        if (written > 0)
            text = tr("%0: written to the meter, except: %1").arg(m_title, notSent);
        else if (unanswered)
            // What the meter holds of a SET the link cut off is not known.
            text = tr("%0: the meter did not confirm the write: %1").arg(m_title, notSent);
        else
            text = tr("%0: nothing was written: %1").arg(m_title, notSent);
    } else {
        QStringList reasons = refusals;
        reasons.removeDuplicates();
        text = tr("%0: the meter did not take the write: %1").arg(m_title, reasons.join(QStringLiteral("; ")));
        // What it took before it refused is the meter's now.
        if (!writtenParts.isEmpty())
            text += QLatin1Char(' ') + tr("Written: %1.").arg(writtenParts.join(QStringLiteral(", ")));
        if (!heldBack.isEmpty())
            text += QLatin1Char(' ') + tr("Not sent: %1").arg(notSent);
    }
    return text;
}

void AwesomeTab::noteUnreadable(const IDlmsBaseObject* object, const QVector<quint16>& needed)
{
    QStringList unreadable;
    for (quint16 attribute : needed) {
        if (!object->isReadable(attribute))
            unreadable << QString::number(attribute);
    }
    m_unreadableNote.clear();
    if (unreadable.isEmpty())
        return;
    const DLMS::Obis name = object->object()->logicalName();
    const QString objectName = m_core ? m_core->dictionaryHelper()->objectName(name) : name.toString();
    // Buttons left disabled by the collection say nothing themselves.
    m_unreadableNote = tr("%0: the dictionary collection gives no read access to %1 (attributes: %2); "
                          "the page cannot read them.")
                           .arg(m_title, objectName, unreadable.join(QStringLiteral(", ")));
    if (isVisible())
        emit statusMessage(m_unreadableNote);
}

void AwesomeTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_unreadableNote.isEmpty())
        emit statusMessage(m_unreadableNote);
}
