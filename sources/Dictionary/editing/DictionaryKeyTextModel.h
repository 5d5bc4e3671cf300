#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QPair>
#include <QVector>

namespace Dictionary {

// A table of one-byte keys and their texts, edited in place (the texts of an
// enumeration's values, of a bit-string's bits). Keys and texts stay distinct
// under editing; new rows go after the last one with the smallest free key.
class KeyTextEditModel : public QAbstractTableModel
{
    Q_OBJECT
public:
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

protected:
    explicit KeyTextEditModel(QObject* parent);

    // The key an edited text stands for, or -1 when it names none.
    virtual int keyOf(const QVariant& value) const = 0;
    // How many rows the table can hold.
    virtual int capacity() const = 0;
    virtual QString columnTitle(int section) const = 0;
    virtual QString newRowText(int key) const = 0;

private:
    using Row = QPair<quint8, QString>;

    bool isCell(const QModelIndex& index) const;
    bool hasKey(int key) const;
    bool hasText(const QString& text) const;

    QVector<Row> m_rows;
};

} // namespace Dictionary
