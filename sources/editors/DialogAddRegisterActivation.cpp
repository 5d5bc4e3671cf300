/*
 * Lets the user pick a class and then one of its objects, and hands back the class id and logical
 * name. Both results are read from the item data of the combo boxes, so they follow the current
 * choice. A change of class refills the object list through fillObjects(), and accept() keeps the
 * dialog open while no object is chosen.
 */
#include "DialogAddRegisterActivation.h"
#include "ui_DialogAddRegisterActivation.h"

#include "ApplicationInfo.h"
#include "DictionaryClasses.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"

#include <QMessageBox>

namespace {
// Register activation and profile generic cannot be activated registers.
bool offeredForActivation(int classId)
{
    return classId != 6 && classId != 7;
}
} // namespace

DialogAddRegisterActivation::DialogAddRegisterActivation(DlmsApp::Core* core, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogAddRegisterActivation)
    , m_core(core)
{
    ui->setupUi(this);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogAddRegisterActivation::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the classes are added: the first item added becomes current and so fills
    // the object list.
    connect(ui->comboBoxClass, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogAddRegisterActivation::fillObjects);

    Dictionary::DictionaryHelper* helper = m_core ? m_core->dictionaryHelper() : nullptr;
    // Without a dictionary both lists stay empty and accept() refuses every OK.
    if (!helper || !helper->classDictionary())
        return;
    const Dictionary::DictionaryItems& classes = helper->classDictionary()->items();
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        if (offeredForActivation(it.key()))
            ui->comboBoxClass->addItem(it.value().first, it.key());
    }
}

DialogAddRegisterActivation::~DialogAddRegisterActivation()
{
    // Frees only the struct of pointers; the widgets are children of the dialog and go with it.
    delete ui;
}

quint16 DialogAddRegisterActivation::classId() const
{
    // 0 when no class is current, as the data is then an invalid QVariant.
    return quint16(ui->comboBoxClass->currentData().toUInt());
}

QByteArray DialogAddRegisterActivation::logicalName() const
{
    return ui->comboBoxObject->currentData().toString().toUtf8();
}

void DialogAddRegisterActivation::fillObjects(int index)
{
    // Cleared before the checks, so objects of the previous class cannot stay selectable.
    ui->comboBoxObject->clear();
    if (index < 0 || !m_core || !m_core->dictionaryHelper())
        return;
    for (const Dictionary::Object& object : m_core->dictionaryHelper()->objectsOfClass(classId())) {
        const QString name = object.logicalName.toString();
        // Both places are filled in one pass, so a percent sign in an object's name is not taken
        // for a placeholder.
        ui->comboBoxObject->addItem(QStringLiteral("%0 <%1>").arg(name, object.name), name);
    }
}

void DialogAddRegisterActivation::accept()
{
    if (logicalName().isEmpty()) {
        QMessageBox::warning(this, Utils::applicationTitle(), tr("Select an object"), QMessageBox::Ok);
        return;
    }
    QDialog::accept();
}
