#include "OneLineFields.h"

#include "EscapedText.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QValidator>

#include <optional>

namespace {

// The field's own validator, asked once the text holds no character the
// field shows as a blank or not at all.
class NoInvisibleCharacters : public QValidator
{
public:
    explicit NoInvisibleCharacters(QLineEdit* edit) : QValidator(edit) {}

    const QValidator* own() const { return m_own; }
    void setOwn(const QValidator* own) { m_own = own; }

    State validate(QString& input, int& position) const override
    {
        if (Utils::hasInvisibleCharacter(input))
            return Invalid;
        return m_own ? m_own->validate(input, position) : Acceptable;
    }
    void fixup(QString& input) const override
    {
        if (m_own)
            m_own->fixup(input);
    }

private:
    QPointer<const QValidator> m_own;
};

// The line edit, unless a number or date box's, which checks its text itself.
QLineEdit* oneLineField(QObject* object)
{
    auto* edit = qobject_cast<QLineEdit*>(object);
    if (!edit || qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
        return nullptr;
    return edit;
}

// A field that refused an entry and shows its text masked looks as before:
// a mark at its end says so, until its text changes.
class RefusalSign : public QObject
{
public:
    explicit RefusalSign(QLineEdit* edit) : QObject(edit), m_edit(edit)
    {
        connect(edit, &QLineEdit::inputRejected, this, &RefusalSign::show);
        connect(edit, &QLineEdit::textChanged, this, &RefusalSign::hide);
    }

private:
    void show()
    {
        if (m_mark || m_edit->echoMode() == QLineEdit::Normal)
            return;
        m_mark = m_edit->addAction(m_edit->style()->standardIcon(QStyle::SP_MessageBoxWarning),
                                   QLineEdit::TrailingPosition);
        m_mark->setToolTip(
            QCoreApplication::translate("OneLineFields", "Not taken: this field does not take that text."));
    }
    void hide()
    {
        if (!m_mark)
            return;
        m_edit->removeAction(m_mark);
        m_mark->deleteLater();
        m_mark = nullptr;
    }

    QLineEdit* m_edit;
    QPointer<QAction> m_mark;
};

// Puts the rule over a field's validator before anything can be entered:
// every way text gets in (a key, the context menu's Paste, a middle click,
// a drop, an input method) starts with one of these events, and a page may
// have set a validator of its own since the last one.
class RuleOverFields : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::InputMethod:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::ContextMenu:
        case QEvent::MouseButtonRelease:
            if (QLineEdit* edit = oneLineField(watched))
                guard(edit);
            break;
        default:
            break;
        }
        return false;
    }

private:
    static void guard(QLineEdit* edit)
    {
        if (dynamic_cast<const NoInvisibleCharacters*>(edit->validator()))
            return;
        // One rule a field, taken again over each validator the page sets.
        NoInvisibleCharacters* rule = nullptr;
        for (QObject* child : edit->children()) {
            if ((rule = dynamic_cast<NoInvisibleCharacters*>(child)))
                break;
        }
        if (!rule) {
            rule = new NoInvisibleCharacters(edit);
            new RefusalSign(edit);
        }
        rule->setOwn(edit->validator());
        edit->setValidator(rule);
    }
};

// A copied spreadsheet cell ends in a line break. Pasted, such a text goes in
// without it, however it is pasted; any other control character is still the
// rule's to refuse, and the field's own check still applies.
class PasteWithoutClosingBreak : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (QLineEdit* edit = oneLineField(watched)) {
                const auto* key = static_cast<QKeyEvent*>(event);
                if (!key->matches(QKeySequence::Paste))
                    break;
                // As the line edit reads these keys: Ctrl+Shift+Insert pastes the selection.
                const bool selection = key->key() == Qt::Key_Insert
                                    && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
                if (!paste(edit, selection ? QClipboard::Selection : QClipboard::Clipboard))
                    break;
                event->accept();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (QLineEdit* edit = oneLineField(watched)) {
                // A middle click pastes the selection where it pressed, nothing selected.
                if (static_cast<QMouseEvent*>(event)->button() != Qt::MiddleButton
                    || !QGuiApplication::clipboard()->supportsSelection() || edit->isReadOnly()
                    || !closingBreakCut(QClipboard::Selection))
                    break;
                edit->deselect();
                paste(edit, QClipboard::Selection);
                event->accept();
                return true;
            }
            break;
        case QEvent::Show:
            if (auto* menu = qobject_cast<QMenu*>(watched)) {
                if (QLineEdit* edit = oneLineField(menu->parent()))
                    takeMenuPaste(menu, edit);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The clipboard's text without the one line break (LF or CR LF) it ends
    // in; none when it ends in none, or a character the rule refuses stays.
    static std::optional<QString> closingBreakCut(QClipboard::Mode mode)
    {
        QString text = QGuiApplication::clipboard()->text(mode);
        if (text.endsWith(QLatin1String("\r\n")))
            text.chop(2);
        else if (text.endsWith(QLatin1Char('\n')))
            text.chop(1);
        else
            return std::nullopt;
        if (Utils::hasInvisibleCharacter(text))
            return std::nullopt;
        return text;
    }

    // The paste as the line edit makes it, of the text cut; false when the
    // paste is the line edit's own (the text ends in no break, or the rule
    // refuses it).
    static bool paste(QLineEdit* edit, QClipboard::Mode mode)
    {
        if (edit->isReadOnly())
            return false;
        const std::optional<QString> text = closingBreakCut(mode);
        if (!text)
            return false;
        if (text->isEmpty() && !edit->hasSelectedText())
            return true;
        // One undo step, as the line edit's own paste is: taken back alone.
        endUndoStep(edit);
        edit->insert(*text);
        endUndoStep(edit);
        return true;
    }

    // The line edit ends an undo step where its cursor moves: it moves away
    // and back, the selection kept (no other call ends one).
    static void endUndoStep(QLineEdit* edit)
    {
        if (edit->text().isEmpty())
            return;
        const int cursor = edit->cursorPosition();
        const int start = edit->selectionStart();
        const int selected = edit->selectionLength();
        edit->setCursorPosition(cursor > 0 ? cursor - 1 : cursor + 1);
        if (selected == 0)
            edit->setCursorPosition(cursor);
        else if (cursor == start)
            edit->setSelection(start + selected, -selected);
        else
            edit->setSelection(start, selected);
    }

    // The field's context menu pastes through the cut too.
    static void takeMenuPaste(QMenu* menu, QLineEdit* edit)
    {
        for (QAction* action : menu->actions()) {
            if (!QObject::disconnect(action, SIGNAL(triggered()), edit, SLOT(paste())))
                continue;
            QObject::connect(action, &QAction::triggered, edit, [edit] {
                if (!paste(edit, QClipboard::Clipboard))
                    edit->paste();
            });
        }
    }
};

} // namespace

namespace OneLineFields {

void install()
{
    static QPointer<RuleOverFields> filter;
    if (filter || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    filter = new RuleOverFields(QCoreApplication::instance());
    // The filter installed last is heard first: the rule stands over the
    // field before a paste goes in.
    QCoreApplication::instance()->installEventFilter(new PasteWithoutClosingBreak(filter));
    QCoreApplication::instance()->installEventFilter(filter);
}

const QValidator* ownValidator(const QLineEdit* edit)
{
    const QValidator* validator = edit->validator();
    if (const auto* rule = dynamic_cast<const NoInvisibleCharacters*>(validator))
        return rule->own();
    return validator;
}

} // namespace OneLineFields
