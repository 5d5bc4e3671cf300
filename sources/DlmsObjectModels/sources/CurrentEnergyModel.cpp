/*
 * Shows energy registers found in the dictionary as a table and fills it as their replies arrive.
 * loadRegisters must come first: it creates the register proxies, connects their signals and sizes
 * the table. readEnergy then blanks the cells and starts the reads, and each value reply passes
 * through onReadEnergy, which finds the cell from the register's OBIS code. Two parallel tables
 * hold the results, one for display and one for export, and must keep the same shape. A running
 * balance of the registers' readiness signals tells listeners when all reads are done.
 */
#include "CurrentEnergyModel.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "ValueText.h"

#include <QCoreApplication>
#include <QDebug>

#include <cmath>

namespace {

const int energyColumns = 4;
const QString energyMissing = QStringLiteral("-");

// The value of a register reply as a number: the whole 64-bit integer or the
// float; false for anything that is not a number.
bool energyReading(const DLMS::Variant& value, double* out)
{
    switch (value.type()) {
    case DLMS::Float32:
    case DLMS::Float64: {
        bool converted = false;
        *out = value.value().toDouble(&converted);
        // NaN and infinity are refused, so such a reply leaves the cell at "-".
        return converted && std::isfinite(*out);
    }
    // Unsigned types are read through toUInt64, since a 64-bit value of 2^63 or more would not fit
    // the signed conversion used for the other numbers.
    case DLMS::Long64Unsigned:
    case DLMS::DoubleLongUnsigned:
    case DLMS::LongUnsigned:
    case DLMS::Unsigned:
        *out = double(value.toUInt64());
        return true;
    default:
        if (!value.isNumber())
            return false;
        *out = double(value.toInt64());
        return true;
    }
}

} // namespace

const QMap<int, QString> CurrentEnergyModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("CurrentEnergyModel", "Active energy\r\nForward direction (receive)"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("CurrentEnergyModel", "Active energy\r\nReverse direction (return)"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("CurrentEnergyModel", "Reactive energy\r\nForward direction (receive)"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("CurrentEnergyModel", "Reactive energy\r\nReverse direction (return)"))},
};

const QString CurrentEnergyModel::TARIFF = QStringLiteral(QT_TRANSLATE_NOOP("CurrentEnergyModel", "Tariff"));

// Each pattern lists the six OBIS fields A to F. C is always the column plus 1, which cellOf
// relies on, and -1 takes the place of E, the field that selects the row. The billing patterns
// differ only in the last field.
const QMap<int, CurrentEnergyModel::Pattern> CurrentEnergyModel::CURRENT_PATTERNS = {
    {0, {1, 0, 1, 8, -1, 255}},
    {1, {1, 0, 2, 8, -1, 255}},
    {2, {1, 0, 3, 8, -1, 255}},
    {3, {1, 0, 4, 8, -1, 255}},
};

const QMap<int, CurrentEnergyModel::Pattern> CurrentEnergyModel::BILLING_PATTERNS = {
    {0, {1, 0, 1, 8, -1, 101}},
    {1, {1, 0, 2, 8, -1, 101}},
    {2, {1, 0, 3, 8, -1, 101}},
    {3, {1, 0, 4, 8, -1, 101}},
};

// Copies the two maps above when it is initialised, so it has to stay below them in the same
// source file. The outer key is the model's kind.
const QMap<int, QMap<int, CurrentEnergyModel::Pattern>> CurrentEnergyModel::ENERGY_PATTERNS = {
    {0, CurrentEnergyModel::CURRENT_PATTERNS},
    {1, CurrentEnergyModel::BILLING_PATTERNS},
};

CurrentEnergyModel::CurrentEnergyModel(DlmsApp::Core* core, int kind, QObject* parent)
    : QAbstractTableModel(parent)
    , m_core(core)
    , m_kind(kind)
{
}

CurrentEnergyModel::~CurrentEnergyModel()
{
    dropRegisters();
}

// The vectors hold plain pointers, so the proxies are deleted here explicitly. Clearing each
// column afterwards keeps a later call from deleting them twice.
void CurrentEnergyModel::dropRegisters()
{
    for (QVector<DlmsRegister*>& column : m_registers) {
        qDeleteAll(column);
        column.clear();
    }
}

// Can be called again to rebuild the table: the rows go first, then the old proxies, then new ones
// are made. It ends with an empty table if the core or dictionary is gone or no register matches.
void CurrentEnergyModel::loadRegisters()
{
    beginResetModel();
    m_cells.clear();
    m_texts.clear();
    endResetModel();

    dropRegisters();
    // The dropped registers never report back: the page must not stay busy.
    const bool busy = m_balance != 0;
    m_balance = 0;
    if (busy)
        emit readinessChange(true);

    if (!m_core || !m_core->dictionaryHelper())
        return;
    // A kind without an entry gives an empty map, and value(c) below then passes an empty pattern
    // for each column.
    const QMap<int, Pattern> patterns = ENERGY_PATTERNS.value(m_kind);
    bool any = false;
    for (int c = 0; c < energyColumns; ++c) {
        const QVector<Dictionary::Object> found = m_core->dictionaryHelper()->findObjects(patterns.value(c), 0);
        for (const Dictionary::Object& object : found)
            m_registers[c].append(new DlmsRegister(DlmsObject(object, m_core)));
        any = any || !found.isEmpty();
    }
    if (!any)
        return;
    for (const QVector<DlmsRegister*>& column : m_registers) {
        for (DlmsRegister* reg : column) {
            connect(reg, &IDlmsBaseObject::readSuccess, this, &CurrentEnergyModel::onReadEnergy);
            connect(reg, &IDlmsBaseObject::readinessChange, this, &CurrentEnergyModel::onReadinessChange);
        }
    }
    // Column 0 alone sets the number of rows. A register in another column whose E lies beyond
    // that count gets no cell, and its reply is dropped in onReadEnergy.
    const int rows = m_registers[0].size();
    if (rows == 0)
        return;
    // Needs at least one row: with none, the last row would be -1, which is no valid range to
    // insert.
    beginInsertRows(QModelIndex(), 0, rows - 1);
    m_cells.fill(QVector<QVariant>(energyColumns, energyMissing), rows);
    m_texts.fill(QVector<QString>(energyColumns, energyMissing), rows);
    endInsertRows();
}

void CurrentEnergyModel::readEnergy()
{
    // Old readings are wiped before the new requests, so a register that fails to answer shows "-"
    // and not a number from the previous read.
    for (QVector<QVariant>& row : m_cells)
        row.fill(energyMissing, energyColumns);
    for (QVector<QString>& row : m_texts)
        row.fill(energyMissing, energyColumns);
    if (!m_cells.isEmpty())
        emit dataChanged(index(0, 0), index(m_cells.size() - 1, energyColumns - 1));
    for (const QVector<DlmsRegister*>& column : m_registers) {
        for (DlmsRegister* reg : column)
            reg->readValue();
    }
}

// The pointers stay owned by the model and dangle after the next loadRegisters or the model's
// destruction, so callers should not keep them. A column outside 0 to 3 gives an empty list.
QVector<DlmsRegister*> CurrentEnergyModel::registers(int column) const
{
    if (column < 0 || column >= energyColumns)
        return {};
    return m_registers[column];
}

bool CurrentEnergyModel::hasMissingValues() const
{
    // An empty table counts as incomplete, so true is also the answer before anything has been
    // loaded.
    if (m_cells.isEmpty() || m_cells.first().isEmpty())
        return true;
    for (const QVector<QVariant>& row : m_cells) {
        for (const QVariant& cell : row) {
            if (cell.toString() == energyMissing)
                return true;
        }
    }
    return false;
}

// Takes the row from OBIS field E and the column from C minus 1, not from the register's position
// in its list. For 1.0.2.8.3.255 that is row 3, column 1, provided the table has at least four
// rows.
QModelIndex CurrentEnergyModel::cellOf(const DlmsRegister* reg) const
{
    const DLMS::Obis name = reg->object()->logicalName();
    const int row = name.e();
    const int column = int(name.c()) - 1;
    if (column < 0 || column >= energyColumns || row >= m_cells.size())
        return QModelIndex();
    return index(row, column);
}

bool CurrentEnergyModel::isEnergy(const DLMS::Variant& value)
{
    double number = 0;
    return energyReading(value, &number);
}

void CurrentEnergyModel::onReadEnergy(ushort attr)
{
    // The register is known only through sender(), so this must run as a slot connected to a
    // register; a direct call finds none and returns.
    auto* reg = qobject_cast<DlmsRegister*>(sender());
    if (!reg)
        return;
    // Only the value fills a cell; the scaler's reply only prepares it.
    if (attr != 2)
        return;
    const QModelIndex cell = cellOf(reg);
    if (!cell.isValid()) {
        qWarning() << "incorrect object obis E, C";
        return;
    }
    const int row = cell.row();
    const int column = cell.column();
    double value = 0;
    if (!energyReading(reg->value(), &value))
        return;
    // The cast restores the sign of a scaler held as an unsigned byte: 0xFF becomes -1, one
    // decimal place.
    const int scaler = qint8(reg->scaler());
    // Every digit, as many decimals as the scaler gives: never an exponent.
    m_texts[row][column] = Utils::scaledNumberText(reg->value(), scaler);
    // A double where it is the meter's number, else those digits.
    m_cells[row][column] = Utils::numberCell(m_texts.at(row).at(column));
    emit dataChanged(cell, cell);
}

void CurrentEnergyModel::onReadinessChange(bool ready)
{
    // A register going busy counts -1 and one becoming ready +1. With two reads started the
    // balance runs 0, -1, -2, -1, 0, and only the last step reports ready. Each register must
    // therefore send its two signals in pairs.
    m_balance += ready ? 1 : -1;
    emit readinessChange(m_balance == 0);
}

int CurrentEnergyModel::rowCount(const QModelIndex&) const
{
    return m_cells.size();
}

int CurrentEnergyModel::columnCount(const QModelIndex&) const
{
    return energyColumns;
}

Qt::ItemFlags CurrentEnergyModel::flags(const QModelIndex&) const
{
    return Qt::ItemIsEnabled;
}

QVariant CurrentEnergyModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_cells.size() || index.column() < 0
        || index.column() >= energyColumns)
        return QVariant();
    // UserRole hands out the export value, which may be a double, while DisplayRole below returns
    // the prepared text.
    if (role == Qt::UserRole)
        return m_cells.at(index.row()).at(index.column());
    if (role != Qt::DisplayRole)
        return QVariant();
    return m_texts.at(index.row()).at(index.column());
}

QVariant CurrentEnergyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical) {
        // Row 0 is the total over all tariffs; every other row number is the tariff's own number,
        // so row 2 reads "Tariff 2".
        if (section == 0)
            return tr("Summary");
        return tr("%0 %1").arg(QCoreApplication::translate("CurrentEnergyModel", TARIFF.toUtf8().constData()))
            .arg(section);
    }
    if (orientation != Qt::Horizontal)
        return QVariant();
    QString title = HEADERS.contains(section)
                        ? QCoreApplication::translate("CurrentEnergyModel", HEADERS.value(section).toUtf8().constData())
                        : tr("Column %0").arg(section);
    // The core is held by a QPointer and may have been destroyed before this model, in which case
    // the title goes out without a unit.
    if (!m_core || !m_core->dictionaryHelper())
        return title;
    const Pattern pattern = ENERGY_PATTERNS.value(m_kind).value(section);
    if (pattern.isEmpty())
        return title;
    const Dictionary::Object* object = m_core->dictionaryHelper()->findObject(pattern, 0);
    // Only these four unit codes are added to the title; with any other unit, or no matching
    // object, the title stays plain.
    if (object && (object->unit == 30 || object->unit == 32 || object->unit == 71 || object->unit == 73))
        title += QStringLiteral(", ") + m_core->dictionaryHelper()->descriptionUnit(object->unit);
    return title;
}
