#pragma once

#include <QByteArray>
#include <QDialog>

class Ui_DialogAddRegisterActivation;

namespace DlmsApp {
class Core;
}

// Chooses the register to add to a register activation: a class from the
// built-in class table, then one of its objects in the installed collection.
class DialogAddRegisterActivation : public QDialog
{
    Q_OBJECT
public:
    DialogAddRegisterActivation(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~DialogAddRegisterActivation() override;

    quint16 classId() const;
    // The chosen object's dotted logical name; empty when none is offered.
    QByteArray logicalName() const;

    void fillObjects(int index);

public slots:
    // An empty choice would add 0.0.0.0.0.0 to the meter's assignment.
    void accept() override;

private:
    Ui_DialogAddRegisterActivation* ui;
    DlmsApp::Core* m_core;
};
