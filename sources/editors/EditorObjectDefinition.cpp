/*
 * Turns one object definition into form fields and back: setObjectDefinition() fills the fields,
 * objectDefinition() builds a new definition from what they show. Every column has a page in a tab
 * widget with a hidden tab bar, and a list picks the page, so m_pages, the tabs and the list rows
 * have to keep the same order. Until bindFields() hands over an EditedFields the fields are plain;
 * after it, new pages are bound as they are built, and adding or removing a column by button marks
 * the attribute edited. For version 0 the restriction and the columns are hidden and left out of
 * the result.
 */
#include "EditorObjectDefinition.h"

#include "AppSettings.h"
#include "EditedFields.h"
#include "NumberSpinBox.h"
#include "WideSpinBox.h"
#include "ui_EditorObjectDefinition.h"

#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>

#include <limits>
#include <utility>

namespace {

// The position is the restriction type, stored as the item's data by the constructor. The code
// below relies on 1 being by date and 2 by entry.
const char* const objectDefinitionRestrictions[] = {
    QT_TRANSLATE_NOOP("EditorObjectDefinition", "None"),
    QT_TRANSLATE_NOOP("EditorObjectDefinition", "Restriction by date"),
    QT_TRANSLATE_NOOP("EditorObjectDefinition", "Restriction by entry"),
};

// Uses a fixed context, the one the texts are marked with, so a lookup finds them.
QString objectDefinitionText(const char* text)
{
    return QCoreApplication::translate("EditorObjectDefinition", text);
}

} // namespace

EditorObjectDefinition::EditorObjectDefinition(const DlmsPushSetup::ObjectDefinition& definition, bool editable,
                                               int version, QWidget* parent)
    : QWidget(parent, Qt::WindowFlags()),
      m_ui(new Ui_EditorObjectDefinition),
      m_editable(editable),
      m_version(version)
{
    m_ui->setupUi(this);
    m_ui->spinBoxClassId->setRange(0, 65535);
    // Signed, and just the range of the qint8 that objectDefinition() casts to, so the cast loses
    // nothing. The class id and data index ranges match quint16 in the same way.
    m_ui->spinBoxAttributeIndex->setRange(-128, 127);
    m_ui->spinBoxDataIndex->setRange(0, 65535);
    // The maximum, 4294967295, is beyond the int of a plain QSpinBox, hence the wide boxes and
    // their unsigned accessors.
    m_ui->spinBoxFromEntry->setRange(0, std::numeric_limits<quint32>::max());
    m_ui->spinBoxToEntry->setRange(0, std::numeric_limits<quint32>::max());
    for (int type = 0; type < 3; ++type)
        m_ui->comboBoxRestrictionType->addItem(objectDefinitionText(objectDefinitionRestrictions[type]), type);
    // Qt selects the first item added to an empty box. This takes that back, so no type is chosen
    // until a definition is set.
    m_ui->comboBoxRestrictionType->setCurrentIndex(-1);

    // Filled before the connections below exist, so the first fill emits no logicalNameChanged.
    // For the same reason showRestrictionGroups() is called by hand further down.
    setObjectDefinition(definition);
    m_ui->groupBoxRestriction->setVisible(version != 0);
    m_ui->groupBoxColumn->setVisible(version != 0);

    connect(m_ui->comboBoxRestrictionType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &EditorObjectDefinition::showRestrictionGroups);
    // The new page's fields are filled as read values, not as edits, so the added column has to be
    // marked as an edit on its own. m_fields is null until bindFields() has run.
    connect(m_ui->pushButtonAddColumn, &QPushButton::clicked, this, [this] {
        addColumnPage(DlmsPushSetup::CaptureObjectDefinition());
        if (m_fields)
            m_fields->markEdited(m_attr);
    });
    connect(m_ui->pushButtonRemoveColumn, &QPushButton::clicked, this, &EditorObjectDefinition::removeColumn);
    // It picks the column page to show, as a tab bar would: the columns'
    // values are in their pages' fields.
    EditedFields::markPageControl(m_ui->listWidget);
    // The row number serves directly as the tab index.
    connect(m_ui->listWidget, &QListWidget::currentRowChanged, m_ui->tabWidgetColumn, &QTabWidget::setCurrentIndex);
    connect(m_ui->lineEditLogicalName, &QLineEdit::textChanged, this,
            [this](const QString& text) { emit logicalNameChanged(this, text); });
    showRestrictionGroups();

    m_ui->tabWidgetColumn->tabBar()->hide();
    m_ui->pushButtonAddColumn->setVisible(AppSettings::instance()->startMode() == 2);
    // Comes after setObjectDefinition(), as findChildren() sees only widgets that exist by now,
    // the column pages included.
    applyEditable(this);
}

EditorObjectDefinition::~EditorObjectDefinition()
{
    delete m_ui;
}

void EditorObjectDefinition::applyEditable(QWidget* root)
{
    for (QAbstractSpinBox* box : root->findChildren<QAbstractSpinBox*>()) {
        box->setReadOnly(!m_editable);
        box->setButtonSymbols(m_editable ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    }
    for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
        // The spin boxes' own editors follow their boxes.
        if (!qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            edit->setReadOnly(!m_editable);
    }
    // Combo boxes have no read-only state, so they are disabled instead.
    for (QComboBox* combo : root->findChildren<QComboBox*>())
        combo->setEnabled(m_editable);
}

void EditorObjectDefinition::showRestrictionGroups()
{
    // With no item selected the data is invalid and toInt() would give 0, the type "None". The -1
    // keeps the two cases apart, though neither shows a group.
    const int type = m_ui->comboBoxRestrictionType->currentData().isValid()
                         ? m_ui->comboBoxRestrictionType->currentData().toInt()
                         : -1;
    m_ui->groupBoxRestrictionByDate->setVisible(type == 1);
    m_ui->groupBoxRestrictionByEntry->setVisible(type == 2);
}

void EditorObjectDefinition::setObjectDefinition(const DlmsPushSetup::ObjectDefinition& definition)
{
    m_ui->spinBoxAttributeIndex->setValue(definition.attributeIndex);
    m_ui->spinBoxClassId->setValue(definition.classId);
    m_ui->spinBoxDataIndex->setValue(definition.dataIndex);
    m_ui->spinBoxFromEntry->setUnsignedValue(definition.restriction.byEntry.fromEntry);
    m_ui->spinBoxToEntry->setUnsignedValue(definition.restriction.byEntry.toEntry);
    m_ui->lineEditLogicalName->setText(definition.logicalName);
    m_ui->lineEditFromDate->setText(definition.restriction.byDate.fromDate);
    m_ui->lineEditToDate->setText(definition.restriction.byDate.toDate);

    const int type = definition.restriction.restrictionType;
    // A type outside the list gets an item of its own, so that objectDefinition() returns it
    // unchanged. Type 5 adds "Restriction type 5" with 5 as its data, and the next call finds that
    // item instead of adding another.
    int index = m_ui->comboBoxRestrictionType->findData(type);
    if (index < 0) {
        m_ui->comboBoxRestrictionType->addItem(
            objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Restriction type %1")).arg(type), type);
        index = m_ui->comboBoxRestrictionType->count() - 1;
        m_ui->comboBoxRestrictionType->setItemData(index, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }
    m_ui->comboBoxRestrictionType->setCurrentIndex(index);

    // With an equal number of columns the pages are refilled in place, which keeps their bindings
    // and the page picked in the list.
    if (m_pages.size() == definition.columns.size()) {
        for (int i = 0; i < m_pages.size(); ++i)
            showColumn(m_pages.at(i), definition.columns.at(i));
        return;
    }
    // Deleting a page also takes its tab out of the tab widget. m_pages has to be emptied before
    // new pages are built, as their titles are numbered from its size.
    qDeleteAll(m_pages);
    m_pages.clear();
    m_ui->listWidget->clear();
    for (const DlmsPushSetup::CaptureObjectDefinition& column : definition.columns)
        addColumnPage(column);
}

// Builds a page with its four fields and adds it to the tabs, to m_pages and to the list together,
// which keeps the three in step.
QWidget* EditorObjectDefinition::addColumnPage(const DlmsPushSetup::CaptureObjectDefinition& column)
{
    auto* page = new QGroupBox(m_ui->groupBoxColumn);
    auto* layout = new QFormLayout(page);
    auto* classId = new NumberSpinBox(page);
    // The object names set here are the keys by which showColumn(), bindColumn() and
    // objectDefinition() find the fields again; a name changed here has to be changed there too.
    classId->setObjectName(QStringLiteral("spinBoxClassId"));
    // The range goes before the value: a QSpinBox starts with 0 to 99 and would cut a class id of
    // 115 to 99.
    classId->setRange(0, 65535);
    classId->setValue(column.classId);
    auto* logicalName = new QLineEdit(column.logicalName, page);
    logicalName->setObjectName(QStringLiteral("lineEditLogicalName"));
    auto* attributeIndex = new NumberSpinBox(page);
    attributeIndex->setObjectName(QStringLiteral("spinBoxAttributeIndex"));
    attributeIndex->setRange(-128, 127);
    attributeIndex->setValue(column.attributeIndex);
    auto* dataIndex = new NumberSpinBox(page);
    dataIndex->setObjectName(QStringLiteral("spinBoxDataIndex"));
    dataIndex->setRange(0, 65535);
    dataIndex->setValue(column.dataIndex);
    layout->addRow(objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Class id")), classId);
    layout->addRow(objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Logical name")), logicalName);
    layout->addRow(objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Attribute index")), attributeIndex);
    layout->addRow(objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Data index")), dataIndex);
    auto* eraseRow = new QHBoxLayout;
    eraseRow->addStretch(100);
    auto* erase = new QPushButton(tr("Erase"), page);
    erase->setObjectName(QStringLiteral("pushButtonErase"));
    eraseRow->addWidget(erase);
    layout->addRow(eraseRow);
    auto* line = new QFrame(page);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addRow(line);
    // Erase empties the page's four fields; the page itself stays.
    connect(erase, &QPushButton::clicked, page, [classId, logicalName, attributeIndex, dataIndex] {
        // The captured pointers stay valid: the page is both the parent of these fields and the
        // context of the connection, so both end with it.
        classId->setValue(0);
        logicalName->clear();
        attributeIndex->setValue(0);
        dataIndex->setValue(0);
    });

    // The page is not in m_pages yet, hence the + 1: with two pages there, this one becomes
    // "Object 3".
    const QString title =
        objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Object %1")).arg(m_pages.size() + 1);
    m_ui->tabWidgetColumn->addTab(page, title);
    m_pages << page;
    m_ui->listWidget->addItem(title);
    if (m_fields) {
        // By now m_pages contains the page, so its size is the page's number, counted from 1 as in
        // bindFields().
        bindColumn(page, m_pages.size());
        // Has to be a named variable: a temporary would be gone before showColumn() sets the
        // values.
        const EditedFields::Fill filling = m_fields->fill();
        showColumn(page, column);
    }
    return page;
}

// Expects a page built by addColumnPage(): the fields are looked up by name and used without a
// null check.
void EditorObjectDefinition::showColumn(QWidget* page, const DlmsPushSetup::CaptureObjectDefinition& column)
{
    page->findChild<QSpinBox*>(QStringLiteral("spinBoxClassId"))->setValue(column.classId);
    page->findChild<QLineEdit*>(QStringLiteral("lineEditLogicalName"))->setText(column.logicalName);
    page->findChild<QSpinBox*>(QStringLiteral("spinBoxAttributeIndex"))->setValue(column.attributeIndex);
    page->findChild<QSpinBox*>(QStringLiteral("spinBoxDataIndex"))->setValue(column.dataIndex);
}

void EditorObjectDefinition::bindColumn(QWidget* page, int number)
{
    // The first arg() fills %1 and leaves %2 for the loop: number 2 gives "column 2 %2", and then
    // "column 2 class id".
    const QString member = QStringLiteral("column %1 %2").arg(number);
    const struct {
        const char* name;
        const char* member;
    } fields[] = {
        {"spinBoxClassId", "class id"},
        {"lineEditLogicalName", "logical name"},
        {"spinBoxAttributeIndex", "attribute index"},
        {"spinBoxDataIndex", "data index"},
    };
    for (const auto& field : fields)
        m_fields->bind(m_attr, page->findChild<QWidget*>(QString::fromLatin1(field.name)),
                       member.arg(QString::fromLatin1(field.member)));
}

void EditorObjectDefinition::bindFields(EditedFields* fields, quint16 attr,
                                        const DlmsPushSetup::ObjectDefinition& shown)
{
    // Both members are set first, because bindColumn() uses them, and so does addColumnPage() when
    // setObjectDefinition() builds pages.
    m_fields = fields;
    m_attr = attr;
    const struct {
        QWidget* field;
        const char* member;
    } own[] = {
        {m_ui->spinBoxClassId, "class id"},
        {m_ui->lineEditLogicalName, "logical name"},
        {m_ui->spinBoxAttributeIndex, "attribute index"},
        {m_ui->spinBoxDataIndex, "data index"},
        {m_ui->comboBoxRestrictionType, "restriction type"},
        {m_ui->lineEditFromDate, "from date"},
        {m_ui->lineEditToDate, "to date"},
        {m_ui->spinBoxFromEntry, "from entry"},
        {m_ui->spinBoxToEntry, "to entry"},
    };
    for (const auto& field : own)
        fields->bind(attr, field.field, QString::fromLatin1(field.member));
    for (int i = 0; i < m_pages.size(); ++i)
        bindColumn(m_pages.at(i), i + 1);
    // Lives to the end of the method and so covers the whole refill. If `shown` has another number
    // of columns than there are pages, the pages bound above are dropped and new ones are built
    // and bound.
    const EditedFields::Fill filling = fields->fill();
    setObjectDefinition(shown);
}

void EditorObjectDefinition::removeColumn()
{
    const int row = m_ui->listWidget->currentRow();
    // The row is -1 when nothing is selected.
    if (row < 0 || row >= m_pages.size())
        return;
    // The page leaves m_pages before it is deleted, so no dangling pointer stays in the list; its
    // tab goes with it.
    delete m_pages.takeAt(row);
    if (m_fields)
        m_fields->markEdited(m_attr);
    // The titles are plain numbers, so the list is written anew: with "Object 2" of three removed,
    // the former "Object 3" becomes "Object 2".
    m_ui->listWidget->clear();
    for (int i = 0; i < m_pages.size(); ++i)
        m_ui->listWidget->addItem(
            objectDefinitionText(QT_TRANSLATE_NOOP("EditorObjectDefinition", "Object %1")).arg(i + 1));
    // Nothing stays selected, so another click on the remove button does nothing until a column is
    // picked.
    m_ui->listWidget->setCurrentRow(-1);
}

QStringList EditorObjectDefinition::heldBackEntries() const
{
    QStringList held;
    // The entry bounds matter only for restriction type 2. With no type selected the data converts
    // to 0, which returns the empty list as well.
    if (m_version == 0 || quint8(m_ui->comboBoxRestrictionType->currentData().toUInt()) != 2)
        return held;
    // The list carries them as double-long-unsigned.
    const quint8 type = DLMS::DoubleLongUnsigned;
    const std::pair<const WideSpinBox*, const QLabel*> bounds[] = {
        {m_ui->spinBoxFromEntry, m_ui->labelFromEntry},
        {m_ui->spinBoxToEntry, m_ui->labelToEntry},
    };
    // Both bounds are checked, so one call can name two entries. An empty result means that
    // nothing is held back.
    for (const auto& bound : bounds) {
        const DlmsNumbers::Entry entry = bound.first->entry(type);
        if (!entry.ok())
            held << EditedFields::heldBackEntry(
                QStringLiteral("%1, %2").arg(m_ui->lineEditLogicalName->text(), bound.second->text()), entry, type);
    }
    return held;
}

DlmsPushSetup::ObjectDefinition EditorObjectDefinition::objectDefinition()
{
    DlmsPushSetup::ObjectDefinition definition;
    definition.classId = quint16(m_ui->spinBoxClassId->value());
    definition.logicalName = m_ui->lineEditLogicalName->text();
    definition.attributeIndex = qint8(m_ui->spinBoxAttributeIndex->value());
    definition.dataIndex = quint16(m_ui->spinBoxDataIndex->value());
    // The restriction and the columns keep what a newly made definition has.
    if (m_version == 0)
        return definition;
    // The dates and the entries are both copied whatever the type is; restrictionType tells which
    // of them applies.
    definition.restriction.restrictionType = quint8(m_ui->comboBoxRestrictionType->currentData().toUInt());
    definition.restriction.byDate.fromDate = m_ui->lineEditFromDate->text();
    definition.restriction.byDate.toDate = m_ui->lineEditToDate->text();
    // The cast keeps the low 32 bits and reports nothing. Entries that do not fit are named by
    // heldBackEntries(), which a caller has to ask separately.
    definition.restriction.byEntry.fromEntry = quint32(m_ui->spinBoxFromEntry->unsignedValue());
    definition.restriction.byEntry.toEntry = quint32(m_ui->spinBoxToEntry->unsignedValue());
    // m_columns is a member and keeps the columns of the last call; without this a second call
    // would return them twice.
    m_columns.clear();
    // The columns come out in the order of m_pages. qAsConst() keeps the loop from detaching the
    // list.
    for (QWidget* page : qAsConst(m_pages)) {
        DlmsPushSetup::CaptureObjectDefinition column;
        column.classId = quint16(page->findChild<QSpinBox*>(QStringLiteral("spinBoxClassId"))->value());
        column.logicalName = page->findChild<QLineEdit*>(QStringLiteral("lineEditLogicalName"))->text();
        column.attributeIndex = qint8(page->findChild<QSpinBox*>(QStringLiteral("spinBoxAttributeIndex"))->value());
        column.dataIndex = quint16(page->findChild<QSpinBox*>(QStringLiteral("spinBoxDataIndex"))->value());
        m_columns << column;
    }
    definition.columns = m_columns.toVector();
    return definition;
}
