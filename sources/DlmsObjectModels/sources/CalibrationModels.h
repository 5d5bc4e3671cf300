#pragma once

#include "DlmsCalibration.h"
#include "DlmsData.h"

#include "DlmsNumbers.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QVector>

// An entry of the engineer's that the type its cell was read in cannot hold:
// the cell shows it as entered, and its table is not written while it stands.
struct CalibrationEntry {
    int row = 0;
    int column = 0;
    DlmsNumbers::Entry entry;
    quint8 type = 0;
};

// Such entries by cell (row, column), as typed.
using CalibrationEntries = QHash<QPair<int, int>, QString>;

// The calibration factors (attribute 2) of the maker's calibration object:
// one row per factor, one column per phase after the names; editable and
// written back through the proxy.
class CalibrationFactorsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QStringList FACTOR_NAMES;

    explicit CalibrationFactorsModel(DlmsCalibration* object, QObject* parent = nullptr);
    CalibrationFactorsModel& operator=(const CalibrationFactorsModel& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // An entry the cell's type cannot hold is kept as entered and held back.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The factors as read, each entry in the type its cell was read in;
    // nothing while an entry is held back.
    bool write();
    QVector<CalibrationEntry> heldEntries() const;
    void clear();
    void onUpdateCalibrationFactors();

private:
    // The cell as the meter sent it; null when the factors were not read so.
    DLMS::Variant* cellRead(const QModelIndex& index);

    QPointer<DlmsCalibration> m_object;
    QVector<DlmsCalibration::CalibrationFactor> m_records;
    // What goes back: the value read, with the entries made since.
    DLMS::Variant m_value;
    CalibrationEntries m_held;
};

// The VPP factors (attribute 5) of the same object, read-only.
class VPPFactorsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QStringList FACTOR_NAMES;

    explicit VPPFactorsModel(DlmsCalibration* object, QObject* parent = nullptr);
    VPPFactorsModel& operator=(const VPPFactorsModel& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void clear();
    void onUpdateCalibrationVPPFactors();

private:
    QPointer<DlmsCalibration> m_object;
    QVector<DlmsCalibration::VPPFactor> m_records;
};

// Calibration factors kept in the value of a data object: three values per
// factor, of which the first and the third are shown. Every element goes
// back with the type and value it was read with.
class CalibrationZ28Model : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QStringList FACTOR_NAMES;
    // The factor values of a complete read; the trailing value follows them.
    static const int VALUE_COUNT = 33;

    explicit CalibrationZ28Model(DlmsData* object, QObject* parent = nullptr);
    CalibrationZ28Model& operator=(const CalibrationZ28Model& other);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Refuses a value that is no number; one the cell's type cannot hold (a
    // fraction too) is kept as entered and held back.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Sends nothing (a warning instead) unless all 33 values were read, nor
    // while an entry is held back, and false after the proxy is gone. The
    // trailing value goes as given.
    bool write(const DLMS::Variant& trailingValue);
    QVector<CalibrationEntry> heldEntries() const;
    void clear();
    void onUpdateValue();

private:
    // The cell's place in its row's group of three: column 1 the first,
    // column 2 the third; -1 for no value cell.
    int slot(const QModelIndex& index) const;

    QVector<QVector<DLMS::Variant>> m_cells;
    QPointer<DlmsData> m_object;
    CalibrationEntries m_held;
};
