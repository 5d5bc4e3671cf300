/*
 * Lets the user choose skin, language, display of logical names and a block limit. Unlike the
 * other choices, a new skin is applied at once and stored only by save, so m_shownSkin tracks what
 * is on screen and discard returns to the stored skin if the two differ. The constructor fills the
 * widgets from the stored record, and replaces a skin or language it does not know in the store as
 * well.
 */
#include "SettingInterface.h"
#include "ui_SettingInterface.h"

#include "AppSettings.h"
#include "ChangeTheme.h"
#include "Designer.h"
#include "ResourcePaths.h"

#include <QApplication>
#include <QMetaObject>

#include <climits>

namespace {

// Language names are shown as they stand, whatever the interface language.
const QMap<QString, QString> languageNames = {
    {QStringLiteral("English"), QStringLiteral("en_EN")},
    {QStringLiteral("Русский"), QStringLiteral("ru_RU")},
};
const QString systemLanguage = QStringLiteral("system");

} // namespace

SettingInterface::SettingInterface(QWidget* parent) : ISettingTab(parent), ui(new Ui::SettingInterface)
{
    ui->setupUi(this);
    setTitle(tr("Interface settings"));

    AppSettings* settings = AppSettings::instance();
    InterfaceSettings* record = settings->interfaceSettings();

    m_skins.insert(tr("Dark"), ResourcePaths::skinDark);
    m_skins.insert(tr("Light"), ResourcePaths::skinLight);
    // The pink skin is offered only to those who already have it.
    if (record->theme == ResourcePaths::skinPink)
        m_skins.insert(tr("Pink"), ResourcePaths::skinPink);
    ui->comboBoxTheme->addItems(m_skins.keys());

    // Only this item carries data; save tells it from the named languages by that, whatever its
    // translated text.
    ui->comboBoxLanguage->addItem(tr("System"), systemLanguage);
    ui->comboBoxLanguage->addItems(languageNames.keys());

    // Connected before the box is ticked below, since the handler shows or hides the limit group.
    connect(ui->checkBox, &QCheckBox::stateChanged, this, &SettingInterface::onLimitStateChanged);

    // A reverse lookup from path to shown name; an empty result means the stored skin is not on
    // offer, and Dark is then stored in its place.
    const QString skinName = m_skins.key(record->theme);
    if (!skinName.isEmpty()) {
        ui->comboBoxTheme->setCurrentText(skinName);
    } else {
        ui->comboBoxTheme->setCurrentText(tr("Dark"));
        record->theme = ResourcePaths::skinDark;
        settings->saveInterfaceSettings();
    }

    const QString languageName = languageNames.key(record->language);
    if (!languageName.isEmpty()) {
        ui->comboBoxLanguage->setCurrentText(languageName);
    } else if (record->language == systemLanguage) {
        ui->comboBoxLanguage->setCurrentIndex(ui->comboBoxLanguage->findData(systemLanguage));
    } else {
        record->language = AppSettings::defaultInterfaceSettings().language;
        settings->saveInterfaceSettings();
    }

    m_shownSkin = record->theme;
    ui->checkBoxDisplayObis->setChecked(record->displayObis);

    ui->spinBox->setRange(0, INT_MAX);
    ui->spinBox->setSingleStep(10000);
    ui->spinBox->setValue(record->limitBlocks);
    // Ticking first runs the handler at least once, so the group box always
    // matches the box.
    ui->checkBox->setChecked(true);
    // With a stored limit of 50000 the box stays ticked; with 0 it is unticked here, and the
    // handler hides the group.
    ui->checkBox->setChecked(ui->spinBox->value() > 0);

    // Last, so that building the page never switches the skin.
    connect(ui->comboBoxTheme, &QComboBox::currentTextChanged, this,
            [this](const QString& name) { switchSkin(name); });
}

SettingInterface::~SettingInterface()
{
    delete ui;
}

QIcon SettingInterface::icon() const
{
    return QIcon(Designer::themedPixmap(ResourcePaths::iconArtist));
}

void SettingInterface::save()
{
    AppSettings* settings = AppSettings::instance();
    InterfaceSettings* record = settings->interfaceSettings();
    record->theme = m_skins.value(ui->comboBoxTheme->currentText());
    // The skin on screen is now the stored one, so cancelling after Apply switches nothing back.
    m_shownSkin = record->theme;
    if (ui->comboBoxLanguage->currentData().toString() == systemLanguage)
        record->language = systemLanguage;
    else
        record->language = languageNames.value(ui->comboBoxLanguage->currentText());
    record->displayObis = ui->checkBoxDisplayObis->isChecked();
    // A limit of 0 stands for no limit set and brings the page up unticked next time.
    record->limitBlocks = ui->checkBox->isChecked() ? ui->spinBox->value() : 0;
    settings->saveInterfaceSettings();
}

void SettingInterface::restoreDefaults()
{
    const InterfaceSettings defaults = AppSettings::defaultInterfaceSettings();
    // Switches the skin at once when the selection changes.
    ui->comboBoxTheme->setCurrentText(m_skins.key(defaults.theme));
    if (defaults.language == systemLanguage)
        ui->comboBoxLanguage->setCurrentIndex(ui->comboBoxLanguage->findData(systemLanguage));
    else
        ui->comboBoxLanguage->setCurrentText(languageNames.key(defaults.language));
    ui->checkBoxDisplayObis->setChecked(defaults.displayObis);
    // Must come before setValue: ticking the box makes the handler put in the stored limit. With
    // 50000 stored and a default of 100000, the spin box goes to 50000 and then to 100000; in the
    // other order it would end at 50000.
    ui->checkBox->setChecked(defaults.limitBlocks > 0);
    ui->spinBox->setValue(defaults.limitBlocks);
}

void SettingInterface::discard()
{
    const QString stored = AppSettings::instance()->interfaceSettings()->theme;
    if (m_shownSkin == stored)
        return;
    m_shownSkin = stored;
    // Queued behind a switch still under way, so that the stored skin is the
    // last applied.
    QMetaObject::invokeMethod(
        qApp,
        [stored] {
            // The path is captured by value and the call is bound to the application object, so it
            // still runs if this page is destroyed first.
            Designer::loadTheme(stored);
            Designer::loadStyleSheet();
        },
        Qt::QueuedConnection);
}

void SettingInterface::onLimitStateChanged(int state)
{
    if (state != Qt::Unchecked) {
        // The stored limit, not what the box showed before.
        ui->spinBox->setValue(AppSettings::instance()->interfaceSettings()->limitBlocks);
        ui->groupBox->show();
    } else {
        // Unticking drops the number entered; ticking again brings back the stored one.
        ui->spinBox->setValue(0);
        ui->groupBox->hide();
    }
}

void SettingInterface::switchSkin(const QString& name)
{
    const auto skin = m_skins.constFind(name);
    if (skin == m_skins.constEnd())
        return;
    // Set before the switch has run, so that discard already sees the new skin as shown.
    m_shownSkin = skin.value();
    auto* window = new ChangeTheme(this);
    window->show();
    // Queued, so the switch starts only once control is back in the event loop, not inside the
    // combo box signal. The method is found by name at run time, so the compiler will not notice
    // if it is renamed.
    QMetaObject::invokeMethod(window, "changeTheme", Qt::QueuedConnection, Q_ARG(QString, skin.value()));
}
