#pragma once

#include <QObject>
#include <QPointer>

class QCheckBox;
class QLineEdit;

// Masks a secret shown in a line edit and puts a "Show" box beside it that
// reveals the text while checked. Pages call conceal() at every activation,
// so a secret is never left revealed for the next engineer or meter.
class SecretVisibility : public QObject
{
    Q_OBJECT
public:
    // The edit keeps its place in its layout; the box goes right of it.
    explicit SecretVisibility(QLineEdit* edit);

    QCheckBox* checkBox() const { return m_box; }
    bool isRevealed() const;
    void conceal();

private:
    void apply(bool revealed);

    QPointer<QLineEdit> m_edit;
    QCheckBox* m_box = nullptr;
};
