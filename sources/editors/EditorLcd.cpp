/*
 * Shows and edits two attributes of a profile generic object: the capture period (4) in a spin box
 * and the list of captured objects (3) in a table. Activation looks the object up in the
 * dictionary and assigns a described proxy into the one made at construction. Reads come back as
 * signals that fill the widgets and mark the attribute's key as read, while the raw values are
 * kept beside them. A write takes a key that is edited and writable, and encodes it from those raw
 * values so the meter gets its own types back.
 */
#include "EditorLcd.h"

#include "DlmsNumbers.h"
#include "EditedFields.h"

#include "DialogCaptureEdit.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsProfileGeneric.h"
#include "ModelDictionaryCaptureObjects.h"
#include "ProxyRequests.h"
#include "ValueForm.h"
#include "WideSpinBox.h"
#include "ui_EditorLcd.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>

// The proxy starts without a description and keeps its address for the editor's whole life.
// activate() and diactivate() assign into it rather than replace it, so the connections made to it
// here still hold.
EditorLcd::EditorLcd(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Settings Lcd"), parent),
      m_ui(new Ui_EditorLcd),
      m_logicalName(logicalName),
      m_model(new Dictionary::ModelDictionaryCaptureObjects(nullptr, core ? core->dictionaryHelper() : nullptr)),
      m_object(new DlmsProfileGeneric(DlmsObject()))
{
    m_ui->setupUi(this);
    m_ui->tableView->setModel(m_model);
    m_ui->tableView->resizeColumnsToContents();
    m_ui->spinBoxCapturePeriod->setRange(0, 255);

    connect(m_ui->pushButtonAddRow, &QPushButton::clicked, this, &EditorLcd::onAddRowClicked);
    connect(m_ui->pushButtonDeleteRow, &QPushButton::clicked, this, &EditorLcd::onDeleteRowClicked);
    connect(m_ui->pushButtonReadAll, &QPushButton::clicked, this, &EditorLcd::readAll);
    connect(m_ui->pushButtonWriteAll, &QPushButton::clicked, this, [this] {
        QStringList heldBack;
        const bool sent = writeAll(&heldBack);
        endWrite(sent, heldBack);
    });
    connect(m_ui->pushButtonReadPeriod, &QPushButton::clicked, this, [this] { m_object->readCapturePeriod(); });
    connect(m_ui->pushButtonWritePeriod, &QPushButton::clicked, this, &EditorLcd::onWritePeriodClicked);
    followReadiness(m_object);
    connect(m_object, &DlmsProfileGeneric::updateCaptureObject, this, &EditorLcd::onUpdateCaptureObject);
    connect(m_object, &DlmsProfileGeneric::updateCapturePeriod, this, &EditorLcd::onUpdateCapturePeriod);
    // Connected after onUpdateCaptureObject(): Qt calls slots in the order of connection, so the
    // columns are measured once the new rows are in the table.
    connect(m_object, &DlmsProfileGeneric::updateCaptureObject, m_ui->tableView, &QTableView::resizeColumnsToContents);
    connect(m_model, &QAbstractItemModel::rowsInserted, m_ui->tableView, &QTableView::resizeColumnsToContents);
    m_fields = new EditedFields(this);
    // The keys are the attribute indexes, the same numbers that isReadable(), isWritable() and the
    // read signals use.
    m_fields->bind(4, m_ui->spinBoxCapturePeriod);
    m_fields->bindView(3, m_ui->tableView, [this] { m_model->clear(); });
    m_fields->followObject(m_object);
    // The list goes whole: rows added to one not read would replace the
    // meter's own, so only a list read takes rows or gives them up.
    connect(m_fields, &EditedFields::readChanged, this, [this](int key) {
        if (key == 3 || key < 0)
            updateRowButtons();
    });
    // The values as the meter sent them, in their own types: what the
    // engineer leaves goes back so.
    connect(m_object->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& data) {
        if (attr == 4 && ValueForm::isInteger(data.type()))
            m_periodRead = data;
        else if (attr == 3)
            m_listRead = data;
    });
    connectObject(m_object);
    // A re-read without a value leaves nothing of the earlier one to show or
    // to write back.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        if (attr == 3) {
            m_listRead = DLMS::Variant();
        } else if (attr == 4) {
            m_periodRead = DLMS::Variant();
        }
    });

    startLife();
}

EditorLcd::~EditorLcd()
{
    // This frees the struct of pointers; the widgets are children of the editor and go with its
    // base class. The model was created without a parent, so it has to be deleted here.
    delete m_ui;
    delete m_object;
    delete m_model;
}

void EditorLcd::setControlsVisible(bool visible)
{
    m_ui->widgetControl->setVisible(visible);
}

QVector<DLMS::CaptureObject> EditorLcd::captureObjects() const
{
    // The table's present rows, which may hold additions and removals not yet written, unlike the
    // list in the proxy.
    return m_model->captureObjects();
}

void EditorLcd::activate()
{
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_object = DlmsProfileGeneric(DlmsObject(*description, core()));
    // One readable attribute is enough to open the editor; with neither it returns before
    // setActive(true).
    if (!m_object->isReadable(3) && !m_object->isReadable(4))
        return;
    // "Write all" and the row buttons are not enabled here: they wait for a value to arrive.
    m_ui->pushButtonReadAll->setEnabled(true);
    m_ui->pushButtonReadPeriod->setEnabled(m_object->isReadable(4));
    const bool periodWritable = m_object->isWritable(4);
    m_ui->pushButtonWritePeriod->setEnabled(periodWritable);
    m_ui->spinBoxCapturePeriod->setReadOnly(!periodWritable);
    m_ui->spinBoxCapturePeriod->setButtonSymbols(periodWritable ? QAbstractSpinBox::UpDownArrows
                                                                : QAbstractSpinBox::NoButtons);
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

void EditorLcd::diactivate()
{
    AwesomeTab::diactivate();
    for (QPushButton* button : {m_ui->pushButtonAddRow, m_ui->pushButtonDeleteRow, m_ui->pushButtonWriteAll,
                                m_ui->pushButtonReadAll, m_ui->pushButtonReadPeriod, m_ui->pushButtonWritePeriod})
        button->setEnabled(false);
    *m_object = DlmsProfileGeneric(DlmsObject());
}

void EditorLcd::clearContent()
{
    m_fields->clear();
    // The raw values go together with the fields, or a later write could take its type or its list
    // entries from content no longer shown.
    m_periodRead = m_listRead = DLMS::Variant();
}

void EditorLcd::readAll()
{
    m_object->readCapturePeriod();
    m_object->readCaptureObjects();
}

bool EditorLcd::anyRead() const
{
    return m_fields->anyRead();
}

void EditorLcd::endWrite(bool sent, const QStringList& heldBack)
{
    EditedFields::endWrite(this, sent, heldBack, anyRead());
}

// Returns true when at least one write was handed to the proxy, which does not mean the meter
// accepted it. Edits that could not go are named in heldBack.
bool EditorLcd::writeAll(QStringList* heldBack)
{
    // Only what the engineer changed goes.
    bool sent = writePeriod(heldBack);
    if (!m_fields->isEdited(3) || !m_object->isWritable(3))
        return sent;
    if (!m_fields->isRead(3)) {
        if (heldBack)
            *heldBack << EditedFields::heldBack(m_ui->groupBox_2->title(), EditedFields::HeldBack::NotRead);
        return sent;
    }
    // The list goes whole: an entry as the meter listed it goes back in its
    // own bytes; a new one is built. The proxy keeps the data index read in
    // the high byte of the attribute index; a new entry has 0 there.
    const QVector<DLMS::CaptureObject> read = m_object->captureObjects();
    const QVector<DLMS::Variant> readElements = m_listRead.isArray() ? m_listRead.elements() : QVector<DLMS::Variant>();
    // Each element read is used once, so repeats keep their own bytes. If the meter listed A, B, A
    // and the table now holds A, A, B, the elements go out as 0, 2, 1.
    QVector<bool> used(read.size(), false);
    QVector<DLMS::Variant> elements;
    for (const DLMS::CaptureObject& capture : m_model->captureObjects()) {
        int match = -1;
        // The parsed list and the raw elements are paired by position, which means something only
        // at equal lengths. Otherwise nothing matches and each entry is built anew.
        if (read.size() == readElements.size()) {
            for (int i = 0; i < read.size() && match < 0; ++i) {
                if (!used.at(i) && read.at(i) == capture)
                    match = i;
            }
        }
        if (match >= 0) {
            used[match] = true;
            elements << readElements.at(match);
            continue;
        }
        // An attribute index of 0x0102 goes out as attribute 2 with data index 1. The low byte
        // passes through quint8 to qint8, so 0xFF becomes -1.
        elements << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint16(capture.classId)),
                                                         DLMS::Variant(capture.logicalName),
                                                         DLMS::Variant(qint8(quint8(capture.attributeIndex & 0xFF))),
                                                         DLMS::Variant(quint16(capture.attributeIndex >> 8))},
                                  true);
    }
    reportUnsent(this, m_object, Request::Write, 3, m_object->writeCaptureObjects(DLMS::Variant(elements)));
    return true;
}

void EditorLcd::onUpdateCapturePeriod()
{
    // A period past the form's range is shown and written back as read; an
    // entry spans what the type read holds.
    const quint32 period = m_object->capturePeriod();
    {
        const EditedFields::Fill filling = m_fields->fill();
        WideSpinBox* box = m_ui->spinBoxCapturePeriod;
        const quint8 type = m_object->capturePeriodType();
        // The range comes before the value, as a spin box holds its value to the range. For a type
        // that is not a whole number the upper limit is the larger of the period and 255: 3600
        // gives 0 to 3600, 10 gives 0 to 255.
        if (DlmsNumbers::isWholeNumber(type))
            box->setTypeRange(type);
        else
            box->setRange(0, std::max<quint32>(period, 255));
        box->setBits(period);
    }
    m_fields->markRead(4);
    m_ui->pushButtonWriteAll->setEnabled(true);
}

void EditorLcd::updateRowButtons()
{
    const bool enabled = m_fields->isRead(3) && m_object->isWritable(3);
    m_ui->pushButtonAddRow->setEnabled(enabled);
    m_ui->pushButtonDeleteRow->setEnabled(enabled);
}

void EditorLcd::onUpdateCaptureObject()
{
    // As the meter listed them, repeats included: only "Add" refuses repeats.
    const QVector<DLMS::CaptureObject> captures = m_object->captureObjects();
    {
        const EditedFields::Fill filling = m_fields->fill();
        m_model->setCaptureObjects(&captures);
    }
    m_fields->markRead(3);
    m_ui->pushButtonWriteAll->setEnabled(true);
}

void EditorLcd::onWritePeriodClicked()
{
    QStringList heldBack;
    const bool sent = writePeriod(&heldBack);
    endWrite(sent, heldBack);
}

// Returns false when the period is unedited, not writable, or does not fit the type to be sent.
// The last case is added to heldBack, or shown at once in a message box when the caller passes no
// list.
bool EditorLcd::writePeriod(QStringList* heldBack)
{
    if (!m_fields->isEdited(4) || !m_object->isWritable(4))
        return false;
    // What the box shows, in the type read; not read, as the proxy writes it
    // (double-long-unsigned).
    const bool typeRead = !m_periodRead.isNull();
    const quint8 type = typeRead ? m_periodRead.type() : quint8(DLMS::DoubleLongUnsigned);
    const DlmsNumbers::Entry entry = m_ui->spinBoxCapturePeriod->entry(type);
    if (entry.ok()) {
        // The generic write sends the value in the type it was read with; writeCapturePeriod()
        // takes a plain quint32 and serves the case where no type is known.
        reportUnsent(this, m_object, Request::Write, 4,
                     typeRead ? m_object->write(4, entry.value)
                              : m_object->writeCapturePeriod(quint32(entry.value.toUInt64())));
        return true;
    }
    const QString text = EditedFields::heldBackEntry(m_ui->label->text(), entry, type);
    if (heldBack)
        *heldBack << text;
    QMessageBox::warning(this, title(), text, QMessageBox::Ok);
    return false;
}

void EditorLcd::onAddRowClicked()
{
    if (!m_fields->isRead(3))
        return;
    // A table already holding maximumRows rows is refused, and one with a single row fewer takes
    // the last. The test precedes the dialog so that no entry is filled in for nothing.
    if (m_model->rowCount() > maximumRows - 1) {
        QMessageBox::warning(this, title(), tr("Maximum allowed number of objects: %0").arg(maximumRows),
                             QMessageBox::Ok);
        return;
    }
    Dictionary::DialogCaptureEdit dialog(core()->dictionaryHelper(), nullptr, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_model->addCaptureObject(dialog.captureObject());
}

void EditorLcd::onDeleteRowClicked()
{
    // selectedRows(0) gives one index, in column 0, for each row selected across all its columns,
    // so a row is not passed twice.
    const QModelIndexList rows = m_ui->tableView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    // The model resets itself: no row signal says it.
    m_model->removeRows(rows);
    // Without this mark writeAll() would take the list for unedited and skip it, and the removal
    // would not reach the meter.
    m_fields->markEdited(3);
}
