/*
 * Writes the frames exchanged with the meter and its event notifications as lines to a text pane
 * and the log file, and sends single requests typed by hand. The core's signals arrive through
 * queued connections; frames are masked before they are formatted, and every line ends in
 * appendLine. In the other direction, onTransmit checks the logical name, has typedValue turn the
 * hex text into a value and hands the resulting command to the DLMS core.
 */
#include "WidgetSerialMonitor.h"
#include "ui_WidgetSerialMonitor.h"

#include "AXDRConverter.h"
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "EscapedText.h"
#include "IDlmsBaseObject.h"
#include "JsonConverter.h"
#include "LogFile.h"
#include "SecretMask.h"
#include "TimeFormats.h"
#include "states/DlmsEvent.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMessageBox>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

// The number is stored as the combo box item's data, and onTransmit reads the service back from
// there, so the shown names can change freely.
const QList<QPair<QString, int>> requestKinds = {
    {QStringLiteral("GET"), DlmsCommand::Get},
    {QStringLiteral("SET"), DlmsCommand::Set},
    {QStringLiteral("ACTION"), DlmsCommand::Action},
};
const QStringList protocolTypes = {QStringLiteral("DLMS"), QStringLiteral("HDLC")};

// Six numbers 0 to 255 without leading zeros, joined by single dots.
QRegularExpressionValidator* logicalNameValidator()
{
    // The alternatives split the range by digits: 0-9, 10-99, 100-199, 200-249 and 250-255. So 255
    // passes, while 256 and 01 do not.
    static const QString number = QStringLiteral("(?:\\d|[1-9]\\d|1\\d{2}|2[0-4]\\d|25[0-5])");
    static QRegularExpressionValidator validator(QRegularExpression(
        QStringLiteral("^%1(\\.%1)(\\.%1)(\\.%1)(\\.%1)(\\.%1)$").arg(number)));
    // A line edit does not own its validator, so one static instance, built on the first call, can
    // be handed out.
    return &validator;
}

const QString warningStyle = QStringLiteral("background-color: #f56c42; color: blue;");

// The typed bytes as one value, only when they are exactly one whole value
// that encodes back to the same bytes: anything else would send what the
// engineer did not type. Blanks may separate the digits.
bool typedValue(QString hex, DLMS::Variant& value)
{
    hex.remove(QLatin1Char(' '));
    // Two digits make a byte, so "123" is refused. An empty text is refused too, also when it held
    // only blanks.
    if (hex.isEmpty() || hex.size() % 2 != 0)
        return false;
    // fromHex would skip any other character and pair the digits left anew.
    const auto isHexDigit = [](QChar c) {
        // Plain ASCII ranges, because QChar::isDigit would also accept the digits of other
        // scripts.
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    if (!std::all_of(hex.cbegin(), hex.cend(), isHexDigit))
        return false;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    const char* cursor = bytes.constData();
    bool ok = true;
    QSharedPointer<DLMS::Variant> decoded;
    try {
        // The decoder moves cursor through bytes, so bytes must stay unchanged until the end check
        // below.
        decoded = DLMS::AXDRConverter::decode(cursor, bytes, &ok);
    } catch (DLMS::Error) {
        return false;
    }
    // Bytes left over mean more than one value: 09 02 31 32 is a whole octet string, but with one
    // more 00 behind it the cursor stops a byte short of the end.
    if (!ok || !decoded || cursor != bytes.constData() + bytes.size())
        return false;
    bool encoded = true;
    const QSharedPointer<QByteArray> again = DLMS::AXDRConverter::encode(*decoded, &encoded);
    if (!encoded || !again || *again != bytes)
        return false;
    // Written only after every check has passed; on failure the caller's value is untouched.
    value = *decoded;
    return true;
}

} // namespace

WidgetSerialMonitor::WidgetSerialMonitor(DlmsApp::Core* core, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetSerialMonitor)
    , m_core(core)
{
    ui->setupUi(this);
    for (const QString& type : protocolTypes)
        ui->comboBoxProtocolType->addItem(type);
    for (const auto& kind : requestKinds)
        ui->comboBoxCommand->addItem(kind.first, kind.second);
    ui->lineEditAddress->setValidator(logicalNameValidator());
    ui->lineEditAddress->setText(QStringLiteral("0.0.96.1.1.255"));
    // The range fits a quint16, so the cast in onTransmit loses nothing.
    ui->spinBoxClass->setRange(1, 65535);
    // Stays disabled until updateReady reports true.
    ui->pushButtonTransmit->setEnabled(false);

    // A queued connection copies its arguments into an event, which needs these types registered
    // under the names used in the signals.
    qRegisterMetaType<QSharedPointer<QByteArray>>("QSharedPointer<QByteArray>");
    qRegisterMetaType<QSharedPointer<DLMS::Event>>("QSharedPointer<DLMS::Event>");
    connect(m_core, &DlmsApp::Core::dataTransmit, this, &WidgetSerialMonitor::onDataTransmit, Qt::QueuedConnection);
    connect(m_core, &DlmsApp::Core::dataRecieved, this, &WidgetSerialMonitor::onDataRecieved, Qt::QueuedConnection);
    connect(m_core, &DlmsApp::Core::updateReady, ui->pushButtonTransmit, &QWidget::setEnabled, Qt::QueuedConnection);
    connect(m_core, &DlmsApp::Core::eventNotification, this, &WidgetSerialMonitor::onEventNotification,
            Qt::QueuedConnection);
    connect(ui->pushButtonClear, &QPushButton::clicked, ui->textEditMonitor, &QPlainTextEdit::clear);
    connect(ui->pushButtonTransmit, &QPushButton::clicked, this, &WidgetSerialMonitor::onTransmit);
    // textEdited fires only on the user's typing, so the text set above does not trigger it; that
    // text is valid and needs no warning colour.
    connect(ui->lineEditAddress, &QLineEdit::textEdited, this, [this] {
        ui->lineEditAddress->setStyleSheet(ui->lineEditAddress->hasAcceptableInput() ? QString() : warningStyle);
    });
}

WidgetSerialMonitor::~WidgetSerialMonitor()
{
    delete ui;
}

// Takes a raw frame and masks it by itself, without using m_masker.
QString WidgetSerialMonitor::frameLine(const QDateTime& time, bool transmitted, const QByteArray& data)
{
    return maskedFrameLine(time, transmitted, DLMS::maskSecrets(data));
}

// Writes the bytes as they come, so the caller must have masked them. The bytes 7E A0 sent become
// the time, "TX:", a tab and "7E A0".
QString WidgetSerialMonitor::maskedFrameLine(const QDateTime& time, bool transmitted, const QByteArray& masked)
{
    const QString format = transmitted ? QStringLiteral("%1  TX:\t%2") : QStringLiteral("%1  RX:\t%2");
    return format.arg(time.toString(DATE_TIME_FORMAT), QString::fromLatin1(masked.toHex(' ').toUpper()));
}

void WidgetSerialMonitor::onDataTransmit(QSharedPointer<QByteArray> data)
{
    // Both directions go through the same m_masker, which is told the direction of each frame. A
    // null pointer counts as an empty frame and still gives a line.
    const QByteArray masked = m_masker.mask(data ? *data : QByteArray(), DLMS::SecretMasker::Direction::Sent);
    appendLine(maskedFrameLine(QDateTime::currentDateTime(), true, masked));
}

void WidgetSerialMonitor::onDataRecieved(QSharedPointer<QByteArray> data)
{
    const QByteArray masked = m_masker.mask(data ? *data : QByteArray(), DLMS::SecretMasker::Direction::Received);
    // The time is taken when the queued slot runs, not when the frame arrived.
    appendLine(maskedFrameLine(QDateTime::currentDateTime(), false, masked));
}

void WidgetSerialMonitor::onEventNotification(QSharedPointer<DLMS::Event> event)
{
    if (!event)
        return;
    QSharedPointer<QJsonObject> json = DLMS::JsonConverter::toJson(event->value);
    // JSON escapes C0 controls and backslashes, but leaves DEL, C1 controls and
    // the separators raw.
    const QString value =
        json ? Utils::escapedText(QString::fromUtf8(QJsonDocument(*json).toJson(QJsonDocument::Compact)),
                                  Utils::Backslashes::Kept)
             : QString();
    // All places are filled in one pass, so a "%2" inside the meter's data is not taken for a
    // place to fill.
    const QString line = tr("Event notification. Object: %0(%1), class: %2, data: %3")
                             .arg(event->logicalName.toString(), QString::number(event->attribute),
                                  m_core->dictionaryHelper()->className(event->classId), value);
    // Coloured in the pane, plain in the log; the meter chooses what it says,
    // so it must not become markup.
    appendLine(line, QStringLiteral("<font color=\"#5DADE2\"> %1 </font>").arg(line.toHtmlEscaped()));
}

void WidgetSerialMonitor::appendLine(const QString& line, const QString& html)
{
    // Read for every line, so a changed limit applies from the next one.
    const int limit = AppSettings::instance()->interfaceSettings()->limitBlocks;
    // Zero means no limit to the text edit, and a negative setting is treated the same way.
    ui->textEditMonitor->setMaximumBlockCount(limit > 0 ? limit : 0);
    if (html.isEmpty())
        ui->textEditMonitor->appendPlainText(line);
    else
        ui->textEditMonitor->appendHtml(html);
    // The log gets the plain line in both cases, and clearing the pane does not touch it.
    Utils::LogFile::instance()->writeFrame(line);
}

void WidgetSerialMonitor::onTransmit()
{
    if (!ui->lineEditAddress->hasAcceptableInput())
        return;
    const auto type = static_cast<quint8>(ui->comboBoxCommand->currentData().toUInt());
    const auto index = static_cast<quint8>(ui->spinBoxParameter->value());
    const DLMS::Obis logicalName(ui->lineEditAddress->text());
    const auto classId = static_cast<quint16>(ui->spinBoxClass->value());

    // An empty field is no parameter, but a SET needs a value the engineer typed.
    DLMS::Variant parameter;
    const QString hex = ui->lineEditHex->text();
    // A GET with an empty field skips the check and goes out with a default Variant; a SET with an
    // empty field fails it, since typedValue refuses empty text. A field holding only blanks is
    // not empty here and is refused for every service.
    if ((!hex.isEmpty() || type == DlmsCommand::Set) && !typedValue(hex, parameter)) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Incorrect data entered!"), QMessageBox::Ok,
                             QMessageBox::NoButton);
        // Leaves before the field is cleared, so the engineer can correct what was typed.
        return;
    }

    auto command = QSharedPointer<DlmsCommand>::create(type, logicalName, index, classId, parameter, quint8(0));
    // What the meter takes from here changes what the windows on it read.
    if (m_core->dlms()->execute(command))
        IDlmsBaseObject::followGrant(command, m_core);
    ui->lineEditHex->clear();
}
