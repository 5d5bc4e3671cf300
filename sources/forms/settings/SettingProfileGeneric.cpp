/*
 * Shows the stored options for reading profile generic objects and writes them back. Four check
 * boxes and a block size are filled by load, from the stored record or from the defaults, and save
 * copies them into the shared record before having it written. The block size group is visible
 * only while reading by entry is ticked.
 */
#include "SettingProfileGeneric.h"
#include "ui_SettingProfileGeneric.h"

#include "AppSettings.h"
#include "Designer.h"
#include "ResourcePaths.h"

SettingProfileGeneric::SettingProfileGeneric(QWidget* parent)
    : ISettingTab(parent), ui(new Ui::SettingProfileGeneric)
{
    ui->setupUi(this);
    setTitle(tr("Profile generic settings"));
    // toggled fires only on a change, so if the box starts unticked and stays so, nothing else
    // would hide the group.
    ui->groupBox->hide();
    // Connected before loading, so a stored "by entry" shows the group.
    connect(ui->checkBoxItemRead, &QCheckBox::toggled, ui->groupBox, &QWidget::setVisible);
    // The store keeps a block of at least one entry.
    ui->spinBoxItemCount->setMinimum(1);
    // Comes after setMinimum, as the field remembers the limits of the box when it is created.
    m_blockSize = SpinBoxField(ui->spinBoxItemCount, 1);
    load(*AppSettings::instance()->profileGenericSettings());
}

SettingProfileGeneric::~SettingProfileGeneric()
{
    delete ui;
}

QIcon SettingProfileGeneric::icon() const
{
    return QIcon(Designer::themedPixmap(ResourcePaths::iconBook));
}

void SettingProfileGeneric::save()
{
    AppSettings* settings = AppSettings::instance();
    ProfileGenericSettings* profile = settings->profileGenericSettings();
    profile->captureObjectRead = ui->checkBoxCaptureObjectRead->isChecked();
    profile->depthRead = ui->checkBoxDepthRead->isChecked();
    profile->countRead = ui->checkBoxItemCountRead->isChecked();
    profile->blockRead = ui->checkBoxItemRead->isChecked();
    // Saved even while the group is hidden, so the size is kept when reading by entry is off.
    profile->blockSize = m_blockSize.value();
    settings->saveProfileGenericSettings();
}

void SettingProfileGeneric::restoreDefaults()
{
    load(AppSettings::defaultProfileGenericSettings());
}

void SettingProfileGeneric::load(const ProfileGenericSettings& settings)
{
    ui->checkBoxCaptureObjectRead->setChecked(settings.captureObjectRead);
    ui->checkBoxDepthRead->setChecked(settings.depthRead);
    ui->checkBoxItemCountRead->setChecked(settings.countRead);
    ui->checkBoxItemRead->setChecked(settings.blockRead);
    m_blockSize.load(settings.blockSize);
}
