#pragma once

#include "DlmsRegisterActivation.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

namespace DlmsApp {
class Core;
}

// The registers a register activation governs: number, class, logical name.
class RegisterActivationAssignmentModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;

    RegisterActivationAssignmentModel(DlmsRegisterActivation* object, DlmsApp::Core* core, QObject* parent = nullptr);

    void onUpdateRegisterAssignment();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QPointer<DlmsApp::Core> m_core;
    QPointer<DlmsRegisterActivation> m_object;
    QList<DlmsRegisterActivation::ObjectDefinition> m_rows;
};

// The masks of a register activation: number, name, register positions.
// Removing rows deletes the masks on the meter.
class RegisterActivationMaskModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QMap<int, QString> HEADERS;

    explicit RegisterActivationMaskModel(DlmsRegisterActivation* object, QObject* parent = nullptr);

    void onUpdateMaskList();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A row whose delete the proxy refuses to queue stays; the others go at
    // once. Once the deletes have completed the list is read again, so a
    // mask the meter kept comes back.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    void onReadinessChange(bool ready);

    QPointer<DlmsRegisterActivation> m_object;
    QList<DlmsRegisterActivation::Mask> m_rows;
    bool m_deletesSent = false;
};
