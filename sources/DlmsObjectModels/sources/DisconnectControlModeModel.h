#pragma once

#include <QAbstractTableModel>
#include <QMap>
#include <QString>
#include <QVector>

// Which of the seven kinds of relay operation a disconnect-control mode
// allows: rows 0 to 2 explain the columns, row 3 holds the mode's flags.
class DisconnectControlModeModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Seven flags per known mode, one per column: 0 allowed, 1 prohibited.
    static const QMap<int, QVector<int>> MODE_TRANSITIONS;
    static const QMap<int, QString> FLAG_NAMES;

    explicit DisconnectControlModeModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void setMode(int mode);
    int mode() const { return m_mode; }

private:
    int flag(int column) const;

    // No mode of the table until the owner sets one: row 3 stays empty.
    int m_mode = -1;
};
