/*
 * Edits one attribute in form fields and two small tables, and builds a new record from them on
 * request. An attribute passed in is loaded and its number field made read-only; accept() and
 * attribute() later use that flag to tell an existing attribute from a new one. The chosen type
 * decides which table is visible. accept() checks the selectors first and the number second, so
 * attribute() is meant to be read after the dialog was accepted.
 */
#include "DialogAttributeEdit.h"
#include "ui_DialogAttributeEdit.h"

#include "ApplicationInfo.h"
#include "IDictionary.h"
#include "ItemDelegates.h"
#include "WholeTextFields.h"

#include <QItemSelectionModel>
#include <QMessageBox>
#include <QRegularExpressionValidator>
#include <algorithm>

namespace Dictionary {

namespace {
// The two data types with a table of their own; updateGroups() hides both tables for other types.
constexpr int attributeDialogEnumType = 22;
constexpr int attributeDialogBitStringType = 4;

struct AttributeDialogAccessItem
{
    const char* text;
    int level;
};
// The level travels as item data and is what attribute() reads back, so the order of the rows
// matters only for display.
const AttributeDialogAccessItem attributeDialogAccessItems[] = {
    {"NO_ACCESS", 0},
    {"READ_ONLY", 1},
    {"WRITE_ONLY", 2},
    {"READ_WRITE", 3},
    {"AUTHENTICATED_READ", 4},
    {"AUTHENTICATED_WRITE", 5},
    {"AUTHENTICATED_READ_WRITE", 6},
};

// Makes the item holding `value` current, appending one for a value the list
// lacks so that it is kept.
void selectAttributeDialogItem(QComboBox* box, int value, const QString& textIfMissing)
{
    // findData() returns -1 for a value that is not listed. The row is then appended, which makes
    // count() - 1 its index.
    int row = box->findData(value);
    if (row < 0) {
        box->addItem(textIfMissing, value);
        row = box->count() - 1;
    }
    box->setCurrentIndex(row);
}
} // namespace

DialogAttributeEdit::DialogAttributeEdit(const Object* object, const Attribute* attribute,
                                         const IDictionary* types, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogAttributeEdit)
    , m_object(object)
{
    ui->setupUi(this);
    keepTextsWhole(this);
    setWindowTitle(Utils::windowTitle());
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);

    ui->groupBoxEnum->hide();
    ui->groupBoxBitMask->hide();

    ui->spinBoxAttributeNumber->setReadOnly(attribute != nullptr);
    ui->spinBoxAttributeNumber->setRange(1, 254);

    for (const AttributeDialogAccessItem& item : attributeDialogAccessItems)
        ui->comboBoxAccessRight->addItem(QString::fromLatin1(item.text), item.level);

    if (types) {
        const DictionaryItems& items = types->items();
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            ui->comboBoxDataType->addItem(types->itemName(it.key()), it.key());
    }

    // Only digits and commas can be typed, so a minus sign never reaches parseSelectors(). Empty
    // parts and numbers above 255 still can.
    ui->lineEditSelectiveAccess->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), this));

    connect(ui->pushButtonOk, &QPushButton::clicked, this, &DialogAttributeEdit::accept);
    connect(ui->pushButtonCancel, &QPushButton::clicked, this, &DialogAttributeEdit::reject);
    // Connected before the attribute is loaded below, so that selecting its stored type also
    // brings up the matching table.
    connect(ui->comboBoxDataType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this](int) { updateGroups(); });
    connect(ui->pushButtonAddEnum, &QPushButton::clicked, this,
            [this] { m_enumModel.insertRows(m_enumModel.rowCount(), 1); });
    connect(ui->pushButtonAddBitMask, &QPushButton::clicked, this,
            [this] { m_bitMaskModel.insertRows(m_bitMaskModel.rowCount(), 1); });
    connect(ui->pushButtonDeleteEnum, &QPushButton::clicked, this,
            [this] { removeSelectedRows(ui->tableViewEnum, &m_enumModel); });
    connect(ui->pushButtonDeleteBitMask, &QPushButton::clicked, this,
            [this] { removeSelectedRows(ui->tableViewBitMask, &m_bitMaskModel); });

    if (attribute) {
        // The number of an existing attribute is never changed, even one the
        // field's usual range would not hold.
        ui->spinBoxAttributeNumber->setRange(qMin(1, attribute->number), qMax(254, attribute->number));
        // The range has to be widened first, because a spin box clamps what it is given: a stored
        // 300 needs the range 1 to 300, a stored 0 the range 0 to 254.
        ui->spinBoxAttributeNumber->setValue(attribute->number);
        selectAttributeDialogItem(ui->comboBoxAccessRight, attribute->access,
                                  QString::number(attribute->access));
        selectAttributeDialogItem(ui->comboBoxDataType, attribute->type,
                                  types ? types->itemName(attribute->type)
                                        : QObject::tr("Type %0").arg(attribute->type));
        ui->lineEditDescription->setText(attribute->description);
        QStringList selectors;
        for (quint8 selector : attribute->accessSelectors)
            selectors.append(QString::number(selector));
        // Text and list are kept as a pair: while the text is unchanged, attribute() returns the
        // list as loaded. Parsing it again would drop repeats, so a stored 1,1 would come back as
        // 1.
        m_loadedSelectorsText = selectors.join(QLatin1Char(','));
        m_loadedSelectors = attribute->accessSelectors;
        ui->lineEditSelectiveAccess->setText(m_loadedSelectorsText);
        m_enumModel.setValues(attribute->enumeration);
        m_bitMaskModel.setValues(attribute->bitMask);
    }

    ui->tableViewEnum->setModel(&m_enumModel);
    ui->tableViewBitMask->setModel(&m_bitMaskModel);
    for (QTableView* table : {ui->tableViewEnum, ui->tableViewBitMask})
        table->setItemDelegate(new CellDelegate(table));
    ui->spinBoxAttributeNumber->setFocus();
    adjustSize();
}

DialogAttributeEdit::~DialogAttributeEdit()
{
    // The member models die before the views, which the dialog's base owns.
    ui->tableViewEnum->setModel(nullptr);
    ui->tableViewBitMask->setModel(nullptr);
    delete ui;
}

// Without a current item the type counts as 0, which hides both tables. The dialog is then resized
// to what is left visible.
void DialogAttributeEdit::updateGroups()
{
    const int type = ui->comboBoxDataType->currentIndex() < 0 ? 0 : ui->comboBoxDataType->currentData().toInt();
    ui->groupBoxEnum->setVisible(type == attributeDialogEnumType);
    ui->groupBoxBitMask->setVisible(type == attributeDialogBitStringType);
    adjustSize();
}

// Several selected cells may lie in one row, so the rows are first reduced to distinct numbers and
// sorted. Each removal moves the rows below it up by one, hence the "- i": for rows 2 and 5 the
// calls remove row 2 and then row 4.
void DialogAttributeEdit::removeSelectedRows(QTableView* view, QAbstractItemModel* model)
{
    const QModelIndexList selected = view->selectionModel() ? view->selectionModel()->selectedIndexes()
                                                            : QModelIndexList();
    QList<int> rows;
    for (const QModelIndex& index : selected) {
        if (!rows.contains(index.row()))
            rows.append(index.row());
    }
    std::sort(rows.begin(), rows.end());
    for (int i = 0; i < rows.size(); ++i)
        model->removeRows(rows.at(i) - i, 1);
}

// Splits the text at the commas and keeps the first occurrence of each number. An empty text gives
// an empty list, but an empty part between commas counts as 0: "1,,3,1" gives 1, 0, 3. On failure
// the list holds just the parts before the bad one.
bool DialogAttributeEdit::parseSelectors(QVector<quint8>* selectors, QString* badPart) const
{
    const QString text = ui->lineEditSelectiveAccess->text();
    selectors->clear();
    if (text.isEmpty())
        return true;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        int value = 0;
        if (!part.isEmpty()) {
            bool ok = false;
            value = part.toInt(&ok);
            // A number too long for an int fails through ok, one such as 256 through the
            // comparison. The cast to a byte below relies on both tests.
            if (!ok || value > 255) {
                *badPart = part;
                return false;
            }
        }
        const quint8 selector = static_cast<quint8>(value);
        if (!selectors->contains(selector))
            selectors->append(selector);
    }
    return true;
}

Attribute DialogAttributeEdit::attribute() const
{
    Attribute result;
    result.number = ui->spinBoxAttributeNumber->value();
    // A box without a current item gives 0 here and for the type below.
    result.access = static_cast<quint8>(ui->comboBoxAccessRight->currentIndex() < 0
                                            ? 0 : ui->comboBoxAccessRight->currentData().toInt());
    result.description = ui->lineEditDescription->text();
    result.type = static_cast<quint8>(ui->comboBoxDataType->currentIndex() < 0
                                          ? 0 : ui->comboBoxDataType->currentData().toInt());
    result.enumeration = m_enumModel.values();
    result.bitMask = m_bitMaskModel.values();
    if (ui->spinBoxAttributeNumber->isReadOnly()
        && ui->lineEditSelectiveAccess->text() == m_loadedSelectorsText) {
        result.accessSelectors = m_loadedSelectors;
    } else {
        // The bad part is ignored here, since accept() has already refused a text that does not
        // parse.
        QString badPart;
        parseSelectors(&result.accessSelectors, &badPart);
    }
    return result;
}

void DialogAttributeEdit::accept()
{
    QVector<quint8> selectors;
    QString badPart;
    // On a refusal the base accept() is not called, so the dialog stays open with the input
    // intact.
    if (!parseSelectors(&selectors, &badPart)) {
        QMessageBox::critical(this, Utils::applicationTitle(),
                              tr("The selective access selector %0 is out of range: "
                                 "a selector is a number from 0 to 255.").arg(badPart),
                              QMessageBox::Ok);
        ui->lineEditSelectiveAccess->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An existing attribute skips the search, as its own number is naturally found in the object.
    // Without an object there is nothing to compare with.
    if (ui->spinBoxAttributeNumber->isReadOnly() || !m_object
        || !m_object->attributes.contains(static_cast<quint16>(ui->spinBoxAttributeNumber->value()))) {
        QDialog::accept();
        return;
    }
    QMessageBox::critical(this, Utils::applicationTitle(),
                          tr("This attribute is already contained in the object ")
                              + m_object->logicalName.toString(),
                          QMessageBox::Ok);
    ui->spinBoxAttributeNumber->setFocus(Qt::OtherFocusReason);
}

} // namespace Dictionary
