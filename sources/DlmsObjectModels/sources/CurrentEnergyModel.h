#pragma once

#include "DlmsRegister.h"

#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>

namespace DlmsApp {
class Core;
}

// The energy registers by tariff (rows, row 0 the total) and direction
// (columns). Kind 0 shows the accumulated energy, kind 1 the values at the
// end of the last billing period. Owns and reads the register proxies.
class CurrentEnergyModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using Pattern = QVector<qint16>;

    static const QMap<int, QString> HEADERS;
    static const QString TARIFF;
    static const QMap<int, Pattern> CURRENT_PATTERNS;
    static const QMap<int, Pattern> BILLING_PATTERNS;
    static const QMap<int, QMap<int, Pattern>> ENERGY_PATTERNS;

    CurrentEnergyModel(DlmsApp::Core* core, int kind, QObject* parent = nullptr);
    ~CurrentEnergyModel() override;

    void loadRegisters();
    void readEnergy();
    bool hasMissingValues() const;
    int kind() const { return m_kind; }
    // The cell the register fills; invalid for one outside the table.
    QModelIndex cellOf(const DlmsRegister* reg) const;
    // Whether a cell can show the value a register sent: a number.
    static bool isEnergy(const DLMS::Variant& value);
    // The proxies of one column, in the order of the dictionary.
    QVector<DlmsRegister*> registers(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    void readinessChange(bool ready);

private:
    void onReadEnergy(ushort attr);
    void onReadinessChange(bool ready);
    void dropRegisters();

    // What an export writes: "-" until read, then the number, or its digits
    // where a double would be another number.
    QVector<QVector<QVariant>> m_cells;
    // What each read cell shows, made once when its reply came.
    QVector<QVector<QString>> m_texts;
    QPointer<DlmsApp::Core> m_core;
    QVector<DlmsRegister*> m_registers[4];
    int m_balance = 0;
    int m_kind = 0;
};
