#include "WidgetObjectSelector.h"
#include "ui_WidgetObjectSelector.h"

#include "ApplicationInfo.h"
#include "DlmsAppCore.h"
#include "EditorActivityCalendar.h"
#include "EditorAssociationLN.h"
#include "EditorCalibration.h"
#include "EditorClock.h"
#include "EditorData.h"
#include "EditorDisconnectControl.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorGPRSModem.h"
#include "EditorGSMDiagnostic.h"
#include "EditorHDLCSetup.h"
#include "EditorHolidays.h"
#include "EditorImageTransfer.h"
#include "EditorLcd.h"
#include "EditorLcdSetting.h"
#include "EditorLimiter.h"
#include "EditorLocalPortSetup.h"
#include "EditorProfileGeneric.h"
#include "EditorPushSetup.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "EditorRegister.h"
#include "EditorRegisterActivation.h"
#include "EditorScriptTable.h"
#include "EditorSingleActionSchedule.h"
#include "ModelDictionaryObject.h"

#include <QMessageBox>

namespace {

using EditorFactory = QWidget* (*)(DlmsApp::Core*, const DLMS::Obis&);

template <class Editor>
QWidget* editorWindow(DlmsApp::Core* core, const DLMS::Obis& logicalName)
{
    return new Editor(core, logicalName, nullptr);
}

// Display lists are profiles too, with an editor of their own.
QWidget* profileWindow(DlmsApp::Core* core, const DLMS::Obis& logicalName)
{
    if (DLMS::Obis::match(logicalName, {0, 0, 21, 0, -1, 255}))
        return editorWindow<EditorLcd>(core, logicalName);
    return editorWindow<EditorProfileGeneric>(core, logicalName);
}

const QMap<quint16, EditorFactory> editorsByClass = {
    {1, editorWindow<EditorData>},
    {3, editorWindow<EditorRegister>},
    {6, editorWindow<EditorRegisterActivation>},
    {7, profileWindow},
    {8, editorWindow<EditorClock>},
    {9, editorWindow<EditorScriptTable>},
    {11, editorWindow<EditorSpecialDays>},
    {15, editorWindow<EditorAssociationLN>},
    {18, editorWindow<EditorImageTransfer>},
    {19, editorWindow<EditorLocalPortSetup>},
    {20, editorWindow<EditorActivityCalendar>},
    {22, editorWindow<EditorSingleActionSchedule>},
    {23, editorWindow<EditorHDLCSetup>},
    {40, editorWindow<EditorPushSetup>},
    {45, editorWindow<EditorGPRSModem>},
    {47, editorWindow<EditorGSMDiagnostic>},
    {70, editorWindow<EditorDisconnectControl>},
    {71, editorWindow<EditorLimiter>},
    {5240, editorWindow<EditorExtendedGSMSettings>},
    {8192, editorWindow<EditorCalibration>},
    {8193, editorWindow<EditorLcdSetting>},
    {8194, editorWindow<EditorQuarnIPv4Setup>},
    {8195, editorWindow<EditorQuarnModemSetup>},
};

} // namespace

WidgetObjectSelector::WidgetObjectSelector(DlmsApp::Core* core, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetObjectSelector)
    , m_core(core)
    , m_model(new Dictionary::ModelDictionaryObject(core->dictionaryHelper(), this))
{
    ui->setupUi(this);
    ui->treeView->setModel(m_model);
    connect(ui->treeView, &QTreeView::doubleClicked, this, &WidgetObjectSelector::openEditor);
    // Logical names are wider than class names: the column follows what is open.
    connect(ui->treeView, &QTreeView::expanded, this, [this] { ui->treeView->resizeColumnToContents(0); });
    connect(core, &DlmsApp::Core::updateReady, this, [this](bool ready) {
        if (ready)
            activate();
        else
            diactivate();
    }, Qt::QueuedConnection);
}

WidgetObjectSelector::~WidgetObjectSelector()
{
    delete ui;
    delete m_model;
}

void WidgetObjectSelector::openEditor(const QModelIndex& index)
{
    if (!m_model || index.model() != m_model)
        return;
    const Dictionary::ModelDictionaryObject::ClassItem* classItem = m_model->isObject(index);
    const Dictionary::Object* object = m_model->object(index);
    if (!classItem || !object)
        return;
    const DLMS::Obis logicalName = object->logicalName;
    if (QWidget* open = m_editors.value(logicalName)) {
        open->activateWindow();
        return;
    }
    const EditorFactory factory = editorsByClass.value(classItem->classId);
    if (!factory) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Not supported for this class id %0").arg(classItem->classId));
        return;
    }
    QWidget* editor = factory(m_core, logicalName);
    m_editors.insert(logicalName, editor);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setAttribute(Qt::WA_QuitOnClose, false);
    editor->show();
    connect(editor, &QObject::destroyed, this, [this, logicalName] { m_editors.remove(logicalName); });
}

void WidgetObjectSelector::activate()
{
    setEnabled(true);
    auto* model = new Dictionary::ModelDictionaryObject(m_core->dictionaryHelper(), this);
    Dictionary::ModelDictionaryObject* old = m_model;
    m_model = model;
    ui->treeView->setModel(m_model);
    delete old;
}

void WidgetObjectSelector::diactivate()
{
    setEnabled(false);
    if (m_model) {
        Dictionary::ModelDictionaryObject* old = m_model;
        m_model = nullptr;
        delete old;
    }
}
