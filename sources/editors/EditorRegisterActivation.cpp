#include "EditorRegisterActivation.h"
#include "ui_EditorRegisterActivation.h"

#include "ApplicationInfo.h"
#include "DialogAddRegisterActivation.h"
#include "DialogMaskRegisterActivation.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsRegisterActivation.h"
#include "EditedFields.h"
#include "RefreshButton.h"
#include "RegisterActivationModels.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPushButton>

#include <algorithm>

namespace {
const char* const registerActivationTitle = QT_TRANSLATE_NOOP("EditorRegisterActivation", "Register activation");

void layOutActivationTable(QTableView* view)
{
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    for (int section = 1; section < view->model()->columnCount(); ++section)
        header->setSectionResizeMode(section, QHeaderView::Stretch);
    view->resizeColumnsToContents();
}
} // namespace

EditorRegisterActivation::EditorRegisterActivation(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr(registerActivationTitle), parent)
    , ui(new Ui_EditorRegisterActivation)
    , m_logicalName(logicalName)
    , m_object(new DlmsRegisterActivation(DlmsObject()))
    , m_registerModel(new RegisterActivationAssignmentModel(m_object, core, this))
    , m_maskModel(new RegisterActivationMaskModel(m_object, this))
    , m_fields(new EditedFields(this))
{
    ui->setupUi(this);
    ui->tableViewRegister->setModel(m_registerModel);
    ui->tableViewMasks->setModel(m_maskModel);
    layOutActivationTable(ui->tableViewRegister);
    layOutActivationTable(ui->tableViewMasks);
    showAsRefreshButton(ui->pushButtonReadActiveMask, tr("Read the active mask"));

    connect(ui->pushButtonRead, &QPushButton::clicked, this, [this] {
        m_object->readActiveMask();
        m_object->readRegisterAssignment();
        m_object->readMaskList();
    });
    connect(ui->pushButtonReadActiveMask, &QPushButton::clicked, this, [this] { m_object->readActiveMask(); });
    connect(ui->pushButtonReadMasks, &QPushButton::clicked, this, [this] { m_object->readMaskList(); });
    connect(ui->pushButtonReadRegister, &QPushButton::clicked, this, [this] { m_object->readRegisterAssignment(); });
    connect(ui->pushButtonAddMask, &QPushButton::clicked, this, &EditorRegisterActivation::addMask);
    connect(ui->pushButtonDeleteMask, &QPushButton::clicked, this, &EditorRegisterActivation::deleteMask);
    connect(ui->pushButtonAddRegister, &QPushButton::clicked, this, &EditorRegisterActivation::addRegister);
    m_fields->bind(4, ui->activeMask);
    // The tables follow the proxy: what it forgets, they no longer show.
    m_fields->bindView(2, ui->tableViewRegister, [this] { m_object->forget(2); });
    m_fields->bindView(3, ui->tableViewMasks, [this] { m_object->forget(3); });
    m_fields->followObject(m_object);
    // The mask shows what a read brought, an empty one too; what the proxy
    // forgets or empties is the binding's to show as not read.
    connect(m_object, &IDlmsBaseObject::readSuccess, m_fields, [this](ushort attr) {
        if (attr == 4)
            showActiveMask();
        if (attr >= 2 && attr <= 4)
            m_fields->markRead(attr);
    });
    // An added register or mask is in the meter's list, not in the one read:
    // the list is read again, as after deleting masks, since a mask is made
    // of the registers' places.
    connect(m_object, &IDlmsBaseObject::executeSuccess, m_fields, [this](ushort method) {
        if (method == 1) {
            m_fields->forget(2);
            m_object->readRegisterAssignment();
        } else if (method == 2) {
            m_fields->forget(3);
            m_object->readMaskList();
        }
    });
    followReadiness(m_object);
    // Registers, masks or a mask the meter would not send again are no
    // longer shown, nor offered to the add and delete commands: the
    // binding empties the tables, the mask goes here.
    onReadWithoutValue(m_object, this, [this](ushort attr) {
        if (attr == 4)
            m_object->forget(attr);
    });

    connectObject(m_object);

    diactivate();
    if (core && core->isReady())
        activate();
    else
        diactivate();
}

EditorRegisterActivation::~EditorRegisterActivation()
{
    delete ui;
    delete m_maskModel;
    delete m_registerModel;
    delete m_object;
}

void EditorRegisterActivation::activate()
{
    const Dictionary::Object* description = core()->dictionaryHelper()->findObject(m_logicalName);
    if (!description)
        return;
    *m_object = DlmsRegisterActivation(DlmsObject(*description, core()));
    ui->pushButtonAddMask->setEnabled(m_object->isExecutable(2));
    ui->pushButtonAddRegister->setEnabled(m_object->isExecutable(1));
    ui->pushButtonDeleteMask->setEnabled(m_object->isExecutable(3));
    setWindowTitle(QStringLiteral("%0 - %1").arg(tr(registerActivationTitle),
                                                 core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

void EditorRegisterActivation::diactivate()
{
    AwesomeTab::diactivate();
}

void EditorRegisterActivation::clearContent()
{
    // The tables and the mask follow the emptied proxy.
    *m_object = DlmsRegisterActivation(DlmsObject());
    emit m_object->updateRegisterAssignment();
    emit m_object->updateMaskList();
    emit m_object->updateActiveMask();
    // Emptied as not read, not as tables read empty.
    m_fields->clear();
}

void EditorRegisterActivation::showActiveMask()
{
    const EditedFields::Fill filling = m_fields->fill();
    const QByteArray mask = m_object->activeMask();
    const int end = mask.indexOf('\0');
    EditedFields::showText(ui->activeMask, QString::fromLatin1(end < 0 ? mask : mask.left(end)));
}

void EditorRegisterActivation::addRegister()
{
    DialogAddRegisterActivation dialog(core(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DlmsRegisterActivation::ObjectDefinition definition;
    definition.classId = dialog.classId();
    definition.logicalName = DLMS::Obis(QString::fromUtf8(dialog.logicalName()));
    m_object->addRegister(definition);
}

void EditorRegisterActivation::addMask()
{
    DialogMaskRegisterActivation dialog(m_registerModel, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    DlmsRegisterActivation::Mask mask;
    mask.maskName = dialog.maskName();
    mask.indexList = dialog.indexList();
    m_object->addMask(mask);
}

void EditorRegisterActivation::deleteMask()
{
    QVector<int> rows;
    for (const QModelIndex& index : ui->tableViewMasks->selectionModel()->selectedRows(0))
        rows << index.row();
    if (rows.isEmpty())
        return;
    QMessageBox question(QMessageBox::Question, Utils::applicationTitle(),
                         tr("Are you sure you want to delete the mask(s)?"), QMessageBox::Yes | QMessageBox::No, this);
    question.button(QMessageBox::Yes)->setText(tr("Yes"));
    question.button(QMessageBox::No)->setText(tr("No"));
    question.setDefaultButton(QMessageBox::No);
    if (question.exec() != QMessageBox::Yes)
        return;

    // Each block of adjacent selected rows goes in one call, the lowest block
    // last, so the rows still to delete keep their numbers.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    int last = rows.size() - 1;
    while (last >= 0) {
        int first = last;
        while (first > 0 && rows.at(first - 1) == rows.at(first) - 1)
            --first;
        m_maskModel->removeRows(rows.at(first), rows.at(last) - rows.at(first) + 1);
        last = first - 1;
    }
}
