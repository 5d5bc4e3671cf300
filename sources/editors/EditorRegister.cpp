#include "EditorRegister.h"

#include "AppSettings.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DictionaryUnit.h"
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "EditorAttribute.h"
#include "ui_EditorRegister.h"

#include <QDebug>
#include <QPushButton>

EditorRegister::EditorRegister(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Register"), parent),
      m_ui(new Ui_EditorRegister),
      m_attributeEditor(new EditorAttribute(core, logicalName, 2, parent, true, true)),
      m_scalerFields(new EditedFields(this))
{
    m_ui->setupUi(this);
    m_attributeEditor->setButtonsVisible(false);
    m_ui->lineEditUnit->setReadOnly(true);
    m_ui->spinBox->setReadOnly(true);
    m_ui->spinBox->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // The range first: the box stands blank a step below it.
    m_ui->spinBox->setRange(-128, 127);

    IDlmsBaseObject* proxy = m_attributeEditor->object();
    m_scalerFields->bind(3, m_ui->spinBox, QStringLiteral("scaler"));
    m_scalerFields->bind(3, m_ui->lineEditUnit, QStringLiteral("unit"));
    m_scalerFields->followObject(proxy);
    connect(proxy->object(), &DlmsObject::attributeReadSuccess, this, [this](ushort attr, const DLMS::Variant& value) {
        if (attr == 3 && isActive())
            showScalerUnit(value);
    });
    // One click: the scaler_unit queued first, the value queued and submitted with it.
    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        m_attributeEditor->object()->object()->read(3, DLMS::Variant(), 0);
    });
    connect(m_ui->pushButtonRead, &QPushButton::clicked, m_attributeEditor, [this] { m_attributeEditor->read(); });
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, m_attributeEditor, [this] { m_attributeEditor->write(); });
    followReadiness(proxy);
    connectObject(proxy);
    // After the attribute editor's own subscription, so that on each change
    // of readiness its proxy is built before this editor looks at it.
    if (core) {
        QObject::disconnect(core, &DlmsApp::Core::updateReady, this, nullptr);
        connect(core, &DlmsApp::Core::updateReady, this, &EditorRegister::followCore, Qt::QueuedConnection);
    }

    m_ui->verticalLayout_2->addWidget(m_attributeEditor);
    m_ui->groupBox->setTitle(core ? core->dictionaryHelper()->objectDescription(logicalName) : logicalName.toString());
    m_ui->frameScalarUnit->setVisible(AppSettings::instance()->startMode() == 2);

    startLife();
}

EditorRegister::~EditorRegister()
{
    delete m_attributeEditor;
    delete m_ui;
}

void EditorRegister::activate()
{
    m_attributeEditor->setButtonsVisible(false);
    IDlmsBaseObject* proxy = m_attributeEditor->object();
    m_ui->spinBox->setEnabled(proxy->isReadable(3));
    m_ui->lineEditUnit->setEnabled(proxy->isReadable(3));
    m_ui->pushButtonRead->setEnabled(proxy->isReadable(2));
    m_ui->pushButtonWrite->setVisible(proxy->isWritable(2));
    setWindowTitle(title());
    setActive(!m_attributeEditor->isObjectMissing());
}

void EditorRegister::diactivate()
{
    AwesomeTab::diactivate();
}

void EditorRegister::showScalerUnit(const DLMS::Variant& value)
{
    // A meter may send anything here: only a structure of two numbers is shown.
    if (!value.isStructure(2) || !value.at(0).isNumber() || !(value.at(1).isNumber() || value.at(1).isEnum())) {
        qWarning() << "scaler_unit of" << m_attributeEditor->logicalName().toString()
                   << "is not a structure of two numbers";
        m_scalerFields->forget(3);
        return;
    }
    {
        const EditedFields::Fill filling = m_scalerFields->fill();
        // A scaler is an integer8: one sent wider, unsigned or as a float is
        // shown only when the box holds it as it is.
        const DLMS::Variant& scaler = value.at(0);
        if (scaler.type() == DLMS::Float32 || scaler.type() == DLMS::Float64)
            EditedFields::showUnshown(m_ui->spinBox, scaler.toString());
        else if (DLMS::Variant::isUnsignedType(scaler.type()) && scaler.toUInt64() > 127)
            EditedFields::showUnshown(m_ui->spinBox, QString::number(scaler.toUInt64()));
        else
            EditedFields::showNumber(m_ui->spinBox, scaler.toInt64());
        const int unit = int(value.at(1).toInt64());
        const Dictionary::DictionaryItems& units = core()->dictionaryControl()->unitDictionary()->items();
        const auto found = units.constFind(unit);
        m_ui->lineEditUnit->setText(found != units.constEnd() ? found->first : tr("Undefined"));
    }
    m_scalerFields->markRead(3);
}
