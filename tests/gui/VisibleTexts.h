/*
 * Gathers the strings a widget tree shows and searches them for a secret. visibleTexts walks the
 * root's descendants and takes from each kind of widget what it displays; textsHolding then picks
 * from such a list the texts with the secret in them. The list is all that joins the two, and
 * neither keeps any state.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

// Every text the engineer can see on a window and its visible children:
// what line edits display (masked or not), labels, buttons, box titles,
// combo items, the cells and headers of item views, tool tips and titles.
inline QStringList visibleTexts(QWidget* root)
{
    QStringList texts{root->windowTitle(), root->toolTip()};
    const auto modelTexts = [&texts](const QAbstractItemModel* model) {
        if (!model)
            return;
        // No parent index is passed, so the rows below a tree's top level are not read.
        for (int column = 0; column < model->columnCount(); ++column)
            texts << model->headerData(column, Qt::Horizontal).toString();
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                const QModelIndex index = model->index(row, column);
                texts << model->data(index, Qt::DisplayRole).toString()
                      << model->data(index, Qt::ToolTipRole).toString();
            }
        }
    };
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* widget : widgets) {
        // Asks whether the widget would show if the root did, so a root not yet shown can be read
        // too.
        if (!widget->isVisibleTo(root))
            continue;
        texts << widget->toolTip() << widget->statusTip();
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            texts << edit->displayText() << edit->placeholderText();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(widget))
            texts << box->title();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            texts << plain->toPlainText();
        else if (auto* rich = qobject_cast<QTextEdit*>(widget))
            texts << rich->toPlainText();
        // A test of its own, since the chain above has no branch for combo boxes or item views.
        if (auto* combo = qobject_cast<QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        } else if (auto* view = qobject_cast<QAbstractItemView*>(widget)) {
            modelTexts(view->model());
        }
    }
    // A null string equals an empty one, so this drops both.
    texts.removeAll(QString());
    return texts;
}

// The texts that hold the secret, its hexadecimal form included.
inline QStringList textsHolding(const QStringList& texts, const QByteArray& secret)
{
    QStringList found;
    const QString plain = QString::fromUtf8(secret);
    // Bytes 1a 2b are looked for as "1A 2B" and as "1A2B"; the texts are put in upper case to
    // match.
    const QString hex = QString::fromLatin1(secret.toHex(' ')).toUpper();
    const QString hexTight = QString::fromLatin1(secret.toHex()).toUpper();
    for (const QString& text : texts) {
        if (text.contains(plain) || text.toUpper().contains(hex) || text.toUpper().contains(hexTight))
            found << text;
    }
    return found;
}
