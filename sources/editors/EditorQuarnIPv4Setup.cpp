/*
 * Shows and edits the IPv4 settings of a meter's modem. One object lives as long as the page;
 * activate() and diactivate() assign new contents to it, so the connections made in the
 * constructor keep working. The read button requests attributes 2 to 12, and an update signal of
 * the object refreshes the matching field through EditedFields. writeAll() goes the other way: it
 * compares fields with the object and hands over the changed values together with the entries held
 * back. It relies on the widget states set by applyAccessRights(), so the two must change
 * together.
 */
#include "EditorQuarnIPv4Setup.h"

#include "DlmsAppCore.h"
#include "DlmsNumbers.h"
#include "DlmsQuarnIPv4Setup.h"
#include "EditedFields.h"
#include "MulticonnectionGroup.h"
#include "RouteDirectionBoxes.h"
#include "SecretVisibility.h"
#include "ui_EditorQuarnIPv4Setup.h"

#include <QMap>
#include <QRegularExpressionValidator>

namespace {

// Marked for translation here and passed through tr() in the constructor, because these constants
// are initialised before a translator can be installed.
const char* const ipv4SetupTitle = QT_TRANSLATE_NOOP("EditorQuarnIPv4Setup", "Quarn IPv4 setup");
const char* const multiconnectionTitle = QT_TRANSLATE_NOOP("EditorQuarnIPv4Setup", "Multiconnection %0");
const char* const multiconnectionIpLabel = QT_TRANSLATE_NOOP("EditorQuarnIPv4Setup", "IP address");
const char* const multiconnectionPortLabel = QT_TRANSLATE_NOOP("EditorQuarnIPv4Setup", "Port");
// One octet from 0 to 255: the first branch takes 0 to 199 and allows leading zeros, as in 007,
// the second takes 200 to 249 and the third 250 to 255.
const char* const ipOctetPattern = "(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])";

// The combo box gets its items in key order, and the item index is then used as the mode itself,
// to show it and to write it. The keys must run from 0 without a gap: with keys 0 and 2, the item
// for 2 would sit at index 1 and be written as 1.
const QMap<quint8, const char*>& ipv4ModeNames()
{
    static const QMap<quint8, const char*> names{{0, QT_TRANSLATE_NOOP("EditorQuarnIPv4Setup", "Client")},
                                                 {1, QT_TRANSLATE_NOOP("EditorQuarnIPv4Setup", "Server")}};
    return names;
}

// Built at the first call and then shared by the fields of the further connections and the
// validator of the main address.
const QRegularExpression& ipAddressRegExp()
{
    static const QRegularExpression expression(Ipv4Text::pattern(ipOctetPattern));
    return expression;
}

// Up to 30 characters other than line breaks. An empty text matches too, so a login or password
// can be emptied.
const QRegularExpression& tcpLoginRegExp()
{
    static const QRegularExpression expression(QStringLiteral("(.{0,30})"));
    return expression;
}

// QRegularExpressionValidator matches the whole text, so 15 digits count as an unfinished entry
// and a 17th cannot be typed.
const QRegularExpression& imeiRegExp()
{
    static const QRegularExpression expression(QStringLiteral("[0-9]{16}"));
    return expression;
}

} // namespace

// The object starts out on an empty DlmsObject so that its signals can be connected once, here,
// before a meter object is known. The order of the steps matters: widgets, the groups that use
// them, ranges and items, then the bindings.
EditorQuarnIPv4Setup::EditorQuarnIPv4Setup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(ipv4SetupTitle), parent)
    , ui(new Ui_EditorQuarnIPv4Setup)
    , m_logicalName(logicalName)
    , m_object(new DlmsQuarnIPv4Setup(DlmsObject()))
    , m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    // Attribute 9 is a list, so the group builds its fields inside the scroll area. It gets
    // m_fields and the attribute number itself, which is why 9 is missing from the bound list
    // below.
    m_multiconnection = new MulticonnectionGroup(
        ui->scrollAreaWidgetContents, ui->verticalLayout_2, ipAddressRegExp(),
        {tr(multiconnectionTitle), tr(multiconnectionIpLabel), tr(multiconnectionPortLabel)}, m_fields, 9);
    // Three check boxes stand for one attribute, number 12, which is read and written as a single
    // quint16.
    m_routes = new RouteDirectionBoxes(ui->groupBoxRoute, ui->checkBoxGSM_RF, ui->checkBoxGSM_RS, ui->checkBoxRS_RF,
                                       m_fields, 12);

    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        // The attribute number goes with the method because isReadable() and the failure report
        // need it; a wrong number here would blame another attribute.
        const QList<QPair<quint16, bool (DlmsQuarnIPv4Setup::*)()>> reads{
            {2, &DlmsQuarnIPv4Setup::readMode},
            {3, &DlmsQuarnIPv4Setup::readIpAddress},
            {4, &DlmsQuarnIPv4Setup::readPort},
            {5, &DlmsQuarnIPv4Setup::readTcpLogin},
            {6, &DlmsQuarnIPv4Setup::readTcpPassword},
            {7, &DlmsQuarnIPv4Setup::readWelcomeMessageEnable},
            {8, &DlmsQuarnIPv4Setup::readWelcomeMessageTimeout},
            {9, &DlmsQuarnIPv4Setup::readMulticonnection},
            {10, &DlmsQuarnIPv4Setup::readPingRequestTimeout},
            {11, &DlmsQuarnIPv4Setup::readIMEI},
            {12, &DlmsQuarnIPv4Setup::readForwardingSetting}};
        for (const auto& read : reads) {
            // The read is tried first. If it returns false for a readable attribute, that is
            // reported as a connection not open; an attribute the rights do not let us read is
            // passed over silently, and the loop goes on.
            if (!(m_object->*read.second)() && m_object->isReadable(read.first))
                reportFailure(m_object, Request::Read, read.first, DLMS::ConnectionNotOpen);
        }
    });
    followReadiness(m_object);
    connect(ui->pushButtonWrite, &QPushButton::clicked, this, &EditorQuarnIPv4Setup::writeAll);
    connect(ui->pushButtonUpdateIMEI, &QPushButton::clicked, this, [this] {
        if (!m_object->executeUpdateIMEI() && m_object->isExecutable(1))
            reportFailure(m_object, Request::Execute, 1, DLMS::ConnectionNotOpen);
    });
    // The meter took the modem's IMEI anew: the one read before is not its own.
    connect(m_object, &IDlmsBaseObject::executeSuccess, m_fields, [this](ushort method) {
        if (method == 1)
            m_fields->forget(11);
    });

    // The ranges first: a bound box keeps them while it shows not read.
    ui->spinBoxPort->setRange(0, 65535);
    // writeAll() casts both timeouts to quint8. The range keeps the cast from cutting a value: 300
    // would turn into 44.
    ui->spinBoxMessageTimeOut->setRange(0, 255);
    ui->spinBoxPingRequestTimeout->setRange(0, 255);
    for (auto it = ipv4ModeNames().cbegin(); it != ipv4ModeNames().cend(); ++it)
        ui->comboBoxMode->addItem(tr(it.value()));

    EditedFields* f = m_fields;
    DlmsQuarnIPv4Setup* o = m_object;
    f->follow(o, &DlmsQuarnIPv4Setup::updateMode, 2, [this] {
        const quint8 mode = m_object->mode();
        // A mode without a name, such as 5, has no item to select, so its number is handed over to
        // be shown instead of a wrong name.
        if (ipv4ModeNames().contains(mode))
            ui->comboBoxMode->setCurrentIndex(mode);
        else
            EditedFields::showUnshown(ui->comboBoxMode, QString::number(mode));
    });
    f->follow(o, &DlmsQuarnIPv4Setup::updateIpAddress, 3,
              [this] { ui->lineEditIP->setText(Ipv4Text::format(m_object->ipAddress())); });
    f->follow(o, &DlmsQuarnIPv4Setup::updatePort, 4, [this] { ui->spinBoxPort->setValue(m_object->port()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateTcpLogin, 5, [this] { EditedFields::showString(ui->lineEditLogin, m_object, 5, m_object->tcpLogin()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateTcpPassword, 6,
              [this] { EditedFields::showString(ui->lineEditPassword, m_object, 6, m_object->tcpPassword()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateWelcomeMessageEnable, 7,
              [this] { showFlag(ui->checkBoxMessageEnable, m_object->welcomeMessageEnable()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateWelcomeMessageTimeout, 8,
              [this] { ui->spinBoxMessageTimeOut->setValue(m_object->welcomeMessageTimeout()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateMulticonnection, 9,
              [this] { m_multiconnection->show(toMulticonnectionEntries(m_object->multiconnection())); });
    f->follow(o, &DlmsQuarnIPv4Setup::updatePingRequestTimeout, 10,
              [this] { ui->spinBoxPingRequestTimeout->setValue(m_object->pingRequestTimeout()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateIMEI, 11, [this] { EditedFields::showString(ui->lineEditIMEI, m_object, 11, m_object->imei()); });
    f->follow(o, &DlmsQuarnIPv4Setup::updateForwardingSetting, 12,
              [this] { m_routes->show(m_object->forwardingSetting()); });
    // Attributes 9 and 12 are left out, since their groups look after several widgets under one
    // number.
    const QList<QPair<quint16, QWidget*>> bound{
        {2, ui->comboBoxMode},           {3, ui->lineEditIP},
        {4, ui->spinBoxPort},            {5, ui->lineEditLogin},
        {6, ui->lineEditPassword},       {7, ui->checkBoxMessageEnable},
        {8, ui->spinBoxMessageTimeOut},  {10, ui->spinBoxPingRequestTimeout},
        {11, ui->lineEditIMEI}};
    for (const auto& field : bound)
        f->bind(field.first, field.second);
    f->followObject(m_object);
    // Login and password have the same limit, so one validator serves both; the page owns it as
    // its parent.
    auto* credentials = new QRegularExpressionValidator(tcpLoginRegExp(), this);
    ui->lineEditLogin->setValidator(credentials);
    ui->lineEditPassword->setValidator(credentials);
    ui->lineEditIP->setValidator(new QRegularExpressionValidator(ipAddressRegExp(), this));
    ui->lineEditIMEI->setValidator(new QRegularExpressionValidator(imeiRegExp(), this));
    // Stays off until activate() has put a described object in place.
    ui->pushButtonWrite->setEnabled(false);
    m_passwordVisibility = new SecretVisibility(ui->lineEditPassword);
    connectObject(m_object);
    // The routes and the further connections are the page's own: a re-read
    // without a value disables the one and drops the other's boxes.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        if (attr == 9)
            m_multiconnection->clear();
        else if (attr == 12)
            m_routes->clear();
    });

    startLife();
}

EditorQuarnIPv4Setup::~EditorQuarnIPv4Setup()
{
    // The group goes first, while the form it was built into still exists. Deleting ui frees the
    // struct of pointers; the widgets themselves are children of the page and go with it.
    delete m_multiconnection;
    delete ui;
    delete m_object;
}

void EditorQuarnIPv4Setup::activate()
{
    // Without a description for this logical name and class 8194 the page is not made active, and
    // the object is left as it was.
    const Dictionary::Object* description = EditedFields::describe(this, m_logicalName, 8194);
    if (!description)
        return;
    *m_object = DlmsQuarnIPv4Setup(DlmsObject(*description, core()));
    ui->pushButtonWrite->setEnabled(EditedFields::anyWritable(m_object, 2, 9));
    // Has to follow the assignment, as the rights are asked of the object's new contents.
    applyAccessRights();
    setActive(true);
}

// The object is emptied by assignment, not deleted: the connections and the lambdas of the
// constructor hold its pointer.
void EditorQuarnIPv4Setup::diactivate()
{
    // What the page shows stays until the next activation clears it.
    AwesomeTab::diactivate();
    ui->pushButtonWrite->setEnabled(false);
    *m_object = DlmsQuarnIPv4Setup(DlmsObject());
}

void EditorQuarnIPv4Setup::clearContent()
{
    m_routes->clear();
    m_multiconnection->clear();
    // A password made visible earlier must not stay readable when other content comes in.
    m_passwordVisibility->conceal();
}

// Turns access rights into widget states, which writeAll() reads back in part: it skips a disabled
// combo box and a read-only edit or number box. QComboBox has no read-only mode, so the right to
// write decides whether it is enabled.
void EditorQuarnIPv4Setup::applyAccessRights()
{
    ui->comboBoxMode->setEnabled(m_object->isWritable(2));
    const QList<QPair<quint16, QLineEdit*>> edits{
        {3, ui->lineEditIP}, {5, ui->lineEditLogin}, {6, ui->lineEditPassword}, {11, ui->lineEditIMEI}};
    for (const auto& edit : edits) {
        // A field that may be read but not written is enabled and read-only, so its text can still
        // be selected and copied.
        edit.second->setEnabled(m_object->isReadable(edit.first));
        edit.second->setReadOnly(!m_object->isWritable(edit.first));
    }
    const QList<QPair<quint16, QSpinBox*>> boxes{
        {4, ui->spinBoxPort}, {8, ui->spinBoxMessageTimeOut}, {10, ui->spinBoxPingRequestTimeout}};
    for (const auto& box : boxes) {
        box.second->setEnabled(m_object->isReadable(box.first));
        box.second->setReadOnly(!m_object->isWritable(box.first));
    }
    ui->checkBoxMessageEnable->setEnabled(m_object->isReadable(7));
    // QCheckBox has no read-only property, hence the helper. For the same reason writeAll() asks
    // the object, not the box, for the right to write attribute 7.
    setWidgetReadOnly(ui->checkBoxMessageEnable, !m_object->isWritable(7));
    m_routes->setWritable(m_object->isWritable(12));
    ui->pushButtonUpdateIMEI->setEnabled(m_object->isExecutable(1));
    m_multiconnection->setAccess(m_object->isReadable(9), m_object->isWritable(9));
}

// Collects before it sends. An entry of the list holds the attribute number, the action that
// writes it and, for some texts, a check of the format. The actions capture their values by copy,
// because they may run after the locals here are gone.
void EditorQuarnIPv4Setup::writeAll()
{
    DlmsQuarnIPv4Setup* o = m_object;
    EditedFields* f = m_fields;
    QVector<EditedFields::PendingWrite> writes;
    // A number the type read cannot hold is held back with why, before anything is queued.
    QStringList heldBack;
    // Tests the number against the type typeRead() gives for the attribute. If a port had been
    // read as an 8-bit Unsigned, 4059 would be over 255 and held back. A failure adds a line to
    // heldBack, so the conditions below call this last: an unchanged or unread field then leaves
    // no message.
    const auto fits = [&](quint16 attr, const QSpinBox* box, const QLabel* label, quint8 built) {
        const quint8 type = o->typeRead(attr, built);
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(qint64(box->value()), type);
        if (!entry.ok())
            heldBack << EditedFields::heldBackEntry(label->text(), entry, type);
        return entry.ok();
    };
    // The index is -1 when no item is selected, and a cast to quint8 would make 255 of it, so
    // negative values are skipped.
    const int mode = ui->comboBoxMode->currentIndex();
    if (ui->comboBoxMode->isEnabled() && mode >= 0 && f->shouldWrite(2, mode != o->mode()))
        writes.append({2, [o, mode] { return o->writeMode(quint8(mode)); }, {}});
    const QString text = ui->lineEditIP->text();
    // The text is compared with the number read through Ipv4Text, not as a string. A validator
    // lets an unfinished address such as 10.0. stand in the field, so the entry carries a
    // completeness check, and the action writes nothing if parsing fails.
    if (!ui->lineEditIP->isReadOnly() && f->shouldWrite(3, !Ipv4Text::equals(text, o->ipAddress()))) {
        writes.append({3,
                       [o, text] {
                           quint32 address = 0;
                           return Ipv4Text::parse(text, &address) && o->writeIpAddress(address);
                       },
                       EditedFields::completeCheck(this, ui->lineEditIP, ui->label_2->text(),
                                                   EditedFields::ipv4Expected())});
    }
    // A spin box holds a number even while it shows not read, so that state is ruled out before
    // its value is compared or sent.
    if (!ui->spinBoxPort->isReadOnly() && !EditedFields::showsNotRead(ui->spinBoxPort) && f->shouldWrite(4, ui->spinBoxPort->value() != o->port())
        && fits(4, ui->spinBoxPort, ui->label_3, DLMS::LongUnsigned)) {
        const auto port = quint16(ui->spinBoxPort->value());
        writes.append({4, [o, port] { return o->writePort(port); }, {}});
    }
    // A text the string type cannot carry is held back by its field's name;
    // the page's own validators (the credentials' length) stay.
    const auto textGoes = [&](quint16 attr, const QString& text, const QLabel* label) {
        // Like fits, this adds to heldBack when it refuses, so it too stands last in its
        // conditions.
        return EditedFields::textGoes(o->typeRead(attr, DLMS::VisibleString), text, label->text(), &heldBack);
    };
    const QString expectedCredential = tr("at most 30 characters");
    const QString login = ui->lineEditLogin->text();
    if (!ui->lineEditLogin->isReadOnly() && f->shouldWrite(5, login != o->tcpLogin())
        && textGoes(5, login, ui->label_4))
        writes.append({5, [o, login] { return o->writeTcpLogin(login); },
                       EditedFields::completeCheck(this, ui->lineEditLogin, ui->label_4->text(), expectedCredential)});
    const QString password = ui->lineEditPassword->text();
    if (!ui->lineEditPassword->isReadOnly() && f->shouldWrite(6, password != o->tcpPassword())
        && textGoes(6, password, ui->label_5))
        writes.append({6, [o, password] { return o->writeTcpPassword(password); },
                       EditedFields::completeCheck(this, ui->lineEditPassword, ui->label_5->text(),
                                                   expectedCredential)});
    const bool welcome = ui->checkBoxMessageEnable->isChecked();
    if (o->isWritable(7) && !EditedFields::showsNotRead(ui->checkBoxMessageEnable) && f->shouldWrite(7, welcome != o->welcomeMessageEnable()))
        writes.append({7, [o, welcome] { return o->writeWelcomeMessageEnable(welcome); }, {}});
    if (!ui->spinBoxMessageTimeOut->isReadOnly() && !EditedFields::showsNotRead(ui->spinBoxMessageTimeOut)
        && f->shouldWrite(8, ui->spinBoxMessageTimeOut->value() != o->welcomeMessageTimeout())
        && fits(8, ui->spinBoxMessageTimeOut, ui->label_7, DLMS::Unsigned)) {
        const auto timeout = quint8(ui->spinBoxMessageTimeOut->value());
        writes.append({8, [o, timeout] { return o->writeWelcomeMessageTimeout(timeout); }, {}});
    }
    if (!ui->spinBoxPingRequestTimeout->isReadOnly() && !EditedFields::showsNotRead(ui->spinBoxPingRequestTimeout)
        && f->shouldWrite(10, ui->spinBoxPingRequestTimeout->value() != o->pingRequestTimeout())
        && fits(10, ui->spinBoxPingRequestTimeout, ui->label_8, DLMS::Unsigned)) {
        const auto timeout = quint8(ui->spinBoxPingRequestTimeout->value());
        writes.append({10, [o, timeout] { return o->writePingRequestTimeout(timeout); }, {}});
    }
    const QString imei = ui->lineEditIMEI->text();
    if (!ui->lineEditIMEI->isReadOnly() && f->shouldWrite(11, imei != o->imei()) && textGoes(11, imei, ui->label_9))
        writes.append({11, [o, imei] { return o->writeIMEI(imei); },
                       EditedFields::completeCheck(this, ui->lineEditIMEI, ui->label_9->text(), tr("16 digits"))});
    // The group compares its own boxes with what was read; it was given m_fields and the number 12
    // for that.
    if (o->isWritable(12) && m_routes->shouldWrite()) {
        const quint16 routes = m_routes->value();
        writes.append({12, [o, routes] { return o->writeForwardingSetting(routes); }, {}});
    }
    // The group gets the entries last read to compare with, and a callback that turns its generic
    // entries back into the type of this object before writing.
    m_multiconnection->addWrite(&writes, this, 9, toMulticonnectionEntries(o->multiconnection()),
                                [o](const QList<MulticonnectionEntry>& entries) {
                                    return o->writeMulticonnection(
                                        fromMulticonnectionEntries<DlmsQuarnIPv4Setup::Multiconnection>(entries));
                                });
    // Both lists go in one call, so held-back entries are passed on even when there is nothing to
    // write.
    EditedFields::writeAll(this, o, writes, f, heldBack);
}
