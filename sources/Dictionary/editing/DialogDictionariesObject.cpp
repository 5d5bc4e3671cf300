/*
 * Lists the control's collections in a table and lets the user edit or delete the current one.
 * Rows carry a collection's id, and `collectionOfRow` looks the record up again in the control for
 * each action. Editing goes through `editAndStoreCollection`, which reopens the editor after a
 * failed save until the save succeeds or the user cancels. The table is rebuilt after a successful
 * edit and after each attempt to delete.
 */
#include "DialogDictionariesObject.h"
#include "ui_DialogDictionariesObject.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "AssociationSettings.h"
#include "DialogCollection.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"

#include <QHeaderView>
#include <QMessageBox>
#include <QTableWidgetItem>

namespace Dictionary {

namespace {

// Only marked for translation here; the constructor passes them to `tr`. The context string must
// stay equal to the qualified class name, or the lookup finds no translation.
const char* const dictionaryListColumns[] = {
    QT_TRANSLATE_NOOP("Dictionary::DialogDictionariesObject", "Collection name"),
    QT_TRANSLATE_NOOP("Dictionary::DialogDictionariesObject", "File"),
};

} // namespace

// Returns true only once the control has taken the collection; on cancel it returns false and
// leaves `stored` untouched. `stored` may be null.
bool editAndStoreCollection(DictionaryCollection* collection, DictionaryControl* control, QWidget* parent,
                            QWidget* boxParent, DictionaryCollection* stored)
{
    // Declared outside the loop because `shown` points to it after a failed save, while each
    // editor is destroyed at the end of its round.
    DictionaryCollection edits = *collection;
    DictionaryCollection* shown = collection;
    for (;;) {
        DialogCollection editor(shown, control, parent);
        if (editor.exec() != QDialog::Accepted)
            return false;
        edits = *editor.collection();
        // The control gets a separate copy, so `edits` stays as the editor left it for the next
        // round even if the call changes its argument.
        DictionaryCollection record = edits;
        if (control->addCollection(record)) {
            if (stored)
                *stored = record;
            return true;
        }
        // A collection without a path of its own is reported under the file derived from its
        // maker's name.
        const QString path = record.path().isEmpty() ? control->pathForDeveloper(record.developer()) : record.path();
        QMessageBox::critical(boxParent, Utils::applicationTitle(),
                              QCoreApplication::translate("Dictionary::DialogDictionariesObject",
                                                          "The collection could not be saved to the file \"%0\". "
                                                          "The file is unchanged; your edits are kept in the editor.")
                                      .arg(path)
                                  + QStringLiteral("\n\n") + control->lastError(),
                              QMessageBox::Ok);
        // Reopened on the edits; their id still names the caller's collection.
        shown = &edits;
    }
}

DialogDictionariesObject::DialogDictionariesObject(DictionaryControl* control, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogDictionariesObject)
    , m_control(control)
{
    ui->setupUi(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    ui->tableWidget->setColumnCount(2);
    ui->tableWidget->setHorizontalHeaderLabels(
        {tr(dictionaryListColumns[0]), tr(dictionaryListColumns[1])});
    ui->tableWidget->verticalHeader()->hide();
    ui->tableWidget->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableWidget->setSelectionMode(QAbstractItemView::SingleSelection);

    connect(ui->tableWidget, &QTableWidget::cellDoubleClicked, this, &DialogDictionariesObject::editDictionary);
    connect(ui->pushButtonDelete, &QPushButton::clicked, this, &DialogDictionariesObject::removeDictionary);
    connect(ui->pushButtonChange, &QPushButton::clicked, this,
            [this] { editDictionary(ui->tableWidget->currentRow(), ui->tableWidget->currentColumn()); });

    updateDictionaryTable();

    ui->pushButtonChange->setEnabled(false);
    ui->pushButtonDelete->setEnabled(false);
    // Follows the current item: emptying the table for a rebuild leaves none, so both buttons are
    // disabled until a row is chosen again.
    connect(ui->tableWidget, &QTableWidget::currentItemChanged, this, [this](QTableWidgetItem* current) {
        ui->pushButtonChange->setEnabled(current != nullptr);
        ui->pushButtonDelete->setEnabled(current != nullptr);
    });
}

DialogDictionariesObject::~DialogDictionariesObject()
{
    delete ui;
}

void DialogDictionariesObject::updateDictionaryTable()
{
    ui->tableWidget->setRowCount(0);
    const bool develop = AppSettings::instance()->startMode() > 1;
    for (const DictionaryCollection& collection : m_control->collections()) {
        // Collections for the developer client are hidden unless the start mode is above 1. Row
        // numbers can therefore differ from positions in the control's list, and must not be used
        // as an index into it.
        if (collection.access() == DLMS::developerSettings.clientAddress && !develop)
            continue;
        const int row = ui->tableWidget->rowCount();
        ui->tableWidget->setRowCount(row + 1);
        auto* name = new QTableWidgetItem(collection.name());
        // The id, not the record's address: the list may move its records.
        name->setData(Qt::UserRole, collection.id());
        // Without the editable flag a double click opens the collection editor instead of editing
        // the cell's text in place.
        name->setFlags(name->flags() & ~Qt::ItemIsEditable);
        auto* file = new QTableWidgetItem(collection.path());
        file->setFlags(file->flags() & ~Qt::ItemIsEditable);
        ui->tableWidget->setItem(row, 0, name);
        ui->tableWidget->setItem(row, 1, file);
    }
    ui->tableWidget->resizeColumnsToContents();
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Interactive);
    ui->tableWidget->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

// Null when the row is -1 (no current row), has no item, or names an id the control no longer
// holds. The result points into the control's list, so use it before that list changes.
DictionaryCollection* DialogDictionariesObject::collectionOfRow(int row) const
{
    const QTableWidgetItem* item = row >= 0 ? ui->tableWidget->item(row, 0) : nullptr;
    if (!item)
        return nullptr;
    bool ok = false;
    // `ok` tells an item without a usable id from one whose id is really 0.
    const int id = item->data(Qt::UserRole).toInt(&ok);
    if (!ok)
        return nullptr;
    for (DictionaryCollection& collection : m_control->collections()) {
        if (collection.id() == id)
            return &collection;
    }
    return nullptr;
}

void DialogDictionariesObject::editDictionary(int row, int)
{
    DictionaryCollection* collection = collectionOfRow(row);
    if (!collection)
        return;
    if (editAndStoreCollection(collection, m_control, this, this))
        updateDictionaryTable();
}

void DialogDictionariesObject::removeDictionary()
{
    QMessageBox box(this);
    box.setIcon(QMessageBox::Question);
    box.setWindowTitle(Utils::applicationTitle());
    box.setText(tr("Are you sure you want to delete the dictionary?"));
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box.setButtonText(QMessageBox::Yes, tr("Yes"));
    box.setButtonText(QMessageBox::No, tr("No"));
    // Enter answers No, and anything but Yes leaves the collection alone.
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;

    // Looked up after the question is answered, so no pointer into the list is held while the box
    // runs its event loop.
    const DictionaryCollection* collection = collectionOfRow(ui->tableWidget->currentRow());
    if (!collection)
        return;
    // Copied now because the failure message needs it after the removal call, when the record
    // should no longer be relied on.
    const QString path = collection->path();
    if (!m_control->removeCollectionById(collection->id())) {
        QMessageBox::critical(this, Utils::applicationTitle(),
                              tr("The collection could not be deleted from the file \"%0\"; it stays listed.")
                                      .arg(path)
                                  + QStringLiteral("\n\n") + m_control->lastError(),
                              QMessageBox::Ok);
    }
    // What is on disk, either way.
    updateDictionaryTable();
}

} // namespace Dictionary
