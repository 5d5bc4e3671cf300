/*
 * Shows a meter's script table as a tree of scripts and their actions, and runs the script picked
 * there. A read goes through the proxy m_scripts, whose updateScripts signal makes fillScripts()
 * rebuild the tree and store each action's details as item data. Choosing a row then leads to
 * showAction(), which copies that data into the read-only fields, while execute() takes the script
 * id from the same row. The tree and the fields are all bound to attribute 2 in m_fields, so they
 * turn read or not read together. The current tree row is the shared state that decides what is
 * shown and whether Execute is enabled.
 */
#include "EditorScriptTable.h"

#include "ApplicationInfo.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsScriptTable.h"
#include "EditedFields.h"
#include "NumberSpinBox.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <limits>

namespace {

// Item data keys in column 0, written by fillScripts() on action rows only. A script row carries
// none of them, so its data would convert to 0 or an empty string.
enum ScriptRole {
    ServiceRole = Qt::UserRole,
    ClassRole,
    LogicalNameRole,
    IndexRole,
    ParameterRole,
    ScriptIdRole,
};

} // namespace

// Holds plain pointers that are unset until setupUi() runs. The widgets belong to their Qt
// parents, so deleting this object deletes no widget.
class Ui_EditorScriptTable
{
public:
    QSplitter* splitter;
    QTreeWidget* treeWidget;
    QGroupBox* groupBox;
    QLineEdit* lineEditServiceId;
    QLineEdit* lineEditClassId;
    QLineEdit* lineEditLogicalName;
    QSpinBox* spinBox;
    QLineEdit* lineEditParameter;
    QPushButton* pushButtonExecute;
    QFrame* line;
    QPushButton* pushButtonRead;

    void setupUi(QWidget* form)
    {
        form->setObjectName(QStringLiteral("EditorScriptTable"));
        form->resize(600, 400);
        form->setMinimumSize(600, 400);
        form->setWindowTitle(QStringLiteral("Form"));
        auto* layout = new QVBoxLayout(form);
        splitter = new QSplitter(Qt::Horizontal, form);
        splitter->setObjectName(QStringLiteral("splitter"));
        treeWidget = new QTreeWidget(splitter);
        treeWidget->setObjectName(QStringLiteral("treeWidget"));
        // A placeholder: the editor's constructor replaces it with the object's description.
        treeWidget->setHeaderLabel(QStringLiteral("1"));
        auto* panel = new QWidget(splitter);
        auto* panelLayout = new QVBoxLayout(panel);
        panelLayout->setContentsMargins(0, 0, 0, 0);
        groupBox = new QGroupBox(EditorScriptTable::tr("Action"), panel);
        groupBox->setObjectName(QStringLiteral("groupBox"));
        auto* grid = new QGridLayout(groupBox);
        // Puts a label in column 0 and its widget in column 1 of the given row. The widgets must
        // already exist, so they are created before the first call.
        const auto field = [this, grid](int row, const QString& label, QWidget* widget, const char* name) {
            widget->setObjectName(QString::fromLatin1(name));
            grid->addWidget(new QLabel(label, groupBox), row, 0);
            grid->addWidget(widget, row, 1);
        };
        lineEditServiceId = new QLineEdit(groupBox);
        lineEditClassId = new QLineEdit(groupBox);
        lineEditLogicalName = new QLineEdit(groupBox);
        spinBox = new NumberSpinBox(groupBox);
        lineEditParameter = new QLineEdit(groupBox);
        // The fields only display the chosen action; nothing typed here could reach the meter.
        for (QLineEdit* edit : {lineEditServiceId, lineEditClassId, lineEditLogicalName, lineEditParameter})
            edit->setReadOnly(true);
        spinBox->setReadOnly(true);
        field(0, EditorScriptTable::tr("Service ID"), lineEditServiceId, "lineEditServiceId");
        field(1, EditorScriptTable::tr("Class ID"), lineEditClassId, "lineEditClassId");
        field(2, EditorScriptTable::tr("Obis"), lineEditLogicalName, "lineEditLogicalName");
        field(3, EditorScriptTable::tr("Index"), spinBox, "spinBox");
        field(4, EditorScriptTable::tr("Parameter"), lineEditParameter, "lineEditParameter");
        // As a child of the group box, the button is also disabled whenever the group is, whatever
        // its own state.
        pushButtonExecute = new QPushButton(EditorScriptTable::tr("Execute"), groupBox);
        pushButtonExecute->setObjectName(QStringLiteral("pushButtonExecute"));
        grid->addWidget(pushButtonExecute, 5, 1);
        panelLayout->addWidget(groupBox);
        panelLayout->addStretch();
        layout->addWidget(splitter);
        line = new QFrame(form);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        layout->addWidget(line);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        pushButtonRead = new QPushButton(EditorScriptTable::tr("Read"), form);
        pushButtonRead->setObjectName(QStringLiteral("pushButtonRead"));
        buttons->addWidget(pushButtonRead);
        layout->addLayout(buttons);
    }
};

// The names are kept untranslated and go through tr() when shown, since a static table is built
// before a translator can be installed.
const QMap<quint8, const char*> EditorScriptTable::scriptServiceNames = {
    {1, QT_TRANSLATE_NOOP("EditorScriptTable", "Write attribute")},
    {2, QT_TRANSLATE_NOOP("EditorScriptTable", "Execute method")},
};

// Needs a core that is not null, as its dictionary and its readiness are used here directly.
EditorScriptTable::EditorScriptTable(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Script Table"), parent)
    , ui(new Ui_EditorScriptTable)
    , m_logicalName(logicalName)
    , m_scripts(new DlmsScriptTable(DlmsObject()))
    , m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    // An action's index is a signed 32-bit number.
    ui->spinBox->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    ui->treeWidget->setHeaderLabels({core->dictionaryHelper()->objectDescription(m_logicalName)});
    ui->groupBox->setEnabled(false);
    // The scripts as the table was read; emptied first when not read, so
    // that the action's fields are blanked after it.
    m_fields->bindView(2, ui->treeWidget);
    // The fields show the current action of the table read.
    m_fields->bind(2, ui->lineEditServiceId, QStringLiteral("service_id"));
    m_fields->bind(2, ui->lineEditClassId, QStringLiteral("class_id"));
    m_fields->bind(2, ui->lineEditLogicalName, QStringLiteral("logical_name"));
    m_fields->bind(2, ui->spinBox, QStringLiteral("index"));
    m_fields->bind(2, ui->lineEditParameter, QStringLiteral("parameter"));
    m_fields->followObject(m_scripts);

    connect(ui->pushButtonRead, &QPushButton::clicked, this, &EditorScriptTable::read);
    connect(ui->pushButtonExecute, &QPushButton::clicked, this, &EditorScriptTable::execute);
    connect(ui->treeWidget, &QTreeWidget::currentItemChanged, this, &EditorScriptTable::showAction);
    connect(m_scripts, &DlmsScriptTable::updateScripts, this, &EditorScriptTable::fillScripts);
    followReadiness(m_scripts);
    connectObject(m_scripts);

    // Switched off first because activate() returns early when the dictionary lacks the object,
    // and the page must then already be inactive.
    diactivate();
    if (core->isReady())
        activate();
    else
        diactivate();
}

// m_scripts was created without a Qt parent, so it is deleted by hand, unlike the widgets.
EditorScriptTable::~EditorScriptTable()
{
    delete ui;
    delete m_scripts;
}

// Assigns a new description into the existing proxy instead of replacing the pointer, so the
// connections and bindings made in the constructor stay valid. An object absent from the
// dictionary leaves the page as it was.
void EditorScriptTable::activate()
{
    Dictionary::DictionaryHelper* helper = core()->dictionaryHelper();
    const Dictionary::Object* description = helper->findObject(m_logicalName);
    if (!description)
        return;
    *m_scripts = DlmsScriptTable(DlmsObject(*description, core()));
    ui->groupBox->setEnabled(true);
    ui->pushButtonRead->setEnabled(true);
    followExecutable();
    setWindowTitle(QStringLiteral("%1 - %2").arg(tr("Script Table"), helper->objectName(m_logicalName)));
    setActive(true);
}

void EditorScriptTable::diactivate()
{
    AwesomeTab::diactivate();
    ui->groupBox->setEnabled(false);
    ui->pushButtonRead->setEnabled(false);
    // Disabled in its own right as well, so that enabling the group again does not revive it;
    // activate() lets followExecutable() decide from the current row.
    ui->pushButtonExecute->setEnabled(false);
}

void EditorScriptTable::clearContent()
{
    *m_scripts = DlmsScriptTable(DlmsObject());
    // Emptied as not read, not as a table read empty.
    m_fields->clear();
}

// Disabling the group also blocks Execute, so no script is started from the old rows until a row
// change or activate() enables the group again.
void EditorScriptTable::read()
{
    // The rows stay until the answer replaces them, or a refusal shows
    // the table not read.
    ui->groupBox->setEnabled(false);
    // A false result on a readable attribute is reported as a connection that is not open. Without
    // the read right, nothing is reported from here.
    if (!m_scripts->readScripts() && m_scripts->isReadable(2))
        reportFailure(m_scripts, Request::Read, 2, DLMS::ConnectionNotOpen);
}

void EditorScriptTable::execute()
{
    // Only an action row names the script to run.
    if (!isActionCurrent())
        return;
    // isActionCurrent() has ensured both the item and its parent, so neither is checked again,
    // here or in the warning below.
    const QTreeWidgetItem* action = ui->treeWidget->currentItem();
    const quint32 id = action->data(0, ScriptIdRole).toUInt();
    // The method takes a long-unsigned: a larger id cut to it would run another script.
    if (id > std::numeric_limits<quint16>::max()) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("%1 was not run: the method that runs a script takes ids from 0 to %2 only.")
                                 .arg(action->parent()->text(0), QString::number(std::numeric_limits<quint16>::max())),
                             QMessageBox::Ok);
        return;
    }
    // The cast loses nothing now: 65535 still passes, while 65537, which would have become 1, was
    // refused above. Only the id is sent, so the chosen action merely picks its script and does
    // not limit the run to itself.
    if (!m_scripts->executeScript(quint16(id)) && m_scripts->isExecutable(1))
        reportFailure(m_scripts, Request::Execute, 1, DLMS::ConnectionNotOpen);
}

// Runs on each updateScripts signal and rebuilds the whole tree, so a row chosen before the read
// does not stay chosen.
void EditorScriptTable::fillScripts()
{
    const EditedFields::Fill filling = m_fields->fill();
    // Emptied as read: a table without scripts is a value too.
    ui->treeWidget->clear();
    for (const DlmsScriptTable::Script& script : m_scripts->scripts()) {
        // Created directly under the tree, which owns it. Having no parent item is what marks a
        // row as a script.
        auto* scriptItem = new QTreeWidgetItem(ui->treeWidget, {tr("Script %0").arg(script.scriptId)});
        // Actions are numbered by position, starting again at 1 in each script; the number is a
        // label and is not sent to the meter.
        int counter = 1;
        for (const DlmsScriptTable::ActionSpecification& action : script.actions) {
            auto* item = new QTreeWidgetItem(scriptItem, {tr("Action %0").arg(counter++)});
            item->setData(0, ClassRole, int(action.classId));
            item->setData(0, ServiceRole, int(action.serviceId));
            item->setData(0, LogicalNameRole, action.logicalName.toString());
            item->setData(0, IndexRole, int(action.index));
            // The id is repeated on every action, so execute() can take it from the current row
            // without parsing the script's label.
            item->setData(0, ScriptIdRole, uint(script.scriptId));
            item->setData(0, ParameterRole, action.parameter.value());
        }
    }
    m_fields->markRead(2);
    // No row is current after the rebuild, so Execute goes off until an action is chosen.
    followExecutable();
}

// False for no row and for a script row, which has no parent item; true for an action row.
bool EditorScriptTable::isActionCurrent() const
{
    const QTreeWidgetItem* current = ui->treeWidget->currentItem();
    return current && current->parent();
}

// Looks at the row alone. Readiness is left to the group box, and the right to run the method to
// the proxy when execute() calls it.
void EditorScriptTable::followExecutable()
{
    ui->pushButtonExecute->setEnabled(isActionCurrent());
}

void EditorScriptTable::showAction(QTreeWidgetItem* current, QTreeWidgetItem*)
{
    followExecutable();
    const EditedFields::Fill filling = m_fields->fill();
    // With the list emptied for a read the fields show no action, not the
    // last one shown: its read may bring none.
    if (!current) {
        // The tree is bound to the same attribute but is skipped: losing the current row says
        // nothing about whether the table was read.
        for (const EditedFields::Binding& bound : m_fields->bindings()) {
            if (bound.field != ui->treeWidget)
                EditedFields::showFieldNotRead(bound.field);
        }
        return;
    }
    // A script row disables the group and returns below, so the fields keep the action shown
    // before, greyed out.
    ui->groupBox->setEnabled(current->parent() && core()->isReady());
    if (!current->parent())
        return;
    const int service = current->data(0, ServiceRole).toInt();
    // A service without a name falls back to its number: 1 shows as "Write attribute", 3 as "3".
    const char* name = scriptServiceNames.value(quint8(service), nullptr);
    ui->lineEditServiceId->setText(name ? tr(name) : QString::number(service));
    const int classId = current->data(0, ClassRole).toInt();
    // A class the dictionary does not name is shown by its number.
    const QString className = core()->dictionaryHelper()->className(quint16(classId));
    ui->lineEditClassId->setText(className.isEmpty() ? QString::number(classId) : className);
    EditedFields::showText(ui->lineEditLogicalName, current->data(0, LogicalNameRole).toString());
    // setValue() clamps to the box's range, so the full int range set in the constructor is what
    // lets an index of -1 appear as -1 and not as 0.
    ui->spinBox->setValue(current->data(0, IndexRole).toInt());
    // A parameter of null-data reads as empty, and shows read.
    EditedFields::showText(ui->lineEditParameter, current->data(0, ParameterRole).toString());
}
