/*
 * Moves a line edit and a new check box into a holder widget that takes the edit's place in its
 * parent's layout, and switches the edit's echo mode with the box. The text itself is not touched.
 */
#include "SecretVisibility.h"

#include "EditedFields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLineEdit>

SecretVisibility::SecretVisibility(QLineEdit* edit)
    : QObject(edit)
    , m_edit(edit)
{
    Q_ASSERT(edit);
    QWidget* parent = edit->parentWidget();
    auto* holder = new QWidget(parent);
    holder->setObjectName(edit->objectName() + QStringLiteral("Holder"));
    holder->setSizePolicy(edit->sizePolicy());
    // Put the holder where the edit was, then the edit and the box into it.
    QLayoutItem* replaced = nullptr;
    if (parent && parent->layout())
        replaced = parent->layout()->replaceWidget(edit, holder);
    // replaceWidget() hands the old layout item to the caller, or null when the edit is not in
    // that layout; deleting null does nothing.
    delete replaced;
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit, 1);
    m_box = new QCheckBox(tr("Show"), holder);
    EditedFields::markPageControl(m_box);
    m_box->setObjectName(edit->objectName() + QStringLiteral("Show"));
    row->addWidget(m_box);
    holder->setVisible(!edit->isHidden());
    connect(m_box, &QCheckBox::toggled, this, &SecretVisibility::apply);
    apply(false);
}

bool SecretVisibility::isRevealed() const
{
    return m_box->isChecked();
}

void SecretVisibility::conceal()
{
    m_box->setChecked(false);
    // setChecked() emits toggled() only on a change, so the mask is set here even when the box was
    // already clear.
    apply(false);
}

void SecretVisibility::apply(bool revealed)
{
    if (m_edit)
        m_edit->setEchoMode(revealed ? QLineEdit::Normal : QLineEdit::Password);
}
