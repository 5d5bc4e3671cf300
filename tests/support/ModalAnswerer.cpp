/*
 * Answers modal dialogs while the code under test blocks in them, in two separate classes of one
 * name. The one in TestSupport filters the application's events: a modal window's Show event puts
 * it in m_shown and queues answerNext, which records what the dialog shows and runs the next
 * expected answer on it. The global one polls the top-level windows with a timer and closes
 * message boxes by itself. Both need a running event loop, which a dialog's exec() supplies.
 */
#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>

namespace TestSupport {

ModalAnswerer::ModalAnswerer()
{
    // A filter on the application object sees the events of every object in the main thread, so
    // dialogs need no registering.
    qApp->installEventFilter(this);
}

ModalAnswerer::~ModalAnswerer()
{
    qApp->removeEventFilter(this);
}

void ModalAnswerer::expect(Answer answer)
{
    m_answers.append(std::move(answer));
}

ModalAnswerer::Answer ModalAnswerer::saveAs(const QString& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        // selectFile leaves a focused name field as it is: type into the field.
        const QString absolute = QFileInfo(path).absoluteFilePath();
        if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            edit->setText(absolute);
        else
            dialog->selectFile(absolute);
        // accept is protected in QFileDialog but public in QDialog; being virtual, the call still
        // lands in the file dialog.
        static_cast<QDialog*>(dialog)->accept(); // QFileDialog::accept, which checks the name
    };
}

ModalAnswerer::Answer ModalAnswerer::cancel()
{
    return [](QWidget* modal) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    };
}

namespace {
ModalAnswerer::Answer clickButton(QMessageBox::StandardButton which)
{
    return [which](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // button() gives null when the box has no such standard button; the window is then closed
        // rather than left blocking.
        QAbstractButton* button = box ? box->button(which) : nullptr;
        if (button)
            button->click();
        else
            modal->close();
    };
}
} // namespace

ModalAnswerer::Answer ModalAnswerer::clickOk()
{
    return clickButton(QMessageBox::Ok);
}

ModalAnswerer::Answer ModalAnswerer::clickYes()
{
    return clickButton(QMessageBox::Yes);
}

namespace {
// Never left blocking the test: a box still open is rejected.
void rejectIfOpen(const QPointer<QWidget>& modal, bool* closed)
{
    // Taken before the rejection below, so `closed` tells what the answer itself achieved.
    const bool gone = !modal || !modal->isVisible();
    if (closed)
        *closed = gone;
    if (gone)
        return;
    if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
        dialog->reject();
    else
        modal->close();
}
} // namespace

ModalAnswerer::Answer ModalAnswerer::press(Qt::Key key, bool* closed)
{
    return [key, closed](QWidget* modal) {
        // The key may close and delete the box, so it is watched through a QPointer.
        QPointer<QWidget> box(modal);
        // Keys reach the focused control of the active window: the box is
        // made that window, as the desktop makes a window it shows.
        QApplication::setActiveWindow(modal);
        QWidget* focus = QApplication::focusWidget();
        // Focus may be in another window or nowhere; the key then goes to the box itself.
        QPointer<QWidget> target = focus && focus->window() == modal ? focus : modal;
        // Only Space carries text here; other keys, such as Escape, are sent with an empty one.
        const QString text = key == Qt::Key_Space ? QStringLiteral(" ") : QString();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(target, &press);
        // The press alone may have destroyed the target; a release is sent only to one still
        // there.
        if (target) {
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(target, &release);
        }
        rejectIfOpen(box, closed);
    };
}

ModalAnswerer::Answer ModalAnswerer::mouseClick(QMessageBox::StandardButton which, bool* closed)
{
    return [which, closed](QWidget* modal) {
        QPointer<QWidget> box(modal);
        auto* message = qobject_cast<QMessageBox*>(modal);
        QPointer<QAbstractButton> button = message ? message->button(which) : nullptr;
        if (button) {
            const QPoint at = button->rect().center();
            const QPoint global = button->mapToGlobal(at);
            QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(button, &press);
            // On release no button is held any more, hence NoButton as the state.
            QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            if (button)
                QApplication::sendEvent(button, &release);
        }
        rejectIfOpen(box, closed);
    };
}

bool ModalAnswerer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        // A dialog shown again (a box kept and reused) is a new one to answer.
        if (widget->isWindow() && widget->isModal()) {
            m_shown.append(widget);
            // Answered from its own event loop, once exec() runs.
            QMetaObject::invokeMethod(this, [this] { answerNext(); }, Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

void ModalAnswerer::answerNext()
{
    if (m_shown.isEmpty())
        return;
    // Removed before it is answered, so a call nested in the answer's event loop finds the next
    // dialog. One closed already uses up no expected answer.
    QPointer<QWidget> modal = m_shown.takeFirst();
    // Closed by the code itself before its turn: nothing to answer.
    if (!modal || !modal->isVisible())
        return;

    ModalSeen seen;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.windowTitle = modal->windowTitle();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
    } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
        const QStringList files = dialog->selectedFiles();
        seen.text = files.isEmpty() ? QString() : QFileInfo(files.first()).fileName();
        seen.filters = dialog->nameFilters();
        seen.directory = dialog->directory().absolutePath();
    }
    m_seen.append(seen);

    Answer answer;
    if (m_answers.isEmpty()) {
        // Rejecting keeps exec() from blocking the test; the dialog is in m_seen all the same.
        ++m_unexpected;
        answer = cancel();
    } else {
        // The answer leaves the queue before it runs, so it may itself call expect.
        answer = m_answers.takeFirst();
    }
    // An answer may open the next dialog and wait in its event loop; that one
    // is taken from m_shown by the call it queued.
    answer(modal);
}

} // namespace TestSupport

ModalAnswerer::ModalAnswerer()
{
    // Checked every 10 ms; the timer also fires within a box's own event loop, which is how exec()
    // gets ended.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::poll);
    m_timer.start();
}

void ModalAnswerer::setInspector(std::function<void(QMessageBox*)> inspector)
{
    m_inspector = std::move(inspector);
}

QList<ModalAnswerer::Box> ModalAnswerer::boxes() const
{
    return m_boxes;
}

QStringList ModalAnswerer::texts() const
{
    QStringList texts;
    for (const Box& box : m_boxes)
        texts.append(box.text);
    return texts;
}

void ModalAnswerer::clear()
{
    m_boxes.clear();
}

void ModalAnswerer::poll()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        auto* box = qobject_cast<QMessageBox*>(window);
        if (!box || !box->isVisible())
            continue;
        // Recorded before the inspector runs, so boxes() already includes this one there.
        m_boxes.append({box->icon(), box->windowTitle(), box->text()});
        if (m_inspector)
            m_inspector(box);
        // A box with no OK button, such as one with Yes and No, falls back to its escape button;
        // without one it is rejected.
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button)
            button = box->escapeButton();
        if (button)
            button->click();
        else
            box->reject();
    }
}
