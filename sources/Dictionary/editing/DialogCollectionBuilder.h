#pragma once

#include "DlmsError.h"

#include <QDialog>
#include <QList>
#include <QSet>
#include <QSharedPointer>

class DlmsAssociationLN;
class IDlmsBaseObject;
class Ui_DialogCollectionBuilder;

namespace DlmsApp {
class Core;
}

namespace Dictionary {

class DictionaryCollection;

// Builds a collection from the connected meter: its object list, then the
// scalers and units of its registers, the capture objects of its profiles
// and the monitored values of its limiters. Accepted once every read has
// ended and been handled; Rejected on Cancel or at the first failure, which
// also resets the link.
class DialogCollectionBuilder : public QDialog
{
    Q_OBJECT
public:
    DialogCollectionBuilder(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~DialogCollectionBuilder() override;

    // Null until the object list has arrived.
    QSharedPointer<DictionaryCollection> collection() const;

    void reject() override;

private:
    void gather();
    void startRead(quint16 classId, const QSharedPointer<IDlmsBaseObject>& proxy, quint16 attribute);
    void finished(IDlmsBaseObject* proxy);
    void storeRegister(IDlmsBaseObject* proxy);
    void storeProfile(IDlmsBaseObject* proxy);
    void storeLimiter(IDlmsBaseObject* proxy);
    void unparsed(IDlmsBaseObject* proxy, ushort attribute);
    void checkEnded(IDlmsBaseObject* proxy, ushort attribute);
    void fail(const QString& text);
    void failParse(IDlmsBaseObject* proxy, ushort attribute);
    void failRead(IDlmsBaseObject* proxy, ushort attribute, uchar result);
    void failException(IDlmsBaseObject* proxy, ushort attribute, DLMS::Error error);
    void failNotTaken(IDlmsBaseObject* proxy, ushort attribute);
    void failCancelled(IDlmsBaseObject* proxy, ushort attribute);

    Ui_DialogCollectionBuilder* ui;
    DlmsApp::Core* m_core;
    DlmsAssociationLN* m_association;
    QList<QSharedPointer<IDlmsBaseObject>> m_proxies;
    QSharedPointer<DictionaryCollection> m_collection;
    // Proxies whose outcome has been handled.
    QSet<IDlmsBaseObject*> m_done;
    // After a failure, Cancel or the end: nothing more is shown or stored.
    bool m_over = false;
    bool m_linkReset = false;
};

} // namespace Dictionary
