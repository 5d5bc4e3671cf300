#include "EditorData.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "EditorAttribute.h"
#include "ui_EditorData.h"

#include <QHBoxLayout>

EditorData::EditorData(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Data"), parent),
      m_ui(new Ui_EditorData),
      m_attributeEditor(new EditorAttribute(core, logicalName, 2, parent, true, true))
{
    m_ui->setupUi(this);
    followReadiness(m_attributeEditor->object());
    // The meter's refusals of a read or write are shown, not swallowed.
    connectObject(m_attributeEditor->object());
    auto* layout = new QHBoxLayout(m_ui->groupBox);
    layout->addWidget(m_attributeEditor);
    m_ui->groupBox->setTitle(core ? core->dictionaryHelper()->objectDescription(logicalName) : logicalName.toString());
    setMaximumHeight(window()->height());
    setWindowTitle(title());
    if (core && core->isReady())
        activate();
    else
        diactivate();
}

EditorData::~EditorData()
{
    delete m_attributeEditor;
    delete m_ui;
}

void EditorData::activate()
{
    // The attribute editor binds the object; this page only follows it.
    setActive(!m_attributeEditor->isObjectMissing());
}
