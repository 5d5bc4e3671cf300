#include "EditorGPRSModem.h"

#include "ApplicationInfo.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsNumbers.h"
#include "ProxyRequests.h"
#include "SecretVisibility.h"
#include "ui_EditorGPRSModem.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const char* const gprsModemSetupTitle = QT_TRANSLATE_NOOP("EditorGPRSModem", "GPRS modem setup");
const char* const pinCodeRegExp =
    "^(([0-9]{1,4})|([1-5][0-9]{4})|(6[0-4][0-9]{3})|(65[0-4][0-9]{2})|(655[0-2][0-9])|(6553[0-5]))$";

QValidator* pinCodeValidator()
{
    static QRegularExpressionValidator validator(QRegularExpression(QString::fromLatin1(pinCodeRegExp)));
    return &validator;
}

} // namespace

EditorGPRSModem::EditorGPRSModem(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(gprsModemSetupTitle), parent),
      m_ui(new Ui_EditorGPRSModem),
      m_object(new DlmsGPRSModemSetup(DlmsObject())),
      m_logicalName(logicalName)
{
    m_ui->setupUi(this);
    m_ui->pinCodeLine->setValidator(pinCodeValidator());
    m_pinVisibility = new SecretVisibility(m_ui->pinCodeLine);
    // The access point's password gets a row of its own, masked, above the
    // PIN code: the APN line shows the rest of the access point.
    QGridLayout* grid = m_ui->gridLayout;
    QWidget* pinLabel = grid->itemAtPosition(1, 0)->widget();
    QWidget* pinField = grid->itemAtPosition(1, 1)->widget();
    grid->removeWidget(pinLabel);
    grid->removeWidget(pinField);
    m_passwordLabel = new QLabel(tr("APN password"), this);
    m_passwordLine = new QLineEdit(this);
    m_passwordLine->setObjectName(QStringLiteral("apnPasswordLine"));
    grid->addWidget(m_passwordLabel, 1, 0);
    grid->addWidget(m_passwordLine, 1, 1);
    grid->addWidget(pinLabel, 2, 0);
    grid->addWidget(pinField, 2, 1);
    m_passwordVisibility = new SecretVisibility(m_passwordLine);
    // The parts travel between double quotes.
    m_passwordLine->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\"]*")), this));
    connect(m_ui->readButton, &QPushButton::clicked, m_object, [this] { read(); });
    m_fields.bind(2, m_ui->APNLine, QStringLiteral("head"));
    m_fields.bind(2, m_passwordLine, QStringLiteral("password"));
    m_fields.bind(3, m_ui->pinCodeLine);
    m_fields.followObject(m_object);
    m_fields.follow(m_object, &DlmsGPRSModemSetup::updateAPN, 2, [this] { showAPN(); });
    m_fields.follow(m_object, &DlmsGPRSModemSetup::updatePinCode, 3, [this] { showPinCode(); });
    connect(m_ui->writeButton, &QPushButton::clicked, this, &EditorGPRSModem::write);
    connectObject(m_object);
    // What a re-read without a value leaves of the access point is unknown,
    // its form included: the password row is offered again.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        if (attr == 2) {
            m_apnRead = AccessPointText();
            showPasswordRow(true);
        } else if (attr == 3) {
            m_pinRead.clear();
        }
    });

    startLife();
}

EditorGPRSModem::~EditorGPRSModem()
{
    delete m_ui;
    delete m_object;
}

void EditorGPRSModem::activate()
{
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    Dictionary::Object* description = m_logicalName.isNull() ? helper->firstObjectOfClass(45)
                                                             : helper->findObject(m_logicalName);
    if (!description)
        return;
    *m_object = DlmsGPRSModemSetup(DlmsObject(*description, core()));
    m_passwordVisibility->conceal();
    m_pinVisibility->conceal();
    m_passwordLine->setReadOnly(!m_object->isWritable(2));
    m_ui->readButton->setEnabled(m_object->isReadable(2) || m_object->isReadable(3));
    m_ui->writeButton->setEnabled(m_object->isWritable(2) || m_object->isWritable(3));
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), helper->objectName(m_logicalName)));
    setActive(true);
}

// A new connection may be another meter: nothing of the last one stays.
void EditorGPRSModem::clearContent()
{
    m_fields.clear();
    m_apnRead = AccessPointText();
    m_pinRead.clear();
    m_pinVisibility->conceal();
    m_passwordVisibility->conceal();
    showPasswordRow(true);
}

void EditorGPRSModem::diactivate()
{
    AwesomeTab::diactivate();
    m_ui->readButton->setEnabled(false);
    m_ui->writeButton->setEnabled(false);
    *m_object = DlmsGPRSModemSetup(DlmsObject());
}

void EditorGPRSModem::read()
{
    readReported<DlmsGPRSModemSetup>(this, m_object,
                                     {{2, &DlmsGPRSModemSetup::readAPN}, {3, &DlmsGPRSModemSetup::readPinCode}});
}

void EditorGPRSModem::showAPN()
{
    // "apn","login" on the APN line, the password in its masked row; an
    // access point of another form shown whole, without a password row.
    m_apnRead = AccessPointText(m_object->apn());
    EditedFields::showString(m_ui->APNLine, m_apnRead.headBytes(), DLMS::Utf8String);
    if (m_apnRead.hasParts())
        EditedFields::showString(m_passwordLine, m_apnRead.fieldBytes(2), DLMS::Utf8String);
    else
        m_passwordLine->setText(QString());
    showPasswordRow(m_apnRead.hasParts());
}

void EditorGPRSModem::showPasswordRow(bool shown)
{
    m_passwordLabel->setVisible(shown);
    m_passwordLine->parentWidget()->setVisible(shown);
}

void EditorGPRSModem::showPinCode()
{
    m_pinRead = QString::number(m_object->pinCode());
    m_ui->pinCodeLine->setText(m_pinRead);
}

void EditorGPRSModem::write()
{
    const QString apn = m_ui->APNLine->text();
    const QString password = m_passwordLine->text();
    const QString pin = m_ui->pinCodeLine->text();
    const QString passwordRead = m_apnRead.hasParts() ? m_apnRead.parts().at(2) : QString();
    bool writeApn = m_object->isWritable(2)
                    && m_fields.shouldWrite(2, apn != m_apnRead.head() || password != passwordRead);
    const bool writePin = m_object->isWritable(3) && m_fields.shouldWrite(3, pin != m_pinRead);
    // An empty field is no PIN code: it is never sent as 0.
    if (writePin && pin.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(),
                        tr("PinCode: the field is empty. Enter a PIN code from 0 to 65535."), QMessageBox::Ok, this);
        box.exec();
        return;
    }
    // The access point goes whole: without its value read, a part left
    // blank would replace what the meter holds (its password above all).
    QStringList reasons;
    if (writeApn && !m_fields.isRead(2)) {
        const QString apnName = m_ui->labelAPN->text();
        if (EditedFields::showsNotRead(m_ui->APNLine))
            reasons << EditedFields::heldBack(apnName, EditedFields::HeldBack::NotRead);
        else if (EditedFields::showsNotRead(m_passwordLine))
            reasons << EditedFields::heldBack(apnName, EditedFields::HeldBack::PartUnknown, m_passwordLabel->text());
        writeApn = reasons.isEmpty();
    }
    QVector<EditedFields::PendingWrite> writes;
    if (writeApn) {
        const QByteArray value = m_apnRead.compose(apn, password);
        writes.append({2, [this, value] { return m_object->writeAPN(value); }, {}});
    }
    if (writePin) {
        // Held back with why when the type read cannot hold it: the proxy would only refuse it.
        const quint8 type = m_object->typeRead(3, DLMS::LongUnsigned);
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShownUnsigned(pin.toULongLong(), type);
        const quint16 code = quint16(pin.toUInt());
        if (entry.ok())
            writes.append({3, [this, code] { return m_object->writePinCode(code); }, {}});
        else
            reasons << EditedFields::heldBackEntry(m_ui->labelPinCode->text(), entry, type);
    }
    EditedFields::writeAll(this, m_object, writes, &m_fields, reasons);
}
