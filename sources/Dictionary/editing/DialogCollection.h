#pragma once

#include "DictionaryObject.h"

#include <QDialog>
#include <QPersistentModelIndex>
#include <QSharedPointer>

class QAction;
class QMenu;
class QSortFilterProxyModel;
class Ui_DialogCollection;

namespace Dictionary {

class DictionaryCollection;
class DictionaryControl;
class DictionaryHelper;
class ModelDictionaryAttributes;
class ModelDictionaryCaptureObjects;
class ModelDictionaryMethods;
class ModelDictionaryObject;

// Edits a copy of one collection: its properties, its classes and objects and
// each object's details. Stores nothing; the caller stores `collection()`
// after Accepted.
class DialogCollection : public QDialog
{
    Q_OBJECT
public:
    DialogCollection(DictionaryCollection* collection, DictionaryControl* control, QWidget* parent = nullptr);
    ~DialogCollection() override;

    // The working copy; after Accepted, the edited collection.
    DictionaryCollection* collection() const;

    void accept() override;

    void showObject(const QModelIndex& current, const QModelIndex& previous = QModelIndex());
    void storeObject(Object* object);
    void storeSelectedObject();
    void applyDescriptions();

private:
    void createContextMenu();
    void showContextMenu(const QPoint& position);
    void search(const QString& text);
    void addClass();
    void addObject();
    void removeSelectedRow();
    void rebuildWorkingCopy();
    QModelIndex selectedSourceRow() const;
    // The record the panel shows, null when it shows none (or it was removed).
    Object* shownObject();
    bool refuse(const QString& text);

    void editAttribute(const QModelIndex& index);
    void addAttribute();
    void removeAttributes();
    void editMethod(const QModelIndex& index);
    void addMethod();
    void removeMethods();
    void editCaptureObject(const QModelIndex& index);
    void addCaptureObject();
    void removeCaptureObjects();
    void editMonitoredValue();

    void showUnit(int unit);
    void showScalar(int scalar);
    void onAccessLevelEdited(int value);

    Ui_DialogCollection* ui;
    DictionaryCollection* m_source;
    QSharedPointer<DictionaryCollection> m_collection;
    DictionaryControl* m_control;
    DictionaryHelper* m_helper;
    ModelDictionaryObject* m_treeModel;
    ModelDictionaryAttributes* m_attributeModel;
    ModelDictionaryMethods* m_methodModel;
    ModelDictionaryCaptureObjects* m_captureModel;
    QMenu* m_menu;
    QAction* m_addClass = nullptr;
    QAction* m_removeClass = nullptr;
    QAction* m_addObject = nullptr;
    QAction* m_removeObject = nullptr;
    QAction* m_applyDescriptions = nullptr;
    QAction* m_clearSearch = nullptr;
    QSortFilterProxyModel* m_filter;

    // The tree row the panel was filled from: stores go there, never to
    // another row selected since.
    QPersistentModelIndex m_shown;
    // A unit code the unit table lacks gets an item of its own while shown,
    // so that it is kept unless the engineer picks another.
    int m_extraUnitIndex = -1;
};

} // namespace Dictionary
