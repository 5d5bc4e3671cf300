/*
 * Offers the loaded collections in a combo box, with three check boxes for the kinds of data to
 * take over. The box stores only ids; collection() turns the chosen id back into an element of the
 * caller's list. That list must therefore outlive the dialog, and the returned pointer is good
 * only while the element stays in place.
 */
#include "DialogApplyDescription.h"
#include "ui_DialogApplyDescription.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "AssociationSettings.h"
#include "DictionaryCollection.h"

namespace Dictionary {

DialogApplyDescription::DialogApplyDescription(QList<DictionaryCollection>& collections, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogApplyDescription)
    , m_collections(&collections)
{
    ui->setupUi(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogApplyDescription::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogApplyDescription::reject);

    // Collections at the developer client address are offered in develop mode alone. If the filter
    // leaves none, the box stays empty and collection() returns null.
    const bool develop = AppSettings::instance()->startMode() == AppSettings::Develop;
    for (const DictionaryCollection& collection : collections) {
        if (collection.access() == DLMS::developerSettings.clientAddress && !develop)
            continue;
        // By id: two collections may share a name.
        ui->comboBox->addItem(collection.name(), collection.id());
    }
}

DialogApplyDescription::~DialogApplyDescription()
{
    delete ui;
}

DictionaryCollection* DialogApplyDescription::collection()
{
    // An empty box has the index -1.
    if (ui->comboBox->currentIndex() < 0)
        return nullptr;
    const int id = ui->comboBox->currentData().toInt();
    for (DictionaryCollection& collection : *m_collections) {
        if (collection.id() == id)
            return &collection;
    }
    return nullptr;
}

bool DialogApplyDescription::useScalarAndValue()
{
    return ui->checkBoxUseScalarAndValue->isChecked();
}

bool DialogApplyDescription::useNameAndDescription()
{
    return ui->checkBoxUseNameAndDescription->isChecked();
}

bool DialogApplyDescription::useTyping()
{
    return ui->checkBoxUseTyping->isChecked();
}

} // namespace Dictionary
