#include "EditorPushSetup.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "ComboValues.h"
#include "DateTimeModel.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorObjectDefinition.h"
#include "ProxyRequests.h"
#include "ui_EditorPushSetup.h"

#include <QDebug>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMap>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <algorithm>

namespace {

const char* const pushSetupTitle = QT_TRANSLATE_NOOP("EditorPushSetup", "Push setup");

const QMap<int, const char*> transportServiceNames{
    {0, QT_TRANSLATE_NOOP("EditorPushSetup", "TCP")},    {1, QT_TRANSLATE_NOOP("EditorPushSetup", "UDP")},
    {2, QT_TRANSLATE_NOOP("EditorPushSetup", "FTP")},    {3, QT_TRANSLATE_NOOP("EditorPushSetup", "SMTP")},
    {4, QT_TRANSLATE_NOOP("EditorPushSetup", "SMS")},    {5, QT_TRANSLATE_NOOP("EditorPushSetup", "HDLC")},
    {6, QT_TRANSLATE_NOOP("EditorPushSetup", "MBus")},   {7, QT_TRANSLATE_NOOP("EditorPushSetup", "ZigBee")},
    {8, QT_TRANSLATE_NOOP("EditorPushSetup", "DLMSGateway")},
};
const char* const transportServiceFormat = QT_TRANSLATE_NOOP("EditorPushSetup", "Transport service %1");

const QMap<int, const char*> messageTypeNames{
    {0, QT_TRANSLATE_NOOP("EditorPushSetup", "A-XDR encoded xDLMS APDU")},
    {1, QT_TRANSLATE_NOOP("EditorPushSetup", "XML encoded xDLMS APDU")},
};
const char* const messageTypeFormat = QT_TRANSLATE_NOOP("EditorPushSetup", "Message type %1");

const QMap<int, const char*> pushOperationMethodNames{
    {0, QT_TRANSLATE_NOOP("EditorPushSetup", "Unconfirmed0")},
    {1, QT_TRANSLATE_NOOP("EditorPushSetup", "Unconfirmed1")},
    {2, QT_TRANSLATE_NOOP("EditorPushSetup", "Confirmed")},
};
const char* const pushOperationMethodFormat = QT_TRANSLATE_NOOP("EditorPushSetup", "Method of work %1");

QString pushText(const char* text)
{
    return QCoreApplication::translate("EditorPushSetup", text);
}

void fillPushNames(QComboBox* box, const QMap<int, const char*>& names)
{
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        box->addItem(pushText(it.value()), it.key());
    box->setCurrentIndex(-1);
}

// Each index's row once, lowest first; each removal accounts for the rows
// already gone.
void removeSelectedRows(QAbstractItemModel* model, const QModelIndexList& indexes)
{
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    for (int i = 0; i < rows.size(); ++i)
        model->removeRows(rows[i] - i, 1);
}

QByteArray windowDateTimeBytes(const DLMS::DateTime& value)
{
    QByteArray bytes;
    return DLMS::writeDateTime(bytes, value);
}

const char* const repetitionDelayError =
    QT_TRANSLATE_NOOP("EditorPushSetup", "Error occurs while writing repetition delay: ");

void logRepetitionDelayError()
{
    qDebug() << pushText(repetitionDelayError) << "Unexpected index";
}

void setSpinReadOnly(QAbstractSpinBox* box, bool readOnly)
{
    box->setReadOnly(readOnly);
    box->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

} // namespace

EditorPushSetup::EditorPushSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(pushSetupTitle), parent),
      m_ui(new Ui_EditorPushSetup),
      m_logicalName(logicalName),
      m_pushSetup(new DlmsPushSetup(DlmsObject())),
      m_startTimeModel(new DateTimeModel),
      m_endTimeModel(new DateTimeModel)
{
    m_ui->setupUi(this);

    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &EditorPushSetup::readAll);
    connect(m_ui->pushButtonReadPushObjectList, &QPushButton::clicked, this,
            [this] { reportUnsent(this, m_pushSetup, Request::Read, 2, m_pushSetup->readPushObjectList(false)); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &EditorPushSetup::writeAttributes);
    connect(m_ui->pushButtonWritePushObjectList, &QPushButton::clicked, this, &EditorPushSetup::writePushObjectList);
    connect(m_ui->pushButtonPush, &QPushButton::clicked, this,
            [this] { reportUnsent(this, m_pushSetup, Request::Execute, 1, m_pushSetup->push(false)); });
    connect(m_ui->pushButtonReset, &QPushButton::clicked, this,
            [this] { reportUnsent(this, m_pushSetup, Request::Execute, 2, m_pushSetup->reset(false)); });
    connect(m_ui->pushButtonAddObjectDefinition, &QPushButton::clicked, this, [this] {
        DlmsPushSetup::ObjectDefinition definition;
        definition.logicalName = QStringLiteral("0.0.0.0.0.0");
        m_objectDefinitionEditors << addObjectDefinitionTab(definition);
    });
    connect(m_ui->pushButtonRemoveObjectDefinition, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_ui->listWidget->currentIndex();
        if (!current.isValid() || current.row() >= m_objectDefinitionEditors.size())
            return;
        delete m_objectDefinitionEditors.takeAt(current.row());
        delete m_ui->listWidget->takeItem(current.row());
    });
    connect(m_ui->pushButtonAddWindowElement, &QPushButton::clicked, this, &EditorPushSetup::addWindowElement);
    connect(m_ui->pushButtonRemoveWindowElement, &QPushButton::clicked, this, &EditorPushSetup::removeWindowElements);
    connect(m_ui->listWidget, &QListWidget::currentRowChanged, m_ui->tabWidgetPushObjectList,
            &QTabWidget::setCurrentIndex);
    connect(m_ui->comboBoxTransportService, QOverload<int>::of(&QComboBox::activated), this,
            [this] { m_transportKnown = true; });
    connect(m_ui->comboBoxMessageType, QOverload<int>::of(&QComboBox::activated), this,
            [this] { m_messageKnown = true; });
    connect(m_ui->comboBoxPushOperationMethod, QOverload<int>::of(&QComboBox::activated), this,
            [this] { m_methodKnown = true; });

    connect(m_pushSetup, &DlmsPushSetup::updatePushObjectList, this, &EditorPushSetup::updatePushObjectList);
    connect(m_pushSetup, &DlmsPushSetup::updateSendDestinationAndMethod, this,
            &EditorPushSetup::updateSendDestinationAndMethod);
    connect(m_pushSetup, &DlmsPushSetup::updateCommunicationWindow, this, &EditorPushSetup::updateCommunicationWindow);
    connect(m_pushSetup, &DlmsPushSetup::updateRandomisationStartInterval, this,
            &EditorPushSetup::updateRandomisationStartInterval);
    connect(m_pushSetup, &DlmsPushSetup::updateNumberOfRetries, this, &EditorPushSetup::updateNumberOfRetries);
    connect(m_pushSetup, &DlmsPushSetup::updateRepetitionDelay, this, &EditorPushSetup::updateRepetitionDelay);
    connect(m_pushSetup, &DlmsPushSetup::updatePortReference, this, &EditorPushSetup::updatePortReference);
    connect(m_pushSetup, &DlmsPushSetup::updatePushClientSap, this, &EditorPushSetup::updatePushClientSap);
    connect(m_pushSetup, &DlmsPushSetup::updatePushOperationMethod, this, &EditorPushSetup::updatePushOperationMethod);
    connect(m_pushSetup, &IDlmsBaseObject::readSuccess, this, [this](ushort attr) { m_unread.remove(attr); });
    onReadWithoutValue(m_pushSetup, this, [this](ushort attr) { forget(attr); });
    followReadiness(m_pushSetup);

    m_ui->spinBoxRandomisationStartInterval->setRange(0, 65535);
    m_ui->spinBoxNumberOfRetries->setRange(0, 255);
    for (QSpinBox* box : {m_ui->spinBoxRepetionDelay, m_ui->spinBoxRepetitionDelayMin, m_ui->spinBoxRepetitionDelayExp,
                          m_ui->spinBoxRepetitionDelayMax})
        box->setRange(0, 65535);
    m_ui->spinBoxPushClientSap->setRange(-128, 127);

    m_ui->tabWidgetPushObjectList->tabBar()->hide();
    m_ui->tableViewCommunicationWindowStart->setModel(m_startTimeModel);
    m_ui->tableViewCommunicationWindowEnd->setModel(m_endTimeModel);
    for (QTableView* table : {m_ui->tableViewCommunicationWindowStart, m_ui->tableViewCommunicationWindowEnd})
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(m_ui->tableViewCommunicationWindowStart->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                if (m_ui->tableViewCommunicationWindowStart->selectionModel()->hasSelection())
                    m_ui->tableViewCommunicationWindowEnd->clearSelection();
            });
    connect(m_ui->tableViewCommunicationWindowEnd->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                if (m_ui->tableViewCommunicationWindowEnd->selectionModel()->hasSelection())
                    m_ui->tableViewCommunicationWindowStart->clearSelection();
            });

    const bool develop = AppSettings::instance()->startMode() == 2;
    m_ui->pushButtonAddObjectDefinition->setVisible(develop);
    m_ui->pushButtonAddWindowElement->setVisible(develop);
    m_ui->pushButtonRemoveWindowElement->setVisible(develop);
    connectObject(m_pushSetup);

    startLife();
}

EditorPushSetup::~EditorPushSetup()
{
    delete m_ui;
    delete m_startTimeModel;
    delete m_endTimeModel;
    delete m_pushSetup;
}

void EditorPushSetup::activate()
{
    setWindowTitle(QStringLiteral("%1 - %2").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    Dictionary::Object* description = core()->dictionaryHelper()->findObject(m_logicalName);
    if (!description)
        return;
    *m_pushSetup = DlmsPushSetup(DlmsObject(*description, core()));
    bool writable = false;
    for (quint16 attr = 2; attr <= 13; ++attr)
        writable = writable || m_pushSetup->isWritable(attr);
    m_ui->pushButtonWrite->setEnabled(writable);
    m_objectVersion = description->version;
    applyAccessRights();
    fillComboBoxes();
    setActive(true);
}

void EditorPushSetup::diactivate()
{
    // What the lost link showed stays, read-only, until the next connection.
    AwesomeTab::diactivate();
    m_ui->pushButtonWrite->setEnabled(false);
    m_pushObjectListEditable = false;
}

// A new connection may be another meter: nothing of the last one stays.
void EditorPushSetup::clearContent()
{
    m_objectVersion = 0;
    removeObjectDefinitionTabs();
    for (QSpinBox* box : {m_ui->spinBoxRandomisationStartInterval, m_ui->spinBoxNumberOfRetries,
                          m_ui->spinBoxRepetitionDelayMin, m_ui->spinBoxRepetitionDelayExp,
                          m_ui->spinBoxRepetitionDelayMax, m_ui->spinBoxRepetionDelay})
        showNumber(box, 0, 0);
    showNumber(m_ui->spinBoxPushClientSap, -128, 0);
    m_ui->comboBoxTransportService->clear();
    m_ui->comboBoxMessageType->clear();
    m_ui->comboBoxPushOperationMethod->clear();
    m_transportKnown = m_messageKnown = m_methodKnown = false;
    m_ui->lineEditDestination->clear();
    m_ui->lineEditPortReference->clear();
    m_startTimeModel->setDateTimes({});
    m_endTimeModel->setDateTimes({});
    m_unread.clear();
}

void EditorPushSetup::forget(ushort attr)
{
    m_unread.insert(attr);
    switch (attr) {
    case 2:
        removeObjectDefinitionTabs();
        break;
    case 3:
        m_ui->lineEditDestination->clear();
        m_ui->comboBoxTransportService->setCurrentIndex(-1);
        m_ui->comboBoxMessageType->setCurrentIndex(-1);
        m_transportKnown = m_messageKnown = false;
        break;
    case 4:
        m_startTimeModel->setDateTimes({});
        m_endTimeModel->setDateTimes({});
        break;
    case 5:
        showNumberNotRead(m_ui->spinBoxRandomisationStartInterval, 0);
        break;
    case 6:
        showNumberNotRead(m_ui->spinBoxNumberOfRetries, 0);
        break;
    case 7:
        for (QSpinBox* box : {m_ui->spinBoxRepetionDelay, m_ui->spinBoxRepetitionDelayMin,
                              m_ui->spinBoxRepetitionDelayExp, m_ui->spinBoxRepetitionDelayMax})
            showNumberNotRead(box, 0);
        break;
    case 8:
        m_ui->lineEditPortReference->clear();
        break;
    case 9:
        showNumberNotRead(m_ui->spinBoxPushClientSap, -128);
        break;
    case 11:
        m_ui->comboBoxPushOperationMethod->setCurrentIndex(-1);
        m_methodKnown = false;
        break;
    default:
        break;
    }
}

void EditorPushSetup::removeObjectDefinitionTabs()
{
    qDeleteAll(m_objectDefinitionEditors);
    m_objectDefinitionEditors.clear();
    m_ui->listWidget->clear();
}

void EditorPushSetup::applyAccessRights()
{
    const auto R = [this](quint16 attr) { return m_pushSetup->isReadable(attr); };
    const auto W = [this](quint16 attr) { return m_pushSetup->isWritable(attr); };
    const bool develop = AppSettings::instance()->startMode() == 2;

    m_ui->groupBoxPushObjectList->setVisible(R(2));
    m_ui->groupBoxSendDestinationAndMethod->setVisible(R(3));
    m_ui->groupBoxSendDestinationAndMethod->setEnabled(W(3));
    m_ui->groupBoxCommunicationWindow->setVisible(R(4));
    m_ui->groupBoxCommunicationWindow->setEnabled(W(4));
    m_ui->groupBoxRepetitionDelay->setVisible(R(7) && m_objectVersion != 0);
    m_ui->groupBoxRepetitionDelay->setEnabled(W(7));
    m_ui->labelRepetionDelay->setVisible(R(7) && m_objectVersion == 0);
    m_ui->spinBoxRepetionDelay->setVisible(R(7) && m_objectVersion == 0);
    setSpinReadOnly(m_ui->spinBoxRepetionDelay, !W(7));
    m_ui->spinBoxRandomisationStartInterval->setEnabled(R(5));
    setSpinReadOnly(m_ui->spinBoxRandomisationStartInterval, !W(5));
    m_ui->spinBoxNumberOfRetries->setEnabled(R(6));
    setSpinReadOnly(m_ui->spinBoxNumberOfRetries, !W(6));
    m_ui->lineEditPortReference->setEnabled(R(8));
    m_ui->lineEditPortReference->setReadOnly(!W(8));
    m_ui->spinBoxPushClientSap->setEnabled(R(9));
    setSpinReadOnly(m_ui->spinBoxPushClientSap, !W(9));
    m_ui->comboBoxPushOperationMethod->setEnabled(W(11));
    m_pushObjectListEditable = W(2) && develop;
    m_ui->pushButtonAddObjectDefinition->setVisible(m_pushObjectListEditable);
    m_ui->pushButtonRemoveObjectDefinition->setVisible(m_pushObjectListEditable);
    m_ui->pushButtonWritePushObjectList->setVisible(m_pushObjectListEditable);
    m_ui->frameWindowElementButtons->setVisible(W(4) && develop);
    m_ui->pushButtonPush->setVisible(m_pushSetup->isExecutable(1));
    m_ui->pushButtonReset->setVisible(m_pushSetup->isExecutable(2));
}

void EditorPushSetup::fillComboBoxes()
{
    fillPushNames(m_ui->comboBoxTransportService, transportServiceNames);
    fillPushNames(m_ui->comboBoxMessageType, messageTypeNames);
    fillPushNames(m_ui->comboBoxPushOperationMethod, pushOperationMethodNames);
}

void EditorPushSetup::readAll()
{
    const QVector<QPair<ushort, bool (DlmsPushSetup::*)(bool)>> reads{
        {2, &DlmsPushSetup::readPushObjectList},         {3, &DlmsPushSetup::readSendDestinationAndMethod},
        {4, &DlmsPushSetup::readCommunicationWindow},    {5, &DlmsPushSetup::readRandomisationStartInterval},
        {6, &DlmsPushSetup::readNumberOfRetries},        {7, &DlmsPushSetup::readRepetitionDelay},
        {8, &DlmsPushSetup::readPortReference},          {9, &DlmsPushSetup::readPushClientSap},
        {11, &DlmsPushSetup::readPushOperationMethod},
    };
    for (const auto& read : reads)
        reportUnsent(this, m_pushSetup, Request::Read, read.first, (m_pushSetup->*read.second)(false));
}

void EditorPushSetup::showValue(QComboBox* box, int value, const char* fallback)
{
    selectValueOrAppend(box, value, pushText(fallback).arg(value));
}

void EditorPushSetup::updatePushObjectList()
{
    removeObjectDefinitionTabs();
    for (const DlmsPushSetup::ObjectDefinition& definition : m_pushSetup->pushObjectList())
        m_objectDefinitionEditors << addObjectDefinitionTab(definition);
}

EditorObjectDefinition* EditorPushSetup::addObjectDefinitionTab(const DlmsPushSetup::ObjectDefinition& definition)
{
    m_ui->listWidget->addItem(definition.logicalName);
    auto* editor = new EditorObjectDefinition(definition, m_pushObjectListEditable, m_objectVersion);
    connect(editor, &EditorObjectDefinition::logicalNameChanged, this,
            [this](EditorObjectDefinition* object, const QString& text) {
                const int row = m_objectDefinitionEditors.indexOf(object);
                if (QListWidgetItem* item = m_ui->listWidget->item(row))
                    item->setText(text);
            });
    m_ui->tabWidgetPushObjectList->addTab(editor, QString());
    return editor;
}

void EditorPushSetup::updateSendDestinationAndMethod()
{
    const DlmsPushSetup::SendDestinationAndMethod& value = m_pushSetup->sendDestinationAndMethod();
    m_ui->lineEditDestination->setText(value.destination);
    showValue(m_ui->comboBoxTransportService, value.transportService, transportServiceFormat);
    showValue(m_ui->comboBoxMessageType, value.message, messageTypeFormat);
    m_transportKnown = m_messageKnown = true;
}

void EditorPushSetup::updateCommunicationWindow()
{
    QList<DLMS::DateTime> starts;
    QList<DLMS::DateTime> ends;
    for (const DlmsPushSetup::WindowElement& element : m_pushSetup->communicationWindow()) {
        starts << element.startTime;
        ends << element.endTime;
    }
    m_startTimeModel->setDateTimes(starts);
    m_endTimeModel->setDateTimes(ends);
}

void EditorPushSetup::updateRandomisationStartInterval()
{
    showNumber(m_ui->spinBoxRandomisationStartInterval, 0, m_pushSetup->randomisationStartInterval());
}

void EditorPushSetup::updateNumberOfRetries()
{
    showNumber(m_ui->spinBoxNumberOfRetries, 0, m_pushSetup->numberOfRetries());
}

void EditorPushSetup::updateRepetitionDelay()
{
    const DlmsPushSetup::RepetitionDelay& delay = m_pushSetup->repetitionDelay();
    if (delay.structured != (m_objectVersion != 0))
        return logRepetitionDelayError();
    if (m_objectVersion == 0) {
        showNumber(m_ui->spinBoxRepetionDelay, 0, delay.minimum);
        return;
    }
    showNumber(m_ui->spinBoxRepetitionDelayMin, 0, delay.minimum);
    showNumber(m_ui->spinBoxRepetitionDelayExp, 0, delay.exponent);
    showNumber(m_ui->spinBoxRepetitionDelayMax, 0, delay.maximum);
}

void EditorPushSetup::updatePortReference()
{
    m_ui->lineEditPortReference->setText(m_pushSetup->portReference());
}

void EditorPushSetup::updatePushClientSap()
{
    showNumber(m_ui->spinBoxPushClientSap, -128, qint8(m_pushSetup->pushClientSap()));
}

void EditorPushSetup::updatePushOperationMethod()
{
    showValue(m_ui->comboBoxPushOperationMethod, m_pushSetup->pushOperationMethod(), pushOperationMethodFormat);
    m_methodKnown = true;
}

void EditorPushSetup::addWindowElement()
{
    m_startTimeModel->insertRows(m_startTimeModel->rowCount(), 1);
    m_endTimeModel->insertRows(m_endTimeModel->rowCount(), 1);
}

void EditorPushSetup::removeWindowElements()
{
    QModelIndexList indexes = m_ui->tableViewCommunicationWindowStart->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        indexes = m_ui->tableViewCommunicationWindowEnd->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    removeSelectedRows(m_startTimeModel, indexes);
    removeSelectedRows(m_endTimeModel, indexes);
}

void EditorPushSetup::refuse(const QString& field, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(), QStringLiteral("%1: %2").arg(field, reason),
                    QMessageBox::Ok, this);
    box.exec();
}

bool EditorPushSetup::pushObjectListChanged(QList<DlmsPushSetup::ObjectDefinition>* list)
{
    for (EditorObjectDefinition* editor : qAsConst(m_objectDefinitionEditors))
        *list << editor->objectDefinition();
    return *list != m_pushSetup->pushObjectList();
}

bool EditorPushSetup::writePushObjectList()
{
    // Only a list the engineer could edit is written; anything else would
    // send back a copy of what was read.
    if (!m_pushObjectListEditable || !m_ui->groupBoxPushObjectList->isEnabled())
        return true;
    QList<DlmsPushSetup::ObjectDefinition> list;
    if (!pushObjectListChanged(&list) || (m_unread.contains(2) && list.isEmpty()))
        return true;
    DLMS::Variant encoded;
    if (!m_pushSetup->encodePushObjectList(list, &encoded)) {
        refuse(tr("Push object list"), tr("a logical name is not six numbers from 0 to 255, or a text is broken."));
        return false;
    }
    reportUnsent(this, m_pushSetup, Request::Write, 2, m_pushSetup->writePushObjectList(list, false));
    return true;
}

void EditorPushSetup::writeAttributes()
{
    // A field whose read brought no value goes back only as entered.
    const bool portChanged = !m_ui->lineEditPortReference->isReadOnly()
                          && m_ui->lineEditPortReference->text() != m_pushSetup->portReference()
                          && !(m_unread.contains(8) && m_ui->lineEditPortReference->text().isEmpty());
    if (portChanged) {
        bool ok = false;
        DlmsPushSetup::logicalNameBytes(m_ui->lineEditPortReference->text(), &ok);
        if (!ok)
            return refuse(tr("Port reference"), tr("the logical name is not six numbers from 0 to 255."));
    }
    if (!writePushObjectList())
        return;
    const auto written = [this](ushort attr, bool submitted) {
        reportUnsent(this, m_pushSetup, Request::Write, attr, submitted);
    };

    if (m_ui->groupBoxSendDestinationAndMethod->isEnabled() && m_transportKnown && m_messageKnown
        && m_ui->comboBoxTransportService->currentIndex() >= 0 && m_ui->comboBoxMessageType->currentIndex() >= 0) {
        DlmsPushSetup::SendDestinationAndMethod value;
        value.transportService = quint8(m_ui->comboBoxTransportService->currentData().toUInt());
        value.destination = m_ui->lineEditDestination->text();
        value.message = quint8(m_ui->comboBoxMessageType->currentData().toUInt());
        const DlmsPushSetup::SendDestinationAndMethod& read = m_pushSetup->sendDestinationAndMethod();
        if (value.transportService != read.transportService || value.destination != read.destination
            || value.message != read.message)
            written(3, m_pushSetup->writeSendDestinationAndMethod(value, false));
    }

    if (m_ui->groupBoxCommunicationWindow->isEnabled()) {
        QList<DlmsPushSetup::WindowElement> window;
        const QList<DLMS::DateTime>& starts = m_startTimeModel->dateTimes();
        const QList<DLMS::DateTime>& ends = m_endTimeModel->dateTimes();
        for (int i = 0; i < starts.size() && i < ends.size(); ++i)
            window << DlmsPushSetup::WindowElement{starts[i], ends[i]};
        const QList<DlmsPushSetup::WindowElement>& read = m_pushSetup->communicationWindow();
        bool changed = window.size() != read.size();
        for (int i = 0; !changed && i < window.size(); ++i) {
            changed = windowDateTimeBytes(window[i].startTime) != windowDateTimeBytes(read[i].startTime)
                   || windowDateTimeBytes(window[i].endTime) != windowDateTimeBytes(read[i].endTime);
        }
        if (changed && !(m_unread.contains(4) && window.isEmpty()))
            written(4, m_pushSetup->writeCommunicationWindow(window, false));
    }

    const int interval = m_ui->spinBoxRandomisationStartInterval->value();
    QSpinBox* intervalBox = m_ui->spinBoxRandomisationStartInterval;
    if (!intervalBox->isReadOnly() && !isNumberNotRead(intervalBox) && interval != m_pushSetup->randomisationStartInterval())
        written(5, m_pushSetup->writeRandomisationStartInterval(quint16(interval), false));
    const int retries = m_ui->spinBoxNumberOfRetries->value();
    if (!m_ui->spinBoxNumberOfRetries->isReadOnly() && !isNumberNotRead(m_ui->spinBoxNumberOfRetries)
        && retries != m_pushSetup->numberOfRetries())
        written(6, m_pushSetup->writeNumberOfRetries(quint8(retries), false));

    const DlmsPushSetup::RepetitionDelay& delay = m_pushSetup->repetitionDelay();
    if (m_ui->groupBoxRepetitionDelay->isVisibleTo(this) && m_ui->groupBoxRepetitionDelay->isEnabled()) {
        if (!delay.structured) {
            logRepetitionDelayError();
        } else if (isNumberNotRead(m_ui->spinBoxRepetitionDelayMin) || isNumberNotRead(m_ui->spinBoxRepetitionDelayExp)
                   || isNumberNotRead(m_ui->spinBoxRepetitionDelayMax)) {
            // A part not read would go back as a value nobody gave.
        } else if (m_ui->spinBoxRepetitionDelayMin->value() != delay.minimum
                   || m_ui->spinBoxRepetitionDelayExp->value() != delay.exponent
                   || m_ui->spinBoxRepetitionDelayMax->value() != delay.maximum) {
            DlmsPushSetup::RepetitionDelay value;
            value.minimum = quint16(m_ui->spinBoxRepetitionDelayMin->value());
            value.exponent = quint16(m_ui->spinBoxRepetitionDelayExp->value());
            value.maximum = quint16(m_ui->spinBoxRepetitionDelayMax->value());
            value.structured = true;
            written(7, m_pushSetup->writeRepetitionDelay(value, false));
        }
    } else if (m_ui->spinBoxRepetionDelay->isVisibleTo(this) && !m_ui->spinBoxRepetionDelay->isReadOnly()) {
        if (delay.structured)
            logRepetitionDelayError();
        else if (!isNumberNotRead(m_ui->spinBoxRepetionDelay) && m_ui->spinBoxRepetionDelay->value() != delay.minimum)
            written(7, m_pushSetup->writeRepetitionDelay(quint16(m_ui->spinBoxRepetionDelay->value()), false));
    }

    if (portChanged)
        written(8, m_pushSetup->writePortReference(m_ui->lineEditPortReference->text(), false));
    const int sap = m_ui->spinBoxPushClientSap->value();
    if (!m_ui->spinBoxPushClientSap->isReadOnly() && !isNumberNotRead(m_ui->spinBoxPushClientSap)
        && sap != qint8(m_pushSetup->pushClientSap()))
        written(9, m_pushSetup->writePushClientSap(qint8(sap), false));
    const QComboBox* method = m_ui->comboBoxPushOperationMethod;
    if (method->isEnabled() && m_methodKnown && method->currentIndex() >= 0
        && method->currentData().toInt() != m_pushSetup->pushOperationMethod())
        written(11, m_pushSetup->writePushOperationMethod(quint8(method->currentData().toUInt()), false));
}
