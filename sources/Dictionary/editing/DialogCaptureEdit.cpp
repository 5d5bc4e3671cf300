/*
 * Narrows a choice down through three combo boxes: the class fills the objects, the object fills
 * the attributes, and a chosen attribute enables OK. Each step runs from the index change of the
 * box above and clears what lies below it, so no choice from an earlier class or object is left
 * behind. The values themselves travel as item data, from which captureObject() puts the result
 * together.
 */
#include "DialogCaptureEdit.h"
#include "ui_DialogCaptureEdit.h"

#include "ApplicationInfo.h"
#include "DictionaryClasses.h"
#include "DictionaryHelper.h"

#include <QMessageBox>

namespace Dictionary {

namespace {
// Profiles do not capture other profiles.
constexpr quint16 captureDialogProfileClass = 7;
} // namespace

DialogCaptureEdit::DialogCaptureEdit(DictionaryHelper* helper, const DLMS::CaptureObject* captureObject,
                                     QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogCaptureEdit)
    , m_helper(helper)
{
    ui->setupUi(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);

    // A constructor cannot cancel the exec() that follows, and rejecting a dialog not yet running
    // would not prevent it from opening. The flag makes exec() return at once instead.
    if (!helper || !helper->classDictionary()) {
        QMessageBox::critical(this, QString(), tr("The dictionary can't be empty!"), QMessageBox::Ok);
        m_unusable = true;
        reject();
        return;
    }

    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogCaptureEdit::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogCaptureEdit::reject);
    ui->pushButtonOk->setEnabled(false);
    ui->pushButtonCancel->setEnabled(false);

    // The boxes are connected while still empty. The first class added becomes current, and that
    // alone starts the chain down to the attributes.
    connect(ui->comboBoxClass, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCaptureEdit::updateObjects);
    connect(ui->comboBoxObject, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCaptureEdit::updateAttributes);
    connect(ui->comboBoxAttribute, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogCaptureEdit::updateButtons);

    const DictionaryItems& classes = helper->classDictionary()->items();
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        if (it.key() == captureDialogProfileClass)
            continue;
        ui->comboBoxClass->addItem(it.value().first, it.key());
    }

    // The update methods are also called directly, because setting an index that is already
    // current sends no signal. A value not found gives row -1, which empties the boxes below; a
    // stored class 7 ends this way, as it is never listed.
    if (captureObject) {
        const int classRow = ui->comboBoxClass->findData(int(captureObject->classId));
        ui->comboBoxClass->setCurrentIndex(classRow);
        updateObjects(classRow);
        const int objectRow = ui->comboBoxObject->findData(captureObject->logicalName.toString());
        ui->comboBoxObject->setCurrentIndex(objectRow);
        updateAttributes(objectRow);
        ui->comboBoxAttribute->setCurrentIndex(
            ui->comboBoxAttribute->findData(int(captureObject->attributeIndex)));
    }
}

DialogCaptureEdit::~DialogCaptureEdit()
{
    delete ui;
}

// Must be called on this type or virtually, since the flag is tested before the base starts its
// event loop.
int DialogCaptureEdit::exec()
{
    if (m_unusable) {
        setResult(Rejected);
        return Rejected;
    }
    return QDialog::exec();
}

// Complete after an accepted dialog, because OK needs a current attribute and that needs a class
// and an object. A box without a current item would give the number 0.
DLMS::CaptureObject DialogCaptureEdit::captureObject() const
{
    DLMS::CaptureObject result;
    result.classId = static_cast<quint16>(ui->comboBoxClass->currentData().toUInt());
    result.logicalName = DLMS::Obis(ui->comboBoxObject->currentData().toString());
    result.attributeIndex = static_cast<quint16>(ui->comboBoxAttribute->currentData().toUInt());
    return result;
}

void DialogCaptureEdit::updateObjects(int index)
{
    // Cleared before the index is tested, so that -1 leaves both lower boxes empty.
    ui->comboBoxObject->clear();
    ui->comboBoxAttribute->clear();
    if (index < 0 || !m_helper)
        return;
    const quint16 classId = static_cast<quint16>(ui->comboBoxClass->currentData().toUInt());
    const QVector<Object> objects = m_helper->objectsOfClass(classId);
    for (const Object& object : objects) {
        const QString logicalName = object.logicalName.toString();
        ui->comboBoxObject->addItem(logicalName + QStringLiteral(" <") + object.name + QStringLiteral(">"),
                                    logicalName);
    }
}

void DialogCaptureEdit::updateAttributes(int index)
{
    ui->comboBoxAttribute->clear();
    if (index < 0 || !m_helper || !m_helper->collection())
        return;
    const DLMS::Obis logicalName(ui->comboBoxObject->currentData().toString());
    // value() gives a default object for a name the collection lacks, and the loop then adds no
    // rows.
    const Object object = m_helper->collection()->objects().value(logicalName);
    for (auto it = object.attributes.cbegin(); it != object.attributes.cend(); ++it)
        ui->comboBoxAttribute->addItem(QString::number(it.key()), int(it.key()));
}

void DialogCaptureEdit::updateButtons(int index)
{
    // Clearing the attribute box sends -1 here, which blocks OK until the choice is complete
    // again.
    ui->pushButtonOk->setEnabled(index >= 0);
    ui->pushButtonCancel->setEnabled(index >= 0);
}

} // namespace Dictionary
