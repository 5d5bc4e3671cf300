/*
 * Fills a form from an optional existing method, checks the number when OK is pressed and returns
 * the entries as a new record. A null method means a new entry with a free choice of number;
 * otherwise the number is locked. The record is built from the widgets whenever method() is
 * called, so it is read after the dialog was accepted and before it is destroyed.
 */
#include "DialogMethodEdit.h"
#include "ui_DialogMethodEdit.h"

#include "ApplicationInfo.h"
#include "WholeTextFields.h"

#include <QMessageBox>

namespace Dictionary {

namespace {
const char* const methodDialogAccessItems[] = {
    "NO_ACCESS",
    "HAVE_ACCESS",
    "AUTHENTICATED_ACCESS",
    "SECRET_ACCESS",
};
} // namespace

// The object pointer is kept for the check in accept() and must outlive the dialog; the method is
// only read here.
DialogMethodEdit::DialogMethodEdit(const Object* object, const Method* method, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogMethodEdit)
    , m_object(object)
{
    ui->setupUi(this);
    keepTextsWhole(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);

    ui->spinBoxNum->setReadOnly(method != nullptr);
    ui->spinBoxNum->setRange(1, 254);

    // Each item carries its position as data, 0 to 3, and method() returns that data, so
    // reordering the texts would change the stored levels.
    int level = 0;
    for (const char* text : methodDialogAccessItems)
        ui->comboBoxAccessRights->addItem(QString::fromLatin1(text), level++);
    ui->comboBoxAccessRights->setCurrentIndex(ui->comboBoxAccessRights->findText(QStringLiteral("HAVE_ACCESS")));

    if (method) {
        // Numbers 0 and 255 are shown and kept as they are.
        ui->spinBoxNum->setRange(qMin(1, int(method->number)), qMax(254, int(method->number)));
        // The range has to be widened first, because a spin box clamps: 255 would otherwise become
        // 254.
        ui->spinBoxNum->setValue(method->number);
        int row = ui->comboBoxAccessRights->findData(int(method->access));
        // A level outside the list, such as 7, gets an item of its own so that pressing OK returns
        // it unchanged.
        if (row < 0) {
            ui->comboBoxAccessRights->addItem(QString::number(method->access), int(method->access));
            row = ui->comboBoxAccessRights->count() - 1;
        }
        ui->comboBoxAccessRights->setCurrentIndex(row);
        ui->lineEditDescription->setText(method->description);
    }

    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogMethodEdit::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogMethodEdit::reject);
    ui->spinBoxNum->setFocus();
}

DialogMethodEdit::~DialogMethodEdit()
{
    delete ui;
}

Method DialogMethodEdit::method() const
{
    Method result;
    result.number = static_cast<quint8>(ui->spinBoxNum->value());
    result.access = static_cast<quint8>(ui->comboBoxAccessRights->currentIndex() < 0
                                            ? 0 : ui->comboBoxAccessRights->currentData().toInt());
    result.description = ui->lineEditDescription->text();
    return result;
}

void DialogMethodEdit::accept()
{
    // A locked number belongs to the method being edited, so finding it in the object is no
    // conflict.
    if (ui->spinBoxNum->isReadOnly() || !m_object
        || !m_object->methods.contains(static_cast<quint16>(ui->spinBoxNum->value()))) {
        QDialog::accept();
        return;
    }
    QMessageBox::critical(this, Utils::applicationTitle(),
                          tr("This method is already contained in the object %0")
                              .arg(m_object->logicalName.toString()),
                          QMessageBox::Ok);
    ui->spinBoxNum->setFocus(Qt::OtherFocusReason);
}

} // namespace Dictionary
