#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

#include <QMap>

class DlmsScriptTable;
class EditedFields;
class QTreeWidgetItem;
class Ui_EditorScriptTable;

// The page of one script table: its scripts as a tree of scripts and
// actions, the fields of the current action, and the execution of its script.
class EditorScriptTable : public AwesomeTab
{
    Q_OBJECT
public:
    EditorScriptTable(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorScriptTable() override;

    void activate() override;
    void diactivate() override;

    static const QMap<quint8, const char*> scriptServiceNames;

private:
    void clearContent() override;
    void read();
    void execute();
    void fillScripts();
    void showAction(QTreeWidgetItem* current, QTreeWidgetItem* previous);
    bool isActionCurrent() const;
    void followExecutable();

    Ui_EditorScriptTable* ui;
    DLMS::Obis m_logicalName;
    DlmsScriptTable* m_scripts;
    EditedFields* m_fields;
};
