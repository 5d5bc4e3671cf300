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
    connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
    m_timer.start(20);
}

ModalAnswerer::~ModalAnswerer() = default;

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

void ModalAnswerer::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || modal == m_last)
        return;
    m_last = modal;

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
    // Answered from the event loop, not from inside the poll.
    QPointer<QWidget> target(modal);
    QTimer::singleShot(0, modal, [target, answer] {
        if (target)
            answer(target);
    });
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
