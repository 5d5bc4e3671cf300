/*
 * Enters text into widgets the way a user can: by keys, paste, drop or input method, and supplies
 * awkward texts to try with each way. The spin box helpers go through focus() first, which waits
 * for the window system; typeKeys() and enter() send straight to the widget they are given. The
 * results tell about focus, not about whether the text was accepted.
 */
#include "TypedEntry.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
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
    // The reason matters to the box: a QDateTimeEdit focused by Tab starts at its first section.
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

// A tab in `keys` moves on to the next section: "30\t12" types 30, steps, then types 12. A tab
// after the last section leaves the box, and the result is false.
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

// The event carries the character itself as text, so "ä" arrives as "ä" under the code of "Ä". No
// Shift is reported for capitals.
void typeKeys(QWidget* widget, const QString& text)
{
    // A letter's key is its capital's code, as Qt names the keys.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

// Needs `from` focused beforehand; otherwise false without a click.
bool clickTakingFocus(QAbstractButton* button, QWidget* from)
{
    if (!from->hasFocus())
        return false;
    QTest::mouseClick(button, Qt::LeftButton);
    return !from->hasFocus();
}

bool clickTakingFocus(QAbstractButton* button)
{
    // A QPointer, as the click may destroy the noted widget. It stays null, giving false, when the
    // button never emits pressed, as when disabled.
    QPointer<QWidget> focused;
    const QMetaObject::Connection noted = QObject::connect(
        button, &QAbstractButton::pressed, button, [&focused] { focused = QApplication::focusWidget(); });
    QTest::mouseClick(button, Qt::LeftButton);
    // The lambda refers to the local `focused`, so the connection must not outlive this call.
    QObject::disconnect(noted);
    return focused == button;
}

void enter(QLineEdit* edit, const QString& text, Way way)
{
    switch (way) {
    case Way::Paste:
        // Replaces whatever the clipboard held.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Way::Drop: {
        // At the end of the text: the drop lands after its last character.
        edit->end(false);
        const QPoint at = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QMimeData data;
        data.setText(text);
        // A drop is preceded by an enter event, as in a real drag. Both are sent synchronously, so
        // `data` on the stack outlives them.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        break;
    }
    case Way::InputMethod: {
        QInputMethodEvent commit;
        // Committed text reaches the edit without any key event.
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    }
}

// The ESC literal is split because a hex escape takes every hex digit after it: "\x1b27" would be
// one character.
QVector<QPair<const char*, QString>> controlTexts()
{
    // A paste takes a text ending in one line break, without it; two stay out.
    return {{"two line breaks at the end", QStringLiteral("2027\n\n")},
            {"line break in the middle", QStringLiteral("20\n27")},
            {"carriage return", QStringLiteral("20\r27")},
            {"tab", QStringLiteral("20\t27")},
            {"NUL", QStringLiteral("20") + QChar(0) + QStringLiteral("27")},
            {"ESC", QStringLiteral("20\x1b" "27")}};
}

// Each text reads as 2027 on screen, with one invisible character between 20 and 27.
QVector<QPair<const char*, QString>> formatTexts()
{
    return {{"zero-width space", QStringLiteral("20\u200B27")},
            {"byte order mark", QStringLiteral("20\uFEFF27")},
            {"soft hyphen", QStringLiteral("20\u00AD27")},
            {"right-to-left override", QStringLiteral("20\u202E27")}};
}

// The names are string literals, so the pointers stay valid after the vector is gone.
QVector<QPair<const char*, Way>> ways()
{
    return {{"pasted", Way::Paste}, {"dropped", Way::Drop}, {"input method", Way::InputMethod}};
}

} // namespace TypedEntry
