/*
 * Shows the attributes of one meter object in combo boxes and line edits that take no input. The
 * constructor fills the lists, binds attributes 2 to 9 to one field each and ties each update
 * signal of the object to a show method. The Read button asks for the attributes; the answers come
 * back through those signals, and the show methods copy the values from m_object into the fields.
 * activate() and diactivate() assign a new value to the object m_object points to and never
 * replace the pointer, so the connections made in the constructor keep serving.
 */
#include "EditorLocalPortSetup.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLocalPortSetup.h"
#include "EditedFields.h"
#include "ProxyRequests.h"
#include "SecretVisibility.h"
#include "ui_EditorLocalPortSetup.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only marked for translation here; the constructor translates it, under the same context name.
const char* const localPortSetupTitle = QT_TRANSLATE_NOOP("EditorLocalPortSetup", "IEC local port setup");

// The position in the array is the value shown, as showPortIndex() selects by index: 2 shows the
// third text. Reordering the texts would change what a value means on screen.
const char* const defaultModeNames[] = {
    QT_TRANSLATE_NOOP("EditorLocalPortSetup",
                      "Electricity metering – Data exchange for meter reading,tariff and load control"),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "DLMS/COSEM Architecture and Protocols, the \"Green Book\""),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "Protocol not specified"),
};

// Fills both baud rate boxes. The position is the value here too: 0 shows 300 baud and 5 shows 9
// 600 baud.
const char* const baudRateNames[] = {
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "300 baud"),    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "600 baud"),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "1 200 baud"),  QT_TRANSLATE_NOOP("EditorLocalPortSetup", "2 400 baud"),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "4 800 baud"),  QT_TRANSLATE_NOOP("EditorLocalPortSetup", "9 600 baud"),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "19 200 baud"), QT_TRANSLATE_NOOP("EditorLocalPortSetup", "38 400 baud"),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "57 600 baud"), QT_TRANSLATE_NOOP("EditorLocalPortSetup", "115 200 baud"),
};

const char* const responseTimeNames[] = {
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "20 ms"),
    QT_TRANSLATE_NOOP("EditorLocalPortSetup", "200 ms"),
};

// Octets up to the first zero, as UTF-8 text; octets that are no text show
// not read.
void showPortOctets(QLineEdit* edit, const QByteArray& octets)
{
    // Without a zero indexOf() gives -1 and the octets go whole; a zero in front gives an empty
    // text. For the octets 31 32 00 33 (hex) end is 2 and "12" is shown.
    const int end = octets.indexOf('\0');
    EditedFields::showString(edit, end < 0 ? octets : octets.left(end), DLMS::Utf8String);
}

// The entry whose index is the value; none for a value beyond the list,
// which the tool tip names.
void showPortIndex(QComboBox* box, int value)
{
    // The bound is the list's own length, so a text added to an array widens it without a change
    // here. With the ten baud rates 9 is still selected, while 10 goes to showUnshown().
    if (value < box->count())
        box->setCurrentIndex(value);
    else
        EditedFields::showUnshown(box, QString::number(value));
}

} // namespace

EditorLocalPortSetup::EditorLocalPortSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), QCoreApplication::translate("EditorLocalPortSetup", localPortSetupTitle), parent),
      m_ui(new Ui_EditorLocalPortSetup),
      m_logicalName(logicalName),
      m_object(new DlmsLocalPortSetup(DlmsObject())),
      m_fields(new EditedFields(this))
{
    // Creates the widgets, so it has to run before the lists are filled and before findChildren()
    // can find anything.
    m_ui->setupUi(this);
    for (const char* name : baudRateNames) {
        m_ui->comboBoxBaudRate->addItem(tr(name));
        m_ui->comboBoxDefaultBaud->addItem(tr(name));
    }
    for (const char* name : defaultModeNames)
        m_ui->comboBoxDefaultMode->addItem(tr(name));
    for (const char* name : responseTimeNames)
        m_ui->comboBoxResponseTime->addItem(tr(name));
    // Disabled, as a QComboBox has no read-only state; the line edits below have one and keep
    // their text selectable.
    for (QComboBox* box : findChildren<QComboBox*>())
        box->setEnabled(false);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->setReadOnly(true);
    // Kept in m_secrets so that clearContent() can conceal all three again.
    for (QLineEdit* edit : {m_ui->lineEditPass1, m_ui->lineEditPass2, m_ui->lineEditPassW5})
        m_secrets << new SecretVisibility(edit);

    // Each attribute number goes with the method that reads it. The numbers have to agree with the
    // bindings and the follow() calls below, or an answer would be credited to another field.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_object, [this] {
        readReported<DlmsLocalPortSetup>(this, m_object,
                                         {{2, &DlmsLocalPortSetup::readDefaultMode},
                                          {3, &DlmsLocalPortSetup::readDefaultBaud},
                                          {4, &DlmsLocalPortSetup::readPropBaud},
                                          {5, &DlmsLocalPortSetup::readResponseTime},
                                          {6, &DlmsLocalPortSetup::readDeviceAddress},
                                          {7, &DlmsLocalPortSetup::readPassP1},
                                          {8, &DlmsLocalPortSetup::readPassP2},
                                          {9, &DlmsLocalPortSetup::readPassW5}});
    });
    // One number ties three places together: attribute 7 is read by readPassP1(), bound to
    // lineEditPass1 and shown by showPassP1(). A new attribute needs an entry in each.
    const QVector<QPair<quint16, QWidget*>> fields{
        {2, m_ui->comboBoxDefaultMode}, {3, m_ui->comboBoxDefaultBaud}, {4, m_ui->comboBoxBaudRate},
        {5, m_ui->comboBoxResponseTime}, {6, m_ui->lineEditDeviceAddr}, {7, m_ui->lineEditPass1},
        {8, m_ui->lineEditPass2},       {9, m_ui->lineEditPassW5}};
    for (const auto& field : fields)
        m_fields->bind(field.first, field.second);
    m_fields->followObject(m_object);
    m_fields->follow(m_object, &DlmsLocalPortSetup::updateDefaultMode, 2, [this] { showDefaultMode(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updateDefaultBaud, 3, [this] { showDefaultBaud(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updatePropBaud, 4, [this] { showPropBaud(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updateResponseTime, 5, [this] { showResponseTime(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updateDeviceAddress, 6, [this] { showDeviceAddress(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updatePassP1, 7, [this] { showPassP1(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updatePassP2, 8, [this] { showPassP2(); });
    m_fields->follow(m_object, &DlmsLocalPortSetup::updatePassW5, 9, [this] { showPassW5(); });
    followReadiness(m_object);
    connectObject(m_object);

    startLife();
}

// m_ui only holds pointers to the widgets, which Qt deletes as children of the editor. m_object
// was created without a parent, so it is deleted here.
EditorLocalPortSetup::~EditorLocalPortSetup()
{
    delete m_ui;
    delete m_object;
}

// Without a core, or with a logical name the dictionary does not know, it returns before anything
// is changed: no new object, no title, not active.
void EditorLocalPortSetup::activate()
{
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_object = DlmsLocalPortSetup(DlmsObject(*description, core()));
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

void EditorLocalPortSetup::diactivate()
{
    // The base class runs while m_object still describes the meter's object; only then is an empty
    // one assigned over it.
    AwesomeTab::diactivate();
    *m_object = DlmsLocalPortSetup(DlmsObject());
}

// The bound fields show not read again by themselves; a secret shown for
// the last meter is hidden again.
void EditorLocalPortSetup::clearContent()
{
    for (SecretVisibility* secret : m_secrets)
        secret->conceal();
}

// The show methods take no argument: follow() calls them on the update signal, and they fetch the
// value from m_object themselves.
void EditorLocalPortSetup::showDefaultMode()
{
    showPortIndex(m_ui->comboBoxDefaultMode, m_object->defaultMode());
}

void EditorLocalPortSetup::showDefaultBaud()
{
    showPortIndex(m_ui->comboBoxDefaultBaud, m_object->defaultBaud());
}

// This one fills comboBoxBaudRate, not comboBoxDefaultBaud. Both boxes hold the same texts, so a
// mix-up of the two would still look plausible.
void EditorLocalPortSetup::showPropBaud()
{
    showPortIndex(m_ui->comboBoxBaudRate, m_object->propBaud());
}

void EditorLocalPortSetup::showResponseTime()
{
    showPortIndex(m_ui->comboBoxResponseTime, m_object->responseTime());
}

void EditorLocalPortSetup::showDeviceAddress()
{
    showPortOctets(m_ui->lineEditDeviceAddr, m_object->deviceAddress());
}

// The password's own text goes into the field, as in the two methods below; concealing it is left
// to the field's SecretVisibility.
void EditorLocalPortSetup::showPassP1()
{
    showPortOctets(m_ui->lineEditPass1, m_object->passP1());
}

void EditorLocalPortSetup::showPassP2()
{
    showPortOctets(m_ui->lineEditPass2, m_object->passP2());
}

void EditorLocalPortSetup::showPassW5()
{
    showPortOctets(m_ui->lineEditPassW5, m_object->passW5());
}
