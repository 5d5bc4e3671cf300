#pragma once

#include <QByteArray>
#include <QDialog>
#include <QVector>

class QAbstractItemModel;
class Ui_DialogMaskRegisterActivation;

// Names a new mask of a register activation and picks its registers from a
// table of the register assignment.
class DialogMaskRegisterActivation : public QDialog
{
    Q_OBJECT
public:
    explicit DialogMaskRegisterActivation(QAbstractItemModel* model, QWidget* parent = nullptr);
    ~DialogMaskRegisterActivation() override;

    QByteArray maskName() const;
    // The 1-based positions of the selected registers, in the order picked.
    QVector<quint32> indexList() const;

public slots:
    void accept() override;

private:
    Ui_DialogMaskRegisterActivation* ui;
};
