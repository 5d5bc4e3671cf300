/*
 * Edits a dictionary collection through a tree of classes and objects, a panel for one object and
 * a few header fields. The tree model holds the edited state, while m_collection is a snapshot
 * that rebuildWorkingCopy() takes from it and that m_helper works on. Selecting an object copies
 * it into the panel and its table models, and storeObject() writes the whole panel back. Saving
 * takes a new snapshot, adds the header fields and checks name and parameters against the other
 * collections. The result is then read through collection().
 */
#include "DialogCollection.h"
#include "ui_DialogCollection.h"

#include "ApplicationInfo.h"
#include "Designer.h"
#include "DialogApplyDescription.h"
#include "DialogAttributeEdit.h"
#include "DialogCaptureEdit.h"
#include "DialogClassEdit.h"
#include "DialogMethodEdit.h"
#include "DialogObjectEdit.h"
#include "DictionaryClasses.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryHelper.h"
#include "DictionaryUnit.h"
#include "ModelDictionaryAttributes.h"
#include "ModelDictionaryCaptureObjects.h"
#include "ModelDictionaryMethods.h"
#include "ModelDictionaryObject.h"
#include "WholeTextFields.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace Dictionary {

namespace {

constexpr int MaxClientAddress = 126;
constexpr int MaxShownScalar = 10;

// Rows of a contiguous selection, from the top.
QList<int> collectionEditorSelectedRows(QAbstractItemView* view)
{
    // The selection lists rows in the order they were selected, so they are sorted. Callers pass
    // the first row and the count on to removeRows(): rows 2, 3 and 4 become a removal of 3 rows
    // from row 2, which is right only for a selection without gaps.
    QList<int> rows;
    if (!view->selectionModel())
        return rows;
    for (const QModelIndex& index : view->selectionModel()->selectedRows(0))
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

// The work is done on a copy of the given collection, or on an empty one when there is none. The
// control and its dictionaries are used at once and must not be null. The helper is built from
// m_collection and the models from the helper, so these members have to be declared in that order.
DialogCollection::DialogCollection(DictionaryCollection* collection, DictionaryControl* control, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogCollection)
    , m_source(collection)
    , m_collection(collection ? new DictionaryCollection(*collection) : new DictionaryCollection)
    , m_control(control)
    , m_helper(new DictionaryHelper(control->unitDictionary(), control->typeDictionary(),
                                    control->classDictionary(), m_collection.data()))
    , m_treeModel(new ModelDictionaryObject(m_helper, this))
    , m_attributeModel(new ModelDictionaryAttributes(nullptr, m_helper, this))
    , m_methodModel(new ModelDictionaryMethods(nullptr, this))
    , m_captureModel(new ModelDictionaryCaptureObjects(nullptr, m_helper, this))
    , m_menu(new QMenu(this))
    , m_filter(nullptr)
{
    if (!m_source)
        m_source = m_collection.data();
    ui->setupUi(this);
    keepTextsWhole(this);
    // The panel stays disabled until showObject() has an object to put in it.
    ui->scrollArea->setEnabled(false);

    // The tree view shows this filter and not the model itself. An index from the view must
    // therefore go through mapToSource() before m_treeModel can use it. Recursive filtering keeps
    // a class visible when only an object below it matches.
    m_filter = new QSortFilterProxyModel(this);
    m_filter->setSourceModel(m_treeModel);
    m_filter->setFilterKeyColumn(0);
    m_filter->setRecursiveFilteringEnabled(true);
    ui->treeView->setModel(m_filter);
    ui->tableViewAttr->setModel(m_attributeModel);
    ui->tableViewMeth->setModel(m_methodModel);
    ui->tableViewCaptureObjects->setModel(m_captureModel);

    ui->lineEditCollectionName->setText(m_source->name());
    ui->lineEditCollectionDeviceType->setText(m_source->product());
    ui->lineEditCollectionDeveloper->setText(m_source->developer());
    ui->lineEditCollectionVersion->setText(m_source->version());
    // A stored address beyond the usual range is shown and kept as it is
    // until the engineer changes it.
    if (m_source->access() > MaxClientAddress)
        ui->spinBoxAccessLevel->setMaximum(m_source->access());
    ui->spinBoxAccessLevel->setValue(m_source->access());

    const DictionaryItems& units = control->unitDictionary()->items();
    for (auto it = units.cbegin(); it != units.cend(); ++it)
        ui->comboBoxRegisterUnit->addItem(it.value().first, it.key());

    // The selection model exists only once the view has its model. Setting another model later
    // would replace it and lose this connection.
    connect(ui->treeView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &DialogCollection::showObject);
    connect(ui->tableViewAttr, &QAbstractItemView::doubleClicked, this, &DialogCollection::editAttribute);
    connect(ui->tableViewMeth, &QAbstractItemView::doubleClicked, this, &DialogCollection::editMethod);
    connect(ui->tableViewCaptureObjects, &QAbstractItemView::doubleClicked, this,
            &DialogCollection::editCaptureObject);
    connect(ui->pushButtonAttributesAdd, &QPushButton::clicked, this, &DialogCollection::addAttribute);
    connect(ui->pushButtonAttributesRemove, &QPushButton::clicked, this, &DialogCollection::removeAttributes);
    connect(ui->pushButtonMethodsAdd, &QPushButton::clicked, this, &DialogCollection::addMethod);
    connect(ui->pushButtonMethodsRemove, &QPushButton::clicked, this, &DialogCollection::removeMethods);
    connect(ui->pushButtonCaptureObjectsAdd, &QPushButton::clicked, this, &DialogCollection::addCaptureObject);
    connect(ui->pushButtonCaptureObjectsRemove, &QPushButton::clicked, this,
            &DialogCollection::removeCaptureObjects);
    // The text fields store when Enter is pressed or the focus leaves, not at every key. Setting
    // their text from code does not send this signal.
    for (QLineEdit* edit : {ui->lineEditObjectObis, ui->lineEditObjectName, ui->lineEditObjectDescription})
        connect(edit, &QLineEdit::editingFinished, this, &DialogCollection::storeSelectedObject);
    // Unlike the text fields, the spin box and the unit box also signal changes made from code,
    // which is why showObject() blocks them while it fills the panel.
    connect(ui->spinBoxRegisterScalar, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogCollection::storeSelectedObject);
    connect(ui->comboBoxRegisterUnit, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCollection::storeSelectedObject);
    connect(ui->pushButtonCaptureObjectEdit, &QPushButton::clicked, this, &DialogCollection::editMonitoredValue);
    connect(ui->spinBoxAccessLevel, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogCollection::onAccessLevelEdited);
    connect(ui->pushButtonSave, &QPushButton::clicked, this, &DialogCollection::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogCollection::reject);

    ui->searchLineEdit->setPlaceholderText(tr("Search"));
    ui->searchLineEdit->addAction(QIcon(Designer::themedPixmap(QStringLiteral(":icons/search.svg"))),
                                  QLineEdit::LeadingPosition);
    m_clearSearch = ui->searchLineEdit->addAction(QIcon(Designer::themedPixmap(QStringLiteral(":icons/clear.svg"))),
                                                  QLineEdit::TrailingPosition);
    m_clearSearch->setVisible(false);
    ui->searchCancelButton->setEnabled(false);
    connect(m_clearSearch, &QAction::triggered, ui->searchLineEdit, &QLineEdit::clear);
    connect(ui->searchCancelButton, &QPushButton::clicked, ui->searchLineEdit, &QLineEdit::clear);
    connect(ui->searchLineEdit, &QLineEdit::textChanged, this, &DialogCollection::search);

    createContextMenu();
}

DialogCollection::~DialogCollection()
{
    // The models go first: the panel must not follow the tree while it empties.
    disconnect(ui->treeView->selectionModel(), nullptr, this, nullptr);
    delete ui;
    // The models are children of the dialog and would otherwise be deleted only by the base class,
    // after the helper that three of them were given. The filter goes before the tree model it
    // reads from.
    delete m_captureModel;
    delete m_methodModel;
    delete m_attributeModel;
    delete m_filter;
    delete m_treeModel;
    delete m_helper;
}

// m_collection keeps the object alive, and the next rebuild puts another one in its place. Copy
// what is needed before the dialog is destroyed.
DictionaryCollection* DialogCollection::collection() const
{
    return m_collection.data();
}

void DialogCollection::createContextMenu()
{
    m_addClass = new QAction(tr("Add class"), m_menu);
    m_removeClass = new QAction(tr("Remove class"), m_menu);
    m_addObject = new QAction(tr("Add object"), m_menu);
    m_removeObject = new QAction(tr("Remove object"), m_menu);
    m_applyDescriptions = new QAction(tr("Use data from another dictionary"), m_menu);
    // Decided once, when the menu is built, and not again each time it opens.
    m_applyDescriptions->setEnabled(!m_control->collections().isEmpty());

    m_menu->addAction(m_addClass);
    m_menu->addAction(m_removeClass);
    m_menu->addSeparator();
    m_menu->addAction(m_addObject);
    m_menu->addAction(m_removeObject);
    m_menu->addSeparator();
    m_menu->addAction(m_applyDescriptions);

    ui->treeView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->treeView, &QWidget::customContextMenuRequested, this, &DialogCollection::showContextMenu);
    connect(m_addClass, &QAction::triggered, this, &DialogCollection::addClass);
    connect(m_addObject, &QAction::triggered, this, &DialogCollection::addObject);
    connect(m_removeClass, &QAction::triggered, this, &DialogCollection::removeSelectedRow);
    connect(m_removeObject, &QAction::triggered, this, &DialogCollection::removeSelectedRow);
    connect(m_applyDescriptions, &QAction::triggered, this, &DialogCollection::applyDescriptions);
}

// The position is in viewport coordinates, which indexAt() expects, so the menu's place on the
// screen is mapped through the viewport as well. The row under the cursor decides which entries
// are enabled.
void DialogCollection::showContextMenu(const QPoint& position)
{
    const QModelIndex index = m_filter->mapToSource(ui->treeView->indexAt(position));
    m_removeClass->setEnabled(m_treeModel->isObject(index) != nullptr);
    m_addObject->setEnabled(m_treeModel->isObject(index) != nullptr);
    m_removeObject->setEnabled(m_treeModel->object(index) != nullptr);
    m_menu->exec(ui->treeView->viewport()->mapToGlobal(position));
}

void DialogCollection::search(const QString& text)
{
    // The text is matched literally, so dots or asterisks in it have no special meaning. An empty
    // text lets all rows through again.
    m_filter->setFilterFixedString(text);
    m_clearSearch->setVisible(!text.isEmpty());
    ui->searchCancelButton->setEnabled(!text.isEmpty());
    // Matches may lie inside collapsed classes, so a search opens the whole tree and clearing it
    // closes the tree again.
    if (text.isEmpty())
        ui->treeView->collapseAll();
    else
        ui->treeView->expandAll();
}

// Gives the selected row in the tree model's terms, or an invalid index when nothing is selected.
QModelIndex DialogCollection::selectedSourceRow() const
{
    const QModelIndexList rows = ui->treeView->selectionModel()->selectedRows(0);
    return rows.isEmpty() ? QModelIndex() : m_filter->mapToSource(rows.first());
}

void DialogCollection::addClass()
{
    // Against the tree as it stands, not the copy of the last rebuild.
    const QSharedPointer<DictionaryCollection> current = m_treeModel->collection();
    // The dialog keeps the bare pointer, so the local shared pointer has to live until the dialog
    // is done.
    DialogClassEdit dialog(current.data(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_treeModel->addClass(quint16(dialog.classId()));
}

void DialogCollection::addObject()
{
    const QSharedPointer<DictionaryCollection> current = m_treeModel->collection();
    DialogObjectEdit dialog(current.data(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The selected row tells the model where the object belongs, and it is read only after the
    // dialog was accepted.
    m_treeModel->addObject(selectedSourceRow(), dialog.object());
}

// Serves both remove actions; the selected row decides whether a class or an object goes. The row
// is removed through the filter, which translates it for the tree model, so its index must not be
// mapped beforehand.
void DialogCollection::removeSelectedRow()
{
    const QModelIndexList rows = ui->treeView->selectionModel()->selectedRows(0);
    if (rows.isEmpty())
        return;
    m_filter->removeRows(rows.first().row(), 1, rows.first().parent());
}

// Both steps belong together: replacing m_collection can free the collection the helper still
// points to. Between two calls the helper keeps working on the snapshot of the last one.
void DialogCollection::rebuildWorkingCopy()
{
    m_collection = m_treeModel->collection();
    m_helper->setCollection(m_collection.data());
}

bool DialogCollection::refuse(const QString& text)
{
    QMessageBox::warning(this, Utils::applicationTitle(), text, QMessageBox::Ok);
    return false;
}

// Takes the tree's current state first and then adds what the tree does not supply: id and path
// from the source, the rest from the header fields. A refusal returns without the base accept(),
// so the dialog stays open and the tree keeps its edits.
void DialogCollection::accept()
{
    rebuildWorkingCopy();
    DictionaryCollection& result = *m_collection;
    result.setId(m_source->id());
    result.setPath(m_source->path());
    result.setAccess(quint8(ui->spinBoxAccessLevel->value()));
    result.setName(ui->lineEditCollectionName->text());
    result.setProduct(ui->lineEditCollectionDeviceType->text());
    result.setDeveloper(ui->lineEditCollectionDeveloper->text());
    result.setVersion(ui->lineEditCollectionVersion->text());

    if (result.name().isEmpty()) {
        refuse(tr("Collection name required"));
        return;
    }
    // The caller's own record, also when it comes back reopened as a copy.
    const auto isOwn = [this](const DictionaryCollection& other) {
        return &other == m_source || other.id() == m_source->id();
    };
    const DictionaryCollection* match =
        m_control->findCollection(result.access(), result.developer(), result.product(), result.version());
    // The search gives one match at most. Should that be the collection being edited, the loop
    // below can still find another one with equal texts.
    bool sameParameters = match && !isOwn(*match);
    // Anchored patterns do not find themselves as texts: compare the texts too.
    for (const DictionaryCollection& other : m_control->collections()) {
        if (!isOwn(other) && other.access() == result.access() && other.developer() == result.developer()
            && other.product() == result.product() && other.version() == result.version())
            sameParameters = true;
    }
    if (sameParameters) {
        refuse(tr("Collection with the specified parameters already exists"));
        return;
    }
    // Runs after the parameter check, so a collection that clashes in both is reported for its
    // parameters.
    for (const DictionaryCollection& other : m_control->collections()) {
        if (!isOwn(other) && other.name() == result.name()) {
            // The edits stay; the name is ready to be typed over.
            refuse(tr("The collection \"%0\" in the file \"%1\" already has this name. "
                      "Enter another name and save again.")
                       .arg(other.name(), other.path()));
            ui->lineEditCollectionName->setFocus();
            ui->lineEditCollectionName->selectAll();
            return;
        }
    }
    QDialog::accept();
}

// The wider limit lasts only until a usual value is entered. With 200 stored the maximum is 200;
// entering 50 lowers it to 126, and 200 can then no longer be chosen. The value is already within
// the new limit, so lowering it changes nothing and sends no further signal.
void DialogCollection::onAccessLevelEdited(int value)
{
    if (value <= MaxClientAddress && ui->spinBoxAccessLevel->maximum() > MaxClientAddress)
        ui->spinBoxAccessLevel->setMaximum(MaxClientAddress);
}

// m_shown is a persistent index into the tree model: it follows its row when others are added or
// removed and turns invalid when the row itself goes. Ask again after running a dialog instead of
// keeping the pointer.
Object* DialogCollection::shownObject()
{
    return m_shown.isValid() ? m_treeModel->object(m_shown) : nullptr;
}

void DialogCollection::showUnit(int unit)
{
    QComboBox* box = ui->comboBoxRegisterUnit;
    // At most one extra row exists at a time. It is always the last one, so removing it does not
    // move the units of the dictionary.
    if (m_extraUnitIndex >= 0) {
        box->removeItem(m_extraUnitIndex);
        m_extraUnitIndex = -1;
    }
    int index = box->findData(unit);
    if (index < 0) {
        // A unit the dictionary lacks is shown as its bare number, so that storing the panel
        // writes the same unit back.
        box->addItem(QString::number(unit), unit);
        index = box->count() - 1;
        m_extraUnitIndex = index;
    }
    box->setCurrentIndex(index);
}

void DialogCollection::showScalar(int scalar)
{
    // Stored scalers beyond the usual range stay as they are unless edited.
    ui->spinBoxRegisterScalar->setRange(qMin(-MaxShownScalar, scalar), qMax(MaxShownScalar, scalar));
    // The range is set first because the spin box would clamp the value: a scaler of 15 gives the
    // range -10 to 15, one of -12 the range -12 to 10. The next object with a usual scaler narrows
    // it again.
    ui->spinBoxRegisterScalar->setValue(scalar);
}

void DialogCollection::showObject(const QModelIndex& current, const QModelIndex&)
{
    const QModelIndex source = m_filter->mapToSource(current);
    Object* object = m_treeModel->object(source);
    // A class row only disables the panel. m_shown and the fields keep the last object, so the two
    // still belong together.
    if (!object) {
        ui->scrollArea->setEnabled(false);
        return;
    }
    ui->scrollArea->setEnabled(true);
    m_shown = QPersistentModelIndex(source);

    // The class id decides which extra groups apply: 3 has scaler and unit, 7 a list of capture
    // objects and 71 a monitored value.
    ui->groupBoxRegister->setVisible(object->classId == 3);
    ui->groupBoxCaptureObjects->setVisible(object->classId == 7);
    ui->groupBoxCaptureObject->setVisible(object->classId == 71);

    // m_shown already names the new object while the fields still hold the previous one. Without
    // the blockers the first change below would call storeSelectedObject() and write the old texts
    // and tables into the new object.
    const QSignalBlocker unitBlocker(ui->comboBoxRegisterUnit);
    const QSignalBlocker scalarBlocker(ui->spinBoxRegisterScalar);
    // Filled for every class, even where the group is hidden, because storeObject() writes unit
    // and scaler back for every class too.
    showUnit(object->unit);
    showScalar(object->scalar);
    ui->lineEditObjectObis->setText(object->logicalName.toString());
    ui->lineEditObjectName->setText(object->name);
    ui->lineEditObjectDescription->setText(object->description);
    ui->lineEditCaptureObjectObis->setText(object->monitoredLogicalName.toString());
    ui->lineEditCaptureObjectAttribute->setText(QString::number(object->monitoredAttribute));
    // All three tables are replaced together, as storeObject() takes all three back from the
    // models.
    m_attributeModel->setAttributes(&object->attributes);
    m_methodModel->setMethods(&object->methods);
    m_captureModel->setCaptureObjects(&object->captureObjects);
}

// Writes the whole panel, whichever field changed, so the panel must be showing this very object.
// The monitored value is left out; editMonitoredValue() sets it directly. A null object is
// ignored, which lets callers pass shownObject() unchecked.
void DialogCollection::storeObject(Object* object)
{
    if (!object)
        return;
    object->name = ui->lineEditObjectName->text();
    object->description = ui->lineEditObjectDescription->text();
    object->logicalName = DLMS::Obis(ui->lineEditObjectObis->text());
    object->attributes = m_attributeModel->attributes();
    object->methods = m_methodModel->methods();
    object->captureObjects = m_captureModel->captureObjects();
    const int unitIndex = ui->comboBoxRegisterUnit->currentIndex();
    // A box without a current item stores the unit 0.
    object->unit = unitIndex < 0 ? 0 : int(ui->comboBoxRegisterUnit->itemData(unitIndex).toUInt());
    object->scalar = ui->spinBoxRegisterScalar->value();
}

void DialogCollection::storeSelectedObject()
{
    storeObject(shownObject());
}

void DialogCollection::editAttribute(const QModelIndex& index)
{
    Object* object = shownObject();
    const Attribute* listed = m_attributeModel->attribute(index);
    if (!object || !listed)
        return;
    // Copied so that the dialog does not depend on the model's own record while it is open.
    const Attribute attribute = *listed;
    DialogAttributeEdit dialog(object, &attribute, m_helper->typeDictionary(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The change goes into the table model first; storing the panel then carries the model's list
    // over to the object.
    m_attributeModel->setAttribute(index, dialog.attribute());
    storeObject(shownObject());
}

void DialogCollection::addAttribute()
{
    Object* object = shownObject();
    if (!object)
        return;
    // The null attribute marks a new one: the number can be edited, and the dialog refuses numbers
    // the object already has.
    DialogAttributeEdit dialog(object, nullptr, m_helper->typeDictionary(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_attributeModel->addAttribute(dialog.attribute());
    storeObject(shownObject());
}

void DialogCollection::removeAttributes()
{
    const QList<int> rows = collectionEditorSelectedRows(ui->tableViewAttr);
    // The rows are read before anything changes, and with no object or no selection nothing
    // happens.
    if (!shownObject() || rows.isEmpty())
        return;
    m_attributeModel->removeRows(rows.first(), rows.size(), QModelIndex());
    storeObject(shownObject());
}

// Follows the same steps as editAttribute(): copy the record, run the dialog, update the table
// model, store the panel.
void DialogCollection::editMethod(const QModelIndex& index)
{
    Object* object = shownObject();
    const Method* listed = m_methodModel->method(index);
    if (!object || !listed)
        return;
    const Method method = *listed;
    DialogMethodEdit dialog(object, &method, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_methodModel->setMethod(index, dialog.method());
    storeObject(shownObject());
}

void DialogCollection::addMethod()
{
    Object* object = shownObject();
    if (!object)
        return;
    DialogMethodEdit dialog(object, nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // As with attributes, the new record reaches the object only through the store that follows.
    m_methodModel->addMethod(dialog.method());
    storeObject(shownObject());
}

void DialogCollection::removeMethods()
{
    const QList<int> rows = collectionEditorSelectedRows(ui->tableViewMeth);
    if (!shownObject() || rows.isEmpty())
        return;
    m_methodModel->removeRows(rows.first(), rows.size(), QModelIndex());
    storeObject(shownObject());
}

void DialogCollection::editCaptureObject(const QModelIndex& index)
{
    const DLMS::CaptureObject* listed = m_captureModel->captureObject(index);
    if (!shownObject() || !listed)
        return;
    const DLMS::CaptureObject captureObject = *listed;
    // The dialog picks from the helper's collection, so it offers the objects of the last
    // snapshot.
    DialogCaptureEdit dialog(m_helper, &captureObject, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_captureModel->setCaptureObject(index, dialog.captureObject());
    storeObject(shownObject());
}

void DialogCollection::addCaptureObject()
{
    if (!shownObject())
        return;
    // Without a record to load, the dialog starts with the first class listed.
    DialogCaptureEdit dialog(m_helper, nullptr, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_captureModel->addCaptureObject(dialog.captureObject());
    storeObject(shownObject());
}

void DialogCollection::removeCaptureObjects()
{
    const QList<int> rows = collectionEditorSelectedRows(ui->tableViewCaptureObjects);
    if (!shownObject() || rows.isEmpty())
        return;
    m_captureModel->removeRows(rows.first(), rows.size(), QModelIndex());
    storeObject(shownObject());
}

void DialogCollection::editMonitoredValue()
{
    Object* object = shownObject();
    if (!object)
        return;
    // The three monitored fields are packed into a capture object so that the same dialog can
    // choose them.
    DLMS::CaptureObject monitored;
    monitored.classId = object->monitoredClassId;
    monitored.logicalName = object->monitoredLogicalName;
    monitored.attributeIndex = object->monitoredAttribute;
    DialogCaptureEdit dialog(m_helper, &monitored, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const DLMS::CaptureObject chosen = dialog.captureObject();
    // The object is looked up again, since the pointer from before the dialog may no longer be
    // good.
    object = shownObject();
    if (!object)
        return;
    object->monitoredClassId = chosen.classId;
    object->monitoredLogicalName = chosen.logicalName;
    object->monitoredAttribute = chosen.attributeIndex;
    // These two fields are filled by hand because storeObject() neither reads nor refreshes them.
    ui->lineEditCaptureObjectObis->setText(chosen.logicalName.toString());
    ui->lineEditCaptureObjectAttribute->setText(QString::number(chosen.attributeIndex));
    storeObject(object);
}

// Fills in the edited objects from another collection, matching them by logical name. Objects
// without a counterpart stay as they are, and none are added.
void DialogCollection::applyDescriptions()
{
    DialogApplyDescription dialog(m_control->collections(), this);
    if (dialog.exec() != QDialog::Accepted || !dialog.collection())
        return;
    // Copied, so that the loop does not depend on the control's list.
    const DictionaryCollection source = *dialog.collection();
    const bool names = dialog.useNameAndDescription();
    const bool scalers = dialog.useScalarAndValue();
    const bool typing = dialog.useTyping();

    // Brings the edits made so far into the snapshot. The loop then reads the snapshot and sends
    // its results to the tree model.
    rebuildWorkingCopy();
    for (const Object& object : m_collection->objects()) {
        const auto found = source.objects().constFind(object.logicalName);
        if (found == source.objects().cend())
            continue;
        const Object& from = found.value();
        Object result = object;
        const QString text = object.logicalName.toString();
        if (names) {
            // Only a missing text is replaced, and one that merely repeats the object's logical
            // name counts as missing. A name such as "Energy" is kept. The description follows the
            // same rule on its own.
            if (result.name.isEmpty() || result.name == text)
                result.name = from.name;
            if (result.description.isEmpty() || result.description == text)
                result.description = from.description;
        }
        // Unlike the texts, scaler and unit are overwritten whatever they held before.
        if (scalers) {
            result.scalar = from.scalar;
            result.unit = from.unit;
        }
        if (typing) {
            // Only attributes present on both sides are touched. Their type and enumeration are
            // replaced, while access, description, selectors and bit mask stay.
            for (auto it = result.attributes.begin(); it != result.attributes.end(); ++it) {
                const auto described = from.attributes.constFind(it.key());
                if (described == from.attributes.cend())
                    continue;
                it->type = described->type;
                it->enumeration = described->enumeration;
            }
        }
        m_treeModel->updateObject(result);
    }
    // Refilled, so that the next store does not write the old values back.
    if (shownObject())
        showObject(m_filter->mapFromSource(m_shown));
}

} // namespace Dictionary
