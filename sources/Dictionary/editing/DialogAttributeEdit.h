#pragma once

#include "DictionaryBitMaskEditModel.h"
#include "DictionaryEnumEditModel.h"
#include "DictionaryObject.h"

#include <QDialog>

class QTableView;
class Ui_DialogAttributeEdit;

namespace Dictionary {

class IDictionary;

// Describes one attribute of a dictionary object: a new one (its number must
// be free in the object) or an existing one (its number stays). Returns a
// record; the object itself is never changed here.
class DialogAttributeEdit : public QDialog
{
    Q_OBJECT
public:
    DialogAttributeEdit(const Object* object, const Attribute* attribute, const IDictionary* types,
                        QWidget* parent = nullptr);
    ~DialogAttributeEdit() override;

    Attribute attribute() const;

public slots:
    void accept() override;

private:
    void updateGroups();
    void removeSelectedRows(QTableView* view, QAbstractItemModel* model);
    // Every selector as typed; false with the first part that is no byte.
    bool parseSelectors(QVector<quint8>* selectors, QString* badPart) const;

    Ui_DialogAttributeEdit* ui;
    DictionaryEnumEditModel m_enumModel;
    DictionaryBitMaskEditModel m_bitMaskModel;
    const Object* m_object;
    // What an existing attribute brought, returned while the field is untouched.
    QString m_loadedSelectorsText;
    QVector<quint8> m_loadedSelectors;
};

} // namespace Dictionary
