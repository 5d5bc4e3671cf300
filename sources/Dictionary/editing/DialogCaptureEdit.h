#pragma once

#include "Obis.h"

#include <QDialog>

class Ui_DialogCaptureEdit;

namespace Dictionary {

class DictionaryHelper;

// Picks one capture object from a collection: a class (never profile generic),
// one of its objects and one of the attributes the collection describes.
class DialogCaptureEdit : public QDialog
{
    Q_OBJECT
public:
    DialogCaptureEdit(DictionaryHelper* helper, const DLMS::CaptureObject* captureObject,
                      QWidget* parent = nullptr);
    ~DialogCaptureEdit() override;

    // Rejected at once when there was nothing to pick from.
    int exec() override;

    DLMS::CaptureObject captureObject() const;

    void updateObjects(int index);
    void updateAttributes(int index);
    void updateButtons(int index);

private:
    Ui_DialogCaptureEdit* ui;
    DictionaryHelper* m_helper;
    bool m_unusable = false;
};

} // namespace Dictionary
