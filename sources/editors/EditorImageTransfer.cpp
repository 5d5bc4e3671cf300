/*
 * Runs the firmware image transfer page of a meter: loads an image file, sends it block by block,
 * has it verified and activated, and on the maker's meters also switches, saves and restarts
 * firmware. Long procedures run under a RunScope, send their requests through step() and ask
 * stopped() between them whether to go on. Buttons that send a single request return at once, and
 * the answer arrives through the proxies' signals. Both ways share the loaded image, the image
 * seen verified and a generation number that diactivate() raises to end a run begun on an earlier
 * link. updateButtons() derives from this state what may be pressed.
 */
#include "EditorImageTransfer.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "Designer.h"
#include "DialogFirmwareAuthentification.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsImageTransfer.h"
#include "EditedFields.h"
#include "FirmwareImageHeader.h"
#include "HdlcCore.h"
#include "LogFile.h"
#include "ui_EditorImageTransfer.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace {

const char* const imageTransferTitle = QT_TRANSLATE_NOOP("EditorImageTransfer", "Image transfer");
// The order matters: switchIdentifierCoding() takes the first name for the hexadecimal view, and
// initiateTransfer() tests the box for index 0.
const QStringList secretCodingNames{QStringLiteral("HEX"), QStringLiteral("ASCII")};
// recordText() fills the places in this order. The 0x stands in the text because QString::arg()
// adds no prefix to a base 16 number.
const char* const firmwareDescriptionFormat =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "Type: %1, size: %2, crc: 0x%3, project version: %4");
const char* const switchStatusFormat =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "Status: %1, firmware type: %2, date: %3");

// Made on first use: a validator needs the application object.
QRegularExpressionValidator* hexInputValidator()
{
    // White space is allowed because hexBytes() puts a blank between bytes; identifierBytes()
    // drops it again. An odd digit count passes here and is caught only when the bytes are taken.
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[\\dA-Fa-f\\s]*")));
    return &validator;
}

// The ASCII view holds printable characters only: each is one byte.
QRegularExpressionValidator* asciiInputValidator()
{
    // The same range as in isPrintableAscii(): change both together, or a text could be shown that
    // cannot be typed, or the reverse.
    static QRegularExpressionValidator validator(QRegularExpression(QStringLiteral("[\\x20-\\x7E]*")));
    return &validator;
}

// Bytes that the ASCII view shows as text and gives back unchanged.
bool isPrintableAscii(const QByteArray& bytes)
{
    // An empty array passes, so an empty identifier can change to the ASCII view.
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x20 && uchar(c) <= 0x7E; });
}

// The bytes of an identifier text in one view; whole is false when the text
// does not give bytes (an odd count of hexadecimal digits).
QByteArray identifierBytes(const QString& text, bool hex, bool* whole)
{
    *whole = true;
    // With the ASCII validator on the field, UTF-8 gives exactly one byte for each character.
    if (!hex)
        return text.toUtf8();
    QByteArray digits;
    for (const QChar c : text) {
        // isxdigit() is defined only for unsigned char values and EOF, so a character beyond ASCII
        // is replaced by 0, which is no digit. Whatever is no digit is skipped without an error:
        // "01 A2" gives the digits 01A2 and two bytes.
        if (isxdigit(c.unicode() < 0x80 ? c.unicode() : 0))
            digits += char(c.unicode());
    }
    *whole = digits.size() % 2 == 0;
    // With an odd count the bytes are not those typed, as "01 A" leaves three digits; a caller
    // reading hexadecimal text has to look at whole before using them.
    return QByteArray::fromHex(digits);
}

// A display shows its beginning (its tool tip holds the whole text).
// An empty value read (no block status yet) shows read and empty too.
void showText(QLineEdit* edit, const QString& text)
{
    EditedFields::showText(edit, text);
    // Setting a text leaves the cursor at its end, which would scroll a long text to its last
    // characters.
    edit->setCursorPosition(0);
}

// Not each code has a name here. showStatusName() then shows the bare number, and
// showLastSwitchStatus() says "Undefined".
const QMap<quint8, const char*> imageTransferStatusNames{
    {0, QT_TRANSLATE_NOOP("EditorImageTransfer", "Not initiated")},
    {1, QT_TRANSLATE_NOOP("EditorImageTransfer", "Initiated")},
    {2, QT_TRANSLATE_NOOP("EditorImageTransfer", "Verification initiated")},
    {3, QT_TRANSLATE_NOOP("EditorImageTransfer", "Verification successful")},
    {5, QT_TRANSLATE_NOOP("EditorImageTransfer", "Activation initiated")},
    {6, QT_TRANSLATE_NOOP("EditorImageTransfer", "Activation successful")},
    {7, QT_TRANSLATE_NOOP("EditorImageTransfer", "Activation failed")},
};

// Keyed by table column; showActivateInfo() fills its cells in the same order.
const QMap<qint32, const char*> activateInfoColumnNames{
    {0, QT_TRANSLATE_NOOP("EditorImageTransfer", "Identification")},
    {1, QT_TRANSLATE_NOOP("EditorImageTransfer", "Signature")},
    {2, QT_TRANSLATE_NOOP("EditorImageTransfer", "Size")},
};

// Keyed by the type byte of a firmware record. Numbers 1 to 3 are also the ones the three switch
// buttons pass to imageActivate().
const QMap<quint8, const char*> firmwareTypeNames{
    {1, QT_TRANSLATE_NOOP("EditorImageTransfer", "default")},
    {2, QT_TRANSLATE_NOOP("EditorImageTransfer", "modbus")},
    {3, QT_TRANSLATE_NOOP("EditorImageTransfer", "DLMS")},
    {16, QT_TRANSLATE_NOOP("EditorImageTransfer", "saved")},
};

// Result codes of a firmware switch before version 2.0.0. From that version on
// showLastSwitchStatus() looks the code up in imageTransferStatusNames instead.
const QMap<quint8, const char*> switchResultNames{
    {0, QT_TRANSLATE_NOOP("EditorImageTransfer", "success")},
    {1, QT_TRANSLATE_NOOP("EditorImageTransfer", "invalid checksum")},
    {2, QT_TRANSLATE_NOOP("EditorImageTransfer", "firmware not found")},
    {3, QT_TRANSLATE_NOOP("EditorImageTransfer", "Int mem write error")},
    {4, QT_TRANSLATE_NOOP("EditorImageTransfer", "Ext mem write error")},
};

// The capitalized and the lower case word are separate translation keys; recordText() gets one or
// the other as its fallback for an unknown type.
const char* const undefinedName = QT_TRANSLATE_NOOP("EditorImageTransfer", "Undefined");
const char* const undefinedWord = QT_TRANSLATE_NOOP("EditorImageTransfer", "undefined");

// The context must stay the same as in the QT_TRANSLATE_NOOP marks above, or the lookup finds no
// translation and returns the English text.
QString translated(const char* text)
{
    return QCoreApplication::translate("EditorImageTransfer", text);
}

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace

// Marks a procedure as running for its lifetime: the buttons but Cancel stay
// disabled, and at its end the line of the daily log is written, the buttons
// recomputed and a deletion asked for meanwhile carried out.
class EditorImageTransfer::RunScope
{
public:
    // Declare the Run before its scope: locals are destroyed in reverse order, and the destructor
    // still reads the run and may fill in its outcome.
    RunScope(EditorImageTransfer* editor, Run& run)
        : m_editor(editor)
        , m_run(run)
    {
        // These flags belong to one run. Left over from the last one, a Cancel or a moved transfer
        // would stop this run at its first check.
        editor->m_running = true;
        editor->m_cancelRequested = false;
        editor->m_closing = false;
        editor->m_linkLost = false;
        editor->m_transferMoved = false;
        // stopped() compares this number with the page's current one; they differ as soon as
        // diactivate() has run.
        run.generation = editor->m_generation;
        run.imageSize = editor->m_image.size();
        editor->updateButtons(false);
    }
    ~RunScope()
    {
        EditorImageTransfer* editor = m_editor;
        // An empty outcome means that the procedure returned early without naming a reason. The
        // tests go from the strongest cause to the weakest: if the link went after Cancel was
        // pressed, the log says "stopped: link lost", not "cancelled".
        if (m_run.outcome.isEmpty()) {
            if (editor->m_closing)
                m_run.outcome = QStringLiteral("stopped: window closed");
            else if (m_run.generation != editor->m_generation || editor->m_linkLost)
                m_run.outcome = QStringLiteral("stopped: link lost");
            else if (m_run.followsTransfer && editor->m_transferMoved)
                m_run.outcome = QStringLiteral("stopped: the meter's transfer changed elsewhere");
            else if (editor->m_cancelRequested)
                m_run.outcome = QStringLiteral("cancelled");
            else
                m_run.outcome = QStringLiteral("failed");
        }
        // After the time, a full line reads for example "Firmware download: image 1000 bytes, 8
        // blocks sent, fresh, verified". The start part is there only for runs that got as far as
        // choosing between a fresh and a resumed transfer.
        QString line = QStringLiteral("%1 %2: image %3 bytes, %4 blocks sent")
                           .arg(QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")),
                                m_run.kind)
                           .arg(m_run.imageSize)
                           .arg(m_run.blocksSent);
        if (!m_run.start.isEmpty())
            line += QStringLiteral(", ") + m_run.start;
        line += QStringLiteral(", ") + m_run.outcome;
        Utils::LogFile::instance()->write(line);
        // The log line alone would not reach the engineer, so the page's status line and the debug
        // output tell it too, unless the window is closing.
        if (m_run.followsTransfer && editor->m_transferMoved && !editor->m_closing) {
            const QString text =
                EditorImageTransfer::tr("%1: stopped, as the meter's image transfer was changed from another "
                                        "window or the serial monitor; read it again to see what the meter holds.")
                    .arg(m_run.kind == QLatin1String("Firmware download")
                             ? EditorImageTransfer::tr("Firmware download")
                             : EditorImageTransfer::tr("Firmware block transfer"));
            qWarning().noquote() << text;
            emit editor->statusMessage(text);
        }
        // Must come before the button update below, as updateButtons() disables everything while a
        // run is on.
        editor->m_running = false;
        editor->hideProgress();
        // event() swallowed the deletion that came during the run, so it has to be asked for
        // again. The buttons of a page about to go need no update.
        if (editor->m_deleteWhenDone) {
            // Asked from the event loop: a deletion posted outside any loop
            // waits for one that may never run.
            QMetaObject::invokeMethod(editor, &QObject::deleteLater, Qt::QueuedConnection);
            return;
        }
        // Readiness reports that came during the run were ignored, so the state is computed anew
        // from the core.
        editor->updateButtons(editor->core() && editor->core()->isReady());
    }
    // A copy would end the same run a second time and write its log line twice.
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    EditorImageTransfer* m_editor;
    Run& m_run;
};

// The proxies start without a description. activate() and diactivate() assign new contents to the
// same two objects, so the connections made here hold for the page's whole life.
EditorImageTransfer::EditorImageTransfer(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/software.png")), tr(imageTransferTitle), parent)
    , m_ui(new Ui_EditorImageTransfer)
    , m_logicalName(logicalName)
    , m_imageTransfer(new DlmsImageTransfer(DlmsObject(core)))
    , m_quarnExtend(new DlmsImageTransferQuarnExtend(DlmsObject(core)))
    , m_fields(new EditedFields(this))
    , m_quarnFields(new EditedFields(this))
{
    m_ui->setupUi(this);

    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &EditorImageTransfer::readAll);
    connect(m_ui->pushButtonSelect, &QPushButton::clicked, this, &EditorImageTransfer::openImage);
    connect(m_ui->pushButtonInitiate, &QPushButton::clicked, this, &EditorImageTransfer::initiateTransfer);
    // Goes on with a transfer already initiated: transferBlocks() sends what the meter lacks, and
    // nothing is initiated or verified here.
    connect(m_ui->pushButtonTransfer, &QPushButton::clicked, this, [this] {
        if (m_running)
            return;
        Run run;
        run.kind = QStringLiteral("Firmware block transfer");
        // Makes stopped() end the run when another window or the composer moves the meter's
        // transfer on.
        run.followsTransfer = true;
        RunScope scope(this, run);
        if (transferBlocks(run))
            run.outcome = QStringLiteral("all blocks sent");
    });
    connect(m_ui->pushButtonVerify, &QPushButton::clicked, this, &EditorImageTransfer::verifyImage);
    connect(m_ui->pushButtonActivate, &QPushButton::clicked, this, &EditorImageTransfer::activateImage);
    connect(m_ui->pushButtonSwitchToDefault, &QPushButton::clicked, this, &EditorImageTransfer::switchToDefault);
    connect(m_ui->pushButtonSwitchToModbus, &QPushButton::clicked, this, &EditorImageTransfer::switchToModbus);
    connect(m_ui->pushButtonSwitchToDlms, &QPushButton::clicked, this, &EditorImageTransfer::switchToDlms);
    connect(m_ui->pushButtonSaveAsDefault, &QPushButton::clicked, this, &EditorImageTransfer::saveFirmwareAsDefault);
    connect(m_ui->pushButtonQuarnDownload, &QPushButton::clicked, this, &EditorImageTransfer::sendImage);
    connect(m_ui->pushButtonAuthentication, &QPushButton::clicked, this, &EditorImageTransfer::authenticate);
    connect(m_ui->pushButtonCancel, &QPushButton::clicked, this, &EditorImageTransfer::cancelTransfer);
    connect(m_ui->pushButtonRestart, &QPushButton::clicked, this, &EditorImageTransfer::restartDevice);

    // The numbers are the attribute indexes of the object. isRead(), forget() and queueRead() use
    // the same ones, so a field bound to a wrong number would follow another attribute's state.
    m_fields->bind(5, m_ui->lineEditTransferEnabled);
    m_fields->bind(2, m_ui->lineEditBlockSize);
    m_fields->bind(3, m_ui->lineEditBlockStatus);
    m_fields->bind(6, m_ui->lineEditStatus);
    m_fields->followObject(m_imageTransfer);
    m_fields->follow(m_imageTransfer, &DlmsImageTransfer::updateEnabled, 5, [this] { showEnabled(); });
    m_fields->follow(m_imageTransfer, &DlmsImageTransfer::updateBlockSize, 2, [this] { showBlockSize(); });
    m_fields->follow(m_imageTransfer, &DlmsImageTransfer::updateBlocksStatus, 3, [this] { showBlocksStatus(); });
    m_fields->follow(m_imageTransfer, &DlmsImageTransfer::updateStatus, 6, [this] { showStatus(); });
    m_fields->follow(m_imageTransfer, &DlmsImageTransfer::updateActivateInfo, 7, [this] { showActivateInfo(); });
    m_quarnFields->bind(8, m_ui->lineEditLoadedFirmware);
    m_quarnFields->bind(9, m_ui->lineEditCurrentFirmware);
    m_quarnFields->bind(10, m_ui->lineEditLastSwitchStatus);
    m_quarnFields->bind(11, m_ui->lineEditBootloaderVersion);
    m_quarnFields->followObject(m_quarnExtend);
    m_quarnFields->follow(m_quarnExtend, &DlmsImageTransferQuarnExtend::updateLoadedFirmware, 8,
                          [this] { showLoadedFirmware(); });
    m_quarnFields->follow(m_quarnExtend, &DlmsImageTransferQuarnExtend::updateCurrentFirmware, 9,
                          [this] { showCurrentFirmware(); });
    m_quarnFields->follow(m_quarnExtend, &DlmsImageTransferQuarnExtend::updateLastSwitchStatus, 10,
                          [this] { showLastSwitchStatus(); });
    m_quarnFields->follow(m_quarnExtend, &DlmsImageTransferQuarnExtend::updateBootloaderVersion, 11,
                          [this] { showBootloaderVersion(); });
    // What the engineer chooses for a transfer, not a value of the meter's.
    for (QWidget* own : std::initializer_list<QWidget*>{m_ui->lineEditImagePath, m_ui->lineEditIdentifier,
                                                        m_ui->comboBoxAsciiHex, m_ui->spinBoxSize})
        EditedFields::markPageControl(own);
    // Queued, so the buttons are recomputed from the event loop, after the code that reported the
    // change has returned.
    connect(m_imageTransfer, &IDlmsBaseObject::readinessChange, this, &EditorImageTransfer::updateButtons,
            Qt::QueuedConnection);
    connect(m_imageTransfer, &DlmsImageTransfer::onActivationSuccess, this, &EditorImageTransfer::onImageActivated);
    connect(m_quarnExtend, &IDlmsBaseObject::readinessChange, this, &EditorImageTransfer::updateButtons,
            Qt::QueuedConnection);
    // What the page offers follows what it knows: a status or blocks' status
    // forgotten, by its own requests or by another window's grant.
    connect(m_fields, &EditedFields::readChanged, this, [this] { updateButtons(true); });
    connect(m_ui->comboBoxAsciiHex, &QComboBox::currentTextChanged, this,
            &EditorImageTransfer::switchIdentifierCoding);
    // Every field's tool tip holds its whole text, typed or shown.
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
    // Only methods pressed on the page answer here: the Download's own steps
    // wait for their answers and keep their reads.
    connect(m_imageTransfer, &IDlmsBaseObject::executeSuccess, this, [this](ushort method) {
        // The Verify button's answer: the image loaded when it was pressed is verified.
        if (method == 3 && !m_verifying.isEmpty() && m_verifying == m_image)
            m_verifiedImage = m_image;
        // Any granted method ends the wait. If another file was chosen after Verify was pressed,
        // m_verifying no longer equals m_image, and the new file is not taken for verified.
        m_verifying.clear();
        // The activation has its own handler, which forgets before its box.
        if (method == 1 || method == 3)
            forgetMovedTransfer(method);
    });
    // Another window's or the composer's initiate, verify or activate granted:
    // the image this page saw verified is no longer what the meter holds.
    connect(m_imageTransfer, &IDlmsBaseObject::changedElsewhere, this, [this](ushort attr) {
        // Only a change of the transfer status concerns the verified image and a running transfer.
        if (attr != 6)
            return;
        m_verifiedImage.clear();
        m_verifying.clear();
        // A run that follows the transfer sees this at its next stopped() and sends nothing
        // further.
        m_transferMoved = true;
    });

    // Whether the proxy said why a waiting request failed (see step()).
    for (IDlmsBaseObject* object : {static_cast<IDlmsBaseObject*>(m_imageTransfer),
                                    static_cast<IDlmsBaseObject*>(m_quarnExtend)}) {
        // The counters are not reset; step() compares their values before and after a call, so
        // only the difference counts.
        const auto count = [this] { ++m_failureSignals; };
        const auto exception = [this](ushort, DLMS::Error error) {
            ++m_failureSignals;
            // Counted apart, so that step() can tell a lost link from other failures before the
            // page itself is deactivated.
            if (error == DLMS::HdlcNotOpen)
                ++m_linkEndSignals;
        };
        connect(object, &IDlmsBaseObject::readFail, this, count);
        connect(object, &IDlmsBaseObject::executeFail, this, [this] {
            ++m_failureSignals;
            // A refusal is a failure the meter itself answered. sendImage() needs the distinction
            // to log "verification failed" only in that case.
            ++m_refusalSignals;
        });
        connect(object, &IDlmsBaseObject::readException, this, exception);
        connect(object, &IDlmsBaseObject::executeException, this, exception);
        // Not counted as a failure signal: step() then finds no report made and reports an invalid
        // type itself.
        connect(object, &IDlmsBaseObject::parseError, this, [this] { ++m_parseErrors; });
        connect(object, &IDlmsBaseObject::executeCancel, this, [this] { ++m_cancelSignals; });
    }

    m_ui->tableWidget->setColumnCount(3);
    QStringList headers;
    for (qint32 column = 0; column < 3; ++column)
        headers << tr(activateInfoColumnNames.value(column));
    m_ui->tableWidget->setHorizontalHeaderLabels(headers);
    m_fields->bindView(7, m_ui->tableWidget);
    // Filling the empty box makes HEX current, and currentTextChanged then puts the hexadecimal
    // validator on the identifier field. This works only because the signal was connected above.
    m_ui->comboBoxAsciiHex->addItems(secretCodingNames);

    connectObject(m_imageTransfer);
    connectObject(m_quarnExtend);

    // Sets a known state first, with the tab hidden and the buttons off. activate() can return
    // early, for want of a description or by the start mode, and the page then stays like this.
    diactivate();
    if (core && core->isReady())
        activate();
    else
        diactivate();
}

EditorImageTransfer::~EditorImageTransfer()
{
    delete m_ui;
    delete m_quarnExtend;
    delete m_imageTransfer;
}

bool EditorImageTransfer::event(QEvent* event)
{
    // activate() may run before the window is visible, and the note would then go unseen; it is
    // said at each showing for as long as it stands.
    if (event->type() == QEvent::Show && !m_unavailableNote.isEmpty())
        emit statusMessage(m_unavailableNote);
    // A window closed while its procedure waits: deleted once the run is over.
    if (event->type() == QEvent::DeferredDelete && m_running) {
        // The procedure's frames are still on the stack and use this object. Consuming the event
        // keeps it alive, m_closing ends the run at its next check, and ~RunScope() asks for the
        // deletion again.
        m_deleteWhenDone = true;
        m_closing = true;
        return true;
    }
    return AwesomeTab::event(event);
}

void EditorImageTransfer::closeEvent(QCloseEvent* event)
{
    // Closing does not interrupt the request under way; the run ends when it next asks stopped().
    if (m_running)
        m_closing = true;
    AwesomeTab::closeEvent(event);
}

void EditorImageTransfer::activate()
{
    if (!core())
        return;
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    // Named whatever follows: a window opened on the object says what it is.
    setWindowTitle(QStringLiteral("%1 - %2").arg(title(), helper->objectName(m_logicalName)));
    // Returns before setActive(true), so updateButtons() leaves the buttons disabled whatever the
    // proxies report.
    if (AppSettings::instance()->startMode() == 0 && core()->isMakerDevice()) {
        // The window stays disabled: it says why rather than nothing.
        m_unavailableNote = tr("%1: on the maker's meters the image transfer works only when the program is "
                               "started with \"update\" or \"develop\"; nothing is read.")
                                .arg(windowTitle());
        if (isVisible())
            emit statusMessage(m_unavailableNote);
        return;
    }
    m_unavailableNote.clear();
    // Class 18 is the COSEM interface class "Image transfer". Without a logical name the page
    // takes the first such object.
    const Dictionary::Object* description =
        m_logicalName.isNull() ? helper->firstObjectOfClass(18) : helper->findObject(m_logicalName);
    if (!description)
        return;

    // Reading is not offered until the new description has said which attributes may be read.
    m_readAllowed = false;
    *m_imageTransfer = DlmsImageTransfer(DlmsObject(*description, core()));
    // One readable attribute is enough to offer Read: queueRead() passes over those that may not
    // be read without reporting them.
    m_readAllowed = m_imageTransfer->isReadable(5) || m_imageTransfer->isReadable(2)
                 || m_imageTransfer->isReadable(3) || m_imageTransfer->isReadable(6);
    m_ui->pushButtonRead->setEnabled(m_readAllowed);
    noteUnreadable(m_imageTransfer, {2, 3, 5, 6});
    const bool maker = core()->isMakerDevice();
    // On other makers' meters the extension keeps the empty description from diactivate(), so its
    // methods and attributes count as not available.
    if (maker)
        *m_quarnExtend = DlmsImageTransferQuarnExtend(DlmsObject(*description, core()));

    const bool v2 = core()->firmwareAtLeast(QStringLiteral("2.0.0"));
    // On the maker's meters the identifier and the size come from the image's own header, so these
    // fields only display them.
    m_ui->lineEditIdentifier->setReadOnly(maker);
    m_ui->comboBoxAsciiHex->setEnabled(!maker);
    m_ui->spinBoxSize->setReadOnly(maker);
    m_ui->pushButtonAuthentication->setVisible(maker);
    m_ui->pushButtonQuarnDownload->setVisible(maker);
    m_ui->pushButtonInitiate->setVisible(maker && v2);
    m_ui->pushButtonTransfer->setVisible(!maker);
    m_ui->pushButtonVerify->setVisible(!maker);
    m_ui->pushButtonActivate->setVisible(maker && v2);
    m_ui->groupBoxQuarnSpecific->setVisible(maker);
    // Asked of the extension's access rights, not of the maker alone: without a description method
    // 5 is not executable and the button stays hidden.
    m_ui->pushButtonRestart->setVisible(m_quarnExtend->isExecutable(5));

    setActive(true);
    setTabHidden(false);
}

void EditorImageTransfer::diactivate()
{
    setActive(false);
    // A run still on the stack keeps the old number, so stopped() ends it and its log line says
    // the link was lost.
    ++m_generation;
    m_readAllowed = false;
    m_verifyAllowed = false;
    m_fileChosen = false;
    // What was verified on this link says nothing about the next meter. Without this Activate
    // could be offered for an image that meter does not hold.
    m_verifiedImage.clear();
    m_verifying.clear();
    m_ui->pushButtonAuthentication->hide();
    hideProgress();
    *m_quarnExtend = DlmsImageTransferQuarnExtend(DlmsObject(nullptr));
    *m_imageTransfer = DlmsImageTransfer(DlmsObject(nullptr));
    for (QPushButton* button : {m_ui->pushButtonSwitchToDefault, m_ui->pushButtonSwitchToModbus,
                                m_ui->pushButtonSwitchToDlms, m_ui->pushButtonQuarnDownload,
                                m_ui->pushButtonAuthentication}) {
        button->hide();
        button->setEnabled(false);
    }
    m_ui->pushButtonSaveAsDefault->hide();
    m_ui->groupBoxQuarnSpecific->hide();
    m_ui->pushButtonRestart->hide();
    // Save as default and Restart too: no button works before the first readiness report.
    for (QPushButton* button : {m_ui->pushButtonSelect, m_ui->pushButtonInitiate, m_ui->pushButtonTransfer,
                                m_ui->pushButtonVerify, m_ui->pushButtonActivate, m_ui->pushButtonRead,
                                m_ui->pushButtonSaveAsDefault, m_ui->pushButtonRestart})
        button->setEnabled(false);
    m_fields->clear();
    m_quarnFields->clear();
    m_ui->lineEditImagePath->clear();
    m_ui->lineEditIdentifier->clear();
    m_ui->spinBoxSize->clear();
    // A running download is not affected, as sendImage() and transferBlocks() work on copies of
    // their own.
    m_image.clear();
    setTabHidden(true);
}

void EditorImageTransfer::readAll()
{
    using QuarnRead = bool (DlmsImageTransferQuarnExtend::*)();
    using ImageRead = bool (DlmsImageTransfer::*)();
    // The typed member pointers select the read methods without arguments, which queue a request.
    // Each stands beside its attribute number so that queueRead() can check the access right and
    // name the attribute in a report.
    const QVector<QPair<quint8, QuarnRead>> quarnReads{
        {9, &DlmsImageTransferQuarnExtend::readCurrentFirmware},
        {10, &DlmsImageTransferQuarnExtend::readLastSwitchStatus},
        {11, &DlmsImageTransferQuarnExtend::readBootloaderVersion},
        {8, &DlmsImageTransferQuarnExtend::readLoadedFirmware},
    };
    const QVector<QPair<quint8, ImageRead>> imageReads{
        {5, &DlmsImageTransfer::readEnabled},      {2, &DlmsImageTransfer::readBlockSize},
        {3, &DlmsImageTransfer::readBlocksStatus}, {6, &DlmsImageTransfer::readStatus},
        {7, &DlmsImageTransfer::readActivateInfo},
    };
    // On other makers' meters the extension has no description: nothing is sent, nothing to report.
    for (const auto& read : quarnReads)
        queueRead(m_quarnExtend, read.first, [&] { return (m_quarnExtend->*read.second)(); });
    for (const auto& read : imageReads)
        queueRead(m_imageTransfer, read.first, [&] { return (m_imageTransfer->*read.second)(); });
}

void EditorImageTransfer::queueRead(IDlmsBaseObject* object, quint8 attr, const std::function<bool()>& read)
{
    // The right is asked before the call, so the answer does not depend on what a failing call
    // does to the object. An attribute that may not be read fails silently; a readable one that
    // was not taken is reported as a missing connection.
    const bool allowed = object->isReadable(attr);
    if (!read() && allowed)
        reportFailure(object, Request::Read, attr, DLMS::ConnectionNotOpen);
}

void EditorImageTransfer::openImage()
{
    if (m_running)
        return;
    AppSettings* settings = AppSettings::instance();
    const QString path = QFileDialog::getOpenFileName(this, Utils::applicationTitle(),
                                                      settings->pathSettings()->lastEmbeddedSoftware,
                                                      QStringLiteral("Images(*.bin)"));
    if (path.isEmpty())
        return;
    settings->pathSettings()->lastEmbeddedSoftware = QFileInfo(path).absolutePath();
    settings->savePathSettings();
    // The link may have gone while the dialog was open: this image is for no meter.
    if (!isActive() || m_running)
        return;

    QFile file(path);
    QByteArray bytes;
    bool whole = file.open(QIODevice::ReadOnly);
    if (whole) {
        bytes = file.readAll();
        // A read can end short without an error, so the length is compared with the file's size.
        // Sequential devices have no size to compare.
        whole = file.error() == QFileDevice::NoError && (file.isSequential() || bytes.size() == file.size());
    }
    // The image chosen before stays loaded, as m_image has not been touched yet.
    if (!whole) {
        warn(tr("Can`t open file."));
        return;
    }
    // Set before the header is examined, because parseImageHeader() reads the member. The checks
    // below clear it again if they fail.
    m_image = bytes;
    // From here the page shows this file: Activate waits for its verification.
    m_fileChosen = true;
    // The path keeps its end, the file's name, in view.
    m_ui->lineEditImagePath->setText(path);

    if (core() && core()->isMakerDevice()) {
        DlmsImageTransferQuarnExtend::FirmwareVersion record;
        bool readable = true;
        try {
            record = parseImageHeader();
        } catch (const DLMS::Error&) {
            readable = false;
        }
        // Only types 2 and 3, modbus and DLMS, can be downloaded; a header that cannot be parsed
        // gets the same message.
        if (!readable || (record.type() != 2 && record.type() != 3)) {
            warn(tr("Incorrect firmware type."));
            // The file still counts as chosen, so with no image held Activate stays off until a
            // good file is selected. The button update that follows also withdraws Download, which
            // an earlier image may have enabled.
            m_image.clear();
            updateButtons(core()->isReady());
            return;
        }
        // The size in the header must be that of the whole file, so a cut or extended file is
        // refused before anything is sent.
        if (record.size() != quint32(m_image.size())) {
            warn(QStringLiteral("Incorrect firmware size."));
            m_image.clear();
            updateButtons(core()->isReady());
            return;
        }
        showText(m_ui->lineEditIdentifier, firmwareText(record));
    }
    m_ui->spinBoxSize->setValue(m_image.size());
    updateButtons(core() && core()->isReady());
}

// May throw DLMS::Error, and the callers catch it. The layout follows the firmware of the
// connected meter, not the file, so the same file can parse differently on another meter.
DlmsImageTransferQuarnExtend::FirmwareVersion EditorImageTransfer::parseImageHeader() const
{
    const bool fromV2 = core() && core()->firmwareAtLeast(QStringLiteral("2.0.0"));
    DlmsImageTransferQuarnExtend::FirmwareVersion record;
    record.bytes = FirmwareImageHeader::read(
        m_image, fromV2 ? FirmwareImageHeader::Layout::FromV2 : FirmwareImageHeader::Layout::BeforeV2);
    return record;
}

// Converts the identifier through its bytes: "41 42" becomes "AB" and back. "41 0A" stays in HEX,
// as 0A is not printable and the ASCII view could not give it back.
void EditorImageTransfer::switchIdentifierCoding(const QString& coding)
{
    QLineEdit* edit = m_ui->lineEditIdentifier;
    const bool toHex = coding == secretCodingNames.first();
    // The text is still in the other view: the bytes are the value.
    bool whole = true;
    const QByteArray bytes = identifierBytes(edit->text(), !toHex, &whole);
    if (!toHex && whole && isPrintableAscii(bytes)) {
        edit->setValidator(asciiInputValidator());
        showText(edit, QString::fromLatin1(bytes));
        return;
    }
    if (!toHex) {
        // Bytes that would not come back unchanged stay in HEX, untouched.
        const QSignalBlocker blocker(m_ui->comboBoxAsciiHex);
        // If the signal were let through, this slot would run again for HEX and take the
        // hexadecimal text for ASCII: "41 0A" would become "34 31 20 30 41".
        m_ui->comboBoxAsciiHex->setCurrentIndex(0);
        return;
    }
    edit->setValidator(hexInputValidator());
    showText(edit, hexBytes(bytes));
}

bool EditorImageTransfer::stopped(const Run& run) const
{
    // Covers the reasons to stop between requests; a failed request is told by step() itself.
    // Cancel therefore takes effect only after the request under way has been answered.
    return m_cancelRequested || m_closing || run.generation != m_generation
        || (run.followsTransfer && m_transferMoved);
}

// Makes one waiting request of a run and sees to it that a failure is reported once: by the proxy
// if it signalled one, otherwise here. True means only that the request succeeded; whether the run
// may go on is for stopped() to say.
bool EditorImageTransfer::step(IDlmsBaseObject* object, Request request, ushort index,
                               const std::function<bool()>& call)
{
    // The handlers connected in the constructor raise these counters while call() waits, so the
    // values from before tell which signals came during this request.
    const int signalled = m_failureSignals;
    const int parseErrors = m_parseErrors;
    const int cancels = m_cancelSignals;
    const int linkEnds = m_linkEndSignals;
    if (call())
        return true;
    // The deactivation that follows may come only after the run has ended.
    if (m_linkEndSignals != linkEnds)
        m_linkLost = true;
    if (m_cancelSignals != cancels) {
        // Taken out of the queue unsent: the run ends as a cancelled one, and
        // the page's line names the step.
        m_cancelRequested = true;
        return false;
    }
    // The proxy has already said what went wrong, or the page has been deactivated and has no
    // meter to report about.
    if (m_failureSignals != signalled || !isActive())
        return false;
    // No signal explains the failure, so the cause is worked out: an unreadable answer first, then
    // a missing access right, and what is left counts as a connection not open.
    DLMS::Error error = DLMS::ConnectionNotOpen;
    if (m_parseErrors != parseErrors)
        error = DLMS::InvalidType;
    else if (request == Request::Read ? !object->isReadable(index) : !object->isExecutable(index))
        error = DLMS::ReadWriteDenied;
    reportFailure(object, request, index, error);
    return false;
}

bool EditorImageTransfer::passwordSendable(const QString& password)
{
    // Any other character would reach the meter as '?', a different password.
    if (std::all_of(password.begin(), password.end(), [](QChar c) { return c.unicode() <= 0xFF; }))
        return true;
    warn(tr("The password may hold Latin-1 characters only."));
    return false;
}

void EditorImageTransfer::warn(const QString& text)
{
    QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok);
}

// The whole download in one run: make sure the transfer is enabled, with a password if need be,
// choose between resuming and starting afresh, send the missing blocks and have the image
// verified. Each return on the way leaves the log line to RunScope.
void EditorImageTransfer::sendImage()
{
    if (m_running)
        return;
    Run run;
    run.kind = QStringLiteral("Firmware download");
    run.followsTransfer = true;
    RunScope scope(this, run);
    // The image of this run, whatever a deactivation does to the member.
    const QByteArray image = m_image;

    showProgress(0, 0, 0);
    if (image.isEmpty()) {
        warn(tr("Nothing to send."));
        return;
    }
    // Both reads are made, even when the first failed.
    const bool blockSizeRead = step(m_imageTransfer, Request::Read, 2, [&] {
        bool ok = true;
        m_imageTransfer->readBlockSize(&ok);
        return ok;
    });
    bool enabled = false;
    const bool enabledRead = step(m_imageTransfer, Request::Read, 5, [&] {
        bool ok = true;
        enabled = m_imageTransfer->readEnabled(&ok);
        return ok;
    });
    if (!blockSizeRead || !enabledRead || stopped(run))
        return;
    const quint32 blockSize = m_imageTransfer->blockSize();
    // The size is unsigned; values from 0x80000000 up turn negative in this cast and are refused.
    if (qint32(blockSize) < 0) {
        warn(tr("Block size has incorrect value."));
        return;
    }

    if (!enabled) {
        QString password;
        {
            // Other events are handled while the dialog is open: the link may go or the window may
            // be closed, so stopped() is asked even after an accepted password.
            DialogFirmwareAuthentification dialog;
            if (dialog.exec() != QDialog::Accepted || stopped(run))
                return;
            password = dialog.password();
        }
        if (!passwordSendable(password))
            return;
        if (!step(m_quarnExtend, Request::Execute, 7, [&] { return m_quarnExtend->authenticate(password, false); })
            || stopped(run))
            return;
        // A granted authentication does not by itself say that transfers are allowed, so attribute
        // 5 is read again and decides.
        bool read = true;
        if (!step(m_imageTransfer, Request::Read, 5, [&] {
                enabled = m_imageTransfer->readEnabled(&read);
                return read;
            })
            || stopped(run))
            return;
        if (!enabled) {
            warn(tr("Can`t unblock image trasfer object."));
            return;
        }
    }

    DlmsImageTransferQuarnExtend::FirmwareVersion header;
    try {
        header = parseImageHeader();
    } catch (const DLMS::Error&) {
        warn(tr("Incorrect firmware type."));
        return;
    }
    // The complete header record serves as the identifier, byte for byte. identifierText()
    // recognizes such an identifier by its length and shows it as firmware text.
    const QByteArray identifier(reinterpret_cast<const char*>(header.bytes.data()), int(header.bytes.size()));

    // Never initiate on a state that could not be read: that would discard
    // the meter's partial download.
    DlmsImageTransferQuarnExtend::FirmwareVersion loaded;
    bool loadedRead = true;
    if (!step(m_quarnExtend, Request::Read, 8, [&] {
            loaded = m_quarnExtend->readLoadedFirmware(&loadedRead);
            return loadedRead;
        })
        || stopped(run))
        return;
    quint8 status = 0;
    bool statusRead = true;
    if (!step(m_imageTransfer, Request::Read, 6, [&] {
            status = m_imageTransfer->readStatus(&statusRead);
            return statusRead;
        })
        || stopped(run))
        return;

    // Status 1 means a transfer is already initiated and can be resumed. With the same checksum,
    // or a loaded record of type 0xFF, only missing blocks are sent; with another checksum the
    // engineer is asked first. In any other status, such as 3, a fresh transfer starts without a
    // question.
    bool initiate = status != 1;
    if (status == 1 && loaded.type() != 0xFF && loaded.checksum() != header.checksum()) {
        // A window closed meanwhile is deleted only once the run is over.
        if (!confirmMethod(m_imageTransfer, 1,
                           tr("Another firmware download has been started.\r\nWant to cancel the previous download?"))
            || stopped(run)) {
            run.outcome = QStringLiteral("kept the meter's other download");
            return;
        }
        initiate = true;
    }
    if (initiate) {
        run.start = QStringLiteral("fresh");
        if (!step(m_imageTransfer, Request::Execute, 1, [&] {
                return m_imageTransfer->imageTransferInitiate({identifier, header.size()}, false);
            }))
            return;
        // Granted: the meter holds no image verified any more, whatever ends the run now.
        m_verifiedImage.clear();
        // Shows what the grant implies without another read. After a new generation or a change
        // from elsewhere the field no longer speaks of this transfer and is left alone.
        if (run.generation == m_generation && !m_transferMoved)
            showStatusName(1);
        if (stopped(run))
            return;
    } else {
        run.start = QStringLiteral("resumed");
    }

    // A fresh and a resumed transfer take the same path: the block status is read from the meter
    // there, and only blocks not held are sent.
    if (!transferBlocks(run))
        return;

    showProgress(0, 0, 0);
    // Taken before the verify, so that a refusal during it can be told from a cancelled or
    // unanswered one.
    const int refusals = m_refusalSignals;
    const bool verified =
        step(m_imageTransfer, Request::Execute, 3, [&] { return m_imageTransfer->imageVerify(0, false); });
    // Moved on elsewhere meanwhile: the meter holds no verification of this image.
    if (m_transferMoved)
        return;
    // Failed only when the meter said so: a verify cancelled, cut off or never
    // sent ends the run as its other steps do.
    if (verified)
        run.outcome = QStringLiteral("verified");
    else if (m_refusalSignals != refusals)
        run.outcome = QStringLiteral("verification failed");
    // Keeps the run's own copy rather than m_image. After a deactivation nothing may be
    // remembered, as the page may by then belong to another meter.
    if (verified && run.generation == m_generation) {
        m_verifiedImage = image;
        showStatusName(3);
    }
    if (verified)
        QMessageBox::information(this, Utils::applicationTitle(), tr("Firmware uploaded successefully."),
                                 QMessageBox::Ok);
    // Also reached when the verification failed, so that the page shows what the meter now
    // reports. Activate needs this read, because updateButtons() goes by the status read and not
    // by the text shown above.
    if (run.generation == m_generation
        && !(core()->isMakerDevice() && !core()->firmwareAtLeast(QStringLiteral("2.0.0")))) {
        m_imageTransfer->readEnabled();
        m_imageTransfer->readStatus();
    }
}

// Sends the blocks the meter does not hold yet; true only when they were all granted and nothing
// asked to stop. Needs a RunScope in the caller, which resets the stop flags and hides the
// progress after an early return.
bool EditorImageTransfer::transferBlocks(Run& run)
{
    // diactivate() clears the member while a step waits; the copy keeps the block data valid until
    // the run notices.
    const QByteArray image = m_image;
    showProgress(0, 0, 0);
    bool ok = true;
    quint32 blockSize = 0;
    if (!step(m_imageTransfer, Request::Read, 2, [&] {
            blockSize = m_imageTransfer->readBlockSize(&ok);
            return ok;
        })
        || stopped(run))
        return false;
    QBitArray status;
    // One bit per block, set when the meter holds that block. Read for each run, so a resumed
    // transfer starts from what really arrived.
    if (!step(m_imageTransfer, Request::Read, 3, [&] {
            status = m_imageTransfer->readBlocksStatus(&ok);
            return ok;
        })
        || stopped(run))
        return false;
    if (status.isEmpty()) {
        warn(tr("Count of image transfer blocks is zero."));
        return false;
    }
    // In floating point: a block size of 0 matches no count.
    if (double(status.size()) != std::ceil(double(image.size()) / double(blockSize))) {
        warn(tr("Incorrect blocks count."));
        return false;
    }

    QVector<DlmsImageTransfer::ImageBlock> missing;
    // The counter has 64 bits, so the product of block number and size cannot wrap at 32. mid()
    // stops at the end of the image: of 1000 bytes in blocks of 128 the last block, number 7, gets
    // 104.
    for (qint64 n = 0; n * blockSize < image.size(); ++n) {
        if (!status.testBit(int(n)))
            missing.append({quint32(n), image.mid(int(n * blockSize), int(blockSize))});
    }
    const int count = status.size();
    // Blocks from an earlier run count as done: with 3 of 8 missing the bar starts at 5.
    int held = count - missing.size();
    showProgress(0, count, held);
    showTransferred(held, count);
    for (const DlmsImageTransfer::ImageBlock& block : qAsConst(missing)) {
        if (!step(m_imageTransfer, Request::Execute, 2,
                  [&] { return m_imageTransfer->imageBlockTransfer(block, false); }))
            return false;
        ++run.blocksSent;
        // The block the meter took counts, also when the run stops here; not
        // once the transfer moved on elsewhere: the count is no longer the meter's.
        if (run.generation == m_generation && !m_transferMoved) {
            m_ui->progressBar->setValue(++held);
            showTransferred(held, count);
        }
        if (stopped(run))
            return false;
    }
    hideProgress();
    return true;
}

// Sends the initiate without waiting. When it is granted, the executeSuccess handler calls
// forgetMovedTransfer(), which drops the old status and reads it again.
void EditorImageTransfer::initiateTransfer()
{
    DlmsImageTransfer::InitiateRecord record;
    if (core() && core()->isMakerDevice()) {
        // The field shows the firmware text here: the identifier is the header's.
        DlmsImageTransferQuarnExtend::FirmwareVersion header;
        try {
            header = parseImageHeader();
        } catch (const DLMS::Error&) {
            warn(tr("Incorrect firmware type."));
            return;
        }
        // The same identifier as sendImage() gives, so a transfer started here can be resumed by
        // the download.
        record.identifier = QByteArray(reinterpret_cast<const char*>(header.bytes.data()), int(header.bytes.size()));
        record.size = header.size();
    } else {
        bool whole = true;
        record.identifier = identifierBytes(m_ui->lineEditIdentifier->text(),
                                            m_ui->comboBoxAsciiHex->currentIndex() == 0, &whole);
        // A lone digit has no byte of its own, so the text is refused rather than sent as another
        // identifier.
        if (!whole) {
            warn(tr("The identifier has an odd number of hexadecimal digits; each byte takes two."));
            return;
        }
        record.size = quint32(m_ui->spinBoxSize->value());
    }
    // Access is asked before the call. If the method is not allowed, nothing is reported from
    // here; otherwise a call not taken counts as a missing connection.
    const bool allowed = m_imageTransfer->isExecutable(1);
    if (!m_imageTransfer->imageTransferInitiate(record, true) && allowed)
        reportFailure(m_imageTransfer, Request::Execute, 1, DLMS::ConnectionNotOpen);
}

void EditorImageTransfer::verifyImage()
{
    const bool allowed = m_imageTransfer->isExecutable(3);
    // Remembers which image the request was for. Only when the grant arrives and the same image is
    // still loaded does it become the verified one.
    if (m_imageTransfer->imageVerify(0, true))
        m_verifying = m_image;
    else if (allowed)
        reportFailure(m_imageTransfer, Request::Execute, 3, DLMS::ConnectionNotOpen);
}

void EditorImageTransfer::activateImage()
{
    // The maker's firmware from 2.0.0 gets 2 as the method's parameter, other meters get 0. The
    // grant is handled in onImageActivated().
    const bool v2Maker = core() && core()->isMakerDevice() && core()->firmwareAtLeast(QStringLiteral("2.0.0"));
    const bool allowed = m_imageTransfer->isExecutable(4);
    if (!m_imageTransfer->imageActivate(v2Maker ? 2 : 0, true) && allowed)
        reportFailure(m_imageTransfer, Request::Execute, 4, DLMS::ConnectionNotOpen);
}

void EditorImageTransfer::authenticate()
{
    QString password;
    {
        DialogFirmwareAuthentification dialog;
        if (dialog.exec() != QDialog::Accepted)
            return;
        password = dialog.password();
    }
    if (!passwordSendable(password))
        return;
    const bool allowed = m_quarnExtend->isExecutable(7);
    // Attribute 5 is read again because updateButtons() goes by it: once enabled, the transfer and
    // switch buttons can be offered and Authentication is not.
    if (m_quarnExtend->authenticate(password, true))
        m_imageTransfer->readEnabled();
    else if (allowed)
        reportFailure(m_quarnExtend, Request::Execute, 7, DLMS::ConnectionNotOpen);
}

void EditorImageTransfer::cancelTransfer()
{
    // Only a flag: the request under way is left to finish, and the run ends at its next
    // stopped(). showProgress() keeps the button disabled for the rest of the run.
    m_cancelRequested = true;
    m_ui->pushButtonCancel->setEnabled(false);
}

// Runs the steps in order and gives up at the first that fails or when asked to stop; the link is
// reset only after all have succeeded. The message is an untranslated text marked for this class's
// context.
void EditorImageTransfer::runFirmwareAction(const QString& kind, const QVector<std::function<bool()>>& steps,
                                            const char* message)
{
    if (m_running)
        return;
    Run run;
    run.kind = kind;
    RunScope scope(this, run);
    // RunScope put the size of the loaded image here, but these actions send none, so the log line
    // shows 0 bytes.
    run.imageSize = 0;
    for (const std::function<bool()>& action : steps) {
        if (!action() || stopped(run))
            return;
    }
    // Set before the reset: the reset may deactivate the page, and with the outcome still empty
    // the log would call a finished action a lost link.
    run.outcome = QStringLiteral("done, link reset");
    // The meter restarts: no disconnect frame.
    core()->hdlc()->reset();
    QMessageBox::information(nullptr, Utils::applicationTitle(), tr(message), QMessageBox::Ok);
}

namespace {
// These texts are only marked for translation; tr() in runFirmwareAction() translates them when
// the box is shown.
const char* const switchToFactoryText =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "The firmware will be switched to factory.\r\nThe process may take some time.");
const char* const switchToModbusText =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "The firmware will be switched to Modbus.\r\nThe process may take some time.");
const char* const switchToDlmsText =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "The firmware will be switched to DLMS.\r\nThe process may take some time.");
const char* const restartText =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "The device will be restart.\r\nThe process may take some time.");
const char* const saveAsDefaultText =
    QT_TRANSLATE_NOOP("EditorImageTransfer", "The firmware is installed as factory.\r\nThe process may take some time.");
} // namespace

// The last step of each firmware action. It is handed over as a function, so that nothing is sent
// until the steps before it have succeeded.
std::function<bool()> EditorImageTransfer::restartStep()
{
    return [this] { return step(m_quarnExtend, Request::Execute, 5, [this] { return m_quarnExtend->restart(false); }); };
}

// Switching is an activation with the number of the firmware type as its parameter, followed by a
// restart; if the activation fails, the meter is not restarted.
void EditorImageTransfer::switchFirmware(const QString& kind, qint8 type, const char* message)
{
    runFirmwareAction(kind,
                      {[this, type] {
                           return step(m_imageTransfer, Request::Execute, 4,
                                       [this, type] { return m_imageTransfer->imageActivate(type, false); });
                       },
                       restartStep()},
                      message);
}

void EditorImageTransfer::switchToDefault()
{
    // The numbers given by the three switch methods are the keys of firmwareTypeNames.
    // showCurrentFirmware() compares the running type with the same ones to hide the switch to
    // what already runs.
    switchFirmware(QStringLiteral("Firmware switch to default"), 1, switchToFactoryText);
}

void EditorImageTransfer::switchToModbus()
{
    switchFirmware(QStringLiteral("Firmware switch to modbus"), 2, switchToModbusText);
}

void EditorImageTransfer::switchToDlms()
{
    switchFirmware(QStringLiteral("Firmware switch to DLMS"), 3, switchToDlmsText);
}

void EditorImageTransfer::saveFirmwareAsDefault()
{
    // Method 6 saves the firmware as default. The restart follows only when the meter has granted
    // it.
    runFirmwareAction(QStringLiteral("Firmware save as default"),
                      {[this] {
                           return step(m_quarnExtend, Request::Execute, 6,
                                       [this] { return m_quarnExtend->saveAsDefault(false); });
                       },
                       restartStep()},
                      saveAsDefaultText);
}

void EditorImageTransfer::restartDevice()
{
    runFirmwareAction(QStringLiteral("Meter restart"), {restartStep()}, restartText);
}

void EditorImageTransfer::onImageActivated()
{
    // The status read before is gone, also behind the box below.
    forgetMovedTransfer(4);
    // The box and the closing of the link are for the maker's firmware from 2.0.0; on other meters
    // the connection stays open.
    if (!core() || !core()->isMakerDevice() || !core()->firmwareAtLeast(QStringLiteral("2.0.0")))
        return;
    QMessageBox::warning(this, tr("Firmware activation"),
                         tr("Activation performed. Connection will be closed.\nPlease wait for 3 minutes until device "
                            "restarted.\nDon't turn off the device power!"),
                         QMessageBox::Ok);
    // The box blocks until it is dismissed, so the link is closed only after the engineer has seen
    // the notice.
    core()->hdlc()->close();
}

// Called after initiate, verify or activate was granted, as each outdates the status read before.
// While it is forgotten, updateButtons() counts it as 0: after an initiate Transfer stays off
// until the new read brings 1.
void EditorImageTransfer::forgetMovedTransfer(ushort method)
{
    m_fields->forget(6);
    if (method == 1) {
        // The transfer starts over: no block is held, no image verified.
        m_fields->forget(3);
        m_verifiedImage.clear();
    }
    // After an activation nothing is read again here.
    if (method == 4)
        return;
    queueRead(m_imageTransfer, 6, [this] { return m_imageTransfer->readStatus(); });
    if (method == 1)
        queueRead(m_imageTransfer, 3, [this] { return m_imageTransfer->readBlocksStatus(); });
}

// The buttons blocked while a run is on or the page is not ready. Cancel is left out, since it has
// to work during a run; a new button that sends a request belongs in this list.
QList<QPushButton*> EditorImageTransfer::procedureButtons() const
{
    return {m_ui->pushButtonSelect,          m_ui->pushButtonInitiate,       m_ui->pushButtonTransfer,
            m_ui->pushButtonQuarnDownload,   m_ui->pushButtonVerify,         m_ui->pushButtonActivate,
            m_ui->pushButtonRead,            m_ui->pushButtonAuthentication, m_ui->pushButtonSwitchToDefault,
            m_ui->pushButtonSwitchToModbus,  m_ui->pushButtonSwitchToDlms,   m_ui->pushButtonSaveAsDefault,
            m_ui->pushButtonRestart};
}

// The argument tells of the one sender that reported. Both proxies and the core are asked again,
// so a report from one cannot enable buttons while the other is not ready.
void EditorImageTransfer::updateButtons(bool ready)
{
    // Reports that arrive while inactive or during a run change nothing.
    if (!ready || !isActive() || m_running || !core() || !core()->isReady() || !m_imageTransfer->isReady()
        || !m_quarnExtend->isReady()) {
        for (QPushButton* button : procedureButtons())
            button->setEnabled(false);
        return;
    }
    const bool enabled = m_imageTransfer->enabled();
    // A status or blocks' status forgotten offers nothing until read again.
    const quint8 status = m_fields->isRead(6) ? m_imageTransfer->status() : 0;
    // m_verifyAllowed keeps its value when the block status is forgotten, so the read mark of
    // attribute 3 has to be tested with it.
    const bool verifyAllowed = m_verifyAllowed && m_fields->isRead(3);
    const bool maker = core()->isMakerDevice();
    const bool loaded = !m_image.isEmpty();
    m_ui->pushButtonSelect->setEnabled(true);
    m_ui->pushButtonInitiate->setEnabled(enabled && loaded);
    m_ui->pushButtonTransfer->setEnabled(enabled && loaded && status == 1);
    // Does not need the transfer to be enabled, because sendImage() asks for the password and
    // unlocks it itself.
    m_ui->pushButtonQuarnDownload->setEnabled(loaded);
    m_ui->pushButtonVerify->setEnabled(enabled && verifyAllowed);
    // Once a file is chosen, the meter's verified image need not be that file.
    const bool chosenVerified = !m_fileChosen || (loaded && m_image == m_verifiedImage);
    m_ui->pushButtonActivate->setEnabled(enabled && status == 3 && chosenVerified);
    m_ui->pushButtonRead->setEnabled(m_readAllowed);
    m_ui->pushButtonAuthentication->setEnabled(!enabled);
    // Enabled together; which of them can be seen is decided in showCurrentFirmware() and
    // activate().
    for (QPushButton* button : {m_ui->pushButtonSwitchToDefault, m_ui->pushButtonSwitchToModbus,
                                m_ui->pushButtonSwitchToDlms, m_ui->pushButtonSaveAsDefault, m_ui->pushButtonRestart})
        button->setEnabled(enabled && maker);
}

void EditorImageTransfer::showProgress(int minimum, int maximum, int value)
{
    m_ui->progressBar->show();
    m_ui->pushButtonCancel->show();
    // A Cancel pressed earlier in the run stays pressed.
    m_ui->pushButtonCancel->setEnabled(!m_cancelRequested);
    // A range of 0 to 0 makes QProgressBar show a busy indicator, used while the number of blocks
    // is not known and during the verification.
    m_ui->progressBar->setRange(minimum, maximum);
    m_ui->progressBar->setValue(value);
}

void EditorImageTransfer::hideProgress()
{
    m_ui->progressBar->hide();
    m_ui->pushButtonCancel->hide();
}

void EditorImageTransfer::showEnabled()
{
    showText(m_ui->lineEditTransferEnabled, m_imageTransfer->enabled() ? tr("true") : tr("false"));
}

void EditorImageTransfer::showBlockSize()
{
    showText(m_ui->lineEditBlockSize, QString::number(m_imageTransfer->blockSize()));
}

void EditorImageTransfer::showBlocksStatus()
{
    const QBitArray& bits = m_imageTransfer->blocksStatus();
    showText(m_ui->lineEditBlockStatus, DLMS::Variant(bits).toString());
    // An empty status must be excluded by itself: 0 bits set of 0 would otherwise count as all
    // blocks held and offer Verify.
    m_verifyAllowed = !bits.isEmpty() && bits.count(true) == bits.size();
}

void EditorImageTransfer::showStatus()
{
    showStatusName(m_imageTransfer->status());
}

void EditorImageTransfer::showStatusName(quint8 status)
{
    // A code without a name is shown by its number, as in "Status 4".
    const char* name = imageTransferStatusNames.value(status, nullptr);
    // What the meter's answer to a step implies, not an entry.
    const EditedFields::Fill filling = m_fields->fill();
    showText(m_ui->lineEditStatus, name ? tr(name) : tr("Status %0").arg(status));
}

void EditorImageTransfer::showTransferred(int held, int count)
{
    const EditedFields::Fill filling = m_fields->fill();
    // Changes the field's text only. The status the proxy holds, which updateButtons() uses, is
    // not touched by this count.
    showText(m_ui->lineEditStatus, tr("Initiated: %1 of %2 blocks transferred").arg(held).arg(count));
}

void EditorImageTransfer::showActivateInfo()
{
    m_ui->tableWidget->setRowCount(0);
    // A reset even with no row before: a list read empty is shown too.
    m_ui->tableWidget->clearContents();
    for (const DlmsImageTransfer::ActivateInfo& info : m_imageTransfer->activateInfo()) {
        const int row = m_ui->tableWidget->rowCount();
        m_ui->tableWidget->insertRow(row);
        for (const auto& cell : {qMakePair(0, identifierText(info.identification)),
                                 qMakePair(1, hexBytes(info.signature))}) {
            // The table takes ownership of the item and deletes it when rows are cleared.
            auto* item = new QTableWidgetItem(cell.second);
            item->setToolTip(cell.second);
            m_ui->tableWidget->setItem(row, cell.first, item);
        }
        m_ui->tableWidget->setItem(row, 2, new QTableWidgetItem(QString::number(info.size)));
    }
}

QString EditorImageTransfer::identifierText(const QByteArray& identification) const
{
    DlmsImageTransferQuarnExtend::FirmwareVersion record;
    // The exact length is required both to recognize a firmware record and to keep the copy below
    // within its array. An identifier of another length is shown as hexadecimal bytes.
    if (core() && core()->isMakerDevice() && identification.size() == int(record.bytes.size())) {
        std::copy(identification.begin(), identification.end(), record.bytes.begin());
        return firmwareText(record);
    }
    return hexBytes(identification);
}

QString EditorImageTransfer::recordText(const DlmsImageTransferQuarnExtend::FirmwareVersion& record,
                                        const char* fallback) const
{
    // The fallback is a parameter because callers use differently spelled words for an unknown
    // type.
    const char* type = firmwareTypeNames.value(record.type(), fallback);
    return tr(firmwareDescriptionFormat)
        .arg(translated(type))
        .arg(record.size())
        .arg(record.checksum(), 0, 16)
        .arg(record.projectVersion());
}

QString EditorImageTransfer::firmwareText(const DlmsImageTransferQuarnExtend::FirmwareVersion& record) const
{
    return recordText(record, undefinedWord);
}

void EditorImageTransfer::showLoadedFirmware()
{
    showText(m_ui->lineEditLoadedFirmware, recordText(m_quarnExtend->loadedFirmware(), undefinedName));
}

void EditorImageTransfer::showCurrentFirmware()
{
    showText(m_ui->lineEditCurrentFirmware, recordText(m_quarnExtend->currentFirmware(), undefinedName));
    // Access to method 4 of the extension is needed as well; without it the switch and save
    // buttons are all hidden.
    const bool maker = core() && core()->isMakerDevice() && m_quarnExtend->isExecutable(4);
    const quint8 type = m_quarnExtend->currentFirmware().type();
    const bool v2 = maker && core()->firmwareAtLeast(QStringLiteral("2.0.0"));
    const bool v22 = maker && core()->firmwareAtLeast(QStringLiteral("2.2.0"));
    // Two ranges of the maker's firmware offer these buttons: before 2.0.0 and from 2.2.0. On
    // 2.1.0 none is shown. With type 2 running before 2.0.0, default, save and DLMS are visible;
    // with type 3 running from 2.2.0, only save is.
    const bool early = maker && !v2;
    const bool late = maker && v22;
    m_ui->pushButtonSwitchToDefault->setVisible(early && type != 1);
    m_ui->pushButtonSwitchToModbus->setVisible(early && type != 2);
    m_ui->pushButtonSaveAsDefault->setVisible((early || late) && type != 1);
    m_ui->pushButtonSwitchToDlms->setVisible((early || late) && type != 3);
}

void EditorImageTransfer::showLastSwitchStatus()
{
    const DlmsImageTransferQuarnExtend::SwitchStatus last = m_quarnExtend->lastSwitchStatus();
    bool success = false;
    const char* error = nullptr;
    // The meaning of the code depends on the firmware version. Code 2 is "Verification initiated"
    // from 2.0.0 on and "firmware not found" before; 6 is a success only from 2.0.0 on.
    if (core() && core()->firmwareAtLeast(QStringLiteral("2.0.0"))) {
        success = last.status == 0 || last.status == 6;
        error = imageTransferStatusNames.value(last.status, undefinedName);
    } else {
        success = last.status == 0;
        error = switchResultNames.value(last.status, undefinedName);
    }
    QString text = tr(switchStatusFormat)
                       .arg(success ? tr("success") : tr("fail"),
                            translated(firmwareTypeNames.value(last.type, undefinedName)),
                            last.time.toString(false));
    // The error name is added only to a failure, as a success code would give a misleading "error:
    // success".
    if (!success)
        text += tr(", error: %1").arg(translated(error));
    showText(m_ui->lineEditLastSwitchStatus, text);
}

void EditorImageTransfer::showBootloaderVersion()
{
    showText(m_ui->lineEditBootloaderVersion, m_quarnExtend->bootloaderVersion());
}
