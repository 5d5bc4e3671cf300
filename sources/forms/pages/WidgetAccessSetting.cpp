/*
 * Builds one row of widgets for each secret the connected meter offers and carries secrets between
 * the row and the meter. activate() chooses the kind of row, and buildWidgets() gives both kinds
 * the same box. A reply goes through showSecret(), which keeps the raw bytes beside the shown
 * text; a write goes through secretToSend(), which picks between those bytes and the entered text.
 * The signal handlers find their row by its index in the vector, so rows are only appended or all
 * cleared together.
 */
#include "WidgetAccessSetting.h"

#include "ApplicationInfo.h"
#include "AssociationSettings.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "HdlcCore.h"
#include "OneLineFields.h"
#include "SecretVisibility.h"
#include "ui_WidgetAccessSetting.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const DLMS::Obis firstSecretData(QStringLiteral("0.0.96.1.128.255"));
const DLMS::Obis secondSecretData(QStringLiteral("0.0.96.1.129.255"));
const DLMS::Obis currentAssociation(QStringLiteral("0.0.40.0.0.255"));
const DLMS::Obis publicAssociation(QStringLiteral("0.0.40.0.1.255"));
const DLMS::Obis readerAssociation(QStringLiteral("0.0.40.0.2.255"));

// Client addresses of the link: the first gets no rows from activate(), the second gets the short
// secret for the current association.
constexpr quint16 publicClient = 16;
constexpr quint16 readerClient = 32;

// An association's secret ends at its first zero byte.
QByteArray untilZero(const QByteArray& bytes)
{
    // The bytes 31 32 00 00 give "12"; without a zero byte the whole array is kept, and a leading
    // zero gives an empty one.
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

} // namespace

WidgetAccessSetting::WidgetAccessSetting(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/access.png")), tr("Access settings"), parent)
    , m_ui(new Ui_WidgetAccessSetting)
    , m_core(core)
{
    m_ui->setupUi(this);
    m_ui->verticalLayout_2->setAlignment(Qt::AlignTop | Qt::AlignRight);
    startLife();
}

WidgetAccessSetting::~WidgetAccessSetting()
{
    // Releasing the rows hands their proxies to deleteLater(); the group boxes belong to the
    // page's widget tree and go with it.
    m_associationRows.clear();
    m_dataRows.clear();
    delete m_ui;
}

QRegularExpressionValidator* WidgetAccessSetting::shortValidator()
{
    // One static object serves every row, and secretToSend() compares its address to tell the
    // limit of 6 digits from that of 16.
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("^[0-9]{1,6}$")));
    return &validator;
}

QRegularExpressionValidator* WidgetAccessSetting::longValidator()
{
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("^[0-9]{1,16}$")));
    return &validator;
}

void WidgetAccessSetting::activate()
{
    // The public client leaves here before any row is built, and the tab stays as clearContent()
    // left it.
    if (!m_core || m_core->hdlc()->clientAddress() == publicClient)
        return;
    // Rows are added to those already present, so clearContent() has to run between two
    // activations or each secret would appear twice. Only the maker's firmware below 1.17.0 takes
    // the data objects; any other meter is asked through its association objects, the public one
    // left out.
    if (m_core->isMakerDevice() && !m_core->firmwareAtLeast(QStringLiteral("1.17.0"))) {
        addDataRow(firstSecretData);
        addDataRow(secondSecretData);
    } else {
        for (const Dictionary::Object& object : m_core->dictionaryHelper()->objectsOfClass(15)) {
            if (object.logicalName != publicAssociation)
                addAssociationRow(object);
        }
    }
    // Both ways can end without a row, since the dictionary may lack the objects; the tab is then
    // hidden and not made active.
    const bool empty = m_dataRows.isEmpty() && m_associationRows.isEmpty();
    setTabHidden(empty);
    if (!empty)
        setActive(true);
}

void WidgetAccessSetting::diactivate()
{
    // The rows stay, masked and read-only, until the next connection clears them.
    AwesomeTab::diactivate();
}

void WidgetAccessSetting::clearContent()
{
    // Nothing of this meter's secrets stays for the next one. Later: a box
    // or a reply of a row may be what runs now.
    const auto drop = [](QGroupBox* box) {
        // deleteLater() acts only once control is back in the event loop, so hiding takes the old
        // secret off the screen at once.
        box->hide();
        box->deleteLater();
    };
    for (const auto& row : qAsConst(m_dataRows))
        drop(row.box);
    for (const auto& row : qAsConst(m_associationRows))
        drop(row.box);
    m_dataRows.clear();
    m_associationRows.clear();
    setTabHidden(true);
}

template <typename Proxy>
void WidgetAccessSetting::buildWidgets(Row<Proxy>& row, const Dictionary::Object& object, quint16 attr)
{
    // row.object must be set before this call: the binding, the readiness and the page's
    // connection below all use it. The box owns the widgets and the binding, so deleting the box
    // removes them together.
    row.box = new QGroupBox(object.name, this);
    auto* layout = new QHBoxLayout(row.box);
    layout->addWidget(new QLabel(tr("Secret (password)"), row.box));
    row.edit = new QLineEdit(row.box);
    row.edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(row.edit);
    new SecretVisibility(row.edit);
    row.writeButton = new QPushButton(tr("Write"), row.box);
    // Off until showSecret() runs, so the first write of a row needs a successful read, which also
    // supplies readType.
    row.writeButton->setEnabled(false);
    layout->addWidget(row.writeButton);
    row.readButton = new QPushButton(tr("Read"), row.box);
    layout->addWidget(row.readButton);
    if (m_core->isMakerDevice()) {
        // The current association's name stands for whichever association the client is logged in
        // to. Client 32 therefore gets the 6-digit limit under 0.0.40.0.0.255 as well as under the
        // reader's own name; other rows get 16 digits. Meters of other makers get no validator
        // here.
        const bool shortSecret = (object.logicalName == currentAssociation
                                  && m_core->hdlc()->clientAddress() == readerClient)
                              || object.logicalName == readerAssociation;
        row.edit->setValidator(shortSecret ? shortValidator() : longValidator());
    }
    // Not read until read, and again after a read that brought no secret.
    row.attr = attr;
    row.fields = new EditedFields(row.box);
    row.fields->bind(attr, row.edit);
    row.fields->followObject(row.object.data());
    m_ui->verticalLayout_2->addWidget(row.box);
    // The page is greyed while any row waits for the meter.
    followReadiness(row.object.data());
    connectObject(row.object.data());
}

template <typename Proxy>
void WidgetAccessSetting::showSecret(Row<Proxy>& row, const QByteArray& bytes, quint8 type)
{
    // The bytes are kept whole though the text stops at the first zero: 31 32 33 00 00 shows
    // "123", and if left alone all five bytes go back.
    row.readBytes = bytes;
    row.readType = type;
    row.shownText = QString::fromLatin1(untilZero(bytes));
    {
        // The inner block ends the fill before the row is marked as read.
        const EditedFields::Fill filling(row.fields);
        EditedFields::showText(row.edit, row.shownText);
    }
    row.fields->markRead(row.attr);
    row.writeButton->setEnabled(true);
}

template <typename Proxy>
bool WidgetAccessSetting::secretToSend(const Row<Proxy>& row, QByteArray& bytes)
{
    // A re-read that brought nothing left the row not read: with nothing
    // entered since, there is no secret to send.
    if (!row.fields->isRead(row.attr) && !row.fields->isEdited(row.attr)) {
        const QString name = m_core->dictionaryHelper()->objectName(row.object->object()->logicalName());
        EditedFields::endWrite(this, false, {EditedFields::heldBack(name, EditedFields::HeldBack::NotRead)}, false);
        return false;
    }
    const QString text = row.edit->text();
    // What the engineer left as it was shown goes back as it was read.
    const bool leftAsRead = row.fields->isRead(row.attr) && text == row.shownText;
    QString reason;
    // The first reason found is the one told. An untouched secret skips only the character check
    // further down; the empty and digit checks apply to it too.
    if (text.isEmpty()) {
        reason = tr("The secret is empty.");
    } else if (const QValidator* validator = OneLineFields::ownValidator(row.edit)) {
        // validate() takes its text by reference and may change it, so it works on a copy. The
        // check is needed because QLineEdit applies a validator to typing, not to text set by the
        // program.
        QString checked = text;
        int position = 0;
        if (validator->validate(checked, position) != QValidator::Acceptable)
            reason = tr("The secret must consist of 1 to %1 digits.").arg(validator == shortValidator() ? 6 : 16);
    }
    // Any other character would reach the meter as '?', or as a byte the
    // high-level login does not send for it: nobody could log in again.
    if (reason.isEmpty() && !leftAsRead && !DLMS::loginSendsAsWritten(text))
        reason = tr("The secret may hold ASCII characters only: the login cannot send any other.");
    if (!reason.isEmpty()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("The secret was not written. %1").arg(reason),
                             QMessageBox::Ok);
        return false;
    }
    // Set only on success; on a refusal the caller's array is untouched and the reason has already
    // been shown.
    bytes = leftAsRead ? row.readBytes : text.toLatin1();
    return true;
}

void WidgetAccessSetting::addDataRow(const DLMS::Obis& logicalName)
{
    Dictionary::Object* description = m_core->dictionaryHelper()->findObject(logicalName);
    // A meter without this object simply gets no row.
    if (!description)
        return;
    Row<DlmsData> row;
    row.object = QSharedPointer<DlmsData>(new DlmsData(DlmsObject(*description, m_core)), &QObject::deleteLater);
    buildWidgets(row, *description, 2);
    // Taken before the append at the end, so it is the position this row will have. The handlers
    // keep the index, not a reference: the local row ends with this method, and a growing vector
    // may move its elements.
    const int index = m_dataRows.size();
    DlmsData* object = row.object.data();
    connect(object, &DlmsData::updateValue, this, [this, index] {
        Row<DlmsData>& shown = m_dataRows[index];
        const DLMS::Variant value = shown.object->value();
        // The type is kept with the bytes, because the write handler builds its value from it.
        if (value.isOctetString() || value.isVisibleString() || value.type() == DLMS::Utf8String)
            showSecret(shown, value.toOctetString(), value.type());
        else {
            // Not shown, so not read: no earlier secret stays in its place.
            shown.fields->forget(shown.attr);
            QMessageBox::warning(this, Utils::applicationTitle(),
                                 tr("The meter sent a secret that is not a string: it is not shown."), QMessageBox::Ok);
        }
    });
    connect(row.readButton, &QPushButton::clicked, object, &DlmsData::readValue);
    connect(row.writeButton, &QPushButton::clicked, this, [this, index] {
        Row<DlmsData>& written = m_dataRows[index];
        QByteArray bytes;
        if (!secretToSend(written, bytes))
            return;
        // In the type the meter keeps it in.
        const DLMS::Variant value = written.readType == DLMS::OctetString
                                      ? DLMS::Variant(bytes)
                                      : DLMS::Variant::convert(DLMS::Variant(QString::fromLatin1(bytes)), written.readType);
        // Until the read that follows is answered, readBytes and shownText still describe the
        // secret before the write.
        if (written.object->writeValue(value))
            written.object->readValue();
        else
            reportFailure(written.object.data(), Request::Write, 2, DLMS::ConnectionNotOpen);
    });
    row.readButton->setEnabled(object->isReadable(2));
    // A missing write right hides the button, while a missing read right only greys the other one.
    row.writeButton->setVisible(object->isWritable(2));
    m_dataRows.append(row);
}

void WidgetAccessSetting::addAssociationRow(const Dictionary::Object& description)
{
    Row<DlmsAssociationLN> row;
    row.object = QSharedPointer<DlmsAssociationLN>(new DlmsAssociationLN(DlmsObject(description, m_core)),
                                                   &QObject::deleteLater);
    // 7 is the secret's attribute and serves as the row's key in its binding; the data rows use 2,
    // their value.
    buildWidgets(row, description, 7);
    const int index = m_associationRows.size();
    DlmsAssociationLN* object = row.object.data();
    connect(object, &DlmsAssociationLN::updateSecrete, this, [this, index] {
        Row<DlmsAssociationLN>& shown = m_associationRows[index];
        // The proxy hands over plain bytes, so the type is given here; this row's write handler
        // does not use it.
        showSecret(shown, shown.object->secret(), DLMS::OctetString);
    });
    connect(row.readButton, &QPushButton::clicked, this, [this, object] {
        if (!object->readSecret())
            emit statusMessage(tr("%0: the secret was not read: the meter is not ready.").arg(title()));
    });
    connect(row.writeButton, &QPushButton::clicked, this, [this, index] {
        Row<DlmsAssociationLN>& written = m_associationRows[index];
        QByteArray bytes;
        if (!secretToSend(written, bytes))
            return;
        // The new secret is set by method 2 of the association, not by writing attribute 7. That
        // is why a failure is reported as Execute and the button below depends on the right to
        // execute method 2.
        if (written.object->changeSecret(bytes))
            written.object->readSecret();
        else
            reportFailure(written.object.data(), Request::Execute, 2, DLMS::ConnectionNotOpen);
    });
    // The secret is attribute 7: its own right decides, and says why not.
    const bool secretReadable = object->isReadable(7);
    row.readButton->setEnabled(secretReadable);
    if (!secretReadable)
        row.readButton->setToolTip(tr("This client may not read the secret (attribute 7) of this association."));
    row.writeButton->setVisible(object->isExecutable(2));
    m_associationRows.append(row);
}
