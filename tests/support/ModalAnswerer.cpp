#include "ModalAnswerer.h"

#include <QAbstractButton>
#include <QApplication>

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
