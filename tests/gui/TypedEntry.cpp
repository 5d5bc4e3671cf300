#include "TypedEntry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QPointer>
#include <QtTest>

namespace TypedEntry {

bool focus(QAbstractSpinBox* box, Qt::FocusReason reason)
{
    QWidget* window = box->window();
    if (!window->isVisible())
        window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        return false;
    box->setFocus(reason);
    return QTest::qWaitFor([box] { return box->hasFocus(); });
}

bool typeInto(QAbstractSpinBox* box, const QString& text)
{
    if (!focus(box))
        return false;
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
    return true;
}

bool typeSections(QAbstractSpinBox* box, const QString& keys)
{
    if (!focus(box, Qt::TabFocusReason))
        return false;
    for (const QChar key : keys) {
        if (key == QLatin1Char('\t'))
            QTest::keyClick(box, Qt::Key_Tab);
        else
            QTest::keyClicks(box, QString(key));
    }
    return box->hasFocus();
}

void typeKeys(QWidget* widget, const QString& text)
{
    // A letter's key is its capital's code, as Qt names the keys.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

bool clickTakingFocus(QAbstractButton* button, QWidget* from)
{
    if (!from->hasFocus())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return !from->hasFocus();
}

bool clickTakingFocus(QAbstractButton* button)
{
    QPointer<QWidget> focused;
    const QMetaObject::Connection noted = QObject::connect(
        button, &QAbstractButton::pressed, button, [&focused] { focused = QApplication::focusWidget(); });
    QTest::mouseClick(button, Qt::LeftButton);
    QObject::disconnect(noted);
    return focused == button;
}

} // namespace TypedEntry
