/*
 * Shows the state of a mobile network connection as read from one meter object, as text in a tab
 * page. The constructor ties attribute numbers to widgets through m_fields and routes the update
 * signals of m_object to the slots that fill those widgets. activate() finds the object in the
 * dictionary and assigns its description into the existing m_object, so the connections made in
 * the constructor stay valid. Signal quality takes one step more: the change of its text drives
 * updateSignalQualityLabel(), which puts a level beside the number.
 */
#include "EditorGSMDiagnostic.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsGSMDiagnostic.h"
#include "EditedFields.h"
#include "EditorQuarnModemSetup.h"
#include "ProxyRequests.h"
#include "ui_EditorGSMDiagnostic.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

const char* const gsmDiagnosticTitle = QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "GSM diagnostic");
// arg() replaces the lowest-numbered marker, so %0 works as %1 would: code 9 gives "Status 9".
const char* const statusNumberFormat = QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Status %0");
const char* const berNotDetectableText = QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Not known or not detectable");
// Accepts 0 to 31 and 99, without leading zeros: "7" and "31" pass, "07" and "32" do not.
const char* const signalQualityRegExp = "^([0-9]|1[0-9]|2[0-9]|3[0-1]|99)$";
// MM is the month and mm the minutes; hh runs from 0 to 23 because the format has no AM/PM mark.
const char* const captureTimeFormat = "yyyy.MM.dd hh:mm:ss";

// The keys are the codes as the meter sends them. A code without an entry here, or in the two maps
// below, is shown by its number through gsmStatusText().
const QMap<quint8, const char*> registrationStatusNames{
    {0, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Not registered")},
    {1, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Registered, home network")},
    {2, QT_TRANSLATE_NOOP("EditorGSMDiagnostic",
                          "Not registered, but MT is currently searching a new operator to register to")},
    {3, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Registration denied")},
    {4, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Unknown")},
    {5, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Registered, roaming")},
};

const QMap<quint8, const char*> csAttachmentNames{
    {0, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Inactive")},
    {1, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Incoming call")},
    {2, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Active")},
};

const QMap<quint8, const char*> psStatusNames{
    {0, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "Inactive")},
    {1, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "GPRS")},
    {2, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "EDGE")},
    {3, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "UMTS")},
    {4, QT_TRANSLATE_NOOP("EditorGSMDiagnostic", "HSDPA")},
};

QValidator* signalQualityValidator()
{
    // Built at the first call and shared by the pages that follow. setValidator() takes no
    // ownership, so a page that closes leaves it intact.
    static QRegularExpressionValidator validator(QRegularExpression(QString::fromLatin1(signalQualityRegExp)));
    return &validator;
}

// The fallback is formatted before the lookup, so it stays untranslated.
QString gsmStatusText(const QMap<quint8, const char*>& names, quint8 value)
{
    const QString text = names.contains(value) ? QString::fromUtf8(names.value(value))
                                               : QString::fromUtf8(statusNumberFormat).arg(value);
    // The context has to equal the one in the QT_TRANSLATE_NOOP marks above, or the names are not
    // found; translate() then gives the source text back.
    return QCoreApplication::translate("EditorGSMDiagnostic", text.toUtf8().constData());
}

} // namespace

EditorGSMDiagnostic::EditorGSMDiagnostic(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(gsmDiagnosticTitle), parent),
      m_ui(new Ui_EditorGSMDiagnostic),
      m_logicalName(logicalName),
      m_object(new DlmsGSMDiagnostic(DlmsObject())),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);
    // With m_object as the context, the connection ends when the destructor deletes it. The
    // numbers in the list are attribute numbers, the same ones the bindings below use.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_object, [this] {
        readReported<DlmsGSMDiagnostic>(this, m_object,
                                        {{2, &DlmsGSMDiagnostic::readOperatorName},
                                         {3, &DlmsGSMDiagnostic::readStatus},
                                         {4, &DlmsGSMDiagnostic::readCSAttachment},
                                         {5, &DlmsGSMDiagnostic::readPSStatus},
                                         {6, &DlmsGSMDiagnostic::readCellInfo},
                                         {8, &DlmsGSMDiagnostic::readCaptureTime}});
    });
    m_fields->bind(2, m_ui->lineEditOperatorName);
    m_fields->bind(3, m_ui->lineEditStatus);
    m_fields->bind(4, m_ui->lineEditCSAttachment);
    m_fields->bind(5, m_ui->lineEditPSStatus);
    // Attribute 6 fills five widgets, so these bindings carry a field name as well.
    // "signal_quality" stands twice because the label is derived from the same number as the line
    // edit.
    m_fields->bind(6, m_ui->lineEditCellID, QStringLiteral("cell_ID"));
    m_fields->bind(6, m_ui->lineEditLocationID, QStringLiteral("location_ID"));
    m_fields->bind(6, m_ui->lineEditSignalQuality, QStringLiteral("signal_quality"));
    m_fields->bind(6, m_ui->lineEditBer, QStringLiteral("ber"));
    m_fields->bind(6, m_ui->labelSignalQualityCalculated, QStringLiteral("signal_quality"));
    m_fields->bind(8, m_ui->lineEditCaptureTime);
    m_fields->followObject(m_object);
    m_fields->follow(m_object, &DlmsGSMDiagnostic::updateOperatorName, 2, [this] { updateOperatorName(); });
    m_fields->follow(m_object, &DlmsGSMDiagnostic::updateStatus, 3, [this] { updateStatus(); });
    m_fields->follow(m_object, &DlmsGSMDiagnostic::updateCSAttachment, 4, [this] { updateCSAttachment(); });
    m_fields->follow(m_object, &DlmsGSMDiagnostic::updatePSStatus, 5, [this] { updatePSStatus(); });
    m_fields->follow(m_object, &DlmsGSMDiagnostic::updateCellInfo, 6, [this] { updateCellInfo(); });
    m_fields->follow(m_object, &DlmsGSMDiagnostic::updateCaptureTime, 8, [this] { updateCaptureTime(); });
    followReadiness(m_object);
    connect(m_ui->lineEditSignalQuality, &QLineEdit::textChanged, this, &EditorGSMDiagnostic::updateSignalQualityLabel);
    // textChanged comes only with a change, so this direct call gives the label its state for the
    // text present at the start.
    updateSignalQualityLabel();
    connectObject(m_object);
    // A validator limits what is typed. Text set by code, as in updateCellInfo(), is not filtered
    // by it.
    m_ui->lineEditSignalQuality->setValidator(signalQualityValidator());

    startLife();
}

EditorGSMDiagnostic::~EditorGSMDiagnostic()
{
    // This frees the struct of pointers; the widgets themselves are children of the page and go
    // with it.
    delete m_ui;
    delete m_object;
}

void EditorGSMDiagnostic::activate()
{
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    // Without a logical name the page takes the first object of class 47 in the dictionary.
    // m_logicalName itself stays null.
    Dictionary::Object* description = m_logicalName.isNull() ? helper->firstObjectOfClass(47)
                                                             : helper->findObject(m_logicalName);
    // With no such object the page keeps its state: m_object is not replaced and setActive(true)
    // is not reached, though the window title is already set.
    if (!description)
        return;
    *m_object = DlmsGSMDiagnostic(DlmsObject(*description, core()));
    // The rights are asked of m_object, so this has to follow the assignment of the new
    // description.
    applyAccessRights();
    setActive(true);
}

void EditorGSMDiagnostic::diactivate()
{
    // What the lost link showed stays, read-only, until the next connection.
    AwesomeTab::diactivate();
    // applyAccessRights() may have left writable fields open to typing. The next activate() that
    // finds its object sets these flags anew.
    for (QLineEdit* edit : ownWidgets<QLineEdit>())
        edit->setReadOnly(true);
}


void EditorGSMDiagnostic::applyAccessRights()
{
    // Enabled follows the right to read, read-only the lack of the right to write. A field that
    // can be read but not written stays enabled, so its text can still be selected and copied.
    const auto gate = [this](QLineEdit* edit, quint16 attr) {
        edit->setEnabled(m_object->isReadable(attr));
        edit->setReadOnly(!m_object->isWritable(attr));
    };
    gate(m_ui->lineEditOperatorName, 2);
    gate(m_ui->lineEditStatus, 3);
    gate(m_ui->lineEditCSAttachment, 4);
    gate(m_ui->lineEditPSStatus, 5);
    gate(m_ui->lineEditCaptureTime, 8);
    for (QLineEdit* edit :
         {m_ui->lineEditCellID, m_ui->lineEditLocationID, m_ui->lineEditSignalQuality, m_ui->lineEditBer})
        gate(edit, 6);
}

void EditorGSMDiagnostic::updateOperatorName()
{
    EditedFields::showString(m_ui->lineEditOperatorName, m_object, 2, m_object->operatorName());
}

void EditorGSMDiagnostic::updateStatus()
{
    m_ui->lineEditStatus->setText(gsmStatusText(registrationStatusNames, m_object->status()));
}

void EditorGSMDiagnostic::updateCSAttachment()
{
    m_ui->lineEditCSAttachment->setText(gsmStatusText(csAttachmentNames, m_object->csAttachment()));
}

void EditorGSMDiagnostic::updatePSStatus()
{
    m_ui->lineEditPSStatus->setText(gsmStatusText(psStatusNames, m_object->psStatus()));
}

void EditorGSMDiagnostic::updateCellInfo()
{
    const DlmsGSMDiagnostic::CellInfo& cell = m_object->cellInfo();
    // Cell and location are shown in hexadecimal without a prefix: 26 appears as "1a".
    m_ui->lineEditCellID->setText(QString::number(cell.cellId, 16));
    m_ui->lineEditLocationID->setText(QString::number(cell.locationId, 16));
    m_ui->lineEditSignalQuality->setText(QString::number(cell.signalQuality));
    // 0 to 7 are shown as numbers; 8 and above, 99 for one, give the text instead.
    m_ui->lineEditBer->setText(cell.ber <= 7 ? QString::number(cell.ber) : tr(berNotDetectableText));
}

void EditorGSMDiagnostic::updateCaptureTime()
{
    // A moment no date and time hold (fields not specified) names its bytes.
    const QDateTime moment = m_object->captureTime().toMeterMoment();
    if (moment.isValid())
        m_ui->lineEditCaptureTime->setText(moment.toString(QString::fromLatin1(captureTimeFormat)));
    else
        EditedFields::showUnshown(m_ui->lineEditCaptureTime, m_object->captureTime().toString());
}

void EditorGSMDiagnostic::updateSignalQualityLabel()
{
    const QString text = m_ui->lineEditSignalQuality->text();
    // A quality not read has no level.
    if (text.isEmpty()) {
        EditedFields::showFieldNotRead(m_ui->labelSignalQualityCalculated);
        return;
    }
    // The scale of the modem pages: a text that is no number is as unknown as 99.
    bool ok = false;
    // toUInt() returns 0 for a text it cannot parse, and 0 is a valid quality too. The ok flag
    // keeps the two apart: "abc" goes on as 99, "0" as 0.
    const uint quality = text.toUInt(&ok);
    m_ui->labelSignalQualityCalculated->setText(EditorQuarnModemSetup::signalQualityText(ok ? quality : 99));
}
