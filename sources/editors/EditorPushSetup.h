#pragma once

#include "AwesomeTab.h"
#include "DlmsPushSetup.h"
#include "Obis.h"

#include <QList>
#include <QSet>

class DateTimeModel;
class EditedFields;
class EditorObjectDefinition;
class QComboBox;
class QLabel;
class Ui_EditorPushSetup;

// The editor of a push setup (class 40, versions 0 to 2): what is pushed,
// where and when; writes what changed, runs push and reset.
class EditorPushSetup : public AwesomeTab
{
    Q_OBJECT
public:
    EditorPushSetup(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorPushSetup() override;

    DlmsPushSetup* object() const { return m_pushSetup; }

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void readAll();
    void writeAttributes();
    // False when the list cannot be sent (the engineer was told why);
    // `sent` tells whether it was queued, `heldBack` why an edited list was not.
    bool writePushObjectList(bool* sent, QStringList* heldBack);
    void updatePushObjectList();
    void updateSendDestinationAndMethod();
    void updateCommunicationWindow();
    void updateRandomisationStartInterval();
    void updateNumberOfRetries();
    void updateRepetitionDelay();
    void updatePortReference();
    void updatePushClientSap();
    void updatePushOperationMethod();
    EditorObjectDefinition* addObjectDefinitionTab(const DlmsPushSetup::ObjectDefinition& definition);
    void removeObjectDefinitionTabs();
    void applyAccessRights();
    void fillComboBoxes();
    void addWindowElement();
    void removeWindowElements();
    void showValue(QComboBox* box, int value, const char* fallback);
    bool pushObjectListChanged(QList<DlmsPushSetup::ObjectDefinition>* list);
    void refuse(const QString& field, const QString& reason);
    // Each number box spans what the type last read in its place holds.
    void spanTypesRead();
    // Whether the type read in the place holds the entry; if not, it is
    // held back under the label's name, with the reason.
    bool takesEntry(const QLabel* label, ushort attr, int element, const DLMS::Variant& entry,
                    QStringList* heldBack) const;

    Ui_EditorPushSetup* m_ui;
    DLMS::Obis m_logicalName;
    DlmsPushSetup* m_pushSetup;
    DateTimeModel* m_startTimeModel;
    DateTimeModel* m_endTimeModel;
    QList<EditorObjectDefinition*> m_objectDefinitionEditors;
    bool m_pushObjectListEditable = false;
    int m_objectVersion = 0;
    // What of each attribute was read since the activation, and what the
    // engineer changed since.
    EditedFields* m_fields;
};
