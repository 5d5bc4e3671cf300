/*
 * Shows one association object of a meter, class 15, and lets its secret be changed. The
 * constructor ties each line edit to its attribute number in m_fields and links the object's
 * update signals to the show methods, so a value travels from m_object through a show method into
 * its fields. activate() must run first: it fills m_object from the dictionary and decides which
 * buttons may be used. The read methods only start requests and leave the display to those
 * signals. The secret is the one value that goes back to the meter, and the coding chosen in the
 * combo box decides how its text becomes octets.
 */
#include "EditorAssociationLN.h"

#include "EditedFields.h"

#include "ApplicationInfo.h"
#include "AssociationLNModels.h"
#include "AssociationSettings.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsAssociationLN.h"
#include "ProxyRequests.h"
#include "SecretVisibility.h"
#include "Variant.h"
#include "ui_EditorAssociationLN.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Only marked for translation here; the constructor's tr() looks the text up. The context given
// must stay the class name, or tr() finds no translation.
const char* const associationTitle = QT_TRANSLATE_NOOP("EditorAssociationLN", "Association LN");
// HEX has to stay first: isHexCoding() and changeSecretCoding() compare with the first name, and
// setHexCoding() selects index 0. The names are compared as shown, so they are not translated.
const QStringList secretCodingNames{QStringLiteral("HEX"), QStringLiteral("ASCII")};

// A code that is not listed still shows, as its number: 3 becomes "Status 3".
const QMap<quint8, const char*> associationStatusNames{
    {0, QT_TRANSLATE_NOOP("EditorAssociationLN", "Non associated")},
    {1, QT_TRANSLATE_NOOP("EditorAssociationLN", "Association pending")},
    {2, QT_TRANSLATE_NOOP("EditorAssociationLN", "Associated")},
};

// One validator serves every editor of this kind and lives until the program ends, as
// setValidator() takes no ownership. It accepts white space, an empty text and an odd number of
// digits, so writeSecret() has to check for the last two itself.
QValidator* hexInputValidator()
{
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[\\dA-Fa-f\\s]*")));
    return &validator;
}

// Octets 0x0A 0xFF become "0A FF". The context and mechanism names use this form as well as the
// secret.
QString secretHexPairs(const QByteArray& octets)
{
    return QString::fromLatin1(octets.toHex(' ').toUpper());
}

// Hex digits without the white space between them.
QString secretHexDigits(const QString& text)
{
    // "0A FF" gives "0AFF". Callers need the bare digits to tell whether their number is even.
    QString digits;
    for (const QChar c : text) {
        if (!c.isSpace())
            digits += c;
    }
    return digits;
}

// Octets that read back as the same text in the character coding.
bool isAsciiSecret(const QByteArray& octets)
{
    for (const char c : octets) {
        // Space to tilde pass; 0x0A, 0x7F and 0xE9 do not. An empty array passes, so an empty
        // secret does not force HEX.
        if (uchar(c) < 0x20 || uchar(c) > 0x7E)
            return false;
    }
    return true;
}

// For unsigned values only: a signed -1 passed here would be widened and shown as
// 18446744073709551615.
QString decimalText(quint64 value)
{
    return QString::number(value);
}

} // namespace

// Members are initialized in the order the class declares them, and m_object stands before
// m_objectsModel, which is built on it. Keep that order when adding members.
EditorAssociationLN::EditorAssociationLN(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(QStringLiteral(":icons/connection.svg")), tr(associationTitle), parent),
      m_ui(new Ui_EditorAssociationLN),
      m_logicalName(logicalName),
      m_object(new DlmsAssociationLN(DlmsObject(core), this)),
      m_objectsModel(new AssociationLNObjectsModel(m_object, this)),
      m_attributeModel(new AssociationLNAttribute(this)),
      m_methodModel(new AssociationLNMethod(this))
{
    m_ui->setupUi(this);
    m_secretVisibility = new SecretVisibility(m_ui->lineEditSecrete);
    m_fields = new EditedFields(this);
    // Attributes 4 and 6 list both the single field and the fields of the structure, because their
    // name can arrive in either form and both must go blank together.
    const QList<QPair<quint16, QList<QLineEdit*>>> fields{
        {3, {m_ui->lineEditAPIClient, m_ui->lineEditAPIServer}},
        {4,
         {m_ui->lineEditContextName, m_ui->lineEditACNJoin, m_ui->lineEditACNCountry, m_ui->lineEditACNCountryName,
          m_ui->lineEditACNOrganization, m_ui->lineEditACNDlmsUa, m_ui->lineEditACNApplicationContext,
          m_ui->lineEditACNContextId}},
        {5,
         {m_ui->lineEditXCIConformance, m_ui->lineEditXCIPduReceive, m_ui->lineEditXCIPduSend, m_ui->lineEditXCIVersion,
          m_ui->lineEditXCIQuality, m_ui->lineEditXCICypering}},
        {6,
         {m_ui->lineEditMechanismName, m_ui->lineEditAMNJoin, m_ui->lineEditAMNCountry, m_ui->lineEditAMNCountryName,
          m_ui->lineEditAMNOrganization, m_ui->lineEditAMNDlmsUa, m_ui->lineEditAMNMechanismName,
          m_ui->lineEditAMNMechanismId}},
        {7, {m_ui->lineEditSecrete}},
        {8, {m_ui->lineEditAssocciacionStatus}},
        {9, {m_ui->lineEditSetupReference}}};
    for (const auto& attribute : fields) {
        for (QLineEdit* edit : attribute.second)
            m_fields->bind(attribute.first, edit, edit->objectName());
    }
    m_fields->followObject(m_object);
    // How the secret is shown is the editor's own choice.
    EditedFields::markPageControl(m_ui->comboBoxSecretCoding);

    // Attributes 4 and 6 have two signals each, one for the name as octets and one for the name as
    // a structure. The one that arrives decides which widgets are shown.
    m_fields->follow(m_object, &DlmsAssociationLN::updateAssociatedPartnersId, 3, [this] { showAssociatedPartnersId(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateApplicationContextName, 4, [this] { showApplicationContextName(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateApplicationContextNameStruct, 4, [this] { showApplicationContextNameStruct(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateContextInfo, 5, [this] { showContextInfo(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateAuthenticationMechanismName, 6, [this] { showAuthenticationMechanismName(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateAuthenticationMechanismNameStruct, 6, [this] { showAuthenticationMechanismNameStruct(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateSecrete, 7, [this] { showSecret(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateAssociationStatus, 8, [this] { showAssociationStatus(); });
    m_fields->follow(m_object, &DlmsAssociationLN::updateSecuritySetupReference, 9, [this] { showSecuritySetupReference(); });
    followReadiness(m_object);

    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &EditorAssociationLN::readAll);
    connect(m_ui->pushButtonReadObjectList, &QPushButton::clicked, this, &EditorAssociationLN::readObjects);
    connect(m_ui->pushButtonChangeSecrete, &QPushButton::clicked, this, &EditorAssociationLN::writeSecret);
    // Connected before the items are added: the first item put into an empty combo box becomes
    // current and emits currentTextChanged, so changeSecretCoding() runs for HEX and sets the hex
    // validator. With the order reversed the field would start without it.
    connect(m_ui->comboBoxSecretCoding, &QComboBox::currentTextChanged, this, &EditorAssociationLN::changeSecretCoding);
    m_ui->comboBoxSecretCoding->addItems(secretCodingNames);

    m_ui->groupBoxACN->hide();
    m_ui->groupBoxAMN->hide();
    m_ui->treeView->setModel(m_objectsModel);
    m_ui->tableViewAttributes->setModel(m_attributeModel);
    m_ui->tableViewMethods->setModel(m_methodModel);
    // The view gets its selection model from setModel(), so this connection can only be made after
    // it.
    connect(m_ui->treeView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &EditorAssociationLN::showObjectAccess);
    // A new list leaves no row current, and the reset says nothing of it.
    connect(m_objectsModel, &QAbstractItemModel::modelReset, this,
            [this] { showObjectAccess(m_ui->treeView->currentIndex()); });
    // The object list, and the rights of the object chosen in it, are not
    // read until the list is, and again when a re-read of it is refused.
    // The tree first: emptying it empties the rights, which then say so.
    m_fields->bindView(2, m_ui->treeView, [this] { m_objectsModel->clear(); });
    m_fields->bindView(2, m_ui->tableViewAttributes, [this] { m_attributeModel->setAttributes(nullptr); });
    m_fields->bindView(2, m_ui->tableViewMethods, [this] { m_methodModel->setMethods(nullptr); });
    // No line edit is bound to attribute 2 and no follow() call covers it, so the arrival of the
    // list marks it as read here.
    connect(m_object, &DlmsAssociationLN::updateObjectList, m_fields, [this] { m_fields->markRead(2); });
    connectObject(m_object);
    onReadWithoutValue(m_object, this, [this](ushort attr) { forget(attr); });

    startLife();
}

// The models go before m_object, on which the objects model is built. Deleting children by hand
// does not clash with their parent, since a QObject leaves its parent's list when it is destroyed.
EditorAssociationLN::~EditorAssociationLN()
{
    delete m_ui;
    delete m_methodModel;
    delete m_attributeModel;
    delete m_objectsModel;
    delete m_object;
}

// The description is assigned into the existing m_object instead of a new one, because the
// constructor's connections and the objects model hold its address.
void EditorAssociationLN::activate()
{
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    setWindowTitle(QStringLiteral("%1 - %2").arg(title(), helper->objectName(m_logicalName)));
    // Without a logical name the page takes the first class 15 object of the dictionary.
    Dictionary::Object* description = m_logicalName.isNull() ? helper->firstObjectOfClass(15)
                                                             : helper->findObject(m_logicalName);
    // An object the dictionary does not know leaves the page inactive, with just its title set.
    if (!description)
        return;
    *m_object = DlmsAssociationLN(DlmsObject(*description, core()));
    for (quint16 attr = 2; attr <= 9; ++attr) {
        if (m_object->isReadable(attr)) {
            m_ui->pushButtonRead->setEnabled(true);
            break;
        }
    }
    // Only shown or hidden here. showSecret() enables it, so a secret has to be read before it can
    // be changed.
    m_ui->pushButtonChangeSecrete->setVisible(m_object->isExecutable(2));
    m_ui->pushButtonReadObjectList->setEnabled(m_object->isReadable(2));
    setActive(true);
}

void EditorAssociationLN::diactivate()
{
    // This override itself only turns the buttons off; taking the values away is left to
    // clearContent().
    AwesomeTab::diactivate();
    m_ui->pushButtonRead->setEnabled(false);
    m_ui->pushButtonChangeSecrete->setEnabled(false);
    m_ui->pushButtonReadObjectList->setEnabled(false);
}

// A new connection may be another meter: nothing of the last one stays.
void EditorAssociationLN::clearContent()
{
    m_secretVisibility->conceal();
    // The object list and the rights go as not read, not as read empty.
    m_fields->clear();
    // Back to the layout the constructor sets up, since m_fields knows the fields but not which
    // form of a name is on show.
    m_ui->groupBoxACN->hide();
    m_ui->groupBoxAMN->hide();
    m_ui->lineEditContextName->show();
    m_ui->lineEditMechanismName->show();
}

// Runs when a read brings no value. For attribute 4 or 6 the single field returns, so one blank
// field stands for the missing name rather than a group of seven.
void EditorAssociationLN::forget(quint16 attr)
{
    // The bound fields and the object list show not read of themselves; the
    // structured names' groups are the editor's.
    switch (attr) {
    case 4:
        m_ui->groupBoxACN->hide();
        m_ui->lineEditContextName->show();
        break;
    case 6:
        m_ui->groupBoxAMN->hide();
        m_ui->lineEditMechanismName->show();
        break;
    default:
        break;
    }
}

void EditorAssociationLN::readAll()
{
    // The object list, attribute 2, is left out and has its own button and readObjects(). Each
    // number must be that of the attribute its method reads.
    readReported<DlmsAssociationLN>(this, m_object,
                                    {{3, &DlmsAssociationLN::readAssociatedPartnersId},
                                     {4, &DlmsAssociationLN::readApplicationContextName},
                                     {5, &DlmsAssociationLN::readContextInfo},
                                     {6, &DlmsAssociationLN::readAuthenticationMechanismName},
                                     {7, &DlmsAssociationLN::readSecret},
                                     {8, &DlmsAssociationLN::readAssociationStatus},
                                     {9, &DlmsAssociationLN::readSecuritySetupReference}});
}

void EditorAssociationLN::readObjects()
{
    reportUnsent(this, m_object, Request::Read, 2, m_object->readObjectList());
}

void EditorAssociationLN::showObjectAccess(const QModelIndex& current)
{
    const DlmsAssociationLN::ObjectListElement* element = m_objectsModel->element(current);
    // The models are given addresses inside the element, valid only as long as the element is. The
    // modelReset connection calls this again after the list changes, and no element gives null,
    // which empties both tables.
    m_attributeModel->setAttributes(element ? &element->attributeAccessItems : nullptr);
    m_methodModel->setMethods(element ? &element->methodAccessItems : nullptr);
}

void EditorAssociationLN::showAssociatedPartnersId()
{
    // The client address is shown as a signed octet: 16 stays 16, while 240 shows as -16.
    EditedFields::showText(m_ui->lineEditAPIClient, QString::number(qint8(m_object->associatedPartnersId().clientSap)));
    EditedFields::showText(m_ui->lineEditAPIServer, decimalText(m_object->associatedPartnersId().serverSap));
}

void EditorAssociationLN::showContextInfo()
{
    const DlmsAssociationLN::ContextInfo& info = m_object->contextInfo();
    EditedFields::showText(m_ui->lineEditXCIConformance, DLMS::Variant(info.conformance).toString());
    EditedFields::showText(m_ui->lineEditXCIPduReceive, decimalText(info.maxReceivePduSize));
    EditedFields::showText(m_ui->lineEditXCIPduSend, decimalText(info.maxSendPduSize));
    EditedFields::showText(m_ui->lineEditXCIVersion, decimalText(info.dlmsVersionNumber));
    // Not passed through decimalText(), which would lose the sign of a negative value.
    EditedFields::showText(m_ui->lineEditXCIQuality, QString::number(info.qualityOfService));
    EditedFields::showText(m_ui->lineEditXCICypering, QString::fromLatin1(info.cypheringInfo.toHex().toUpper()));
}

void EditorAssociationLN::showApplicationContextName()
{
    // The previous answer may have been a structure, so its group is hidden again and the single
    // field brought back.
    m_ui->lineEditContextName->show();
    m_ui->groupBoxACN->hide();
    EditedFields::showText(m_ui->lineEditContextName, secretHexPairs(m_object->applicationContextName()));
}

void EditorAssociationLN::showApplicationContextNameStruct()
{
    m_ui->lineEditContextName->hide();
    m_ui->groupBoxACN->show();
    const DlmsAssociationLN::NameStruct& name = m_object->applicationContextNameStruct();
    EditedFields::showText(m_ui->lineEditACNJoin, decimalText(name.jointIsoCtt));
    EditedFields::showText(m_ui->lineEditACNCountry, decimalText(name.country));
    EditedFields::showText(m_ui->lineEditACNCountryName, decimalText(name.countryName));
    EditedFields::showText(m_ui->lineEditACNOrganization, decimalText(name.identifiedOrganization));
    EditedFields::showText(m_ui->lineEditACNDlmsUa, decimalText(name.dlmsUa));
    // Both names share NameStruct: its group member goes to the application context field here and
    // to the mechanism name field for attribute 6.
    EditedFields::showText(m_ui->lineEditACNApplicationContext, decimalText(name.group));
    EditedFields::showText(m_ui->lineEditACNContextId, decimalText(name.id));
}

void EditorAssociationLN::showAuthenticationMechanismName()
{
    m_ui->lineEditMechanismName->show();
    m_ui->groupBoxAMN->hide();
    EditedFields::showText(m_ui->lineEditMechanismName, secretHexPairs(m_object->authenticationMechanismName()));
}

void EditorAssociationLN::showAuthenticationMechanismNameStruct()
{
    // Hides the single field, which may still hold a name from an earlier answer in the other
    // form.
    m_ui->lineEditMechanismName->hide();
    m_ui->groupBoxAMN->show();
    const DlmsAssociationLN::NameStruct& name = m_object->authenticationMechanismNameStruct();
    EditedFields::showText(m_ui->lineEditAMNJoin, decimalText(name.jointIsoCtt));
    EditedFields::showText(m_ui->lineEditAMNCountry, decimalText(name.country));
    EditedFields::showText(m_ui->lineEditAMNCountryName, decimalText(name.countryName));
    EditedFields::showText(m_ui->lineEditAMNOrganization, decimalText(name.identifiedOrganization));
    EditedFields::showText(m_ui->lineEditAMNDlmsUa, decimalText(name.dlmsUa));
    EditedFields::showText(m_ui->lineEditAMNMechanismName, decimalText(name.group));
    EditedFields::showText(m_ui->lineEditAMNMechanismId, decimalText(name.id));
}

void EditorAssociationLN::showAssociationStatus()
{
    const quint8 status = m_object->associationStatus();
    EditedFields::showText(m_ui->lineEditAssocciacionStatus, associationStatusNames.contains(status)
                                                                 ? tr(associationStatusNames.value(status))
                                                                 : tr("Status %0").arg(status));
}

void EditorAssociationLN::showSecuritySetupReference()
{
    EditedFields::showText(m_ui->lineEditSetupReference, m_object->securitySetupReference().toString());
}

bool EditorAssociationLN::isHexCoding() const
{
    return m_ui->comboBoxSecretCoding->currentText() == secretCodingNames.first();
}

void EditorAssociationLN::setHexCoding()
{
    // Without the blocker the change of index would call changeSecretCoding(), which would take
    // the hex text for characters and encode it again: "41" would become "34 31". As that handler
    // stays silent, the validator is set here.
    const QSignalBlocker block(m_ui->comboBoxSecretCoding);
    m_ui->comboBoxSecretCoding->setCurrentIndex(0);
    m_ui->lineEditSecrete->setValidator(hexInputValidator());
}

void EditorAssociationLN::showSecret()
{
    m_ui->pushButtonChangeSecrete->setEnabled(m_object->isExecutable(2));
    const QByteArray& secret = m_object->secret();
    // A secret that is no plain text is shown whole, in HEX.
    if (!isHexCoding() && !isAsciiSecret(secret))
        setHexCoding();
    // The coding is asked for again because the check above may just have switched it to HEX.
    // Octets 0x31 0x32 show as "31 32" in HEX and as "12" in ASCII.
    EditedFields::showText(m_ui->lineEditSecrete, isHexCoding() ? secretHexPairs(secret) : QString::fromLatin1(secret));
}

void EditorAssociationLN::changeSecretCoding(const QString& coding)
{
    // The text on show is converted, not the secret held by m_object, so what the user has typed
    // survives the switch.
    const QString text = m_ui->lineEditSecrete->text();
    if (coding == secretCodingNames.first()) {
        // The combo box already says HEX, but the field still holds characters: "12" becomes "31
        // 32". A character outside ASCII turns into its UTF-8 octets.
        m_ui->lineEditSecrete->setText(secretHexPairs(text.toUtf8()));
        m_ui->lineEditSecrete->setValidator(hexInputValidator());
        return;
    }
    const QString digits = secretHexDigits(text);
    const QByteArray octets = QByteArray::fromHex(digits.toLatin1());
    // Octets that would not read back as the same text keep the HEX form.
    if (digits.size() % 2 || !isAsciiSecret(octets)) {
        // The combo box has already moved to ASCII, so it is put back; the text is left untouched.
        // "31 32 0A" ends here because of its control character, and "313" because of its odd
        // digit.
        setHexCoding();
        return;
    }
    // The hex validator goes before the characters come in, as it does not accept text such as
    // "key".
    m_ui->lineEditSecrete->setValidator(nullptr);
    m_ui->lineEditSecrete->setText(QString::fromLatin1(octets));
}

// Waits until the message is closed. writeSecret() returns straight after it, so nothing is sent
// and the typed text stays to be corrected.
void EditorAssociationLN::refuseSecret(const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(), tr("Secret: %1").arg(reason), QMessageBox::Ok,
                    this);
    box.exec();
}

void EditorAssociationLN::writeSecret()
{
    const QString text = m_ui->lineEditSecrete->text();
    QByteArray secret;
    if (isHexCoding()) {
        const QString digits = secretHexDigits(text);
        if (digits.isEmpty())
            return refuseSecret(tr("the secret is empty."));
        // fromHex() does not reject an odd number of digits: "ABC" would become the octets 0A BC,
        // a secret nobody typed.
        if (digits.size() % 2)
            return refuseSecret(tr("an odd number of hexadecimal digits; each octet takes two."));
        secret = QByteArray::fromHex(digits.toLatin1());
    } else {
        if (text.isEmpty())
            return refuseSecret(tr("the secret is empty."));
        // Tested before the conversion, because toLatin1() puts a question mark in place of a
        // character it cannot hold.
        if (!DLMS::loginSendsAsWritten(text))
            return refuseSecret(tr("a character outside ASCII; type such a secret in HEX."));
        secret = text.toLatin1();
    }
    const bool submitted = m_object->changeSecret(secret);
    reportUnsent(this, m_object, Request::Execute, 2, submitted);
    // Attribute 7 is read back after the change, so that showSecret() gets what the meter returns.
    // If the change was not submitted, there is nothing new to read.
    if (submitted)
        reportUnsent(this, m_object, Request::Read, 7, m_object->readSecret());
}
