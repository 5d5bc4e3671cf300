#include "OneLineFields.h"

#include "EscapedText.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

namespace {

// The field's own validator, asked once the text holds no character the
// field shows as a blank or not at all.
class NoControlCharacters : public QValidator
{
public:
    explicit NoControlCharacters(QLineEdit* edit) : QValidator(edit) {}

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
            if (auto* edit = qobject_cast<QLineEdit*>(watched))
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
        // A number or date box checks its text itself.
        if (qobject_cast<QAbstractSpinBox*>(edit->parentWidget()))
            return;
        if (dynamic_cast<const NoControlCharacters*>(edit->validator()))
            return;
        // One rule a field, taken again over each validator the page sets.
        NoControlCharacters* rule = nullptr;
        for (QObject* child : edit->children()) {
            if ((rule = dynamic_cast<NoControlCharacters*>(child)))
                break;
        }
        if (!rule)
            rule = new NoControlCharacters(edit);
        rule->setOwn(edit->validator());
        edit->setValidator(rule);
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
    QCoreApplication::instance()->installEventFilter(filter);
}

const QValidator* ownValidator(const QLineEdit* edit)
{
    const QValidator* validator = edit->validator();
    if (const auto* rule = dynamic_cast<const NoControlCharacters*>(validator))
        return rule->own();
    return validator;
}

} // namespace OneLineFields
