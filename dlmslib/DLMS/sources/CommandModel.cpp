/*
 * Holds waiting commands in a mutex-guarded queue and shows them to views through a second list,
 * m_rows. A change to the queue is made under the lock and followed by publish, which runs sync
 * directly in the model's thread or posts it there from another one. sync copies the queue, works
 * out which rows went and which arrived, and announces those changes to the views. The rows may
 * therefore lag behind the queue for a while, so code that acts on a row must check that its
 * command is still queued.
 */
#include "CommandModel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QMutexLocker>
#include <QThread>
#include <QVector>
#include <algorithm>

namespace DLMS {

const QHash<int, QByteArray> CommandModel::s_roleNames = {
    {Qt::DisplayRole, "display"},
    {ClassRole, "class"},
    {ObisRole, "obis"},
    {AttributeRole, "attribute"},
    {ServiceRole, "service"},
};

const QHash<int, QByteArray> CommandModel::s_headers = {
    {Qt::DisplayRole, QByteArray("Данные")},
    {ClassRole, QByteArray("Класс объекта")},
    {ObisRole, QByteArray("Адрес объекта")},
    {AttributeRole, QByteArray("Номер атрибута/метода")},
    {ServiceRole, QByteArray("Действие")},
};

CommandModel::CommandModel(QObject* parent) : QAbstractListModel(parent)
{
    // Queued signals and slots can carry this pointer type only once it is registered under its
    // name.
    qRegisterMetaType<QSharedPointer<DlmsCommand>>("QSharedPointer<DlmsCommand>");
    // Views live in the main thread; a parentless model made elsewhere joins them.
    QCoreApplication* app = QCoreApplication::instance();
    // An object can be pushed only from the thread it lives in, which holds here because it was
    // just created. One with a parent must stay in its parent's thread.
    if (!parent && app && thread() != app->thread())
        moveToThread(app->thread());
}

CommandModel::~CommandModel() = default;

void CommandModel::append(QSharedPointer<DlmsCommand> command)
{
    if (!command)
        return;
    {
        // The inner scope releases the mutex before publish, because sync locks it again and a
        // non-recursive QMutex would deadlock.
        QMutexLocker lock(&m_mutex);
        m_queue.append(command);
    }
    publish();
}

QSharedPointer<DlmsCommand> CommandModel::takeFirst()
{
    QSharedPointer<DlmsCommand> command;
    {
        QMutexLocker lock(&m_mutex);
        if (m_queue.isEmpty())
            return command;
        command = m_queue.takeFirst();
    }
    publish();
    return command;
}

bool CommandModel::remove(const QSharedPointer<DlmsCommand>& command)
{
    {
        QMutexLocker lock(&m_mutex);
        // Returning early skips publish, as the queue has not changed.
        if (!m_queue.removeOne(command))
            return false;
    }
    publish();
    return true;
}

bool CommandModel::isEmpty() const
{
    QMutexLocker lock(&m_mutex);
    return m_queue.isEmpty();
}

void CommandModel::publish()
{
    if (QThread::currentThread() == thread()) {
        sync();
        return;
    }
    // One posted sync catches up with every change made before it runs.
    if (!m_syncPosted.exchange(true))
        QMetaObject::invokeMethod(this, &CommandModel::sync, Qt::QueuedConnection);
}

void CommandModel::sync()
{
    // Cleared before the queue is copied: a change made after the copy then posts another sync.
    // Clearing it afterwards could lose that change until the next one.
    m_syncPosted = false;
    QList<QSharedPointer<DlmsCommand>> queue;
    {
        QMutexLocker lock(&m_mutex);
        queue = m_queue;
    }
    // The queue is the rows shown minus some taken or removed ones, plus new
    // ones at its end: match the rows in order to find which are gone.
    QVector<bool> kept(m_rows.size(), false);
    // With rows A B C D and queue B D E, B and D are kept and matched ends at 2. C and then A are
    // removed, and E is inserted as row 2.
    int matched = 0;
    for (int row = 0; row < m_rows.size() && matched < queue.size(); ++row) {
        if (m_rows.at(row) == queue.at(matched)) {
            kept[row] = true;
            ++matched;
        }
    }
    // Gone rows a contiguous run at a time, from the end.
    for (int last = m_rows.size() - 1; last >= 0; --last) {
        if (kept.at(last))
            continue;
        int first = last;
        while (first > 0 && !kept.at(first - 1))
            --first;
        // Views need the begin call before m_rows changes and the end call after it. Working from
        // the end keeps the lower row numbers, and their entries in kept, correct.
        beginRemoveRows(QModelIndex(), first, last);
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
        endRemoveRows();
        last = first;
    }
    if (matched < queue.size()) {
        // The rows now equal the first matched entries of the queue, so the rest of it goes in at
        // the end.
        beginInsertRows(QModelIndex(), m_rows.size(), queue.size() - 1);
        m_rows.append(queue.mid(matched));
        endInsertRows();
    }
}

int CommandModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QVariant CommandModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= m_rows.size())
        return QVariant();
    const QSharedPointer<DlmsCommand>& command = m_rows.at(index.row());
    if (!command)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return QStringLiteral("%0 {%1}[%2]")
            .arg(command->classId())
            .arg(command->obis().toString())
            .arg(command->index());
    case ClassRole:
        return int(command->classId());
    case ObisRole:
        return command->obis().toString();
    case AttributeRole:
        return int(command->index());
    case ServiceRole:
        return int(command->type());
    default:
        return QVariant();
    }
}

QVariant CommandModel::headerData(int, Qt::Orientation, int role) const
{
    // Headers are looked up by role alone; section and orientation play no part, and a role
    // without an entry gives an invalid QVariant.
    const auto it = s_headers.constFind(role);
    return it == s_headers.constEnd() ? QVariant() : QVariant(it.value());
}

Qt::ItemFlags CommandModel::flags(const QModelIndex& index) const
{
    // The root is no item; views and proxies expect no flags for it.
    return index.isValid() ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

QHash<int, QByteArray> CommandModel::roleNames() const
{
    return s_roleNames;
}

bool CommandModel::removeRows(int row, int count, const QModelIndex&)
{
    if (row < 0 || count <= 0 || m_rows.size() <= row)
        return false;
    // A count past the end is cut: row 3 with count 10 in a list of 5 removes rows 3 and 4.
    const int end = std::min(row + count, m_rows.size());
    QList<QSharedPointer<DlmsCommand>> removed;
    {
        QMutexLocker lock(&m_mutex);
        for (int i = row; i < end; ++i) {
            // A command taken meanwhile runs already and is not ours to cancel.
            if (m_queue.removeOne(m_rows.at(i)))
                removed.append(m_rows.at(i));
        }
    }
    // In the model's thread this updates m_rows at once, so the commands to cancel must already be
    // held in removed.
    publish();
    for (const QSharedPointer<DlmsCommand>& command : qAsConst(removed))
        command->cancel();
    return true;
}

} // namespace DLMS
