#pragma once

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTest>

// Input as the engineer makes it, on a window that is shown.

// The box's text replaced by `text` typed key by key, its window active and
// the box focused as a click on it would; whether it shows what was typed.
inline bool typeKeyByKey(QAbstractSpinBox* box, const QString& text)
{
    box->activateWindow();
    if (!QTest::qWaitForWindowActive(box->window()))
        return false;
    box->setFocus();
    if (!QTest::qWaitFor([box] { return box->hasFocus(); }, 5000))
        return false;
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, text);
    return box->text() == text;
}

// A click of the mouse on the button, which takes the focus as it is pressed
// (what the field left does with its entry happens before the click); whether
// the button had the focus then.
inline bool clickTakingFocus(QAbstractButton* button)
{
    QPointer<QWidget> focused;
    const QMetaObject::Connection noted =
        QObject::connect(button, &QAbstractButton::pressed, button, [&focused] { focused = QApplication::focusWidget(); });
    QTest::mouseClick(button, Qt::LeftButton);
    QObject::disconnect(noted);
    return focused == button;
}
