#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

// Answers the message boxes a test provokes: every visible QMessageBox is
// recorded and closed with its OK button (or its escape button), so a test
// never waits for a person. Lives for one test; boxes shown through exec()
// are answered from inside their own event loop.
class ModalAnswerer : public QObject
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    ModalAnswerer();

    // Runs for each box just before it is answered.
    void setInspector(std::function<void(QMessageBox*)> inspector);

    QList<Box> boxes() const;
    QStringList texts() const;
    void clear();

private:
    void poll();

    QTimer m_timer;
    QList<Box> m_boxes;
    std::function<void(QMessageBox*)> m_inspector;
};
