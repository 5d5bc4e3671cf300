#pragma once

#include "AwesomeTab.h"
#include "DlmsAssociationLN.h"
#include "DlmsData.h"
#include "Obis.h"

#include <QByteArray>
#include <QSharedPointer>
#include <QVector>

class EditedFields;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRegularExpressionValidator;
class Ui_WidgetAccessSetting;
namespace Dictionary {
struct Object;
}

// The secrets (passwords) of the meter's associations, one row each: read,
// and set a new one. Older firmware of the maker keeps them in two data objects.
class WidgetAccessSetting : public AwesomeTab
{
    Q_OBJECT
public:
    template <typename Proxy>
    struct Row {
        QSharedPointer<Proxy> object;
        QGroupBox* box = nullptr;
        QLineEdit* edit = nullptr;
        QPushButton* writeButton = nullptr;
        QPushButton* readButton = nullptr;
        // Whether the secret was read or entered: the row's binding, owned
        // by its group box.
        EditedFields* fields = nullptr;
        quint16 attr = 0;
        // The secret as read and as shown: an unedited text goes back as
        // these bytes, in the type it came in.
        QByteArray readBytes;
        QString shownText;
        quint8 readType = 0;
    };

    explicit WidgetAccessSetting(DlmsApp::Core* core, QWidget* parent = nullptr);
    ~WidgetAccessSetting() override;

    void activate() override;
    void diactivate() override;

    void addDataRow(const DLMS::Obis& logicalName);
    void addAssociationRow(const Dictionary::Object& object);

    // 1 to 6 and 1 to 16 decimal digits, shared by every row.
    static QRegularExpressionValidator* shortValidator();
    static QRegularExpressionValidator* longValidator();

protected:
    void clearContent() override;

private:
    template <typename Proxy>
    void buildWidgets(Row<Proxy>& row, const Dictionary::Object& object, quint16 attr);
    template <typename Proxy>
    void showSecret(Row<Proxy>& row, const QByteArray& bytes, quint8 type);
    // The bytes to send, or none (with the reason told) for a text the row refuses.
    template <typename Proxy>
    bool secretToSend(const Row<Proxy>& row, QByteArray& bytes);

    Ui_WidgetAccessSetting* m_ui;
    DlmsApp::Core* m_core;
    QVector<Row<DlmsData>> m_dataRows;
    QVector<Row<DlmsAssociationLN>> m_associationRows;
};
