#pragma once

#include "DlmsPushSetup.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class EditedFields;
class Ui_EditorObjectDefinition;

// One element of a push setup's object list, shown and edited; it talks to
// no meter. Restriction and columns exist from version 1 on.
class EditorObjectDefinition : public QWidget
{
    Q_OBJECT
public:
    EditorObjectDefinition(const DlmsPushSetup::ObjectDefinition& definition, bool editable, int version,
                           QWidget* parent = nullptr);
    ~EditorObjectDefinition() override;

    void setObjectDefinition(const DlmsPushSetup::ObjectDefinition& definition);
    DlmsPushSetup::ObjectDefinition objectDefinition();
    // The entries of a restriction by entry that their type cannot hold,
    // each named: the list goes whole, so none of it goes with them.
    QStringList heldBackEntries() const;

    // Binds every field to the push object list `attr` of `fields` and shows
    // `shown` in them as read. Columns added or removed since are edits.
    void bindFields(EditedFields* fields, quint16 attr, const DlmsPushSetup::ObjectDefinition& shown);

signals:
    void logicalNameChanged(EditorObjectDefinition* object, QString newText);

private:
    QWidget* addColumnPage(const DlmsPushSetup::CaptureObjectDefinition& column);
    void showColumn(QWidget* page, const DlmsPushSetup::CaptureObjectDefinition& column);
    void bindColumn(QWidget* page, int number);
    void removeColumn();
    void showRestrictionGroups();
    void applyEditable(QWidget* root);

    Ui_EditorObjectDefinition* m_ui;
    QList<DlmsPushSetup::CaptureObjectDefinition> m_columns;
    QList<QWidget*> m_pages;
    bool m_editable;
    int m_version;
    QPointer<EditedFields> m_fields;
    quint16 m_attr = 0;
};
