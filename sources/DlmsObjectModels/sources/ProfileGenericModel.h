#pragma once

#include "DictionaryObject.h"
#include "DlmsProfileGeneric.h"
#include "ProfileEntries.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QSharedPointer>
#include <QVector>

#include <functional>
#include <optional>

namespace DlmsApp {
class Core;
}

// The buffer of a profile as a table: a row-number column, then one column
// per capture object. Every buffer the proxy receives is appended below the
// rows already shown; clear() empties the table, and so do capture objects
// other than those the rows were read under. A report workbook shows the
// profile's entries in use above the table.
class ProfileGenericModel : public QAbstractTableModel, public Utils::ProfileEntries
{
    Q_OBJECT
public:
    ProfileGenericModel(DlmsApp::Core* core, QSharedPointer<DlmsProfileGeneric> profile);

    void setProfile(QSharedPointer<DlmsProfileGeneric> profile);
    QSharedPointer<DlmsProfileGeneric> profile() const { return m_profile; }
    void clear();
    quint32 entriesInUse() const override { return m_profile ? m_profile->entriesInUse() : 0; }

    // Buffers that come sooner than this after the last rows were appended
    // wait and are appended together, so that a view lays itself out and
    // paints once per batch rather than once per block. 0 (the default)
    // appends every buffer at once.
    void setAppendInterval(int ms);
    // Appends the rows that wait.
    void flushRows();
    // How many entries the buffer now answering was asked for (<0: any
    // number). A meter answers from the first entry asked: what it sends
    // beyond them is not taken, and is named in the history.
    void setAnswerLimit(std::function<qint64()> limit) { m_answerLimit = std::move(limit); }
    // The rows shown and those that wait.
    int receivedRows() const { return m_rows.size() + m_waitingRows.size(); }
    // Whether a cell's text has several lines, without building the text.
    bool isMultiLine(const QModelIndex& index) const;

    bool readBuffer();
    bool readCaptureObjects();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

signals:
    // Entries that do not match the capture objects came; the rows before
    // them were taken.
    void bufferMismatch();
    // The capture objects read could not be saved in the dictionary file;
    // the cause names the file.
    void captureObjectsNotSaved(const QString& cause);
    // The capture objects read are not those the rows (or an empty buffer)
    // were read under: the table was emptied, nothing of it is read.
    void rowsForgotten();

private slots:
    void onUpdateBuffer();
    void onUpdateCaptureObject();

private:
    // What the dictionary says of one column, looked up once per buffer.
    struct Column {
        bool known = false;
        bool status = false; // a data object's value described as bit-string
        bool enumerated = false;
        // A clock's time, an attribute typed as date-time, or tagged date-times
        // in the buffer: cells hold the date-time text.
        bool dateTime = false;
        Dictionary::Object object;
    };

    // The columns as a buffer was described when it came, shared by its rows.
    struct Shape {
        QVector<Column> columns;
        QVector<quint8> attributes;
    };
    // An entry as it came: its cells are made when asked for, so that a read
    // costs no text per cell that nothing shows (a report writes them once).
    struct Row {
        QVector<DLMS::Variant> values;
        QSharedPointer<const Shape> shape;
    };

    Dictionary::Object* findInstalled(const DLMS::Obis& logicalName) const;
    QVector<Column> describeColumns(const QVector<DLMS::CaptureObject>& captureObjects) const;
    static QVariant cellValue(const Column& column, quint8 attribute, const DLMS::Variant& value);
    static QVariant cell(const Row& row, int column);
    QVariant statusText(const Column& column, const QString& bits) const;

    QVector<Row> m_rows;
    QVector<Row> m_waitingRows;
    int m_appendInterval = 0;
    QElapsedTimer m_sinceAppend;
    QTimer m_appendTimer;
    QSharedPointer<DlmsProfileGeneric> m_profile;
    QPointer<DlmsApp::Core> m_core;
    QVector<Column> m_columns;
    // The capture objects the buffers shown came under; none since clear().
    std::optional<QVector<DLMS::CaptureObject>> m_rowsCaptured;
    std::function<qint64()> m_answerLimit;
};
