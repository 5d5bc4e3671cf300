/*
 * Qt table models that lay calibration values out with one row per factor and the factor names in
 * column 0. Each model listens to its meter object's update signal, copies the values it then
 * holds inside a model reset, and keeps working on that copy. In the two editable models an edit
 * goes through one shared parser, which yields a number in the cell's own type or sets the typed
 * text aside. Text set aside is shown in place of the number and blocks write() until a fitting
 * number, a new read or clear() removes it. The VPP table only displays.
 */
#include "CalibrationModels.h"

#include "DlmsNumbers.h"
#include "ItemDelegates.h"

#include <QCoreApplication>
#include <QDebug>

#include <algorithm>

namespace {

// Attribute numbers as the proxies count them, given to isWritable() and, for the factors, to
// write(). Both are 2 because attribute 1 of a COSEM object is its logical name.
const quint16 calibrationFactorsAttribute = 2;
const quint16 calibrationDataValue = 2;

// The position in this list is the table row. calibrationField() lists the record members in the
// same order, and cellRead() uses the row as the index into the structure read, so reordering or
// inserting a name means changing those as well.
QStringList calibrationNames()
{
    return {
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Voltage transfer ratio")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Current transfer ratio")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Active power transfer coefficient")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Reactive power transfer coefficient")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Apparent power transfer ratio")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Phase shift factor")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Voltage offset factor")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Current offset factor")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Active power offset factor")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Reactive power offset factor")),
        QStringLiteral(QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Apparent power offset factor")),
    };
}

// The same names for lupdate in the data-object model's own context.
const char* const calibrationZ28Names[] = {
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Voltage transfer ratio"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Current transfer ratio"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Active power transfer coefficient"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Reactive power transfer coefficient"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Apparent power transfer ratio"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Phase shift factor"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Voltage offset factor"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Current offset factor"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Active power offset factor"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Reactive power offset factor"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Apparent power offset factor"),
};

QStringList calibrationZ28NameList()
{
    QStringList names;
    for (const char* name : calibrationZ28Names)
        names << QString::fromUtf8(name);
    return names;
}

// Maps a table row to the matching member of the record, for reading and writing alike: row 5
// gives phaseShiftFactor. The pointer leads into the caller's record and lives no longer than that
// does. A row outside 0 to 10 gives null, which callers must check.
qint32* calibrationField(DlmsCalibration::CalibrationFactor& record, int row)
{
    qint32* fields[] = {&record.voltageTransferRatio,         &record.currentTransferRatio,
                        &record.activePowerTransferCoefficient, &record.reactivePowerTransferCoefficient,
                        &record.apparentPowerTransferRatio,   &record.phaseShiftFactor,
                        &record.voltageOffsetFactor,          &record.currentOffsetFactor,
                        &record.activePowerOffsetFactor,      &record.reactivePowerOffsetFactor,
                        &record.apparentPowerOffsetFactor};
    return row >= 0 && row < 11 ? fields[row] : nullptr;
}

// The name lists keep the source text, and the translation is looked up at each call, so a
// translator installed later takes effect. The context must be the one the text was marked with,
// or the lookup finds nothing and returns the source text.
QString calibrationTranslated(const char* context, const QString& text)
{
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

// Column 0 holds the names and the value columns are numbered from 1, so the section number serves
// directly as the phase number: section 2 reads "Phase 2". A translation has to keep the %0 marker
// for the number to appear. Vertical headers and other roles get an empty variant.
QVariant calibrationHeader(const char* context, int section, Qt::Orientation orientation, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0)
        return QVariant();
    if (section == 0)
        return QCoreApplication::translate(context, "Parameter");
    return QCoreApplication::translate(context, "Phase %0").arg(section);
}

// For lupdate: the header texts in each model's context.
const char* const calibrationHeaderTexts[] = {
    QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Parameter"), QT_TRANSLATE_NOOP("CalibrationFactorsModel", "Phase %0"),
    QT_TRANSLATE_NOOP("VPPFactorsModel", "Parameter"),         QT_TRANSLATE_NOOP("VPPFactorsModel", "Phase %0"),
    QT_TRANSLATE_NOOP("CalibrationZ28Model", "Parameter"),     QT_TRANSLATE_NOOP("CalibrationZ28Model", "Phase %0"),
};

// An entry for a cell of the type: a number the type holds becomes `into`;
// one it cannot hold (beyond it, a fraction) is kept as typed, to be held
// back. False for no number at all.
bool takeCalibrationEntry(const QVariant& value, quint8 type, const QPair<int, int>& cell, CalibrationEntries& held,
                          DLMS::Variant* into)
{
    const QString text = value.toString().trimmed();
    const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(text, 0, type);
    // True is returned here with *into untouched. Both setData() methods pass in a fresh variant
    // and tell this case from a stored number by its still being null.
    if (entry.fault == DlmsNumbers::Entry::OutOfRange || entry.fault == DlmsNumbers::Entry::BetweenSteps) {
        held.insert(cell, text);
        return true;
    }
    // Text that is no number changes nothing: if an earlier entry is held for this cell, it stays
    // held.
    if (!entry.ok())
        return false;
    // A fitting number replaces whatever was held for the cell, which is how correcting an entry
    // makes the table writable again.
    held.remove(cell);
    *into = entry.value;
    return true;
}

// The entries held back, in the order of the cells, each in its cell's type.
QVector<CalibrationEntry> calibrationHeld(const CalibrationEntries& held, const QAbstractItemModel& model)
{
    // QHash returns its keys in no defined order. Sorting the pairs orders them by row and then by
    // column, so (2, 1) comes before (2, 2) and both before (3, 1).
    QList<QPair<int, int>> cells = held.keys();
    std::sort(cells.begin(), cells.end());
    QVector<CalibrationEntry> entries;
    for (const QPair<int, int>& cell : qAsConst(cells)) {
        CalibrationEntry entry;
        entry.row = cell.first;
        entry.column = cell.second;
        // The type is asked of the model, whose data() answers this role from the cell itself even
        // while held text covers it. Parsing the text again against that type gives back the fault
        // that caused it to be held.
        entry.type = quint8(model.index(cell.first, cell.second).data(CellEditor::numberTypeRole).toInt());
        entry.entry = DlmsNumbers::fromShown(held.value(cell), 0, entry.type);
        entries.append(entry);
    }
    return entries;
}

} // namespace

const QStringList CalibrationFactorsModel::FACTOR_NAMES = calibrationNames();
const QStringList CalibrationZ28Model::FACTOR_NAMES = calibrationZ28NameList();
const QStringList VPPFactorsModel::FACTOR_NAMES = {
    QStringLiteral(QT_TRANSLATE_NOOP("VPPFactorsModel", "voltageHW")),
    QStringLiteral(QT_TRANSLATE_NOOP("VPPFactorsModel", "voltage")),
    QStringLiteral(QT_TRANSLATE_NOOP("VPPFactorsModel", "gain calibration factor")),
    QStringLiteral(QT_TRANSLATE_NOOP("VPPFactorsModel", "shift calibration factor")),
};

// The table starts with the names column alone. Values are not fetched here, they come with the
// first update signal after construction.
CalibrationFactorsModel::CalibrationFactorsModel(DlmsCalibration* object, QObject* parent)
    : QAbstractTableModel(parent)
    , m_object(object)
{
    // The array exists for lupdate alone; this reference keeps the compiler from warning that it
    // is unused.
    Q_UNUSED(calibrationHeaderTexts);
    if (object)
        connect(object, &DlmsCalibration::updateCalibrationFactors, this,
                &CalibrationFactorsModel::onUpdateCalibrationFactors);
}

// Takes over the other model's data, its pending entries included, within a reset so that attached
// views read everything anew. The QObject part is not copied: parent and signal connections stay
// those of this model.
CalibrationFactorsModel& CalibrationFactorsModel::operator=(const CalibrationFactorsModel& other)
{
    beginResetModel();
    m_object = other.m_object;
    m_records = other.m_records;
    m_value = other.m_value;
    m_held = other.m_held;
    endResetModel();
    return *this;
}

int CalibrationFactorsModel::rowCount(const QModelIndex&) const
{
    return FACTOR_NAMES.size();
}

int CalibrationFactorsModel::columnCount(const QModelIndex&) const
{
    return 1 + m_records.size();
}

QVariant CalibrationFactorsModel::data(const QModelIndex& index, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::EditRole;
    if ((!shown && role != CellEditor::numberTypeRole) || !index.isValid())
        return QVariant();
    if (index.column() == 0)
        return shown ? QVariant(calibrationTranslated("CalibrationFactorsModel", FACTOR_NAMES.value(index.row())))
                     : QVariant();
    if (index.column() > m_records.size())
        return QVariant();
    // A copy, because calibrationField() takes a non-const reference. The pointer it returns is
    // used only while this copy lives.
    DlmsCalibration::CalibrationFactor record = m_records.at(index.column() - 1);
    const qint32* field = calibrationField(record, index.row());
    if (!field)
        return QVariant();
    // The value as the meter sent it, in the whole range of its type.
    const DLMS::Variant* cell = const_cast<CalibrationFactorsModel*>(this)->cellRead(index);
    // Without a cell read, the type falls back to the signed 32-bit one, matching the qint32
    // members of the record.
    if (role == CellEditor::numberTypeRole)
        return int(cell ? cell->type() : quint8(DLMS::DoubleLong));
    // Held text goes before the number, so the engineer keeps seeing what was typed although the
    // stored value is still the earlier one.
    const auto held = m_held.find({index.row(), index.column()});
    if (held != m_held.end())
        return held.value();
    return cell ? cell->value() : QVariant(int(*field));
}

bool CalibrationFactorsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.column() < 1 || index.column() > m_records.size())
        return false;
    qint32* field = calibrationField(m_records[index.column() - 1], index.row());
    if (!field)
        return false;
    DLMS::Variant* cell = cellRead(index);
    DLMS::Variant entered;
    if (!takeCalibrationEntry(value, cell ? cell->type() : quint8(DLMS::DoubleLong), {index.row(), index.column()},
                              m_held, &entered))
        return false;
    // Null means the entry was held back: the cell and the record keep their earlier number, and
    // only the shown text changes.
    if (!entered.isNull()) {
        if (cell)
            *cell = entered;
        // The record follows where it can; the value read is what goes back.
        qint32 number = 0;
        // If the number does not fit a qint32, the record keeps its earlier one. The display is
        // not affected, since data() prefers the cell read to the record.
        if (DlmsNumbers::toNumber(entered, &number))
            *field = number;
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVector<CalibrationEntry> CalibrationFactorsModel::heldEntries() const
{
    return calibrationHeld(m_held, *this);
}

// Finds the cell inside m_value: column 2, row 3 is element 3 of the second structure. The value
// has to be an array with as many entries as there are records, and the entry a structure of 11
// fields, or the result is null and callers fall back on the record. The pointer leads into
// m_value, so it must not be kept across clear() or an update.
DLMS::Variant* CalibrationFactorsModel::cellRead(const QModelIndex& index)
{
    const int phase = index.column() - 1;
    if (!m_value.isArray() || m_value.count() != m_records.size() || phase < 0 || phase >= m_value.count())
        return nullptr;
    DLMS::Variant& fields = m_value.at(phase);
    if (!fields.isStructure(11) || index.row() < 0 || index.row() >= 11)
        return nullptr;
    return &fields.at(index.row());
}

QVariant CalibrationFactorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return calibrationHeader("CalibrationFactorsModel", section, orientation, role);
}

// Value columns are editable only while the proxy exists and reports the attribute as writable.
// Once the proxy is destroyed the QPointer is null and the cells become read-only.
Qt::ItemFlags CalibrationFactorsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() >= 1 && m_object && m_object->isWritable(calibrationFactorsAttribute))
        result |= Qt::ItemIsEditable;
    return result;
}

bool CalibrationFactorsModel::write()
{
    // Nothing read, nothing to send: an empty table would wipe the meter's
    // factors; an entry held back leaves it whole to the meter.
    if (!m_object || m_records.isEmpty() || !m_held.isEmpty())
        return false;
    // What was not edited goes back byte for byte.
    if (m_value.isArray() && m_value.count() == m_records.size())
        return m_object->write(calibrationFactorsAttribute, m_value);
    // Reached when the value read is no array of matching length; the attribute is then built from
    // the decoded records.
    return m_object->writeCalibrationFactors(m_records);
}

// Held entries go together with the values, as they refer to cells that no longer exist and would
// otherwise go on blocking write().
void CalibrationFactorsModel::clear()
{
    beginResetModel();
    m_records.clear();
    m_value = DLMS::Variant();
    m_held.clear();
    endResetModel();
}

// Records and raw value are taken in the same step because cellRead() and write() compare their
// counts. A new read discards edits not yet written, held ones included.
void CalibrationFactorsModel::onUpdateCalibrationFactors()
{
    if (!m_object)
        return;
    beginResetModel();
    m_records = m_object->calibrationFactors();
    m_value = m_object->calibrationFactorsRead();
    m_held.clear();
    endResetModel();
}

VPPFactorsModel::VPPFactorsModel(DlmsCalibration* object, QObject* parent)
    : QAbstractTableModel(parent)
    , m_object(object)
{
    if (object)
        connect(object, &DlmsCalibration::updateCalibrationVPPFactors, this,
                &VPPFactorsModel::onUpdateCalibrationVPPFactors);
}

VPPFactorsModel& VPPFactorsModel::operator=(const VPPFactorsModel& other)
{
    beginResetModel();
    m_object = other.m_object;
    m_records = other.m_records;
    endResetModel();
    return *this;
}

int VPPFactorsModel::rowCount(const QModelIndex&) const
{
    return FACTOR_NAMES.size();
}

int VPPFactorsModel::columnCount(const QModelIndex&) const
{
    return 1 + m_records.size();
}

QVariant VPPFactorsModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !index.isValid())
        return QVariant();
    if (index.column() == 0)
        return calibrationTranslated("VPPFactorsModel", FACTOR_NAMES.value(index.row()));
    if (index.column() > m_records.size())
        return QVariant();
    const DlmsCalibration::VPPFactor& record = m_records.at(index.column() - 1);
    // The cases follow the order of FACTOR_NAMES; a name added there shows an empty row until it
    // has a case here.
    switch (index.row()) {
    case 0:
        return uint(record.voltageHW);
    case 1:
        return uint(record.voltage);
    case 2:
        return int(record.gain);
    case 3:
        return int(record.shift);
    default:
        return QVariant();
    }
}

QVariant VPPFactorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return calibrationHeader("VPPFactorsModel", section, orientation, role);
}

void VPPFactorsModel::clear()
{
    beginResetModel();
    m_records.clear();
    endResetModel();
}

void VPPFactorsModel::onUpdateCalibrationVPPFactors()
{
    if (!m_object)
        return;
    beginResetModel();
    m_records = m_object->calibrationVPPFactors();
    endResetModel();
}

CalibrationZ28Model::CalibrationZ28Model(DlmsData* object, QObject* parent)
    : QAbstractTableModel(parent)
    , m_object(object)
{
    if (object)
        connect(object, &DlmsData::updateValue, this, &CalibrationZ28Model::onUpdateValue);
}

CalibrationZ28Model& CalibrationZ28Model::operator=(const CalibrationZ28Model& other)
{
    beginResetModel();
    m_object = other.m_object;
    m_cells = other.m_cells;
    m_held = other.m_held;
    endResetModel();
    return *this;
}

// A flat table has no children, so a valid parent gets 0 rows.
int CalibrationZ28Model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : FACTOR_NAMES.size();
}

// The width is fixed at the names and two value columns, even before a read; cells without a value
// are then simply empty.
int CalibrationZ28Model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

// Turns a column into a place in the row's group, skipping the middle value, which has no column.
// Rows can be shorter than three after an incomplete read: with 13 elements, row 4 holds only
// element 12, so column 1 gives 0 and column 2 gives -1. A result of 0 or more is therefore a
// valid index into m_cells, and data(), setData() and flags() rely on that.
int CalibrationZ28Model::slot(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_cells.size())
        return -1;
    const int position = index.column() == 1 ? 0 : index.column() == 2 ? 2 : -1;
    if (position < 0 || position >= m_cells.at(index.row()).size())
        return -1;
    return position;
}

QVariant CalibrationZ28Model::data(const QModelIndex& index, int role) const
{
    const bool shown = role == Qt::DisplayRole || role == Qt::EditRole;
    if ((!shown && role != CellEditor::numberTypeRole) || !index.isValid())
        return QVariant();
    // The names are handled before slot() is asked, since it gives -1 for column 0.
    if (index.column() == 0)
        return shown ? QVariant(calibrationTranslated("CalibrationZ28Model", FACTOR_NAMES.value(index.row())))
                     : QVariant();
    const int position = slot(index);
    if (position < 0)
        return QVariant();
    const DLMS::Variant& cell = m_cells.at(index.row()).at(position);
    if (role == CellEditor::numberTypeRole)
        return int(cell.type());
    const auto held = m_held.find({index.row(), index.column()});
    return held != m_held.end() ? QVariant(held.value()) : cell.value();
}

bool CalibrationZ28Model::setData(const QModelIndex& index, const QVariant& value, int role)
{
    const int position = slot(index);
    if (role != Qt::EditRole || position < 0)
        return false;
    DLMS::Variant& cell = m_cells[index.row()][position];
    DLMS::Variant entered;
    if (!takeCalibrationEntry(value, cell.type(), {index.row(), index.column()}, m_held, &entered))
        return false;
    // For an entry held back the cell keeps its earlier value and type, and the signal below still
    // goes out so that views show the typed text.
    if (!entered.isNull())
        cell = entered;
    // A cell set, even to the value it held, is an edit: the binding of its
    // view learns of it only so.
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

QVariant CalibrationZ28Model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section > 2)
        return QVariant();
    return calibrationHeader("CalibrationZ28Model", section, orientation, role);
}

Qt::ItemFlags CalibrationZ28Model::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    // slot() rules out the names column and cells that were not read, so neither can be edited.
    if (slot(index) >= 0 && m_object && m_object->isWritable(calibrationDataValue))
        result |= Qt::ItemIsEditable;
    return result;
}

QVector<CalibrationEntry> CalibrationZ28Model::heldEntries() const
{
    return calibrationHeld(m_held, *this);
}

bool CalibrationZ28Model::write(const DLMS::Variant& trailingValue)
{
    // An entry held back leaves the value whole to the meter.
    if (!m_object || !m_held.isEmpty())
        return false;
    QVector<DLMS::Variant> elements;
    // Joining the rows restores the order of the read, with the middle values that are not shown
    // in their places: 11 rows of 3 make 33.
    for (const QVector<DLMS::Variant>& row : qAsConst(m_cells))
        elements += row;
    // A short read leaves fewer elements, for example 32, and sending those would shift the
    // trailing value into a factor's place.
    if (elements.size() != VALUE_COUNT) {
        qWarning() << tr("Calibration factors were not read whole: nothing is written");
        return false;
    }
    // The trailing value becomes element 33, counted from 0, and completes a value of 34 elements.
    elements.append(trailingValue);
    // An array read goes back as an array.
    return m_object->writeValue(DLMS::Variant(elements, !m_object->value().isArray()));
}

void CalibrationZ28Model::clear()
{
    beginResetModel();
    m_cells.clear();
    m_held.clear();
    endResetModel();
}

// Splits the flat value into groups of three, one per factor: row 4 takes elements 12, 13 and 14.
// Elements past the 33rd are not kept, which is why write() needs the trailing value from its
// caller. Unsent edits and held entries are dropped.
void CalibrationZ28Model::onUpdateValue()
{
    if (!m_object)
        return;
    beginResetModel();
    m_cells.clear();
    m_held.clear();
    // The named local keeps the value alive for as long as the reference to its elements is used.
    const DLMS::Variant value = m_object->value();
    const QVector<DLMS::Variant>& elements = value.elements();
    for (int row = 0; row < FACTOR_NAMES.size(); ++row) {
        QVector<DLMS::Variant> cells;
        for (int k = 0; k < 3; ++k) {
            const int at = 3 * row + k;
            // A value that ends early leaves this row short and the later ones empty, yet all 11
            // rows are still appended, so row numbers keep matching the names.
            if (at >= elements.size())
                break;
            cells.append(elements.at(at));
        }
        m_cells.append(cells);
    }
    endResetModel();
}
