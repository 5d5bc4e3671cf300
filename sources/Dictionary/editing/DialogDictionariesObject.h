#pragma once

#include <QDialog>

class Ui_DialogDictionariesObject;

namespace Dictionary {

class DictionaryCollection;
class DictionaryControl;

// Lists the control's collections; edits one in the collection editor and
// deletes one. Every change goes through the control, which writes the files.
class DialogDictionariesObject : public QDialog
{
    Q_OBJECT
public:
    DialogDictionariesObject(DictionaryControl* control, QWidget* parent = nullptr);
    ~DialogDictionariesObject() override;

private slots:
    void updateDictionaryTable();
    void editDictionary(int row, int col);
    void removeDictionary();

private:
    // The listed collection of a row, found by its id; null when gone.
    DictionaryCollection* collectionOfRow(int row) const;

    Ui_DialogDictionariesObject* ui;
    DictionaryControl* m_control;
};

// Runs the collection editor on a collection and stores what it returns. A
// store that fails is reported naming the file and the editor opens again on
// the edits, until they are stored or the engineer cancels. True when stored.
bool editAndStoreCollection(DictionaryCollection* collection, DictionaryControl* control, QWidget* parent,
                            QWidget* boxParent, DictionaryCollection* stored = nullptr);

} // namespace Dictionary
