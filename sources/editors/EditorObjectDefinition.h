#pragma once

#include "DlmsPushSetup.h"

#include <QList>
#include <QWidget>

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

signals:
    void logicalNameChanged(EditorObjectDefinition* object, QString newText);

private:
    QWidget* addColumnPage(const DlmsPushSetup::CaptureObjectDefinition& column);
    void removeColumn();
    void showRestrictionGroups();
    void applyEditable(QWidget* root);

    Ui_EditorObjectDefinition* m_ui;
    QList<DlmsPushSetup::CaptureObjectDefinition> m_columns;
    QList<QWidget*> m_pages;
    bool m_editable;
    int m_version;
};
