#include "EditorCalibration.h"
#include "FitLayouts.h"

#include "ApplicationInfo.h"
#include "CalibrationModels.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCalibration.h"
#include "DlmsNumbers.h"
#include "EditedFields.h"
#include "NumberCellDelegate.h"
#include "QuestionBox.h"
#include "WideSpinBox.h"
#include "ui_EditorCalibration.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <utility>

#include <limits>

EditorCalibration::EditorCalibration(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/maintenance.png")), tr("Calibration"), parent),
      calibrationFactorsModel(nullptr),
      m_ui(new Ui_EditorCalibration),
      m_logicalName(logicalName),
      m_object(new DlmsCalibration(DlmsObject())),
      m_fields(new EditedFields(this))
{
    calibrationFactorsModel = new CalibrationFactorsModel(m_object, this);
    m_vppModel = new VPPFactorsModel(m_object, this);
    m_ui->setupUi(this);
    setEnabled(false);
    setTabHidden(true);

    followReadiness(m_object);
    connect(m_object, &DlmsCalibration::updateStartCurrent, this, &EditorCalibration::onUpdateStartCurrent);
    connect(m_object, &DlmsCalibration::updateCalibrationFactors, this, &EditorCalibration::onUpdateCalibrationFactors);
    connect(m_object, &DlmsCalibration::updateClockAccuracyFactor, this, &EditorCalibration::onUpdateClockAccuracyFactor);
    // The models took the factors already (connected first): they are read.
    connect(m_object, &DlmsCalibration::updateCalibrationVPPFactors, this, [this] { m_fields->markRead(5); });
    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &EditorCalibration::readAll);
    connect(m_ui->pushButtonReadCalibrationFactors, &QPushButton::clicked, this, [this] { m_object->readCalibrationFactors(); });
    connect(m_ui->pushButtonReadStartCurrent, &QPushButton::clicked, this, [this] { m_object->readStartCurrent(); });
    connect(m_ui->pushButtonReadVPPFactors, &QPushButton::clicked, this, [this] { m_object->readCalibrationVPPFactors(); });
    connect(m_ui->pushButtonReadClockAccurancyFactor, &QPushButton::clicked, this,
            [this] { m_object->readClockAccuracyFactor(); });
    connect(m_ui->pushButtonSaveClockAccurancyFactor, &QPushButton::clicked, this,
            &EditorCalibration::writeClockAccuracyFactor);
    connect(m_ui->pushButtonSaveCalibrationFactors, &QPushButton::clicked, this,
            [this] {
                QStringList heldBack;
                const bool sent = queueCalibrationFactors(&heldBack);
                EditedFields::endWrite(this, sent, heldBack, m_fields->isRead(2));
            });
    connect(m_ui->pushButtonSaveStartCurrent, &QPushButton::clicked, this, &EditorCalibration::writeStartCurrent);
    connect(m_ui->pushButtonCalibrateVPP, &QPushButton::clicked, this, &EditorCalibration::calibrateVPP);
    connect(m_object, &IDlmsBaseObject::executeSuccess, this, [this](ushort method) {
        if (method != 1)
            return;
        // The meter measured its factors anew: those read before are not its own.
        m_fields->forget(5);
        if (std::exchange(m_vppRunning, false))
            emit statusMessage(tr("%0: VPP calibration done.").arg(title()));
    });
    connect(m_object, &IDlmsBaseObject::executeFail, this, [this](ushort method, uchar result) {
        if (method == 1 && std::exchange(m_vppRunning, false))
            emit statusMessage(tr("%0: VPP calibration failed: %1")
                                   .arg(title(), refusalText(this->core(), Request::Execute, result)));
    });
    // Cut by the link, the meter may have measured anew: the page's line says
    // no answer came, not that it failed.
    connect(m_object, &IDlmsBaseObject::executeException, this, [this](ushort method, DLMS::Error error) {
        if (method == 1 && std::exchange(m_vppRunning, false) && error != DLMS::HdlcNotOpen)
            emit statusMessage(tr("%0: VPP calibration failed: %1").arg(title(), DLMS::errorString(error)));
    });
    // Taken out of the queue unsent: the page's line says so.
    connect(m_object, &IDlmsBaseObject::executeCancel, this, [this](ushort method) {
        if (method == 1)
            m_vppRunning = false;
    });
    m_fields->followObject(m_object);
    onReadWithoutValue(m_object, this, [this](ushort attr) { forget(attr); });
    // The start currents and the clock factor as the meter sent them: what
    // the engineer leaves goes back so, an edit in the type read.
    connect(m_object->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& data) {
        if (attr == 3 || attr == 4)
            m_raw.insert(attr, data);
        if (attr == 3)
            showStartCurrentTypes(data);
    });

    for (QTableView* view : {m_ui->tableViewCalibrationFactors, m_ui->tableView}) {
        view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        view->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }
    m_ui->tableViewCalibrationFactors->setModel(calibrationFactorsModel);
    m_ui->tableViewCalibrationFactors->setItemDelegate(new NumberCellDelegate(m_ui->tableViewCalibrationFactors));
    m_ui->tableView->setModel(m_vppModel);
    // Not read, the tables keep their rows' names and no value: nothing of
    // another meter, or of a refused re-read, is shown or written.
    m_fields->bindView(2, m_ui->tableViewCalibrationFactors, [this] { calibrationFactorsModel->clear(); });
    m_fields->bindView(5, m_ui->tableView, [this] { m_vppModel->clear(); });
    // The names take the room the values leave them, wrapping onto more lines.
    for (QTableView* view : {m_ui->tableViewCalibrationFactors, m_ui->tableView}) {
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        rowsFollowWrappedText(view);
    }
    // Start currents are 32-bit unsigned counts: nothing the meter holds is cut.
    m_ui->spinBoxStartCurrentA->setRange(0, std::numeric_limits<quint32>::max());
    m_ui->spinBoxStartCurrentB->setRange(0, std::numeric_limits<quint32>::max());
    m_ui->spinBoxClockAccurancyFactor->setMaximum(255);
    m_fields->bind(4, m_ui->spinBoxClockAccurancyFactor);
    m_fields->bind(3, m_ui->spinBoxStartCurrentA, QStringLiteral("A"));
    m_fields->bind(3, m_ui->spinBoxStartCurrentB, QStringLiteral("B"));
    connectObject(m_object);

    startLife();
}

EditorCalibration::~EditorCalibration()
{
    delete m_ui;
    delete m_vppModel;
    delete calibrationFactorsModel;
    delete m_object;
}

void EditorCalibration::setMainButtonsVisible(bool visible)
{
    m_ui->frameMainButtons->setVisible(visible);
}

void EditorCalibration::activate()
{
    for (QWidget* widget : std::initializer_list<QWidget*>{
             m_ui->pushButtonSaveClockAccurancyFactor, m_ui->pushButtonSaveCalibrationFactors,
             m_ui->pushButtonSaveStartCurrent, m_ui->spinBoxStartCurrentA, m_ui->spinBoxStartCurrentB,
             m_ui->spinBoxClockAccurancyFactor})
        widget->setEnabled(false);
    Dictionary::DictionaryHelper* helper = core() ? core()->dictionaryHelper() : nullptr;
    Dictionary::Object* description = !helper ? nullptr
                                    : m_logicalName.isNull() ? helper->firstObjectOfClass(8192)
                                                              : helper->findObject(m_logicalName);
    setTabHidden(!description);
    if (!description)
        return;
    *m_object = DlmsCalibration(DlmsObject(*description, core()));
    applyAttributeAccess(m_ui->groupBoxCalibrationFactors, 2, m_ui->pushButtonSaveCalibrationFactors);
    applyAttributeAccess(m_ui->groupBoxStartCurrent, 3, m_ui->pushButtonSaveStartCurrent);
    applyAttributeAccess(m_ui->groupBoxClockAccuracyFactor, 4, m_ui->pushButtonSaveClockAccurancyFactor);
    applyAttributeAccess(m_ui->groupBoxCalibrationVPPFactors, 5, nullptr);
    m_ui->pushButtonCalibrateVPP->setVisible(m_object->isExecutable(1));
    // A page made without a name is titled after the object it found.
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), helper->objectName(description->logicalName)));
    setActive(true);
}

void EditorCalibration::applyAttributeAccess(QGroupBox* group, quint16 attribute, QPushButton* writeButton)
{
    group->setVisible(m_object->isReadable(attribute));
    if (writeButton && group->isVisibleTo(this))
        writeButton->setVisible(m_object->isWritable(attribute));
}

void EditorCalibration::diactivate()
{
    AwesomeTab::diactivate();
}

void EditorCalibration::clearContent()
{
    *m_object = DlmsCalibration(DlmsObject());
    m_raw.clear();
    for (WideSpinBox* box : {m_ui->spinBoxStartCurrentA, m_ui->spinBoxStartCurrentB})
        box->setRange(0, std::numeric_limits<quint32>::max());
}

void EditorCalibration::showStartCurrentTypes(const DLMS::Variant& data)
{
    // Each current the proxy took shows in its own type's range, as the
    // meter sent it (a double-long as signed): an entry spans that type.
    if (!data.isArray())
        return;
    const EditedFields::Fill filling = m_fields->fill();
    WideSpinBox* boxes[] = {m_ui->spinBoxStartCurrentA, m_ui->spinBoxStartCurrentB};
    for (int i = 0; i < 2 && i < data.count(); ++i) {
        const DLMS::Variant element = data.at(i);
        if (EditedFields::showsNotRead(boxes[i]) || !DlmsNumbers::isWholeNumber(element.type()))
            continue;
        boxes[i]->setTypeRange(element.type());
        boxes[i]->setNumber(element);
    }
}

void EditorCalibration::readAll()
{
    // What access allows, whether or not the page is on screen.
    m_object->readCalibrationFactors();
    m_object->readStartCurrent();
    m_object->readClockAccuracyFactor();
    m_object->readCalibrationVPPFactors();
}

void EditorCalibration::onUpdateCalibrationFactors()
{
    m_ui->pushButtonSaveCalibrationFactors->setEnabled(m_object->isWritable(2));
    m_fields->markRead(2);
}

void EditorCalibration::onUpdateStartCurrent()
{
    const QVector<quint32>& values = m_object->startCurrent();
    const bool writable = m_object->isWritable(3);
    const EditedFields::Fill filling = m_fields->fill();
    if (values.size() >= 1) {
        m_ui->spinBoxStartCurrentA->setUnsignedValue(values.at(0));
        m_ui->spinBoxStartCurrentA->setEnabled(writable);
    }
    if (values.size() >= 2) {
        m_ui->spinBoxStartCurrentB->setUnsignedValue(values.at(1));
        m_ui->spinBoxStartCurrentB->setEnabled(writable);
    }
    m_ui->pushButtonSaveStartCurrent->setEnabled(writable);
    m_fields->markRead(3);
}

void EditorCalibration::forget(ushort attr)
{
    // What the meter would not send again is no longer its value: shown
    // blank, and nothing of it is written until it is read or entered.
    switch (attr) {
    case 2:
        m_ui->pushButtonSaveCalibrationFactors->setEnabled(false);
        break;
    case 3:
        m_raw.remove(3);
        for (WideSpinBox* box : {m_ui->spinBoxStartCurrentA, m_ui->spinBoxStartCurrentB})
            box->setEnabled(false);
        m_ui->pushButtonSaveStartCurrent->setEnabled(false);
        break;
    case 4:
        m_raw.remove(4);
        break;
    default:
        break;
    }
}

void EditorCalibration::onUpdateClockAccuracyFactor()
{
    const bool writable = m_object->isWritable(4);
    m_ui->pushButtonSaveClockAccurancyFactor->setEnabled(writable);
    m_ui->spinBoxClockAccurancyFactor->setEnabled(writable);
    const EditedFields::Fill filling = m_fields->fill();
    m_ui->spinBoxClockAccurancyFactor->setValue(m_object->clockAccuracyFactor());
    m_fields->markRead(4);
}

bool EditorCalibration::queueCalibrationFactors(QStringList* heldBack)
{
    // Unedited, the meter holds what the table shows.
    if (!m_fields->isEdited(2))
        return false;
    // The factors go whole: a table not read has nothing of the meter's to go with the edit.
    if (!m_fields->isRead(2)) {
        *heldBack << EditedFields::heldBack(m_ui->groupBoxCalibrationFactors->title(), EditedFields::HeldBack::NotRead);
        return false;
    }
    // The factors go whole or not at all.
    const QStringList held = heldBackEntries(calibrationFactorsModel, calibrationFactorsModel->heldEntries());
    if (!held.isEmpty()) {
        *heldBack << held;
        return false;
    }
    // One the proxy did not queue is said as every Write says it.
    if (!calibrationFactorsModel->write() && m_object->isWritable(2))
        reportFailure(m_object, Request::Write, 2, DLMS::ConnectionNotOpen);
    return true;
}

QStringList EditorCalibration::heldBackEntries(const QAbstractItemModel* table,
                                               const QVector<CalibrationEntry>& entries)
{
    QStringList lines;
    for (const CalibrationEntry& held : entries) {
        const QString name = tr("%1, %2").arg(table->index(held.row, 0).data().toString(),
                                              table->headerData(held.column, Qt::Horizontal).toString());
        lines << EditedFields::heldBackEntry(name, held.entry, held.type);
    }
    return lines;
}

void EditorCalibration::writeStartCurrent()
{
    QStringList heldBack;
    const bool sent = queueStartCurrent(&heldBack);
    // The box of a count that cannot be written said it already.
    if (sent || !heldBack.isEmpty() || m_ui->pushButtonSaveStartCurrent->isEnabled())
        EditedFields::endWrite(this, sent, heldBack, m_fields->isRead(3));
}

bool EditorCalibration::queueStartCurrent(QStringList* heldBack)
{
    QVector<quint32> values = m_object->startCurrent();
    const bool countable = values.size() == 1 || values.size() == 2;
    if (!m_fields->isEdited(3) && countable)
        return false;
    // How many the meter counts is not known: nothing to fill in.
    if (!m_fields->isRead(3) && !countable)
        return false;
    if (!countable) {
        m_ui->pushButtonSaveStartCurrent->setEnabled(false);
        QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(),
                        tr("The meter reported %n start currents; only one or two can be written.", nullptr,
                           values.size()),
                        QMessageBox::Ok, this);
        box.exec();
        return false;
    }
    // The array goes whole: a current not read would go as a value nobody gave.
    if (EditedFields::showsNotRead(m_ui->spinBoxStartCurrentA)
        || (values.size() == 2 && EditedFields::showsNotRead(m_ui->spinBoxStartCurrentB))) {
        *heldBack << tr("the start currents, one of which was neither read nor entered.");
        return false;
    }
    // What each box shows, in the type read exactly (one not read as the
    // class has it): the array goes whole or not at all.
    const DLMS::Variant raw = m_raw.value(3);
    const bool typed = raw.isArray() && raw.count() == values.size();
    const WideSpinBox* boxes[] = {m_ui->spinBoxStartCurrentA, m_ui->spinBoxStartCurrentB};
    const QLabel* labels[] = {m_ui->label, m_ui->label_2};
    DLMS::Variant value = raw;
    bool held = false;
    for (int i = 0; i < values.size(); ++i) {
        const quint8 type = typed ? raw.at(i).type() : quint8(DLMS::DoubleLongUnsigned);
        const DlmsNumbers::Entry entry = boxes[i]->entry(type);
        if (!entry.ok()) {
            *heldBack << EditedFields::heldBackEntry(labels[i]->text(), entry, type);
            held = true;
        } else if (typed) {
            // Left as read, it goes back byte for byte.
            if (entry.value != raw.at(i))
                value.elements()[i] = entry.value;
        } else {
            values[i] = quint32(entry.value.toUInt64());
        }
    }
    if (held)
        return false;
    if (!m_fields->shouldWrite(3, typed ? value != raw : values != m_object->startCurrent()))
        return false;
    if (typed)
        m_object->write(3, value);
    else
        m_object->writeStartCurrent(values);
    return true;
}

void EditorCalibration::calibrateVPP()
{
    if (!askYesNo(this, tr("Calibrate VPP? The meter measures its VPP factors anew and replaces the ones it holds, "
                           "which changes its measuring state.")))
        return;
    m_vppRunning = m_object->calibrateVPP();
    if (!m_vppRunning)
        emit statusMessage(tr("%0: VPP calibration was not sent: the meter is not ready.").arg(title()));
}

void EditorCalibration::writeClockAccuracyFactor()
{
    QStringList heldBack;
    EditedFields::endWrite(this, queueClockAccuracyFactor(&heldBack), heldBack, m_fields->isRead(4));
}

bool EditorCalibration::queueClockAccuracyFactor(QStringList* heldBack)
{
    const quint8 factor = quint8(m_ui->spinBoxClockAccurancyFactor->value());
    if (EditedFields::showsNotRead(m_ui->spinBoxClockAccurancyFactor)
        || !m_fields->shouldWrite(4, factor != m_object->clockAccuracyFactor()))
        return false;
    // Never read: in the class's type.
    const DLMS::Variant raw = m_raw.value(4);
    const quint8 type = raw.isNumber() ? raw.type() : quint8(DLMS::Unsigned);
    const DlmsNumbers::Entry entry = DlmsNumbers::fromShownUnsigned(factor, type);
    if (!entry.ok()) {
        *heldBack << EditedFields::heldBackEntry(m_ui->label_3->text(), entry, type);
        return false;
    }
    m_object->write(4, entry.value);
    return true;
}

bool EditorCalibration::writeEdited(QStringList* heldBack)
{
    bool sent = queueCalibrationFactors(heldBack);
    sent = queueStartCurrent(heldBack) || sent;
    sent = queueClockAccuracyFactor(heldBack) || sent;
    return sent;
}

bool EditorCalibration::anyRead() const
{
    return m_fields->anyRead();
}
