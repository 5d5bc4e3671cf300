#pragma once

#include "DlmsAssociationLN.h"

#include <QAbstractItemModel>
#include <QAbstractTableModel>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QVector>

// The association's object list as a tree: one row per class (ascending id),
// under it the objects of that class in the order the meter listed them.
class AssociationLNObjectsModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;

    explicit AssociationLNObjectsModel(DlmsAssociationLN* object, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& index) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The record behind an object row; null for a class row or an invalid
    // index. Valid until the next rebuild.
    const DlmsAssociationLN::ObjectListElement* element(const QModelIndex& index) const;

    // Empties the tree until the next object list arrives; the proxy's list
    // is left alone.
    void clear();

private:
    void rebuild();
    // The objects of the class at that row, or null past the end.
    const QVector<DlmsAssociationLN::ObjectListElement>* classObjects(int classRow) const;

    QPointer<DlmsAssociationLN> m_object;
    QMap<quint16, QVector<DlmsAssociationLN::ObjectListElement>> m_classes;
};

// Attribute access rights of one object: number, access, selective access.
class AssociationLNAttribute : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;
    static const QMap<uchar, QString> ACCESS_RIGHT_NAMES;
    static const QMap<uchar, QString> SELECTIVE_ACCESS_NAMES;

    explicit AssociationLNAttribute(QObject* parent = nullptr);

    void setAttributes(const QVector<DlmsAssociationLN::AttributeAccessItem>* attributes);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<DlmsAssociationLN::AttributeAccessItem> m_items;
};

// Method access rights of one object: number, access.
class AssociationLNMethod : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;
    static const QMap<uchar, QString> ACCESS_RIGHT_NAMES;

    explicit AssociationLNMethod(QObject* parent = nullptr);

    void setMethods(const QVector<DlmsAssociationLN::MethodAccessItem>* methods);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVector<DlmsAssociationLN::MethodAccessItem> m_items;
};
