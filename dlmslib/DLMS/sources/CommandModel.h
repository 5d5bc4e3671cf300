#pragma once

#include "DlmsCommand.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSharedPointer>
#include <atomic>

namespace DLMS {

// The queue of waiting commands, oldest first. append, takeFirst and isEmpty
// may be called from any thread. Views see a copy of the queue that changes
// only in the model's own thread (the application's main thread), where all
// change notifications are made; the view-side operations (rowCount, data,
// removeRows) belong to that thread.
class CommandModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role { ClassRole = 256, ObisRole = 257, AttributeRole = 258, ServiceRole = 259 };

    explicit CommandModel(QObject* parent = nullptr);
    ~CommandModel() override;

    void append(QSharedPointer<DlmsCommand> command);
    // A null pointer when nothing waits.
    QSharedPointer<DlmsCommand> takeFirst();
    // Takes a waiting command back without finishing it; false when it is no
    // longer waiting (taken to run, or cancelled).
    bool remove(const QSharedPointer<DlmsCommand>& command);
    bool isEmpty() const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QHash<int, QByteArray> roleNames() const override;
    // Cancels the removed commands after the queue is unlocked, so their
    // receivers may submit new commands at once.
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

private:
    void publish();
    void sync();

    static const QHash<int, QByteArray> s_roleNames;
    static const QHash<int, QByteArray> s_headers;

    mutable QMutex m_mutex;
    QList<QSharedPointer<DlmsCommand>> m_queue;
    // What the views have been told; touched only in the model's thread.
    QList<QSharedPointer<DlmsCommand>> m_rows;
    std::atomic_bool m_syncPosted{false};
};

} // namespace DLMS
