/*
 * Lists the command model of the DLMS core in a view and lets the user empty it. For each row it
 * draws, the view calls the delegate, which builds a sentence from the row's roles, looks up
 * object and class names through the core's dictionary helper and leaves the drawing to the
 * application style. The widget keeps no commands of its own, so cancelling means removing rows
 * from the core's model.
 */
#include "WidgetQueComands.h"
#include "ui_WidgetQueComands.h"

#include "CommandModel.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"

#include <QApplication>
#include <QMap>
#include <QPainter>

namespace {
// Only marked for translation here; rowText translates them with tr(), which finds them because
// the context named here is its own class.
const QMap<int, const char*> serviceNames = {
    {DlmsCommand::Get, QT_TRANSLATE_NOOP("CommandDeligate", "Read")},
    {DlmsCommand::Set, QT_TRANSLATE_NOOP("CommandDeligate", "Write")},
    {DlmsCommand::Action, QT_TRANSLATE_NOOP("CommandDeligate", "Execute")},
};
} // namespace

CommandDeligate::CommandDeligate(DlmsApp::Core* core, QObject* parent)
    : QItemDelegate(parent)
    , m_core(core)
{
}

CommandDeligate::~CommandDeligate() = default;

QString CommandDeligate::rowText(const QModelIndex& index) const
{
    const int kind = index.data(DLMS::CommandModel::ServiceRole).toInt();
    const auto classId = static_cast<quint16>(index.data(DLMS::CommandModel::ClassRole).toUInt());
    const int attribute = index.data(DLMS::CommandModel::AttributeRole).toInt();
    const DLMS::Obis logicalName(index.data(DLMS::CommandModel::ObisRole).toString());
    const char* service = serviceNames.value(kind, nullptr);
    const Dictionary::DictionaryHelper* helper = m_core->dictionaryHelper();
    // One arg() call fills all five places in a single pass, so a description that itself contains
    // "%3" stays as it is.
    return tr("%1 object: \"%2\" %3: %4 class: %5")
        .arg(service ? tr(service) : QString(), helper->objectDescription(logicalName),
             kind == DlmsCommand::Action ? tr("method") : tr("attribute"), QString::number(attribute),
             helper->className(classId));
}

void CommandDeligate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    // The option is const, so text and features are changed on a copy.
    QStyleOptionViewItem row(option);
    row.text = rowText(index);
    row.features &= ~(QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator);
    row.features |= QStyleOptionViewItem::HasDisplay;
    QApplication::style()->drawControl(QStyle::CE_ItemViewItem, &row, painter, nullptr);
    painter->restore();
}

WidgetQueComands::WidgetQueComands(DlmsApp::Core* core, QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::WidgetQueComands)
    , m_core(core)
    , m_delegate(nullptr)
{
    ui->setupUi(this);
    ui->listView->setModel(m_core->dlms()->commandModel());
    // A view does not take ownership of its delegate; the parent given here deletes it.
    m_delegate = new CommandDeligate(m_core, this);
    ui->listView->setItemDelegate(m_delegate);
    connect(ui->pushButtonCancelAll, &QPushButton::clicked, this, &WidgetQueComands::cancelAll);
}

WidgetQueComands::~WidgetQueComands()
{
    delete ui;
}

void WidgetQueComands::cancelAll()
{
    DLMS::CommandModel* model = m_core->dlms()->commandModel();
    model->removeRows(0, model->rowCount(), QModelIndex());
}
