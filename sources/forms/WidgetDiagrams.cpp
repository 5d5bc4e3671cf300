/*
 * Shows a meter's present electrical values in a table and, once rows are built, in two phasor
 * diagrams. The first Read fetches the profile's capture object list, then asks the meter to
 * capture; a successful capture leads to reading the buffer, and the buffer fills the table and
 * the diagrams. In continuous mode each filled table starts the next capture, so exchanges follow
 * one another without a timer. Everything hangs on one shared profile object: activation and
 * deactivation assign new contents to it in place, so the pointer and the signal connections made
 * in the constructor stay good. The rows come from the dictionary's description or, if that gives
 * none, from the list the meter sends.
 */
#include "WidgetDiagrams.h"

#include "ApparentPowerDiagram.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsObject.h"
#include "DlmsProfileGeneric.h"
#include "EditedFields.h"
#include "VectorDiagram.h"
#include "ui_WidgetDiagrams.h"

#include <QDebug>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>

namespace {

const DLMS::Obis instantaneousProfile(QStringLiteral("1.0.94.7.0.255"));
// Asks for "Z2" and one more digit at the start of the text: "Z21" and "Z215A" match, "Z2" and
// "Z31" don't.
const QRegularExpression onePhaseModels(QStringLiteral("^Z2\\d.*"));
// Only marked for translation here, as a static array is built before a translator is installed;
// the constructor calls tr() on each. The context must stay the class name, or tr() won't find the
// texts.
const char* const diagramHeaders[] = {
    QT_TRANSLATE_NOOP("WidgetDiagrams", "Parameter name"),
    QT_TRANSLATE_NOOP("WidgetDiagrams", "Parameter value"),
};

QVector<DLMS::Obis> obisList(const QStringList& texts)
{
    QVector<DLMS::Obis> result;
    for (const QString& text : texts)
        result << DLMS::Obis(text);
    return result;
}

// The order of this list is the order of the table rows. It is built on the first call and kept,
// so the returned reference stays valid.
const QVector<DLMS::Obis>& onePhaseValues()
{
    static const QVector<DLMS::Obis> values = obisList(
        {"1.0.11.7.0.255", "1.0.12.7.0.255", "1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255", "1.0.13.7.0.255",
         "1.0.14.7.0.255"});
    return values;
}

// The same for every model that onePhaseModels doesn't match: 19 rows instead of 7, with
// 1.0.14.7.0.255 closing both lists.
const QVector<DLMS::Obis>& threePhaseValues()
{
    static const QVector<DLMS::Obis> values = obisList(
        {"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255",
         "1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255", "1.0.23.7.0.255", "1.0.43.7.0.255", "1.0.63.7.0.255",
         "1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255", "1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255",
         "1.0.14.7.0.255"});
    return values;
}

QTableWidgetItem* fixedItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

} // namespace

WidgetDiagrams::WidgetDiagrams(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/diagram.png")), tr("Diagrams"), parent),
      ui(new Ui_WidgetDiagrams),
      m_profile(new DlmsProfileGeneric(DlmsObject())),
      m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    QTableWidget* table = ui->tableWidget;
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setColumnCount(2);
    table->setHorizontalHeaderLabels({tr(diagramHeaders[0]), tr(diagramHeaders[1])});
    // Continuous reading is the engineer's choice, no value of the meter.
    EditedFields::markPageControl(ui->checkBox);

    DlmsProfileGeneric* profile = m_profile.data();
    followReadiness(profile);
    connectObject(profile);
    connect(profile, &IDlmsBaseObject::readinessChange, ui->pushButtonRead, &QWidget::setEnabled);
    connect(ui->pushButtonRead, &QPushButton::clicked, this, &WidgetDiagrams::read);
    connect(profile, &DlmsProfileGeneric::updateCaptureObject, this, &WidgetDiagrams::onCaptureObjects);
    connect(profile, &IDlmsBaseObject::executeSuccess, this, &WidgetDiagrams::afterCapture);
    // Attribute 2 of a profile is its buffer. The table is bound to that number, and so are the
    // diagrams' angle boxes later, so forget(2) and markRead(2) reach them all.
    m_fields->bind(2, table);
    onReadWithoutValue(profile, this, [this](ushort attr) {
        if (attr == 2)
            forgetValues();
    });
    // A refused capture leaves no current value to show either.
    connect(profile, &IDlmsBaseObject::executeFail, this, &WidgetDiagrams::forgetValues);
    connect(profile, &IDlmsBaseObject::executeException, this, &WidgetDiagrams::forgetValues);
    connect(profile, &DlmsProfileGeneric::updateBuffer, this, &WidgetDiagrams::onUpdateBuffer);
    // A refused or failed exchange ends continuous mode: its values would
    // otherwise pass for live ones. The base reports it.
    for (auto failure : {&IDlmsBaseObject::readFail, &IDlmsBaseObject::executeFail})
        connect(profile, failure, this, &WidgetDiagrams::stopContinuous);
    for (auto failure : {&IDlmsBaseObject::readException, &IDlmsBaseObject::executeException})
        connect(profile, failure, this, &WidgetDiagrams::stopContinuous);

    startLife();
}

WidgetDiagrams::~WidgetDiagrams()
{
    // Must come before ui is deleted, because the tabs are reached through ui->tabWidget.
    deleteDiagrams();
    delete ui;
}

ApparentPowerDiagram* WidgetDiagrams::apparentPowerDiagram() const
{
    return m_apparentPower;
}

VectorDiagram* WidgetDiagrams::vectorDiagram() const
{
    return m_vector;
}

void WidgetDiagrams::clearContent()
{
    m_fields->clear();
    deleteDiagrams();
}

// Drops what the last buffer gave, in the bound fields and in the diagrams, but keeps the rows and
// tabs for the next reading. The diagrams may not exist yet, hence the check in the loop.
void WidgetDiagrams::forgetValues()
{
    m_fields->forget(2);
    for (Diagram::PhasorDiagram* diagram : {static_cast<Diagram::PhasorDiagram*>(m_apparentPower.data()),
                                            static_cast<Diagram::PhasorDiagram*>(m_vector.data())}) {
        if (diagram)
            diagram->showNotRead();
    }
}

void WidgetDiagrams::deleteDiagrams()
{
    // Takes index 0 each time, since removal shifts the remaining tabs down. removeTab() only
    // detaches the page, so it has to be deleted here.
    while (ui->tabWidget->count() > 0) {
        QWidget* tab = ui->tabWidget->widget(0);
        ui->tabWidget->removeTab(0);
        delete tab;
    }
}

void WidgetDiagrams::activate()
{
    if (!core())
        return;
    const Dictionary::Object* description = core()->dictionaryHelper()->findObject(instantaneousProfile);
    if (!description || !core()->isMakerDevice())
        return;
    *m_profile = DlmsProfileGeneric(DlmsObject(*description, core()));
    // Method 2 of a profile is capture, on which every reading here depends. The question goes to
    // the profile just assigned, so the assignment has to come first.
    if (!m_profile->isExecutable(2)) {
        setVisible(false);
        return;
    }
    setTabHidden(false);
    setActive(true);

    // Old diagrams must go before buildRows(), which makes new ones only when there are none.
    clearContent();
    // A collection that lists no capture objects leaves the rows to the
    // ones the meter sends.
    buildRows(description->captureObjects);
}

// Picks from the given columns those the page shows, in the page's order and not the meter's. An
// empty list leaves m_rows empty and makes no diagrams, which lets onCaptureObjects() try again
// with the meter's own list.
void WidgetDiagrams::buildRows(const QVector<DLMS::CaptureObject>& columns)
{
    m_rows.clear();
    const QVector<DLMS::Obis>& values = core()->modelMatches(onePhaseModels) ? onePhaseValues() : threePhaseValues();
    for (const DLMS::Obis& name : values) {
        // Only the logical name is compared here; the attribute index is taken over from the
        // column found and helps onUpdateBuffer() find the value.
        const auto found = std::find_if(columns.cbegin(), columns.cend(),
                                        [&name](const DLMS::CaptureObject& c) { return c.logicalName == name; });
        if (found == columns.cend())
            return;
        m_rows << *found;
    }
    // Existing diagrams are kept: a second pass would add the tabs and connect the buffer signal
    // twice.
    if (m_apparentPower)
        return;
    m_apparentPower = new ApparentPowerDiagram(core(), m_profile, this);
    connect(m_profile.data(), &DlmsProfileGeneric::updateBuffer, m_apparentPower.data(),
            &ApparentPowerDiagram::onUpdateBuffer);
    ui->tabWidget->addTab(m_apparentPower, ApparentPowerDiagram::title());
    m_vector = new VectorDiagram(core(), m_profile, this);
    connect(m_profile.data(), &DlmsProfileGeneric::updateBuffer, m_vector.data(), &VectorDiagram::onUpdateBuffer);
    ui->tabWidget->addTab(m_vector, VectorDiagram::title());
    // The casts give both pointers the common base type that the list needs. Binding the angle
    // boxes to attribute 2 lets them be cleared and marked together with the table.
    for (Diagram::PhasorDiagram* diagram : {static_cast<Diagram::PhasorDiagram*>(m_apparentPower.data()),
                                            static_cast<Diagram::PhasorDiagram*>(m_vector.data())}) {
        for (QDoubleSpinBox* angle : diagram->angleBoxes())
            m_fields->bind(2, angle);
    }
}

// Puts the page back to its state before a meter. Resetting captureObjectsRequested makes the
// first Read on the next meter fetch that meter's own list instead of going straight to capture.
void WidgetDiagrams::diactivate()
{
    AwesomeTab::diactivate();
    *m_profile = DlmsProfileGeneric(DlmsObject());
    ui->checkBox->setChecked(false);
    clearContent();
    m_rows.clear();
    setTabHidden(true);
    captureObjectsRequested = false;
}

// The column list is needed to place the values, so the first Read asks for it and
// onCaptureObjects() goes on to the capture. Later presses capture at once.
void WidgetDiagrams::read()
{
    if (!captureObjectsRequested) {
        captureObjectsRequested = true;
        m_profile->readCaptureObjects();
    } else {
        m_profile->capture();
    }
}

void WidgetDiagrams::onCaptureObjects()
{
    // Rows already built from the dictionary win; the meter's list fills in only when there are
    // none.
    if (m_rows.isEmpty())
        buildRows(m_profile->captureObjects());
    if (m_rows.isEmpty()) {
        const QString text = tr("%0: the meter's instantaneous profile captures none of the values the page "
                                "shows; nothing was read.")
                                 .arg(title());
        qWarning().noquote() << text;
        emit statusMessage(text);
        // Asked again on the next Read.
        captureObjectsRequested = false;
        return;
    }
    m_profile->capture();
}

// The buffer is read only after the meter has confirmed the capture, so that it holds the new
// entry.
void WidgetDiagrams::afterCapture()
{
    m_profile->readBuffer();
}

void WidgetDiagrams::stopContinuous()
{
    // Clearing the box is enough to end the cycle, as onUpdateBuffer() checks it before each new
    // capture.
    ui->checkBox->setChecked(false);
}

void WidgetDiagrams::onUpdateBuffer()
{
    // Held until the method returns, so it spans every cell written below.
    const EditedFields::Fill filling = m_fields->fill();
    QTableWidget* table = ui->tableWidget;
    table->setRowCount(m_rows.size());
    const Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const QVector<DLMS::CaptureObject>& columns = m_profile->captureObjects();
    // Only the first entry is shown. With an empty buffer the entry is a default Variant, elements
    // becomes 0 and every value cell shows "-".
    const DLMS::Variant entry = m_profile->buffer().isEmpty() ? DLMS::Variant() : m_profile->buffer().first();
    const int elements = entry.isStructure() || entry.isArray() ? entry.count() : 0;
    for (int i = 0; i < m_rows.size(); ++i) {
        const DLMS::CaptureObject& row = m_rows.at(i);
        // Each value under its own name, wherever the meter's list puts it.
        int column = -1;
        // Stops at the first column where both name and attribute index agree. If the meter lists
        // a clock first and 1.0.31.7.0.255 second, that row gets column 1 and so takes
        // entry.at(1).
        for (int c = 0; c < columns.size() && column < 0; ++c) {
            if (columns.at(c).logicalName == row.logicalName && columns.at(c).attributeIndex == row.attributeIndex)
                column = c;
        }
        table->setItem(i, 0, fixedItem(helper->objectName(row.logicalName)));
        // An entry may be shorter than the column list: column 5 of an entry with 5 elements fails
        // the test and shows "-", as does a row with no column (-1).
        const QString value = column >= 0 && column < elements
                                  ? helper->castValue(row.logicalName, quint8(row.attributeIndex), entry.at(column))
                                  : QStringLiteral("-");
        // The table owns its items and deletes the one it replaces, so refilling on each cycle
        // doesn't pile them up.
        table->setItem(i, 1, fixedItem(value));
    }
    m_fields->markRead(2);
    // One cycle in flight: the next capture follows the buffer.
    if (ui->checkBox->isChecked())
        m_profile->capture();
}
