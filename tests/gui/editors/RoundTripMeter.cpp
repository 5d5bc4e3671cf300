/*
 * Drives a page or editor through Read and Write against a simulated meter and tells whether the
 * stored values or the traffic came out wrong. runUnchanged() takes a snapshot, run() builds the
 * page and lets readThenWrite() press its buttons, and changedSince() then compares the bytes.
 * Each press goes through click(), which ends in settle(), so the next step starts only when the
 * page is idle. run() judges the pass by the meter's request log and box counters: it clears the
 * log first and measures the boxes against their counts at the start.
 */
#include "RoundTripMeter.h"

#include "AXDRConverter.h"
#include "AwesomeTab.h"
#include "EditorAttribute.h"
#include "SimDefaultMeter.h"
#include "SimValueObjects.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

// Snapshots, sets() and Pass::written share this form, so they can be compared as plain strings.
QString RoundTripMeter::key(const DLMS::Obis& name, int attribute)
{
    return QStringLiteral("%1/%2").arg(name.toString()).arg(attribute);
}

RoundTripMeter::RoundTripMeter(const QString& firmware, const QString& model)
    : m_meter(std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), firmware))
{
    if (!model.isEmpty())
        SimObjects::setModel(server(), model);
}

RoundTripMeter::Snapshot RoundTripMeter::snapshot()
{
    Snapshot values;
    const auto& objects = m().collection().objects();
    for (auto object = objects.cbegin(); object != objects.cend(); ++object) {
        for (const Dictionary::Attribute& attribute : object->attributes) {
            const QSharedPointer<QByteArray> bytes =
                DLMS::AXDRConverter::encode(server().value(object.key(), quint8(attribute.number)));
            // A value that cannot be encoded still gets an entry, "?", so it is compared rather
            // than dropped.
            values.insert(key(object.key(), attribute.number), bytes ? *bytes : QByteArray("?"));
        }
    }
    return values;
}

QStringList RoundTripMeter::changedSince(const Snapshot& before)
{
    const QString clockTime = key(SimDefaultMeter::clock, 2);
    const Snapshot after = snapshot();
    QStringList changed;
    // Goes by the keys of the earlier snapshot: an attribute gone since then shows nothing after
    // the arrow, and one that is new is not reported.
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (it.key() != clockTime && after.value(it.key()) != it.value())
            changed << QStringLiteral("%1: %2 -> %3")
                           .arg(it.key(), QString::fromLatin1(it.value().toHex(' ')),
                                QString::fromLatin1(after.value(it.key()).toHex(' ')));
    }
    return changed;
}

QStringList RoundTripMeter::sets() const
{
    QStringList result;
    // Results are not looked at, so a refused SET is listed too; run() checks for refusals on its
    // own.
    for (const SimDlmsServer::Request& request : m_meter->server().requests()) {
        // A SET in blocks too: each of its blocks names the attribute.
        if (request.service == SimDlmsServer::Service::Set || request.service == SimDlmsServer::Service::SetBlock) {
            const QString set = key(request.logicalName, request.index);
            if (!result.contains(set))
                result << set;
        }
    }
    return result;
}

namespace {

// The page or one of the pages it holds has a request outstanding.
bool anyBusy(const AwesomeTab& page)
{
    if (page.isBusy())
        return true;
    // findChildren() gives only descendants, which is why the page itself is asked first.
    const QList<AwesomeTab*> inner = page.findChildren<AwesomeTab*>();
    return std::any_of(inner.cbegin(), inner.cend(), [](const AwesomeTab* tab) { return tab->isBusy(); });
}

// Seen once every event posted before it, and every one those post in turn,
// was delivered: it is posted at the lowest priority.
class PostedMarker : public QObject
{
public:
    // QObject's destructor removes a posted event still waiting, so a marker given up at the
    // deadline leaves nothing in the queue.
    PostedMarker() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::LowEventPriority); }
    bool seen() const { return m_seen; }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_seen = true;
        return true;
    }

private:
    bool m_seen = false;
};

// Sleeps until an event comes, and checks again after each; the timer wakes
// the last sleep, for a failure rather than a hang.
bool waitOnEvents(const std::function<bool()>& condition, const QDeadlineTimer& deadline)
{
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(int(std::max<qint64>(deadline.remainingTime(), 0)));
    // The condition is tested before the deadline, so one met by the last event counts even when
    // the time has just run out.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

} // namespace

bool RoundTripMeter::settle(AwesomeTab& page)
{
    // A request the page sends makes its proxy busy at once, and the page
    // hears of it queued; an answer may start more requests. Settled when
    // the events posted so far are delivered, no page has a request left,
    // and the meter heard nothing new meanwhile.
    const QDeadlineTimer deadline(20000);
    // One deadline covers all rounds. The count is taken before the marker is posted: if it goes
    // from 4 to 5 while the marker waits, the page may look idle with an answer still to be
    // handled, so another round runs. After a busy spell it also goes round again, since the last
    // answer may have queued more work.
    for (;;) {
        const int heard = server().requests().size();
        const PostedMarker marker;
        if (!waitOnEvents([&marker] { return marker.seen(); }, deadline))
            return false;
        if (anyBusy(page)) {
            if (!waitOnEvents([&page] { return !anyBusy(page); }, deadline))
                return false;
        } else if (server().requests().size() == heard) {
            return true;
        }
    }
}

bool RoundTripMeter::click(AwesomeTab& page, QPushButton* button)
{
    if (m_click)
        m_click(page, button);
    else
        button->click();
    return settle(page);
}

bool RoundTripMeter::press(AwesomeTab& page, const QString& name)
{
    auto* button = page.findChild<QPushButton*>(name);
    if (!button || !button->isEnabled()) {
        qWarning() << "no enabled button" << name << "on" << page.title();
        return false;
    }
    return click(page, button);
}

bool RoundTripMeter::pressAll(AwesomeTab& page, const QString& text, const std::function<bool(QPushButton*)>& wanted)
{
    // Collected once, before the first click: a button the page adds in response is not pressed,
    // and the page must not delete a listed one while the loop runs.
    const QList<QPushButton*> buttons = page.findChildren<QPushButton*>();
    bool any = false;
    for (QPushButton* button : buttons) {
        // Checked at each button's turn, so one that an earlier click disabled or hid is skipped.
        if (button->text() != text || !button->isVisibleTo(&page) || !button->isEnabled())
            continue;
        // Set before `wanted` is asked: when it turns down every button, the result is still true.
        any = true;
        if (wanted && !wanted(button))
            continue;
        if (!click(page, button))
            return false;
    }
    if (!any)
        qWarning() << "no enabled button" << text << "on" << page.title();
    return any;
}

bool RoundTripMeter::readThenWrite(AwesomeTab& page, const QStringList& reads, const QStringList& writes, bool strict)
{
    page.show();
    if (!editorWait([&] { return page.isEnabled(); }, 5000)) {
        qWarning() << page.title() << "stays disabled";
        return false;
    }
    for (const QString& name : reads) {
        if (!press(page, name))
            return false;
    }
    for (const QString& name : writes) {
        auto* button = page.findChild<QPushButton*>(name);
        // Only a button found by its object name can be skipped here. A name that matches none is
        // taken as a button text, and pressAll() needs at least one enabled match even when not
        // strict.
        if (!strict && button && !button->isEnabled())
            continue;
        if (!(button ? press(page, name) : pressAll(page, name)))
            return false;
    }
    return true;
}

bool RoundTripMeter::attributeRoundTrip(const DLMS::Obis& name, quint16 attribute)
{
    EditorAttribute editor(core(), name, attribute);
    if (!editor.read() || !settle(editor) || !editor.hasValue())
        return false;
    // True means only that the Write came to an end; whether the meter took the value has to be
    // checked from the log or a snapshot.
    editor.write();
    return settle(editor);
}

bool RoundTripMeter::run(const Pass& pass, QString* problem, bool strict)
{
    // Cleared before the page is built, so requests sent while it is constructed count as part of
    // the pass.
    server().clearLog();
    const int unexpected = m().boxes.unexpected();
    // Taken before `prepare` queues its answers: from 0, one expected box makes it 1, and it must
    // be back at 0 by the end.
    const int pending = m().boxes.pending();
    const int seen = m().boxes.seen().size();
    std::unique_ptr<AwesomeTab> page(pass.make(core()));
    if (pass.prepare)
        pass.prepare(*this, *page);
    if (!readThenWrite(*page, pass.reads, pass.writes, strict)) {
        *problem = QStringLiteral("the page did not read and write");
        return false;
    }
    // Destroyed before the checks, so that a request or box its closing causes is counted as well.
    page.reset();
    if (qEnvironmentVariableIsSet("KALVIO_ROUNDTRIP_SETS"))
        qInfo().noquote() << "written:" << sets().join(QLatin1String(", "));
    QStringList missing;
    const QStringList done = sets();
    for (const QString& attribute : strict ? pass.written : QStringList()) {
        if (!done.contains(attribute))
            missing << attribute;
    }
    if (!missing.isEmpty()) {
        *problem = QStringLiteral("not written: %1 (written: %2)").arg(missing.join(QLatin1String(", ")),
                                                                      done.join(QLatin1String(", ")));
        return false;
    }
    // Nothing edited, nothing sent beyond what must go whole.
    QStringList extra;
    // With `written` empty, a strict pass must send no SET at all: a single one ends up here as
    // extra.
    for (const QString& attribute : strict ? done : QStringList()) {
        if (!pass.written.contains(attribute))
            extra << attribute;
    }
    if (!extra.isEmpty()) {
        *problem = QStringLiteral("written unedited: %1").arg(extra.join(QLatin1String(", ")));
        return false;
    }
    // A meter that checks types refuses a value sent in another: the bytes
    // stay, but the Write failed.
    QStringList refused;
    // Checked whether strict or not. Every request is looked at, so an attribute refused twice is
    // named twice.
    for (const SimDlmsServer::Request& request : server().requests()) {
        if ((request.service == SimDlmsServer::Service::Set || request.service == SimDlmsServer::Service::SetBlock)
            && request.result != 0)
            refused << QStringLiteral("%1 (result %2)").arg(key(request.logicalName, request.index)).arg(request.result);
    }
    if (!refused.isEmpty()) {
        *problem = QStringLiteral("SET refused: %1").arg(refused.join(QLatin1String(", ")));
        return false;
    }
    if (m().boxes.pending() != pending) {
        *problem = QStringLiteral("a box the pass answers did not come");
        return false;
    }
    if (m().boxes.unexpected() != unexpected) {
        QStringList texts;
        // Starts at the boxes seen since the pass began; the ones it expected are listed among
        // them.
        for (int i = seen; i < m().boxes.seen().size(); ++i)
            texts << m().boxes.seen().at(i).text;
        *problem = QStringLiteral("unexpected boxes: %1").arg(texts.join(QLatin1Char('\n')));
        return false;
    }
    return true;
}

void RoundTripMeter::addRows(const QStringList& passes)
{
    QTest::addColumn<QString>("pass");
    for (const QString& pass : passes)
        QTest::newRow(qPrintable(pass)) << pass;
}

QString RoundTripMeter::runUnchanged(const Pass& pass, bool strict)
{
    // Taken before the page is made and prepared, so a change either of them causes in the meter
    // shows up as a difference.
    const Snapshot before = snapshot();
    QString problem;
    if (!run(pass, &problem, strict))
        return problem.isEmpty() ? QStringLiteral("the pass did not run") : problem;
    return changedSince(before).join(QLatin1Char('\n'));
}
