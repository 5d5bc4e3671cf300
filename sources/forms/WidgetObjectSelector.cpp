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

#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>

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

// What the editor's content asks for: its form's size, and the whole of what
// a scroll area inside it holds (a scroll area asks for a part only).
QSize contentSize(QWidget* editor)
{
    // Sizes as shown: the style sheet's paddings and the translated texts.
    editor->ensurePolished();
    if (editor->layout())
        editor->layout()->activate();
    QSize wanted = editor->sizeHint().expandedTo(editor->minimumSizeHint());
    for (QScrollArea* area : editor->findChildren<QScrollArea*>()) {
        if (!area->widget() || !area->isVisibleTo(editor))
            continue;
        const int frame = 2 * area->frameWidth();
        const QSize whole = area->widget()->sizeHint().expandedTo(area->widget()->minimumSizeHint()) + QSize(frame, frame);
        wanted += (whole - area->sizeHint()).expandedTo(QSize(0, 0));
    }
    return wanted;
}

// The editor at the size of its content, within the screen, beside the main
// window's left panel (the pane this tab stands in), so that it covers
// neither the connection page nor the object list.
void placeEditor(QWidget* editor, QWidget* tab)
{
    QWidget* panel = tab;
    while (panel->parentWidget() && !qobject_cast<QSplitter*>(panel->parentWidget()))
        panel = panel->parentWidget();
    if (!panel->parentWidget())
        panel = tab;
    QScreen* screen = tab->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // move() places the window manager's frame, resize() what lies inside it.
    const int border = editor->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const QSize frame(2 * border, editor->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border);
    const QSize room = (available.size() - frame).expandedTo(QSize(1, 1));
    const QSize size = contentSize(editor).boundedTo(room);
    const QPoint beside = panel->mapToGlobal(QPoint(panel->width(), 0));
    editor->resize(size);
    // Kept clear of the far edges by the frame once more: some platforms put
    // the frame outside the point moved to.
    editor->move(qBound(available.left(), beside.x(), available.left() + room.width() - size.width() - frame.width()),
                 qBound(available.top(), beside.y(), available.top() + room.height() - size.height() - frame.height()));
}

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
    QWidget* editor = buildEditor(classItem->classId, m_core, logicalName);
    if (!editor) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("Not supported for this class id %0").arg(classItem->classId));
        return;
    }
    m_editors.insert(logicalName, editor);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->setAttribute(Qt::WA_QuitOnClose, false);
    placeEditor(editor, this);
    editor->show();
    // Shown, its texts and style sheet have their final sizes.
    placeEditor(editor, this);
    connect(editor, &QObject::destroyed, this, [this, logicalName] { m_editors.remove(logicalName); });
}

QList<quint16> WidgetObjectSelector::editorClassIds()
{
    return editorsByClass.keys();
}

QWidget* WidgetObjectSelector::buildEditor(quint16 classId, DlmsApp::Core* core, const DLMS::Obis& logicalName)
{
    const EditorFactory factory = editorsByClass.value(classId);
    return factory ? factory(core, logicalName) : nullptr;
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
