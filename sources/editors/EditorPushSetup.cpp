/*
 * Shows and edits one DLMS push setup object in a tab. Requests go out through a DlmsPushSetup
 * object, whose update signals run slots that fill the widgets and mark the attribute as read. An
 * EditedFields binding, keyed by attribute number, holds what was read and what was edited, and
 * the write path asks it before sending. activate() must find the object's description first,
 * because the access rights and the form of the repetition delay come from it. The states that
 * access rights give the widgets are tested again when writing. Lists and records go out whole, or
 * are held back and passed by description to EditedFields::endWrite.
 */
#include "EditorPushSetup.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "ComboValues.h"
#include "DateTimeModel.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorObjectDefinition.h"
#include "ItemDelegates.h"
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
#include <limits>

namespace {

// Marked here for translation but stored as source text; the constructor translates it while
// building the tab.
const char* const pushSetupTitle = QT_TRANSLATE_NOOP("EditorPushSetup", "Push setup");

// The keys are the numbers the attribute carries, and they become the item data that the write
// path reads back. QMap iterates in key order, so the items are listed by number.
const QMap<int, const char*> transportServiceNames{
    {0, QT_TRANSLATE_NOOP("EditorPushSetup", "TCP")},    {1, QT_TRANSLATE_NOOP("EditorPushSetup", "UDP")},
    {2, QT_TRANSLATE_NOOP("EditorPushSetup", "FTP")},    {3, QT_TRANSLATE_NOOP("EditorPushSetup", "SMTP")},
    {4, QT_TRANSLATE_NOOP("EditorPushSetup", "SMS")},    {5, QT_TRANSLATE_NOOP("EditorPushSetup", "HDLC")},
    {6, QT_TRANSLATE_NOOP("EditorPushSetup", "MBus")},   {7, QT_TRANSLATE_NOOP("EditorPushSetup", "ZigBee")},
    {8, QT_TRANSLATE_NOOP("EditorPushSetup", "DLMSGateway")},
};
// Text for a number that has no name in the table: 9 becomes "Transport service 9".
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

// The tables are built during static initialisation, so they hold source text, and the translation
// is looked up at each call. The context string must stay the same as in the QT_TRANSLATE_NOOP
// entries, otherwise the lookup misses and the source text is shown.
QString pushText(const char* text)
{
    return QCoreApplication::translate("EditorPushSetup", text);
}

// Appends to whatever the box already holds, so the box has to be empty on entry or the names
// would be listed twice. clearContent() empties the three boxes this is used for.
void fillPushNames(QComboBox* box, const QMap<int, const char*>& names)
{
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        box->addItem(pushText(it.value()), it.key());
    // A QComboBox selects its first item as soon as it gets one; without this reset, the name for
    // 0 would appear as if it were the meter's value.
    box->setCurrentIndex(-1);
}

// Each index's row once, lowest first; each removal accounts for the rows
// already gone.
void removeSelectedRows(QAbstractItemModel* model, const QModelIndexList& indexes)
{
    // A selection can hold several cells of one row, and removing once per cell would take out the
    // neighbouring rows as well.
    QList<int> rows;
    for (const QModelIndex& index : indexes) {
        if (!rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    // Rows 1, 3 and 4 are removed as 1, 2 and 2: each row moves up by the number already removed
    // before it. This holds because the rows are sorted and unique.
    for (int i = 0; i < rows.size(); ++i)
        model->removeRows(rows[i] - i, 1);
}

// Gives the encoded form of a date and time, so that writeAttributes() compares what would be sent
// rather than the in-memory fields.
QByteArray windowDateTimeBytes(const DLMS::DateTime& value)
{
    QByteArray bytes;
    return DLMS::writeDateTime(bytes, value);
}

const char* const repetitionDelayError =
    QT_TRANSLATE_NOOP("EditorPushSetup", "Error occurs while writing repetition delay: ");

// Logged when the form of the repetition delay, single number or structure, does not fit the
// object version, both when a value arrives and when an edited one is to be written.
void logRepetitionDelayError()
{
    qDebug() << pushText(repetitionDelayError) << "Unexpected index";
}

// The box spans what the member takes from the type the meter sent, so a
// narrower type read narrows it; with nothing read, the class's own type.
template <typename T>
void spanTypeRead(QSpinBox* box, quint8 type)
{
    // Starts from the limits of T: 0 to 65535 for quint16, -128 to 127 for qint8. These stay in
    // force when no type has been read.
    QPair<qint64, qint64> range(std::numeric_limits<T>::min(), std::numeric_limits<T>::max());
    if (type) {
        // A range that comes back with its ends reversed is ignored, which leaves the limits of T
        // in place.
        const QPair<qint64, qint64> held = DlmsNumbers::heldRange<T>(type);
        if (held.first <= held.second)
            range = held;
    }
    // Blank again a step below the new range, as for any box not read.
    const bool blank = EditedFields::showsNotRead(box);
    // Qt shows the special text in place of the minimum value. It is dropped before the range
    // changes, so that a real value equal to the new minimum is not displayed as that text.
    // Whether the box was blank is noted before either change.
    box->setSpecialValueText(QString());
    // The types used here are at most 16 bits wide, so their limits fit an int. setRange() also
    // moves a current value outside the new range to its nearest end.
    box->setRange(int(range.first), int(range.second));
    if (blank)
        EditedFields::showFieldNotRead(box);
}

// The arrows disappear with the right to edit, so the box does not look adjustable.
// writeAttributes() tests isReadOnly() on these boxes, which makes this flag decide whether their
// attribute can be sent.
void setSpinReadOnly(QAbstractSpinBox* box, bool readOnly)
{
    box->setReadOnly(readOnly);
    box->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
}

} // namespace

// Builds the tab around an empty placeholder object. Signals, bindings and views are set up once
// here, while the things that depend on the real object wait for activate().
EditorPushSetup::EditorPushSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(pushSetupTitle), parent),
      m_ui(new Ui_EditorPushSetup),
      m_logicalName(logicalName),
      m_pushSetup(new DlmsPushSetup(DlmsObject())),
      m_startTimeModel(new DateTimeModel),
      m_endTimeModel(new DateTimeModel),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);

    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &EditorPushSetup::readAll);
    connect(m_ui->pushButtonReadPushObjectList, &QPushButton::clicked, this,
            [this] { reportUnsent(this, m_pushSetup, Request::Read, 2, m_pushSetup->readPushObjectList(false)); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, &EditorPushSetup::writeAttributes);
    connect(m_ui->pushButtonWritePushObjectList, &QPushButton::clicked, this, [this] {
        bool sent = false;
        QStringList heldBack;
        // False means a refusal box has already been shown, so no closing message follows.
        if (!writePushObjectList(&sent, &heldBack))
            return;
        EditedFields::endWrite(this, sent, heldBack, m_fields->isRead(2));
    });
    connect(m_ui->pushButtonPush, &QPushButton::clicked, this,
            [this] { reportUnsent(this, m_pushSetup, Request::Execute, 1, m_pushSetup->push(false)); });
    connect(m_ui->pushButtonReset, &QPushButton::clicked, this,
            [this] { reportUnsent(this, m_pushSetup, Request::Execute, 2, m_pushSetup->reset(false)); });
    connect(m_ui->pushButtonAddObjectDefinition, &QPushButton::clicked, this, [this] {
        DlmsPushSetup::ObjectDefinition definition;
        // The placeholder has the six-number form that the check before writing asks for, so a new
        // entry does not get refused for its name alone.
        definition.logicalName = QStringLiteral("0.0.0.0.0.0");
        m_objectDefinitionEditors << addObjectDefinitionTab(definition);
        // Adding a tab is not an edit of a bound field. Without this mark, writePushObjectList()
        // would return early and the new entry would not be sent.
        m_fields->markEdited(2);
    });
    connect(m_ui->pushButtonRemoveObjectDefinition, &QPushButton::clicked, this, [this] {
        const QModelIndex current = m_ui->listWidget->currentIndex();
        // The list row is used as the index into m_objectDefinitionEditors too. Both must keep the
        // same order, and a row without an editor is left alone.
        if (!current.isValid() || current.row() >= m_objectDefinitionEditors.size())
            return;
        // Deleting the editor also takes its page out of the tab widget, so the editors, the pages
        // and, after the next line, the list rows agree again.
        delete m_objectDefinitionEditors.takeAt(current.row());
        // takeItem() hands ownership to the caller, hence the delete.
        delete m_ui->listWidget->takeItem(current.row());
        m_fields->markEdited(2);
    });
    connect(m_ui->pushButtonAddWindowElement, &QPushButton::clicked, this, &EditorPushSetup::addWindowElement);
    connect(m_ui->pushButtonRemoveWindowElement, &QPushButton::clicked, this, &EditorPushSetup::removeWindowElements);
    // Row n of the list shows page n of the tab widget, which relies on both being filled in the
    // same order.
    connect(m_ui->listWidget, &QListWidget::currentRowChanged, m_ui->tabWidgetPushObjectList,
            &QTabWidget::setCurrentIndex);

    // These connections are made once and last as long as the tab, because activate() assigns a
    // new value into this same DlmsPushSetup instead of creating another.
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
    m_fields->followObject(m_pushSetup);
    followReadiness(m_pushSetup);

    spanTypesRead();
    // Attribute 3 is one record spread over three widgets, so isRead(3) and isEdited(3) answer for
    // the record, not for a single part.
    m_fields->bind(3, m_ui->comboBoxTransportService, QStringLiteral("transport service"));
    m_fields->bind(3, m_ui->lineEditDestination, QStringLiteral("destination"));
    m_fields->bind(3, m_ui->comboBoxMessageType, QStringLiteral("message"));
    m_fields->bind(5, m_ui->spinBoxRandomisationStartInterval);
    m_fields->bind(6, m_ui->spinBoxNumberOfRetries);
    // The single box and the three boxes below share attribute 7. They are two forms of the same
    // value, and applyAccessRights() shows at most one of them, chosen by object version.
    m_fields->bind(7, m_ui->spinBoxRepetionDelay);
    m_fields->bind(7, m_ui->spinBoxRepetitionDelayMin, QStringLiteral("minimum"));
    m_fields->bind(7, m_ui->spinBoxRepetitionDelayExp, QStringLiteral("exponent"));
    m_fields->bind(7, m_ui->spinBoxRepetitionDelayMax, QStringLiteral("maximum"));
    m_fields->bind(8, m_ui->lineEditPortReference);
    m_fields->bind(9, m_ui->spinBoxPushClientSap);
    m_fields->bind(11, m_ui->comboBoxPushOperationMethod);

    // Pages are picked through the list widget, so the tab bar, whose tabs have empty titles, is
    // hidden.
    m_ui->tabWidgetPushObjectList->tabBar()->hide();
    m_ui->tableViewCommunicationWindowStart->setModel(m_startTimeModel);
    m_ui->tableViewCommunicationWindowEnd->setModel(m_endTimeModel);
    for (QTableView* table : {m_ui->tableViewCommunicationWindowStart, m_ui->tableViewCommunicationWindowEnd}) {
        table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        table->setItemDelegate(new CellDelegate(table));
        // Day, month and year in boxes of their field's range: an editor
        // shows no number its cell cannot take (0 is "not specified", 0xFFFF
        // a year not specified).
        table->setItemDelegateForColumn(0, new SpinBoxDelegate(0, 31, table));
        table->setItemDelegateForColumn(1, new SpinBoxDelegate(0, 12, table));
        table->setItemDelegateForColumn(2, new SpinBoxDelegate(0, 0xFFFE, table));
    }
    // The object list and the window's rows show not read as the fields
    // do, on the binding's clear and forget alike.
    m_fields->bindView(2, m_ui->listWidget, [this] { removeObjectDefinitionTabs(); });
    m_fields->bindView(4, m_ui->tableViewCommunicationWindowStart, [this] { m_startTimeModel->setDateTimes({}); });
    m_fields->bindView(4, m_ui->tableViewCommunicationWindowEnd, [this] { m_endTimeModel->setDateTimes({}); });
    connect(m_ui->tableViewCommunicationWindowStart->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                // Keeps the selection in one table at a time. Clearing the other table fires its
                // own selectionChanged, and the hasSelection() test then stops the two handlers
                // from clearing each other in turn.
                if (m_ui->tableViewCommunicationWindowStart->selectionModel()->hasSelection())
                    m_ui->tableViewCommunicationWindowEnd->clearSelection();
            });
    connect(m_ui->tableViewCommunicationWindowEnd->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] {
                if (m_ui->tableViewCommunicationWindowEnd->selectionModel()->hasSelection())
                    m_ui->tableViewCommunicationWindowStart->clearSelection();
            });

    const bool develop = AppSettings::instance()->startMode() == 2;
    // Just the start mode counts here, as no access rights are known yet. applyAccessRights()
    // decides again on the Add button for object definitions once the object has been found.
    m_ui->pushButtonAddObjectDefinition->setVisible(develop);
    m_ui->pushButtonAddWindowElement->setVisible(develop);
    m_ui->pushButtonRemoveWindowElement->setVisible(develop);
    connectObject(m_pushSetup);

    startLife();
}

// Deleting m_ui frees the struct of pointers; the widgets themselves belong to the parent tree and
// go later. The models and the push setup object were created without a parent and have to be
// deleted by hand, while m_fields has this tab as its parent.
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
    // A logical name that the dictionary does not hold leaves the tab inactive, with nothing but
    // its window title updated.
    Dictionary::Object* description = core()->dictionaryHelper()->findObject(m_logicalName);
    if (!description)
        return;
    *m_pushSetup = DlmsPushSetup(DlmsObject(*description, core()));
    {
        // No type of this meter's read yet.
        const EditedFields::Fill filling = m_fields->fill();
        // With the newly assigned object, the spin boxes drop any range narrowed by a type the
        // previous meter sent. The inner block ends the fill guard here, and fillComboBoxes()
        // takes its own.
        spanTypesRead();
    }
    bool writable = false;
    // One writable attribute is enough to enable the button; writeAttributes() then tests the
    // rights field by field.
    for (quint16 attr = 2; attr <= 13; ++attr)
        writable = writable || m_pushSetup->isWritable(attr);
    m_ui->pushButtonWrite->setEnabled(writable);
    // Must be set before applyAccessRights(), which uses it to choose between the single
    // repetition delay box and the group of three.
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
    // With this flag off, an edited push object list is held back instead of written, until
    // applyAccessRights() sets the flag again.
    m_pushObjectListEditable = false;
}

// A new connection may be another meter: nothing of the last one stays.
// The bound fields show not read already; the lists go, and so do the
// items a previous meter's values appended.
void EditorPushSetup::clearContent()
{
    // The guard lives until the method returns, so it covers each of the widget changes below.
    const EditedFields::Fill filling = m_fields->fill();
    m_objectVersion = 0;
    removeObjectDefinitionTabs();
    // The items have to go as well as the selection, because fillComboBoxes() appends the names
    // without emptying the boxes first.
    m_ui->comboBoxTransportService->clear();
    m_ui->comboBoxMessageType->clear();
    m_ui->comboBoxPushOperationMethod->clear();
    // The lists emptied here show not read, not read empty.
    m_fields->clear();
}

void EditorPushSetup::removeObjectDefinitionTabs()
{
    // Destroying an editor also removes its page, since Qt drops a tab whose widget is deleted.
    // The pointers left in the list dangle until the clear() that follows, so the two calls belong
    // together.
    qDeleteAll(m_objectDefinitionEditors);
    m_objectDefinitionEditors.clear();
    m_ui->listWidget->clear();
}

// Turns access rights into widget states: in general, read access decides what is shown or enabled
// and write access what can be changed. The write methods test these same states through
// isEnabledTo(), isVisibleTo() and isReadOnly(), so a change here also changes what can be sent.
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
    // Version 0 shows the delay as one number and other versions show it as minimum, exponent and
    // maximum. The two conditions exclude each other, so both forms are never visible together.
    m_ui->groupBoxRepetitionDelay->setVisible(R(7) && m_objectVersion != 0);
    m_ui->groupBoxRepetitionDelay->setEnabled(W(7));
    m_ui->labelRepetionDelay->setVisible(R(7) && m_objectVersion == 0);
    m_ui->spinBoxRepetionDelay->setVisible(R(7) && m_objectVersion == 0);
    setSpinReadOnly(m_ui->spinBoxRepetionDelay, !W(7));
    // For a plain field, read access enables the box and missing write access makes it read-only,
    // so a value can still be seen and copied when it cannot be changed.
    m_ui->spinBoxRandomisationStartInterval->setEnabled(R(5));
    setSpinReadOnly(m_ui->spinBoxRandomisationStartInterval, !W(5));
    m_ui->spinBoxNumberOfRetries->setEnabled(R(6));
    setSpinReadOnly(m_ui->spinBoxNumberOfRetries, !W(6));
    m_ui->lineEditPortReference->setEnabled(R(8));
    m_ui->lineEditPortReference->setReadOnly(!W(8));
    m_ui->spinBoxPushClientSap->setEnabled(R(9));
    setSpinReadOnly(m_ui->spinBoxPushClientSap, !W(9));
    // QComboBox has no read-only state, so without write access the box is disabled as a whole.
    m_ui->comboBoxPushOperationMethod->setEnabled(W(11));
    // Set before a list arrives, because addObjectDefinitionTab() passes the flag to each editor
    // it creates; tabs that already exist are not updated here.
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
    const EditedFields::Fill filling = m_fields->fill();
    fillPushNames(m_ui->comboBoxTransportService, transportServiceNames);
    fillPushNames(m_ui->comboBoxMessageType, messageTypeNames);
    fillPushNames(m_ui->comboBoxPushOperationMethod, pushOperationMethodNames);
}

void EditorPushSetup::readAll()
{
    // Each reader is paired with its attribute number because reportUnsent() needs the number
    // along with the result. Attribute 10 has no entry, as no widget is bound to it.
    const QVector<QPair<ushort, bool (DlmsPushSetup::*)(bool)>> reads{
        {2, &DlmsPushSetup::readPushObjectList},         {3, &DlmsPushSetup::readSendDestinationAndMethod},
        {4, &DlmsPushSetup::readCommunicationWindow},    {5, &DlmsPushSetup::readRandomisationStartInterval},
        {6, &DlmsPushSetup::readNumberOfRetries},        {7, &DlmsPushSetup::readRepetitionDelay},
        {8, &DlmsPushSetup::readPortReference},          {9, &DlmsPushSetup::readPushClientSap},
        {11, &DlmsPushSetup::readPushOperationMethod},
    };
    // A request that cannot be sent is reported and the loop goes on, so one failure does not keep
    // the remaining attributes from being requested.
    for (const auto& read : reads)
        reportUnsent(this, m_pushSetup, Request::Read, read.first, (m_pushSetup->*read.second)(false));
}

// Builds the fallback text before the call, so that a number without a name can still be
// displayed: 7 for the message type gives "Message type 7".
void EditorPushSetup::showValue(QComboBox* box, int value, const char* fallback)
{
    selectValueOrAppend(box, value, pushText(fallback).arg(value));
}

// Rebuilds the list from the values just read. The old tabs go first, together with anything typed
// in them, otherwise the new definitions would be added behind the old ones.
void EditorPushSetup::updatePushObjectList()
{
    removeObjectDefinitionTabs();
    for (const DlmsPushSetup::ObjectDefinition& definition : m_pushSetup->pushObjectList())
        m_objectDefinitionEditors << addObjectDefinitionTab(definition);
    // From here on writePushObjectList() may send the list, which it holds back while attribute 2
    // counts as not read.
    m_fields->markRead(2);
}

// Adds a list row and a page for one definition and returns the editor. The caller has to append
// it to m_objectDefinitionEditors, because the row, the page and the position in that list are
// used as one index.
EditorObjectDefinition* EditorPushSetup::addObjectDefinitionTab(const DlmsPushSetup::ObjectDefinition& definition)
{
    m_ui->listWidget->addItem(definition.logicalName);
    auto* editor = new EditorObjectDefinition(definition, m_pushObjectListEditable, m_objectVersion);
    editor->bindFields(m_fields, 2, definition);
    connect(editor, &EditorObjectDefinition::logicalNameChanged, this,
            [this](EditorObjectDefinition* object, const QString& text) {
                // The row is looked up at each change instead of being captured, since removing an
                // earlier entry shifts it. For an editor that is not in the list yet, indexOf()
                // gives -1, item() returns null and nothing happens.
                const int row = m_objectDefinitionEditors.indexOf(object);
                if (QListWidgetItem* item = m_ui->listWidget->item(row))
                    item->setText(text);
            });
    // The editor was created without a parent; addTab() puts it under the tab widget, which then
    // owns it.
    m_ui->tabWidgetPushObjectList->addTab(editor, QString());
    return editor;
}

void EditorPushSetup::updateSendDestinationAndMethod()
{
    const EditedFields::Fill filling = m_fields->fill();
    const DlmsPushSetup::SendDestinationAndMethod& value = m_pushSetup->sendDestinationAndMethod();
    EditedFields::showText(m_ui->lineEditDestination, value.destination);
    showValue(m_ui->comboBoxTransportService, value.transportService, transportServiceFormat);
    showValue(m_ui->comboBoxMessageType, value.message, messageTypeFormat);
    m_fields->markRead(3);
}

// Splits each window element over two models: row i of the start table and row i of the end table
// belong together. writeAttributes() joins them again by row number.
void EditorPushSetup::updateCommunicationWindow()
{
    const EditedFields::Fill filling = m_fields->fill();
    QList<DLMS::DateTime> starts;
    QList<DLMS::DateTime> ends;
    for (const DlmsPushSetup::WindowElement& element : m_pushSetup->communicationWindow()) {
        starts << element.startTime;
        ends << element.endTime;
    }
    m_startTimeModel->setDateTimes(starts);
    m_endTimeModel->setDateTimes(ends);
    m_fields->markRead(4);
}

// Ranges each numeric box by the type read for its attribute. For attribute 7 the single box uses
// the type of the attribute itself, and the three parts use the types of elements 0, 1 and 2.
void EditorPushSetup::spanTypesRead()
{
    spanTypeRead<quint16>(m_ui->spinBoxRandomisationStartInterval, m_pushSetup->typeRead(5));
    spanTypeRead<quint8>(m_ui->spinBoxNumberOfRetries, m_pushSetup->typeRead(6));
    spanTypeRead<quint16>(m_ui->spinBoxRepetionDelay, m_pushSetup->typeRead(7));
    spanTypeRead<quint16>(m_ui->spinBoxRepetitionDelayMin, m_pushSetup->typeRead(7, 0));
    spanTypeRead<quint16>(m_ui->spinBoxRepetitionDelayExp, m_pushSetup->typeRead(7, 1));
    spanTypeRead<quint16>(m_ui->spinBoxRepetitionDelayMax, m_pushSetup->typeRead(7, 2));
    // This field is handled as signed, so with no type read the box runs from -128 to 127.
    spanTypeRead<qint8>(m_ui->spinBoxPushClientSap, m_pushSetup->typeRead(9));
}

// Tells whether an entry fits the type the meter sent, where a null result from asRead() means it
// does not. A misfit is added to heldBack under the field's label. An element of -1 stands for the
// whole attribute, other values for a part of it. Because of this side effect the call comes last
// in the callers' conditions: made earlier, it would also report fields that nobody changed.
bool EditorPushSetup::takesEntry(const QLabel* label, ushort attr, int element, const DLMS::Variant& entry,
                                 QStringList* heldBack) const
{
    if (!m_pushSetup->asRead(attr, entry, element).isNull())
        return true;
    const quint8 type = m_pushSetup->typeRead(attr, element);
    *heldBack << EditedFields::heldBackEntry(label->text(), DlmsNumbers::fromShown(entry.toInt64(), type), type);
    return false;
}

void EditorPushSetup::updateRandomisationStartInterval()
{
    const EditedFields::Fill filling = m_fields->fill();
    // The range has to be set before the value. A box still limited to 0 to 255 by an earlier type
    // would cut a new value of 300 down to 255.
    spanTypeRead<quint16>(m_ui->spinBoxRandomisationStartInterval, m_pushSetup->typeRead(5));
    EditedFields::showNumber(m_ui->spinBoxRandomisationStartInterval, m_pushSetup->randomisationStartInterval());
    m_fields->markRead(5);
}

void EditorPushSetup::updateNumberOfRetries()
{
    const EditedFields::Fill filling = m_fields->fill();
    spanTypeRead<quint8>(m_ui->spinBoxNumberOfRetries, m_pushSetup->typeRead(6));
    EditedFields::showNumber(m_ui->spinBoxNumberOfRetries, m_pushSetup->numberOfRetries());
    m_fields->markRead(6);
}

// Shows the delay in the form that fits the object version: a single number for version 0, a
// structure for others. A structure at version 0, or a single number at version 1, leaves the
// method early, with the fields not read and a line in the log.
void EditorPushSetup::updateRepetitionDelay()
{
    const DlmsPushSetup::RepetitionDelay& delay = m_pushSetup->repetitionDelay();
    // A form the fields cannot show leaves them not read, not as before.
    if (delay.structured != (m_objectVersion != 0)) {
        m_fields->forget(7);
        return logRepetitionDelayError();
    }
    const EditedFields::Fill filling = m_fields->fill();
    if (m_objectVersion == 0) {
        spanTypeRead<quint16>(m_ui->spinBoxRepetionDelay, m_pushSetup->typeRead(7));
        // In the single form the number is held in the minimum member; exponent and maximum are
        // not shown.
        EditedFields::showNumber(m_ui->spinBoxRepetionDelay, delay.minimum);
    } else {
        // Both arrays follow the element order of the structure, 0 minimum, 1 exponent, 2 maximum,
        // because the loop index also selects the element type in typeRead(7, i).
        QSpinBox* parts[] = {m_ui->spinBoxRepetitionDelayMin, m_ui->spinBoxRepetitionDelayExp,
                             m_ui->spinBoxRepetitionDelayMax};
        const quint16 values[] = {delay.minimum, delay.exponent, delay.maximum};
        for (int i = 0; i < 3; ++i) {
            spanTypeRead<quint16>(parts[i], m_pushSetup->typeRead(7, i));
            EditedFields::showNumber(parts[i], values[i]);
        }
    }
    m_fields->markRead(7);
}

void EditorPushSetup::updatePortReference()
{
    const EditedFields::Fill filling = m_fields->fill();
    m_ui->lineEditPortReference->setText(m_pushSetup->portReference());
    m_fields->markRead(8);
}

void EditorPushSetup::updatePushClientSap()
{
    const EditedFields::Fill filling = m_fields->fill();
    spanTypeRead<qint8>(m_ui->spinBoxPushClientSap, m_pushSetup->typeRead(9));
    // The cast matches the signed range of the box: a held 200 is shown as -56. writeAttributes()
    // applies the same cast when it compares.
    EditedFields::showNumber(m_ui->spinBoxPushClientSap, qint8(m_pushSetup->pushClientSap()));
    m_fields->markRead(9);
}

void EditorPushSetup::updatePushOperationMethod()
{
    const EditedFields::Fill filling = m_fields->fill();
    showValue(m_ui->comboBoxPushOperationMethod, m_pushSetup->pushOperationMethod(), pushOperationMethodFormat);
    m_fields->markRead(11);
}

// Appends a row to both tables so that starts and ends stay paired. No edit mark is needed, as
// writeAttributes() finds a changed window by comparing it with the one last read.
void EditorPushSetup::addWindowElement()
{
    m_startTimeModel->insertRows(m_startTimeModel->rowCount(), 1);
    m_endTimeModel->insertRows(m_endTimeModel->rowCount(), 1);
}

void EditorPushSetup::removeWindowElements()
{
    // At most one of the two tables has a selection, so the end table is asked when the start
    // table gives nothing.
    QModelIndexList indexes = m_ui->tableViewCommunicationWindowStart->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        indexes = m_ui->tableViewCommunicationWindowEnd->selectionModel()->selectedIndexes();
    if (indexes.isEmpty())
        return;
    // The indexes come from one model but are used for both, which works because
    // removeSelectedRows() takes nothing but row numbers from them. They are copies, so the
    // numbers survive the first removal.
    removeSelectedRows(m_startTimeModel, indexes);
    removeSelectedRows(m_endTimeModel, indexes);
}

// Shows a modal warning such as "Port reference: ..." and returns once it is closed. Callers stop
// the write afterwards.
void EditorPushSetup::refuse(const QString& field, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, Utils::applicationTitle(), QStringLiteral("%1: %2").arg(field, reason),
                    QMessageBox::Ok, this);
    box.exec();
}

// Appends the current entries to list, which must therefore be empty on entry, and fills it
// whatever the result is. The comparison depends on order, so the same entries in another order
// count as a change.
bool EditorPushSetup::pushObjectListChanged(QList<DlmsPushSetup::ObjectDefinition>* list)
{
    for (EditorObjectDefinition* editor : qAsConst(m_objectDefinitionEditors))
        *list << editor->objectDefinition();
    return *list != m_pushSetup->pushObjectList();
}

// Returns false just when a refusal has been shown and the whole write should stop. Nothing
// edited, a list held back and a list submitted all return true, so that the caller can go on with
// other attributes. *sent is set once a request has been made and is otherwise left as it was, and
// reasons for holding back are appended to heldBack.
bool EditorPushSetup::writePushObjectList(bool* sent, QStringList* heldBack)
{
    if (!m_fields->isEdited(2))
        return true;
    // Columns can be removed or erased in any mode; only a list the engineer
    // may edit is written.
    if (!m_pushObjectListEditable || !m_ui->groupBoxPushObjectList->isEnabledTo(this)) {
        *heldBack << tr("the push object list, which may be written only in the develop mode with write access.");
        return true;
    }
    // Written whole, a list not read would drop the entries the meter holds.
    if (!m_fields->isRead(2)) {
        *heldBack << tr("the push object list, which was not read.");
        return true;
    }
    // Written whole: an entry its type cannot hold keeps all of it back.
    QStringList entries;
    // Collects the misfits of all the editors before deciding, so that the engineer sees them
    // together and not one per attempt.
    for (EditorObjectDefinition* editor : qAsConst(m_objectDefinitionEditors))
        entries << editor->heldBackEntries();
    if (!entries.isEmpty()) {
        *heldBack << entries;
        return true;
    }
    QList<DlmsPushSetup::ObjectDefinition> list;
    // The list is filled while the argument is evaluated, before shouldWrite() runs, so it is
    // complete whichever way the decision is made.
    if (!m_fields->shouldWrite(2, pushObjectListChanged(&list)))
        return true;
    DLMS::Variant encoded;
    // A trial encoding: it shows whether the list can be encoded at all, and its output is not
    // used further, as the write call takes the list itself.
    if (!m_pushSetup->encodePushObjectList(list, &encoded)) {
        refuse(tr("Push object list"), tr("a logical name is not six numbers from 0 to 255, or a text is broken."));
        return false;
    }
    reportUnsent(this, m_pushSetup, Request::Write, 2, m_pushSetup->writePushObjectList(list, false));
    *sent = true;
    return true;
}

// The two steps that can refuse the write, the port reference check and the push object list, come
// before the other attributes are sent. A refusal thus leaves nothing sent, instead of a meter
// with half of the changes.
void EditorPushSetup::writeAttributes()
{
    // Only what the engineer changed goes back: a field read and left alone
    // sends nothing, one whose re-read brought no value sends what was typed.
    const bool portChanged = !m_ui->lineEditPortReference->isReadOnly()
                          && m_fields->shouldWrite(8, m_ui->lineEditPortReference->text() != m_pushSetup->portReference());
    if (portChanged) {
        bool ok = false;
        // Called for its ok flag alone; the text itself is passed on further down.
        DlmsPushSetup::logicalNameBytes(m_ui->lineEditPortReference->text(), &ok);
        if (!ok)
            return refuse(tr("Port reference"), tr("the logical name is not six numbers from 0 to 255."));
    }
    bool sent = false;
    QStringList heldBack;
    if (!writePushObjectList(&sent, &heldBack))
        return;
    // The write call stands in the argument list and so runs before this body, which receives its
    // result. The flag records that a request was made, whether or not it could be submitted.
    const auto written = [this, &sent](ushort attr, bool submitted) {
        reportUnsent(this, m_pushSetup, Request::Write, attr, submitted);
        sent = true;
    };
    const auto shown = [](const QWidget* field) { return !EditedFields::showsNotRead(field); };

    // isEnabledTo(this) looks at the group and its parents below the tab, so the answer reflects
    // the access rights even if the tab itself is disabled.
    if (m_ui->groupBoxSendDestinationAndMethod->isEnabledTo(this) && m_fields->isEdited(3)) {
        // One record: sent whole, so every part must hold a value read or entered.
        const bool whole = shown(m_ui->comboBoxTransportService) && shown(m_ui->comboBoxMessageType)
                        && (m_fields->isRead(3) || shown(m_ui->lineEditDestination));
        DlmsPushSetup::SendDestinationAndMethod value;
        value.transportService = quint8(m_ui->comboBoxTransportService->currentData().toUInt());
        value.destination = m_ui->lineEditDestination->text();
        value.message = quint8(m_ui->comboBoxMessageType->currentData().toUInt());
        const DlmsPushSetup::SendDestinationAndMethod& read = m_pushSetup->sendDestinationAndMethod();
        const bool differs = value.transportService != read.transportService || value.destination != read.destination
                          || value.message != read.message;
        // Once the record has been read, a blank destination counts as its value. Before that it
        // would be a value nobody gave, so it makes the record incomplete.
        if (!whole)
            heldBack << tr("the send destination and method, a part of which was neither read nor entered.");
        else if (m_fields->shouldWrite(3, differs))
            written(3, m_pushSetup->writeSendDestinationAndMethod(value, false));
    }

    if (m_ui->groupBoxCommunicationWindow->isEnabledTo(this)) {
        QList<DlmsPushSetup::WindowElement> window;
        const QList<DLMS::DateTime>& starts = m_startTimeModel->dateTimes();
        const QList<DLMS::DateTime>& ends = m_endTimeModel->dateTimes();
        // Joins rows with the same number into elements and stops at the shorter of the two
        // models.
        for (int i = 0; i < starts.size() && i < ends.size(); ++i)
            window << DlmsPushSetup::WindowElement{starts[i], ends[i]};
        const QList<DlmsPushSetup::WindowElement>& read = m_pushSetup->communicationWindow();
        // A different number of elements is already a change. Otherwise the loop compares encoded
        // start and end times and stops at the first difference.
        bool changed = window.size() != read.size();
        for (int i = 0; !changed && i < window.size(); ++i) {
            changed = windowDateTimeBytes(window[i].startTime) != windowDateTimeBytes(read[i].startTime)
                   || windowDateTimeBytes(window[i].endTime) != windowDateTimeBytes(read[i].endTime);
        }
        // Written whole, a window not read would drop the elements the meter holds.
        if (!m_fields->isRead(4)) {
            // An unread window without rows is passed over silently, since there is no entry to
            // report as held back.
            if (!window.isEmpty())
                heldBack << tr("the communication window, which was not read.");
        } else if (changed) {
            written(4, m_pushSetup->writeCommunicationWindow(window, false));
        }
    }

    QSpinBox* interval = m_ui->spinBoxRandomisationStartInterval;
    // The conditions run from cheap tests to the one with a side effect: takesEntry() is reached
    // just for a changed value that may be written, so heldBack names no untouched field. The
    // fields below follow the same order.
    if (!interval->isReadOnly() && shown(interval)
        && m_fields->shouldWrite(5, interval->value() != m_pushSetup->randomisationStartInterval())
        && takesEntry(m_ui->labelRandomisationStartInterval, 5, -1, DLMS::Variant(quint16(interval->value())),
                      &heldBack))
        written(5, m_pushSetup->writeRandomisationStartInterval(quint16(interval->value()), false));
    QSpinBox* retries = m_ui->spinBoxNumberOfRetries;
    if (!retries->isReadOnly() && shown(retries)
        && m_fields->shouldWrite(6, retries->value() != m_pushSetup->numberOfRetries())
        && takesEntry(m_ui->labelNumberOfRetries, 6, -1, DLMS::Variant(quint8(retries->value())), &heldBack))
        written(6, m_pushSetup->writeNumberOfRetries(quint8(retries->value()), false));

    const DlmsPushSetup::RepetitionDelay& delay = m_pushSetup->repetitionDelay();
    const QString delayHeld = tr("the repetition delay, whose form the meter has not sent.");
    // isVisibleTo(this) tells which form applyAccessRights() chose, even while the tab is hidden
    // behind another one.
    if (m_ui->groupBoxRepetitionDelay->isVisibleTo(this) && m_ui->groupBoxRepetitionDelay->isEnabledTo(this)) {
        QSpinBox* parts[] = {m_ui->spinBoxRepetitionDelayMin, m_ui->spinBoxRepetitionDelayExp,
                             m_ui->spinBoxRepetitionDelayMax};
        // Sent whole: each part the type read there cannot hold is named, and none goes.
        const auto delayTaken = [&] {
            const QLabel* labels[] = {m_ui->labelRepetitionDelayMin, m_ui->labelRepetitionDelayExp,
                                      m_ui->labelRepetitionDelayMax};
            bool taken = true;
            // takesEntry() stands before "&& taken" so that it runs for each of the three parts.
            // The other way round, a minimum that does not fit would hide a misfit in the maximum.
            for (int i = 0; i < 3; ++i)
                taken = takesEntry(labels[i], 7, i, DLMS::Variant(quint16(parts[i]->value())), &heldBack) && taken;
            return taken;
        };
        if (!m_fields->isEdited(7)) {
            // Nothing entered: nothing to send.
        } else if (!delay.structured) {
            // The fields show the structure but the value held is not one, so there is nothing to
            // compare with and the entry is held back.
            logRepetitionDelayError();
            heldBack << delayHeld;
        } else if (!std::all_of(std::begin(parts), std::end(parts), shown)) {
            // Sent whole or not at all: a part not read would go as a value nobody gave.
            heldBack << tr("the repetition delay, a part of which was neither read nor entered.");
        } else if (m_fields->shouldWrite(7, parts[0]->value() != delay.minimum || parts[1]->value() != delay.exponent
                                                || parts[2]->value() != delay.maximum)
                   && delayTaken()) {
            DlmsPushSetup::RepetitionDelay value;
            value.minimum = quint16(parts[0]->value());
            value.exponent = quint16(parts[1]->value());
            value.maximum = quint16(parts[2]->value());
            // Marks the value as the three-part form; the single form below goes through the call
            // that takes a plain number.
            value.structured = true;
            written(7, m_pushSetup->writeRepetitionDelay(value, false));
        }
    } else if (m_ui->spinBoxRepetionDelay->isVisibleTo(this) && !m_ui->spinBoxRepetionDelay->isReadOnly()) {
        QSpinBox* single = m_ui->spinBoxRepetionDelay;
        if (!m_fields->isEdited(7)) {
            // Nothing entered: nothing to send.
        } else if (delay.structured) {
            // The opposite case: the single box is in use, but the value held is a structure.
            logRepetitionDelayError();
            heldBack << delayHeld;
        } else if (shown(single) && m_fields->shouldWrite(7, single->value() != delay.minimum)
                   && takesEntry(m_ui->labelRepetionDelay, 7, -1, DLMS::Variant(quint16(single->value())), &heldBack)) {
            written(7, m_pushSetup->writeRepetitionDelay(quint16(single->value()), false));
        }
    }

    // Checked at the top but sent here, so that the attributes go out in ascending order.
    if (portChanged)
        written(8, m_pushSetup->writePortReference(m_ui->lineEditPortReference->text(), false));
    QSpinBox* sap = m_ui->spinBoxPushClientSap;
    // Both sides are compared as signed numbers. Without the cast, a held 200 shown as -56 would
    // differ from its own display and look like a change.
    if (!sap->isReadOnly() && shown(sap)
        && m_fields->shouldWrite(9, sap->value() != qint8(m_pushSetup->pushClientSap()))
        && takesEntry(m_ui->labelPushClientSap, 9, -1, DLMS::Variant(qint8(sap->value())), &heldBack))
        written(9, m_pushSetup->writePushClientSap(qint8(sap->value()), false));
    const QComboBox* method = m_ui->comboBoxPushOperationMethod;
    // For this box the enabled state stands for write access, as it has no read-only state to
    // test.
    if (method->isEnabled() && shown(method)
        && m_fields->shouldWrite(11, method->currentData().toInt() != m_pushSetup->pushOperationMethod()))
        written(11, m_pushSetup->writePushOperationMethod(quint8(method->currentData().toUInt()), false));

    bool anyRead = false;
    // A single attribute read among these is enough. The separate button for the push object list
    // passes the state of attribute 2 alone.
    for (quint16 attr = 2; attr <= 11; ++attr)
        anyRead = anyRead || m_fields->isRead(attr);
    EditedFields::endWrite(this, sent, heldBack, anyRead);
}
