#pragma once

#include <QDialog>
#include <QList>

class Ui_DialogApplyDescription;

namespace Dictionary {

class DictionaryCollection;

// Asks which loaded collection to take descriptions from, and which kinds.
// Changes nothing itself.
class DialogApplyDescription : public QDialog
{
    Q_OBJECT
public:
    explicit DialogApplyDescription(QList<DictionaryCollection>& collections, QWidget* parent = nullptr);
    ~DialogApplyDescription() override;

    // The element of the list chosen, null when none is.
    DictionaryCollection* collection();
    bool useScalarAndValue();
    bool useNameAndDescription();
    bool useTyping();

private:
    Ui_DialogApplyDescription* ui;
    QList<DictionaryCollection>* m_collections;
};

} // namespace Dictionary
