/*
 * Fills the about window once, in its constructor, with the product texts from Utils and a
 * background picture picked by a program argument.
 */
#include "DialogAbout.h"
#include "ui_DialogAbout.h"

#include "ApplicationInfo.h"

#include <QCoreApplication>
#include <QPixmap>

namespace {
// The texts are only marked for translation here; tr() looks them up in the constructor, when the
// translator is in place.
const char* const aboutProgramText = QT_TRANSLATE_NOOP("DialogAbout", "About program");
const char* const softwareVersionText = QT_TRANSLATE_NOOP("DialogAbout", "Software version");
const char* const buildText = QT_TRANSLATE_NOOP("DialogAbout", "Build");
const char* const officialWebsiteText = QT_TRANSLATE_NOOP("DialogAbout", "Official website");
} // namespace

DialogAbout::DialogAbout(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui_DialogAbout)
{
    ui->setupUi(this);
    // Both markers are filled by one arg() call, so a percent sign in the first text cannot be
    // taken for a marker.
    setWindowTitle(QStringLiteral("%0 %1").arg(tr(aboutProgramText), Utils::productName()));
    setWindowFlags((windowFlags() & ~Qt::WindowContextHelpButtonHint) | Qt::MSWindowsFixedSizeDialogHint);
    connect(ui->pushButtonClose, &QPushButton::clicked, this, &QDialog::close);

    const QPixmap background(alternativeBackground(QCoreApplication::arguments()) ? QStringLiteral(":/images/pinkPerversion.png") : QStringLiteral(":/images/preview.png"));
    QPalette palette = this->palette();
    // As the brush of the Window role the picture lies behind the child widgets.
    palette.setBrush(QPalette::Window, QBrush(background));
    setPalette(palette);

    ui->labelApplicationName->setText(Utils::productName());
    ui->labelVersion->setText(QStringLiteral("%0: %1").arg(tr(softwareVersionText), Utils::softwareVersion()));
    ui->labelBuildTime->setText(QStringLiteral("%0: %1").arg(tr(buildText), Utils::buildDate()));
    ui->labelCompanyName->setText(Utils::companyName());
    ui->labelCopyRight->setText(Utils::legalNotice());
    // Without this the label would only emit linkActivated() and open nothing.
    ui->labelCompanyDomain->setOpenExternalLinks(true);
    // The link stands on the picture, not on the skin's window colour: it
    // takes the colour of the other texts there, whatever the skin's link colour.
    ui->labelCompanyDomain->setText(QStringLiteral("<a href=\"%0\"><span style=\"color: #ffffff;\">%1</span></a>")
                                        .arg(Utils::websiteUrl(), tr(officialWebsiteText)));
}

bool DialogAbout::alternativeBackground(const QStringList& arguments)
{
    // Matches a whole argument, case included: "/P" does not count.
    return arguments.contains(QStringLiteral("/p"));
}

DialogAbout::~DialogAbout()
{
    delete ui;
}
