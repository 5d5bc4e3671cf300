#pragma once

#include "DictionaryObject.h"

#include <QDialog>

class Ui_DialogObjectEdit;

namespace Dictionary {

class DictionaryCollection;

// Describes a new object: a complete logical name that the collection does not
// hold yet, a description and a version. The collection is only read.
class DialogObjectEdit : public QDialog
{
    Q_OBJECT
public:
    explicit DialogObjectEdit(const DictionaryCollection* collection, QWidget* parent = nullptr);
    ~DialogObjectEdit() override;

    Object object() const;

private slots:
    void accept() override;

private:
    void markDuplicate();

    Ui_DialogObjectEdit* ui;
    const DictionaryCollection* m_collection;
};

} // namespace Dictionary
