#pragma once

#include "CosemDateTime.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QString>

// An editable list of COSEM date-times with wildcards ("*" = not
// specified): day, month, year and time of day. Deviation and clock status
// are kept as they came; the day of the week follows the date edited from
// the one the row came with.
class DateTimeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;
    static const QRegularExpression TIME_REGEXP;

    explicit DateTimeModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    // Inserts before row; row may be the row count (append).
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    // From row on, up to count values, stopping at the end of the list.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool setDateTimes(const QList<DLMS::DateTime>& dateTimes);
    const QList<DLMS::DateTime>& dateTimes() const { return m_dateTimes; }

private:
    bool isCell(const QModelIndex& index) const;

    QList<DLMS::DateTime> m_dateTimes;
    // Each row as it came (set or new): the day of the week follows an edit
    // from its date.
    QList<DLMS::DateTime> m_origins;
};
