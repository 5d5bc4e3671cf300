#pragma once

#include "DictionaryObject.h"

#include <QDialog>

class Ui_DialogMethodEdit;

namespace Dictionary {

// Describes one method of a dictionary object: a new one (its number must be
// free in the object) or an existing one (its number stays). Returns a record;
// the object itself is never changed here.
class DialogMethodEdit : public QDialog
{
    Q_OBJECT
public:
    DialogMethodEdit(const Object* object, const Method* method, QWidget* parent = nullptr);
    ~DialogMethodEdit() override;

    Method method() const;

public slots:
    void accept() override;

private:
    Ui_DialogMethodEdit* ui;
    const Object* m_object;
};

} // namespace Dictionary
