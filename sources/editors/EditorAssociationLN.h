#pragma once

#include "AwesomeTab.h"
#include "Obis.h"

class AssociationLNAttribute;
class AssociationLNMethod;
class AssociationLNObjectsModel;
class DlmsAssociationLN;
class EditedFields;
class QModelIndex;
class SecretVisibility;
class Ui_EditorAssociationLN;

// The editor of an association LN (class 15): the object list as a tree with
// the access rights of the selected object, partners, context, mechanism,
// status, and the secret, masked, which method 2 changes.
class EditorAssociationLN : public AwesomeTab
{
    Q_OBJECT
public:
    EditorAssociationLN(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent = nullptr);
    ~EditorAssociationLN() override;

    DlmsAssociationLN* object() const { return m_object; }

public slots:
    void activate() override;
    void diactivate() override;

protected:
    void clearContent() override;

private:
    void readAll();
    void readObjects();
    void writeSecret();
    void changeSecretCoding(const QString& coding);
    void forget(quint16 attr);
    void showObjectAccess(const QModelIndex& current);
    void showAssociatedPartnersId();
    void showApplicationContextName();
    void showApplicationContextNameStruct();
    void showContextInfo();
    void showAuthenticationMechanismName();
    void showAuthenticationMechanismNameStruct();
    void showSecret();
    void showAssociationStatus();
    void showSecuritySetupReference();
    bool isHexCoding() const;
    void setHexCoding();
    void refuseSecret(const QString& reason);

    Ui_EditorAssociationLN* m_ui;
    DLMS::Obis m_logicalName;
    DlmsAssociationLN* m_object;
    AssociationLNObjectsModel* m_objectsModel;
    AssociationLNAttribute* m_attributeModel;
    AssociationLNMethod* m_methodModel;
    SecretVisibility* m_secretVisibility = nullptr;
    // The fields of attributes 3 to 9, each bound to its attribute.
    EditedFields* m_fields = nullptr;
};
