#pragma once

#include "DictionaryKeyTextRows.h"

#include <QAbstractTableModel>
#include <QMap>

namespace Dictionary {

// Texts of the bits of a bit-string attribute, edited in place. Bit numbers and
// texts stay distinct under editing; new rows go after the last one.
class DictionaryBitMaskEditModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DictionaryBitMaskEditModel(QObject* parent = nullptr);
    ~DictionaryBitMaskEditModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Only at the end: row must be the row count.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    bool setValues(const QMap<quint8, QString>& values);
    QMap<quint8, QString> values() const;

private:
    bool isCell(const QModelIndex& index) const;

    KeyTextRows::Rows m_rows;
};

} // namespace Dictionary
