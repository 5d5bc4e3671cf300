#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>

namespace TestSupport {

ModalAnswerer::ModalAnswerer()
{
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
        ++m_unexpected;
        answer = cancel();
    } else {
        answer = m_answers.takeFirst();
    }
    // An answer may open the next dialog and wait in its event loop; that one
    // is taken from m_shown by the call it queued.
    answer(modal);
}

} // namespace TestSupport

ModalAnswerer::ModalAnswerer()
{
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
        m_boxes.append({box->icon(), box->windowTitle(), box->text()});
        if (m_inspector)
            m_inspector(box);
        QAbstractButton* button = box->button(QMessageBox::Ok);
        if (!button)
            button = box->escapeButton();
        if (button)
            button->click();
        else
            box->reject();
    }
}
