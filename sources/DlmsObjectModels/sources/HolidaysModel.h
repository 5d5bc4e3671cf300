#pragma once

#include "DlmsHolidaysTable.h"

#include <QAbstractTableModel>
#include <QJsonObject>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QVector>

// The entries of a special days table: number, day id and date. Reads from
// and writes to a proxy it does not own, and carries the holiday table file.
class SpecialDaysModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using SpecialDay = DlmsSpecialDaysTable::SpecialDay;

    static const QString FILE_VERSION;
    static const QString FILE_TYPE;
    static const QMap<uchar, QString> HEADERS;
    // The most entries a table holds.
    static constexpr int MAXIMUM_ENTRIES = 255;

    explicit SpecialDaysModel(DlmsSpecialDaysTable* table, QObject* parent = nullptr);
    // Takes the other model's proxy and day id mode; entries and day ids stay.
    SpecialDaysModel& operator=(const SpecialDaysModel& other);

    DlmsSpecialDaysTable* table() const { return m_table; }
    const QVector<SpecialDay>& entries() const { return m_entries; }

    void setDayIds(const QVector<uchar>& dayIds);
    void setDayIdSelectable(bool selectable);
    void setEntries(const QVector<SpecialDay>& entries);

    bool readTable();
    bool validate();
    // Writes the entries when every one passes validate's checks.
    void validateRows();

    QJsonObject saveJson();
    bool loadJson(const QJsonObject& object);

    QString dayName(uchar dayId) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Adds one entry at its place by index, whatever row and count are.
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private slots:
    void onReadEntries();

private:
    void bind(DlmsSpecialDaysTable* table);
    // The first refusal's text, empty when every entry is complete and valid.
    QString checkEntries() const;

    QVector<SpecialDay> m_entries;
    // Each entry as it came (read, loaded or new): the day of the week
    // follows an edit from its date.
    QVector<SpecialDay> m_origins;
    QPointer<DlmsSpecialDaysTable> m_table;
    QVector<uchar> m_dayIds;
    bool m_dayIdSelectable = true;
    QMetaObject::Connection m_updateConnection;
};
