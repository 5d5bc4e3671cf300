#pragma once

#include "DlmsData.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QVector>

#include <initializer_list>

namespace DlmsApp {
class Core;
}

// Named values of data and register objects read from the meter: one row
// per value received, the name and the value's text. Owns one proxy per
// object and reports through readinessChange whether reads are outstanding.
class RegisterAndDataViewModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QMap<uchar, QString> HEADERS;

    explicit RegisterAndDataViewModel(DlmsApp::Core* core, QObject* parent = nullptr);
    ~RegisterAndDataViewModel() override;

    // One row per object, in the order added, from the moment it is added;
    // a value received fills its object's row, and stays until the next one.
    // Otherwise (the default) one row per value received, in the order of the
    // replies, each read starting empty. Set before any object is added.
    void setRowPerObject(bool perObject) { m_perObject = perObject; }

    void addValue(std::initializer_list<short int> pattern);
    void addValue(const DLMS::Obis& logicalName);
    void readValues();
    void clear();
    bool isEmpty() const { return m_objects.isEmpty(); }
    const QList<DlmsData*>& objects() const { return m_objects; }
    // The object whose reply made the row; null once its proxy is gone.
    DLMS::Obis logicalName(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    void readinessChange(bool ready);

private slots:
    void onReadinessChange(bool ready);
    void onRead();

private:
    struct Row {
        QString name;
        QString value;
        // The proxy whose reply made the row, and that reply.
        QPointer<DlmsData> source;
        DLMS::Variant received;
        // The value is a moment: a workbook gets a real one as a date.
        bool moment = false;
    };

    void addMatching(const QVector<qint16>& pattern);
    void fillRow(Row& row, DlmsData* proxy) const;
    void forgetOutstanding();

    QVector<Row> m_rows;
    QPointer<DlmsApp::Core> m_core;
    QList<DlmsData*> m_objects;
    int m_balance = 0;
    bool m_perObject = false;
};
