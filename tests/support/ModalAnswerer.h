#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QVector>
#include <functional>

class QWidget;

namespace TestSupport {

// What a modal dialog looked like when it was answered.
struct ModalSeen {
    QString className;   // "QFileDialog", "QMessageBox", ...
    QString windowTitle;
    QString text;        // message box text; the file dialog's proposed file name
    int icon = 0;        // QMessageBox::Icon
    QStringList filters; // file dialog name filters
    QString directory;   // file dialog directory
};

// Answers the modal dialogs that code under test opens, each exactly once and
// in the order they appear, with the answers in the order the test queued
// them. A dialog without a queued answer is rejected and recorded as
// unexpected. Dialogs are caught as they are shown, not by polling: a poll
// cannot tell a dialog still closing from a new one.
class ModalAnswerer : public QObject
{
public:
    using Answer = std::function<void(QWidget* modal)>;

    ModalAnswerer();
    ~ModalAnswerer() override;

    void expect(Answer answer);
    // Drops the answers no dialog has taken.
    void forgetExpected() { m_answers.clear(); }
    // Ready-made answers.
    static Answer saveAs(const QString& path); // file dialog: choose path
    static Answer cancel();                    // any dialog: reject
    static Answer clickOk();                   // message box: OK
    static Answer clickYes();                  // message box: Yes
    // As the engineer answers: a key on the control the box gave the focus,
    // or a button clicked with the mouse. A box the answer left open is
    // rejected, and `closed` tells which.
    static Answer press(Qt::Key key, bool* closed = nullptr);
    static Answer mouseClick(QMessageBox::StandardButton which, bool* closed = nullptr);

    const QVector<ModalSeen>& seen() const { return m_seen; }
    int unexpected() const { return m_unexpected; }
    int pending() const { return m_answers.size(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answerNext();

    QVector<Answer> m_answers;
    QVector<ModalSeen> m_seen;
    // Shown and not answered yet, oldest first.
    QVector<QPointer<QWidget>> m_shown;
    int m_unexpected = 0;
};

} // namespace TestSupport

// The simpler form: every visible QMessageBox is recorded and closed with its
// OK button (or its escape button); boxes shown through exec() are answered
// from inside their own event loop.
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
