/*
 * Shows seven attributes of one meter object, numbered 2 to 8, in line edits, a combo box and spin
 * boxes, and writes back those that were changed. The constructor ties each attribute number to
 * its update signal and its widget through m_fields, and those same numbers serve for access
 * rights, reads and writes. Activation puts a described object into m_object and sets the widgets
 * by its rights; deactivation puts an empty one back. Values arrive through the update signals,
 * while writeAll checks each field, collects the writes that may go and the reasons for those held
 * back, then hands both over together.
 */
#include "EditorExtendedGSMSettings.h"

#include "ComboValues.h"
#include "DlmsAppCore.h"
#include "DlmsExtendedGSMSettings.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "SecretVisibility.h"
#include "ui_EditorExtendedGSMSettings.h"

#include <QLabel>
#include <QMap>

namespace {

const char* const extendedGsmSettingsTitle = QT_TRANSLATE_NOOP("EditorExtendedGSMSettings", "Extended GSM settings");
// The literal is also the key under which tr finds the translation, so respelling it here alone
// would lose the translated text.
const char* const prefferedNetworkTypeFormat =
    QT_TRANSLATE_NOOP("EditorExtendedGSMSettings", "Preffered network type %1");

// Shown as they stand, untranslated.
const QMap<int, QString>& prefferedNetworkTypeNames()
{
    // The keys are the attribute's values and become the combo items' data. QMap iterates in
    // ascending key order, so the list runs from 0 to 5.
    static const QMap<int, QString> names{{0, QStringLiteral("Undefined")}, {1, QStringLiteral("2G")},
                                          {2, QStringLiteral("3G")},        {3, QStringLiteral("4G")},
                                          {4, QStringLiteral("5G")},        {5, QStringLiteral("NbIoT")}};
    return names;
}

} // namespace

EditorExtendedGSMSettings::EditorExtendedGSMSettings(DlmsApp::Core* core, const DLMS::Obis& logicalName,
                                                     QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(extendedGsmSettingsTitle), parent)
    , ui(new Ui_EditorExtendedGSMSettings)
    , m_logicalName(logicalName)
    , m_object(new DlmsExtendedGSMSettings(DlmsObject()))
    , m_fields(new EditedFields(this))
{
    // Creates the widgets that ui points to, so it has to precede every use of them below.
    ui->setupUi(this);

    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        // Each number must match its method: the method does the read, while the number serves for
        // the access check and the failure report.
        const QList<QPair<quint16, bool (DlmsExtendedGSMSettings::*)(bool)>> reads{
            {2, &DlmsExtendedGSMSettings::readLogin},
            {3, &DlmsExtendedGSMSettings::readPassword},
            {4, &DlmsExtendedGSMSettings::readPrefferedNetworkType},
            {5, &DlmsExtendedGSMSettings::readPrefferedSim},
            {6, &DlmsExtendedGSMSettings::readSimSwitchingTimeout},
            {7, &DlmsExtendedGSMSettings::readConnectionCheckTimeout},
            {8, &DlmsExtendedGSMSettings::readConnectionBreakTimeout}};
        for (const auto& read : reads) {
            // A read that returns false is reported as a closed connection if the attribute is
            // readable; for an unreadable one it passes silently.
            if (!(m_object->*read.second)(false) && m_object->isReadable(read.first))
                reportFailure(m_object, Request::Read, read.first, DLMS::ConnectionNotOpen);
        }
    });
    followReadiness(m_object);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &EditorExtendedGSMSettings::writeAll);

    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updateLogin, 2,
                     [this] { EditedFields::showString(ui->lineEditAPNLogin, m_object, 2, m_object->login()); });
    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updatePassword, 3,
                     [this] { EditedFields::showString(ui->lineEditAPNPassword, m_object, 3, m_object->password()); });
    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updatePrefferedNetworkType, 4,
                     [this] { onUpdatePrefferedNetworkType(); });
    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updatePrefferedSim, 5,
                     [this] { EditedFields::showNumber(ui->spinBoxPrefferedSIM, m_object->prefferedSim()); });
    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updateSimSwitchingTimeout, 6,
                     [this] { EditedFields::showNumber(ui->spinBoxSwitchTimeout, m_object->simSwitchingTimeout()); });
    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updateConnectionCheckTimeout, 7,
                     [this] { EditedFields::showNumber(ui->spinBoxCheckTimeout, m_object->connectionCheckTimeout()); });
    m_fields->follow(m_object, &DlmsExtendedGSMSettings::updateConnectionBreakTimeout, 8,
                     [this] { EditedFields::showNumber(ui->spinBoxBreakTimeout, m_object->connectionBreakTimeout()); });
    // These numbers must agree with those given to follow above and to shouldWrite in writeAll, or
    // an edit would be counted for another attribute.
    m_fields->bind(2, ui->lineEditAPNLogin);
    m_fields->bind(3, ui->lineEditAPNPassword);
    m_fields->bind(4, ui->comboBoxPrefferedNetworkType);
    m_fields->bind(5, ui->spinBoxPrefferedSIM);
    m_fields->bind(6, ui->spinBoxSwitchTimeout);
    m_fields->bind(7, ui->spinBoxCheckTimeout);
    m_fields->bind(8, ui->spinBoxBreakTimeout);
    m_fields->followObject(m_object);

    ui->lineEditAPNLogin->setMaxLength(32);
    ui->lineEditAPNPassword->setMaxLength(32);
    ui->spinBoxPrefferedSIM->setRange(0, 2);
    // The time-outs are 16-bit attributes.
    for (QSpinBox* box : {ui->spinBoxSwitchTimeout, ui->spinBoxCheckTimeout, ui->spinBoxBreakTimeout})
        box->setRange(0, 65535);
    // The pointer has no initial value and clearContent dereferences it, so it must be set before
    // clearContent can run. startLife therefore stays last, after the fields and connections are
    // in place.
    m_passwordVisibility = new SecretVisibility(ui->lineEditAPNPassword);
    connectObject(m_object);
    startLife();
}

EditorExtendedGSMSettings::~EditorExtendedGSMSettings()
{
    // The generated ui class is a plain holder of pointers: deleting it leaves the widgets to
    // their Qt parents. m_object was created without a parent, so it is deleted here.
    delete ui;
    delete m_object;
}

// Without a description of the object it returns early and the tab is not set active. Otherwise
// m_object is assigned to, not replaced, so the pointer and the connections made in the
// constructor stay valid.
void EditorExtendedGSMSettings::activate()
{
    const Dictionary::Object* description = EditedFields::describe(this, m_logicalName, 0);
    if (!description)
        return;
    fillNetworkTypes();
    *m_object = DlmsExtendedGSMSettings(DlmsObject(*description, core()));
    // Both this and applyAccessRights take the rights from m_object, so they must follow the
    // assignment above.
    ui->pushButtonWrite->setEnabled(EditedFields::anyWritable(m_object, 2, 8));
    applyAccessRights();
    setActive(true);
}

void EditorExtendedGSMSettings::diactivate()
{
    // What the page shows stays until the next activation clears it.
    AwesomeTab::diactivate();
    ui->pushButtonWrite->setEnabled(false);
    *m_object = DlmsExtendedGSMSettings(DlmsObject());
}

void EditorExtendedGSMSettings::clearContent()
{
    // The guard needs a name: an unnamed result would be destroyed at once, before the combo box
    // is cleared.
    const auto filling = m_fields->fill();
    ui->comboBoxPrefferedNetworkType->clear();
    m_passwordVisibility->conceal();
}

void EditorExtendedGSMSettings::fillNetworkTypes()
{
    const auto filling = m_fields->fill();
    // Emptying the list first keeps a second activation from doubling the names and drops values
    // appended by an earlier answer.
    ui->comboBoxPrefferedNetworkType->clear();
    const QMap<int, QString>& names = prefferedNetworkTypeNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        ui->comboBoxPrefferedNetworkType->addItem(it.value(), it.key());
    // Adding the first item to an empty combo box selects it. Without this reset "Undefined" would
    // appear as though it had been read, and writeAll would find a valid value of 0.
    ui->comboBoxPrefferedNetworkType->setCurrentIndex(-1);
}

void EditorExtendedGSMSettings::applyAccessRights()
{
    const QList<QPair<quint16, QLineEdit*>> edits{{2, ui->lineEditAPNLogin}, {3, ui->lineEditAPNPassword}};
    // A readable attribute that is not writable stays enabled but read-only, so its text can still
    // be selected and copied.
    for (const auto& edit : edits) {
        edit.second->setEnabled(m_object->isReadable(edit.first));
        edit.second->setReadOnly(!m_object->isWritable(edit.first));
    }
    // QComboBox has no read-only state, so enabling follows the write right alone. That is why
    // writeAll tests isEnabled here and isReadOnly for the other fields.
    ui->comboBoxPrefferedNetworkType->setEnabled(m_object->isWritable(4));
    const QList<QPair<quint16, QSpinBox*>> boxes{{5, ui->spinBoxPrefferedSIM},
                                                {6, ui->spinBoxSwitchTimeout},
                                                {7, ui->spinBoxCheckTimeout},
                                                {8, ui->spinBoxBreakTimeout}};
    for (const auto& box : boxes) {
        box.second->setEnabled(m_object->isReadable(box.first));
        box.second->setReadOnly(!m_object->isWritable(box.first));
    }
}

void EditorExtendedGSMSettings::onUpdatePrefferedNetworkType()
{
    const int value = m_object->prefferedNetworkType();
    // A 3 matches the "4G" item; a 7 has no name in the list and gets the text "Preffered network
    // type 7".
    selectValueOrAppend(ui->comboBoxPrefferedNetworkType, value, tr(prefferedNetworkTypeFormat).arg(value));
}

// Goes through the attributes in ascending order and only gathers writes. Each closure holds its
// own copy of the value, so it depends neither on later edits in the widgets nor on this
// function's locals.
void EditorExtendedGSMSettings::writeAll()
{
    DlmsExtendedGSMSettings* o = m_object;
    QVector<EditedFields::PendingWrite> writes;
    // What the type read cannot hold is held back with why, before anything is queued.
    QStringList heldBack;
    const auto textGoes = [&](quint16 attr, const QString& text, const QLabel* label) {
        return EditedFields::textGoes(o->typeRead(attr, DLMS::VisibleString), text, label->text(), &heldBack);
    };
    const QString login = ui->lineEditAPNLogin->text();
    // textGoes comes last because it can add a reason to heldBack: a field that is read-only or
    // needs no write must not leave one.
    if (!ui->lineEditAPNLogin->isReadOnly() && m_fields->shouldWrite(2, login != o->login())
        && textGoes(2, login, ui->label))
        writes.append({2, [o, login] { return o->writeLogin(login, false); }, {}});
    const QString password = ui->lineEditAPNPassword->text();
    if (!ui->lineEditAPNPassword->isReadOnly() && m_fields->shouldWrite(3, password != o->password())
        && textGoes(3, password, ui->label_2))
        writes.append({3, [o, password] { return o->writePassword(password, false); }, {}});
    // No current item, no value: nothing is written for it.
    const QVariant networkType = ui->comboBoxPrefferedNetworkType->currentData();
    // With no current item the data is an invalid QVariant, whose toInt gives 0; without the
    // isValid test that could go out as "Undefined".
    if (ui->comboBoxPrefferedNetworkType->isEnabled() && networkType.isValid()
        && m_fields->shouldWrite(4, networkType.toInt() != o->prefferedNetworkType())) {
        const auto value = quint8(networkType.toInt());
        writes.append({4, [o, value] { return o->writePrefferedNetworkType(value, false); }, {}});
    }
    struct Box {
        quint16 attr;
        QSpinBox* box;
        const QLabel* label;
        quint8 built;
        int read;
        // Null for attribute 5, whose write method takes a quint8 and does not fit this pointer
        // type; the loop then calls writePrefferedSim directly.
        bool (DlmsExtendedGSMSettings::*write)(quint16, bool);
    };
    const QList<Box> boxes{
        {5, ui->spinBoxPrefferedSIM, ui->label_4, DLMS::Unsigned, o->prefferedSim(), nullptr},
        {6, ui->spinBoxSwitchTimeout, ui->label_5, DLMS::LongUnsigned, o->simSwitchingTimeout(),
         &DlmsExtendedGSMSettings::writeSimSwitchingTimeout},
        {7, ui->spinBoxCheckTimeout, ui->label_6, DLMS::LongUnsigned, o->connectionCheckTimeout(),
         &DlmsExtendedGSMSettings::writeConnectionCheckTimeout},
        {8, ui->spinBoxBreakTimeout, ui->label_7, DLMS::LongUnsigned, o->connectionBreakTimeout(),
         &DlmsExtendedGSMSettings::writeConnectionBreakTimeout}};
    for (const Box& box : boxes) {
        const int value = box.box->value();
        // A spin box returns a number even when it shows that nothing was read, so that state is
        // tested before the value is compared.
        if (box.box->isReadOnly() || EditedFields::showsNotRead(box.box)
            || !m_fields->shouldWrite(box.attr, value != box.read))
            continue;
        const quint8 type = o->typeRead(box.attr, box.built);
        // If 300 is entered while the type read is the 8-bit Unsigned, the entry does not fit: its
        // reason is noted and the loop goes on with the other boxes.
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(qint64(value), type);
        if (!entry.ok()) {
            heldBack << EditedFields::heldBackEntry(box.label->text(), entry, type);
            continue;
        }
        // Copied so that the closure does not refer to an element of the local list. The casts
        // below lose nothing, as the boxes are limited to 0 to 65535 and the SIM box to 0 to 2.
        const auto write = box.write;
        if (write)
            writes.append({box.attr, [o, write, value] { return (o->*write)(quint16(value), false); }, {}});
        else
            writes.append({box.attr, [o, value] { return o->writePrefferedSim(quint8(value), false); }, {}});
    }
    // Called even when writes is empty, so that the reasons gathered in heldBack are still passed
    // on.
    EditedFields::writeAll(this, o, writes, m_fields, heldBack);
}
