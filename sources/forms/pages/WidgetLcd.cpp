#include "WidgetLcd.h"

#include "ApplicationInfo.h"
#include "Designer.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsData.h"
#include "EditedFields.h"
#include "DlmsProfileGeneric.h"
#include "EditorLcd.h"
#include "ValueForm.h"
#include "ui_WidgetLcd.h"

#include <QMessageBox>
#include <QTabBar>

#include <utility>

namespace {

const DLMS::Obis modeName(QStringLiteral("0.0.96.4.1.255"));

const char* const buttonModes[] = {
    QT_TRANSLATE_NOOP("WidgetLcd", "Deactivate mode"),
    QT_TRANSLATE_NOOP("WidgetLcd", "Buttons mode"),
    QT_TRANSLATE_NOOP("WidgetLcd", "Autoscrolling mode"),
};
// The maker's meters from 2.0.0 up to 2.2.0.
const char* const olderBacklightModes[] = {
    QT_TRANSLATE_NOOP("WidgetLcd", "Permanently off"),
    QT_TRANSLATE_NOOP("WidgetLcd", "Permanently on"),
    QT_TRANSLATE_NOOP("WidgetLcd", "Mode button"),
};
const char* const backlightModes[] = {
    QT_TRANSLATE_NOOP("WidgetLcd", "Mode button"),
    QT_TRANSLATE_NOOP("WidgetLcd", "Permanently on"),
};
// After the two above on the maker's meters from 2.2.0.
const char* const extraBacklightMode = QT_TRANSLATE_NOOP("WidgetLcd", "Permanently off");

} // namespace

WidgetLcd::WidgetLcd(DlmsApp::Core* core, QWidget* parent)
    : AwesomeTab(core, Designer::themedPixmap(QStringLiteral(":icons/lcd.png")), tr("Settings Lcd"), parent)
    , m_ui(new Ui_WidgetLcd)
    , m_mode(new DlmsData(DlmsObject()))
    , m_modeFields(new EditedFields(this))
{
    m_ui->setupUi(this);
    m_ui->tabWidget->tabBar()->hide();
    for (const char* mode : buttonModes)
        m_ui->comboBoxButtonsMode->addItem(tr(mode));
    // Both lists show bits of the one mode byte.
    m_modeFields->bind(2, m_ui->comboBoxBacklightMode, QStringLiteral("backlight"));
    m_modeFields->bind(2, m_ui->comboBoxButtonsMode, QStringLiteral("buttons"));
    m_modeFields->followObject(m_mode);
    // Which display list to show is the engineer's choice.
    EditedFields::markPageControl(m_ui->comboBox);
    connect(m_ui->comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WidgetLcd::onTypeChanged);
    connect(m_ui->pushButtonWriteAll, &QPushButton::clicked, this, &WidgetLcd::writeAll);
    connect(m_ui->pushButtonReadAll, &QPushButton::clicked, this, &WidgetLcd::readAll);
    connect(m_ui->pushButtonWriteMode, &QPushButton::clicked, this, &WidgetLcd::writeMode);
    connect(m_ui->pushButtonReadMode, &QPushButton::clicked, m_mode, &DlmsData::readValue);
    connect(m_mode, &DlmsData::updateValue, this, &WidgetLcd::onModeValue);
    onReadWithoutValue(m_mode, this, [this](ushort attr) {
        if (attr == 2) {
            m_modeValue.reset();
            m_ui->pushButtonWriteMode->setEnabled(false);
        }
    });
    followReadiness(m_mode);
    connectObject(m_mode);

    startLife();
}

WidgetLcd::~WidgetLcd()
{
    delete m_ui;
    delete m_mode;
    m_displayLists.clear();
}

void WidgetLcd::activate()
{
    DlmsApp::Core* appCore = core();
    if (!appCore)
        return;
    const bool maker = appCore->isMakerDevice();
    if (maker && !appCore->firmwareAtLeast(QStringLiteral("2.0.0")))
        return;
    m_oldLayout = maker && !appCore->firmwareAtLeast(QStringLiteral("2.2.0"));
    {
        // The lists of this firmware, showing no mode until one is read.
        const EditedFields::Fill filling = m_modeFields->fill();
        m_ui->comboBoxBacklightMode->clear();
        if (m_oldLayout) {
            for (const char* mode : olderBacklightModes)
                m_ui->comboBoxBacklightMode->addItem(tr(mode));
        } else {
            for (const char* mode : backlightModes)
                m_ui->comboBoxBacklightMode->addItem(tr(mode));
            if (maker)
                m_ui->comboBoxBacklightMode->addItem(tr(extraBacklightMode));
        }
        EditedFields::showFieldNotRead(m_ui->comboBoxBacklightMode);
    }
    m_ui->comboBoxButtonsMode->setVisible(!m_oldLayout);
    m_ui->labelButtonsMode->setVisible(!m_oldLayout);

    Dictionary::DictionaryHelper* helper = appCore->dictionaryHelper();
    const Dictionary::Object* modeDescription = helper->findObject(modeName);
    const QVector<Dictionary::Object> lists = helper->findObjects({0, 0, 21, 0, -1, 255}, 0);
    if (lists.isEmpty())
        return;
    for (const Dictionary::Object& list : lists) {
        const QString name = helper->objectName(list.logicalName);
        m_ui->comboBox->addItem(name, list.logicalName.toString());
        auto* editor = new EditorLcd(appCore, list.logicalName, nullptr);
        editor->setControlsVisible(false);
        m_displayLists.append(editor);
        connect(editor->object(), &IDlmsBaseObject::readinessChange, this, &WidgetLcd::onListReadiness);
        m_ui->tabWidget->addTab(editor, name);
    }
    selectDisplayList(0);
    if (modeDescription)
        *m_mode = DlmsData(DlmsObject(*modeDescription, appCore));
    m_ui->pushButtonReadMode->setEnabled(m_mode->isReadable(2));
    m_ui->pushButtonWriteMode->setEnabled(false);
    m_ui->pushButtonReadAll->setEnabled(true);
    m_ui->comboBoxBacklightMode->setEnabled(m_mode->isWritable(2));
    m_ui->comboBoxButtonsMode->setEnabled(m_mode->isWritable(2));
    setTabHidden(false);
    setActive(true);
}

void WidgetLcd::diactivate()
{
    // What was read stays, read-only, until the next connection clears it.
    AwesomeTab::diactivate();
}

void WidgetLcd::clearContent()
{
    setTabHidden(true);
    const QVector<EditorLcd*> lists = std::exchange(m_displayLists, {});
    m_ui->tabWidget->clear();
    for (EditorLcd* list : lists)
        list->deleteLater();
    m_busyLists.clear();
    *m_mode = DlmsData(DlmsObject());
    m_modeValue.reset();
    for (QPushButton* button : {m_ui->pushButtonWriteAll, m_ui->pushButtonReadAll, m_ui->pushButtonReadMode,
                                m_ui->pushButtonWriteMode})
        button->setEnabled(false);
    m_ui->comboBox->clear();
}

void WidgetLcd::onTypeChanged(int index)
{
    if (index >= 0 && index < m_displayLists.size())
        selectDisplayList(index);
}

void WidgetLcd::selectDisplayList(int index)
{
    if (index < 0 || index >= m_displayLists.size())
        return;
    m_ui->tabWidget->setCurrentIndex(index);
    updateWriteAll();
}

void WidgetLcd::updateWriteAll()
{
    const int index = m_ui->tabWidget->currentIndex();
    if (index < 0 || index >= m_displayLists.size())
        return;
    const EditorLcd* list = m_displayLists.at(index);
    // A Write in the middle of a read would send a list half shown.
    m_ui->pushButtonWriteAll->setEnabled(m_busyLists.isIdle()
                                         && (list->object()->isWritable(3) || m_mode->isWritable(2)));
}

void WidgetLcd::onListReadiness(bool ready)
{
    m_busyLists.report(sender(), ready);
    updateWriteAll();
}

void WidgetLcd::readAll()
{
    const int index = m_ui->comboBox->currentIndex();
    if (index >= 0 && index < m_displayLists.size())
        m_displayLists.at(index)->readAll();
    m_mode->readValue();
}

void WidgetLcd::writeAll()
{
    // Only what the engineer changed goes: of every list, the one shown or
    // not.
    QStringList heldBack;
    bool listSent = false;
    bool listRead = false;
    for (EditorLcd* list : qAsConst(m_displayLists)) {
        listSent = list->writeAll(&heldBack) || listSent;
        listRead = listRead || list->anyRead();
    }
    bool modeSent = false;
    QString modeReason;
    if (m_mode->isWritable(2) && m_modeFields->isEdited(2)) {
        // Whether the list was written is the meter's to answer, and the
        // Write's line says it then: the box says only what is known now.
        const QString consequence = listSent ? tr("The mode was not written.") : tr("Nothing was written.");
        if (const std::optional<quint8> value = modeToWrite(consequence, &heldBack, &modeReason)) {
            if (!m_mode->writeValue(modeValue(*value)))
                reportFailure(m_mode, Request::Write, 2, DLMS::ConnectionNotOpen);
            modeSent = true;
        }
    }
    EditedFields::endWrite(this, listSent || modeSent, heldBack, m_modeFields->isRead(2) || listRead);
    warnModeNotWritten(modeReason);
}

void WidgetLcd::writeMode()
{
    // A mode read and left as it is stays on the meter.
    if (m_modeFields->isRead(2) && !m_modeFields->isEdited(2)) {
        EditedFields::endWrite(this, false, {}, true);
        return;
    }
    QStringList heldBack;
    QString reason;
    bool sent = false;
    if (const std::optional<quint8> value = modeToWrite(tr("Nothing was written."), &heldBack, &reason)) {
        if (!m_mode->writeValue(modeValue(*value)))
            reportFailure(m_mode, Request::Write, 2, DLMS::ConnectionNotOpen);
        sent = true;
    }
    // Nothing to say when the box says it.
    if (sent || !heldBack.isEmpty())
        EditedFields::endWrite(this, sent, heldBack, true);
    warnModeNotWritten(reason);
}

std::optional<quint8> WidgetLcd::modeToWrite(const QString& consequence, QStringList* heldBack, QString* reason)
{
    const int backlight = m_ui->comboBoxBacklightMode->currentIndex();
    const int buttons = m_ui->comboBoxButtonsMode->currentIndex();
    // Before a read the lists show nothing of the meter's byte.
    if (!m_modeFields->isRead(2) || !m_modeValue || backlight < 0 || (!m_oldLayout && buttons < 0)) {
        // Each list named, as the page shows it.
        QStringList lists{m_ui->label_4->text()};
        if (!m_oldLayout)
            lists << m_ui->labelButtonsMode->text();
        *reason = tr("%1: choose the mode in every list before writing it. %2")
                      .arg(lists.join(QLatin1String(", ")), consequence);
        if (m_modeFields->isEdited(2))
            *heldBack << *reason;
        return std::nullopt;
    }
    if (m_oldLayout)
        return quint8(backlight);
    // The upper bits are none of the page's: they go back as read.
    return quint8((*m_modeValue & 0xF0) | (backlight << 2) | buttons);
}

void WidgetLcd::warnModeNotWritten(const QString& reason)
{
    // After the Write's line was noted: answers that come while the box is
    // open join that one line.
    if (!reason.isEmpty())
        QMessageBox::warning(this, Utils::applicationTitle(), reason, QMessageBox::Ok);
}

DLMS::Variant WidgetLcd::modeValue(quint8 mode) const
{
    // In the type the meter sent: an unsigned, an enum or a wider integer.
    DLMS::Variant value(mode);
    ValueForm::integerOfType(m_modeType, DLMS::Variant(mode), &value);
    return value;
}

void WidgetLcd::onModeValue()
{
    const DLMS::Variant value = m_mode->value();
    const bool integer = ValueForm::isInteger(value.type());
    if (!integer || value.toInt64() < 0 || value.toInt64() > 0xFF) {
        QMessageBox::warning(this, Utils::applicationTitle(),
                             tr("The display mode the meter sent is not a byte: it is not shown."), QMessageBox::Ok);
        forgetMode();
        return;
    }
    const quint8 mode = quint8(value.toInt64());
    m_modeValue = mode;
    m_modeType = value.type();
    const EditedFields::Fill filling = m_modeFields->fill();
    // A mode the list lacks shows not read, its tool tip naming the mode.
    const auto select = [](QComboBox* combo, int index) {
        if (index < combo->count())
            combo->setCurrentIndex(index);
        else
            EditedFields::showUnshown(combo, QString::number(index));
    };
    if (m_oldLayout) {
        // The whole byte is the mode: one the list lacks is left unselected.
        select(m_ui->comboBoxBacklightMode, mode);
    } else {
        select(m_ui->comboBoxButtonsMode, mode & 0x03);
        select(m_ui->comboBoxBacklightMode, (mode & 0x0C) >> 2);
    }
    m_modeFields->markRead(2);
    m_ui->pushButtonWriteMode->setEnabled(m_mode->isWritable(2));
}

void WidgetLcd::forgetMode()
{
    // Neither list shows a mode the meter did not send, and none goes back.
    m_modeValue.reset();
    m_modeFields->forget(2);
    m_ui->pushButtonWriteMode->setEnabled(false);
}
