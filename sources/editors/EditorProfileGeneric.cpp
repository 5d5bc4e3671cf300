#include "EditorProfileGeneric.h"

#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "CosemDateTime.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsProfileGeneric.h"
#include "EditedFields.h"
#include "FitLayouts.h"
#include "ProfileGenericModel.h"
#include "RefreshButton.h"
#include "ReportExport.h"
#include "SelectiveAccess.h"
#include "ui_EditorProfileGeneric.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <limits>

namespace {

const char* const profileSortMethodNames[] = {
    QT_TRANSLATE_NOOP("EditorProfileGeneric", "FIFO"),
    QT_TRANSLATE_NOOP("EditorProfileGeneric", "LIFO"),
    QT_TRANSLATE_NOOP("EditorProfileGeneric", "Largest"),
    QT_TRANSLATE_NOOP("EditorProfileGeneric", "Smallest"),
    QT_TRANSLATE_NOOP("EditorProfileGeneric", "Nearest to zero"),
    QT_TRANSLATE_NOOP("EditorProfileGeneric", "Farest from zero"),
};

// Journals whose reset needs a later firmware on the maker's meters.
const QVector<DLMS::Obis> profileFirmwareJournals{
    DLMS::Obis(QStringLiteral("0.0.99.98.3.255")), DLMS::Obis(QStringLiteral("0.0.99.98.4.255")),
    DLMS::Obis(QStringLiteral("0.0.99.98.7.255")), DLMS::Obis(QStringLiteral("0.0.99.98.13.255"))};
const DLMS::Obis profileSliceAlways(QStringLiteral("1.0.94.7.0.255"));

// The largest period the type the meter sent can carry, within the box.
int capturePeriodMaximum(quint8 type)
{
    switch (type) {
    case DLMS::Unsigned:
        return 255;
    case DLMS::Integer:
        return 127;
    case DLMS::LongUnsigned:
        return 65535;
    case DLMS::Long:
        return 32767;
    default:
        return std::numeric_limits<int>::max();
    }
}

// How long received rows may wait to be shown together.
constexpr int rowBatchMs = 100;

} // namespace

QSize ExpandingItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    const QStringList lines = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\n'));
    int width = base.width();
    for (const QString& line : lines)
        width = std::max(width, option.fontMetrics.horizontalAdvance(line));
    const int height = std::max(base.height(), (lines.size() + 1) * option.fontMetrics.height());
    return QSize(width, height);
}

EditorProfileGeneric::EditorProfileGeneric(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), core ? core->dictionaryHelper()->objectDescription(logicalName) : logicalName.toString(),
                 parent),
      m_ui(new Ui_EditorProfileGeneric),
      m_logicalName(logicalName),
      m_profile(new DlmsProfileGeneric(DlmsObject()))
{
    m_ui->setupUi(this);
    // On a narrow page the groups stand one above the other and the buttons
    // take two lines.
    FlowLayout::replace(m_ui->horizontalLayout_4);
    FlowLayout::replace(m_ui->horizontalLayout_3);
    // An icon: no font the program can count on has the form's refresh arrow.
    const QList<QPair<QPushButton*, QString>> refreshButtons{
        {m_ui->pushButtonReadCapturePeriod, tr("Read the capture period")},
        {m_ui->pushButtonProfileEntries, tr("Read the profile entries")},
        {m_ui->pushButtonEntriesInUse, tr("Read the entries in use")},
    };
    for (const auto& button : refreshButtons)
        showAsRefreshButton(button.first, button.second);
    m_model.reset(new ProfileGenericModel(core, m_profile));
    // Before the table is bound: the binding follows the view's model.
    m_ui->tableView->setModel(m_model.data());
    m_model->setAnswerLimit([this] { return m_countsEntries ? m_missing.answerLimit() : m_rangeLimit; });

    // The span is the meter's dates and times, from today's start on the desktop's clock.
    const QDateTime now = DLMS::meterNow();
    for (QDateTimeEdit* edge : {m_ui->dateTimeEditStart, m_ui->dateTimeEditEnd})
        EditedFields::takeMeterMoments(edge);
    m_ui->dateTimeEditStart->setDateTime(DLMS::meterMoment(now.date(), QTime(0, 0)));
    m_ui->dateTimeEditEnd->setDateTime(now);
    m_ui->dateTimeEditStart->setEnabled(false);
    m_ui->dateTimeEditEnd->setEnabled(false);
    m_ui->spinBoxEntryStart->setEnabled(false);
    m_ui->spinBoxEntryEnd->setEnabled(false);
    // What to read is the engineer's choice, no value of the meter.
    for (QWidget* choice : {static_cast<QWidget*>(m_ui->dateTimeEditStart), static_cast<QWidget*>(m_ui->dateTimeEditEnd),
                            static_cast<QWidget*>(m_ui->spinBoxEntryStart), static_cast<QWidget*>(m_ui->spinBoxEntryEnd)})
        EditedFields::markPageControl(choice);
    m_ui->spinBoxCapturePeriod->setMaximum(capturePeriodMaximum(0));
    m_ui->progressBar->hide();

    DlmsProfileGeneric* proxy = m_profile.data();
    connectObject(proxy);
    // A lost link keeps the entries read, and their export.
    keepUsableWhileInactive(m_ui->pushButtonExcelExport);
    // The sort object's whole text, however narrow its field.
    connect(m_ui->lineEditSortObject, &QLineEdit::textChanged, m_ui->lineEditSortObject, &QWidget::setToolTip);
    bindFields();
    connect(proxy, &IDlmsBaseObject::readinessChange, this, &EditorProfileGeneric::onReadinessChange);
    // Every block ends once, however: rows, a refusal, a failed exchange.
    connect(proxy, &DlmsProfileGeneric::updateBuffer, this, &EditorProfileGeneric::onBufferReceived);
    connect(proxy, &IDlmsBaseObject::readFail, this, [this](ushort attr, uchar) {
        if (attr == 2)
            onBufferUnanswered(BlockEnd::Refused);
    });
    connect(proxy, &IDlmsBaseObject::readException, this, [this](ushort attr, DLMS::Error error) {
        if (attr != 2)
            return;
        // A cancelled or failed exchange ends the read: no further block is asked for.
        m_blocksLeft.clear();
        if (error != DLMS::CancelCommand)
            m_blockFailed = true;
        onBufferUnanswered(error == DLMS::CancelCommand ? BlockEnd::Cancelled : BlockEnd::Failed);
    });
    connect(proxy, &IDlmsBaseObject::parseError, this, [this](ushort attr) {
        if (attr == 2)
            onBufferUnanswered(BlockEnd::Refused);
    });
    connect(m_ui->pushButtonProfileEntries, &QPushButton::clicked, this, [this] { m_profile->readProfileEntries(); });
    connect(m_ui->pushButtonEntriesInUse, &QPushButton::clicked, this, [this] { m_profile->readEntriesInUse(); });
    connect(m_ui->pushButtonReadData, &QPushButton::clicked, this, &EditorProfileGeneric::readData);
    connect(m_ui->pushButtonCaptureObjects, &QPushButton::clicked, this, [this] { m_profile->readCaptureObjects(); });
    connect(m_ui->pushButtonCut, &QPushButton::clicked, this, [this] { m_profile->capture(); });
    // A reset emptied the buffer, a capture added an entry: the entries and
    // their count read before are no longer the meter's, nor exported.
    connect(proxy, &IDlmsBaseObject::executeSuccess, this, [this](ushort method) {
        if (method != 1 && method != 2)
            return;
        forgetEntries();
        m_fields->forget(quint16(m_profile->entriesInUseAttribute()));
    });
    connect(proxy, &IDlmsBaseObject::changedElsewhere, this, [this](ushort attr) {
        if (attr == 2)
            onBufferChangedElsewhere();
    });
    connect(m_ui->pushButtonReset, &QPushButton::clicked, this, &EditorProfileGeneric::clearProfile);
    connect(m_ui->pushButtonWriteCapturePeriod, &QPushButton::clicked, this, &EditorProfileGeneric::applyCapturePeriod);
    connect(m_ui->pushButtonReadCapturePeriod, &QPushButton::clicked, this, [this] { m_profile->readCapturePeriod(); });
    connect(m_ui->radioButtonByRange, &QRadioButton::toggled, m_ui->spinBoxEntryStart, &QWidget::setEnabled);
    connect(m_ui->radioButtonByRange, &QRadioButton::toggled, m_ui->spinBoxEntryEnd, &QWidget::setEnabled);
    connect(m_ui->radioButtonByDate, &QRadioButton::toggled, m_ui->dateTimeEditStart, &QWidget::setEnabled);
    connect(m_ui->radioButtonByDate, &QRadioButton::toggled, m_ui->dateTimeEditEnd, &QWidget::setEnabled);
    connect(m_ui->pushButtonExcelExport, &QPushButton::clicked, this, [this] {
        if (mayExport(m_fields->isRead(2)))
            Utils::saveModelReport(m_model.data(), title(), title(), this->core(), this, m_missing.lines());
    });
    connect(m_model.data(), &ProfileGenericModel::bufferMismatch, this, &EditorProfileGeneric::onBufferMismatch);
    // Rows of another column list are gone: not read, nor exported, until read again.
    connect(m_model.data(), &ProfileGenericModel::rowsForgotten, this, &EditorProfileGeneric::forgetEntries);
    connect(m_model.data(), &ProfileGenericModel::captureObjectsNotSaved, this, [this](const QString& cause) {
        emit statusMessage(tr("%0: the capture objects read could not be saved in the dictionary: %1")
                               .arg(title(), cause));
    });
    connect(m_model.data(), &QAbstractItemModel::dataChanged, m_ui->tableView, &QTableView::resizeColumnsToContents);
    connect(m_model.data(), &QAbstractItemModel::modelReset, m_ui->tableView, &QTableView::resizeColumnsToContents);

    // Fitting looks at the new rows only, so a long read stays linear; after
    // the view's own slot, as the header has the new rows' sections only then.
    connect(m_model.data(), &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitRows(first, last); });
    m_ui->tableView->resizeColumnsToContents();
    m_ui->tabWidget->setEnabled(true);
    m_ui->tableView->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_ui->tableView->setItemDelegate(new ExpandingItemDelegate(m_ui->tableView));
    // Blocks come faster than anyone reads them: the table takes them a few
    // times a second.
    m_model->setAppendInterval(rowBatchMs);

    diactivate();
    if (core && core->isReady())
        activate();
}

EditorProfileGeneric::~EditorProfileGeneric()
{
    delete m_ui;
    m_model.reset();
    m_profile.reset();
}

void EditorProfileGeneric::fitRows(int first, int last)
{
    QTableView* view = m_ui->tableView;
    const int columns = m_model->columnCount();
    if (columns == 0 || last < first)
        return;
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.font = view->font();
    option.fontMetrics = QFontMetrics(view->font());
    option.widget = view;
    // A cell paints inside the grid line, as the view's own measure knows:
    // without that pixel a date's last digits were elided.
    const int grid = view->showGrid() ? 1 : 0;
    QAbstractItemDelegate* delegate = view->itemDelegate();

    // Text is measured once per column, at the longest line of a sample of
    // the new rows, and once per row only where a cell has several lines:
    // shaping (and formatting) every cell made a long read cost more than the
    // reading itself.
    QVector<int> widest(columns, first);
    QVector<int> widestLength(columns, -1);
    QVector<int> tallRows;
    const auto lineLengths = [](const QString& text, int& longest) {
        bool several = false;
        int lineStart = 0;
        for (int end = text.indexOf(QLatin1Char('\n')); end >= 0; end = text.indexOf(QLatin1Char('\n'), lineStart)) {
            longest = std::max(longest, end - lineStart);
            lineStart = end + 1;
            several = true;
        }
        longest = std::max(longest, int(text.size()) - lineStart);
        return several;
    };
    constexpr int sampleRows = 64;
    const int count = last - first + 1;
    const int stride = std::max(1, count / sampleRows);
    for (int row = first; row <= last; ++row) {
        const bool sampled = (row - first) % stride == 0 || row == last;
        bool tall = false;
        for (int column = 0; column < columns; ++column) {
            const QModelIndex index = m_model->index(row, column);
            if (!sampled) {
                tall = tall || m_model->isMultiLine(index);
                continue;
            }
            int longest = 0;
            tall = lineLengths(index.data(Qt::DisplayRole).toString(), longest) || tall;
            if (longest > widestLength.at(column)) {
                widestLength[column] = longest;
                widest[column] = row;
            }
        }
        if (tall)
            tallRows << row;
    }
    for (int column = 0; column < columns; ++column) {
        int width = std::max(view->columnWidth(column), view->horizontalHeader()->sectionSizeHint(column));
        width = std::max(width, delegate->sizeHint(option, m_model->index(widest.at(column), column)).width() + grid);
        if (width != view->columnWidth(column))
            view->setColumnWidth(column, width);
    }

    // A row of single lines is as tall as its number cell; the header gives
    // that height to every new row, so only taller rows are sized one by one.
    QHeaderView* rows = view->verticalHeader();
    const int single = delegate->sizeHint(option, m_model->index(first, 0)).height();
    if (single > 0 && rows->defaultSectionSize() != single)
        rows->setDefaultSectionSize(single);
    for (int row : qAsConst(tallRows)) {
        int height = 0;
        for (int column = 0; column < columns; ++column)
            height = std::max(height, delegate->sizeHint(option, m_model->index(row, column)).height());
        if (height > 0)
            view->setRowHeight(row, height);
    }
}

void EditorProfileGeneric::activate()
{
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    *m_profile = DlmsProfileGeneric(DlmsObject(*description, core()));
    m_model->setProfile(m_profile);
    // The counts' attributes follow the description; bound after the model
    // was reset, so that the table shows not read, and follows its answers.
    bindFields();
    // After the model's own: a mismatch it finds in a block stops the blocks
    // after it before the next one is asked for.
    disconnect(m_profile.data(), &DlmsProfileGeneric::updateBuffer, this, &EditorProfileGeneric::onBufferReceived);
    connect(m_profile.data(), &DlmsProfileGeneric::updateBuffer, this, &EditorProfileGeneric::onBufferReceived);
    m_ui->tableView->resizeColumnsToContents();
    setControlsEnabled(true);
    const bool byEntries = m_profile->isBufferSelectorSupported(2);
    m_ui->radioButtonByRange->setEnabled(byEntries);
    m_ui->radioButtonByDate->setEnabled(m_profile->isBufferSelectorSupported(1));
    m_ui->pushButtonReadData->setEnabled(m_profile->isReadable(2));
    m_ui->pushButtonCaptureObjects->setEnabled(m_profile->isReadable(3));
    m_ui->pushButtonEntriesInUse->setEnabled(m_profile->isReadable(quint16(m_profile->entriesInUseAttribute())));
    m_ui->pushButtonProfileEntries->setEnabled(m_profile->isReadable(quint16(m_profile->profileEntriesAttribute())));
    noteUnreadable(m_profile.data(),
                   {2, 3, quint16(m_profile->entriesInUseAttribute()), quint16(m_profile->profileEntriesAttribute())});
    const bool periodWritable = m_profile->isWritable(4);
    m_ui->pushButtonWriteCapturePeriod->setVisible(periodWritable);
    m_ui->pushButtonWriteCapturePeriod->setEnabled(periodWritable);
    m_ui->spinBoxCapturePeriod->setReadOnly(!periodWritable);
    m_ui->spinBoxCapturePeriod->setButtonSymbols(periodWritable ? QAbstractSpinBox::UpDownArrows
                                                                : QAbstractSpinBox::NoButtons);
    updateMethodButtons();
    if (byEntries)
        m_ui->radioButtonByRange->setChecked(true);
    else
        m_ui->radioButtonAll->setChecked(true);
    setWindowTitle(tr("Profile Generic") + QStringLiteral(" - ") + title());
    setActive(true);
}

void EditorProfileGeneric::diactivate()
{
    AwesomeTab::diactivate();
    setControlsEnabled(false);
}

void EditorProfileGeneric::clearContent()
{
    // A window of the device objects outlives connections: nothing of the
    // previous meter stays in it, nor goes into its export.
    m_blocksLeft.clear();
    m_blocksPending = 0;
    m_missing.clear();
    m_countsEntries = false;
    m_readWhole = false;
    m_blockFailed = false;
    m_readOvertaken = false;
    m_rangeLimit = -1;
    m_fields->forget(2);
    m_rowsTaken = 0;
    m_ui->progressBar->hide();
    m_ui->labelReadState->clear();
}

void EditorProfileGeneric::bindFields()
{
    delete m_fields;
    m_fields = new EditedFields(this);
    DlmsProfileGeneric* proxy = m_profile.data();
    m_fields->bind(4, m_ui->spinBoxCapturePeriod);
    m_fields->bind(5, m_ui->lineEditSortMethod);
    m_fields->bind(6, m_ui->lineEditSortObject);
    m_fields->bind(quint16(proxy->entriesInUseAttribute()), m_ui->lineEditCount);
    m_fields->bind(quint16(proxy->profileEntriesAttribute()), m_ui->lineEditDepth);
    // Its rows are the meter's entries, let in by reads.
    m_fields->bindReadOnlyView(2, m_ui->tableView, [this] { m_model->clear(); });
    m_fields->followObject(proxy);
    // A refused block of a read in blocks leaves the entries that came, and
    // names those missing; a read starts by forgetting the table.
    m_fields->keepOnReadWithoutValue(2);
    // An answer without entries is an empty table read: the model shows it.
    m_fields->follow(proxy, &DlmsProfileGeneric::updateBuffer, 2, [] {});
    // New columns reset the model: a table not read stays so (one read under
    // other columns the model has forgotten).
    connect(proxy, &DlmsProfileGeneric::updateCaptureObject, m_fields, [this] {
        if (!m_fields->isRead(2))
            m_fields->forget(2);
    });
    connect(proxy, &DlmsProfileGeneric::updateCapturePeriod, m_fields, [this] { onUpdateCapturePeriod(); });
    m_fields->follow(proxy, &DlmsProfileGeneric::updateSortMethod, 5, [this] { onUpdateSortMethod(); });
    m_fields->follow(proxy, &DlmsProfileGeneric::updateSortObject, 6, [this] { onUpdateSortObject(); });
    m_fields->follow(proxy, &DlmsProfileGeneric::updateEntriesInUse, quint16(proxy->entriesInUseAttribute()),
                     [this] { onUpdateEntriesInUse(); });
    m_fields->follow(proxy, &DlmsProfileGeneric::updateProfileEntries, quint16(proxy->profileEntriesAttribute()),
                     [this] { onUpdateProfileEntries(); });
}

void EditorProfileGeneric::setControlsEnabled(bool enabled)
{
    m_ui->groupBoxProfileProperty->setEnabled(enabled);
    m_ui->groupBoxSelectiveAccess->setEnabled(enabled);
    m_ui->frameEntries->setEnabled(enabled);
    // The export shares the tool bar: once the link is gone the page base
    // keeps it usable for the entries read, so the bar's buttons go one by one.
    const QList<QWidget*> tools = m_ui->frameToolBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget* tool : tools)
        tool->setEnabled(enabled || (tool == m_ui->pushButtonExcelExport && !isActive()));
}

void EditorProfileGeneric::onReadinessChange(bool ready)
{
    // Requests of a lost link end after it: they enable nothing.
    setControlsEnabled(ready && isActive());
    // A read another window's method overtook ends without a word: nothing
    // of it is shown.
    if (ready && m_readOvertaken) {
        m_readOvertaken = false;
        stopBlocks();
    }
    // Every request has ended, and blocks still owed were cancelled.
    if (ready && m_blocksPending > 0) {
        m_blocksPending = 0;
        m_model->flushRows();
        m_ui->labelReadState->setText(
            (m_blockFailed ? tr("Reading failed: %1 of %2 entries read.")
                           : tr("Reading was cancelled: %1 of %2 entries read."))
                .arg(m_model->rowCount())
                .arg(m_blockTotal));
        m_ui->labelReadState->setToolTip(m_missing.lines().join(QLatin1Char('\n')));
    }
}

void EditorProfileGeneric::onBufferReceived()
{
    if (m_readOvertaken) {
        // Entries of the buffer the method left, under the numbers of the
        // one before: the model and the binding took them, and they go.
        m_fields->forget(2);
        onBlockEnded();
        return;
    }
    // After the model's own slot: the rows it took of this answer are counted.
    const int rows = m_model->receivedRows();
    if (m_countsEntries)
        m_missing.answered(quint64(std::max(0, rows - m_rowsTaken)));
    m_rowsTaken = rows;
    onBlockEnded();
}

void EditorProfileGeneric::onBufferUnanswered(BlockEnd end)
{
    if (m_countsEntries) {
        if (end == BlockEnd::Refused)
            m_missing.answered(0);
        else
            m_missing.unanswered(end == BlockEnd::Cancelled);
    }
    onBlockEnded();
}

void EditorProfileGeneric::onBufferChangedElsewhere()
{
    // The binding forgot the rows. A read in one request still on its way
    // answers with the buffer as the meter holds it now, which the count
    // read before no longer tells: its answer alone says what the meter
    // holds of the range. A read in blocks stops: its blocks were planned
    // from the count before.
    if (m_blocksPending <= 0) {
        if (m_rangeLimit >= 0 && m_missing.isWaiting()) {
            m_missing.clear();
            m_countsEntries = false;
        }
        return;
    }
    forgetEntries();
    m_readOvertaken = !m_profile->isReady();
    if (!m_readOvertaken)
        stopBlocks();
}

void EditorProfileGeneric::showMissing()
{
    // A short answer comes without an error: the read says what it lacks.
    const QStringList lines = m_missing.lines();
    if (lines.isEmpty() || !m_ui->labelReadState->text().isEmpty())
        return;
    m_ui->labelReadState->setText(lines.first());
    m_ui->labelReadState->setToolTip(lines.join(QLatin1Char('\n')));
}

void EditorProfileGeneric::showProgress(bool last)
{
    if (!last && m_sinceProgress.isValid() && m_sinceProgress.elapsed() < rowBatchMs)
        return;
    m_sinceProgress.start();
    m_ui->progressBar->setValue(
        int(std::min<quint64>(quint64(m_model->receivedRows()), quint64(m_ui->progressBar->maximum()))));
}

void EditorProfileGeneric::onBlockEnded()
{
    if (m_blocksPending <= 0) {
        // A read in one request, or the end of a block read: nothing more
        // is coming to show together with what came.
        m_model->flushRows();
        if (!m_missing.isWaiting())
            showMissing();
        return;
    }
    --m_blocksPending;
    showProgress(m_blocksPending == 0);
    if (m_blocksPending == 0) {
        m_model->flushRows();
        m_ui->progressBar->hide();
        showMissing();
    } else {
        requestNextBlock();
    }
}

void EditorProfileGeneric::requestNextBlock()
{
    if (m_blocksLeft.isEmpty())
        return;
    const QPair<quint32, quint32> block = m_blocksLeft.takeFirst();
    const bool sent = m_profile->readBuffer(DLMS::entryDescriptor(block.first, block.second, 1, 0), 2);
    if (m_countsEntries) {
        if (sent)
            m_missing.asked(block.first, block.second);
        else
            m_missing.lost(block.first, block.second);
    }
    if (!sent)
        stopBlocks();
}

void EditorProfileGeneric::stopBlocks()
{
    m_blocksLeft.clear();
    m_blocksPending = 0;
    m_ui->progressBar->hide();
}

void EditorProfileGeneric::readBufferWhole()
{
    m_readWhole = m_profile->readBuffer();
}

void EditorProfileGeneric::onBufferMismatch()
{
    // A whole buffer is cut at the first entry that does not match: those
    // from it on are named, as a block read names the entries it lacks.
    if (m_readWhole && !m_countsEntries) {
        const int taken = m_model->receivedRows() - m_rowsTaken;
        const int sent = m_profile->buffer().size();
        if (taken < sent)
            m_missing.lost(quint32(taken + 1), quint32(sent));
    }
    m_model->flushRows();
    // The rest of this read would not match either.
    stopBlocks();
    if (m_mismatchShown)
        return;
    m_mismatchShown = true;
    // Not inside the proxy's signal: the box has an event loop of its own.
    QMetaObject::invokeMethod(this, [this] {
        QMessageBox::critical(this, Utils::applicationTitle(),
                              tr("The data received does not correspond to the list of captured objects!"),
                              QMessageBox::Ok);
    }, Qt::QueuedConnection);
}

void EditorProfileGeneric::updateMethodButtons()
{
    const bool maker = core() && core()->isMakerDevice();
    const bool capture = m_profile->isExecutable(2);
    if (maker)
        m_ui->pushButtonCut->setVisible(
            (AppSettings::instance()->startMode() == 2 || m_logicalName == profileSliceAlways) && capture);
    else
        m_ui->pushButtonCut->setVisible(capture);
    const bool reset = m_profile->isExecutable(1);
    if (maker && profileFirmwareJournals.contains(m_logicalName))
        m_ui->pushButtonReset->setVisible(core()->firmwareAtLeast(QStringLiteral("1.18.0")) && reset);
    else
        m_ui->pushButtonReset->setVisible(reset);
}

void EditorProfileGeneric::readData()
{
    const ProfileGenericSettings settings = *AppSettings::instance()->profileGenericSettings();
    const quint16 entriesInUse = quint16(m_profile->entriesInUseAttribute());
    const quint16 profileEntries = quint16(m_profile->profileEntriesAttribute());
    if (!m_fields->isRead(4))
        m_profile->readCapturePeriod();
    if (!m_fields->isRead(5))
        m_profile->readSortMethod();
    if (!m_fields->isRead(6))
        m_profile->readSortObject();
    // Each of these waits for its answer: a window closed meanwhile is
    // deleted in the wait, and nothing more is done for it.
    const QPointer<EditorProfileGeneric> self(this);
    if (!m_fields->isRead(entriesInUse) || settings.countRead) {
        m_profile->readEntriesInUse(true);
        if (!self)
            return;
    }
    if (!m_fields->isRead(profileEntries) || settings.depthRead) {
        m_profile->readProfileEntries(true);
        if (!self)
            return;
    }
    if (m_profile->captureObjects().isEmpty() || settings.captureObjectRead) {
        m_profile->readCaptureObjects(true);
        if (!self)
            return;
    }
    // What an earlier read left is neither shown nor exported with this one.
    forgetEntries();
    m_mismatchShown = false;

    if (m_ui->radioButtonAll->isChecked()) {
        if (settings.blockRead && settings.blockSize != 0 && m_profile->isBufferSelectorSupported(2))
            readBufferInBlocks(settings.blockSize);
        else
            readBufferWhole();
    } else if (m_ui->radioButtonByDate->isChecked()) {
        const DLMS::Variant from(m_ui->dateTimeEditStart->dateTime(), DLMS::DateTime::DeviationNotSpecified, 0xFF, true);
        const DLMS::Variant to(m_ui->dateTimeEditEnd->dateTime(), DLMS::DateTime::DeviationNotSpecified, 0xFF, true);
        m_profile->readBuffer(DLMS::rangeDescriptor(from, to, DLMS::CaptureObject()), 1);
    } else if (m_ui->radioButtonByRange->isChecked()) {
        const quint32 first = quint32(m_ui->spinBoxEntryStart->value());
        const quint32 last = quint32(m_ui->spinBoxEntryEnd->value());
        const bool sent = m_profile->readBuffer(DLMS::entryDescriptor(first, last, 1, 0), 2);
        if (sent && first <= last)
            m_rangeLimit = qint64(last) - first + 1;
        // Entries past the meter's count are none to miss: only a count it
        // gave tells how many of those asked for it holds.
        const quint32 held = std::min(last, m_profile->entriesInUse());
        if (sent && m_fields->isRead(entriesInUse) && first <= held) {
            m_countsEntries = true;
            m_missing.asked(first, held, quint64(last) - first + 1);
        }
    }
}

void EditorProfileGeneric::forgetEntries()
{
    m_fields->forget(2);
    m_rowsTaken = 0;
    m_missing.clear();
    m_countsEntries = false;
    m_rangeLimit = -1;
    m_ui->labelReadState->clear();
    m_ui->labelReadState->setToolTip(QString());
    m_readWhole = false;
    m_blockFailed = false;
    m_readOvertaken = false;
    m_blocksLeft.clear();
}

void EditorProfileGeneric::readBufferInBlocks(int blockSize)
{
    const bool counted = m_fields->isRead(quint16(m_profile->entriesInUseAttribute()));
    if (!counted) {
        if (!m_profile->readEntriesInUse())
            return;
    }
    // Without a count from the meter the blocks cannot be told: the whole
    // buffer in one request rather than a guess of one entry.
    if (!counted || blockSize < 1) {
        readBufferWhole();
        return;
    }
    quint64 total = m_profile->entriesInUse();
    if (m_fields->isRead(quint16(m_profile->profileEntriesAttribute())) && m_profile->profileEntries() > 0)
        total = std::min<quint64>(total, m_profile->profileEntries());
    if (total == 0)
        total = 1;
    const quint64 size = quint64(blockSize);
    // A count no meter keeps (a broken or hostile reply) would queue requests
    // without end: such a buffer is asked for whole.
    if ((total + size - 1) / size > maximumBlocks) {
        readBufferWhole();
        return;
    }
    for (quint64 first = 1; first <= total; first += size)
        m_blocksLeft << qMakePair(quint32(first), quint32(std::min(first + size - 1, total)));
    // With none in use the one request for entry 1 misses nothing.
    m_countsEntries = m_profile->entriesInUse() > 0;
    if (m_countsEntries)
        m_missing.plan(1, quint32(total));
    const int queued = m_blocksLeft.size();
    m_blocksPending = queued;
    // One block waits in the queue behind the one being read, so that the
    // queue's "Cancel all" always finds something to cancel and ends the read.
    requestNextBlock();
    requestNextBlock();
    if (m_blocksPending == 0)
        return;
    m_blockTotal = total;
    m_ui->progressBar->setRange(0, int(std::min<quint64>(total, quint64(std::numeric_limits<int>::max()))));
    m_ui->progressBar->setValue(0);
    m_sinceProgress.invalidate();
    m_ui->progressBar->setVisible(queued > 1);
}

void EditorProfileGeneric::applyCapturePeriod()
{
    QSpinBox* box = m_ui->spinBoxCapturePeriod;
    QVector<EditedFields::PendingWrite> writes;
    if (!EditedFields::showsNotRead(box) && box->value() >= 0
        && m_fields->shouldWrite(4, quint32(box->value()) != m_profile->capturePeriod())) {
        const quint32 seconds = quint32(box->value());
        writes.append({4, [this, seconds] {
                           if (!m_profile->writeCapturePeriod(seconds))
                               return false;
                           // What the meter keeps, shown.
                           m_profile->readCapturePeriod();
                           return true;
                       }, {}});
    }
    EditedFields::writeAll(this, m_profile.data(), writes, m_fields);
}

void EditorProfileGeneric::clearProfile()
{
    QMessageBox box(QMessageBox::Question, Utils::applicationTitle(), tr("Are you sure you want to clear the log?"),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.button(QMessageBox::Yes)->setText(tr("Yes"));
    box.button(QMessageBox::No)->setText(tr("No"));
    box.setDefaultButton(QMessageBox::No);
    if (box.exec() != QMessageBox::Yes)
        return;
    m_model->profile()->reset();
}

void EditorProfileGeneric::onUpdateCapturePeriod()
{
    QSpinBox* box = m_ui->spinBoxCapturePeriod;
    const EditedFields::Fill filling = m_fields->fill();
    box->setMaximum(capturePeriodMaximum(m_profile->capturePeriodType()));
    // A period the box cannot hold is not shown cut to another: not read,
    // its tool tip names it.
    if (m_profile->capturePeriod() > quint32(box->maximum())) {
        m_fields->forget(4);
        EditedFields::showNumber(box, qint64(m_profile->capturePeriod()));
        return;
    }
    box->setValue(int(m_profile->capturePeriod()));
    m_fields->markRead(4);
}

void EditorProfileGeneric::onUpdateSortMethod()
{
    const quint8 method = m_profile->sortMethod();
    m_ui->lineEditSortMethod->setText(method >= 1 && method <= 6 ? tr(profileSortMethodNames[method - 1])
                                                                 : tr("Undefined"));
}

void EditorProfileGeneric::onUpdateSortObject()
{
    const DLMS::CaptureObject& sort = m_profile->sortObject();
    // Class 0 or the empty name: the buffer has no sort object.
    const bool none = sort.classId == 0 || sort.logicalName.isNull();
    const QString text = none ? QStringLiteral("-")
                              : tr("%0, attribute: %1, class: %2")
                                    .arg(core()->dictionaryHelper()->objectName(sort.logicalName))
                                    .arg(sort.attributeIndex)
                                    .arg(core()->dictionaryHelper()->classDescription(sort.classId));
    m_ui->lineEditSortObject->setText(text);
    m_ui->lineEditSortObject->setCursorPosition(0);
}

void EditorProfileGeneric::onUpdateEntriesInUse()
{
    m_ui->lineEditCount->setText(QString::number(m_profile->entriesInUse()));
}

void EditorProfileGeneric::onUpdateProfileEntries()
{
    m_ui->lineEditDepth->setText(QString::number(m_profile->profileEntries()));
}
