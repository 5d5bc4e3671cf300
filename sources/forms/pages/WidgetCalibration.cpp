#include "WidgetCalibration.h"
#include "FitLayouts.h"

#include "ApplicationInfo.h"
#include "CalibrationModels.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCalibration.h"
#include "DlmsData.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "EditorCalibration.h"
#include "NumberCellDelegate.h"
#include "WideSpinBox.h"
#include "ui_WidgetCalibration.h"

#include <QHeaderView>
#include <QLineEdit>

#include <limits>

namespace {

const DLMS::Obis parametersName(QStringLiteral("0.0.99.99.1.255"));
const DLMS::Obis temperatureName(QStringLiteral("0.0.96.166.0.255"));
constexpr quint16 calibrationClass = 8192;

// The table's values and the start current factor after them, all integers.
bool hasTableShape(const DLMS::Variant& value)
{
    if (!(value.isStructure() || value.isArray()) || value.elements().size() != CalibrationZ28Model::VALUE_COUNT + 1)
        return false;
    for (const DLMS::Variant& element : value.elements()) {
        if (!element.isNumber() || element.type() == DLMS::FloatingPoint || element.type() == DLMS::Float32
            || element.type() == DLMS::Float64)
            return false;
    }
    return true;
}

// Each factor's values were all read: the table goes whole or not at all.
bool holdsWholeTable(const QAbstractItemModel* table)
{
    for (int row = 0; row < table->rowCount(); ++row) {
        if (!table->index(row, 2).data(Qt::EditRole).isValid())
            return false;
    }
    return table->rowCount() > 0;
}

} // namespace

WidgetCalibration::WidgetCalibration(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/maintenance.png")), tr("Calibration"), parent)
    , m_ui(new Ui_WidgetCalibration)
    , m_parameters(new DlmsData(DlmsObject()))
    , m_temperature(new EditorAttribute(core, temperatureName, 2, this, true, true))
    , m_model(new CalibrationZ28Model(m_parameters, this))
    , m_editor(new EditorCalibration(core, DLMS::Obis(), this))
    , m_factorFields(new EditedFields(this))
{
    m_ui->setupUi(this);
    m_ui->spinBoxStartupPower->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    // The factor is the last number of the parameters' table.
    m_factorFields->bind(2, m_ui->spinBoxStartupPower, QStringLiteral("start current factor"));
    m_factorFields->followObject(m_parameters);
    m_ui->tableViewCalibrationFactors->setModel(m_model);
    m_ui->tableViewCalibrationFactors->setItemDelegate(new NumberCellDelegate(m_ui->tableViewCalibrationFactors));
    m_factorFields->bindView(2, m_ui->tableViewCalibrationFactors, [this] { m_model->clear(); });
    // The editor asks before it calibrates and tells how it ended.
    connect(m_editor, &AwesomeTab::statusMessage, this, &AwesomeTab::statusMessage);
    // Greyed while any of them waits for the meter.
    for (IDlmsBaseObject* object : {static_cast<IDlmsBaseObject*>(m_parameters),
                                    static_cast<IDlmsBaseObject*>(m_editor->object()), m_temperature->object()})
        followReadiness(object);
    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &WidgetCalibration::readAll);
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &WidgetCalibration::writeAll);
    connect(m_ui->pushButtonCalibrateVPP, &QPushButton::clicked, m_editor, &EditorCalibration::calibrateVPP);
    connect(m_parameters, &DlmsData::updateValue, this, &WidgetCalibration::onParametersValue);
    // A table the meter would not send again is no longer its own: nothing
    // of it stays on screen or goes back.
    onReadWithoutValue(m_parameters, this, [this](ushort attr) {
        if (attr == 2)
            forgetParameters();
    });
    m_ui->tableViewCalibrationFactors->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    m_ui->tableViewCalibrationFactors->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The names take the room the values leave them, wrapping onto more lines.
    m_ui->tableViewCalibrationFactors->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_ui->tableViewCalibrationFactors->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    rowsFollowWrappedText(m_ui->tableViewCalibrationFactors);
    connectObject(m_parameters);
    connectObject(m_temperature->object());
    m_ui->gridLayout->addWidget(m_temperature);
    m_ui->verticalLayout_4->addWidget(m_editor);
    m_editor->setMainButtonsVisible(false);

    startLife();
}

WidgetCalibration::~WidgetCalibration()
{
    delete m_ui;
    delete m_editor;
    delete m_model;
    delete m_temperature;
    delete m_parameters;
}

void WidgetCalibration::activate()
{
    Dictionary::DictionaryHelper* helper = core() ? core()->dictionaryHelper() : nullptr;
    if (!helper)
        return;
    // Judged from the description, not from the editor's proxy: the editor
    // binds it in its own activation, which may come later.
    const Dictionary::Object* calibration = helper->firstObjectOfClass(calibrationClass);
    bool writable = false;
    if (calibration) {
        m_ui->groupBoxFactors->hide();
        m_ui->groupBoxFactorsEditor->show();
        writable = calibration->hasAttributeAccess(2, Dictionary::WriteAccess);
    } else {
        const Dictionary::Object* parameters = helper->findObject(parametersName);
        if (!parameters)
            return;
        m_ui->groupBoxFactors->show();
        m_ui->groupBoxFactorsEditor->hide();
        *m_parameters = DlmsData(DlmsObject(*parameters, core()));
        writable = m_parameters->isWritable(2);
    }
    m_ui->pushButtonCalibrateVPP->setVisible(calibration && calibration->hasMethodAccess(1, Dictionary::ExecuteAccess));
    m_ui->pushButtonWrite->setEnabled(writable);
    m_ui->spinBoxStartupPower->setReadOnly(!writable);
    setTabHidden(false);
    m_ui->groupBoxTemperature->setVisible(!m_temperature->isObjectMissing());
    setActive(true);
}

void WidgetCalibration::diactivate()
{
    // What was read stays, read-only, until the next connection clears it.
    AwesomeTab::diactivate();
}

void WidgetCalibration::clearContent()
{
    *m_parameters = DlmsData(DlmsObject());
    m_factorFields->clear();
    m_ui->pushButtonWrite->setEnabled(false);
    m_ui->pushButtonCalibrateVPP->hide();
    m_ui->spinBoxStartupPower->setRange(std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max());
    m_factorRead = DLMS::Variant();
    setTabHidden(true);
}

void WidgetCalibration::forgetParameters()
{
    m_factorRead = DLMS::Variant();
}

void WidgetCalibration::readAll()
{
    m_parameters->readValue();
    m_editor->readAll();
    m_temperature->read();
}

void WidgetCalibration::writeAll()
{
    // One Write of every part, ended once: what went and what was held back.
    QStringList heldBack;
    bool sent = false;
    bool read = false;
    if (m_editor->object()->object()->description().classId == calibrationClass) {
        sent = m_editor->writeEdited(&heldBack);
        read = m_editor->anyRead();
    }
    if (m_parameters->isWritable(2)) {
        const bool tableRead = m_factorFields->isRead(2);
        read = read || tableRead;
        // Unedited, the meter holds what the table shows; a cell set, even
        // to the value it held, is an edit the binding knows of.
        const bool edited = m_factorFields->isEdited(2);
        // The table and the factor go as one value, whole or not at all.
        const QStringList held = EditorCalibration::heldBackEntries(m_model, m_model->heldEntries());
        if (!tableRead && edited)
            heldBack << EditedFields::heldBack(m_ui->groupBoxFactors->title(), EditedFields::HeldBack::NotRead);
        else if (edited && !holdsWholeTable(m_model))
            heldBack << tr("%1: not read whole; read it from the meter again.").arg(m_ui->groupBoxFactors->title());
        else if (edited && !held.isEmpty())
            heldBack << held;
        else if (edited) {
            DLMS::Variant factor;
            if (startFactorToWrite(&factor, &heldBack)) {
                if (!m_model->write(factor))
                    reportFailure(m_parameters, Request::Write, 2, DLMS::ConnectionNotOpen);
                sent = true;
            }
        }
    }
    if (!m_temperature->isObjectMissing() && m_temperature->object()->isWritable(m_temperature->attributeIndex())) {
        read = read || m_temperature->hasValue();
        if (m_temperature->hasValue() && m_temperature->isEdited()) {
            m_temperature->write();
            sent = true;
        }
    }
    EditedFields::endWrite(this, sent, heldBack, read);
}

void WidgetCalibration::onParametersValue()
{
    // Only a value of the table's shape says which number is the factor.
    const DLMS::Variant value = m_parameters->value();
    if (!hasTableShape(value)) {
        // No number of it is known to be the factor: what was shown is not the meter's now.
        m_factorRead = DLMS::Variant();
        m_factorFields->forget(2);
        return;
    }
    // Shown in the whole range of its type, unsigned as unsigned.
    m_factorRead = value.elements().last();
    WideSpinBox* box = m_ui->spinBoxStartupPower;
    const EditedFields::Fill filling = m_factorFields->fill();
    box->setTypeRange(m_factorRead.type());
    box->setNumber(m_factorRead);
    m_factorFields->markRead(2);
}

bool WidgetCalibration::startFactorToWrite(DLMS::Variant* factor, QStringList* heldBack) const
{
    // Unedited it goes back as read; edited, what the box shows in the type
    // read, or the table waits with it.
    const WideSpinBox* box = m_ui->spinBoxStartupPower;
    if (!m_factorFields->isEdited(2) || box->isNotRead()) {
        *factor = m_factorRead;
        return true;
    }
    const quint8 type = m_factorRead.type();
    const DlmsNumbers::Entry entry = box->entry(type);
    if (!entry.ok()) {
        *heldBack << EditedFields::heldBackEntry(m_ui->label_3->text(), entry, type);
        return false;
    }
    *factor = entry.value;
    return true;
}
