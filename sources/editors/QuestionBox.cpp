#include "QuestionBox.h"

#include "ApplicationInfo.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

bool askYesNo(QWidget* parent, const QString& text)
{
    QPointer<QWidget> owner(parent);
    // On the heap: the parent may go while the box is open, and takes it along.
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Question, Utils::applicationTitle(), text, QMessageBox::NoButton, parent);
    box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    box->button(QMessageBox::Yes)->setText(QCoreApplication::translate("QuestionBox", "Yes"));
    box->button(QMessageBox::No)->setText(QCoreApplication::translate("QuestionBox", "No"));
    box->setDefaultButton(QMessageBox::No);
    const int answer = box->exec();
    delete box;
    return owner && answer == QMessageBox::Yes;
}
