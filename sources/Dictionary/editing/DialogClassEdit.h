#pragma once

#include <QDialog>

class Ui_DialogClassEdit;

namespace Dictionary {

class DictionaryCollection;

// Asks for an interface class id that no object of the collection uses yet.
class DialogClassEdit : public QDialog
{
    Q_OBJECT
public:
    explicit DialogClassEdit(const DictionaryCollection* collection, QWidget* parent = nullptr);
    ~DialogClassEdit() override;

    int classId();

private slots:
    void accept() override;

private:
    Ui_DialogClassEdit* ui;
    const DictionaryCollection* m_collection;
};

} // namespace Dictionary
