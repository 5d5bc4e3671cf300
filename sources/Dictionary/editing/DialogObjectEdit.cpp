/*
 * Collects a logical name, description and version for a new object and refuses a name that is
 * incomplete or already in the collection. While typing, the validator limits the text and
 * markDuplicate() colours the field; accept() then repeats the checks and decides. The caller
 * reads object() after acceptance, since it is built from the widgets on each call.
 */
#include "DialogObjectEdit.h"
#include "ui_DialogObjectEdit.h"

#include "ApplicationInfo.h"
#include "DictionaryCollection.h"
#include "WholeTextFields.h"

#include <QMessageBox>
#include <QRegularExpressionValidator>

namespace Dictionary {

namespace {
// The three alternatives cover 0 to 199 (leading zeros allowed, as in 007), 200 to 249 and 250 to
// 255. This must stay above the expression built from it, as globals in one file are initialised
// in order.
const QString objectDialogOctet = QStringLiteral("(?:[0-1]?[0-9]?[0-9]|2[0-4][0-9]|25[0-5])");
// Six octets joined by single full stops, nothing around them.
const QRegularExpression objectDialogLogicalName(
    QStringLiteral("^") + objectDialogOctet + QStringLiteral("\\.") + objectDialogOctet
    + QStringLiteral("\\.") + objectDialogOctet + QStringLiteral("\\.") + objectDialogOctet
    + QStringLiteral("\\.") + objectDialogOctet + QStringLiteral("\\.") + objectDialogOctet
    + QStringLiteral("$"));
const QString objectDialogDuplicateStyle = QStringLiteral("QLineEdit { background-color: red}");
const QString objectDialogPlainStyle = QStringLiteral("QLineEdit { background-color:}");
} // namespace

DialogObjectEdit::DialogObjectEdit(const DictionaryCollection* collection, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogObjectEdit)
    , m_collection(collection)
{
    ui->setupUi(this);
    keepTextsWhole(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);

    // The validator blocks impossible input but lets a partial name such as 1.0.1 stand, so
    // accept() has to test for completeness itself.
    ui->lineEditObis->setValidator(new QRegularExpressionValidator(objectDialogLogicalName, this));
    connect(ui->lineEditObis, &QLineEdit::editingFinished, this, &DialogObjectEdit::markDuplicate);
    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogObjectEdit::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogObjectEdit::reject);
    ui->spinBoxVersion->setRange(0, 254);
    ui->lineEditObis->setFocus();
}

DialogObjectEdit::~DialogObjectEdit()
{
    delete ui;
}

// Sets the plain style as well as the red one, so the mark disappears once the name is changed to
// a free one.
void DialogObjectEdit::markDuplicate()
{
    const DLMS::Obis logicalName(ui->lineEditObis->text());
    const bool present = m_collection && m_collection->containsObject(logicalName);
    ui->lineEditObis->setStyleSheet(present ? objectDialogDuplicateStyle : objectDialogPlainStyle);
}

Object DialogObjectEdit::object() const
{
    Object result;
    result.description = ui->lineEditDescription->text();
    result.logicalName = DLMS::Obis(ui->lineEditObis->text());
    result.version = ui->spinBoxVersion->value();
    return result;
}

void DialogObjectEdit::accept()
{
    const DLMS::Obis logicalName(ui->lineEditObis->text());
    // A null collection skips the duplicate test, and only the format is checked.
    if (m_collection && m_collection->containsObject(logicalName)) {
        QMessageBox::critical(this, Utils::applicationTitle(),
                              tr("The object with the specified name already exists!"), QMessageBox::Ok);
        return;
    }
    // validate() takes both arguments by non-const reference, hence the local copies.
    QString text = ui->lineEditObis->text();
    int position = 0;
    if (ui->lineEditObis->validator()->validate(text, position) == QValidator::Acceptable) {
        QDialog::accept();
        return;
    }
    QMessageBox::critical(this, Utils::applicationTitle(), tr("Entered incorrect OBIS code value!"),
                          QMessageBox::Ok);
}

} // namespace Dictionary
