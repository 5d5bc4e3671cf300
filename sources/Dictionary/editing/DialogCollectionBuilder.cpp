/*
 * Reads the object list of a meter's current association, turns it into a collection, then
 * requests one attribute from each readable register, profile and limiter to complete the matching
 * records. Outcomes come back as signals: a good reply goes to a store method, an unreadable one
 * for a single object is logged and passed over, and a refusal ends the run through `fail`.
 * `m_done` holds the proxies already handled and `m_over` marks the end of the run, so both are
 * tested before anything is stored or counted. The dialog accepts itself once every proxy in
 * `m_proxies` has been handled.
 */
#include "DialogCollectionBuilder.h"
#include "ui_DialogCollectionBuilder.h"

#include "ApplicationInfo.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "DlmsAssociationLN.h"
#include "DlmsLimiter.h"
#include "DlmsProfileGeneric.h"
#include "DlmsRegister.h"
#include "HdlcCore.h"

#include <QDebug>
#include <QMessageBox>
#include <QRegularExpression>

namespace Dictionary {

namespace {

// COSEM interface class ids. Each one selects the records in `gather` and the casts in
// `startRead`, where an id without a case of its own is treated as a limiter.
constexpr quint16 RegisterClass = 3;
constexpr quint16 ProfileClass = 7;
constexpr quint16 LimiterClass = 71;
constexpr ushort ObjectListAttribute = 2;

// Matches the meter's own text only: "1.1" must not take in "1.17".
QString builderExactPattern(const QString& text)
{
    // The anchors bind the pattern to both ends and the escaping keeps a dot literal: "1.1"
    // becomes ^1\.1$, which refuses "1x1" as well as "1.17".
    return QLatin1Char('^') + QRegularExpression::escape(text) + QLatin1Char('$');
}

QString builderObjectName(IDlmsBaseObject* proxy)
{
    return proxy->object()->logicalName().toString();
}

// Names are unique among the collections: another client of the same meter
// gets its address added, then a number.
QString freeCollectionName(DictionaryControl* control, const QString& name, quint8 client)
{
    // Exact comparison with each collection name the control holds; without a control there is
    // nothing to clash with, so the first name is used.
    const auto taken = [control](const QString& candidate) {
        if (!control)
            return false;
        for (const DictionaryCollection& other : control->collections()) {
            if (other.name() == candidate)
                return true;
        }
        return false;
    };
    if (!taken(name))
        return name;
    const QString withClient = DialogCollectionBuilder::tr("%0 (client %1)").arg(name).arg(client);
    QString candidate = withClient;
    // Starts at 2 because the name without a number counts as the first. For client 16, "A - B" is
    // followed by "A - B (client 16)" and then "A - B (client 16) 2".
    for (int number = 2; taken(candidate); ++number)
        candidate = QStringLiteral("%0 %1").arg(withClient).arg(number);
    return candidate;
}

} // namespace

DialogCollectionBuilder::DialogCollectionBuilder(DlmsApp::Core* core, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogCollectionBuilder)
    , m_core(core)
    , m_association(nullptr)
{
    const Object description(DlmsAssociationLN::currentAssociation);
    const DlmsObject object(description, core);
    m_association = new DlmsAssociationLN(object, this);

    ui->setupUi(this);
    // An empty range shows a busy indicator, since the number of reads is unknown until `gather`
    // has the object list.
    ui->progressBar->setRange(0, 0);
    ui->label->setText(tr("Gathering a collection of objects"));

    IDlmsBaseObject* association = m_association;
    // Wired before the first request, so no outcome is missed. A parse error is fatal here, unlike
    // for the objects read later: without the object list there is no collection to fill.
    connect(m_association, &IDlmsBaseObject::parseError, this,
            [this, association](ushort attr) { failParse(association, attr); });
    connect(m_association, &IDlmsBaseObject::readFail, this,
            [this, association](ushort attr, uchar result) { failRead(association, attr, result); });
    connect(m_association, &IDlmsBaseObject::readException, this,
            [this, association](ushort attr, DLMS::Error error) { failException(association, attr, error); });
    connect(m_association, &DlmsAssociationLN::updateObjectList, this, &DialogCollectionBuilder::gather);
    connect(m_association, &IDlmsBaseObject::readinessChange, this, [this, association](bool ready) {
        if (ready)
            checkEnded(association, ObjectListAttribute);
    });
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogCollectionBuilder::reject);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // Without an association the core takes nothing: say so once the dialog
    // runs, rather than wait for an answer that never comes.
    if (!m_association->readObjectList())
        QMetaObject::invokeMethod(
            this, [this, association] { failNotTaken(association, ObjectListAttribute); }, Qt::QueuedConnection);
}

// The proxies and the association go before `ui`, because their handlers write to the progress
// bar. Deleting the association by hand is compatible with its parent: a QObject leaves its
// parent's child list when destroyed, so it is not deleted twice.
DialogCollectionBuilder::~DialogCollectionBuilder()
{
    m_proxies.clear();
    delete m_association;
    delete ui;
}

// Already set while the reads are still running, when its records are only partly filled; use it
// after Accepted.
QSharedPointer<DictionaryCollection> DialogCollectionBuilder::collection() const
{
    return m_collection;
}

// Reached from the Cancel button, from `fail` and from Escape or closing the window. `m_over` is
// set first, so outcomes set off by the reset are dropped, and `m_linkReset` limits the reset to
// one even if this runs again.
void DialogCollectionBuilder::reject()
{
    m_over = true;
    if (!m_linkReset) {
        m_linkReset = true;
        if (m_core && m_core->hdlc()) {
            m_core->markClosedByUser();
            m_core->hdlc()->reset();
        }
    }
    QDialog::reject();
}

void DialogCollectionBuilder::gather()
{
    if (m_over || m_collection)
        return;
    // Marks the object list as handled, so the check posted by `checkEnded` does not report the
    // association as cancelled.
    m_done.insert(m_association);

    const QString developer = m_core->deviceDeveloper();
    const QString model = m_core->deviceModel();
    const QString version = m_core->firmwareVersion();
    DictionaryControl* control = m_core->dictionaryControl();
    // The file name comes from the control's safe form of the maker's name,
    // never from the raw text the meter sent.
    const QString path = control ? control->pathForDeveloper(developer)
                                 : QStringLiteral("dictionaries/%1.xml").arg(DictionaryControl::safeFileName(developer));
    // Keeps the low eight bits of the address, so 273 (0x111) becomes 17; 0 stands in when there
    // is no HDLC layer.
    const auto client = quint8(m_core->hdlc() ? m_core->hdlc()->clientAddress() & 0xFF : 0);
    m_collection = QSharedPointer<DictionaryCollection>::create(
        m_association->objectList(), freeCollectionName(control, QStringLiteral("%0 - %1").arg(developer, model), client),
        builderExactPattern(developer),
        builderExactPattern(model), builderExactPattern(version), path, client);

    for (const Object& record : m_collection->objectsOfClass(RegisterClass)) {
        const QSharedPointer<IDlmsBaseObject> proxy(new DlmsRegister(DlmsObject(record, m_core)));
        startRead(RegisterClass, proxy, 3);
        // A request that is not taken fails inside `startRead`, and by then the dialog has been
        // rejected; going on would send requests for a finished run.
        if (m_over)
            return;
    }
    for (const Object& record : m_collection->objectsOfClass(ProfileClass)) {
        const QSharedPointer<IDlmsBaseObject> proxy(new DlmsProfileGeneric(DlmsObject(record, m_core)));
        startRead(ProfileClass, proxy, 3);
        if (m_over)
            return;
    }
    for (const Object& record : m_collection->objectsOfClass(LimiterClass)) {
        const QSharedPointer<IDlmsBaseObject> proxy(new DlmsLimiter(DlmsObject(record, m_core)));
        startRead(LimiterClass, proxy, 2);
        if (m_over)
            return;
    }

    // With nothing to wait for, `finished` would never be called and the dialog would stay open.
    if (m_proxies.isEmpty()) {
        m_over = true;
        accept();
        return;
    }
    ui->progressBar->setRange(0, m_proxies.size());
    ui->progressBar->setValue(0);
}

// Connects the outcomes of one proxy and then sends its request, in that order so that an early
// outcome is not lost. `classId` must match the real type behind `proxy`, since the static casts
// are not checked.
void DialogCollectionBuilder::startRead(quint16 classId, const QSharedPointer<IDlmsBaseObject>& proxy,
                                        quint16 attribute)
{
    // Not readable through this client: the record keeps the object list's values.
    if (!proxy->isReadable(attribute))
        return;
    // The handlers hold a raw pointer because `m_proxies` owns the object; a shared pointer inside
    // the proxy's own connections would keep it alive after the list is cleared.
    IDlmsBaseObject* p = proxy.data();
    switch (classId) {
    case RegisterClass:
        connect(static_cast<DlmsRegister*>(p), &DlmsRegister::updateScalarAndUnit, this,
                [this, p] { storeRegister(p); });
        break;
    case ProfileClass:
        connect(static_cast<DlmsProfileGeneric*>(p), &DlmsProfileGeneric::updateCaptureObject, this,
                [this, p] { storeProfile(p); });
        break;
    default:
        connect(static_cast<DlmsLimiter*>(p), &DlmsLimiter::updateMonitoredValue, this,
                [this, p] { storeLimiter(p); });
        break;
    }
    connect(p, &IDlmsBaseObject::readFail, this, [this, p](ushort attr, uchar result) { failRead(p, attr, result); });
    connect(p, &IDlmsBaseObject::readException, this,
            [this, p](ushort attr, DLMS::Error error) { failException(p, attr, error); });
    connect(p, &IDlmsBaseObject::parseError, this, [this, p](ushort attr) { unparsed(p, attr); });
    connect(p, &IDlmsBaseObject::readinessChange, this, [this, p, attribute](bool ready) {
        if (ready)
            checkEnded(p, attribute);
    });
    // Added before the request goes out: the list keeps the proxy alive after `gather` drops its
    // pointer, and `finished` measures completion by its length.
    m_proxies.append(proxy);

    bool taken = false;
    switch (classId) {
    case RegisterClass:
        taken = static_cast<DlmsRegister*>(p)->readScalerUnit();
        break;
    case ProfileClass:
        taken = static_cast<DlmsProfileGeneric*>(p)->readCaptureObjects(false);
        break;
    default:
        taken = static_cast<DlmsLimiter*>(p)->readMonitoredValue();
        break;
    }
    if (!taken)
        failNotTaken(p, attribute);
}

// Counts a proxy once, whatever its outcome. With three reads, the second one handled makes
// `m_done` hold 3 entries, so the bar shows 2; the third gives 3 of 3 and accepts the dialog.
void DialogCollectionBuilder::finished(IDlmsBaseObject* proxy)
{
    if (m_over || m_done.contains(proxy))
        return;
    m_done.insert(proxy);
    const int count = m_done.size() - 1; // the association is in the set too
    ui->progressBar->setValue(count);
    if (count >= m_proxies.size()) {
        m_over = true;
        accept();
    }
}

void DialogCollectionBuilder::storeRegister(IDlmsBaseObject* proxy)
{
    if (m_over || m_done.contains(proxy))
        return;
    auto* reg = static_cast<DlmsRegister*>(proxy);
    // The record is found again by logical name. If there is none, the proxy must still be counted
    // below, or the dialog would wait for ever.
    if (Object* record = m_collection->object(proxy->object()->logicalName())) {
        record->unit = quint8(reg->unit());
        // Signed, because a scaler is a power of ten that may be negative: -2 means a factor of
        // 0.01.
        record->scalar = qint8(reg->scaler());
    }
    finished(proxy);
}

void DialogCollectionBuilder::storeProfile(IDlmsBaseObject* proxy)
{
    if (m_over || m_done.contains(proxy))
        return;
    // The list read from the meter replaces the record's whole list of capture objects.
    if (Object* record = m_collection->object(proxy->object()->logicalName()))
        record->captureObjects = static_cast<DlmsProfileGeneric*>(proxy)->captureObjects();
    finished(proxy);
}

void DialogCollectionBuilder::storeLimiter(IDlmsBaseObject* proxy)
{
    if (m_over || m_done.contains(proxy))
        return;
    if (Object* record = m_collection->object(proxy->object()->logicalName())) {
        // Class, logical name and attribute index together name the monitored value, so all three
        // are taken from the same reply.
        const DlmsLimiter::ValueDefinition value = static_cast<DlmsLimiter*>(proxy)->monitoredValue();
        record->monitoredClassId = value.classId;
        record->monitoredLogicalName = value.logicalName;
        record->monitoredAttribute = quint16(value.attributeIndex);
    }
    finished(proxy);
}

// Counts as handled rather than failed, so one odd reply does not cost the whole collection.
void DialogCollectionBuilder::unparsed(IDlmsBaseObject* proxy, ushort attribute)
{
    if (m_over || m_done.contains(proxy))
        return;
    qWarning().noquote() << QStringLiteral("collection builder: the reply for attribute %1 of object %2 could not be "
                                           "parsed; the object keeps the values of the object list")
                                .arg(attribute)
                                .arg(builderObjectName(proxy));
    finished(proxy);
}

void DialogCollectionBuilder::checkEnded(IDlmsBaseObject* proxy, ushort attribute)
{
    // A request that ends without an outcome (cancelled by the core) must not
    // leave the dialog waiting. Checked after the events already posted, so an
    // outcome that follows the readiness change still counts.
    QMetaObject::invokeMethod(
        this,
        [this, proxy, attribute] {
            // Tested when the posted call runs, not when it is posted, so a reply handled in
            // between cancels the failure. The proxy still exists then: it lives until the
            // dialog's destructor, and calls posted to a destroyed dialog are discarded.
            if (!m_over && !m_done.contains(proxy))
                failCancelled(proxy, attribute);
        },
        Qt::QueuedConnection);
}

void DialogCollectionBuilder::fail(const QString& text)
{
    if (m_over)
        return;
    // Only the first failure is shown; what arrives meanwhile is dropped.
    m_over = true;
    // The box runs its own event loop, in which further signals can arrive; with `m_over` already
    // set they cannot open a second box. The link is reset only after the user closes this one.
    QMessageBox::critical(this, Utils::applicationTitle(), text, QMessageBox::Ok);
    reject();
}

void DialogCollectionBuilder::failParse(IDlmsBaseObject* proxy, ushort attribute)
{
    fail(tr("Failed to build collection.\r\nAn error occurred while parsing attribute: %0 at object: %1")
             .arg(attribute)
             .arg(builderObjectName(proxy)));
}

void DialogCollectionBuilder::failRead(IDlmsBaseObject* proxy, ushort attribute, uchar result)
{
    fail(tr("Failed to build collection.\r\nAn error occurred while reading attribute: %0 at object: %1 [error: %2]")
             .arg(attribute)
             .arg(builderObjectName(proxy))
             .arg(result));
}

// The attribute is left unnamed because the message reports only the error code and the object.
void DialogCollectionBuilder::failException(IDlmsBaseObject* proxy, ushort, DLMS::Error error)
{
    fail(tr("Failed to build collection.\r\nAn error occurred: %0 while reading an object: %1")
             .arg(int(error))
             .arg(builderObjectName(proxy)));
}

// For a read call that returned false, so no signal would ever report its outcome.
void DialogCollectionBuilder::failNotTaken(IDlmsBaseObject* proxy, ushort attribute)
{
    fail(tr("Failed to build collection.\r\nThe request for attribute: %0 at object: %1 was not sent: "
            "the connection to the meter is not open")
             .arg(attribute)
             .arg(builderObjectName(proxy)));
}

// Called only from the posted check in `checkEnded`, once a proxy is ready again with no outcome
// handled.
void DialogCollectionBuilder::failCancelled(IDlmsBaseObject* proxy, ushort attribute)
{
    fail(tr("Failed to build collection.\r\nThe request for attribute: %0 at object: %1 was cancelled")
             .arg(attribute)
             .arg(builderObjectName(proxy)));
}

} // namespace Dictionary
