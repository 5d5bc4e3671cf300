/*
 * Asks for a class number and stays open until the number is free in the given collection. With a
 * null collection no number is refused. The collection is only read, but must live as long as the
 * dialog; classId() is to be read after acceptance.
 */
#include "DialogClassEdit.h"
#include "ui_DialogClassEdit.h"

#include "ApplicationInfo.h"
#include "DictionaryCollection.h"

#include <QMessageBox>

namespace Dictionary {

DialogClassEdit::DialogClassEdit(const DictionaryCollection* collection, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogClassEdit)
    , m_collection(collection)
{
    ui->setupUi(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogClassEdit::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogClassEdit::reject);
    // The range matches the 16-bit class id from 1 up, so the cast in accept() loses nothing.
    ui->spinBox->setRange(1, 65535);
}

DialogClassEdit::~DialogClassEdit()
{
    delete ui;
}

int DialogClassEdit::classId()
{
    return ui->spinBox->value();
}

void DialogClassEdit::accept()
{
    const quint16 classId = static_cast<quint16>(ui->spinBox->value());
    if (m_collection && m_collection->containsClass(classId)) {
        QMessageBox::critical(this, Utils::applicationTitle(),
                              tr("A class with the specified number already exists in the dictionary!"),
                              QMessageBox::Ok);
        // Returning without the base accept() keeps the dialog open, with the field ready for
        // another number.
        ui->spinBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDialog::accept();
}

} // namespace Dictionary
