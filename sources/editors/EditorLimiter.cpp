#include "EditorLimiter.h"

#include "ApplicationInfo.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsLimiter.h"
#include "EditedFields.h"
#include "ValueForm.h"
#include "ui_EditorLimiter.h"

#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

double limiterPower(int scaler)
{
    return std::pow(10.0, scaler);
}

// The raw number of a stored threshold, whatever its type.
bool limiterFloat(const DLMS::Variant& value)
{
    return value.type() == DLMS::Float32 || value.type() == DLMS::Float64;
}

double limiterRaw(const DLMS::Variant& value)
{
    if (limiterFloat(value))
        return value.value().toDouble();
    return DLMS::Variant::isUnsignedType(value.type()) ? double(value.toUInt64()) : double(value.toInt64());
}

// The decimals a float needs to be shown whole, up to nine.
int limiterFloatDecimals(double value, int atLeast)
{
    int decimals = std::max(atLeast, 0);
    while (decimals < 9 && QString::number(value, 'f', decimals).toDouble() != value)
        ++decimals;
    return decimals;
}

} // namespace

QPair<qint64, quint64> EditorLimiter::thresholdRange(quint8 type, bool* known)
{
    // Each type's whole range: a threshold is never cut on its way to the meter.
    static const QMap<quint8, QPair<qint64, quint64>> ranges{
        {DLMS::DoubleLong, {std::numeric_limits<qint32>::min(), quint64(std::numeric_limits<qint32>::max())}},
        {DLMS::DoubleLongUnsigned, {0, std::numeric_limits<quint32>::max()}},
        {DLMS::Integer, {-128, 127}},
        {DLMS::Long, {-32768, 32767}},
        {DLMS::Unsigned, {0, 255}},
        {DLMS::LongUnsigned, {0, 65535}},
        {DLMS::Long64, {std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())}},
        {DLMS::Long64Unsigned, {0, std::numeric_limits<quint64>::max()}},
        {DLMS::Enum, {0, 255}},
    };
    const auto found = ranges.constFind(type);
    if (known)
        *known = found != ranges.constEnd();
    return found != ranges.constEnd() ? *found : QPair<qint64, quint64>(0, 127);
}

EditorLimiter::EditorLimiter(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Limiter"), parent),
      m_ui(new Ui_EditorLimiter),
      m_logicalName(logicalName),
      m_object(new DlmsLimiter(DlmsObject()))
{
    m_ui->setupUi(this);

    for (auto read : {&DlmsLimiter::readMonitoredValue, &DlmsLimiter::readActions, &DlmsLimiter::readActiveThreshold,
                      &DlmsLimiter::readNormalThreshold, &DlmsLimiter::readEmergencyThreshold,
                      &DlmsLimiter::readThresholdDurationMinOver, &DlmsLimiter::readThresholdDurationMinUnder,
                      &DlmsLimiter::readEmergencyProfileActive})
        connect(m_ui->pushButtonRead, &QPushButton::clicked, m_object, [this, read] { (m_object->*read)(); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &EditorLimiter::writeLimiter);
    followReadiness(m_object);
    connect(m_object, &DlmsLimiter::updateMonitoredValue, this, &EditorLimiter::onUpdateMonitoredValue);
    connect(m_object, &DlmsLimiter::updateActions, this, &EditorLimiter::onUpdateActions);
    const QList<QPair<quint16, void (DlmsLimiter::*)()>> updates{
        {3, &DlmsLimiter::updateActiveThreshold},           {4, &DlmsLimiter::updateNormalThreshold},
        {5, &DlmsLimiter::updateEmergencyThreshold},        {6, &DlmsLimiter::updateThresholdDurationMinOver},
        {7, &DlmsLimiter::updateThresholdDurationMinUnder}, {10, &DlmsLimiter::updateEmergencyProfileActive}};
    for (const auto& update : updates) {
        const quint16 attr = update.first;
        connect(m_object, update.second, this, [this, attr] {
            m_known.insert(attr);
            m_read.insert(attr);
            if (attr <= 5)
                onUpdateThresholds();
            else if (attr <= 7)
                onUpdateDurations();
            else
                onUpdateEmergencyProfileActive();
        });
    }
    // The durations and the flag as the meter sent them: unedited they go
    // back so, edited in their type.
    connect(m_object->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& data) {
        if (attr == 6 || attr == 7 || attr == 10)
            m_raw.insert(attr, data);
    });
    // An edit by the engineer makes the attribute one to write.
    const QList<QPair<quint16, QDoubleSpinBox*>> boxes{{3, m_ui->activeThreshold}, {4, m_ui->normalThreshold},
                                                      {5, m_ui->emergencyThreshold}, {6, m_ui->minOver},
                                                      {7, m_ui->minUnder}};
    for (const auto& box : boxes) {
        const quint16 attr = box.first;
        connect(box.second, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, [this, attr] {
            if (!m_filling)
                m_known.insert(attr);
        });
    }
    connect(m_ui->emergancyProfileActive, &QCheckBox::toggled, this, [this] {
        if (!m_filling)
            m_known.insert(10);
    });

    for (QLineEdit* edit : {m_ui->monitoredObis, m_ui->monitoredClassId, m_ui->overThresholdObis,
                            m_ui->underThresholdObis, m_ui->overThresholdSelector, m_ui->underThresholdSelector})
        edit->setReadOnly(true);
    m_ui->monitoredAttribute->setReadOnly(true);
    // Durations are 32-bit counts of seconds: whole numbers only.
    for (QDoubleSpinBox* box : {m_ui->minOver, m_ui->minUnder}) {
        box->setDecimals(0);
        box->setRange(0, double(std::numeric_limits<quint32>::max()));
    }
    m_ui->monitoredAttribute->setRange(0, 65535);
    connectObject(m_object);
    // A re-read without a value leaves the field as not read: nothing of the
    // earlier value is shown or goes back unless entered again.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        m_known.remove(attr);
        m_read.remove(attr);
        m_shown.remove(attr);
        m_raw.remove(attr);
        const QMap<ushort, QAbstractSpinBox*> boxes{{3, m_ui->activeThreshold}, {4, m_ui->normalThreshold},
                                                   {5, m_ui->emergencyThreshold}, {6, m_ui->minOver},
                                                   {7, m_ui->minUnder}};
        m_filling = true;
        if (QAbstractSpinBox* box = boxes.value(attr)) {
            box->clear();
        } else if (attr == 10) {
            showFlagNotRead(m_ui->emergancyProfileActive);
        } else if (attr == 2) {
            m_ui->monitoredClassId->clear();
            m_ui->monitoredObis->clear();
            m_ui->monitoredAttribute->clear();
        } else if (attr == 11) {
            for (QLineEdit* edit : {m_ui->overThresholdObis, m_ui->overThresholdSelector, m_ui->underThresholdObis,
                                    m_ui->underThresholdSelector})
                edit->clear();
        }
        m_filling = false;
    });

    diactivate();
    if (core && core->isReady())
        activate();
    else
        diactivate();
}

EditorLimiter::~EditorLimiter()
{
    delete m_ui;
    delete m_object;
}

void EditorLimiter::setScaler(int scaler)
{
    m_filling = true;
    for (QDoubleSpinBox* box : {m_ui->activeThreshold, m_ui->normalThreshold, m_ui->emergencyThreshold}) {
        box->setDecimals(std::abs(scaler));
        box->setSingleStep(limiterPower(scaler));
    }
    m_filling = false;
}

void EditorLimiter::activate()
{
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_object = DlmsLimiter(DlmsObject(*description, core()));
    m_known.clear();
    m_read.clear();
    setScaler(m_object->monitoredValueScaler());
    updateAccess();
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

void EditorLimiter::diactivate()
{
    AwesomeTab::diactivate();
    *m_object = DlmsLimiter(DlmsObject());
    m_ui->pushButtonWrite->setEnabled(false);
}

void EditorLimiter::clearContent()
{
    m_known.clear();
    m_read.clear();
    m_shown.clear();
    m_raw.clear();
    m_filling = true;
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{
             m_ui->minUnder, m_ui->minOver, m_ui->activeThreshold, m_ui->normalThreshold, m_ui->emergencyThreshold,
             m_ui->monitoredAttribute})
        box->clear();
    for (QLineEdit* edit : {m_ui->monitoredObis, m_ui->monitoredClassId, m_ui->overThresholdObis,
                            m_ui->underThresholdObis, m_ui->overThresholdSelector, m_ui->underThresholdSelector})
        edit->clear();
    showFlag(m_ui->emergancyProfileActive, false);
    m_filling = false;
}

void EditorLimiter::updateAccess()
{
    m_ui->minUnder->setEnabled(m_object->isReadable(7));
    m_ui->minOver->setEnabled(m_object->isReadable(6));
    m_ui->activeThreshold->setEnabled(m_object->isReadable(3));
    m_ui->normalThreshold->setEnabled(m_object->isReadable(4));
    m_ui->emergencyThreshold->setEnabled(m_object->isReadable(5));
    m_ui->emergancyProfileActive->setEnabled(m_object->isReadable(10));
    m_ui->minOver->setReadOnly(!m_object->isWritable(6));
    m_ui->minUnder->setReadOnly(!m_object->isWritable(7));
    m_ui->activeThreshold->setReadOnly(!m_object->isWritable(3));
    m_ui->normalThreshold->setReadOnly(!m_object->isWritable(4));
    m_ui->emergencyThreshold->setReadOnly(!m_object->isWritable(5));
    const bool flagWritable = m_object->isWritable(10);
    m_ui->emergancyProfileActive->setAttribute(Qt::WA_TransparentForMouseEvents, !flagWritable);
    m_ui->emergancyProfileActive->setFocusPolicy(flagWritable ? Qt::StrongFocus : Qt::NoFocus);
    bool anyWritable = false;
    for (quint16 attr : {3, 4, 6, 7, 10})
        anyWritable = anyWritable || m_object->isWritable(attr);
    m_ui->pushButtonWrite->setVisible(anyWritable);
}

void EditorLimiter::onUpdateThresholds()
{
    m_ui->pushButtonWrite->setEnabled(true);
    // The scaler may have come with the monitored value since activation.
    const int scaler = m_object->monitoredValueScaler();
    setScaler(scaler);
    const double power = limiterPower(scaler);
    const QList<QPair<quint16, QDoubleSpinBox*>> boxes{
        {3, m_ui->activeThreshold}, {4, m_ui->normalThreshold}, {5, m_ui->emergencyThreshold}};
    const DLMS::Variant thresholds[] = {m_object->activeThreshold(), m_object->normalThreshold(),
                                        m_object->emergencyThreshold()};
    m_filling = true;
    for (int i = 0; i < boxes.size(); ++i) {
        // A threshold not read yet holds no value of the meter's.
        if (!m_read.contains(boxes.at(i).first)) {
            if (!m_known.contains(boxes.at(i).first))
                boxes.at(i).second->clear();
            continue;
        }
        const DLMS::Variant& threshold = thresholds[i];
        bool known = false;
        const QPair<qint64, quint64> range = thresholdRange(threshold.type(), &known);
        const double raw = limiterRaw(threshold);
        double minimum = double(range.first);
        double maximum = double(range.second);
        if (!known) {
            minimum = std::min(minimum, raw);
            maximum = std::max(maximum, raw);
        }
        QDoubleSpinBox* box = boxes.at(i).second;
        if (limiterFloat(threshold))
            box->setDecimals(limiterFloatDecimals(raw * power, -scaler));
        box->setRange(std::min(minimum * power, maximum * power), std::max(minimum * power, maximum * power));
        box->setValue(raw * power);
        m_shown.insert(boxes.at(i).first, box->value());
    }
    m_filling = false;
}

void EditorLimiter::onUpdateDurations()
{
    m_filling = true;
    if (m_read.contains(6)) {
        m_ui->minOver->setValue(double(m_object->thresholdDurationMinOver()));
        m_shown.insert(6, m_ui->minOver->value());
    }
    if (m_read.contains(7)) {
        m_ui->minUnder->setValue(double(m_object->thresholdDurationMinUnder()));
        m_shown.insert(7, m_ui->minUnder->value());
    }
    m_filling = false;
}

void EditorLimiter::onUpdateEmergencyProfileActive()
{
    m_filling = true;
    showFlag(m_ui->emergancyProfileActive, m_object->emergencyProfileActive());
    m_shown.insert(10, m_object->emergencyProfileActive() ? 1 : 0);
    m_filling = false;
}

void EditorLimiter::onUpdateActions()
{
    const DlmsLimiter::Actions actions = m_object->actions();
    m_ui->overThresholdObis->setText(actions.actionOverThreshold.scriptLogicalName.toString());
    m_ui->overThresholdSelector->setText(QString::number(actions.actionOverThreshold.scriptSelector));
    m_ui->underThresholdObis->setText(actions.actionUnderThreshold.scriptLogicalName.toString());
    m_ui->underThresholdSelector->setText(QString::number(actions.actionUnderThreshold.scriptSelector));
}

void EditorLimiter::onUpdateMonitoredValue()
{
    // What the meter reported, not what the collection names.
    const DlmsLimiter::ValueDefinition reported = m_object->reportedMonitoredValue();
    m_ui->monitoredClassId->setText(core()->dictionaryHelper()->className(reported.classId));
    m_ui->monitoredObis->setText(reported.logicalName.toString());
    m_filling = true;
    m_ui->monitoredAttribute->setValue(int(quint16(reported.attributeIndex)));
    m_filling = false;
    saveMonitoredValue();
}

void EditorLimiter::saveMonitoredValue()
{
    const DlmsLimiter::ValueDefinition reported = m_object->reportedMonitoredValue();
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const DLMS::Obis name = m_object->object()->logicalName();
    Dictionary::Object* installed = helper->findObject(name);
    if (!installed)
        return;
    const quint16 attribute = quint16(reported.attributeIndex);
    if (installed->monitoredClassId == reported.classId && installed->monitoredLogicalName == reported.logicalName
        && installed->monitoredAttribute == attribute)
        return;
    installed->monitoredClassId = reported.classId;
    installed->monitoredLogicalName = reported.logicalName;
    installed->monitoredAttribute = attribute;

    // Only these three fields of the loaded collection change, so what was
    // edited in it meanwhile is saved too, not lost.
    Dictionary::DictionaryCollection* collection = helper->collection();
    Dictionary::DictionaryControl* control = core()->dictionaryControl();
    if (!collection || !control)
        return;
    for (Dictionary::DictionaryCollection& loaded : control->collections()) {
        if (loaded.id() != collection->id())
            continue;
        Dictionary::DictionaryCollection changed = loaded;
        if (Dictionary::Object* object = changed.object(name)) {
            object->monitoredClassId = reported.classId;
            object->monitoredLogicalName = reported.logicalName;
            object->monitoredAttribute = attribute;
        }
        if (!control->addCollection(changed)) {
            QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(),
                            tr("The monitored value could not be saved in the dictionary file."), QMessageBox::Ok,
                            this);
            box.exec();
        }
        return;
    }
}

void EditorLimiter::writeLimiter()
{
    const QList<QPair<quint16, QDoubleSpinBox*>> thresholds{
        {3, m_ui->activeThreshold}, {4, m_ui->normalThreshold}, {5, m_ui->emergencyThreshold}};
    const QList<bool (DlmsLimiter::*)(qint64)> writes{&DlmsLimiter::writeActiveThreshold,
                                                      &DlmsLimiter::writeNormalThreshold,
                                                      &DlmsLimiter::writeEmergencyThreshold};
    const DLMS::Variant read[] = {m_object->activeThreshold(), m_object->normalThreshold(),
                                  m_object->emergencyThreshold()};
    QList<quint16> written;
    for (int i = 0; i < thresholds.size(); ++i) {
        const quint16 attr = thresholds.at(i).first;
        if (!m_known.contains(attr))
            continue;
        const double shown = thresholds.at(i).second->value();
        const double power = limiterPower(-m_object->monitoredValueScaler());
        // Unedited: the number read goes back as it came.
        if (m_read.contains(attr) && m_shown.value(attr) == shown)
            m_object->writeThresholdValue(attr, read[i]);
        else if (read[i].type() == DLMS::Float32)
            m_object->writeThresholdValue(attr, DLMS::Variant(float(shown * power)));
        else if (read[i].type() == DLMS::Float64)
            m_object->writeThresholdValue(attr, DLMS::Variant(shown * power));
        else
            (m_object->*writes.at(i))(std::llround(shown * power));
        written << attr;
    }
    const QList<QPair<quint16, QDoubleSpinBox*>> durations{{6, m_ui->minOver}, {7, m_ui->minUnder}};
    for (const auto& duration : durations) {
        const quint16 attr = duration.first;
        if (!m_known.contains(attr))
            continue;
        const double shown = duration.second->value();
        const DLMS::Variant raw = m_read.contains(attr) ? m_raw.value(attr) : DLMS::Variant();
        DLMS::Variant value(quint32(std::trunc(shown)));
        if (!raw.isNull() && m_shown.value(attr) == shown)
            value = raw;
        else if (!raw.isNull() && !ValueForm::integerOfType(raw.type(), DLMS::Variant(quint64(std::trunc(shown))), &value))
            continue;
        m_object->write(attr, value);
        written << attr;
    }
    if (m_known.contains(10)) {
        const bool on = m_ui->emergancyProfileActive->isChecked();
        const DLMS::Variant raw = m_read.contains(10) ? m_raw.value(10) : DLMS::Variant();
        if (!raw.isNull() && (m_shown.value(10) != 0) == on)
            m_object->write(10, raw);
        else
            m_object->writeEmergencyProfileActive(on);
        written << 10;
    }
    const QMap<quint16, bool (DlmsLimiter::*)()> reads{{3, &DlmsLimiter::readActiveThreshold},
                                                      {4, &DlmsLimiter::readNormalThreshold},
                                                      {5, &DlmsLimiter::readEmergencyThreshold},
                                                      {6, &DlmsLimiter::readThresholdDurationMinOver},
                                                      {7, &DlmsLimiter::readThresholdDurationMinUnder},
                                                      {10, &DlmsLimiter::readEmergencyProfileActive}};
    for (quint16 attr : written)
        (m_object->*reads.value(attr))();
}
