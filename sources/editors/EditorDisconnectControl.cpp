/*
 * Shows one disconnect control object of the meter: relay state, control state and control mode,
 * with a table explaining the chosen mode and buttons to read, write, disconnect and reconnect.
 * The constructor wires the page around an empty object, activate() puts the real one in its
 * place, and diactivate() empties it again. Reads are answered through the object's signals, whose
 * handlers fill the fields, mark them as read and decide which buttons are enabled. A mode write
 * or a relay command is followed by a fresh read. A helper beside the page keeps the mode table's
 * columns and height large enough for its texts.
 */
#include "EditorDisconnectControl.h"

#include "ApplicationInfo.h"
#include "DictionaryHelper.h"
#include "DisconnectControlModeModel.h"
#include "DlmsAppCore.h"
#include "DlmsDisconnectControl.h"
#include "EditedFields.h"
#include "ui_EditorDisconnectControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QtMath>

namespace {

// Modes in which a remote reconnection is not completed by the meter itself:
// 0 does not control the relay, 1, 3, 5 and 6 wait for the device's buttons.
const QVector<int> disconnectConfirmedModes{0, 1, 3, 5, 6};

// The macro only marks the strings for the translation tools; the constructor translates them with
// tr(). The context given here must therefore stay equal to the class name, or the lookup finds
// nothing.
const char* const disconnectNotes[] = {
    QT_TRANSLATE_NOOP("EditorDisconnectControl", "Notes:"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl", "1) In Mode 0 - relay is always on, relay control is not realized"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl",
                      "2) In modes 1-6 and 133, remote disconnection by operator command and local load disconnection "
                      "by triggering of limiters (power, current, voltage, magnetic field, differential current, "
                      "temperature, by events) are allowed."),
    QT_TRANSLATE_NOOP("EditorDisconnectControl",
                      "3) In modes 2, 4 and 133, direct remote connection by operator command is allowed without "
                      "confirmation by a button on the device"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl",
                      "4) In modes 1, 3, 5, 6, remote connection by operator command is only confirmed by manual "
                      "connection using the buttons on the control panel or terminal"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl",
                      "5) In modes 1, 2, 5 manual load disconnection is allowed using the buttons on the control "
                      "panel or terminal"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl",
                      "6) In modes 1-6, manual connection of the load using the buttons on the control panel or "
                      "terminal is allowed (provided that connection by the system operator is allowed)."),
    QT_TRANSLATE_NOOP("EditorDisconnectControl",
                      "7) In modes 5, 6 and 133 local switching on is allowed - automatic switching on when the "
                      "limiter parameters return to normal, provided that the connection is enabled"),
};

// Indexed by the control state value, so the order is fixed: 0, 1, 2. The bound in
// onReadControlState() must change with the number of entries.
const char* const disconnectStates[] = {
    QT_TRANSLATE_NOOP("EditorDisconnectControl", "Disconnected"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl", "Connected"),
    QT_TRANSLATE_NOOP("EditorDisconnectControl", "Ready for reconnection"),
};

// The mode table's columns share out its width but never get narrower than
// the longest word of their texts: where the page is too narrow for that, the
// table scrolls its columns instead of cutting a word.
class ModeColumnsFit : public QObject
{
public:
    explicit ModeColumnsFit(QTableView* table)
        : QObject(table)
        , m_table(table)
    {
        // The table is both parent and watched object, so the filter lives exactly as long as the
        // table and nobody else has to delete it.
        table->installEventFilter(this);
        // Every row in view: the table never scrolls down, only across.
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Wrapped text makes rows taller when columns get narrower, and wider columns may bring in
        // the horizontal scroll bar, so a change in either header calls for the height to be
        // worked out again.
        connect(table->verticalHeader(), &QHeaderView::sectionResized, this, &ModeColumnsFit::holdRows);
        connect(table->horizontalHeader(), &QHeaderView::sectionResized, this, &ModeColumnsFit::holdRows);
        connect(table->horizontalHeader(), &QHeaderView::geometriesChanged, this, &ModeColumnsFit::holdRows);
        fit();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The first four events can change the font or style that fit() measures with. A resize
        // changes only the room available, so the height alone is checked again.
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::FontChange:
        case QEvent::StyleChange:
            fit();
            break;
        case QEvent::Resize:
            holdRows();
            break;
        default:
            break;
        }
        // The base filter returns false, so the table still handles the event itself.
        return QObject::eventFilter(watched, event);
    }

private:
    void fit()
    {
        QAbstractItemModel* model = m_table->model();
        if (!model)
            return;
        // Flag names are measured along with the cells, whichever mode is shown, so that a change
        // of mode does not call for wider columns. Cells under a span are left out, because their
        // text has the room of several columns.
        QStringList texts;
        for (const QString& flag : DisconnectControlModeModel::FLAG_NAMES)
            texts << QCoreApplication::translate("DisconnectControlModeModel", flag.toUtf8().constData());
        for (int row = 0; row < model->rowCount(); ++row) {
            for (int column = 0; column < model->columnCount(); ++column) {
                if (m_table->columnSpan(row, column) == 1)
                    texts << model->index(row, column).data().toString();
            }
        }
        // The style lays the text out in fractions of a pixel.
        const QFontMetricsF metrics(m_table->font());
        qreal widest = 0;
        for (const QString& text : qAsConst(texts)) {
            // Text can wrap between words but not inside one, so the longest single word sets the
            // limit: words of 40 and 55 pixels in one cell count as 55, not 95.
            for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                widest = qMax(widest, metrics.horizontalAdvance(word));
        }
        // The text margins of an item on either side, and a pixel of grid.
        const int margins = 2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1) + 1;
        QHeaderView* header = m_table->horizontalHeader();
        // Rounded up so that no fraction of a pixel is lost. With a widest word of 52.3 and a
        // focus margin of 2, the margins are 2 * (2 + 1) + 1 = 7 and the minimum is 53 + 7 = 60.
        header->setMinimumSectionSize(qCeil(widest) + margins);
        // Sections sized before the font was known keep their size otherwise.
        for (int section = 0; section < header->count(); ++section) {
            // Stretched sections are sized by the header itself; the others have to be widened by
            // hand.
            if (header->sectionResizeMode(section) != QHeaderView::Stretch
                && header->sectionSize(section) < header->minimumSectionSize())
                header->resizeSection(section, header->minimumSectionSize());
        }
        holdRows();
    }

    void holdRows()
    {
        // All rows plus the frame above and below: rows of 180 in total with a frame of 1 give
        // 182. The column header is hidden and adds nothing.
        int height = m_table->verticalHeader()->length() + 2 * m_table->frameWidth();
        // Columns wider than the viewport bring up the horizontal scroll bar, which would
        // otherwise take its height from the last row.
        if (m_table->horizontalHeader()->length() > m_table->viewport()->width())
            height += m_table->horizontalScrollBar()->sizeHint().height();
        // A new minimum can resize the table, and that event leads back here; once the height has
        // settled, the comparison ends the round.
        if (m_table->minimumHeight() != height)
            m_table->setMinimumHeight(height);
    }

    QTableView* m_table;
};

} // namespace

// The object starts out empty and is later assigned to, never replaced by another pointer, so the
// connections and bindings made here hold through every activate() and diactivate().
EditorDisconnectControl::EditorDisconnectControl(DlmsApp::Core* core, const DLMS::Obis& logicalName, QWidget* parent)
    : AwesomeTab(core, QPixmap(), tr("Disconnect control"), parent),
      m_ui(new Ui_EditorDisconnectControl),
      m_logicalName(logicalName),
      m_object(new DlmsDisconnectControl(DlmsObject())),
      m_modeModel(new DisconnectControlModeModel),
      m_fields(new EditedFields(this))
{
    m_ui->setupUi(this);
    setEnabled(false);
    // The box displays the relay state and is no switch: mouse and focus are kept away from it
    // without greying it out.
    m_ui->checkBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_ui->checkBox->setFocusPolicy(Qt::NoFocus);
    QStringList notes;
    for (const char* line : disconnectNotes)
        notes << tr(line);
    m_ui->label_5->setText(notes.join(QLatin1Char('\n')));

    QTableView* table = m_ui->tableViewDisconnectControl;
    table->setModel(m_modeModel);
    EditedFields::markPageControl(table);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // The first row holds two wide cells: one over columns 0 to 2, one over the rest, so with ten
    // columns the second covers seven. The spans must be set before the fit object is created, as
    // it measures at once and skips spanned cells.
    table->setSpan(0, 0, 1, 3);
    table->setSpan(0, 3, 1, m_modeModel->columnCount() - 3);
    new ModeColumnsFit(table);

    connect(m_ui->pushButtonRead, &QPushButton::clicked, this, &EditorDisconnectControl::readDisconnectControl);
    // When writeMode() sends nothing, the press is ended here as a write that did not take place.
    connect(m_ui->pushButtonWrite, &QPushButton::clicked, this, [this] {
        if (!writeMode())
            EditedFields::endWrite(this, false, {}, modeRead());
    });
    connect(m_ui->pushButtonDisconnect, &QPushButton::clicked, this, &EditorDisconnectControl::disconnect);
    connect(m_ui->pushButtonReconnect, &QPushButton::clicked, this, &EditorDisconnectControl::reconnect);
    followReadiness(m_object);
    connect(m_object, &DlmsDisconnectControl::updateStateRelay, this, &EditorDisconnectControl::onReadOutputState);
    connect(m_object, &DlmsDisconnectControl::updateControlMode, this, &EditorDisconnectControl::onReadControlMode);
    connect(m_object, &DlmsDisconnectControl::updateControlState, this, &EditorDisconnectControl::onReadControlState);
    // Each value shows not read until read, and again after a re-read
    // that brought none.
    m_fields->bind(2, m_ui->checkBox);
    // The numbers are the object's attribute indices: 2 relay state, 3 control state, 4 control
    // mode. Every markRead(), isRead() and isEdited() call on this page must use the same ones.
    m_fields->bind(3, m_ui->lineEditControlState);
    m_fields->bind(4, m_ui->comboBoxControlMode);
    m_fields->followObject(m_object);
    onValueUnknown(m_object, this, [this](ushort attr) {
        if (attr == 4) {
            // As before any read: no command is offered for a mode not known.
            updateWriteEnabled();
            m_ui->pushButtonDisconnect->setEnabled(false);
            m_ui->pushButtonReconnect->setEnabled(false);
        }
    });
    // The table explains the mode the list shows: with none shown (not
    // read, or one no item has), it marks no flags, never those of mode 0.
    connect(m_ui->comboBoxControlMode, QOverload<int>::of(&QComboBox::currentIndexChanged), m_modeModel,
            [this](int index) {
                // An item's user data is the mode number, which need not equal its position in the
                // list: mode 133 may stand at index 7.
                m_modeModel->setMode(index < 0 ? -1 : m_ui->comboBoxControlMode->itemData(index, Qt::UserRole).toInt());
            });
    // The engineer's own choice is a mode to write, read or not.
    connect(m_ui->comboBoxControlMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { updateWriteEnabled(); });
    connectObject(m_object);

    // Comes last, when widgets, bindings and connections are all in place.
    startLife();
}

EditorDisconnectControl::~EditorDisconnectControl()
{
    // This frees only the structure of pointers; the widgets are children of the page and go with
    // it. The model and the object were created without a parent and need deleting here, while
    // m_fields belongs to the page.
    delete m_ui;
    delete m_modeModel;
    delete m_object;
}

// Changes visibility only. The enabled states go on following the reads, so buttons shown again
// are up to date.
void EditorDisconnectControl::setButtonsVisible(bool visible)
{
    m_ui->line->setVisible(visible);
    m_ui->pushButtonDisconnect->setVisible(visible);
    m_ui->pushButtonRead->setVisible(visible);
    m_ui->pushButtonReconnect->setVisible(visible);
    m_ui->pushButtonWrite->setVisible(visible);
}

void EditorDisconnectControl::activate()
{
    // Without a core or a dictionary entry for the logical name the page is left as it was, not
    // set active.
    Dictionary::Object* description = core() ? core()->dictionaryHelper()->findObject(m_logicalName) : nullptr;
    if (!description)
        return;
    m_ui->tableViewDisconnectControl->show();
    const Dictionary::Attribute mode = description->attributes.value(4);
    {
        // The list of modes is no choice: the mode shows not read.
        const EditedFields::Fill filling = m_fields->fill();
        if (mode.type == DLMS::Enum) {
            // Items are appended, so this relies on clearContent() having emptied the list before.
            for (auto it = mode.enumeration.cbegin(); it != mode.enumeration.cend(); ++it)
                m_ui->comboBoxControlMode->addItem(it.value(), int(it.key()));
        }
        // A combo box selects the first item added to it when empty, which would look like a mode
        // reported by the meter.
        EditedFields::showFieldNotRead(m_ui->comboBoxControlMode);
    }
    *m_object = DlmsDisconnectControl(DlmsObject(*description, core()));
    // Access rights are asked of the object just assigned, so these lines must stay below the
    // assignment.
    m_modeWritable = m_object->isWritable(4);
    updateWriteEnabled();
    m_ui->comboBoxControlMode->setEnabled(m_modeWritable);
    // Only remembered here: the command buttons wait for onReadControlMode(), since the mode also
    // has a say.
    m_disconnectExecutable = m_object->isExecutable(1);
    m_reconnectExecutable = m_object->isExecutable(2);
    setWindowTitle(QStringLiteral("%0 - %1").arg(title(), core()->dictionaryHelper()->objectName(m_logicalName)));
    setActive(true);
}

void EditorDisconnectControl::diactivate()
{
    AwesomeTab::diactivate();
    m_ui->tableViewDisconnectControl->hide();
    m_ui->pushButtonDisconnect->setEnabled(false);
    m_ui->pushButtonReconnect->setEnabled(false);
    m_ui->pushButtonWrite->setEnabled(false);
    m_disconnectExecutable = false;
    m_reconnectExecutable = false;
    *m_object = DlmsDisconnectControl(DlmsObject());
}

void EditorDisconnectControl::clearContent()
{
    m_ui->tableViewDisconnectControl->hide();
    // The fields show not read already: the binding saw to that.
    const EditedFields::Fill filling = m_fields->fill();
    m_ui->comboBoxControlMode->clear();
}

bool EditorDisconnectControl::modeRead() const
{
    return m_fields->isRead(4);
}

// Writing needs a writable attribute and a mode on display that was either read or chosen by hand.
// A choice made before any read is enough.
void EditorDisconnectControl::updateWriteEnabled()
{
    m_ui->pushButtonWrite->setEnabled(m_modeWritable && (m_fields->isRead(4) || m_fields->isEdited(4))
                                      && !EditedFields::showsNotRead(m_ui->comboBoxControlMode));
}

void EditorDisconnectControl::readDisconnectControl()
{
    m_object->readStateRelay();
    m_object->readControlState();
    m_object->readControlMode();
}

// Returns whether a write was sent. The read after it makes the field show what the meter really
// holds, even if it did not take the new mode.
bool EditorDisconnectControl::writeMode()
{
    // Only a mode the engineer chose goes: the meter holds the one read.
    if (!m_fields->isEdited(4) || EditedFields::showsNotRead(m_ui->comboBoxControlMode))
        return false;
    const int mode = m_ui->comboBoxControlMode->currentData(Qt::UserRole).toInt();
    // The mode travels as one byte: 133 stays 133, while 261 would become 5.
    m_object->writeControlMode(uchar(mode & 0xFF));
    m_object->readControlMode();
    return true;
}

// This name hides QObject::disconnect() within the class; dropping a signal connection here needs
// the qualified name.
void EditorDisconnectControl::disconnect()
{
    if (!confirmMethod(m_object, 1, tr("Are you sure you want to disconnect relay?")))
        return;
    m_object->remoteDisconnect();
    readDisconnectControl();
}

// Control state 2 is "Ready for reconnection". In that state with mode 3, the command is replaced
// by an explanation; with mode 4, or with either value unread, it goes on to the confirmation.
void EditorDisconnectControl::reconnect()
{
    // Only a state and mode the meter just reported can rule the command out.
    if (m_fields->isRead(3) && m_fields->isRead(4) && m_object->controlState() == 2
        && disconnectConfirmedModes.contains(m_object->controlMode())) {
        QStringList modes;
        for (int i = 0; i < m_ui->comboBoxControlMode->count(); ++i) {
            // Reduced to a byte to compare like the mode the meter reports. From a list of modes 0
            // to 6 the message names 2 and 4.
            const int mode = quint8(m_ui->comboBoxControlMode->itemData(i, Qt::UserRole).toInt());
            if (!disconnectConfirmedModes.contains(mode))
                modes << m_ui->comboBoxControlMode->itemText(i);
        }
        QMessageBox box(QMessageBox::Information, Utils::applicationTitle(),
                        tr("The selected relay operating mode does not imply this operation. See table and notes. "
                           "To perform this operation, you must select one of the following modes:\n%1")
                            .arg(modes.join(QStringLiteral(", "))),
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }
    if (!confirmMethod(m_object, 2, tr("Are you sure you want to reconnect relay?")))
        return;
    m_object->remoteReconnect();
    readDisconnectControl();
}

void EditorDisconnectControl::onReadOutputState()
{
    // The guard needs a name: an unnamed temporary would end on this very line instead of covering
    // the changes below.
    const EditedFields::Fill filling = m_fields->fill();
    showFlag(m_ui->checkBox, m_object->stateRelay());
    m_fields->markRead(2);
}

void EditorDisconnectControl::onReadControlState()
{
    const quint8 state = m_object->controlState();
    const EditedFields::Fill filling = m_fields->fill();
    // States beyond the table are shown by number, so 3 reads "State 3" and never indexes past the
    // end.
    m_ui->lineEditControlState->setText(state < 3 ? tr(disconnectStates[state]) : tr("State %0").arg(state));
    m_fields->markRead(3);
}

void EditorDisconnectControl::onReadControlMode()
{
    const int mode = m_object->controlMode();
    const EditedFields::Fill filling = m_fields->fill();
    int index = m_ui->comboBoxControlMode->findData(mode, Qt::UserRole, Qt::MatchExactly);
    if (index < 0) {
        // A mode the dictionary does not list gets its own item, such as "Mode 133". It carries
        // its number as data, so the next read finds it and adds no second one.
        m_ui->comboBoxControlMode->addItem(tr("Mode %0").arg(mode), mode);
        index = m_ui->comboBoxControlMode->count() - 1;
    }
    m_ui->comboBoxControlMode->setCurrentIndex(index);
    m_fields->markRead(4);
    // Must follow markRead(), because it asks whether attribute 4 has been read.
    updateWriteEnabled();
    // In mode 0 the relay is not controlled, so both commands stay off; in other modes the access
    // right to each method decides.
    m_ui->pushButtonDisconnect->setEnabled(mode != 0 && m_disconnectExecutable);
    m_ui->pushButtonReconnect->setEnabled(mode != 0 && m_reconnectExecutable);
}
