#pragma once

#include "Obis.h"

#include <QAbstractTableModel>
#include <QList>
#include <QModelIndexList>
#include <QVector>

namespace Dictionary {

class DictionaryHelper;

// Capture objects (class, object, attribute) of a profile or of a display list.
// Read-only in place: entries change through setCaptureObject only.
class ModelDictionaryCaptureObjects : public QAbstractTableModel
{
    Q_OBJECT
public:
    ModelDictionaryCaptureObjects(const QVector<DLMS::CaptureObject>* captureObjects,
                                  DictionaryHelper* helper, QObject* parent = nullptr);
    ~ModelDictionaryCaptureObjects() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    bool setCaptureObjects(const QVector<DLMS::CaptureObject>* captureObjects);
    void clear();
    // Valid until the entries next change; null for an index outside them.
    const DLMS::CaptureObject* captureObject(const QModelIndex& index) const;
    bool setCaptureObject(const QModelIndex& index, const DLMS::CaptureObject& captureObject);
    // False when an equal entry is listed already.
    bool addCaptureObject(const DLMS::CaptureObject& captureObject);
    // Removes exactly the rows named, whatever their order; one model reset.
    bool removeRows(const QModelIndexList& indexes);
    QVector<DLMS::CaptureObject> captureObjects() const;

private:
    bool isEntry(const QModelIndex& index) const;

    QList<DLMS::CaptureObject> m_captureObjects;
    DictionaryHelper* m_helper;
};

} // namespace Dictionary
